/*
 * Signs the person out, marking the session first and then retiring the push token, before the
 * repository's logout runs.
 */
#include "features/auth/presentation/providers/logout_controller.h"

#include <QtDebug>

namespace zk {

QCoro::Task<void> LogoutController::call(QString logoutReason) {
  if (deps_.accountSession) deps_.accountSession->markSignedOut();
  if (deps_.markPushTokenInactive) {
    try {
      co_await deps_.markPushTokenInactive();
    } catch (const std::exception& e) {
      qDebug().noquote() << "FCM token logout cleanup skipped:" << e.what();
    } catch (...) {
      qDebug().noquote() << "FCM token logout cleanup skipped";
    }
  }
  // Reached even when the push token step failed, since both handlers above only log.
  co_await deps_.repository->logout(true, logoutReason);
}

QCoro::Task<bool> LogoutController::hasLocalDrafts() {
  if (!deps_.hasLocalDrafts) co_return false;
  const bool any = co_await deps_.hasLocalDrafts();
  co_return any;
}

}  // namespace zk
