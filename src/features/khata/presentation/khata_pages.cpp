/*
 * Registers a builder for each of the two khata routes, which makes its screen through guardedPage
 * when the route is opened.
 */
#include "features/khata/presentation/khata_pages.h"

#include "core/routing/guarded_page.h"
#include "features/khata/presentation/screens/khata_ledger_dashboard_screen.h"
#include "features/khata/presentation/screens/khata_ledger_transactions_screen.h"

namespace zk {

void registerKhataPages(PageRegistry& registry, ProviderContainer& container) {
  // The builders keep this pointer, so the container must outlive them.
  ProviderContainer* c = &container;
  const QString what = QStringLiteral("Khata page");
  registry.add(QStringLiteral("khataLedger"), [c, what](const routing::RouteState&) -> QWidget* {
    return guardedPage(what, [c] { return new KhataLedgerDashboardScreen(*c); });
  });
  registry.add(QStringLiteral("khataLedgerTransactions"), [c, what](const routing::RouteState& s) -> QWidget* {
    // Without a customerId the page is still built, with an empty id.
    const QString id = s.pathParameter(QStringLiteral("customerId")).value_or(QString());
    return guardedPage(what, [c, id] { return new KhataLedgerTransactionsScreen(*c, id); });
  });
}

}  // namespace zk
