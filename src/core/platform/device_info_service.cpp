/*
 * Gathers what identifies this installation and turns it into a DeviceInfoSnapshot.
 * DeviceInfoService awaits the reader's package and device records, then buildSnapshot trims the
 * device values and fills the gaps: the computer name replaces a missing id, and the system's name
 * replaces a missing computer name. LocalDeviceInfoReader gets the id from a file that it creates
 * on first need, while thisMachine() works out system, product and platform once for the whole
 * process.
 */
#include "core/platform/device_info_service.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUuid>

#include "core/localization/app_ui_copy.h"
#include "shared/models/app_exception.h"

#ifndef ZK_BUILD_NUMBER
#define ZK_BUILD_NUMBER "1"
#endif

namespace zk {

LocalDeviceInfoReader::LocalDeviceInfoReader(QString dataFolder) : dataFolder_(std::move(dataFolder)) {
  if (dataFolder_.isEmpty()) dataFolder_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

PackageInfo LocalDeviceInfoReader::buildPackageInfo() {
  return PackageInfo{QStringLiteral(ZK_VERSION), QStringLiteral(ZK_BUILD_NUMBER)};
}

QCoro::Task<PackageInfo> LocalDeviceInfoReader::packageInfo() { co_return buildPackageInfo(); }

QString LocalDeviceInfoReader::storedDeviceId() {
  const QString path = QDir(dataFolder_).filePath(QStringLiteral("device_id"));
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly)) {
    const QString id = QString::fromUtf8(existing.readAll()).trimmed();
    // A blank file counts as no id, so it is replaced by a fresh one below.
    if (!id.isEmpty()) return id;
  }
  const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
  QDir().mkpath(dataFolder_);
  // QSaveFile writes to a temporary file and puts it in place on commit, so an interrupted write
  // leaves no half id behind. The fresh id is returned only after the commit, since an unsaved one
  // would differ at each call.
  QSaveFile out(path);
  if (out.open(QIODevice::WriteOnly) && out.write(fresh.toUtf8()) >= 0 && out.commit()) return fresh;
  return {};  // no writable folder: the computer name stands in
}

QCoro::Task<DesktopDeviceInfo> LocalDeviceInfoReader::deviceInfo() {
  co_return DesktopDeviceInfo{storedDeviceId(), QSysInfo::machineHostName()};
}

QString platformOfKernel(const QString& kernelType) {
  const QString kernel = kernelType.trimmed().toLower();
  if (kernel == QLatin1String("winnt")) return QStringLiteral("windows");
  if (kernel == QLatin1String("darwin")) return QStringLiteral("macos");
  return kernel;
}

QString systemOfPlatform(const QString& platform) {
  const QString p = platform.trimmed().toLower();
  if (p.isEmpty() || p == QLatin1String("windows")) return QStringLiteral("Windows");
  if (p == QLatin1String("linux")) return QStringLiteral("Linux");
  if (p == QLatin1String("macos")) return QStringLiteral("macOS");
  if (p == QLatin1String("android")) return QStringLiteral("Android");
  // Other names only get a capital: "freebsd" becomes "Freebsd".
  return p.left(1).toUpper() + p.mid(1);
}

ThisMachine thisMachine() {
  // The system does not change while the program runs; asking it reads a file each time, and
  // every address form's location button asks.
  static const ThisMachine machine = [] {
    const QString platform = platformOfKernel(QSysInfo::kernelType());
    const QString product = QSysInfo::prettyProductName().simplified();
    // With an empty kernel name the product name serves as the system and the platform falls back
    // to "windows"; with an empty product name the system name serves as both.
    const QString system = platform.isEmpty() ? product : systemOfPlatform(platform);
    return ThisMachine{system, product.isEmpty() ? system : product,
                       platform.isEmpty() ? QStringLiteral("windows") : platform};
  }();
  return machine;
}

QString deviceKindLabel(const QString& system) { return AppUiCopy::active(QStringLiteral("%1 Device")).arg(system); }
QString desktopNameLabel(const QString& system) { return AppUiCopy::active(QStringLiteral("%1 Desktop")).arg(system); }

namespace {

// Each run of ASCII white space (tabs, line breaks, spaces) becomes one space.
QString withSingleSpaces(const QString& text) {
  const auto space = [](QChar c) { return c == u' ' || (c.unicode() >= u'\t' && c.unicode() <= u'\r'); };
  QString out;
  out.reserve(text.size());
  // The first character of a run adds the space and the rest add nothing: "PC", tab, line break,
  // "7" gives "PC 7". The test for i == 0 keeps text[i - 1] within the string.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!space(text[i])) {
      out += text[i];
    } else if (i == 0 || !space(text[i - 1])) {
      out += u' ';
    }
  }
  return out;
}

}  // namespace

DeviceInfoSnapshot DeviceInfoService::buildSnapshot(const PackageInfo& package, const DesktopDeviceInfo& device) {
  const QString computer = device.computerName.trimmed();
  DeviceInfoSnapshot snapshot;
  // The id uses the trimmed computer name as it is, before runs of white space are collapsed for
  // deviceName.
  snapshot.deviceId = device.deviceId.trimmed().isEmpty() ? computer : device.deviceId.trimmed();
  if (snapshot.deviceId.isEmpty())
    throw AppException(QStringLiteral("Unable to identify this device."), QStringLiteral("device-id-unavailable"));
  const QString name = withSingleSpaces(computer);
  snapshot.deviceName = name.isEmpty() ? thisMachine().system + QStringLiteral(" Device") : name;
  snapshot.platform = thisMachine().platform;
  // Version "2.1.0" with build "45" gives "2.1.0+45".
  snapshot.appVersion = package.version + QStringLiteral("+") + package.buildNumber;
  return snapshot;
}

QCoro::Task<DeviceInfoSnapshot> DeviceInfoService::loadDeviceInfo() {
  const PackageInfo package = co_await reader_->packageInfo();
  const DesktopDeviceInfo device = co_await reader_->deviceInfo();
  co_return buildSnapshot(package, device);
}

}  // namespace zk
