// The one place that knows where a user's notifications live:
// users/{uid}/notifications/{notificationId}.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/providers/backend_providers.h"
#include "platform/backend/document_store.h"
#include "platform/state/provider.h"
#include "shared/models/app_notification.h"

namespace zk {

// One page of the inbox, newest first, demo notices left out.
struct NotificationPage {
  std::vector<AppNotification> notifications;
  // The last document the query returned, or the cursor passed in when it
  // returned nothing.
  std::optional<backend::DocumentSnapshot> lastDocument;
  // The query returned a full page (demo documents counted).
  bool hasMore = false;
};

class NotificationFirestoreService {
 public:
  static constexpr int kPageSize = 30;
  static constexpr int kBatchSize = 500;

  explicit NotificationFirestoreService(std::shared_ptr<backend::DocumentStore> store) : store_(std::move(store)) {}

  // Writes all fifteen keys of the notice into uid's inbox, its uid replaced
  // by the given one, as a merge write (raising the same notice again
  // overwrites it, unread again).
  QCoro::Task<void> createNotification(AppNotification notification, QString uid);
  // The 30 newest, again on every change.
  backend::ListenerRegistration watchNotifications(const QString& uid,
                                                   std::function<void(const std::vector<AppNotification>&)> onNext,
                                                   backend::ErrorListener onError);
  QCoro::Task<NotificationPage> getNotificationsPage(QString uid, std::optional<backend::DocumentSnapshot> lastDocument);
  // Every unread document, demo ones included, by a count aggregate.
  QCoro::Task<std::int64_t> getUnreadCount(QString uid);
  // Marks an existing notice read; a notice that is gone counts as done
  // (nothing is created in its place).
  QCoro::Task<void> markAsRead(QString notificationId, QString uid);
  // In batches of 500. With a cut-off only the notices created at or before
  // it are touched (a replayed offline action leaves later notices alone).
  QCoro::Task<void> markAllAsRead(QString uid, std::optional<DateTime> createdAtOrBefore = std::nullopt);
  QCoro::Task<void> clearNotifications(QString uid, std::optional<DateTime> createdAtOrBefore = std::nullopt);

  // The notices of a query's documents, demo ones dropped; a document that
  // cannot be read is logged and skipped.
  static std::vector<AppNotification> readNotifications(const std::vector<backend::DocumentSnapshot>& docs);
  static bool isDemoId(const QString& id) { return id.startsWith(QLatin1String("demo_")); }

 private:
  backend::CollectionReference inbox(const QString& uid) const;

  std::shared_ptr<backend::DocumentStore> store_;
};

inline const Provider<std::shared_ptr<NotificationFirestoreService>> notificationFirestoreServiceProvider{
    QStringLiteral("notificationFirestoreService"), [](Ref& ref) {
      ref.watch(firebaseServiceProvider);
      return std::make_shared<NotificationFirestoreService>(ref.watch(documentStoreProvider));
    }};

}  // namespace zk
