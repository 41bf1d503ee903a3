// The device's current position for filling an address. Address lookup from
// coordinates does not exist on the desktop, so a fix gives only the
// "verify or enter manually" result. Failures are results, never exceptions.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

enum class AutoLocationStatus {
  addressResolved, coordinatesOnly, unsupportedReverseGeocoding, serviceDisabled,
  permissionDenied, permissionDeniedForever, timeout, unknownError
};

struct AutoLocationResult {
  AutoLocationStatus status = AutoLocationStatus::unknownError;
  std::optional<QString> address;
  QString message;
  static AutoLocationResult failure(QString message, AutoLocationStatus status) {
    return {status, std::nullopt, std::move(message)};
  }
  static AutoLocationResult unsupportedReverseGeocoding(QString message) {
    return {AutoLocationStatus::unsupportedReverseGeocoding, std::nullopt, std::move(message)};
  }
};

struct AutoLocationCoordinates {
  double latitude = 0;
  double longitude = 0;
};

enum class LocationPermission { denied, deniedForever, whileInUse, always, unableToDetermine };

// The platform's location calls. getCurrentPosition throws TimeoutException
// when no fix arrives in time; getLastKnownPosition gives none when the
// platform has none (or throws PlatformException when it lacks the call).
class LocationPlatform {
 public:
  virtual ~LocationPlatform() = default;
  virtual QCoro::Task<bool> isLocationServiceEnabled() = 0;
  virtual QCoro::Task<LocationPermission> checkPermission() = 0;
  virtual QCoro::Task<LocationPermission> requestPermission() = 0;
  virtual QCoro::Task<AutoLocationCoordinates> getCurrentPosition(std::chrono::milliseconds timeLimit) = 0;
  virtual QCoro::Task<std::optional<AutoLocationCoordinates>> getLastKnownPosition() = 0;
};

class AutoLocationReader {
 public:
  virtual ~AutoLocationReader() = default;
  virtual QCoro::Task<AutoLocationResult> detectCurrentLocation() = 0;
};

class AutoLocationService : public AutoLocationReader {
 public:
  static constexpr std::chrono::milliseconds kTimeLimit{20000};
  explicit AutoLocationService(std::shared_ptr<LocationPlatform> platform) : platform_(std::move(platform)) {}
  QCoro::Task<AutoLocationResult> detectCurrentLocation() override;

 private:
  QCoro::Task<AutoLocationCoordinates> readCoordinates();
  std::shared_ptr<LocationPlatform> platform_;
};

// Qt Positioning's default source; a machine without one counts as having
// the location service off.
std::shared_ptr<LocationPlatform> makeQtLocationPlatform();

}  // namespace zk
