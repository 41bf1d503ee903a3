// The settings the other features read from the business's settings documents.
#pragma once

#include <memory>

#include "core/providers/account_session_providers.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/providers/backend_providers.h"
#include "core/providers/service_providers.h"
#include "core/providers/live_state.h"
#include "features/settings/data/repositories/settings_repository_impl.h"
#include "features/settings/presentation/providers/settings_controller.h"
#include "shared/models/inventory_settings.h"

namespace zk {

// The settings repository of the ready account scope's business.
inline const Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider{
    QStringLiteral("settingsRepository"),
    [](Ref& ref) -> std::shared_ptr<SettingsRepository> {
      auto localStorage = ref.watch(localStorageServiceProvider);
      const AccountScope scope = requireAccountScope(ref);
      auto service =
          std::make_shared<SettingsFirestoreService>(ref.watch(documentStoreProvider), scope.businessId, scope.userId);
      return std::make_shared<SettingsRepositoryImpl>(std::move(service), ref.watch(businessFileUploadServiceProvider),
                                                      std::move(localStorage),
                                                      ref.watch(networkStatusServiceProvider), scope.businessId);
    },
    Lifetime::AutoDispose};

// The inventory defaults of a business as they change: businesses/{businessId}/settings/inventory,
// the defaults while that document does not exist.
inline backend::ListenerRegistration watchInventorySettingsDocument(
    const std::shared_ptr<backend::DocumentStore>& store, const QString& businessId,
    std::function<void(const InventorySettings&)> onNext, backend::ErrorListener onError = {}) {
  return store->doc(QStringLiteral("businesses/%1/settings/inventory").arg(businessId))
      .onSnapshot(
          [onNext = std::move(onNext)](const backend::DocumentSnapshot& snapshot) {
            onNext(snapshot.exists ? InventorySettings::fromJson(snapshot.data) : InventorySettings{});
          },
          std::move(onError));
}

// The active business's live InventorySettings. Before the account session is ready it holds the
// error "account-session-not-ready" and follows the scope once it is.
inline const Provider<std::shared_ptr<AsyncState<InventorySettings>>> inventorySettingsProvider{
    QStringLiteral("inventorySettings"),
    [](Ref& ref) -> std::shared_ptr<AsyncState<InventorySettings>> {
      AccountScope scope;
      try {
        scope = requireAccountScope(ref);
      } catch (...) {
        return failedAsyncState<InventorySettings>(std::current_exception());
      }
      auto store = ref.watch(documentStoreProvider);
      const QString businessId = scope.businessId;
      return liveAsyncState<InventorySettings>(
          ref, [store, businessId](std::function<void(const InventorySettings&)> onNext, backend::ErrorListener onError) {
            return watchInventorySettingsDocument(store, businessId, std::move(onNext), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

// The settings screens' action runner. Each action reads the repository
// current at its start; the controller does not follow later rebuilds.
inline const Provider<std::shared_ptr<SettingsController>> settingsControllerProvider{
    QStringLiteral("settingsController"),
    [](Ref& ref) {
      ProviderContainer* container = &ref.container();
      SettingsController::RepositoryGetter getter = [container]() -> QCoro::Task<std::shared_ptr<SettingsRepository>> {
        co_return container->read(settingsRepositoryProvider);
      };
      return std::make_shared<SettingsController>(std::move(getter));
    },
    Lifetime::AutoDispose};

}  // namespace zk
