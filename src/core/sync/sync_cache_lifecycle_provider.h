// The cache life cycle of the provider container and the start-up cache
// maintenance.
#pragma once

#include <memory>

#include "core/providers/account_session_providers.h"
#include "core/providers/app_startup_provider.h"
#include "core/providers/marketplace_cart_provider.h"
#include "core/providers/service_providers.h"
#include "core/sync/cache_lifecycle_service.h"
#include "core/sync/sync_status_provider.h"

namespace zk {

namespace sync_providers_detail {
// Takes the manager by value, so the coroutine frame keeps it alive until stop() has finished.
inline QCoro::Task<> stopSync(std::shared_ptr<SyncManager> manager) { co_await manager->stop(); }
inline QCoro::Task<> done() { co_return; }
}  // namespace sync_providers_detail

// Captures the sync manager, session and cart as weak pointers, so the service's callbacks do not
// keep them alive. A callback whose target is gone does nothing and returns a finished task.
inline const Provider<std::shared_ptr<CacheLifecycleService>> cacheLifecycleServiceProvider{
    QStringLiteral("cacheLifecycleService"), [](Ref& ref) {
      auto database = ref.watch(localDatabaseServiceProvider);
      std::weak_ptr<SyncManager> sync = ref.watch(syncManagerProvider);
      std::weak_ptr<AccountSessionController> session = ref.read(accountSessionProvider);
      std::weak_ptr<MarketplaceCartController> cart = ref.read(marketplaceCartProvider);
      return std::make_shared<CacheLifecycleService>(
          *database, ref.watch(localStorageServiceProvider), ref.watch(appCacheCleanupServiceProvider),
          [sync]() -> QCoro::Task<> {
            // The lambda is a plain function that returns a task, not a coroutine, so its capture
            // is read only before it returns and the task does not depend on the closure.
            auto live = sync.lock();
            return live ? sync_providers_detail::stopSync(live) : sync_providers_detail::done();
          },
          [session]() -> QCoro::Task<> {
            auto live = session.lock();
            // A session already signed out is not marked again.
            if (live && live->state().phase != AccountSessionPhase::signedOut) live->markSignedOut();
            return sync_providers_detail::done();
          },
          [cart]() -> QCoro::Task<> {
            if (auto live = cart.lock()) live->resetCart();
            return sync_providers_detail::done();
          });
    }};

// Once start-up has finished successfully, starts the removal of old
// temporary files without waiting.
inline const Provider<bool> cacheStartupMaintenanceProvider{
    QStringLiteral("cacheStartupMaintenance"), [](Ref& ref) {
      const auto startup = ref.watchState(appStartupProvider);
      // False as long as start-up has no value. True means that the maintenance has been started,
      // not that it has finished.
      if (!startup.hasValue()) return false;
      ref.read(cacheLifecycleServiceProvider)->runStartupMaintenance();
      return true;
    }};

}  // namespace zk
