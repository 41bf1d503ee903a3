/*
 * Connects the remote-configuration service to the provider container and refreshes it. The first
 * provider builds the service over a factory that looks up the backend's client when init runs;
 * the second watches that service, runs init and the fetch in this order and publishes the outcome
 * as an async state. Running the refresh again works on the same service, so init returns at once
 * and only the fetch is repeated.
 */
#pragma once

#include "core/providers/backend_providers.h"
#include "core/remote_config/app_remote_config_service.h"
#include "platform/state/async_value.h"

namespace zk {

// The one remote-configuration wrapper, over the backend's client.
inline const Provider<std::shared_ptr<AppRemoteConfigService>> remoteConfigServiceProvider{
    QStringLiteral("remoteConfigService"), [](Ref& ref) {
      // Held weakly, so the configuration service does not keep the backend alive. If the backend
      // is gone when init runs, the factory returns null and the built-in defaults apply.
      std::weak_ptr<FirebaseService> firebase = ref.watch(firebaseServiceProvider);
      return std::make_shared<AppRemoteConfigService>([firebase]() -> std::shared_ptr<RemoteConfig> {
        auto live = firebase.lock();
        return live ? live->remoteConfig() : nullptr;
      });
    }};

// init, then one fetch and activation; yields the service. Invalidated by the
// maintenance screen's retry.
inline const Provider<std::shared_ptr<AsyncState<std::shared_ptr<AppRemoteConfigService>>>>
    remoteConfigRefreshProvider{QStringLiteral("remoteConfigRefresh"), [](Ref& ref) {
                                  auto service = ref.watch(remoteConfigServiceProvider);
                                  // The service is passed as a parameter and not captured: a
                                  // coroutine keeps its parameters in its own frame, while
                                  // captures would die with this temporary lambda at the first
                                  // suspension.
                                  return asyncStateOf([](std::shared_ptr<AppRemoteConfigService> s)
                                                          -> QCoro::Task<std::shared_ptr<AppRemoteConfigService>> {
                                    co_await s->init();
                                    co_await s->fetchAndActivate();
                                    co_return s;
                                  }(service));
                                }};

}  // namespace zk
