#include "features/help/presentation/help_pages.h"

#include "core/routing/page_registry.h"
#include "features/about/presentation/screens/about_screen.h"
#include "features/help/presentation/screens/help_support_screen.h"

namespace zk {

void registerHelpPages(PageRegistry& registry, ProviderContainer& container) {
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("helpSupport"),
               [c](const routing::RouteState&) -> QWidget* { return new HelpSupportScreen(*c); });
  registry.add(QStringLiteral("about"), [c](const routing::RouteState&) -> QWidget* { return new AboutScreen(*c); });
}

}  // namespace zk
