// After start-up, restores a ready account session from the ids kept in the
// local store when they belong to the signed-in user. No network call.
#pragma once

#include "core/providers/account_session_providers.h"
#include "core/providers/app_startup_provider.h"

namespace zk {

// Restores when the stored ids belong to the signed-in user; true when it did.
bool restoreAccountSessionFromStore(const std::optional<AuthUser>& user, const LocalStorageService& storage,
                                    AccountSessionController& session);

inline const Provider<bool> accountSessionBootstrapProvider{
    QStringLiteral("accountSessionBootstrap"), [](Ref& ref) {
      const auto startup = ref.watchState(appStartupProvider);
      if (!startup.hasValue()) return false;
      auto auth = ref.watch(firebaseAuthProvider);
      auto storage = ref.watch(localStorageServiceProvider);
      auto session = ref.read(accountSessionProvider);
      // Sign-in and sign-out rebuild this bootstrap.
      auto container = &ref.container();
      const auto connection = QObject::connect(auth.get(), &AuthBackend::authStateChanged, auth.get(),
                                               [container] { container->invalidate(accountSessionBootstrapProvider); });
      ref.own(Subscription([connection] { QObject::disconnect(connection); }));
      // The session changes after this build, on the next turn of the event loop.
      std::weak_ptr<AccountSessionController> weakSession = session;
      QMetaObject::invokeMethod(
          auth.get(),
          [weakSession, user = auth->currentUser(), storage] {
            if (auto live = weakSession.lock()) restoreAccountSessionFromStore(user, *storage, *live);
          },
          Qt::QueuedConnection);
      return true;
    }};

}  // namespace zk
