#include "features/notifications/presentation/notifications_pages.h"

#include "features/notifications/presentation/providers/unread_notifications_count_controller.h"
#include "features/notifications/presentation/screens/notifications_screen.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

void registerNotificationsPages(PageRegistry& registry, ProviderContainer& container) {
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("notifications"),
               [c](const routing::RouteState&) -> QWidget* { return new NotificationsScreen(*c); });

  ShellUnreadSource unread;
  unread.count = [c] { return static_cast<int>(c->read(unreadNotificationsCountProvider)->shownCount()); };
  unread.refresh = [c] {
    fireAndForget(c->read(unreadNotificationsCountProvider)->refresh(), QStringLiteral("Unread count"));
  };
  unread.watch = [c](QObject* owner, std::function<void()> changed) {
    c->listen(unreadNotificationsCountProvider, owner, [changed](const AsyncValue<std::int64_t>&) { changed(); });
  };
  registry.setUnread(std::move(unread));
}

}  // namespace zk
