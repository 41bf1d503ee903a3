#include "features/notifications/presentation/notifications_pages.h"

#include "features/notifications/presentation/screens/notifications_screen.h"

namespace zk {

void registerNotificationsPages(PageRegistry& registry, ProviderContainer& container) {
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("notifications"),
               [c](const routing::RouteState&) -> QWidget* { return new NotificationsScreen(*c); });
}

}  // namespace zk
