// A shop keeps a customer's khata through the real window: it adds a customer
// with an opening due, records a payment and a debit, reads the balances and
// the ledger rows, and exports the statement.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QTest>

#include "app.h"
#include "app_pages.h"
#include "core/analytics/analytics_providers.h"
#include "core/crash/crash_providers.h"
#include "core/routing/provider_app_environment.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/customer_widgets.h"
#include "core/widgets/snack_bar.h"
#include "features/customer/presentation/screens/add_edit_customer_screen.h"
#include "features/customer/presentation/screens/customer_details_screen.h"
#include "features/customer/presentation/screens/customer_list_screen.h"
#include "features/khata/presentation/screens/khata_ledger_transactions_screen.h"
#include "features/khata/presentation/widgets/add_credit_debit_transaction_dialog.h"
#include "platform/async/task_probe.h"
#include "platform/routing/router.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Follows one customer's balance through the window, from an opening due of 1,200 through a
// payment of 500 to a debit of 350.50. Each amount is checked where it appears: in the list, on
// the details, in the ledger and in the stored document. The helpers ask the router which page is
// current and the window for named widgets and messages. The order of the steps matters, as each
// balance starts from the one before.
class CustomerKhataFlowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::vector<Override> overrides = test::windowOverrides(path());
    program = std::make_unique<test::ProgramInstance>(file("backend"), file("shop"), std::move(overrides));
    program->signInOnThisDevice("u1", "Asha Rao", "asha@example.in", "b1");
    program->openBusiness(test::sampleBusiness("b1", "u1", "retailer", "Asha Stores", "Pune"));
    environment = std::make_unique<ProviderAppEnvironment>(*program->container, buildAppPages(*program->container));
    window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
  }

  // The base class comes last, after the program that keeps its files in the test's folder is
  // gone.
  void TearDown() override {
    window.reset();
    environment.reset();
    program.reset();
    TempDirTest::TearDown();
  }

  routing::Router* router() const { return window->router(); }
  QString location() const { return router() ? router()->currentLocation() : QString(); }
  // Null when another kind of page is current, so the same call both checks where the program is
  // and gives the page to work on.
  template <typename T>
  T* shown() const {
    return router() ? qobject_cast<T*>(router()->currentPage()) : nullptr;
  }
  // Finds a child at any depth by its name, whether or not it is visible.
  template <typename T>
  T* find(const QString& name) const {
    return window->findChild<T*>(name);
  }
  // Collects the messages of all snack bars still under the window. Older ones may be among them,
  // so callers search the list and do not compare it whole.
  QStringList snacks() const {
    QStringList out;
    for (auto* s : window->findChildren<SnackBar*>()) out << s->message();
    return out;
  }
  bool waitFor(const std::function<bool()>& done, int ms = 15000) { return test::waitUntil(done, ms); }

  std::unique_ptr<test::ProgramInstance> program;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
};

TEST_F(CustomerKhataFlowTest, AddCollectLendAndExport) {
  ASSERT_TRUE(waitFor([&] { return location() == "/dashboard"; })) << location().toStdString();
  router()->go("/customers");
  ASSERT_TRUE(waitFor([&] { return shown<CustomerListScreen>() != nullptr; }));

  // A new customer with an opening due of 1,200.
  find<AppButton>("addCustomerButton")->click();
  ASSERT_TRUE(waitFor([&] { return shown<AddEditCustomerScreen>() != nullptr; }));
  auto* form = shown<AddEditCustomerScreen>();
  const std::pair<const char*, const char*> values[] = {
      {"nameField", "Ravi Kirana"}, {"mobileField", "9123456780"}, {"addressField", "7 Station Road"},
      {"cityField", "Pune"},        {"pincodeField", "411002"},    {"openingBalanceField", "1200"}};
  for (const auto& [field, value] : values) form->field(QString::fromLatin1(field))->setText(QString::fromUtf8(value));
  // The state is chosen by its stored value and not by its position in the list.
  form->stateField()->setCurrentIndex(form->stateField()->findData("Maharashtra"));
  // Setting the index in code does not make Qt send this signal, which stands for a user's choice,
  // so it is sent by hand for whatever listens to it.
  form->stateField()->activated(form->stateField()->currentIndex());
  form->saveButton()->click();
  ASSERT_TRUE(waitFor([&] { return snacks().contains("Customer created successfully!"); }));
  ASSERT_TRUE(waitFor([&] { return shown<CustomerListScreen>() != nullptr; })) << location().toStdString();

  // It is in the list with what it owes; its details offer the collection.
  const auto customers = blockingWait(program->store()->collection("businesses/b1/customers").get());
  ASSERT_EQ(customers.size(), 1);
  const QString id = customers.docs[0].id;
  ASSERT_TRUE(waitFor([&] { return shown<CustomerListScreen>()->rowFor(id) != nullptr; }));
  EXPECT_EQ(shown<CustomerListScreen>()->rowFor(id)->findChild<QLabel*>("customerRowAmount")->text(), "₹1,200");
  // The cast is not checked at run time: it relies on the list's rows being clickable cards.
  static_cast<ClickableCard*>(shown<CustomerListScreen>()->rowFor(id))->click();
  ASSERT_TRUE(waitFor([&] { return shown<CustomerDetailsScreen>() && find<AppButton>("recordPaymentButton"); }));

  // A payment of 500.
  find<AppButton>("recordPaymentButton")->click();
  ASSERT_TRUE(waitFor([&] { return window->findChild<AddCreditDebitTransactionDialog*>() != nullptr; }));
  auto* dialog = window->findChild<AddCreditDebitTransactionDialog*>();
  // The dialog starts with the whole due, without the thousands comma that the list shows.
  EXPECT_EQ(dialog->amountField()->text(), "1200");
  dialog->amountField()->setText("500");
  dialog->saveButton()->click();
  ASSERT_TRUE(waitFor([&] { return snacks().contains("Recorded payment of ₹500 for Ravi Kirana"); }));
  // The message and the card are waited for separately, since the card may be redrawn later. 1,200
  // less 500 leaves 700.
  ASSERT_TRUE(waitFor([&] {
    auto* dues = find<QFrame>("totalDuesCard");
    return dues && dues->findChild<QLabel*>("summaryFigure")->text() == "₹700";
  }));

  // Then goods on credit, from the ledger.
  find<QPushButton>("viewDetailedLedgerLink")->click();
  // Two rows at this point: the opening due and the payment.
  ASSERT_TRUE(waitFor([&] { return shown<KhataLedgerTransactionsScreen>() && shown<KhataLedgerTransactionsScreen>()->shownRows() == 2; }));
  find<AppButton>("collectPaymentButton")->click();
  ASSERT_TRUE(waitFor([&] { return window->findChild<AddCreditDebitTransactionDialog*>() != nullptr; }));
  dialog = window->findChild<AddCreditDebitTransactionDialog*>();
  // The button opens the dialog for a collection, so the type is switched to a debit before the
  // amount is entered.
  dialog->chooseType("debit");
  dialog->amountField()->setText("350.50");
  dialog->saveButton()->click();
  // Amounts are shown in whole rupees, so 350.50 reads as 351.
  ASSERT_TRUE(waitFor([&] { return snacks().contains("Added debit dues of ₹351 for Ravi Kirana"); }));
  auto* ledger = shown<KhataLedgerTransactionsScreen>();
  ASSERT_TRUE(waitFor([&] { return ledger->shownRows() == 3; }));
  // 700 + 350.50 is 1,050.50, shown as 1,051. The stored due below keeps the half rupee, so
  // rounding belongs to the display alone.
  EXPECT_EQ(find<QLabel>("currentOutstanding")->text(), "₹1,051");
  const Customer stored = Customer::fromJson(blockingWait(program->store()->doc("businesses/b1/customers/" + id).get()).data);
  EXPECT_DOUBLE_EQ(stored.dueAmount, 1050.5);
  // The debit leaves the month's payments at 500.
  EXPECT_DOUBLE_EQ(stored.paidAmountMonth, 500);

  // The statement of every entry.
  ledger->periodFilter()->setCurrentIndex(ledger->periodFilter()->findData("AllTime"));
  // The export stops to ask for confirmation, so waiting for it here would block the very click it
  // needs. The probe lets it run while the test answers the dialog.
  auto exporting = probe(ledger->exportStatement());
  ASSERT_TRUE(waitFor([&] { return find<AppButton>("confirmationAction_download_pdf") != nullptr; }));
  find<AppButton>("confirmationAction_download_pdf")->click();
  ASSERT_TRUE(waitFor([&] { return exporting.isDone(); }));
  // Takes what follows the fixed words as the path; if several messages match, the last one
  // counts.
  QString saved;
  for (const QString& s : snacks())
    if (s.startsWith("Statement saved to ")) saved = s.mid(QStringLiteral("Statement saved to ").size());
  ASSERT_FALSE(saved.isEmpty()) << snacks().join("|").toStdString();
  EXPECT_TRUE(QFileInfo::exists(saved));
  // The customer's name is part of the file name, with its space turned into an underscore.
  EXPECT_TRUE(saved.contains("/Statements/ZorviKavro_Statement_Ravi_Kirana_"));
}

}  // namespace
}  // namespace zk
