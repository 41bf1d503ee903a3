#include "core/notifications/notification_service.h"

#include <QDebug>

namespace zk {

namespace {
ValueMap sessionInvalidNotification(const QString& uid, const QString& businessId, const Timestamp& now) {
  return ValueMap{{QStringLiteral("type"), Value("session_invalid")},
                  {QStringLiteral("title"), Value(NotificationService::kSessionEndedTitle)},
                  {QStringLiteral("body"), Value(NotificationService::kSessionEndedBody)},
                  {QStringLiteral("targetUserId"), Value(uid)},
                  {QStringLiteral("targetRoute"), Value("/login")},
                  {QStringLiteral("priority"), Value(4)},
                  {QStringLiteral("businessId"), Value(businessId)},
                  {QStringLiteral("isRead"), Value(false)},
                  {QStringLiteral("createdAt"), Value(now)}};
}
}  // namespace

QCoro::Task<void> NotificationService::notifySessionInvalid() {
  const QString uid = storage_->currentUserId().value_or(QString());
  const QString businessId = storage_->activeBusinessId().value_or(QString());
  if (!uid.isEmpty() && !businessId.isEmpty()) {
    co_await store_->collection(QStringLiteral("users/") + uid + QStringLiteral("/notifications"))
        .add(sessionInvalidNotification(uid, businessId, defaultClock().nowTimestamp()));
  }
  qDebug().noquote() << kSessionEndedTitle + QStringLiteral(": ") + kSessionEndedBody;
}

}  // namespace zk
