// The live order of the details screen, one shared stream per query.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <tuple>

#include "features/orders/data/orders_providers.h"
#include "platform/state/async_value.h"

namespace zk {

struct OrderDetailsQuery {
  QString businessId;
  QString orderId;
  QString viewType;
  std::optional<QString> wholesalerBusinessId;  // "" counts as absent

  friend bool operator==(const OrderDetailsQuery&, const OrderDetailsQuery&) = default;
  friend bool operator<(const OrderDetailsQuery& a, const OrderDetailsQuery& b) {
    return std::tie(a.businessId, a.orderId, a.viewType, a.wholesalerBusinessId) <
           std::tie(b.businessId, b.orderId, b.viewType, b.wholesalerBusinessId);
  }
};

struct OrderDetailsArgs {
  QString wholesalerBusinessId;
  QString orderId;
  friend bool operator==(const OrderDetailsArgs&, const OrderDetailsArgs&) = default;
  friend bool operator<(const OrderDetailsArgs& a, const OrderDetailsArgs& b) {
    return std::tie(a.wholesalerBusinessId, a.orderId) < std::tie(b.wholesalerBusinessId, b.orderId);
  }
};

using OrderStreamState = AsyncState<std::optional<Order>>;

// The stream as an observable: loading, then each order (none while it is
// missing) or the stream's error.
std::shared_ptr<OrderStreamState> followOrderStream(Ref& ref,
                                                    const std::function<Subscription(OrderStreamHandlers)>& open);

inline const ProviderFamily<std::shared_ptr<OrderStreamState>, OrderDetailsQuery> orderDetailsProvider{
    QStringLiteral("orderDetails"),
    [](Ref& ref, const OrderDetailsQuery& q) {
      auto repository = ref.watch(ordersRepositoryProvider);
      const QString wholesaler = q.wholesalerBusinessId.value_or(QString());
      if (!wholesaler.isEmpty())
        return followOrderStream(ref, [repository, q, wholesaler](OrderStreamHandlers sink) {
          return repository->watchOrder(q.orderId, wholesaler, std::move(sink));
        });
      const bool retailerView = q.viewType == QLatin1String("retailer");
      return followOrderStream(ref, [repository, q, retailerView](OrderStreamHandlers sink) {
        return repository->watchOrderById(q.businessId, retailerView, q.orderId, std::move(sink));
      });
    },
    Lifetime::AutoDispose};

inline const ProviderFamily<std::shared_ptr<OrderStreamState>, OrderDetailsArgs> orderDetailsStreamProvider{
    QStringLiteral("orderDetailsStream"),
    [](Ref& ref, const OrderDetailsArgs& a) {
      auto repository = ref.watch(ordersRepositoryProvider);
      return followOrderStream(ref, [repository, a](OrderStreamHandlers sink) {
        return repository->watchOrder(a.orderId, a.wholesalerBusinessId, std::move(sink));
      });
    },
    Lifetime::AutoDispose};

}  // namespace zk
