/*
 * Supplies the parts of the auth service that do not depend on a concrete backend. A listener
 * registered through authStateChanges reads currentUser() afresh at each delivery, so it gets the
 * state of that moment and not of the signal. The subscription and its delivery closure share one
 * flag, and cancelling clears that flag as well as the Qt connection.
 */
#include "platform/backend/auth/auth_backend.h"

#include <QTimer>

namespace zk {

bool isPlausibleSignInTime(const QDateTime& at, const QDateTime& now) {
  static const QDateTime earliest(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
  // Both ends count: with now at 1 May 12:00, 2 May 12:00 passes and a second later does not. A
  // time of 0 is 1970 and fails the lower bound.
  return at.isValid() && at >= earliest && at <= now.addDays(1);
}

AuthStateSubscription::AuthStateSubscription(std::shared_ptr<bool> active,
                                             QMetaObject::Connection connection)
    : active_(std::move(active)), connection_(std::move(connection)) {}

AuthStateSubscription::AuthStateSubscription(AuthStateSubscription&& other) noexcept
    : active_(std::move(other.active_)), connection_(std::move(other.connection_)) {
  // The source still runs cancel() in its destructor, so it must hold no handle to the connection
  // that moved here.
  other.connection_ = {};
}

AuthStateSubscription& AuthStateSubscription::operator=(AuthStateSubscription&& other) noexcept {
  if (this != &other) {
    // Ends the listener held so far; overwriting the members alone would leave it connected with
    // nothing able to stop it.
    cancel();
    active_ = std::move(other.active_);
    connection_ = std::move(other.connection_);
    other.connection_ = {};
  }
  return *this;
}

QCoro::Task<void> AuthBackend::bindDeviceSession(QString uid, QString sessionId) {
  Q_UNUSED(uid);
  Q_UNUSED(sessionId);
  // The co_return makes this a coroutine, so callers can await it like an overriding version.
  co_return;
}

QCoro::Task<void> AuthBackend::endOtherSessions(QString uid) {
  Q_UNUSED(uid);
  co_return;
}

void AuthStateSubscription::cancel() {
  // Clearing the flag stops the queued first delivery, which comes from a timer that the
  // disconnect below does not reach. A second call finds both members empty and does nothing.
  if (active_) *active_ = false;
  active_.reset();
  if (connection_) QObject::disconnect(connection_);
  connection_ = {};
}

QString AuthBackend::currentUid() const {
  const auto user = currentUser();
  return user ? user->uid : QString();
}

AuthStateSubscription AuthBackend::authStateChanges(QObject* context, AuthStateCallback callback) {
  auto active = std::make_shared<bool>(true);
  auto shared = std::make_shared<AuthStateCallback>(std::move(callback));
  // The timer is tied to the receiver, which may outlive this backend, so the closure checks a
  // QPointer before it uses the backend.
  QPointer<AuthBackend> self(this);
  auto deliver = [self, active, shared]() {
    if (!*active || !self) return;
    (*shared)(self->currentUser());
  };
  // Qt drops both the connection and the pending timer when the receiver is destroyed, so a
  // context object bounds the listener's life.
  QObject* receiver = context ? context : this;
  auto connection = connect(this, &AuthBackend::authStateChanged, receiver, deliver);
  QTimer::singleShot(0, receiver, deliver);
  return AuthStateSubscription(std::move(active), std::move(connection));
}

}  // namespace zk
