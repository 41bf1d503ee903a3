/*
 * Turns the ids kept in the local store into a ready session, and leaves the session untouched
 * when one is absent or the stored user is not the signed-in one.
 */
#include "features/auth/presentation/account_session_bootstrap_provider.h"

namespace zk {

bool restoreAccountSessionFromStore(const std::optional<AuthUser>& user, const LocalStorageService& storage,
                                    AccountSessionController& session) {
  if (!user) return false;
  const QString storedUser = storage.currentUserId().value_or(QString());
  const QString sessionId = storage.currentSessionId().value_or(QString());
  const QString businessId = storage.activeBusinessId().value_or(QString());
  const QString category = storage.businessCategory().value_or(QString());
  const QString type = storage.businessType().value_or(QString());
  // Values absent from the store were read as empty above, so they fail here too.
  if (storedUser != user->uid || sessionId.isEmpty() || businessId.isEmpty() || category.isEmpty() || type.isEmpty())
    return false;
  session.restoreReady(user->uid, sessionId, businessId, category, type);
  return true;
}

}  // namespace zk
