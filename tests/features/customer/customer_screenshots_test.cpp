// Writes every customer and khata screen to PNG files for a person to look at
// (run with --gtest_also_run_disabled_tests; the files go to the temporary
// folder's zk_customer_shots).
#include <QFile>

#include "features/customer/customer_screen_fixture.h"

#include "core/localization/app_ui_copy.h"
#include "core/widgets/app_button.h"
#include "features/customer/presentation/screens/add_edit_customer_screen.h"
#include "features/customer/presentation/screens/customer_details_screen.h"
#include "features/customer/presentation/screens/customer_list_screen.h"
#include "features/khata/data/services/ledger_statement_export_service.h"
#include "features/khata/presentation/screens/khata_ledger_dashboard_screen.h"
#include "features/khata/presentation/screens/khata_ledger_transactions_screen.h"
#include "features/khata/presentation/widgets/add_credit_debit_transaction_dialog.h"

namespace zk {
namespace {

// Adds nothing to the fixture; it gives the pictures a suite name of their own, so they can be
// selected apart from the tests.
class CustomerScreenshots : public test::CustomerScreenTest {};

TEST_F(CustomerScreenshots, DISABLED_EveryScreen) {
  // English must come first: its pass seeds the data that the Hindi pass and the statement at the
  // end use again. The suffix keeps the two sets of pictures apart.
  for (const char* language : {"en", "hi"}) {
    AppUiCopy::setActiveLocale(QString::fromLatin1(language));
    const QString suffix = QStringLiteral("_") + QString::fromLatin1(language);
    if (QString::fromLatin1(language) == "en") {
      Customer asha = addCustomer("c1", "Asha General Store", 1200);
      addCustomer("c2", "Ravi Kumar", 0, "9123456780");
      addCustomer("c3", "श्री गणेश किराना", 560.5, "9988776655");
      auto repository = container->read(customerRepositoryProvider);
      const DateTime now = DateTime::fromMicrosecondsSinceEpoch(QDateTime::currentMSecsSinceEpoch() * 1000, true);
      // The balance of c1 runs 1200 - 500 + 240.5 - 100 = 840.5, as a credit lowers what is owed
      // and a debit raises it.
      blockingWait(repository->recordLedgerTransaction("c1", now, "Part payment", "UPI", "R-118", 500, "credit"));
      blockingWait(repository->recordLedgerTransaction("c1", now, "", "Cash", "", 240.5, "debit"));
      // A backdated payment, and a deleted invoice's reversal as the billing writes it.
      blockingWait(repository->recordLedgerTransaction("c1", now.addMicroseconds(-2 * 86'400'000'000LL), "Backdated",
                                                       "Cash", "", 100, "credit"));
      // Continues from there: 840.5 less 300 gives the 540.5 stored as the balance. The time is
      // one second after the other entries' "now", which makes this the newest.
      const LedgerTransaction reversal{"bill_demo_delete_1", "c1", "Invoice Deleted",
                                       "Invoice ZK-2026-000004 outstanding reversed", "reversal", 300, 540.5,
                                       now.addMicroseconds(1'000'000)};
      blockingWait(store()->doc("businesses/b1/customers/c1/ledger_transactions/bill_demo_delete_1").set(reversal.toJson()));
      // Seeded rather than added, because addCustomer has no way to set an overdue amount.
      Customer late = customer("c4", "Meena Traders", 800, 350, 0);
      late.address = "14 Station Road";
      late.city = "Gaya";
      seedCustomer(late);
    }
    open("/customers");
    ASSERT_TRUE(settle([&] { return page<CustomerListScreen>() && page<CustomerListScreen>()->rowFor("c1"); }));
    page<CustomerListScreen>()->searchBar()->summaryToggle()->click();
    // Nothing is polled for the opened totals, so a fixed wait comes before the picture.
    QTest::qWait(400);
    grab("customer_list" + suffix);

    open("/customers/c1");
    // The page alone is not enough: the picture should include the history, so the wait lasts
    // until an amount is there.
    ASSERT_TRUE(settle([&] {
      auto* p = page<CustomerDetailsScreen>();
      return p && !p->isShowingNotFound() && p->findChild<QWidget*>("historyAmount");
    }));
    grab("customer_details" + suffix);

    open("/customers/add");
    grab("customer_add" + suffix);
    open("/customers/c4/edit");
    ASSERT_TRUE(settle([&] { return page<AddEditCustomerScreen>() && page<AddEditCustomerScreen>()->isFilled(); }));
    grab("customer_edit" + suffix);

    open("/khata-ledger");
    ASSERT_TRUE(settle([&] { return page<KhataLedgerDashboardScreen>() && page<KhataLedgerDashboardScreen>()->rowFor("c1"); }));
    grab("khata_dashboard" + suffix);

    open("/khata-ledger/c1/transactions");
    // The outcome is kept instead of asserted at once, so that a picture of the failed state can
    // be saved before the test stops.
    const bool rows = settle([&] {
      auto* p = page<KhataLedgerTransactionsScreen>();
      return p && p->shownRows() > 0;
    });
    if (!rows) grab("khata_transactions_failed" + suffix);
    ASSERT_TRUE(rows);
    grab("khata_transactions" + suffix);

    // A copy of the list, so the iterator found below stays valid even if the controller reloads
    // its customers while the dialog is up.
    auto customers = container->read(customerControllerProvider)->state().allCustomers;
    auto found = std::find_if(customers.begin(), customers.end(), [](const Customer& c) { return c.customerId == "c4"; });
    ASSERT_NE(found, customers.end());
    // Started but not awaited, since the dialog waits for the user and the test still has to take
    // the picture and close it.
    auto dialog = probe(AddCreditDebitTransactionDialog::show(page<QWidget>(), *container, *found));
    QTest::qWait(100);
    grab("credit_debit_dialog" + suffix);
    // Emitted by hand in place of the user closing the dialog, so that it is gone before the next
    // language starts.
    window->findChild<AddCreditDebitTransactionDialog*>()->closeRequested();
    QTest::qWait(50);
  }
  // The locale is static state like the currency, so English is set again for whatever runs next
  // in the process.
  AppUiCopy::setActiveLocale(QStringLiteral("en"));

  // The statement of a customer with a Hindi name, for pdftoppm.
  auto repository = container->read(customerRepositoryProvider);
  const auto entries = blockingWait(repository->getCustomerTransactionsForStatement("c1", {}));
  // Dereferenced without a check, which relies on c3 having been added in the English pass.
  Customer hindi = *blockingWait(repository->getCustomer("c3"));
  std::vector<LedgerTransaction> all = entries;
  // The entries of c1 are put under the Hindi name together with c3's own, so the statement shows
  // several kinds of rows.
  for (const auto& e : blockingWait(repository->getCustomerTransactionsForStatement("c3", {}))) all.push_back(e);
  // The folder exists by now because grab() created it for the first picture; QFile would not
  // create it.
  QFile out(QDir::temp().filePath("zk_customer_shots/statement_hindi.pdf"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(LedgerStatementExportService::render(hindi, all, QDateTime::currentDateTime()));
}

}  // namespace
}  // namespace zk
