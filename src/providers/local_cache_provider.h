// The local mirror and drafts of the current account scope.
#pragma once

#include "core/providers/account_session_providers.h"
#include "core/providers/service_providers.h"
#include "core/sync/local_cache_manager.h"

namespace zk {

// A manager bound to the ready scope's business and user. Every new session
// state rebuilds it, so callers read it each time and never keep one across a
// change of scope. Throws AppException "missing-business-context" without a
// business.
inline const Provider<LocalCacheManager> localCacheProvider{
    QStringLiteral("localCache"),
    [](Ref& ref) {
      const AccountSessionState state = ref.watchState(accountSessionProvider);
      auto storage = ref.watch(localStorageServiceProvider);
      auto database = ref.watch(localDatabaseServiceProvider);
      LocalCacheSessionView view;
      view.generation = state.generation;
      if (state.scope) {
        view.userId = state.scope->userId;
        view.businessId = state.scope->businessId;
      }
      return buildLocalCacheManager(*database, view,
                                    [storage](const QString& key) { return storage->readString(key); });
    },
    Lifetime::AutoDispose};

}  // namespace zk
