#include "features/customer/presentation/customer_pages.h"

#include <QDebug>

#include <exception>
#include <functional>

#include "core/errors/error_handler.h"
#include "core/widgets/app_empty_state.h"
#include "features/customer/presentation/screens/add_edit_customer_screen.h"
#include "features/customer/presentation/screens/customer_details_screen.h"
#include "features/customer/presentation/screens/customer_list_screen.h"
#include "features/khata/presentation/screens/khata_ledger_dashboard_screen.h"
#include "features/khata/presentation/screens/khata_ledger_transactions_screen.h"

namespace zk {

namespace {

// A page whose data cannot be reached (no ready account scope, say) shows
// why instead of taking the window down.
QWidget* guardedPage(const std::function<QWidget*()>& build) {
  std::exception_ptr failure;
  try {
    return build();
  } catch (...) {
    failure = std::current_exception();
  }
  const Failure shown = ErrorHandler::handle(failure);
  qWarning().noquote() << "Customer page could not be built:" << shown.message;
  return new AppErrorView(shown.message);
}

QString customerIdOf(const routing::RouteState& s) {
  return s.pathParameter(QStringLiteral("customerId")).value_or(QString());
}

}  // namespace

void registerCustomerPages(PageRegistry& registry, ProviderContainer& container) {
  ProviderContainer* c = &container;
  registry.add(QStringLiteral("customers"), [c](const routing::RouteState&) -> QWidget* {
    return guardedPage([c] { return new CustomerListScreen(*c); });
  });
  registry.add(QStringLiteral("addCustomer"), [c](const routing::RouteState&) -> QWidget* {
    return guardedPage([c] { return new AddEditCustomerScreen(*c, std::nullopt); });
  });
  registry.add(QStringLiteral("editCustomer"), [c](const routing::RouteState& s) -> QWidget* {
    return guardedPage([c, id = customerIdOf(s)] { return new AddEditCustomerScreen(*c, id); });
  });
  registry.add(QStringLiteral("customerDetails"), [c](const routing::RouteState& s) -> QWidget* {
    return guardedPage([c, id = customerIdOf(s)] { return new CustomerDetailsScreen(*c, id); });
  });
  registry.add(QStringLiteral("khataLedger"), [c](const routing::RouteState&) -> QWidget* {
    return guardedPage([c] { return new KhataLedgerDashboardScreen(*c); });
  });
  registry.add(QStringLiteral("khataLedgerTransactions"), [c](const routing::RouteState& s) -> QWidget* {
    return guardedPage([c, id = customerIdOf(s)] { return new KhataLedgerTransactionsScreen(*c, id); });
  });
}

}  // namespace zk
