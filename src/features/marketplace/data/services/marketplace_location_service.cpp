#include "features/marketplace/data/services/marketplace_location_service.h"

#include <QGeoPositionInfoSource>

namespace zk {

QCoro::Task<MarketplaceLocationResult> MarketplaceLocationService::readPassiveLocation() const {
  MarketplaceLocationResult result;
  try {
    // Without any platform source there is nothing to ask at all.
    std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    if (!source) {
      result.message = QStringLiteral("Location is unavailable. Please search by city.");
      co_return result;
    }
    switch (source->error()) {
      case QGeoPositionInfoSource::AccessError:
        result.message =
            QStringLiteral("Location permission not granted. Enable location in system settings or search by city.");
        co_return result;
      case QGeoPositionInfoSource::ClosedError:
        result.message =
            QStringLiteral("Location services are disabled. Enable location in system settings or search by city.");
        co_return result;
      case QGeoPositionInfoSource::NoError:
        break;
      default:
        result.message = QStringLiteral("Location is unavailable. Please search by city.");
        co_return result;
    }
    const QGeoPositionInfo last = source->lastKnownPosition(false);
    if (!last.isValid() || !last.coordinate().isValid()) {
      result.message = QStringLiteral("Could not determine your location. Try searching by city.");
      co_return result;
    }
    result.location = MarketplaceLocation{last.coordinate().latitude(), last.coordinate().longitude()};
  } catch (...) {
    result.location.reset();
    result.message = QStringLiteral("Location is unavailable. Please search by city.");
  }
  co_return result;
}

}  // namespace zk
