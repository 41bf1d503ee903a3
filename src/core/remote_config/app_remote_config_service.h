// Remote configuration with a built-in default for every key: the fallback of
// the application-control document and the only source of the analytics and
// crash-reporting switches. No operation fails towards its caller.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/app_control/feature_flags.h"
#include "platform/value/value.h"

namespace zk {

class RemoteConfig;

namespace RemoteConfigKeys {
inline const QString maintenanceModeEnabled = QStringLiteral("maintenance_mode_enabled");
inline const QString maintenanceMessage = QStringLiteral("maintenance_message");
inline const QString forceUpdateEnabled = QStringLiteral("force_update_enabled");
inline const QString minimumAndroidVersion = QStringLiteral("minimum_android_version");
inline const QString minimumWindowsVersion = QStringLiteral("minimum_windows_version");
inline const QString forceUpdateMessage = QStringLiteral("force_update_message");
inline const QString marketplaceEnabled = QStringLiteral("marketplace_enabled");
inline const QString invoiceTemplatesEnabled = QStringLiteral("invoice_templates_enabled");
inline const QString thermalPrintEnabled = QStringLiteral("thermal_print_enabled");
inline const QString adminNotificationsEnabled = QStringLiteral("admin_notifications_enabled");
inline const QString analyticsEnabled = QStringLiteral("analytics_enabled");
inline const QString crashlyticsEnabled = QStringLiteral("crashlytics_enabled");
}  // namespace RemoteConfigKeys

class RemoteConfigDefaults {
 public:
  static const ValueMap& all();
  static std::optional<Value> valueFor(const QString& key);
};

class AppRemoteConfigService {
 public:
  // The application-control values of remote configuration.
  struct AppControlConfig {
    bool maintenanceModeEnabled = false;
    QString maintenanceMessage;
    bool forceUpdateEnabled = false;
    QString minimumAndroidVersion;
    QString minimumWindowsVersion;
    QString forceUpdateMessage;
  };

  // Obtains the platform client; null when the platform has none.
  using ClientFactory = std::function<std::shared_ptr<RemoteConfig>()>;

  explicit AppRemoteConfigService(ClientFactory clientFactory);

  // Runs once per service, whatever its outcome.
  QCoro::Task<void> init();
  QCoro::Task<void> fetchAndActivate();

  bool getBool(const QString& key) const;
  QString getString(const QString& key) const;
  FeatureFlags getFeatureFlags() const;
  AppControlConfig getAppControlConfig() const;

  bool isAvailable() const { return available_ && client_; }

 private:
  ClientFactory clientFactory_;
  std::shared_ptr<RemoteConfig> client_;
  bool initStarted_ = false;
  bool available_ = false;
};

}  // namespace zk
