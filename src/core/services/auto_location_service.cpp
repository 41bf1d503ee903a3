/*
 * Turns the platform's location calls into one AutoLocationResult that a form can show.
 * detectCurrentLocation asks in a fixed order, service, permission, position, and stops at the
 * first that fails; readCoordinates supplies the position and falls back to the last known one.
 * QtLocationPlatform answers those calls from a single PositionSource, which it makes when first
 * needed and then keeps.
 */
#include "core/services/auto_location_service.h"

#include "platform/async/timeout_exception.h"
#include "platform/errors.h"
#include "platform/positioning/position_source.h"

namespace zk {

namespace {
const QString kDenied = QStringLiteral(
    "Location permission is denied. On Windows, enable Settings > Privacy & security > Location and allow desktop "
    "apps to access location.");
const QString kDeniedForever = QStringLiteral(
    "Location permission is permanently denied. On Windows, enable Settings > Privacy & security > Location and "
    "allow desktop apps to access location.");
const QString kDisabled =
    QStringLiteral("Location services are disabled. On Windows, enable Settings > Privacy & security > Location.");
const QString kDetected = QStringLiteral(
    "Location detected. Windows address lookup is limited, please verify or enter address manually.");
const QString kTimeout = QStringLiteral(
    "Could not detect location in time. Please verify Windows Location settings or enter address manually.");
}  // namespace

// Waits up to kTimeLimit (20 seconds) for a fresh fix, then takes the last known one. Only a
// timeout leads to the fallback; other exceptions pass straight to detectCurrentLocation.
QCoro::Task<AutoLocationCoordinates> AutoLocationService::readCoordinates() {
  std::exception_ptr timedOut;
  try {
    co_return co_await platform_->getCurrentPosition(kTimeLimit);
  } catch (const TimeoutException&) {
    // co_await is not allowed inside a catch handler, so the exception is kept here and the
    // fallback runs after it.
    timedOut = std::current_exception();
  }
  std::optional<AutoLocationCoordinates> last;
  try {
    last = co_await platform_->getLastKnownPosition();
  } catch (const PlatformException&) {
  }
  if (last) co_return *last;
  // With no older position either, the caller gets the first timeout, which it reports as such.
  std::rethrow_exception(timedOut);
}

QCoro::Task<AutoLocationResult> AutoLocationService::detectCurrentLocation() {
  try {
    if (!co_await platform_->isLocationServiceEnabled())
      co_return AutoLocationResult::failure(kDisabled, AutoLocationStatus::serviceDisabled);
    LocationPermission permission = co_await platform_->checkPermission();
    // Only a plain denied leads to a request; deniedForever goes to its own result below without
    // one.
    if (permission == LocationPermission::denied) permission = co_await platform_->requestPermission();
    switch (permission) {
      case LocationPermission::denied:
        co_return AutoLocationResult::failure(kDenied, AutoLocationStatus::permissionDenied);
      case LocationPermission::deniedForever:
        co_return AutoLocationResult::failure(kDeniedForever, AutoLocationStatus::permissionDeniedForever);
      case LocationPermission::always:
      case LocationPermission::whileInUse:
        // The coordinates are dropped. The call matters because it throws when no position can be
        // had, which keeps the "detected" message from showing then.
        co_await readCoordinates();
        co_return AutoLocationResult::unsupportedReverseGeocoding(kDetected);
      // Takes in unableToDetermine, which is reported like a denial.
      default:
        co_return AutoLocationResult::failure(kDenied, AutoLocationStatus::permissionDenied);
    }
  } catch (const TimeoutException&) {
    co_return AutoLocationResult::failure(kTimeout, AutoLocationStatus::timeout);
  } catch (const std::exception& e) {
    co_return AutoLocationResult::failure(QStringLiteral("Error fetching location: ") + QString::fromUtf8(e.what()),
                                          AutoLocationStatus::unknownError);
  }
}

namespace {
// The source is made at the first question, so that the positioning module loads only when a
// screen asks for the location.
class QtLocationPlatform : public LocationPlatform {
 public:
  QCoro::Task<bool> isLocationServiceEnabled() override { co_return source() != nullptr; }
  // Both permission calls answer whileInUse, so with this platform detectCurrentLocation goes
  // straight on to readCoordinates.
  QCoro::Task<LocationPermission> checkPermission() override { co_return LocationPermission::whileInUse; }
  QCoro::Task<LocationPermission> requestPermission() override { co_return LocationPermission::whileInUse; }
  QCoro::Task<AutoLocationCoordinates> getCurrentPosition(std::chrono::milliseconds limit) override {
    PositionSource* s = source();
    if (!s) throw TimeoutException(limit);
    const std::optional<PositionFix> fix = co_await s->requestFix(limit);
    if (!fix) throw TimeoutException(limit);
    co_return AutoLocationCoordinates{fix->latitude, fix->longitude};
  }
  QCoro::Task<std::optional<AutoLocationCoordinates>> getLastKnownPosition() override {
    PositionSource* s = source();
    if (!s) co_return std::nullopt;
    const std::optional<PositionFix> fix = s->lastKnownPosition(false);
    if (!fix) co_return std::nullopt;
    co_return AutoLocationCoordinates{fix->latitude, fix->longitude};
  }

 private:
  // A null source_ can mean "not asked yet" or "this machine has none"; asked_ tells them apart,
  // so a machine without a source is not asked again at each call.
  PositionSource* source() {
    if (!asked_) {
      asked_ = true;
      source_ = createDefaultPositionSource();
    }
    return source_.get();
  }

  bool asked_ = false;
  std::unique_ptr<PositionSource> source_;
};
}  // namespace

std::shared_ptr<LocationPlatform> makeQtLocationPlatform() { return std::make_shared<QtLocationPlatform>(); }

}  // namespace zk
