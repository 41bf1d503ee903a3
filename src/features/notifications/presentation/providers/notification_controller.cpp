#include "features/notifications/presentation/providers/notification_controller.h"

#include <algorithm>
#include <map>

#include "core/errors/error_handler.h"
#include "platform/async/fire_and_forget.h"

namespace zk {
namespace {

void sortNewestFirst(std::vector<AppNotification>& list) {
  std::stable_sort(list.begin(), list.end(), [](const AppNotification& a, const AppNotification& b) {
    return a.createdAt.microsecondsSinceEpoch() > b.createdAt.microsecondsSinceEpoch();
  });
}

std::vector<AppNotification> allRead(std::vector<AppNotification> list) {
  for (AppNotification& n : list) n.isRead = true;
  return list;
}

}  // namespace

int NotificationState::unreadCount() const {
  return static_cast<int>(std::count_if(notifications.begin(), notifications.end(),
                                        [](const AppNotification& n) { return !n.isRead; }));
}

NotificationController::NotificationController(std::shared_ptr<NotificationRepository> repository,
                                               bool adminBroadcastsEnabled, NotificationCallbacks callbacks)
    : repository_(std::move(repository)), adminBroadcastsEnabled_(adminBroadcastsEnabled), callbacks_(std::move(callbacks)) {}

NotificationController::~NotificationController() { dispose(); }

void NotificationController::dispose() {
  *alive_ = false;
  watch_.remove();
}

bool NotificationController::isBlockedAdminBroadcast(const AppNotification& n, bool adminBroadcastsEnabled) {
  if (adminBroadcastsEnabled || n.priority >= 4) return false;
  static const QStringList adminTypes{QStringLiteral("system_announcement"), QStringLiteral("app_update"),
                                      QStringLiteral("maintenance"), QStringLiteral("marketplace_announcement"),
                                      QStringLiteral("approval_update"), QStringLiteral("feature_announcement"),
                                      QStringLiteral("custom")};
  return !n.campaignId.value_or(QString()).isEmpty() || adminTypes.contains(n.type);
}

std::vector<AppNotification> NotificationController::filtered(const std::vector<AppNotification>& list) const {
  std::vector<AppNotification> out;
  for (const AppNotification& n : list)
    if (!isBlockedAdminBroadcast(n, adminBroadcastsEnabled_)) out.push_back(n);
  return out;
}

QCoro::Task<void> NotificationController::refreshUnread() {
  if (callbacks_.refreshUnreadCount) co_await callbacks_.refreshUnreadCount();
}

QCoro::Task<void> NotificationController::loadInitial() {
  std::shared_ptr<bool> alive = alive_;
  NotificationState s = state();
  s.isLoading = true;
  s.hasMore = true;
  s.error.reset();
  s.lastDocument.reset();
  setState(s);
  try {
    const NotificationPage page = co_await repository_->getNotificationsPage(30, std::nullopt);
    if (!*alive) co_return;
    NotificationState next = state();
    next.notifications = filtered(page.notifications);
    next.lastDocument = page.lastDocument;
    next.hasMore = page.hasMore;
    next.isLoading = false;
    next.error.reset();
    setState(next);
    startRealtimeWatch();
    fireAndForget(refreshUnread(), QStringLiteral("Unread count after the first page"));
  } catch (...) {
    if (!*alive) co_return;
    NotificationState failed = state();
    failed.isLoading = false;
    failed.error = ErrorHandler::handle(std::current_exception());
    setState(failed);
  }
}

void NotificationController::startRealtimeWatch() {
  watch_.remove();
  std::shared_ptr<bool> alive = alive_;
  watch_ = repository_->watchNotifications(
      30,
      [this, alive](const std::vector<AppNotification>& delivered) {
        if (!*alive) return;
        std::vector<AppNotification> list = filtered(delivered);
        QSet<QString> ids;
        for (const AppNotification& n : list) ids.insert(n.notificationId);
        for (const AppNotification& n : state().notifications)
          if (!ids.contains(n.notificationId)) list.push_back(n);
        sortNewestFirst(list);
        NotificationState next = state();
        next.notifications = std::move(list);
        next.error.reset();
        setState(next);
      },
      [this, alive](std::exception_ptr error) {
        if (!*alive) return;
        NotificationState next = state();
        next.error = ErrorHandler::handle(error);
        setState(next);
      });
}

QCoro::Task<void> NotificationController::loadMore() {
  const NotificationState& now = state();
  if (now.isLoading || now.isLoadingMore || !now.hasMore || now.filterType) co_return;
  std::shared_ptr<bool> alive = alive_;
  NotificationState s = state();
  s.isLoadingMore = true;
  s.error.reset();
  setState(s);
  try {
    const std::optional<backend::DocumentSnapshot> cursor = state().lastDocument;
    const NotificationPage page = co_await repository_->getNotificationsPage(30, cursor);
    if (!*alive) co_return;
    std::vector<AppNotification> merged = state().notifications;
    std::map<QString, std::size_t> index;
    for (std::size_t i = 0; i < merged.size(); ++i) index[merged[i].notificationId] = i;
    for (const AppNotification& n : filtered(page.notifications)) {
      auto it = index.find(n.notificationId);
      if (it != index.end()) {
        merged[it->second] = n;
      } else {
        index[n.notificationId] = merged.size();
        merged.push_back(n);
      }
    }
    sortNewestFirst(merged);
    NotificationState next = state();
    next.notifications = std::move(merged);
    if (page.lastDocument) next.lastDocument = page.lastDocument;
    next.hasMore = page.hasMore;
    next.isLoadingMore = false;
    setState(next);
  } catch (...) {
    if (!*alive) co_return;
    NotificationState failed = state();
    failed.isLoadingMore = false;
    failed.error = ErrorHandler::handle(std::current_exception());
    setState(failed);
  }
}

QCoro::Task<void> NotificationController::refresh() {
  std::shared_ptr<bool> alive = alive_;
  NotificationState s = state();
  s.isRefreshing = true;
  s.error.reset();
  setState(s);
  try {
    const NotificationPage page = co_await repository_->getNotificationsPage(30, std::nullopt);
    if (!*alive) co_return;
    NotificationState next = state();
    next.notifications = filtered(page.notifications);
    if (page.lastDocument) next.lastDocument = page.lastDocument;
    next.hasMore = page.hasMore;
    next.isRefreshing = false;
    next.error.reset();
    setState(next);
    co_await refreshUnread();
  } catch (...) {
    if (!*alive) co_return;
    NotificationState failed = state();
    failed.isRefreshing = false;
    failed.error = ErrorHandler::handle(std::current_exception());
    setState(failed);
  }
}

QCoro::Task<void> NotificationController::markAsRead(QString notificationId) {
  const auto& list = state().notifications;
  const bool unreadHere = std::any_of(list.begin(), list.end(), [&](const AppNotification& n) {
    return n.notificationId == notificationId && !n.isRead;
  });
  if (!unreadHere) co_return;
  std::shared_ptr<bool> alive = alive_;
  const std::vector<AppNotification> before = state().notifications;
  NotificationState s = state();
  for (AppNotification& n : s.notifications)
    if (n.notificationId == notificationId) n.isRead = true;
  s.error.reset();
  setState(s);
  if (callbacks_.onNotificationsRead) callbacks_.onNotificationsRead(1);
  std::optional<Failure> failure;
  try {
    co_await repository_->markAsRead(notificationId);
    if (*alive) co_await refreshUnread();
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!failure || !*alive) co_return;
  if (callbacks_.onNotificationsReadFailed) callbacks_.onNotificationsReadFailed(1);
  NotificationState back = state();
  back.notifications = before;
  back.error = failure;
  setState(back);
}

QCoro::Task<void> NotificationController::markAllAsRead() {
  const int count = state().unreadCount();
  if (count == 0) co_return;
  std::shared_ptr<bool> alive = alive_;
  const std::vector<AppNotification> before = state().notifications;
  NotificationState s = state();
  s.notifications = allRead(s.notifications);
  s.error.reset();
  setState(s);
  if (callbacks_.onNotificationsRead) callbacks_.onNotificationsRead(count);
  std::optional<Failure> failure;
  try {
    co_await repository_->markAllAsRead();
    if (*alive) co_await refreshUnread();
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!failure || !*alive) co_return;
  if (callbacks_.onNotificationsReadFailed) callbacks_.onNotificationsReadFailed(count);
  NotificationState back = state();
  back.notifications = before;
  back.error = failure;
  setState(back);
}

QCoro::Task<bool> NotificationController::clearNotifications() {
  std::shared_ptr<bool> alive = alive_;
  const std::vector<AppNotification> before = state().notifications;
  NotificationState s = state();
  s.notifications.clear();
  setState(s);
  std::optional<Failure> failure;
  try {
    co_await repository_->clearNotifications();
    if (*alive) co_await refreshUnread();
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!failure) co_return false;
  if (*alive) {
    NotificationState back = state();
    back.notifications = before;
    back.error = failure;
    setState(back);
  }
  co_return true;
}

void NotificationController::setFilter(std::optional<QString> filter) {
  NotificationState s = state();
  s.filterType = std::move(filter);
  setState(s);
}

const Provider<std::shared_ptr<NotificationController>> notificationControllerProvider{
    QStringLiteral("notificationController"),
    [](Ref& ref) {
      const bool admin = ref.watch(appControlConfigProvider).adminNotificationsEnabled;
      auto repository = ref.watch(notificationRepositoryProvider);
      ProviderContainer* container = &ref.container();
      NotificationCallbacks callbacks;
      callbacks.onNotificationsRead = [container](std::int64_t n) {
        container->read(unreadNotificationsCountProvider)->markReadOptimistically(n);
      };
      callbacks.onNotificationsReadFailed = [container](std::int64_t n) {
        container->read(unreadNotificationsCountProvider)->revertOptimisticRead(n);
      };
      callbacks.refreshUnreadCount = [container]() -> QCoro::Task<void> {
        std::shared_ptr<UnreadNotificationsCountController> counter = container->read(unreadNotificationsCountProvider);
        co_await counter->refresh();
      };
      auto controller = std::make_shared<NotificationController>(repository, admin, std::move(callbacks));
      std::weak_ptr<NotificationController> weak = controller;
      ref.onDispose([weak] {
        if (auto live = weak.lock()) live->dispose();
      });
      fireAndForget(controller->loadInitial(), QStringLiteral("Notifications first page"));
      return controller;
    },
    Lifetime::AutoDispose};

}  // namespace zk
