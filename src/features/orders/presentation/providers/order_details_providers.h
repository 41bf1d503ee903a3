// The live order of the details screen, one shared stream per query.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <tuple>

#include "core/providers/business_providers.h"
#include "features/orders/data/orders_providers.h"
#include "platform/state/async_value.h"

namespace zk {

// The key of orderDetailsProvider: equal queries share one entry. All four fields take part in
// both comparisons, so a new field that affects the stream must be added to operator< as well.
struct OrderDetailsQuery {
  QString businessId;
  QString orderId;
  QString viewType;
  std::optional<QString> wholesalerBusinessId;  // "" counts as absent

  friend bool operator==(const OrderDetailsQuery&, const OrderDetailsQuery&) = default;
  friend bool operator<(const OrderDetailsQuery& a, const OrderDetailsQuery& b) {
    // Fields are compared in turn, and a later one counts only when the earlier ones are equal:
    // with the same businessId, order "a" sorts before order "b" whatever the view type.
    return std::tie(a.businessId, a.orderId, a.viewType, a.wholesalerBusinessId) <
           std::tie(b.businessId, b.orderId, b.viewType, b.wholesalerBusinessId);
  }
};

// The key for a caller that already knows the wholesaler, so no business or view type is needed.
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

// Chooses the lookup by what the query knows. With a wholesaler id the order is watched directly
// under it, and businessId and viewType are not used; without one it is looked up through the
// viewing business and its side.
inline const ProviderFamily<std::shared_ptr<OrderStreamState>, OrderDetailsQuery> orderDetailsProvider{
    QStringLiteral("orderDetails"),
    [](Ref& ref, const OrderDetailsQuery& q) {
      auto repository = ref.watch(ordersRepositoryProvider);
      const QString wholesaler = q.wholesalerBusinessId.value_or(QString());
      if (!wholesaler.isEmpty())
        return followOrderStream(ref, [repository, q, wholesaler](OrderStreamHandlers sink) {
          return repository->watchOrder(q.orderId, wholesaler, std::move(sink));
        });
      // The match is exact: "retailer" gives true, and any other text, such as "wholesaler" or
      // "Retailer", gives false.
      const bool retailerView = q.viewType == QLatin1String("retailer");
      return followOrderStream(ref, [repository, q, retailerView](OrderStreamHandlers sink) {
        return repository->watchOrderById(q.businessId, retailerView, q.orderId, std::move(sink));
      });
    },
    Lifetime::AutoDispose};

// Always takes the direct lookup. Its entries are separate from those of orderDetailsProvider,
// even when both follow the same order.
inline const ProviderFamily<std::shared_ptr<OrderStreamState>, OrderDetailsArgs> orderDetailsStreamProvider{
    QStringLiteral("orderDetailsStream"),
    [](Ref& ref, const OrderDetailsArgs& a) {
      auto repository = ref.watch(ordersRepositoryProvider);
      return followOrderStream(ref, [repository, a](OrderStreamHandlers sink) {
        return repository->watchOrder(a.orderId, a.wholesalerBusinessId, std::move(sink));
      });
    },
    Lifetime::AutoDispose};

// The live business document of one party of an order (none while it is
// missing). Stands where the shared business profile family will be.
using BusinessProfileState = AsyncState<std::optional<BusinessProfile>>;
// Keyed by business id, so the two parties of an order get one entry each. Ownership follows
// followOrderStream: the Ref owns the subscription and the callbacks hold the state weakly.
inline const ProviderFamily<std::shared_ptr<BusinessProfileState>, QString> orderPartyProfileProvider{
    QStringLiteral("orderPartyProfile"),
    [](Ref& ref, const QString& businessId) {
      auto state = std::make_shared<BusinessProfileState>();
      std::weak_ptr<BusinessProfileState> weak = state;
      ref.own(ref.watch(businessRepositoryProvider)
                  ->watchBusinessProfile(
                      businessId,
                      [weak](const std::optional<BusinessProfile>& p) {
                        if (auto live = weak.lock()) live->setState(AsyncValue<std::optional<BusinessProfile>>::data(p));
                      },
                      [weak](const BackendException& e) {
                        // This stream reports a BackendException by reference, so it is copied
                        // into an exception pointer, the form AsyncValue takes.
                        if (auto live = weak.lock())
                          live->setState(AsyncValue<std::optional<BusinessProfile>>::error(std::make_exception_ptr(e)));
                      }));
      return state;
    },
    Lifetime::AutoDispose};

}  // namespace zk
