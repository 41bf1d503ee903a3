/*
 * Signs the user out in a fixed order: read the ids, stop the sync, clear the stored keys, mark
 * the device session ended, sign out of the backend. A failure while stopping or clearing does not
 * prevent the steps after it, and the first such error is thrown at the end.
 */
#include "features/auth/data/auth_repository.h"

namespace zk {

namespace {
// All three times hold the same moment, so a reader of any of these keys sees one consistent end
// of the session.
ValueMap logoutFields(const Timestamp& at, const QString& reason) {
  const Value now(at);
  return ValueMap{{QStringLiteral("isActive"), Value(false)},
                  {QStringLiteral("lastActiveAt"), now},
                  {QStringLiteral("loggedOutAt"), now},
                  {QStringLiteral("logoutAt"), now},
                  {QStringLiteral("logoutReason"), Value(reason)}};
}
}  // namespace

AuthRepository::AuthRepository(std::shared_ptr<AuthBackend> auth, std::shared_ptr<backend::DocumentStore> store,
                               std::shared_ptr<LocalStorageService> storage,
                               std::function<QCoro::Task<void>()> stopSync, Clock& clock)
    : auth_(std::move(auth)),
      store_(std::move(store)),
      storage_(std::move(storage)),
      stopSync_(std::move(stopSync)),
      clock_(clock) {}

QCoro::Task<void> AuthRepository::logout(bool markSessionInactive, QString logoutReason) {
  // Both ids must be read before clearAuthData, which would leave nothing to build the session's
  // path from.
  const QString uid = auth_->currentUser() ? auth_->currentUser()->uid : storage_->currentUserId().value_or(QString());
  const QString sessionId = storage_->currentSessionId().value_or(QString());
  std::exception_ptr firstError;
  try {
    if (stopSync_) co_await stopSync_();
  } catch (...) {
    firstError = std::current_exception();
  }
  try {
    co_await storage_->clearAuthData();
  } catch (...) {
    if (!firstError) firstError = std::current_exception();
  }
  if (markSessionInactive && !uid.isEmpty() && !sessionId.isEmpty()) {
    try {
      co_await store_->doc(QStringLiteral("users/%1/sessions/%2").arg(uid, sessionId))
          .set(logoutFields(clock_.nowTimestamp(), logoutReason),
               backend::SetOptions::mergeAll());
    } catch (...) {
    }
  }
  co_await auth_->signOut();
  if (firstError) std::rethrow_exception(firstError);
}

}  // namespace zk
