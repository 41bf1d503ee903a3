// The notification list of the notifications screen: the first page, more
// pages on request, a live watch merged in, a local filter, and the read and
// clear actions applied at once and put back when they fail.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/app_control/app_control_providers.h"
#include "features/notifications/presentation/providers/unread_notifications_count_controller.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"

namespace zk {

struct NotificationState {
  std::vector<AppNotification> notifications;
  bool isLoading = false;
  bool isRefreshing = false;
  bool isLoadingMore = false;
  bool hasMore = true;
  std::optional<QString> filterType;  // "unread", "orders", "marketplace", "admin"
  std::optional<backend::DocumentSnapshot> lastDocument;
  std::optional<Failure> error;

  int unreadCount() const;
};

struct NotificationCallbacks {
  std::function<void(std::int64_t)> onNotificationsRead;
  std::function<void(std::int64_t)> onNotificationsReadFailed;
  std::function<QCoro::Task<void>()> refreshUnreadCount;
};

class NotificationController : public Observable<NotificationState> {
 public:
  NotificationController(std::shared_ptr<NotificationRepository> repository, bool adminBroadcastsEnabled,
                         NotificationCallbacks callbacks);
  ~NotificationController() override;

  QCoro::Task<void> loadInitial();
  QCoro::Task<void> loadMore();
  QCoro::Task<void> refresh();
  QCoro::Task<void> markAsRead(QString notificationId);
  QCoro::Task<void> markAllAsRead();
  // Answers whether the clear failed.
  QCoro::Task<bool> clearNotifications();
  void setFilter(std::optional<QString> filter);
  void dispose();

  // Admin broadcasts are hidden while the remote switch is off, unless
  // critical.
  static bool isBlockedAdminBroadcast(const AppNotification& n, bool adminBroadcastsEnabled);

 private:
  std::vector<AppNotification> filtered(const std::vector<AppNotification>& list) const;
  void startRealtimeWatch();
  QCoro::Task<void> refreshUnread();

  std::shared_ptr<NotificationRepository> repository_;
  bool adminBroadcastsEnabled_;
  NotificationCallbacks callbacks_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  backend::ListenerRegistration watch_;
};

extern const Provider<std::shared_ptr<NotificationController>> notificationControllerProvider;

}  // namespace zk
