/*
 * Binds each order route name to a builder that turns a RouteState into a new screen. Registration
 * builds no widget: the builders run later and read path and query parameters from the route they
 * are given. The three list routes share ordersList and differ in view type and texts. The
 * builders capture the container by reference, so it must outlive the registry's use of them.
 */
#include "features/orders/presentation/orders_pages.h"

#include "features/orders/presentation/screens/create_order_screen.h"
#include "features/orders/presentation/screens/order_details_screen.h"
#include "features/orders/presentation/screens/orders_screen.h"
#include "features/orders/presentation/screens/purchase_history_screen.h"

namespace zk {

namespace {

// The view type is fixed at registration, while the status filter is read from the query each time
// a page is built. The title and subtitle are captured as bare pointers, so pass string literals
// or other text that lives as long as the builder.
routing::PageBuilder ordersList(ProviderContainer& container, std::optional<QString> viewType, const char* title,
                                const char* subtitle) {
  return [&container, viewType, title, subtitle](const routing::RouteState& s) -> QWidget* {
    OrdersScreen::Inputs inputs;
    inputs.viewType = viewType;
    inputs.status = s.queryParameter(QStringLiteral("status"));
    inputs.title = QString::fromUtf8(title);
    inputs.subtitle = QString::fromUtf8(subtitle);
    return new OrdersScreen(container, inputs);
  };
}

}  // namespace

void registerOrdersPages(PageRegistry& registry, ProviderContainer& container) {
  registry.add(QStringLiteral("orders"),
               ordersList(container, std::nullopt, "Orders", "Manage and track all your orders"));
  registry.add(QStringLiteral("myOrders"),
               ordersList(container, QStringLiteral("retailer"), "My Orders", "Track your marketplace orders"));
  registry.add(QStringLiteral("incomingOrders"), ordersList(container, QStringLiteral("wholesaler"), "Incoming Orders",
                                                            "Orders received from retailers"));
  registry.add(QStringLiteral("orderDetails"), [&container](const routing::RouteState& s) -> QWidget* {
    OrderDetailsScreen::Args args;
    // A route without the path parameter gives an empty order id, while the absent query values
    // below stay absent instead of turning into empty text.
    args.orderId = s.pathParameter(QStringLiteral("orderId")).value_or(QString());
    args.businessId = s.queryParameter(QStringLiteral("businessId"));
    args.viewType = s.queryParameter(QStringLiteral("viewType"));
    args.source = s.queryParameter(QStringLiteral("source"));
    return new OrderDetailsScreen(container, args);
  });
  registry.add(QStringLiteral("createOrder"), [&container](const routing::RouteState& s) -> QWidget* {
    return new CreateOrderScreen(container, s.pathParameter(QStringLiteral("wholesalerBusinessId")).value_or(QString()),
                                 s.queryParameter(QStringLiteral("draftId")));
  });
  registry.add(QStringLiteral("purchaseHistory"), [&container](const routing::RouteState&) -> QWidget* {
    return new PurchaseHistoryScreen(container);
  });
  // Here the wholesaler comes from the path, and businessId and viewType keep their defaults.
  registry.add(QStringLiteral("orderDetailsLegacy"), [&container](const routing::RouteState& s) -> QWidget* {
    OrderDetailsScreen::Args args;
    args.orderId = s.pathParameter(QStringLiteral("orderId")).value_or(QString());
    args.wholesalerBusinessId = s.pathParameter(QStringLiteral("wholesalerBusinessId"));
    args.source = s.queryParameter(QStringLiteral("source"));
    return new OrderDetailsScreen(container, args);
  });
}

}  // namespace zk
