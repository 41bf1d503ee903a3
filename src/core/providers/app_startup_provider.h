// The one asynchronous step before the application leaves the splash: the
// backend, the local store and the date-format data at once; the optional
// services (crash reporting, analytics, remote configuration) started without
// waiting; the device information; one connectivity check.
#pragma once

#include <memory>

#include "core/analytics/analytics_providers.h"
#include "core/crash/crash_providers.h"
#include "core/providers/service_providers.h"
#include "core/remote_config/remote_config_providers.h"
#include "platform/state/async_value.h"

namespace zk {

// Its presence (or an error in its place) says that start-up is over.
struct AppStartupResult {
  friend bool operator==(const AppStartupResult&, const AppStartupResult&) = default;
};

struct AppStartupServices {
  std::shared_ptr<FirebaseService> firebase;
  std::shared_ptr<LocalStorageService> localStorage;
  std::shared_ptr<DeviceInfoService> deviceInfo;
  std::shared_ptr<ConnectivityService> connectivity;
  std::shared_ptr<AppCrashlyticsService> crashlytics;
  std::shared_ptr<AppAnalyticsService> analytics;
  std::shared_ptr<AppRemoteConfigService> remoteConfig;
};

inline constexpr std::chrono::milliseconds kFirstRemoteConfigFetchLimit{3000};

QCoro::Task<AppStartupResult> runAppStartup(AppStartupServices services, Clock& clock = defaultClock());
// Never throws; nobody waits for it.
QCoro::Task<void> bootstrapOptionalStartupServices(AppStartupServices services, Clock& clock = defaultClock());

inline const Provider<std::shared_ptr<AsyncState<AppStartupResult>>> appStartupProvider{
    QStringLiteral("appStartup"), [](Ref& ref) {
      AppStartupServices services{ref.read(firebaseServiceProvider),   ref.read(localStorageServiceProvider),
                                  ref.read(deviceInfoServiceProvider), ref.read(connectivityServiceProvider),
                                  ref.read(crashlyticsServiceProvider), ref.read(analyticsServiceProvider),
                                  ref.read(remoteConfigServiceProvider)};
      return asyncStateOf(runAppStartup(std::move(services)));
    }};

}  // namespace zk
