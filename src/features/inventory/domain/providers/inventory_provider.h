// The inventory as providers: the repository of the active business and the
// product streams the screens and the billing screens follow.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/connectivity/connectivity_providers.h"
#include "core/notifications/notification_service.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "features/inventory/data/repositories/inventory_repository_impl.h"
#include "features/inventory/domain/providers/inventory_controller.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"
#include "providers/local_cache_provider.h"

namespace zk {

// The repository of the ready account scope; rebuilt when the scope or the
// local cache manager changes.
inline const Provider<std::shared_ptr<InventoryRepository>> inventoryRepositoryProvider{
    QStringLiteral("inventoryRepository"),
    [](Ref& ref) -> std::shared_ptr<InventoryRepository> {
      const AccountScope scope = requireAccountScope(ref);
      ref.watch(firebaseServiceProvider);
      auto store = ref.watch(documentStoreProvider);
      auto notifications = ref.watch(notificationServiceProvider);
      auto networkStatus = ref.watch(networkStatusServiceProvider);
      LocalCacheManager cache = ref.watch(localCacheProvider);
      auto service = std::make_shared<InventoryFirestoreService>(std::move(store), scope.businessId, scope.userId,
                                                                 std::move(notifications));
      return std::make_shared<InventoryRepositoryImpl>(std::move(service), std::move(networkStatus),
                                                       std::move(cache));
    },
    Lifetime::AutoDispose};

namespace inventory_detail {

// An AsyncState that follows what subscribe(onData, onError) delivers for as
// long as the provider's build lives.
template <typename T, typename Subscribe>
std::shared_ptr<AsyncState<T>> followStream(Ref& ref, Subscribe subscribe) {
  auto state = std::make_shared<AsyncState<T>>();
  std::weak_ptr<AsyncState<T>> weak = state;
  ref.own(subscribe(
      [weak](const T& value) {
        if (auto live = weak.lock()) live->setState(AsyncValue<T>::data(value));
      },
      [weak](std::exception_ptr error) {
        if (auto live = weak.lock()) live->setState(AsyncValue<T>::error(error));
      }));
  return state;
}

QCoro::Task<std::optional<Product>> loadProduct(std::shared_ptr<InventoryRepository> repository, QString productId);

}  // namespace inventory_detail

// The mirror's product list (active, not deleted, newest first, at most 1000).
inline const Provider<std::shared_ptr<AsyncState<std::vector<Product>>>> inventoryRealtimeProvider{
    QStringLiteral("inventoryRealtime"),
    [](Ref& ref) {
      auto repository = ref.watch(inventoryRepositoryProvider);
      return inventory_detail::followStream<std::vector<Product>>(ref, [repository](auto onData, auto onError) {
        return repository->watchProducts(std::move(onData), std::move(onError));
      });
    },
    Lifetime::AutoDispose};

// One read of a product, for the product form.
inline const ProviderFamily<std::shared_ptr<AsyncState<std::optional<Product>>>, QString> productDetailsProvider{
    QStringLiteral("productDetails"),
    [](Ref& ref, const QString& productId) {
      return asyncStateOf(inventory_detail::loadProduct(ref.watch(inventoryRepositoryProvider), productId));
    },
    Lifetime::AutoDispose};

// One product followed live, for the product details page.
inline const ProviderFamily<std::shared_ptr<AsyncState<std::optional<Product>>>, QString> selectedProductProvider{
    QStringLiteral("selectedProduct"),
    [](Ref& ref, const QString& productId) {
      auto repository = ref.watch(inventoryRepositoryProvider);
      return inventory_detail::followStream<std::optional<Product>>(
          ref, [repository, productId](auto onData, auto onError) {
            return repository->watchProduct(productId, std::move(onData), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

// The product's 50 newest stock movements, newest first.
inline const ProviderFamily<std::shared_ptr<AsyncState<std::vector<StockMovement>>>, QString> stockMovementsProvider{
    QStringLiteral("stockMovements"),
    [](Ref& ref, const QString& productId) {
      auto repository = ref.watch(inventoryRepositoryProvider);
      return inventory_detail::followStream<std::vector<StockMovement>>(
          ref, [repository, productId](auto onData, auto onError) {
            return repository->watchStockMovements(productId, std::move(onData), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

// The list of the inventory screens; it starts loading when it is made.
inline const Provider<std::shared_ptr<InventoryController>> inventoryControllerProvider{
    QStringLiteral("inventoryController"),
    [](Ref& ref) {
      auto controller = std::make_shared<InventoryController>(ref.watch(inventoryRepositoryProvider));
      controller->loadInitial();
      std::weak_ptr<InventoryController> weak = controller;
      ref.onDispose([weak] {
        if (auto live = weak.lock()) live->dispose();
      });
      return controller;
    },
    Lifetime::AutoDispose};

}  // namespace zk
