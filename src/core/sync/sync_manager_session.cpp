// The session check, the forced logout and the error dispatch.
#include "core/sync/sync_manager.h"

#include "core/services/local_storage_service.h"
#include "core/sync/cache_lifecycle_service.h"
#include "platform/async/fire_and_forget.h"
#include "platform/backend/auth/auth_backend.h"
#include "shared/local_models/local_database_service.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {
// An absent id and an empty one both count as no scope when the classifier's context is built.
bool hasScopeId(const std::optional<QString>& id) { return id && !id->isEmpty(); }
}  // namespace

// Starts the periodic check. The life token is taken outside the callback, so a tick that fires
// after the manager is gone returns before it touches a member.
void SyncManager::startSessionValidationTimer() {
  const auto life = lifeToken();
  sessionValidationTimer_ = clock_.periodic(sessionCheckInterval, [this, life] {
    if (life.expired()) return;
    // The timer callback is no coroutine and cannot await, so the check runs detached. Its errors
    // are handled inside validateSessionSafely.
    fireAndForget(validateSessionSafely(), QStringLiteral("Session check"));
  });
}

// Runs the check and passes a failure to handleSyncError, which decides between a retry, a stop
// and a logout. It does nothing while offline or stopped.
QCoro::Task<> SyncManager::validateSessionSafely() {
  if (!isOnline_ || !isRunning_) co_return;
  const auto life = lifeToken();
  std::exception_ptr failure;
  try {
    co_await validateCurrentSession();
  } catch (...) {
    failure = std::current_exception();
  }
  // Handled after the catch block because C++ allows no co_await inside a handler. The manager may
  // have gone during the read, so the token is tested before another member runs.
  if (failure && !life.expired()) co_await handleSyncError(failure, QStringLiteral("sessionValidation"));
}

QCoro::Task<> SyncManager::validateCurrentSession() {
  if (!uid_ || !sessionId_) co_return;
  // Asked of the server: a copy from the local cache cannot prove a session
  // gone, and an unreachable server fails the read (a passing condition).
  const backend::DocumentSnapshot session =
      co_await store()
          .doc(QStringLiteral("users/%1/sessions/%2").arg(*uid_, *sessionId_))
          .get(backend::Source::Server);
  // A missing document, or an isActive that is absent, false or not a bool, ends up here.
  // handleSyncError compares against this same code to choose the forced logout.
  if (!isActiveSession(session)) throw AppException(forcedLogoutMessage, QStringLiteral("session-invalid"));
}

// Ends the session locally, then at the backend: notify, read the ids, publish the status, clean
// up, sign out. A failure in the clean-up or the sign-out is held back until the remaining steps
// have run, then rethrown.
QCoro::Task<> SyncManager::forceLogoutForInvalidSession() {
  const auto life = lifeToken();
  if (onSessionInvalidated_) onSessionInvalidated_();

  // Both ids are read before the clean-up starts, with local storage as the fallback when the
  // manager holds none. With neither source, userId is empty and the shorter clean-up below runs.
  const QString userId =
      uid_ ? *uid_ : localStorage_->readString(QStringLiteral("currentUserId")).value_or(QString());
  const std::optional<QString> businessId =
      businessId_ ? businessId_ : localStorage_->readString(QStringLiteral("activeBusinessId"));

  emitStatus(forcedLogoutStatus(), true);

  std::exception_ptr cleanupFailure;
  try {
    if (!userId.isEmpty()) {
      // The account session was marked in the first step and the cart is
      // not reset here, so those two steps are left out.
      CacheLifecycleService cleanup(*localDatabase_, localStorage_, temporaryFiles_, [this] { return stop(); });
      // The service gets stop() as a callback, so the manager can be halted from within the
      // clean-up. The other branch reaches stop() through clearUserSessionData.
      co_await cleanup.prepareForUserLogout(businessId, CacheLogoutReason::sessionInvalidated, userId);
    } else {
      co_await clearUserSessionData();
      co_await localStorage_->clearAuthData();
    }
  } catch (...) {
    cleanupFailure = std::current_exception();
  }
  // auth_ is a member, so nothing below may run once the manager is gone. The clean-up failure is
  // a local and can still be reported.
  if (life.expired()) {
    if (cleanupFailure) std::rethrow_exception(cleanupFailure);
    co_return;
  }

  // The backend session is signed out whatever the clean-up did: telling
  // the user "You were logged out" while still signed in would be false.
  std::exception_ptr signOutFailure;
  // The two sign-outs have separate try blocks, so that a failure of the first does not skip the
  // second.
  try {
    co_await signOutFromGoogleProvider();
  } catch (...) {
    signOutFailure = std::current_exception();
  }
  try {
    if (auth_) co_await auth_->signOut();
  } catch (...) {
    if (!signOutFailure) signOutFailure = std::current_exception();
  }
  // The clean-up failure goes first: if both the clean-up and a sign-out failed, the caller sees
  // the clean-up's exception.
  if (cleanupFailure) std::rethrow_exception(cleanupFailure);
  if (signOutFailure) std::rethrow_exception(signOutFailure);
}

// Sync is stopped before the cache is cleared, so that a running listener does not fill the mirror
// again.
QCoro::Task<> SyncManager::clearUserSessionData() {
  co_await stop();
  co_await localDatabase_->clearAllUserCache();
}

QCoro::Task<> SyncManager::signOutFromGoogleProvider() { co_return; }

// Turns a failure into a status, a recovery or a logout. The category is tried first, and the
// conflict resolver is asked just for persistent technical errors. The arguments are taken by
// value because they must outlive the awaits.
QCoro::Task<> SyncManager::handleSyncError(std::exception_ptr error, QString operation,
                                           std::optional<SyncErrorClassification> preclassified) {
  const SyncErrorClassification classification =
      preclassified ? *preclassified
                    : SyncErrorClassifier::classify(error, SyncErrorContext{operation, std::nullopt, hasScopeId(uid_),
                                                                            hasScopeId(businessId_), isOnline_,
                                                                            isRunning_});
  switch (classification.category) {
    case SyncErrorCategory::ignoredLifecycle:
      co_return;
    case SyncErrorCategory::transientRetryable:
      // Online this shows "Reconnecting..." as syncing, offline "Offline mode". Both clear the old
      // error and the conflict flag.
      emitStatus(currentStatus_.copyWith(isOnline_ ? QStringLiteral("Reconnecting...") : QStringLiteral("Offline mode"),
                                         isOnline_ ? SyncStatus::syncing : SyncStatus::offline,
                                         SyncStatusChanges::clearingError(false)));
      // Online, nothing else would tell the manager that the failure has
      // passed: it looks again by itself.
      scheduleRecovery();
      co_return;
    case SyncErrorCategory::userSession:
      if (classification.code == QStringLiteral("session-invalid")) {
        co_await forceLogoutForInvalidSession();
        co_return;
      }
      {
        // The inner braces limit the token's scope: without them the jump to the next case label
        // would cross its initialization, which C++ rejects.
        const auto life = lifeToken();
        co_await stop();
        if (life.expired()) co_return;
      }
      // Built from initial(), not from currentStatus_, so the old account's pending count, last
      // sync time and conflict flag go too: 3 pending becomes 0.
      emitStatus(SyncStatusState::initial().copyWith(QStringLiteral("Waiting for account context."), SyncStatus::idle,
                                                     SyncStatusChanges::clearingError()),
                 true);
      co_return;
    case SyncErrorCategory::persistentTechnical:
      break;
  }
  const ConflictResolution resolution = conflictResolver_->resolve(error);
  // The resolver can also find an invalid session in an error that the classifier called
  // technical.
  if (resolution.type == ConflictType::sessionInvalid) {
    co_await forceLogoutForInvalidSession();
    co_return;
  }
  if (resolution.type == ConflictType::unknown) {
    // Not a conflict: the texts come from the classifier, the conflict flag is false and the user
    // is to be notified. The conflict status below takes the resolver's texts and reverses both
    // flags.
    emitStatus(currentStatus_.copyWith(QStringLiteral("Sync temporarily paused"), SyncStatus::error,
                                       SyncStatusChanges::failure(classification.message, classification.code, QStringLiteral("persistentTechnical"), false, true)),
               true);
    co_return;
  }
  emitStatus(currentStatus_.copyWith(QStringLiteral("Conflict detected"), SyncStatus::conflict,
                                     SyncStatusChanges::failure(resolution.message, resolution.code, QStringLiteral("conflict"), true, false)),
             true);
}

}  // namespace zk
