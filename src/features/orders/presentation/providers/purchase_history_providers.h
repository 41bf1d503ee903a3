// The retailer's purchase history: its list (the orders list of the
// retailer's side) and the summary of the 200 most recent orders of the
// chosen date range.
#pragma once

#include <memory>

#include "features/orders/presentation/providers/orders_controller.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/async_value.h"

namespace zk {

struct PurchaseHistorySummary {
  std::int64_t totalOrders = 0;
  std::int64_t deliveredOrders = 0;
  double deliveredSpend = 0;
  std::int64_t openOrders = 0;
  // Counted over the same rows: the "Processing", "Cancelled" and "Returned"
  // tabs each have their own count.
  std::int64_t processingOrders = 0;
  std::int64_t cancelledOrders = 0;
  std::int64_t returnedOrders = 0;

  static PurchaseHistorySummary fromOrders(const std::vector<Order>& orders);
  friend bool operator==(const PurchaseHistorySummary&, const PurchaseHistorySummary&) = default;
};

inline const Provider<std::shared_ptr<PurchaseHistoryController>> purchaseHistoryProvider{
    QStringLiteral("purchaseHistory"),
    [](Ref& ref) {
      auto controller = std::make_shared<PurchaseHistoryController>(ref.watch(ordersRepositoryProvider));
      fireAndForget(controller->loadInitial(), QStringLiteral("Purchase history"));
      return controller;
    },
    Lifetime::AutoDispose};

QCoro::Task<PurchaseHistorySummary> loadPurchaseHistorySummary(std::shared_ptr<OrdersRepository> repository,
                                                               std::optional<DateTime> dateFrom);

inline const Provider<std::shared_ptr<AsyncState<PurchaseHistorySummary>>> purchaseHistorySummaryProvider{
    QStringLiteral("purchaseHistorySummary"),
    [](Ref& ref) {
      auto repository = ref.watch(ordersRepositoryProvider);
      const OrdersState list = ref.watchState(purchaseHistoryProvider);
      return asyncStateOf(loadPurchaseHistorySummary(repository, list.dateFrom));
    },
    Lifetime::AutoDispose};

}  // namespace zk
