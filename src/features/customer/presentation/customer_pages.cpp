#include "features/customer/presentation/customer_pages.h"

#include "features/customer/presentation/screens/add_edit_customer_screen.h"
#include "features/customer/presentation/screens/customer_details_screen.h"
#include "features/customer/presentation/screens/customer_list_screen.h"
#include "features/khata/presentation/screens/khata_ledger_dashboard_screen.h"
#include "features/khata/presentation/screens/khata_ledger_transactions_screen.h"

namespace zk {

void registerCustomerPages(PageRegistry& registry, ProviderContainer& container) {
  registry.add(QStringLiteral("customers"),
               [&container](const routing::RouteState&) -> QWidget* { return new CustomerListScreen(container); });
  registry.add(QStringLiteral("addCustomer"), [&container](const routing::RouteState&) -> QWidget* {
    return new AddEditCustomerScreen(container, std::nullopt);
  });
  registry.add(QStringLiteral("editCustomer"), [&container](const routing::RouteState& s) -> QWidget* {
    return new AddEditCustomerScreen(container, s.pathParameter(QStringLiteral("customerId")));
  });
  registry.add(QStringLiteral("customerDetails"), [&container](const routing::RouteState& s) -> QWidget* {
    return new CustomerDetailsScreen(container, s.pathParameter(QStringLiteral("customerId")).value_or(QString()));
  });
  registry.add(QStringLiteral("khataLedger"), [&container](const routing::RouteState&) -> QWidget* {
    return new KhataLedgerDashboardScreen(container);
  });
  registry.add(QStringLiteral("khataLedgerTransactions"), [&container](const routing::RouteState& s) -> QWidget* {
    return new KhataLedgerTransactionsScreen(container, s.pathParameter(QStringLiteral("customerId")).value_or(QString()));
  });
}

}  // namespace zk
