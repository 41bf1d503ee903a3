/*
 * Condenses the retailer's orders into counts and the amount spent on delivered ones.
 * loadPurchaseHistorySummary reads a single page of at most 200 orders and passes its rows to
 * fromOrders, so the figures cover that page and not a longer history.
 */
#include "features/orders/presentation/providers/purchase_history_providers.h"

#include "platform/async/fire_and_forget.h"
#include "shared/models/money_rounding.h"

namespace zk {

PurchaseHistorySummary PurchaseHistorySummary::fromOrders(const std::vector<Order>& orders) {
  // Delivered and open orders add up to totalOrders; the three counts below them are taken
  // independently, so one order can raise two counters.
  PurchaseHistorySummary s;
  s.totalOrders = static_cast<std::int64_t>(orders.size());
  const QStringList processing = orderStatusFilterValues(QStringLiteral("processing"));
  for (const Order& o : orders) {
    if (o.status == QLatin1String("delivered")) {
      ++s.deliveredOrders;
      // Rounding after each addition keeps binary fractions from piling up over many orders.
      s.deliveredSpend = roundMoney(s.deliveredSpend + o.totalAmount);
    } else {
      ++s.openOrders;
    }
    if (processing.contains(o.status)) ++s.processingOrders;
    if (o.status == QLatin1String("cancelled")) ++s.cancelledOrders;
    if (o.status == QLatin1String("rejected")) ++s.returnedOrders;
  }
  return s;
}

QCoro::Task<PurchaseHistorySummary> loadPurchaseHistorySummary(std::shared_ptr<OrdersRepository> repository,
                                                               std::optional<DateTime> dateFrom) {
  OrdersPageRequest request;
  request.createdFrom = dateFrom;
  request.pageSize = 200;
  request.role = QStringLiteral("retailer");
  // Stays at its defaults when the read throws, so callers get a summary and no exception.
  PurchaseHistorySummary summary;
  try {
    const OrderPage page = co_await repository->getOrdersPage(request);
    summary = PurchaseHistorySummary::fromOrders(page.orders);
  } catch (...) {
    // A failed read shows zeros.
  }
  co_return summary;
}

}  // namespace zk
