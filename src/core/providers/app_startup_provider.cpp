/*
 * Runs start-up as two strands. Errors in the awaited strand reach the caller, while the optional
 * strand, begun once the essential services are up, catches and logs its own.
 */
#include "core/providers/app_startup_provider.h"

#include <QDebug>

#include "platform/async/completer.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/timeout_exception.h"
#include "platform/async/with_timeout.h"

namespace zk {

namespace {
// Qt carries the locale data of every language; nothing has to be loaded.
QCoro::Task<void> initializeDateFormatting() { co_return; }

// The coroutine's parameter holds a share of the service, so it stays alive if the fetch outlasts
// the time limit.
QCoro::Task<void> fetchHolding(std::shared_ptr<AppRemoteConfigService> remote) { co_await remote->fetchAndActivate(); }
}  // namespace

QCoro::Task<AppStartupResult> runAppStartup(AppStartupServices services, Clock& clock) {
  Completer<void> dates;
  Completer<void> backend;
  Completer<void> storage;
  // All three are started before the first co_await, so the wait is about that of the slowest, not
  // the sum: 100, 300 and 200 ms take about 300.
  settleInto(initializeDateFormatting(), dates);
  settleInto(services.firebase->initialize(), backend);
  settleInto(services.localStorage->initialize(), storage);
  co_await dates;
  co_await backend;
  co_await storage;

  fireAndForget(bootstrapOptionalStartupServices(services, clock), QStringLiteral("Optional start-up services"));

  const DeviceInfoSnapshot device = co_await services.deviceInfo->loadDeviceInfo();
  fireAndForget(services.crashlytics->setRuntimeDiagnostics(device.appVersion), QStringLiteral("Crash diagnostics"));

  // The answer is not used: being offline does not stop start-up.
  co_await services.connectivity->isOnline();
  co_return AppStartupResult{};
}

QCoro::Task<void> bootstrapOptionalStartupServices(AppStartupServices services, Clock& clock) {
  try {
    // These run one after another, and an exception from one skips the rest, including the flags
    // below.
    co_await services.crashlytics->init();
    co_await services.analytics->init();
    co_await services.remoteConfig->init();
    try {
      // Only a timeout is absorbed here, and the flags are then read as the service holds them at
      // that moment. Any other error goes to the outer handlers.
      co_await withTimeout(fetchHolding(services.remoteConfig), kFirstRemoteConfigFetchLimit, clock);
    } catch (const TimeoutException&) {
      // The fetch goes on in the background; start-up does not wait for it.
    }
    const FeatureFlags flags = services.remoteConfig->getFeatureFlags();
    co_await services.analytics->setEnabled(flags.analyticsEnabled);
    co_await services.crashlytics->setEnabled(flags.crashlyticsEnabled);
  } catch (const std::exception& e) {
    qWarning().noquote() << QStringLiteral("Error while bootstrapping optional services: ") + QString::fromUtf8(e.what());
  } catch (...) {
    qWarning().noquote() << QStringLiteral("Error while bootstrapping optional services");
  }
}

}  // namespace zk
