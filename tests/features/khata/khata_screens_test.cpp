/*
 * Drives the khata screens and the entry dialog through the real router, providers and an embedded
 * document store, and reads the results from the widgets. Customers are put into the store, a
 * screen is opened by its route, and the test waits until the rows it needs have arrived. Failures
 * are brought about by taking the store offline, and it is put online again afterwards. Theme and
 * language belong to the whole process, so a test that changes them sets light and English again
 * at its end. The filter and figure rules are also tested as plain functions with a fixed time.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include <cmath>

#include "core/localization/app_language_switch.h"
#include "core/theme/theme_controller.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/customer_widgets.h"
#include "core/widgets/modal_overlay.h"
#include "features/customer/customer_screen_fixture.h"
#include "features/customer/presentation/screens/customer_list_screen.h"
#include "features/khata/presentation/screens/khata_ledger_dashboard_screen.h"
#include "features/khata/presentation/screens/khata_ledger_transactions_screen.h"
#include "features/khata/presentation/widgets/add_credit_debit_transaction_dialog.h"
#include "support/screenshots.h"

namespace zk {
namespace {

using test::CustomerScreenTest;

QString textOf(QWidget* root, const QString& objectName) {
  auto* label = root ? root->findChild<QLabel*>(objectName) : nullptr;
  return label ? label->text() : QStringLiteral("<none>");
}

// ---- the entry dialog ------------------------------------------------------------------------------

class EntryDialogTest : public CustomerScreenTest {
 protected:
  // The task from show() lasts as long as the dialog is open, so it is handed to probe() rather
  // than waited for. Returns null when no dialog appeared, which callers check before using it
  // where that could hide a failure.
  AddCreditDebitTransactionDialog* openDialog(const Customer& c) {
    open("/customers");
    probe(AddCreditDebitTransactionDialog::show(page<QWidget>(), *container, c));
    QApplication::processEvents();
    return window->findChild<AddCreditDebitTransactionDialog*>();
  }
};

TEST_F(EntryDialogTest, ThePrefillIsTheExactDueAndTheCreditRuleUsesIt) {
  // The two amounts add up to the total due: 1000.75 + 500 = 1500.75. The field is filled with
  // that exact sum while the label shows it rounded to ₹1,501.
  auto* dialog = openDialog(customer("c1", "Asha", 1000.75, 500));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->type(), "credit");
  EXPECT_EQ(dialog->amountField()->text(), "1500.75");
  EXPECT_EQ(textOf(dialog, "dialogTotalDue"), "₹1,501");
  EXPECT_TRUE(dialog->validateFields());

  // One hundredth over the exact due is refused, although it is still below the rounded ₹1,501 on
  // screen. The rule must not compare with the displayed figure.
  dialog->amountField()->setText("1500.76");
  EXPECT_FALSE(dialog->validateFields());
  EXPECT_EQ(dialog->amountError()->text(), "Exceeds outstanding dues of ₹1,501");
  // A debit adds to the dues, so they are no upper limit for it and the same amount passes.
  dialog->chooseType("debit");
  EXPECT_EQ(dialog->amountField()->text(), "1500.76");  // a debit keeps the typed amount
  EXPECT_TRUE(dialog->validateFields());
  dialog->chooseType("credit");
  // Going back to credit fills in the exact due again and drops the typed amount.
  EXPECT_EQ(dialog->amountField()->text(), "1500.75");
}

// For review: the entry dialog and its date picker in each look.
TEST_F(EntryDialogTest, DISABLED_EntryDialogAndDatePickerForReview) {
  ThemeController::instance().attach(qApp);
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    auto* dialog = openDialog(customer("c1", "Asha", 1000.75, 500));
    ASSERT_NE(dialog, nullptr);
    test::runEventsFor(200);
    window->grab().save(QStringLiteral("%1/khata_entry_dialog_%2.png").arg(test::screenshotFolder(), look.name));
    QTest::mouseClick(dialog->findChild<QWidget*>("entryDateBox"), Qt::LeftButton);
    test::waitUntil([&] { return window->findChild<QWidget*>("entryDatePicker") != nullptr; });
    test::runEventsFor(200);
    window->grab().save(QStringLiteral("%1/khata_entry_date_picker_%2.png").arg(test::screenshotFolder(), look.name));
    // Closes the picker and the entry dialog together, so the next look starts with no overlay
    // left over from this one.
    for (ModalOverlay* overlay : window->findChildren<ModalOverlay*>()) overlay->finish(-1);
    test::runEventsFor(100);
  }
  // Theme and language outlive the test, so both are put back for whatever runs next.
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

TEST_F(EntryDialogTest, AmountRulesAndTheNotesCounter) {
  struct Case {
    const char* text;
    const char* type;
    std::optional<QString> message;
  };
  // The dues are 0 in these cases. A credit of 100 is therefore too much, while a debit of 500 is
  // fine and gives no message. 1000000 lies just past the highest amount allowed, 9,99,999.99.
  const Case cases[] = {
      {"", "credit", "Amount is required"},
      {"0", "debit", "Enter a valid amount"},
      {"1000000", "debit", "Amount cannot exceed ₹9,99,999.99."},
      {"100", "credit", "Exceeds outstanding dues of ₹0"},
      {"500", "debit", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddCreditDebitTransactionDialog::amountMessage(c.text, c.type, 0), c.message) << c.text;

  auto* dialog = openDialog(customer("c1", "Asha"));
  // With nothing due the field starts empty, not with a zero the user would have to delete.
  EXPECT_EQ(dialog->amountField()->text(), "");
  dialog->notesField()->setPlainText(QString(120, 'n'));
  EXPECT_EQ(dialog->notesCounter()->text(), "120/300");
  // 0.005 cannot be typed: the third decimal is refused as it is typed.
  QTest::keyClicks(dialog->amountField(), "0.005");
  EXPECT_EQ(dialog->amountField()->text(), "0.00");
}

TEST_F(EntryDialogTest, TheDateCanBeNeitherInTheFutureNorBefore2020) {
  auto* dialog = openDialog(customer("c1", "Asha", 100));
  const DateTime opened = dialog->chosenDate();
  const QDate today = QDate::currentDate();
  // Tomorrow and the last day of 2019 lie just outside the range at either end. chooseDay ignores
  // them and the date stays as it was when the dialog opened.
  dialog->chooseDay(today.addDays(1));
  dialog->chooseDay(QDate(2019, 12, 31));
  EXPECT_EQ(dialog->chosenDate(), opened);
  dialog->chooseDay(today.addDays(-3));
  // A chosen day is taken as midnight in local time, so the time of day from the opening is gone.
  EXPECT_EQ(dialog->chosenDate().toLocal().toQDateTime(), QDateTime(today.addDays(-3), QTime(0, 0)));
}

TEST_F(EntryDialogTest, RecordingADebitAndAFailureShownByItsMessage) {
  // The customer must be in the store as well as in the dialog, because the entry changes the
  // stored dues: 100 + 500 = 600.
  seedCustomer(customer("c1", "Asha", 100));
  auto* dialog = openDialog(customer("c1", "Asha", 100));
  dialog->chooseType("debit");
  dialog->amountField()->setText("500");
  dialog->referenceField()->setText(" INV-7 ");
  blockingWait(dialog->submit());
  ASSERT_TRUE(settle([&] { return snacks().contains("Added debit dues of ₹500 for Asha"); }));
  const Customer stored = Customer::fromJson(blockingWait(store()->doc("businesses/b1/customers/c1").get()).data);
  EXPECT_EQ(stored.dueAmount, 600);

  // Recording needs a connection, so going offline makes the save fail after validation has
  // passed.
  firebase->embeddedDocumentStore()->setOnline(false);
  auto* second = openDialog(customer("c1", "Asha", 600));
  ASSERT_NE(second, nullptr);
  // Nothing is typed here: the dialog opens as a credit filled in with the 600 due, which is
  // already a valid amount.
  blockingWait(second->submit());
  EXPECT_TRUE(snacks().contains("Failed to save transaction: Recording a ledger entry requires an internet connection."))
      << snacks().join("|").toStdString();
  // A failed save must release the dialog, or the user could not try again.
  EXPECT_FALSE(second->isSubmitting());
  firebase->embeddedDocumentStore()->setOnline(true);
}

// ---- the dashboard --------------------------------------------------------------------------------------

TEST_F(CustomerScreenTest, TheDashboardShowsOneAmountPerAccountAndWhyNothingShows) {
  // One customer has 400 due and 90 overdue, the other owes nothing. The row shows a single
  // amount, and the overdue 90 comes before the 400.
  seedCustomer(customer("c1", "Both Shop", 400, 90));
  seedCustomer(customer("c2", "Quiet Shop"));
  open("/khata-ledger");
  // The page and its rows arrive later than the route, so the test waits for a row and does not
  // just check that the screen exists.
  ASSERT_TRUE(settle([&] {
    auto* d = page<KhataLedgerDashboardScreen>();
    return d && d->rowFor("c2");
  }));
  auto* dashboard = page<KhataLedgerDashboardScreen>();
  // Dues change on the backend (a bill, maybe on another device): the screen copies them in as it opens.
  ASSERT_TRUE(settle([&] { return syncCalls == QList<bool>{false}; }));
  EXPECT_EQ(textOf(dashboard->rowFor("c1"), "khataRowAmount"), "₹90");
  EXPECT_EQ(dashboard->rowFor("c1")->findChild<StatusBadge*>()->text(), "Overdue");
  EXPECT_EQ(textOf(dashboard->rowFor("c2"), "khataRowAmount"), "₹0");
  EXPECT_EQ(dashboard->searchBar()->sortButton()->toolTip(), "Sort");
  EXPECT_EQ(KhataLedgerDashboardScreen::sortTooltip("paid_desc"), "High Paid");

  dashboard->searchBar()->field()->setText("zz");
  EXPECT_EQ(dashboard->emptyText(), "No accounts match \"zz\"");
  // Spaces alone count as no search. If they were matched as text, c1 would be missing from the
  // overdue tab.
  dashboard->searchBar()->field()->setText("   ");
  dashboard->tabs()->tabButton("overdue")->click();
  EXPECT_TRUE(dashboard->rowFor("c1"));
  // The tab is set through the controller this time, and the screen has to follow. A customer with
  // nothing due is listed under paid.
  container->read(customerControllerProvider)->setSelectedTab("paid");
  EXPECT_TRUE(dashboard->rowFor("c2"));
  EXPECT_EQ(dashboard->searchBar()->field()->maxLength(), 100);

  static_cast<ClickableCard*>(dashboard->rowFor("c2"))->click();
  ASSERT_TRUE(settle([&] { return page<KhataLedgerTransactionsScreen>() != nullptr; }));
  // The address carries the place the user came from in _from, after the customer's id.
  EXPECT_TRUE(router->currentLocation().startsWith("/khata-ledger/c2/transactions?_from="));
}

// A search typed on one customer screen is not left in force on the next: each opens with an empty
// field and the whole list, both ways.
TEST_F(CustomerScreenTest, EachCustomerScreenOpensWithAnEmptySearch) {
  seedCustomer(customer("c1", "Asha", 120));
  open("/customers");
  ASSERT_TRUE(settle([&] { return page<CustomerListScreen>() && page<CustomerListScreen>()->rowFor("c1"); }));
  page<CustomerListScreen>()->searchBar()->field()->setText("zz");
  // Makes sure that the search is in force before leaving. Without this, the empty field on the
  // next screen would prove nothing.
  ASSERT_EQ(page<CustomerListScreen>()->emptyText(), "No customers found for \"zz\"");

  open("/khata-ledger");
  ASSERT_TRUE(settle([&] { return page<KhataLedgerDashboardScreen>() != nullptr; }));
  auto* khata = page<KhataLedgerDashboardScreen>();
  EXPECT_TRUE(khata->searchBar()->field()->text().isEmpty());
  EXPECT_TRUE(settle([&] { return khata->rowFor("c1") != nullptr; }));
  // The field and the controller hold the search separately. A cleared field over a kept query
  // would show a shortened list with no visible reason.
  EXPECT_EQ(container->read(customerControllerProvider)->state().searchQuery, "");
  khata->searchBar()->field()->setText("zz");
  ASSERT_EQ(khata->emptyText(), "No accounts match \"zz\"");

  // The same check in the other direction, with the search now left on the khata screen.
  open("/customers");
  ASSERT_TRUE(settle([&] { return page<CustomerListScreen>() != nullptr; }));
  auto* list = page<CustomerListScreen>();
  EXPECT_TRUE(list->searchBar()->field()->text().isEmpty());
  EXPECT_TRUE(settle([&] { return list->rowFor("c1") != nullptr; }));
  EXPECT_EQ(list->tabs()->tabButton("all")->text(), "All Customers (1)");
}

// ---- the ledger ------------------------------------------------------------------------------------------------

TEST(KhataLedgerRulesTest, FiltersScopeAndFigures) {
  // A fixed time keeps the day limits the same whenever the test is run.
  const DateTime now = DateTime::utc(2026, 1, 10, 12, 0);
  const auto at = [&](int days) { return now.addMicroseconds(-std::int64_t(days) * 86'400'000'000LL); };
  // The entries are 1, 8, 40 and 2 days old, so the limits of 7 and 30 days each cut between them.
  // The last one has a type the screen has no filter for.
  const std::vector<LedgerTransaction> entries{
      {"a", "c", "Sale", "", "sale", 100, 100, at(1)},      {"b", "c", "Pay", "", "payment", 40, 60, at(8)},
      {"c", "c", "Open", "", "opening", 500, 500, at(40)}, {"d", "c", "Odd", "", "refund", 5, 55, at(2)},
  };
  const auto ids = [](const std::vector<LedgerTransaction>& list) {
    QStringList out;
    for (const auto& e : list) out << e.transactionId;
    return out;
  };
  // Entry b is 8 days old and falls out. Entry d stays because All lets unknown types through as
  // well.
  EXPECT_EQ(ids(KhataLedgerTransactionsScreen::filterLoadedTransactions(entries, "7", "All", now)),
            (QStringList{"a", "d"}));
  // Both filters apply together: b is the only payment, and at 8 days it is inside the 30.
  EXPECT_EQ(ids(KhataLedgerTransactionsScreen::filterLoadedTransactions(entries, "30", "Payment", now)),
            (QStringList{"b"}));
  EXPECT_EQ(ids(KhataLedgerTransactionsScreen::filterLoadedTransactions(entries, "AllTime", "Sale", now)),
            (QStringList{"a"}));
  const LoadedLedgerStats stats = LoadedLedgerStats::fromTransactions(entries);
  // 100 for the sale, 40 for the payment and 500 for the opening entry make 640. The 5 of the
  // unknown type would make it 645.
  EXPECT_EQ(stats.saleAmount + stats.paymentAmount + stats.openingAmount, 640);  // "refund" counts nowhere
  EXPECT_EQ(KhataLedgerTransactionsScreen::statementScopeLabel("7", "Sale"), "the last 7 days and sales only");
  EXPECT_EQ(KhataLedgerTransactionsScreen::statementScopeLabel("AllTime", "All"), "all dates and all transaction types");
  // The query gets the type in lower case, as the entries store it, and a start 30 days before
  // now. For all dates there is no start at all.
  const LedgerTransactionQuery q = KhataLedgerTransactionsScreen::statementQuery("30", "Payment", now);
  EXPECT_EQ(q.type, "payment");
  EXPECT_EQ(q.startDate, at(30));
  EXPECT_FALSE(KhataLedgerTransactionsScreen::statementQuery("AllTime", "All", now).startDate.has_value());
}

TEST_F(CustomerScreenTest, TheLedgerAppearsWithItsCustomerAndFiltersWhatIsHeld) {
  // Opened before the customer exists, so the screen first says not found. It then has to pick up
  // the customer by itself, without being opened again.
  open("/khata-ledger/c1/transactions");
  auto* ledger = page<KhataLedgerTransactionsScreen>();
  ASSERT_NE(ledger, nullptr);
  EXPECT_TRUE(ledger->isShowingNotFound());

  addCustomer("c1", "Asha", 1200);
  ASSERT_TRUE(settle([&] { return !ledger->isShowingNotFound() && ledger->shownRows() == 1; }));
  auto repository = container->read(customerRepositoryProvider);
  // Milliseconds times 1000, because DateTime counts in microseconds.
  const DateTime now = DateTime::fromMicrosecondsSinceEpoch(QDateTime::currentMSecsSinceEpoch() * 1000, true);
  blockingWait(repository->recordLedgerTransaction("c1", now, "", "Cash", "", 500, "credit"));
  ASSERT_TRUE(settle([&] { return ledger->shownRows() == 2; }));

  // The entry is found by its data value and not by the label, which changes with the language.
  ledger->typeFilter()->setCurrentIndex(ledger->typeFilter()->findData("Sale"));
  // The ledger holds the opening entry and one payment, so the sales filter leaves nothing. The
  // figure cards count the visible entries and drop to zero with it.
  EXPECT_EQ(ledger->shownRows(), 0);
  EXPECT_TRUE(ledger->findChild<QLabel*>("noTransactionsText"));
  auto* opening = ledger->findChild<StatCard*>("loadedOpeningCard");
  ASSERT_NE(opening, nullptr);
  EXPECT_EQ(opening->figureLabel()->text(), "₹0");
  EXPECT_EQ(opening->lineLabel()->text(), "0 visible entries");
  // The balance is the customer's own and ignores the filter: 1200 - 500 = 700.
  EXPECT_EQ(ledger->findChild<StatCard*>("currentBalanceCard")->figureLabel()->text(), "₹700");
  EXPECT_EQ(ledger->footerText(), "No older transactions.");

  ledger->typeFilter()->setCurrentIndex(ledger->typeFilter()->findData("All"));
  // The id of the payment is made while it is recorded and is not known here, so its row is found
  // by the start of its name.
  QWidget* row = nullptr;
  for (auto* w : ledger->findChildren<QWidget*>())
    if (w->objectName().startsWith("ledgerRow_tx_")) row = w;
  ASSERT_NE(row, nullptr);
  // The row shows local time, so the recorded moment is converted before its date and time are
  // compared.
  const QDateTime local = now.toLocal().toQDateTime();
  EXPECT_EQ(textOf(row, "rowDate"), QLocale(QLocale::English).toString(local.date(), "dd MMM yyyy"));
  EXPECT_EQ(textOf(row, "rowTime"), DateTimeUtils::formatTime(local));
  EXPECT_EQ(textOf(row, "rowAmount"), "-₹500");
  EXPECT_TRUE(syncCalls.contains(false));  // copied the customer's dues in as it opened

  // A deleted invoice's reversal is shown as what it is, and is not counted as paid.
  const LedgerTransaction reversal{"bill_x_delete_1", "c1", "Invoice Deleted", "", "reversal", 200, 500, now};
  blockingWait(store()->doc("businesses/b1/customers/c1/ledger_transactions/bill_x_delete_1").set(reversal.toJson()));
  ASSERT_TRUE(settle([&] { return ledger->rowFor("bill_x_delete_1") != nullptr; }));
  EXPECT_EQ(ledger->rowFor("bill_x_delete_1")->findChild<StatusBadge*>()->text(), "Reversal");
  EXPECT_EQ(textOf(ledger->rowFor("bill_x_delete_1"), "rowAmount"), "-₹200");
  // Still the one payment of 500. Counting the reversal as paid would show 700.
  EXPECT_EQ(ledger->findChild<StatCard*>("loadedPaidCard")->figureLabel()->text(), "₹500");
}

// Each figure card is as far from the theme's texts in the dark theme as in the light one: the
// label and the line under it are the theme's, so a pale card under the dark theme would hide them.
TEST_F(CustomerScreenTest, TheLedgerFiguresStayReadableInTheDarkTheme) {
  addCustomer("c1", "Asha", 1200);
  // The contrast ratio of the web accessibility guidelines (WCAG): 1 for two equal colours, 21 for
  // black on white.
  const auto contrast = [](const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
      // Turns a stored colour value from 0 to 1 into linear light. The weights for red, green and
      // blue apply to linear values only.
      const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
      return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
  };
  for (const AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    SCOPED_TRACE(mode == AppThemeMode::dark ? "dark" : "light");
    ThemeController::instance().setMode(mode);
    // In the second round the ledger from the first is still the current page. Going through the
    // customer list opens it anew after the theme was set.
    open("/customers");
    open("/khata-ledger/c1/transactions");
    auto* ledger = page<KhataLedgerTransactionsScreen>();
    ASSERT_TRUE(settle([&] { return ledger && ledger->shownRows() == 1; }));
    // Read inside the loop because the text colour changes with the theme.
    const QColor secondary = appThemeTokens().textSecondary;
    for (const char* name : {"loadedOpeningCard", "loadedAddedCard", "loadedPaidCard", "currentBalanceCard"}) {
      auto* card = ledger->findChild<StatCard*>(name);
      ASSERT_NE(card, nullptr) << name;
      EXPECT_GE(contrast(card->background(), secondary), 3.0) << name << " " << card->background().name().toStdString();
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
}

// The Hindi labels are longer than the narrow figure cards: each shows whole (on two lines where
// it must) and the figures of the row stay on one line.
TEST_F(CustomerScreenTest, TheLedgerFigureLabelsShowWholeInHindi) {
  addCustomer("c1", "Asha", 1200);
  applyAppLanguage(QLocale(QLocale::Hindi));
  // Runs on the way out however the test ends. A failed ASSERT returns early and would otherwise
  // leave Hindi on for the next tests.
  const auto english = qScopeGuard([] { applyAppLanguage(QLocale(QLocale::English)); });
  open("/customers");
  open("/khata-ledger/c1/transactions");
  auto* ledger = page<KhataLedgerTransactionsScreen>();
  ASSERT_TRUE(settle([&] { return ledger && ledger->shownRows() == 1; }));
  // Holds the height of the previous card's figure. It is empty before the first card, which is
  // then compared with itself.
  std::optional<int> figureTop;
  for (const char* name : {"loadedOpeningCard", "loadedAddedCard", "loadedPaidCard", "currentBalanceCard"}) {
    auto* card = ledger->findChild<StatCard*>(name);
    ASSERT_NE(card, nullptr) << name;
    QLabel* caption = card->captionLabel();
    const QRect room = caption->contentsRect();
    // Measures the space the text needs at the label's real width. The height of 10000 is just
    // room to wrap freely, and wrapping is measured only if the label itself wraps.
    const QRect needed = QFontMetrics(caption->font())
                             .boundingRect(QRect(0, 0, room.width(), 10000),
                                           Qt::AlignLeft | (caption->wordWrap() ? Qt::TextWordWrap : 0), caption->text());
    // Too wide means a word or an unwrapped line is cut off at the side, too high means a wrapped
    // line is cut off below. Both are needed to say that the text shows whole.
    EXPECT_LE(needed.width(), room.width()) << name;
    EXPECT_LE(needed.height(), room.height()) << name;
    EXPECT_LE(card->lineLabel()->geometry().bottom(), card->contentsRect().bottom()) << name;
    // Each figure has its position relative to its own card, so it is mapped to the ledger before
    // the heights are compared.
    const int top = card->figureLabel()->mapTo(ledger, QPoint()).y();
    EXPECT_EQ(top, figureTop.value_or(top)) << name;
    figureTop = top;
  }
}

// For review: the ledger with its figure cards in each look, 1280 and 800 wide.
TEST_F(CustomerScreenTest, DISABLED_LedgerForReview) {
  addCustomer("c1", "Asha", 1200);
  ThemeController::instance().attach(qApp);
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    open("/customers");
    open("/khata-ledger/c1/transactions");
    // Waits for the customer's one entry, so the pictures show the filled ledger and not the
    // loading state.
    settle([&] { return page<KhataLedgerTransactionsScreen>() && page<KhataLedgerTransactionsScreen>()->shownRows() == 1; });
    for (const QSize& size : test::reviewSizes()) {
      window->resize(size);
      // The new size reaches the layout through events, so they are run before the picture is
      // taken.
      test::runEventsFor(200);
      window->grab().save(QStringLiteral("%1/khata_ledger_%2_%3x%4.png")
                              .arg(test::screenshotFolder(), look.name)
                              .arg(size.width())
                              .arg(size.height()));
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

TEST_F(CustomerScreenTest, TheFooterRetryRefreshesUnlessOlderHistoryWaits) {
  addCustomer("c1", "Asha", 1200);
  open("/khata-ledger/c1/transactions");
  auto* ledger = page<KhataLedgerTransactionsScreen>();
  ASSERT_TRUE(settle([&] { return ledger->shownRows() == 1; }));
  // The same controller that the screen uses for this customer, so a refresh made here shows on
  // the screen.
  auto history = container->read(customerTransactionsControllerProvider("c1"));
  firebase->embeddedDocumentStore()->setOnline(false);
  blockingWait(history->refresh());
  EXPECT_EQ(ledger->errorText(), "Older ledger history requires an internet connection.");
  // This decides what a retry does: with no older pages left it refreshes, otherwise it would ask
  // for the next page.
  EXPECT_FALSE(history->state().hasMore);
  firebase->embeddedDocumentStore()->setOnline(true);
  ledger->retry();  // no more history: a refresh, which clears the failure
  ASSERT_TRUE(settle([&] { return !history->state().error.has_value(); }));
  EXPECT_EQ(ledger->footerText(), "No older transactions.");
}

TEST_F(CustomerScreenTest, AStatementFailureSaysSoWithoutItsCause) {
  addCustomer("c1", "Asha", 1200);
  open("/khata-ledger/c1/transactions");
  auto* ledger = page<KhataLedgerTransactionsScreen>();
  ASSERT_TRUE(settle([&] { return ledger->shownRows() == 1; }));
  firebase->embeddedDocumentStore()->setOnline(false);
  // The export first asks what to do and waits for the answer, so it is watched with probe() while
  // the test clicks the button. The store is offline before it begins.
  auto exporting = probe(ledger->exportStatement());
  ASSERT_TRUE(settle([&] { return window->findChild<AppButton*>("confirmationAction_download_pdf") != nullptr; }));
  window->findChild<AppButton*>("confirmationAction_download_pdf")->click();
  ASSERT_TRUE(settle([&] { return exporting.isDone(); }));
  // The user gets a general message and is not shown the connection failure behind it.
  EXPECT_TRUE(snacks().contains("Could not save statement PDF. Please try again."));
  // Must be cleared after a failure too, so that the user can export again.
  EXPECT_FALSE(ledger->isExporting());
  firebase->embeddedDocumentStore()->setOnline(true);
}

}  // namespace
}  // namespace zk
