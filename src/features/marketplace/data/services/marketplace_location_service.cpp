/*
 * Tests the position source in stages, first that it exists, then its error state, then its last
 * fix, and stops at the first stage that fails with a message for the user.
 */
#include "features/marketplace/data/services/marketplace_location_service.h"

#include "platform/positioning/position_source.h"

namespace zk {

// Nothing is awaited here; it is a coroutine so that an override can wait.
QCoro::Task<MarketplaceLocationResult> MarketplaceLocationService::readPassiveLocation() const {
  MarketplaceLocationResult result;
  try {
    // Without any platform source there is nothing to ask at all.
    std::unique_ptr<PositionSource> source = createDefaultPositionSource();
    if (!source) {
      result.message = QStringLiteral("Location is unavailable. Please search by city.");
      co_return result;
    }
    switch (source->error()) {
      case PositionSourceError::access:
        result.message =
            QStringLiteral("Location permission not granted. Enable location in system settings or search by city.");
        co_return result;
      case PositionSourceError::closed:
        result.message =
            QStringLiteral("Location services are disabled. Enable location in system settings or search by city.");
        co_return result;
      // The one state that leaves the switch and goes on to read a position.
      case PositionSourceError::none:
        break;
      default:
        result.message = QStringLiteral("Location is unavailable. Please search by city.");
        co_return result;
    }
    const std::optional<PositionFix> last = source->lastKnownPosition(false);
    if (!last) {
      result.message = QStringLiteral("Could not determine your location. Try searching by city.");
      co_return result;
    }
    result.location = MarketplaceLocation{last->latitude, last->longitude};
  } catch (...) {
    // Clears a location that may already be set, so that a message never comes with a position.
    result.location.reset();
    result.message = QStringLiteral("Location is unavailable. Please search by city.");
  }
  co_return result;
}

}  // namespace zk
