#include "features/splash/presentation/splash_pages.h"

#include "core/routing/provider_app_environment.h"
#include "features/splash/presentation/splash_screen.h"

namespace zk {

void registerSplashPages(PageRegistry& registry, ProviderContainer& container) {
  registry.add(QStringLiteral("splash"), [&container](const routing::RouteState&) -> QWidget* {
    // The page keeps its own view of the start-up for as long as it lives.
    auto* status = new ProviderStartupStatus(container);
    auto* screen = new SplashScreen(status, true);
    status->setParent(screen);
    return screen;
  });
}

}  // namespace zk
