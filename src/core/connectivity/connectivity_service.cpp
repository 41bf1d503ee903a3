/*
 * Combines the active network interfaces with an internet probe into one ConnectivityState, stores
 * it in last_ and sends it to the watchers through states_. Direct checks, interface changes and
 * reachability changes share deriveState() for the verdict and emitState() for publishing it. The
 * platform is listened to only once a watcher has received its first state, and then once for all
 * watchers. Coroutines copy the shared alive_ flag before they suspend, because the service may be
 * destroyed before they resume.
 */
#include "core/connectivity/connectivity_service.h"

#include "platform/async/fire_and_forget.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {
// Drops "none" and repeats but keeps the order: {"wifi", "none", "wifi", "vpn"} gives "wifi, vpn",
// while an empty list or {"none"} gives "none".
QString connectionTypeOf(const QStringList& kinds) {
  QStringList active;
  for (const QString& kind : kinds)
    if (kind != QStringLiteral("none") && !active.contains(kind)) active.append(kind);
  return active.isEmpty() ? QStringLiteral("none") : active.join(QStringLiteral(", "));
}
}  // namespace

ConnectivityService::ConnectivityService(std::shared_ptr<NetworkInterfaceReader> interfaces,
                                         std::shared_ptr<ReachabilityChecker> reachability)
    : interfaces_(std::move(interfaces)), reachability_(std::move(reachability)) {}

ConnectivityService::~ConnectivityService() {
  // The sources are cancelled and the stream closed first; the cleared flag then tells coroutines
  // still holding a copy that the members are gone.
  dispose();
  *alive_ = false;
}

// A given reachable value is taken as the answer; nullopt asks the checker. Without an active
// interface the result is offline, even when reachable is true.
QCoro::Task<ConnectivityState> ConnectivityService::deriveState(QStringList kinds, std::optional<bool> reachable) {
  const QString type = connectionTypeOf(kinds);
  if (type == QStringLiteral("none")) co_return ConnectivityState::offline();
  if (!reachable) {
    bool failed = false;
    try {
      reachable = co_await reachability_->hasInternetAccess();
    } catch (...) {
      // A probe that throws counts as an unreachable internet, so the exception doesn't get to the
      // caller and the connection type is kept.
      failed = true;
    }
    if (failed) co_return ConnectivityState::unstable(type, ConnectivityMessages::notReachable);
  }
  co_return *reachable ? ConnectivityState::online(type)
                       : ConnectivityState::unstable(type, ConnectivityMessages::notReachable);
}

// Publishes its result as well as returning it, so a check made for one caller also updates
// lastState() and the watchers.
QCoro::Task<ConnectivityState> ConnectivityService::checkStatus() {
  auto alive = alive_;
  std::optional<ConnectivityState> state;
  try {
    QStringList kinds = co_await interfaces_->checkConnectivity();
    state = co_await deriveState(std::move(kinds), std::nullopt);
  } catch (...) {
  }
  // The service is gone here, so nothing is emitted and the fallback has an empty type instead of
  // reading last_.
  if (!*alive) co_return state.value_or(ConnectivityState::unstable(QString(), ConnectivityMessages::checkFailed));
  // state is still empty when reading the interfaces threw; the last known connection type is then
  // kept beside the failure message.
  if (!state) state = ConnectivityState::unstable(last_.connectionType, ConnectivityMessages::checkFailed);
  emitState(*state);
  auto copy = *state;
  co_return copy;
}

QCoro::Task<bool> ConnectivityService::isOnline() {
  const ConnectivityState state = co_await checkStatus();
  co_return state.hasInternet && state.status == ConnectivityStatus::online;
}

QCoro::Task<void> ConnectivityService::requireOnlineAction(QString message) {
  const ConnectivityState state = co_await checkStatus();
  if (!state.isOfflineOrUnstable() && state.hasInternet) co_return;
  // Any refused status other than unstable gets the offline code.
  const QString code = state.status == ConnectivityStatus::unstable ? QStringLiteral("network-unstable")
                                                                    : QStringLiteral("network-offline");
  throw AppException(message, code, state.message);
}

void ConnectivityService::emitState(const ConnectivityState& state) {
  // Stored before the stream is told, so a listener that reads lastState() finds the state it was
  // called with.
  last_ = state;
  states_.add(state);
}

Subscription ConnectivityService::watchStatus(std::function<void(const ConnectivityState&)> onState) {
  // Shared by the running coroutine and the returned Subscription, so that cancelling works before
  // inner has been assigned.
  struct Watch {
    bool cancelled = false;
    Subscription inner;
  };
  auto watch = std::make_shared<Watch>();
  // The lambda captures nothing and takes all it needs as parameters: a coroutine keeps its
  // parameters in its frame, whereas captures would die with the closure when watchStatus()
  // returns.
  auto start = [](ConnectivityService* self, std::shared_ptr<bool> alive, std::shared_ptr<Watch> w,
                  std::function<void(const ConnectivityState&)> deliver) -> QCoro::Task<> {
    const ConnectivityState first = co_await self->checkStatus();
    if (!*alive || w->cancelled) co_return;
    deliver(first);
    // Checked again because deliver() runs the caller's code, which may cancel this watch or
    // destroy the service.
    if (w->cancelled || !*alive) co_return;
    self->startListening();
    // Joined after the first delivery, so the emission made by the check above went out before
    // this watcher was listening.
    w->inner = self->states_.listen(deliver);
  };
  fireAndForget(start(this, alive_, watch, std::move(onState)), QStringLiteral("Connectivity watch"));
  return Subscription([watch] {
    watch->cancelled = true;
    watch->inner.cancel();
  });
}

Subscription ConnectivityService::watchOnlineStatus(std::function<void(bool)> onOnline) {
  // Starts empty, which equals neither true nor false, so the first value always passes. Offline
  // followed by unstable gives a single false.
  auto last = std::make_shared<std::optional<bool>>();
  return watchStatus([last, onOnline](const ConnectivityState& state) {
    if (*last == state.hasInternet) return;
    *last = state.hasInternet;
    onOnline(state.hasInternet);
  });
}

void ConnectivityService::startListening() {
  // Later watchers reuse the running subscriptions, and after dispose() the closed stream prevents
  // a restart.
  if (listening_ || states_.isClosed()) return;
  listening_ = true;
  std::weak_ptr<bool> alive = alive_;
  interfaceSub_ = interfaces_->onConnectivityChanged(
      [this, alive](const QStringList& kinds) {
        // Both tests are needed: a suspended coroutine can keep the flag's memory alive after the
        // service has gone, so lock() may succeed while the value is false.
        if (auto a = alive.lock(); a && *a) fireAndForget(onInterfacesChanged(kinds), QStringLiteral("Connectivity"));
      },
      [this, alive](const QString&) {
        if (auto a = alive.lock(); a && *a)
          emitState(ConnectivityState::unstable(last_.connectionType, ConnectivityMessages::updatesUnavailable));
      });
  reachabilitySub_ = reachability_->onStatusChange(
      [this, alive](ReachabilityStatus status) {
        if (auto a = alive.lock(); a && *a)
          fireAndForget(onReachabilityChanged(status), QStringLiteral("Connectivity"));
      },
      [this, alive](const QString&) {
        if (auto a = alive.lock(); a && *a)
          emitState(ConnectivityState::unstable(last_.connectionType, ConnectivityMessages::reachabilityFailed));
      });
}

// The new kinds come with no word on reachability, so nullopt makes deriveState() probe for it.
QCoro::Task<> ConnectivityService::onInterfacesChanged(QStringList kinds) {
  auto alive = alive_;
  const ConnectivityState state = co_await deriveState(std::move(kinds), std::nullopt);
  if (*alive) emitState(state);
}

QCoro::Task<> ConnectivityService::onReachabilityChanged(ReachabilityStatus status) {
  auto alive = alive_;
  std::optional<ConnectivityState> state;
  try {
    QStringList kinds = co_await interfaces_->checkConnectivity();
    // Only connected counts as reachable; any other status gives unstable, or offline when no
    // interface is active.
    state = co_await deriveState(std::move(kinds), status == ReachabilityStatus::connected);
  } catch (...) {
  }
  if (!*alive) co_return;
  emitState(state ? *state : ConnectivityState::unstable(last_.connectionType, ConnectivityMessages::reachabilityFailed));
}

// Cancels the sources before closing the stream they feed. The destructor runs it again after an
// explicit call.
void ConnectivityService::dispose() {
  interfaceSub_.cancel();
  reachabilitySub_.cancel();
  listening_ = false;
  states_.close();
}

// Each watcher has its own last value, empty at first, so its first value is passed on.
Subscription NetworkStatusService::watchOnlineStatus(std::function<void(bool)> onOnline) {
  auto last = std::make_shared<std::optional<bool>>();
  return connectivity_->watchOnlineStatus([last, onOnline](bool online) {
    if (*last == online) return;
    *last = online;
    onOnline(online);
  });
}

}  // namespace zk
