/*
 * Turns the remote control document into a typed configuration and decides from it whether an
 * update is forced. fromJson reads both the document and its cached copy through tolerant readers,
 * so a missing or mistyped field falls back to its default and does not fail the whole read.
 * toJson writes the form that fromJson reads back, and fromRemoteFallback fills in when there is
 * no document. decideForceUpdate and openUpdateTarget share isSafeUpdateUrl, so the link offered
 * and the link opened obey the same rule.
 */
#include "core/app_control/app_control_config.h"

#include <QDebug>
#include <QUrl>

#include "core/services/link_launcher.h"
#include "core/utils/version_compare.h"
#include "platform/value/json.h"

namespace zk {

QString AnnouncementTypes::normalize(const QString& type) {
  if (type == info || type == warning || type == success || type == error) return type;
  return info;
}

namespace AppControlReaders {
// A text is compared without trimming and never reaches the fallback: "TRUE" is true, while "yes"
// and " true " are false even where the default is true. A number or null gives the fallback.
bool flag(const Value* value, bool fallback) {
  if (!value) return fallback;
  if (value->isBool()) return value->toBool();
  if (value->isString()) return value->toString().toLower() == QStringLiteral("true");
  return fallback;
}

// A blank text counts as missing, so a document cannot clear a message whose default is not empty.
QString text(const Value* value, const QString& fallback) {
  if (value && value->isString()) {
    const QString trimmed = value->toString().trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return fallback;
}

std::optional<QString> optionalText(const Value* value) {
  if (value && value->isString()) {
    const QString trimmed = value->toString().trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return std::nullopt;
}

// Gives UTC whichever form the value had: a native date or timestamp, or the ISO text that toJson
// writes to the cache. An invalid date or unreadable text becomes none.
std::optional<QDateTime> date(const Value* value) {
  if (!value) return std::nullopt;
  if (value->isDateTime() || value->isTimestamp()) {
    const QDateTime dt = value->toDateTime();
    if (dt.isValid()) return dt.toUTC();
    return std::nullopt;
  }
  if (value->isString()) {
    if (auto parsed = json::parseIsoDateTime(value->toString())) return parsed->toUTC();
  }
  return std::nullopt;
}
}  // namespace AppControlReaders

AppControlConfig AppControlConfig::fromJson(const ValueMap& map) {
  using namespace AppControlReaders;
  // A default-constructed configuration supplies the fallbacks, so the defaults are stated once,
  // in the member initialisers.
  const AppControlConfig d;
  AppControlConfig c;
  // Yields a null pointer for an absent key, which the readers accept.
  auto f = [&map](const char* key) { return map.find(QString::fromLatin1(key)); };
  c.maintenanceModeEnabled = flag(f("maintenanceModeEnabled"), d.maintenanceModeEnabled);
  c.maintenanceMessage = text(f("maintenanceMessage"), d.maintenanceMessage);
  c.forceUpdateEnabled = flag(f("forceUpdateEnabled"), d.forceUpdateEnabled);
  c.forceUpdateMessage = text(f("forceUpdateMessage"), d.forceUpdateMessage);
  c.minimumAndroidVersion = text(f("minimumAndroidVersion"), d.minimumAndroidVersion);
  c.minimumWindowsVersion = text(f("minimumWindowsVersion"), d.minimumWindowsVersion);
  c.androidUpdateUrl = text(f("androidUpdateUrl"), d.androidUpdateUrl);
  c.windowsUpdateUrl = text(f("windowsUpdateUrl"), d.windowsUpdateUrl);
  c.marketplaceEnabled = flag(f("marketplaceEnabled"), d.marketplaceEnabled);
  c.invoiceTemplatesEnabled = flag(f("invoiceTemplatesEnabled"), d.invoiceTemplatesEnabled);
  c.thermalPrintEnabled = flag(f("thermalPrintEnabled"), d.thermalPrintEnabled);
  c.adminNotificationsEnabled = flag(f("adminNotificationsEnabled"), d.adminNotificationsEnabled);
  c.announcementEnabled = flag(f("announcementEnabled"), d.announcementEnabled);
  c.announcementTitle = text(f("announcementTitle"), d.announcementTitle);
  c.announcementBody = text(f("announcementBody"), d.announcementBody);
  // text trims before normalize compares, so " warning " is kept as "warning", but "Warning"
  // becomes "info" because the match is case-sensitive.
  c.announcementType = AnnouncementTypes::normalize(text(f("announcementType"), d.announcementType));
  c.announcementTargetScreen = text(f("announcementTargetScreen"), d.announcementTargetScreen);
  c.updatedAt = date(f("updatedAt"));
  c.updatedBy = optionalText(f("updatedBy"));
  c.updatedByEmail = optionalText(f("updatedByEmail"));
  return c;
}

ValueMap AppControlConfig::toJson() const {
  // None is written as a null value; optionalText reads null and a missing key alike, so the round
  // trip keeps it none.
  auto optional = [](const std::optional<QString>& v) { return v ? Value(*v) : Value(); };
  // The keys must stay equal to those in fromJson. A key that differs would make the cached copy
  // fall back to the default for that field without any error.
  return ValueMap{
      {QStringLiteral("maintenanceModeEnabled"), Value(maintenanceModeEnabled)},
      {QStringLiteral("maintenanceMessage"), Value(maintenanceMessage)},
      {QStringLiteral("forceUpdateEnabled"), Value(forceUpdateEnabled)},
      {QStringLiteral("forceUpdateMessage"), Value(forceUpdateMessage)},
      {QStringLiteral("minimumAndroidVersion"), Value(minimumAndroidVersion)},
      {QStringLiteral("minimumWindowsVersion"), Value(minimumWindowsVersion)},
      {QStringLiteral("androidUpdateUrl"), Value(androidUpdateUrl)},
      {QStringLiteral("windowsUpdateUrl"), Value(windowsUpdateUrl)},
      {QStringLiteral("marketplaceEnabled"), Value(marketplaceEnabled)},
      {QStringLiteral("invoiceTemplatesEnabled"), Value(invoiceTemplatesEnabled)},
      {QStringLiteral("thermalPrintEnabled"), Value(thermalPrintEnabled)},
      {QStringLiteral("adminNotificationsEnabled"), Value(adminNotificationsEnabled)},
      {QStringLiteral("announcementEnabled"), Value(announcementEnabled)},
      {QStringLiteral("announcementTitle"), Value(announcementTitle)},
      {QStringLiteral("announcementBody"), Value(announcementBody)},
      {QStringLiteral("announcementType"), Value(announcementType)},
      {QStringLiteral("announcementTargetScreen"), Value(announcementTargetScreen)},
      {QStringLiteral("updatedAt"), updatedAt ? Value(json::formatIsoDateTime(*updatedAt)) : Value()},
      {QStringLiteral("updatedBy"), optional(updatedBy)},
      {QStringLiteral("updatedByEmail"), optional(updatedByEmail)},
  };
}

// The update links, the announcement and the updated fields are not taken from the arguments and
// keep their defaults, so no announcement is enabled in this case.
AppControlConfig AppControlConfig::fromRemoteFallback(const AppRemoteConfigService::AppControlConfig& remote,
                                                      const FeatureFlags& flags) {
  AppControlConfig c;
  c.maintenanceModeEnabled = remote.maintenanceModeEnabled;
  c.maintenanceMessage = remote.maintenanceMessage;
  c.forceUpdateEnabled = remote.forceUpdateEnabled;
  c.forceUpdateMessage = remote.forceUpdateMessage;
  c.minimumAndroidVersion = remote.minimumAndroidVersion;
  c.minimumWindowsVersion = remote.minimumWindowsVersion;
  c.marketplaceEnabled = flags.marketplaceEnabled;
  c.invoiceTemplatesEnabled = flags.invoiceTemplatesEnabled;
  c.thermalPrintEnabled = flags.thermalPrintEnabled;
  c.adminNotificationsEnabled = flags.adminNotificationsEnabled;
  return c;
}

FeatureFlags AppControlConfig::toFeatureFlags(bool analyticsEnabled, bool crashlyticsEnabled) const {
  // Initialised by position, so the order must follow the declaration of FeatureFlags; two swapped
  // booleans would still compile. The last two are arguments because this configuration holds no
  // such switches.
  return FeatureFlags{marketplaceEnabled, invoiceTemplatesEnabled, thermalPrintEnabled,
                      adminNotificationsEnabled, analyticsEnabled, crashlyticsEnabled};
}

bool isSafeUpdateUrl(const QString& url) {
  const QUrl parsed(url.trimmed(), QUrl::StrictMode);
  return parsed.isValid() && parsed.scheme() == QStringLiteral("https") && !parsed.host().isEmpty();
}

ForceUpdateStatus decideForceUpdate(const AppControlConfig& config, const std::optional<QString>& installedVersion) {
  // Without the switch, a known installed version and a minimum to compare with, nobody is forced
  // to update.
  if (!config.forceUpdateEnabled || !installedVersion || config.minimumWindowsVersion.trimmed().isEmpty())
    return ForceUpdateStatus::inactive(config.forceUpdateMessage);
  ForceUpdateStatus status;
  status.isRequired = isAppVersionLowerThan(*installedVersion, config.minimumWindowsVersion);
  status.message = config.forceUpdateMessage;
  // The link is kept even when no update is required; isRequired alone carries the decision. A
  // refused link is logged only when it would have been needed.
  if (isSafeUpdateUrl(config.windowsUpdateUrl)) {
    status.updateUrl = config.windowsUpdateUrl.trimmed();
  } else if (status.isRequired) {
    qDebug().noquote() << "Forced update link not offered: only https links are opened.";
  }
  return status;
}

void openUpdateTarget(const QString& url, const std::function<bool(const QUrl&)>& opener) {
  try {
    if (!isSafeUpdateUrl(url)) {
      // A blank link is ignored silently; only a link that was given and refused is logged.
      if (!url.trimmed().isEmpty()) qDebug().noquote() << "Update link not opened: only https links are opened.";
      return;
    }
    const QUrl target(url.trimmed());
    // A given opener replaces the desktop launcher. Its result is not used, so a false return goes
    // unreported.
    if (opener) {
      opener(target);
    } else {
      DesktopLinkLauncher().open(target);
    }
  } catch (...) {
  }
}

}  // namespace zk
