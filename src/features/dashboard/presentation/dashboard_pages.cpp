/*
 * Registers a factory that builds the dashboard screen; it keeps a pointer to the container, which
 * must outlive the registered page.
 */
#include "features/dashboard/presentation/dashboard_pages.h"

#include "features/dashboard/presentation/screens/dashboard_screen.h"

namespace zk {

void registerDashboardPages(PageRegistry& registry, ProviderContainer& container) {
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("dashboard"), [c](const routing::RouteState&) -> QWidget* { return new DashboardScreen(*c); });
}

}  // namespace zk
