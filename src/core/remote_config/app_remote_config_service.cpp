/*
 * Answers configuration questions from the backend's client when it is usable and from a built-in
 * table otherwise. init obtains the client, hands it the settings and the same table, and only
 * then marks the service available; fetchAndActivate runs init first and then asks the client for
 * newer values. The getters check availability on each call, so they can be used before init,
 * after a failed init or after a failed fetch. Failures are logged or swallowed here, and the
 * feature flags and application-control values are put together purely from getBool and getString.
 */
#include "core/remote_config/app_remote_config_service.h"

#include <QDebug>

#include "platform/backend/remote_config/remote_config.h"
#include "platform/errors.h"

namespace zk {

namespace {
const QString kMaintenanceDefault = QStringLiteral("ZorviKavro is under maintenance. Please try again later.");
const QString kForceUpdateDefault = QStringLiteral("Please update ZorviKavro to continue.");

// Rethrows the stored exception to get at its text. A null pointer, or something thrown that is
// not a std::exception, ends as "unknown error", so a log line can be built from whatever was
// caught.
QString errorText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("unknown error");
}
}  // namespace

// With these values alone the application is neither in maintenance nor forced to update, and the
// listed features are on. The type of each entry matters: getBool accepts only a bool default and
// getString only a string one, so a key added here with the wrong type would read as false or as
// an empty string.
const ValueMap& RemoteConfigDefaults::all() {
  static const ValueMap defaults{
      {RemoteConfigKeys::maintenanceModeEnabled, Value(false)},
      {RemoteConfigKeys::maintenanceMessage, Value(kMaintenanceDefault)},
      {RemoteConfigKeys::forceUpdateEnabled, Value(false)},
      {RemoteConfigKeys::minimumAndroidVersion, Value("1.0.0")},
      {RemoteConfigKeys::minimumWindowsVersion, Value("1.0.0")},
      {RemoteConfigKeys::forceUpdateMessage, Value(kForceUpdateDefault)},
      {RemoteConfigKeys::marketplaceEnabled, Value(true)},
      {RemoteConfigKeys::invoiceTemplatesEnabled, Value(true)},
      {RemoteConfigKeys::thermalPrintEnabled, Value(true)},
      {RemoteConfigKeys::adminNotificationsEnabled, Value(true)},
      {RemoteConfigKeys::analyticsEnabled, Value(true)},
      {RemoteConfigKeys::crashlyticsEnabled, Value(true)},
  };
  // The table is built on the first call and lives until the process ends, so the returned
  // reference stays valid and valueFor can search it without copying the whole map.
  return defaults;
}

std::optional<Value> RemoteConfigDefaults::valueFor(const QString& key) {
  if (const Value* v = all().find(key)) return *v;
  return std::nullopt;
}

AppRemoteConfigService::AppRemoteConfigService(ClientFactory clientFactory)
    : clientFactory_(std::move(clientFactory)) {}

QCoro::Task<void> AppRemoteConfigService::init() {
  if (initStarted_) co_return;
  // Set before the first co_await, so a second call arriving while this one is suspended cannot
  // start the setup again. It is not reset after a failure either.
  initStarted_ = true;
  std::exception_ptr failure;
  bool unimplemented = false;
  QString unimplementedMessage;
  try {
    // An empty factory and a factory that returns null are treated alike: there is no client,
    // which is logged as unavailable and not as a failure.
    client_ = clientFactory_ ? clientFactory_() : nullptr;
    if (!client_) {
      unimplemented = true;
      unimplementedMessage = QStringLiteral("no remote configuration on this platform");
    } else {
      RemoteConfigSettings settings;
      settings.fetchTimeout = std::chrono::seconds(10);
      // 43200 seconds are 12 hours; the fetch timeout above is 10 seconds.
      settings.minimumFetchInterval = std::chrono::seconds(43200);
      co_await client_->setConfigSettings(settings);
      co_await client_->setDefaults(RemoteConfigDefaults::all());
      // Reached only after both the settings and the defaults were accepted. If either step
      // throws, client_ may be set while available_ stays false, and the getters then go to the
      // built-in table.
      available_ = true;
    }
  } catch (const PlatformException& e) {
    // A platform that reports the code "unimplemented" is handled like one without a client. Other
    // platform errors are kept as failures and logged with their text.
    if (e.code() == QStringLiteral("unimplemented")) {
      unimplemented = true;
      unimplementedMessage = e.message();
    } else {
      failure = std::current_exception();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (unimplemented) {
    available_ = false;
    qDebug().noquote() << "Remote Config unavailable: " + unimplementedMessage;
  } else if (failure) {
    available_ = false;
    qDebug().noquote() << "Remote Config init failed, using defaults: " + errorText(failure);
  }
}

QCoro::Task<void> AppRemoteConfigService::fetchAndActivate() {
  co_await init();
  // After an init without success client_ can be null, so this check must come before the call
  // below.
  if (!isAvailable()) co_return;
  try {
    co_await client_->fetchAndActivate();
  } catch (...) {
    qDebug().noquote() << "Remote Config fetch failed, using cached/defaults: " + errorText(std::current_exception());
  }
}

bool AppRemoteConfigService::getBool(const QString& key) const {
  if (isAvailable()) {
    try {
      // The client's answer is final, even when it is false: with marketplace_enabled set to false
      // there, the built-in true is not consulted. Only an exception leads on to the default.
      return client_->getBool(key);
    } catch (...) {
    }
  }
  const auto fallback = RemoteConfigDefaults::valueFor(key);
  // A key missing from the table, or one whose default is not a bool, gives false.
  return fallback && fallback->isBool() ? fallback->toBool() : false;
}

QString AppRemoteConfigService::getString(const QString& key) const {
  if (isAvailable()) {
    try {
      const QString value = client_->getString(key);
      // An empty text counts as no value. If the client returns an empty maintenance_message, the
      // built-in maintenance text is returned instead.
      if (!value.isEmpty()) return value;
    } catch (...) {
    }
  }
  const auto fallback = RemoteConfigDefaults::valueFor(key);
  return fallback && fallback->isString() ? fallback->toString() : QString();
}

FeatureFlags AppRemoteConfigService::getFeatureFlags() const {
  FeatureFlags flags;
  flags.marketplaceEnabled = getBool(RemoteConfigKeys::marketplaceEnabled);
  flags.invoiceTemplatesEnabled = getBool(RemoteConfigKeys::invoiceTemplatesEnabled);
  flags.thermalPrintEnabled = getBool(RemoteConfigKeys::thermalPrintEnabled);
  flags.adminNotificationsEnabled = getBool(RemoteConfigKeys::adminNotificationsEnabled);
  flags.analyticsEnabled = getBool(RemoteConfigKeys::analyticsEnabled);
  flags.crashlyticsEnabled = getBool(RemoteConfigKeys::crashlyticsEnabled);
  return flags;
}

AppRemoteConfigService::AppControlConfig AppRemoteConfigService::getAppControlConfig() const {
  return AppControlConfig{getBool(RemoteConfigKeys::maintenanceModeEnabled),
                          getString(RemoteConfigKeys::maintenanceMessage),
                          getBool(RemoteConfigKeys::forceUpdateEnabled),
                          getString(RemoteConfigKeys::minimumAndroidVersion),
                          getString(RemoteConfigKeys::minimumWindowsVersion),
                          getString(RemoteConfigKeys::forceUpdateMessage)};
}

}  // namespace zk
