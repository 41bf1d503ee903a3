#include "features/auth/presentation/sign_in_pages.h"

#include <QPointer>

#include "core/connectivity/connectivity_providers.h"
#include "core/security/session_security_providers.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/snack_bar.h"
#include "features/auth/data/auth_providers.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "platform/routing/router.h"

#ifndef ZK_TERMS_OF_SERVICE_URL
#define ZK_TERMS_OF_SERVICE_URL "https://zorvikavro.in/terms"
#endif
#ifndef ZK_PRIVACY_POLICY_URL
#define ZK_PRIVACY_POLICY_URL "https://zorvikavro.in/privacy"
#endif

namespace zk {

namespace {

// Navigation and snack bars from a page that may be gone by the time they run.
struct PageHandle {
  std::shared_ptr<QPointer<QWidget>> page = std::make_shared<QPointer<QWidget>>();

  std::function<void(const QString&)> go() const {
    return [page = page](const QString& route) {
      if (!*page) return;
      if (auto* router = routing::Router::of(*page)) router->go(route);
    };
  }
  std::function<void(const QString&, bool)> snackBar() const {
    return [page = page](const QString& message, bool isError) {
      if (!*page) return;
      const auto& scheme = appColorScheme();
      showSnackBar(*page, message, isError ? scheme.error : scheme.snackBarBackground);
    };
  }
};

}  // namespace

routing::PageBuilder loginPageBuilder(ProviderContainer& container) {
  return [&container](const routing::RouteState&) -> QWidget* {
    PageHandle handle;
    LoginScreen::Dependencies deps;
    deps.repository = container.read(authRepositoryProvider);
    deps.accountSession = container.read(signInAccountSessionProvider);
    std::weak_ptr<ConnectivityService> connectivity = container.read(connectivityServiceProvider);
    deps.isOnline = [connectivity]() -> QCoro::Task<bool> {
      auto live = connectivity.lock();
      if (!live) co_return true;
      const bool online = co_await live->isOnline();
      co_return online;
    };
    std::weak_ptr<SessionSecurityService> security = container.read(sessionSecurityServiceProvider);
    std::weak_ptr<SyncManager> sync = container.read(syncManagerProvider);
    deps.stopPreviousAccount = [security, sync]() -> QCoro::Task<void> {
      if (auto live = security.lock()) co_await live->stop();
      if (auto live = sync.lock()) co_await live->stop();
    };
    deps.go = handle.go();
    deps.showSnackBar = handle.snackBar();
    deps.termsOfServiceUrl = QUrl(QStringLiteral(ZK_TERMS_OF_SERVICE_URL));
    deps.privacyPolicyUrl = QUrl(QStringLiteral(ZK_PRIVACY_POLICY_URL));
    auto* screen = new LoginScreen(std::move(deps));
    *handle.page = screen;
    return screen;
  };
}

}  // namespace zk
