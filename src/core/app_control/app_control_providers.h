// The effective application-control configuration, the feature switches and
// the forced-update decision, as providers.
#pragma once

#include "core/app_control/app_control_config.h"
#include "core/app_control/app_control_service.h"
#include "core/providers/backend_providers.h"
#include "core/providers/service_providers.h"
#include "core/remote_config/remote_config_providers.h"
#include "platform/state/async_value.h"

namespace zk {

// Watches what the service is built from, so a new store, storage or remote configuration leads to
// a new service and not to one holding the old objects.
inline const Provider<std::shared_ptr<AppControlService>> appControlServiceProvider{
    QStringLiteral("appControlService"), [](Ref& ref) {
      // The value is not used; the call only makes this provider depend on the Firebase service.
      ref.watch(firebaseServiceProvider);
      return std::make_shared<AppControlService>(ref.watch(documentStoreProvider),
                                                 ref.watch(localStorageServiceProvider),
                                                 ref.watch(remoteConfigServiceProvider));
    }};

namespace app_control_detail {
// Covers the time before the document has answered: memory first, then local storage, then the
// remote fallback.
inline const Provider<std::shared_ptr<AsyncState<AppControlConfig>>> cachedAppControlConfigProvider{
    QStringLiteral("cachedAppControlConfig"),
    [](Ref& ref) { return asyncStateOf(ref.watch(appControlServiceProvider)->getCachedOrDefaultConfig()); }};

inline const Provider<std::shared_ptr<AsyncState<AppControlConfig>>> watchedAppControlConfigProvider{
    QStringLiteral("watchedAppControlConfig"), [](Ref& ref) {
      auto state = std::make_shared<AsyncState<AppControlConfig>>();
      // The callback holds the state weakly, so the subscription does not keep it alive, and a
      // configuration that arrives after the state has gone is dropped.
      std::weak_ptr<AsyncState<AppControlConfig>> weak = state;
      // ref.own ties the subscription to this provider, so the watch ends with it.
      ref.own(ref.watch(appControlServiceProvider)->watchConfig([weak](const AppControlConfig& config) {
        if (auto live = weak.lock()) live->setState(AsyncValue<AppControlConfig>::data(config));
      }));
      return state;
    }};
}  // namespace app_control_detail

// One read of the document; invalidated by the maintenance screen's retry.
inline const Provider<std::shared_ptr<AsyncState<AppControlConfig>>> appControlRefreshProvider{
    QStringLiteral("appControlRefresh"),
    [](Ref& ref) { return asyncStateOf(ref.watch(appControlServiceProvider)->getConfig()); }};

// The first source with a value: the live watch, the one-shot read, the
// cached copy, else the remote fallback at once. Sources further down are
// watched only while the ones above have no value.
inline const Provider<AppControlConfig> appControlConfigProvider{
    QStringLiteral("appControlConfig"), [](Ref& ref) {
      // The watch delivers the cached or default configuration before it listens to the document,
      // so it can take over here before the document has been read.
      const auto watched = ref.watchState(app_control_detail::watchedAppControlConfigProvider);
      if (watched.hasValue()) return watched.value();
      const auto refreshed = ref.watchState(appControlRefreshProvider);
      if (refreshed.hasValue()) return refreshed.value();
      const auto cached = ref.watchState(app_control_detail::cachedAppControlConfigProvider);
      if (cached.hasValue()) return cached.value();
      // Needs no waiting, so the provider has a configuration from its very first build.
      return ref.read(appControlServiceProvider)->remoteFallbackConfig();
    }};

inline const Provider<FeatureFlags> featureFlagsProvider{QStringLiteral("featureFlags"), [](Ref& ref) {
                                                           const AppControlConfig config =
                                                               ref.watch(appControlConfigProvider);
                                                           // The analytics and crash reporting switches come
                                                           // from the remote configuration because the control
                                                           // document has none. They are read and not watched,
                                                           // so they are picked up again when the configuration
                                                           // changes.
                                                           const FeatureFlags remote =
                                                               ref.read(remoteConfigServiceProvider)->getFeatureFlags();
                                                           return config.toFeatureFlags(remote.analyticsEnabled,
                                                                                        remote.crashlyticsEnabled);
                                                         }};

inline const Provider<std::shared_ptr<AsyncState<ForceUpdateStatus>>> forceUpdateProvider{
    QStringLiteral("forceUpdate"), [](Ref& ref) {
      const AppControlConfig config = ref.watch(appControlConfigProvider);
      auto reader = ref.read(deviceInfoReaderProvider);
      // The lambda captures nothing and takes its inputs by value. The coroutine's frame then owns
      // copies of them, whereas captures would sit in a temporary that is destroyed while the
      // coroutine is still suspended.
      return asyncStateOf([](AppControlConfig c, std::shared_ptr<DeviceInfoReader> r) -> QCoro::Task<ForceUpdateStatus> {
        // Gives the answer decideForceUpdate would give, without reading the package information.
        if (!c.forceUpdateEnabled) co_return ForceUpdateStatus::inactive(c.forceUpdateMessage);
        std::optional<QString> installed;
        try {
          // If this throws, installed stays empty and decideForceUpdate reports no forced update,
          // so an unreadable version does not lock the user out.
          installed = (co_await r->packageInfo()).version;
        } catch (...) {
        }
        co_return decideForceUpdate(c, installed);
      }(config, reader));
    }};
// A reference to the same provider object, so both names share one state.
inline const auto& forceUpdateStatusProvider = forceUpdateProvider;

// The gate is built from one configuration, so a change of configuration produces a new gate.
inline const Provider<std::shared_ptr<FeatureGateService>> featureGateProvider{
    QStringLiteral("featureGate"),
    [](Ref& ref) { return std::make_shared<FeatureGateService>(ref.watch(appControlConfigProvider)); }};

}  // namespace zk
