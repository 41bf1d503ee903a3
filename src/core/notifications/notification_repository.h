// The single entry to notification data above the backend: the signed-in
// user's id, a per-user cache of the newest notices and of the unread count
// for offline use, a per-user queue of the read and clear actions made
// offline (replayed in order on the next online call), and the user's
// notification preferences with their local copy.
#pragma once

#include <qcoro/qcorotask.h>

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/connectivity/connectivity_service.h"
#include "core/notifications/local_notification_service.h"
#include "core/notifications/notification_firestore_service.h"
#include "core/services/local_storage_service.h"
#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/backend/auth/auth_backend.h"
#include "shared/models/notification_settings.h"

namespace zk {

// Label to stored priority: "low" 1, "normal" 2, "high" 3, "critical" 4; any
// other label 2.
struct NotificationPriorities {
  static std::int64_t fromLabel(const QString& label);
};

// What an order notice is made of; the receiver is the business that gets
// it, the sender the other party of the order.
struct OrderNotificationRequest {
  QString body;
  QString receiverBusinessId;
  QString orderId;
  QString orderNumber;
  QString priorityLabel;
  QString receiverOwnerUid;
  QString senderBusinessId;
  QString status;
  QString title;
  QString type;
  QString viewType;  // the receiver's side: "retailer" or "wholesaler"
};

using NotificationListListener = std::function<void(const std::vector<AppNotification>&)>;
using NotificationErrorListener = std::function<void(std::exception_ptr)>;

class NotificationRepository {
 public:
  virtual ~NotificationRepository() = default;

  // Offline, a notice for the signed-in user is cached and, unless the
  // caller shows its own toast, toasted; one for another user is refused.
  virtual QCoro::Task<void> createNotification(AppNotification notification, QString uid,
                                               bool toastWhenOffline = true) = 0;
  // The order notice of request, id "{orderId}_{type}", created now and
  // written through createNotification into the receiving owner's inbox.
  QCoro::Task<void> createOrderNotification(OrderNotificationRequest request);
  static AppNotification buildOrderNotification(const OrderNotificationRequest& request, const DateTime& now);
  virtual QCoro::Task<void> sendLocalNotification(QString title, QString body, std::optional<QString> payload,
                                                  std::int64_t priority) = 0;
  // The list once offline (then onDone), the live 30 newest online. Throws
  // at once without a user.
  virtual backend::ListenerRegistration watchNotifications(int limit, NotificationListListener onNext,
                                                           NotificationErrorListener onError,
                                                           std::function<void()> onDone = {}) = 0;
  virtual QCoro::Task<NotificationPage> getNotificationsPage(int limit,
                                                            std::optional<backend::DocumentSnapshot> lastDocument) = 0;
  // One reading of the unread count.
  virtual QCoro::Task<std::int64_t> watchUnreadCount() = 0;
  virtual QCoro::Task<void> markAsRead(QString notificationId) = 0;
  virtual QCoro::Task<void> markAllAsRead() = 0;
  virtual QCoro::Task<void> clearNotifications() = 0;

  virtual QCoro::Task<NotificationSettings> getSettings() = 0;
  virtual QCoro::Task<void> saveSettings(NotificationSettings settings) = 0;
  // Live while online, one value offline. Throws at once without a user.
  virtual backend::ListenerRegistration watchSettings(std::function<void(const NotificationSettings&)> onNext,
                                                      NotificationErrorListener onError) = 0;
};

// Lets one task at a time through per key; the next one waiting goes on
// when the current one leaves.
class SerialGate {
 public:
  QCoro::Task<void> enter(QString key);
  void leave(const QString& key);

 private:
  struct Lane {
    bool busy = false;
    std::deque<Completer<void>> waiting;
  };
  std::map<QString, std::shared_ptr<Lane>> lanes_;
};

class NotificationRepositoryImpl : public NotificationRepository,
                                   public std::enable_shared_from_this<NotificationRepositoryImpl> {
 public:
  static constexpr int kCacheLimit = 60;
  static constexpr int kMaxAttempts = 3;

  NotificationRepositoryImpl(std::shared_ptr<AuthBackend> auth, std::shared_ptr<backend::DocumentStore> store,
                             std::shared_ptr<NotificationFirestoreService> service,
                             std::shared_ptr<LocalStorageService> storage, std::shared_ptr<NetworkStatusService> network,
                             std::shared_ptr<LocalNotificationService> toasts, Clock* clock = nullptr);

  QCoro::Task<void> createNotification(AppNotification notification, QString uid,
                                       bool toastWhenOffline = true) override;
  QCoro::Task<void> sendLocalNotification(QString title, QString body, std::optional<QString> payload,
                                          std::int64_t priority) override;
  backend::ListenerRegistration watchNotifications(int limit, NotificationListListener onNext,
                                                   NotificationErrorListener onError,
                                                   std::function<void()> onDone = {}) override;
  QCoro::Task<NotificationPage> getNotificationsPage(int limit,
                                                    std::optional<backend::DocumentSnapshot> lastDocument) override;
  QCoro::Task<std::int64_t> watchUnreadCount() override;
  QCoro::Task<void> markAsRead(QString notificationId) override;
  QCoro::Task<void> markAllAsRead() override;
  QCoro::Task<void> clearNotifications() override;

  QCoro::Task<NotificationSettings> getSettings() override;
  QCoro::Task<void> saveSettings(NotificationSettings settings) override;
  backend::ListenerRegistration watchSettings(std::function<void(const NotificationSettings&)> onNext,
                                              NotificationErrorListener onError) override;

  // Replays the queued offline actions of the user (does nothing offline).
  QCoro::Task<void> flushQueuedActions(QString uid);

  // The queue record helpers, exposed for their table tests.
  static ValueMap normalizeQueuedAction(const ValueMap& record, const QString& queueUserId, const DateTime& now);
  static std::int64_t parseRetryCount(const Value& value);
  static QString idempotencyKey(const QString& type, const std::optional<QString>& notificationId);
  static QString cleanedErrorText(const QString& error);

 private:
  std::optional<QString> currentUidOrNull() const;
  QString requireUid() const;
  DateTime now() const;

  std::vector<AppNotification> readCachedNotifications(const QString& uid) const;
  QCoro::Task<void> cacheNotifications(QString uid, std::vector<AppNotification> list);
  QCoro::Task<bool> appendCachedNotification(QString uid, AppNotification notification);
  QCoro::Task<bool> markCachedRead(QString uid, QString id);
  QCoro::Task<void> markAllCachedRead(QString uid);
  std::optional<std::int64_t> readCachedUnreadCount(const QString& uid) const;
  QCoro::Task<void> cacheUnreadCount(QString uid, std::int64_t count);
  QCoro::Task<void> adjustCachedUnreadCount(QString uid, std::int64_t delta);

  std::vector<ValueMap> readQueue(const QString& uid) const;
  QCoro::Task<void> writeQueue(QString uid, std::vector<ValueMap> records);
  QCoro::Task<void> queueAction(QString uid, ValueMap action);
  QCoro::Task<void> runQueuedRecords(QString uid);
  ValueMap queueFailure(const ValueMap& record, const QString& error) const;

  std::optional<NotificationSettings> settingsFromDocument(const backend::DocumentSnapshot& doc) const;
  QCoro::Task<NotificationSettings> legacyOrDefaultSettings();
  QCoro::Task<NotificationSettings> readCachedSettings(QString uid);
  QCoro::Task<void> cacheSettings(QString uid, NotificationSettings settings);

  std::shared_ptr<AuthBackend> auth_;
  std::shared_ptr<backend::DocumentStore> store_;
  std::shared_ptr<NotificationFirestoreService> service_;
  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<NetworkStatusService> network_;
  std::shared_ptr<LocalNotificationService> toasts_;
  Clock* clock_;
  SerialGate queueGate_;
};

}  // namespace zk
