/*
 * Adds one builder per account settings page to the page registry, keyed by the page's string
 * name. Each call of a builder creates a fresh screen on the heap, bound to the shared provider
 * container, and hands back the raw pointer. The builders ignore the route state they are given,
 * so none of these pages reads a route parameter.
 */
#include "features/settings/presentation/account_settings_pages.h"

#include "core/routing/page_registry.h"
#include "features/settings/presentation/screens/appearance_screen.h"
#include "features/settings/presentation/screens/language_screen.h"
#include "features/settings/presentation/screens/notification_settings_screen.h"
#include "features/settings/presentation/screens/request_account_deletion_screen.h"
#include "features/settings/presentation/screens/security_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/screens/sync_settings_screen.h"

namespace zk {

void registerAccountSettingsPages(PageRegistry& registry, ProviderContainer& container) {
  // The builders copy this pointer and dereference it each time a page is built, so the container
  // must outlive every builder held by the registry.
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("settings"), [c](const routing::RouteState&) -> QWidget* { return new SettingsScreen(*c); });
  registry.add(QStringLiteral("security"),
               [c](const routing::RouteState&) -> QWidget* { return new SecurityScreen(*c); });
  registry.add(QStringLiteral("requestAccountDeletion"),
               [c](const routing::RouteState&) -> QWidget* { return new RequestAccountDeletionScreen(*c); });
  registry.add(QStringLiteral("appearance"),
               [c](const routing::RouteState&) -> QWidget* { return new AppearanceScreen(*c); });
  registry.add(QStringLiteral("language"), [c](const routing::RouteState&) -> QWidget* { return new LanguageScreen(*c); });
  registry.add(QStringLiteral("notificationSettings"),
               [c](const routing::RouteState&) -> QWidget* { return new NotificationSettingsScreen(*c); });
  registry.add(QStringLiteral("syncSettings"),
               [c](const routing::RouteState&) -> QWidget* { return new SyncSettingsScreen(*c); });
}

}  // namespace zk
