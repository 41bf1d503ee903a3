// Stand-in providers of the offline cache: the sync manager, the cache life
// cycle and the start-up cache maintenance, each with the hook that ends the
// account session when they end it on this device.
#pragma once

#include "core/providers/account_session_providers.h"
#include "core/providers/app_startup_provider.h"
#include "core/sync/cache_lifecycle_service.h"
#include "core/sync/sync_manager.h"

namespace zk {

namespace sync_detail {
inline std::function<void()> signOutHook(const std::shared_ptr<AccountSessionController>& session) {
  std::weak_ptr<AccountSessionController> weak = session;
  return [weak] {
    auto live = weak.lock();
    if (live && live->state().phase != AccountSessionPhase::signedOut) live->markSignedOut();
  };
}
}  // namespace sync_detail

inline const Provider<std::shared_ptr<SyncManager>> syncManagerProvider{
    QStringLiteral("syncManager"), [](Ref& ref) {
      return std::make_shared<SyncManager>(sync_detail::signOutHook(ref.read(accountSessionProvider)));
    }};

inline const Provider<std::shared_ptr<CacheLifecycleService>> cacheLifecycleServiceProvider{
    QStringLiteral("cacheLifecycleService"), [](Ref& ref) {
      return std::make_shared<CacheLifecycleService>(ref.watch(appCacheCleanupServiceProvider),
                                                     sync_detail::signOutHook(ref.read(accountSessionProvider)));
    }};

// Once start-up has a value, runs the start-up maintenance (old temporary
// files) without waiting; its errors are swallowed.
inline const Provider<bool> cacheStartupMaintenanceProvider{
    QStringLiteral("cacheStartupMaintenance"), [](Ref& ref) {
      const auto startup = ref.watchState(appStartupProvider);
      if (!startup.hasValue()) return false;
      ref.read(cacheLifecycleServiceProvider)->runStartupMaintenance();
      return true;
    }};

}  // namespace zk
