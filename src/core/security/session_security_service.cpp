/*
 * Turns the monitor's events into a sign-out and the account session's state into running or
 * stopped checks and sync. SessionSecurityService passes failures straight on, but publishes an
 * ended session only after the logout attempt. AuthenticatedSessionBootstrapper runs its passes
 * strictly one after another, with the checks before the sync.
 */
#include "core/security/session_security_service.h"

#include <QDebug>

#include "platform/async/fire_and_forget.h"

namespace zk {

SessionSecurityService::SessionSecurityService(std::shared_ptr<DeviceSessionMonitor> monitor,
                                               std::shared_ptr<SessionSignOut> auth,
                                               std::shared_ptr<NotificationService> notifications)
    : monitor_(std::move(monitor)), auth_(std::move(auth)), notifications_(std::move(notifications)) {}

SessionSecurityService::~SessionSecurityService() {
  monitorSub_.cancel();
  events_.close();
}

void SessionSecurityService::attach() {
  std::weak_ptr<SessionSecurityService> weak = weak_from_this();
  monitorSub_ = monitor_->events([weak](const SessionSecurityEvent& event) {
    // A failed stop or sign-out ends up in the log of unhandled errors.
    if (auto self = weak.lock()) fireAndForget(self->onMonitorEvent(event), QStringLiteral("Session sign-out"));
  });
}

QCoro::Task<> SessionSecurityService::onMonitorEvent(SessionSecurityEvent event) {
  if (events_.isClosed()) co_return;
  if (!event.requiresSignOut) {
    events_.add(event);
    co_return;
  }
  const auto user = auth_->currentUser();
  // The event may be late: if it names user "a" while "b" or nobody is signed in, signing out
  // would hit the wrong session.
  if (event.uid && (!user || user->uid != *event.uid)) co_return;
  if (signOutInProgress_) co_return;
  auto self = shared_from_this();
  signOutInProgress_ = true;
  try {
    // A notification that fails must not prevent the sign-out.
    co_await notifications_->notifySessionInvalid();
  } catch (...) {
  }
  std::exception_ptr failure;
  try {
    // Stopped first, so no snapshot or heartbeat is acted on while the logout runs.
    monitor_->stop();
    co_await auth_->logout(false, QStringLiteral("session_invalid"));
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached after a failed logout too, so a later event can try again and listeners still hear of
  // the ended session. The failure is rethrown last.
  signOutInProgress_ = false;
  events_.add(event);
  if (failure) std::rethrow_exception(failure);
}

void SessionSecurityService::dispose() {
  monitorSub_.cancel();
  monitor_->stop();
  events_.close();
}

// ---- AuthenticatedSessionBootstrapper ------------------------------------------

void AuthenticatedSessionBootstrapper::start() {
  if (started_ || disposed_) return;
  started_ = true;
  fireAndForget(refresh(), QStringLiteral("Session bootstrap"));
}

// Three calls during a pass set the same flag and lead to one more pass, not three.
QCoro::Task<void> AuthenticatedSessionBootstrapper::refresh() {
  if (disposed_) co_return;
  if (refreshing_) {
    refreshRequested_ = true;
    co_return;
  }
  auto self = shared_from_this();
  refreshing_ = true;
  std::exception_ptr failure;
  do {
    // Cleared before the pass, so a change that comes in during it is kept.
    refreshRequested_ = false;
    try {
      co_await refreshOnce();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) break;
  } while (refreshRequested_ && !disposed_);
  if (failure) {
    try {
      ops_.reportError(failure);
    } catch (...) {
      // Left set, this flag would turn every later refresh into a mere request.
      refreshing_ = false;
      throw;
    }
  }
  refreshing_ = false;
}

QCoro::Task<void> AuthenticatedSessionBootstrapper::refreshOnce() {
  const QString uid = ops_.readUserId();
  const QString sessionId = ops_.readSessionId();
  if (uid.isEmpty() || sessionId.isEmpty() || !ops_.isSessionReady()) {
    co_await ops_.stopSessionChecks();
    co_await ops_.stopSync();
    co_return;
  }
  co_await ops_.startSessionChecks();
  std::exception_ptr validationError;
  bool valid = true;
  try {
    valid = co_await ops_.validateSession();
  } catch (...) {
    validationError = std::current_exception();
  }
  // A check that could not be made is only reported and the sync goes on; a definite false stops
  // it.
  if (validationError) {
    ops_.reportError(validationError);
  } else if (!valid) {
    co_await ops_.stopSync();
    co_return;
  }
  const QString businessId = ops_.readBusinessId();
  // Without a business there is nothing to sync, but the session checks keep running.
  if (businessId.isEmpty()) {
    co_await ops_.stopSync();
    co_return;
  }
  co_await ops_.startSync(uid, businessId, sessionId);
  auto report = ops_.reportError;
  // Not awaited, so a long customer sync does not hold up the next refresh.
  fireAndForget(ops_.startCustomerSync(), std::function<void(std::exception_ptr)>(report));
}

}  // namespace zk
