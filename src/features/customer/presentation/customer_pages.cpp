/*
 * Maps the four customer routes to functions that build their screens. When a route opens, its
 * function receives the route state, takes the customer id from the path if the screen needs one,
 * and passes a second function to guardedPage, so the screen is constructed inside the guard.
 * Adding and editing share one screen, told apart by the id.
 */
#include "features/customer/presentation/customer_pages.h"

#include <functional>

#include "core/routing/guarded_page.h"
#include "features/customer/presentation/screens/add_edit_customer_screen.h"
#include "features/customer/presentation/screens/customer_details_screen.h"
#include "features/customer/presentation/screens/customer_list_screen.h"

namespace zk {

namespace {

QWidget* guardedCustomerPage(const std::function<QWidget*()>& build) {
  return guardedPage(QStringLiteral("Customer page"), build);
}

QString customerIdOf(const routing::RouteState& s) {
  return s.pathParameter(QStringLiteral("customerId")).value_or(QString());
}

}  // namespace

void registerCustomerPages(PageRegistry& registry, ProviderContainer& container) {
  // The stored functions copy this pointer and run later, so the container has to outlive them.
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("customers"), [c](const routing::RouteState&) -> QWidget* {
    return guardedCustomerPage([c] { return new CustomerListScreen(*c); });
  });
  registry.add(QStringLiteral("addCustomer"), [c](const routing::RouteState&) -> QWidget* {
    return guardedCustomerPage([c] { return new AddEditCustomerScreen(*c, std::nullopt); });
  });
  registry.add(QStringLiteral("editCustomer"), [c](const routing::RouteState& s) -> QWidget* {
    return guardedCustomerPage([c, id = customerIdOf(s)] { return new AddEditCustomerScreen(*c, id); });
  });
  registry.add(QStringLiteral("customerDetails"), [c](const routing::RouteState& s) -> QWidget* {
    return guardedCustomerPage([c, id = customerIdOf(s)] { return new CustomerDetailsScreen(*c, id); });
  });
}

}  // namespace zk
