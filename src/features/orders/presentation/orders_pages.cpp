#include "features/orders/presentation/orders_pages.h"

#include "features/orders/presentation/screens/orders_screen.h"

namespace zk {

namespace {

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
}

}  // namespace zk
