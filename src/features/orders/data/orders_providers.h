// The orders repository of the ready account scope: rebuilt, with its
// service, whenever the account or the active business changes.
#pragma once

#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "core/providers/service_providers.h"
#include "features/notifications/data/services/order_notification_service.h"
#include "features/orders/data/repositories/orders_repository.h"
#include "providers/local_cache_provider.h"

namespace zk {

// The result must be held by a shared_ptr, because the repository's coroutines and watch methods
// call shared_from_this().
inline const Provider<std::shared_ptr<OrdersRepository>> ordersRepositoryProvider{
    QStringLiteral("ordersRepository"),
    [](Ref& ref) -> std::shared_ptr<OrdersRepository> {
      const AccountScope scope = requireAccountScope(ref);
      // The value is not used; watching it makes this provider depend on it, so a change there
      // rebuilds the repository.
      ref.watch(firebaseServiceProvider);
      auto store = ref.watch(documentStoreProvider);
      auto notifications = ref.watch(orderNotificationServiceProvider);
      // Service and repository get the same business id from one scope, so backend calls and the
      // business stamped on drafts belong together.
      auto service = std::make_shared<OrdersFirestoreService>(
          store,
          OrdersFirestoreService::Context{scope.businessId, scope.userId, scope.businessCategory, scope.businessType},
          notifications);
      LocalCacheManager cache = ref.watch(localCacheProvider);
      auto network = ref.watch(networkStatusServiceProvider);
      return std::make_shared<OrdersRepositoryImpl>(service, std::move(cache), network, scope.businessId);
    },
    Lifetime::AutoDispose};

}  // namespace zk
