/*
 * Adds the "about" page; its builder keeps a pointer to the container, which must outlive the use
 * of the registry.
 */
#include "features/about/presentation/about_pages.h"

#include "features/about/presentation/screens/about_screen.h"

namespace zk {

void registerAboutPages(PageRegistry& registry, ProviderContainer& container) {
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("about"), [c](const routing::RouteState&) -> QWidget* { return new AboutScreen(*c); });
}

}  // namespace zk
