#pragma once

#include "core/sync/sync_providers.h"
#include "features/auth/data/auth_repository.h"

namespace zk {

inline const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider{
    QStringLiteral("authRepository"), [](Ref& ref) {
      std::weak_ptr<SyncManager> sync = ref.read(syncManagerProvider);
      return std::make_shared<AuthRepository>(ref.watch(firebaseAuthProvider), ref.watch(documentStoreProvider),
                                              ref.watch(localStorageServiceProvider), [sync]() -> QCoro::Task<void> {
                                                if (auto live = sync.lock()) co_await live->stop();
                                              });
    }};

}  // namespace zk
