// Who this installation is: a stable device id, a readable name, the device
// type and platform, and the installed version.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zk {

struct DeviceInfoSnapshot {
  QString deviceId;
  QString deviceName;
  // The stored kind of every desktop session: the accepted kinds are "windows" and "android".
  QString deviceType = QStringLiteral("windows");
  // The system the session really runs on: "windows", "linux", "macos" (thisMachine().platform).
  QString platform = QStringLiteral("windows");
  QString appVersion;
  friend bool operator==(const DeviceInfoSnapshot&, const DeviceInfoSnapshot&) = default;
};

struct PackageInfo {
  QString version;
  QString buildNumber;
};

struct DesktopDeviceInfo {
  QString deviceId;
  QString computerName;
};

// The platform's readers of the installed package and the machine.
class DeviceInfoReader {
 public:
  virtual ~DeviceInfoReader() = default;
  virtual QCoro::Task<PackageInfo> packageInfo() = 0;
  virtual QCoro::Task<DesktopDeviceInfo> deviceInfo() = 0;
};

// The version from the build; the computer's host name; a device id made
// once (a random UUID) and kept in the file "device_id" of the data folder,
// so it stays the same across starts and never reveals the hardware.
class LocalDeviceInfoReader : public DeviceInfoReader {
 public:
  explicit LocalDeviceInfoReader(QString dataFolder = {});
  QCoro::Task<PackageInfo> packageInfo() override;
  QCoro::Task<DesktopDeviceInfo> deviceInfo() override;
  static PackageInfo buildPackageInfo();

 private:
  QString storedDeviceId();
  QString dataFolder_;
};

class DeviceInfoService {
 public:
  explicit DeviceInfoService(std::shared_ptr<DeviceInfoReader> reader) : reader_(std::move(reader)) {}
  // Reads afresh each time. Throws AppException "device-id-unavailable" when
  // neither a device id nor a computer name is known.
  QCoro::Task<DeviceInfoSnapshot> loadDeviceInfo();
  static DeviceInfoSnapshot buildSnapshot(const PackageInfo& package, const DesktopDeviceInfo& device);

 private:
  std::shared_ptr<DeviceInfoReader> reader_;
};

// What this machine is, as the system reports it: the name of its operating system's family
// ("Windows", "Linux", "macOS"), the system's own product name ("Debian GNU/Linux 12 (bookworm)")
// and the stored name of its platform ("windows", "linux", "macos").
struct ThisMachine {
  QString system;
  QString product;
  QString platform;
};
ThisMachine thisMachine();
// The stored platform name of a system kernel (QSysInfo::kernelType()): "winnt" is "windows",
// "darwin" is "macos", any other its own name in lower case.
QString platformOfKernel(const QString& kernelType);
// The family name a stored platform stands for: "linux" is "Linux", "macos" "macOS"; a session
// stored without one, as older desktop sessions are, is "Windows".
QString systemOfPlatform(const QString& platform);
// "Linux Device": the kind of a computer of the given system, in the copy language.
QString deviceKindLabel(const QString& system);
// "Linux Desktop": what an unnamed computer of the given system is called, in the copy language.
QString desktopNameLabel(const QString& system);

// The one platform the application runs on.
class AppPlatformService {
 public:
  bool isWindows() const { return true; }
  bool isDesktop() const { return true; }
  QString platformName() const { return QStringLiteral("windows"); }
};

}  // namespace zk
