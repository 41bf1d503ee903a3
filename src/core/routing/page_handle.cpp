/*
 * Makes the callables a screen keeps. Each captures the shared slot and not the page, so one taken
 * before attach() still finds the page set later; once the page is deleted the QPointer in the
 * slot reads null and the call does nothing.
 */
#include "core/routing/page_handle.h"

#include "core/connectivity/connectivity_providers.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/snack_bar.h"
#include "platform/routing/router.h"

namespace zk {

std::function<void(const QString&)> PageHandle::go() const {
  return [page = page_](const QString& route) {
    if (!*page) return;
    if (auto* router = routing::Router::of(*page)) router->go(route);
  };
}

std::function<void(const QString&)> PageHandle::push() const {
  return [page = page_](const QString& route) {
    if (!*page) return;
    if (auto* router = routing::Router::of(*page)) router->push(route);
  };
}

std::function<void(const QString&, bool)> PageHandle::snackBar() const {
  return [page = page_](const QString& message, bool isError) {
    if (!*page) return;
    const auto& scheme = appColorScheme();
    showSnackBar(*page, message, isError ? scheme.error : scheme.snackBarBackground);
  };
}

std::function<QCoro::Task<bool>()> onlineCheck(ProviderContainer& container) {
  std::weak_ptr<ConnectivityService> connectivity = container.read(connectivityServiceProvider);
  return [connectivity]() -> QCoro::Task<bool> {
    // Held across the co_await, so the service cannot be destroyed while its answer is pending.
    auto live = connectivity.lock();
    if (!live) co_return true;
    const bool online = co_await live->isOnline();
    co_return online;
  };
}

}  // namespace zk
