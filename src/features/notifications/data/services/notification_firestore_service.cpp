/*
 * Writes a notification to its user's inbox; the uid is replaced before toJson, so the stored
 * field always agrees with the path.
 */
#include "features/notifications/data/services/notification_firestore_service.h"

namespace zk {

QCoro::Task<void> NotificationFirestoreService::createNotification(AppNotification notification, QString uid) {
  notification.uid = uid;
  const backend::DocumentReference ref = store_->doc(
      QStringLiteral("users/%1/notifications/%2").arg(uid, notification.notificationId));
  ValueMap data = notification.toJson();
  co_await ref.set(std::move(data), backend::SetOptions::mergeAll());
}

}  // namespace zk
