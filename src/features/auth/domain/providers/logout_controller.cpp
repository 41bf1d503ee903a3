/*
 * Treats the push token step as best effort, so that neither an error nor a slow answer there
 * keeps the repository's logout from running.
 */
#include "features/auth/domain/providers/logout_controller.h"

#include <QtDebug>

#include "features/auth/domain/sign_in_time_limits.h"

namespace zk {

QCoro::Task<void> LogoutController::call(QString logoutReason) {
  if (deps_.accountSession) deps_.accountSession->markSignedOut();
  if (deps_.markPushTokenInactive) {
    try {
      // A late answer must not hold up the logout either.
      QCoro::Task<bool> marking =
          followUpInTime(deps_.markPushTokenInactive(), deps_.clock ? *deps_.clock : defaultClock());
      // False means the time limit passed first; the logout goes on regardless.
      const bool inTime = co_await marking;
      if (!inTime) qDebug().noquote() << "FCM token logout cleanup skipped: it took too long";
    } catch (const std::exception& e) {
      qDebug().noquote() << "FCM token logout cleanup skipped:" << e.what();
    } catch (...) {
      qDebug().noquote() << "FCM token logout cleanup skipped";
    }
  }
  // Awaited outside the try, so a failure here reaches the caller.
  QCoro::Task<void> cleanup = deps_.repository->logout(true, logoutReason);
  co_await cleanup;
}

QCoro::Task<bool> LogoutController::hasLocalDrafts() {
  // Without a callback the answer is that there are no drafts.
  if (!deps_.hasLocalDrafts) co_return false;
  QCoro::Task<bool> asking = deps_.hasLocalDrafts();
  const bool any = co_await asking;
  co_return any;
}

}  // namespace zk
