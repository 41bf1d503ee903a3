// The one place that knows where a user's notifications live:
// users/{uid}/notifications/{notificationId}.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "platform/backend/document_store.h"
#include "shared/models/app_notification.h"

namespace zk {

class NotificationFirestoreService {
 public:
  explicit NotificationFirestoreService(std::shared_ptr<backend::DocumentStore> store) : store_(std::move(store)) {}

  // Writes all fifteen keys of the notice into uid's inbox, its uid replaced
  // by the given one, as a merge write (raising the same notice again
  // overwrites it, unread again).
  QCoro::Task<void> createNotification(AppNotification notification, QString uid);

 private:
  std::shared_ptr<backend::DocumentStore> store_;
};

}  // namespace zk
