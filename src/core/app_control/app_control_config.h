// The remote application-control document, as read, cached and acted on.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

#include <optional>

#include "core/app_control/feature_flags.h"
#include "core/remote_config/app_remote_config_service.h"
#include "platform/value/value.h"

namespace zk {

class AnnouncementTypes {
 public:
  static inline const QString info = QStringLiteral("info");
  static inline const QString warning = QStringLiteral("warning");
  static inline const QString success = QStringLiteral("success");
  static inline const QString error = QStringLiteral("error");
  // The text itself when it is exactly one of the four, else "info".
  static QString normalize(const QString& type);
};

struct AppControlConfig {
  static inline const QString kDefaultMaintenanceMessage =
      QStringLiteral("ZorviKavro is under maintenance. Please try again later.");
  static inline const QString kDefaultForceUpdateMessage = QStringLiteral("Please update ZorviKavro to continue.");
  static inline const QString kDefaultAndroidUpdateUrl =
      QStringLiteral("https://play.google.com/store/apps/details?id=in.zorvikavro.app");
  static inline const QString kDefaultWindowsUpdateUrl =
      QStringLiteral("https://apps.microsoft.com/detail/zorvikavro");

  bool maintenanceModeEnabled = false;
  QString maintenanceMessage = kDefaultMaintenanceMessage;
  bool forceUpdateEnabled = false;
  QString forceUpdateMessage = kDefaultForceUpdateMessage;
  QString minimumAndroidVersion = QStringLiteral("1.0.0");
  QString minimumWindowsVersion = QStringLiteral("1.0.0");
  QString androidUpdateUrl = kDefaultAndroidUpdateUrl;
  QString windowsUpdateUrl = kDefaultWindowsUpdateUrl;
  bool marketplaceEnabled = true;
  bool invoiceTemplatesEnabled = true;
  bool thermalPrintEnabled = true;
  bool adminNotificationsEnabled = true;
  bool announcementEnabled = false;
  QString announcementTitle;
  QString announcementBody;
  QString announcementType = AnnouncementTypes::info;
  QString announcementTargetScreen;
  std::optional<QDateTime> updatedAt;
  std::optional<QString> updatedBy;
  std::optional<QString> updatedByEmail;

  static AppControlConfig fromJson(const ValueMap& map);
  // The stored and cached form: updatedAt as ISO-8601 text or null.
  ValueMap toJson() const;
  static AppControlConfig fromRemoteFallback(const AppRemoteConfigService::AppControlConfig& remote,
                                             const FeatureFlags& flags);
  FeatureFlags toFeatureFlags(bool analyticsEnabled, bool crashlyticsEnabled) const;

  friend bool operator==(const AppControlConfig&, const AppControlConfig&) = default;
};

// The readers of the document's values.
namespace AppControlReaders {
// A boolean as it is; a text is true exactly when its lower-case form is
// "true"; anything else gives the default.
bool flag(const Value* value, bool fallback);
QString text(const Value* value, const QString& fallback);
std::optional<QString> optionalText(const Value* value);
std::optional<QDateTime> date(const Value* value);
}  // namespace AppControlReaders

struct ForceUpdateStatus {
  bool isRequired = false;
  QString message;
  QString updateUrl;
  static ForceUpdateStatus inactive(QString message) { return {false, std::move(message), QString()}; }
  // Whether "Update App" has a link to open (only https links are kept).
  bool hasUpdateAction() const { return !updateUrl.isEmpty(); }
  friend bool operator==(const ForceUpdateStatus&, const ForceUpdateStatus&) = default;
};

// True for a well-formed https link with a host: the only kind of update link
// the application opens.
bool isSafeUpdateUrl(const QString& url);

// The forced-update decision for an installed version (none when it could not
// be read). A link that is not https is dropped (and the reason logged), so
// the update page shows without a button action.
ForceUpdateStatus decideForceUpdate(const AppControlConfig& config, const std::optional<QString>& installedVersion);

// Opens an update link in the system browser; does nothing for an empty,
// malformed or non-https link (logging why). Never throws.
void openUpdateTarget(const QString& url, const std::function<bool(const QUrl&)>& opener = {});

}  // namespace zk
