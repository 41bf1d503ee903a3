// The sync manager of the provider container, its published status, the
// sync queue and the conflict resolver.
#pragma once

#include <memory>

#include "core/connectivity/connectivity_service.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/service_providers.h"
#include "core/sync/conflict_resolver.h"
#include "core/sync/sync_manager.h"
#include "core/sync/sync_queue_service.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"
#include "shared/local_models/local_database_service.h"

namespace zk {

// The connectivity service as the sync manager reads it.
class NetworkStatusSyncSource final : public SyncNetworkStatus {
 public:
  explicit NetworkStatusSyncSource(std::shared_ptr<NetworkStatusService> service) : service_(std::move(service)) {}
  QCoro::Task<bool> isOnline() override { return service_->isOnline(); }
  Subscription watchOnlineStatus(std::function<void(bool)> onOnline,
                                 std::function<void(std::exception_ptr)>) override {
    return service_->watchOnlineStatus(std::move(onOnline));
  }

 private:
  std::shared_ptr<NetworkStatusService> service_;
};

inline const Provider<std::shared_ptr<const ConflictResolver>> conflictResolverProvider{
    QStringLiteral("conflictResolver"), [](Ref&) { return std::make_shared<const ConflictResolver>(); }};

// The queue has no executors: nothing in the program queues operations yet.
inline const Provider<std::shared_ptr<SyncQueueService>> syncQueueServiceProvider{
    QStringLiteral("syncQueueService"),
    [](Ref& ref) { return std::make_shared<SyncQueueService>(*ref.watch(localDatabaseServiceProvider)); }};

inline const Provider<std::shared_ptr<SyncManager>> syncManagerProvider{
    QStringLiteral("syncManager"), [](Ref& ref) {
      // Built only after the backend has been initialised.
      ref.watch(firebaseServiceProvider);
      SyncManager::Dependencies d;
      d.firestore = ref.watch(documentStoreProvider);
      d.auth = ref.watch(authBackendProvider);
      d.networkStatus = std::make_shared<NetworkStatusSyncSource>(ref.watch(networkStatusServiceProvider));
      d.localDatabase = &*ref.watch(localDatabaseServiceProvider);
      d.localStorage = ref.watch(localStorageServiceProvider);
      d.syncQueue = ref.watch(syncQueueServiceProvider);
      d.conflictResolver = ref.watch(conflictResolverProvider);
      d.temporaryFiles = ref.watch(appCacheCleanupServiceProvider);
      std::weak_ptr<AccountSessionController> session = ref.read(accountSessionProvider);
      d.onSessionInvalidated = [session] {
        auto live = session.lock();
        if (live && live->state().phase != AccountSessionPhase::signedOut) live->markSignedOut();
      };
      auto manager = std::make_shared<SyncManager>(std::move(d));
      std::weak_ptr<SyncManager> weak = manager;
      ref.onDispose([weak] {
        if (auto live = weak.lock()) live->dispose();
      });
      return manager;
    }};

// The status stream of the manager: the current status first, then every
// published one.
inline const Provider<std::shared_ptr<AsyncState<SyncStatusState>>> syncStatusProvider{
    QStringLiteral("syncStatus"), [](Ref& ref) {
      auto state = std::make_shared<AsyncState<SyncStatusState>>();
      std::weak_ptr<AsyncState<SyncStatusState>> weak = state;
      ref.own(ref.watch(syncManagerProvider)->statusStream([weak](const SyncStatusState& status) {
        if (auto live = weak.lock()) live->setState(AsyncValue<SyncStatusState>::data(status));
      }));
      return state;
    }};

// For screens: the latest published status, or the manager's current one.
inline SyncStatusState currentSyncStatus(Ref& ref) {
  const auto published = ref.watchState(syncStatusProvider);
  if (published.hasValue()) return published.value();
  return ref.watch(syncManagerProvider)->currentStatus();
}

}  // namespace zk
