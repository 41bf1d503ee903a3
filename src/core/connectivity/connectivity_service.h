// The one connectivity service of the process: the online state, its changes,
// and the guard every backend write passes first.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/connectivity/connectivity_platform.h"
#include "core/connectivity/connectivity_state.h"
#include "core/services/event_stream.h"

namespace zk {

class ConnectivityService {
 public:
  ConnectivityService(std::shared_ptr<NetworkInterfaceReader> interfaces,
                      std::shared_ptr<ReachabilityChecker> reachability);
  ~ConnectivityService();
  ConnectivityService(const ConnectivityService&) = delete;
  ConnectivityService& operator=(const ConnectivityService&) = delete;

  // A fresh check: emitted to every watcher and returned. Never throws.
  QCoro::Task<ConnectivityState> checkStatus();
  QCoro::Task<bool> isOnline();
  // Throws AppException(message) with "network-offline" or
  // "network-unstable" (the state's message as details) unless online.
  QCoro::Task<void> requireOnlineAction(QString message);

  // First the result of a fresh check, then every state emitted from then
  // on; listening to the platform starts with the first watcher.
  Subscription watchStatus(std::function<void(const ConnectivityState&)> onState);
  // The same mapped to hasInternet, repeated values dropped.
  Subscription watchOnlineStatus(std::function<void(bool)> onOnline);

  const ConnectivityState& lastState() const { return last_; }
  void dispose();

 private:
  QCoro::Task<ConnectivityState> deriveState(QStringList kinds, std::optional<bool> reachable);
  void emitState(const ConnectivityState& state);
  void startListening();
  QCoro::Task<> onInterfacesChanged(QStringList kinds);
  QCoro::Task<> onReachabilityChanged(ReachabilityStatus status);

  std::shared_ptr<NetworkInterfaceReader> interfaces_;
  std::shared_ptr<ReachabilityChecker> reachability_;
  EventStream<ConnectivityState> states_;
  ConnectivityState last_ = ConnectivityState::checking();
  Subscription interfaceSub_;
  Subscription reachabilitySub_;
  bool listening_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The narrow view repositories and controllers receive.
class NetworkStatusService {
 public:
  explicit NetworkStatusService(std::shared_ptr<ConnectivityService> connectivity)
      : connectivity_(std::move(connectivity)) {}
  QCoro::Task<bool> isOnline() { return connectivity_->isOnline(); }
  Subscription watchStatus(std::function<void(const ConnectivityState&)> onState) {
    return connectivity_->watchStatus(std::move(onState));
  }
  Subscription watchOnlineStatus(std::function<void(bool)> onOnline);
  QCoro::Task<void> requireOnlineAction(QString message) {
    return connectivity_->requireOnlineAction(std::move(message));
  }
  const std::shared_ptr<ConnectivityService>& connectivity() const { return connectivity_; }

 private:
  std::shared_ptr<ConnectivityService> connectivity_;
};

}  // namespace zk
