// The connectivity service of the process and its views, as providers. The
// platform signals are providers too, so tests inject offline and unstable
// states; on the embedded backend both answer from it, with a shared server
// from this machine's own network as the system tells it.
#pragma once

#include "core/connectivity/connectivity_service.h"
#include "core/providers/backend_providers.h"
#include "platform/state/async_value.h"

namespace zk {

// This machine's network as the system tells it (tests inject one).
inline const Provider<SystemNetworkSource> systemNetworkStateProvider{
    QStringLiteral("systemNetworkState"), [](Ref&) { return SystemNetworkSource(&systemNetworkState); }};

namespace connectivity_detail {
// An empty server address means the embedded backend. The reader and the checker both decide by
// this one test, so the two signals come from the same kind of source.
inline bool sharedServerInUse(Ref& ref) { return !ref.watch(backendInUseProvider).serverAddress.isEmpty(); }
}  // namespace connectivity_detail

inline const Provider<std::shared_ptr<NetworkInterfaceReader>> networkInterfaceReaderProvider{
    QStringLiteral("networkInterfaceReader"), [](Ref& ref) -> std::shared_ptr<NetworkInterfaceReader> {
      if (connectivity_detail::sharedServerInUse(ref))
        return std::make_shared<SystemNetworkReader>(ref.watch(systemNetworkStateProvider));
      // The embedded reader reports no changes of its own; they come through the checker below,
      // which asks the same backendOnlineProvider.
      return std::make_shared<EmbeddedBackendNetworkReader>(ref.watch(backendOnlineProvider));
    }};

inline const Provider<std::shared_ptr<ReachabilityChecker>> reachabilityCheckerProvider{
    QStringLiteral("reachabilityChecker"), [](Ref& ref) -> std::shared_ptr<ReachabilityChecker> {
      if (connectivity_detail::sharedServerInUse(ref))
        return std::make_shared<SystemReachabilityChecker>(ref.watch(systemNetworkStateProvider));
      // Polled every 10 s while someone listens, so a switch of the online state can take that
      // long to show.
      return std::make_shared<EmbeddedBackendReachabilityChecker>(ref.watch(backendOnlineProvider));
    }};

inline const Provider<std::shared_ptr<ConnectivityService>> appConnectivityServiceProvider{
    QStringLiteral("appConnectivityService"), [](Ref& ref) {
      auto service = std::make_shared<ConnectivityService>(ref.watch(networkInterfaceReaderProvider),
                                                           ref.watch(reachabilityCheckerProvider));
      // The lambda shares ownership, so the service still exists when dispose is called on it,
      // even if no one else holds it.
      ref.onDispose([service] { service->dispose(); });
      return service;
    }};

// Hands on the very same service under a second provider, so that this one can be replaced without
// touching the first.
inline const Provider<std::shared_ptr<ConnectivityService>> connectivityServiceProvider{
    QStringLiteral("connectivityService"), [](Ref& ref) { return ref.watch(appConnectivityServiceProvider); }};

inline const Provider<std::shared_ptr<NetworkStatusService>> networkStatusServiceProvider{
    QStringLiteral("networkStatusService"), [](Ref& ref) {
      auto connectivity = ref.watch(connectivityServiceProvider);
      // The provider above can yield null only when it is replaced; the status service then gets a
      // connectivity service of its own. The signals are read here, not watched, so this path adds
      // no dependency on them.
      if (!connectivity)
        connectivity = std::make_shared<ConnectivityService>(ref.read(networkInterfaceReaderProvider),
                                                             ref.read(reachabilityCheckerProvider));
      return std::make_shared<NetworkStatusService>(connectivity);
    }};

namespace connectivity_detail {
// Turns a source's status callbacks into a provider state; Source can be any type whose
// watchStatus takes such a callback and returns something ref.own accepts. The state has to exist
// before watchStatus is called, since a callback may come during that call.
template <typename Source>
std::shared_ptr<AsyncState<ConnectivityState>> followStates(Ref& ref, const std::shared_ptr<Source>& source) {
  auto state = std::make_shared<AsyncState<ConnectivityState>>();
  std::weak_ptr<AsyncState<ConnectivityState>> weak = state;
  // ref.own ties the subscription to the provider's lifetime. The callback holds the state weakly,
  // so the subscription does not keep it alive.
  ref.own(source->watchStatus([weak](const ConnectivityState& next) {
    if (auto live = weak.lock()) live->setState(AsyncValue<ConnectivityState>::data(next));
  }));
  return state;
}
}  // namespace connectivity_detail

inline const Provider<std::shared_ptr<AsyncState<ConnectivityState>>> appConnectivityStateProvider{
    QStringLiteral("appConnectivityState"), [](Ref& ref) {
      return connectivity_detail::followStates(ref, ref.watch(appConnectivityServiceProvider));
    }};

// Follows the status service, where the provider above follows the connectivity service directly;
// currentConnectivityProvider falls back from this one to that one.
inline const Provider<std::shared_ptr<AsyncState<ConnectivityState>>> connectivityStatusProvider{
    QStringLiteral("connectivityStatus"), [](Ref& ref) {
      return connectivity_detail::followStates(ref, ref.watch(networkStatusServiceProvider));
    }};

// Always gives a plain state, never a loading one: the status service's value first, then the
// connectivity service's, and checking while neither has reported.
inline const Provider<ConnectivityState> currentConnectivityProvider{
    QStringLiteral("currentConnectivity"), [](Ref& ref) {
      const auto status = ref.watchState(connectivityStatusProvider);
      if (status.hasValue()) return status.value();
      // Reached only while the first state has no value, so the second is not consulted once the
      // first has one.
      const auto app = ref.watchState(appConnectivityStateProvider);
      if (app.hasValue()) return app.value();
      return ConnectivityState::checking();
    }};

// The same signal reduced to online or not. It has no value until the first callback, so readers
// must allow for a state that is neither true nor false.
inline const Provider<std::shared_ptr<AsyncState<bool>>> connectivityProvider{
    QStringLiteral("connectivity"), [](Ref& ref) {
      auto state = std::make_shared<AsyncState<bool>>();
      std::weak_ptr<AsyncState<bool>> weak = state;
      ref.own(ref.watch(networkStatusServiceProvider)->watchOnlineStatus([weak](bool online) {
        if (auto live = weak.lock()) live->setState(AsyncValue<bool>::data(online));
      }));
      return state;
    }};

}  // namespace zk
