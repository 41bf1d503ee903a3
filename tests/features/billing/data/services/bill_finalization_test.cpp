/*
 * Finalises draft bills through the billing service and then reads the stored documents back, so
 * that the returned bill, the stock, the customer's dues, the ledger and the invoice counter are
 * checked against each other. A case first puts its products, customers, counter or settings, then
 * calls finalize for a sale that must succeed, or checks the code of the AppException for one that
 * must not. The clock belongs to the fixture and moves when a case moves it, which is why times
 * are compared exactly. State carries over within a test, so the order of its steps matters. The
 * last test calls the static validation alone and reads nothing back from the store.
 */
#include <gtest/gtest.h>

#include "features/billing/billing_fixture.h"
#include "features/billing/domain/models/billing_ui_metadata.h"
#include "shared/models/ledger_transaction.h"
#include "shared/models/stock_movement.h"

namespace zk {
namespace {

using test::runTask;

// Adds one shared draft to the billing fixture. Its sums are 2 x 300 + 1 x 400 + 1 x 0 = 1000,
// less 400 paid, which leaves the 600 that the bill, QR, customer and ledger checks rely on.
class BillFinalizationTest : public test::BillingFixture {
 protected:
  // A bill of 1000.00 for customer c1 with 400.00 paid: 2 x p1 at 300, 1 x p2
  // at 400, and a typed-in line that touches no stock.
  Bill creditBill() {
    // The price is 0 so that the typed-in line leaves the total at 1000. No product is stored
    // under manual_1, so a stock lookup for this line would refuse the whole bill.
    BillItem manual = line("manual_1", 1, 0);
    manual.isManualItem = true;
    manual.itemSource = "manual";
    manual.productName = "Labour";
    Bill b = draft("bill-1", {line("p1", 2, 300), line("p2", 1, 400), manual}, 400);
    b.customerId = "c1";
    b.customerName = "Ravi";
    // A number already on the draft must lose to the counter: the finalised bill is expected to
    // carry ZK-2026-000042 instead.
    b.invoiceNumber = "TYPED-9";
    b.notes = "Pack well";
    return b.recalculated();
  }
};

// Follows one credit sale through all the documents it touches. The starting values are picked so
// that a wrong operand shows: stock goes from 5 to 3 and from 1 to 0, the customer's due from 100
// to 700, and the counter from 41 to 42.
TEST_F(BillFinalizationTest, WritesEveryDocumentOfTheSale) {
  putProduct(product("p1", 5));
  putProduct(product("p2", 1));
  putCustomer(customer("c1", 100, 25));
  put("businesses/b1/bill_counters/main", ValueMap{{"currentNumber", 41}, {"financialYear", "2026"}});
  // Taken before the call, because the bill, the movement, the product, the customer and the
  // counter must all carry this same instant.
  const DateTime at = now();

  const Bill result = finalize(creditBill());

  // The bill.
  EXPECT_EQ(result.invoiceNumber, "ZK-2026-000042");
  EXPECT_EQ(result.status, "finalized");
  EXPECT_EQ(result.customerId, "c1");
  EXPECT_EQ(result.version, 1);
  EXPECT_EQ(result.createdBy, "u1");
  EXPECT_EQ(result.updatedAt, at);
  EXPECT_EQ(result.invoiceDate, at);
  // Six days of 86,400,000,000 microseconds are added, so the invoice date counts as the first day
  // and the due date as the seventh.
  EXPECT_EQ(result.dueDate, at.addMicroseconds(6LL * 86'400'000'000LL));
  EXPECT_EQ(result.invoiceTemplateId, "clean_retail_invoice");
  EXPECT_EQ(result.termsAndConditions, "Goods once sold are not returned.");
  EXPECT_EQ(result.grandTotal, 1000);
  EXPECT_EQ(result.dueAmount, 600);
  EXPECT_EQ(result.paymentStatus, "partial");
  // The QR asks for the 600.00 still due, not for the total of 1000. The @ of the UPI id is
  // escaped as %40 and spaces are written as plus signs.
  EXPECT_EQ(result.qrPaymentData,
            "upi://pay?pa=sharma%40okaxis&pn=Sharma+Stores&am=600.00&cu=INR&tn=Invoice+ZK-2026-000042");
  const backend::DocumentSnapshot stored = get("businesses/b1/bills/bill-1");
  ASSERT_TRUE(stored.exists);
  // Beside the bill, the store's own time of the finalisation, which the
  // delete window counts from.
  ValueMap written = stored.data;
  // The stamp is checked and then removed because the returned bill's JSON does not hold it; with
  // it left in, the comparison of the whole document below would fail.
  EXPECT_TRUE(written.value("serverCreatedAt").isTimestamp());
  written.remove("serverCreatedAt");
  EXPECT_EQ(written, result.toFirestoreJson());
  // The search field holds the number in lower case, so a search has to lower its text the same
  // way to match.
  EXPECT_EQ(stored.data.value("invoiceNumberSearch"), Value("zk-2026-000042"));

  // Stock: two sale movements and two product updates; the manual line none.
  const auto movements = list("businesses/b1/stock_movements");
  ASSERT_EQ(movements.size(), 2u);
  // Read by its id instead of by list position, which ties the first movement id handed out to the
  // first line of the bill.
  const StockMovement first = StockMovement::fromJson(get("businesses/b1/stock_movements/mv-1").data);
  EXPECT_EQ(first.productId, "p1");
  EXPECT_EQ(first.type, "sale");
  EXPECT_EQ(first.quantity, 2);
  EXPECT_EQ(first.previousStock, 5);
  EXPECT_EQ(first.newStock, 3);
  EXPECT_EQ(first.referenceId, "bill-1");
  EXPECT_EQ(first.referenceType, "bill");
  EXPECT_EQ(first.notes, "Invoice ZK-2026-000042");
  EXPECT_EQ(first.createdAt.microsecondsSinceEpoch(), at.microsecondsSinceEpoch());
  const ValueMap p1 = get("businesses/b1/products/p1").data;
  EXPECT_EQ(p1.value("currentStock"), Value(3));
  EXPECT_EQ(p1.value("isLowStock"), Value(false));
  // 22.5 is the value of the 3 units left, 7.5 for one unit; the selling price of 300 on the bill
  // plays no part in it.
  EXPECT_EQ(p1.value("stockValue"), Value(22.5));
  // A stored product starts at version 3 here, and one sale raises it by one even though two units
  // were sold.
  EXPECT_EQ(p1.value("version"), Value(4));
  EXPECT_EQ(p1.value("updatedAt"), Value(at.toTimestamp()));
  // The name is still there, so the sale changes the stock fields and keeps the rest of the
  // product document.
  EXPECT_EQ(p1.value("name"), Value("Product p1"));
  const ValueMap p2 = get("businesses/b1/products/p2").data;
  EXPECT_EQ(p2.value("currentStock"), Value(0));
  EXPECT_EQ(p2.value("isLowStock"), Value(true));

  // The customer owes the due part and the ledger says so.
  const Customer c1 = storedCustomer("c1");
  // The old due of 100 plus the 600 left on this bill. The overdue part stays at 25, and the 400
  // paid with the sale is not added to the month's payments, which stay at 50.
  EXPECT_EQ(c1.dueAmount, 700);
  EXPECT_EQ(c1.overdueAmount, 25);
  EXPECT_EQ(c1.version, 5);
  EXPECT_EQ(c1.updatedAt.microsecondsSinceEpoch(), at.microsecondsSinceEpoch());
  EXPECT_EQ(c1.paidAmountMonth, 50);
  const LedgerTransaction entry =
      LedgerTransaction::fromJson(get("businesses/b1/customers/c1/ledger_transactions/bill_bill-1_sale").data, now());
  EXPECT_EQ(entry.title, "Invoice Sale");
  EXPECT_EQ(entry.subtitle, "Invoice ZK-2026-000042");
  EXPECT_EQ(entry.type, "sale");
  // The ledger entry carries the unpaid 600, not the total of 1000. Its running balance takes due
  // and overdue together: 700 + 25 = 725.
  EXPECT_EQ(entry.amount, 600);
  EXPECT_EQ(entry.runningBalance, 725);

  // The counter, and the low-stock check of both products after the commit.
  EXPECT_EQ(get("businesses/b1/bill_counters/main").data,
            (ValueMap{{"currentNumber", 42}, {"prefix", "ZK"}, {"financialYear", "2026"}, {"updatedAt", at.toTimestamp()}}));
  // One notice for each stock line, in the order of the bill and with the stock after the sale. p1
  // is reported although it is not low, and the manual line is left out.
  ASSERT_EQ(notifications->seen.size(), 2u);
  EXPECT_EQ(notifications->seen[0].productId, "p1");
  EXPECT_EQ(notifications->seen[1].currentStock, 0);
  EXPECT_TRUE(notifications->seen[1].isLowStock);
}

// Runs through the rules for the next number: the stored number plus one when the stored year is
// the current UTC year, otherwise 1. A counter whose number is missing, text, negative or
// fractional refuses the bill instead of starting again from 1, which could repeat numbers already
// given out.
TEST_F(BillFinalizationTest, NumberingAcrossYearsAndCounters) {
  struct Case {
    const char* name;
    std::optional<ValueMap> counter;
    QDateTime at;
    QString expected;  // empty: invoice-counter-failure
  };
  const QDateTime march(QDate(2026, 3, 10), QTime(6, 30), QTimeZone::utc());
  // 00:30 on 1 January in India is still 31 December in UTC.
  const QDateTime newYearIndia(QDate(2026, 12, 31), QTime(19, 0), QTimeZone::utc());
  // Six digits are a minimum width, not a limit: 41 gives 000042, while 999999 gives 1000000 in
  // full. The 41 stored for 2025 is ignored in 2026. At 19:00 UTC on 31 December the year is still
  // 2026, so 7 goes on to 8.
  const Case cases[] = {
      {"first bill", std::nullopt, march, "ZK-2026-000001"},
      {"same year", ValueMap{{"currentNumber", 41}, {"financialYear", "2026"}}, march, "ZK-2026-000042"},
      {"new year restarts", ValueMap{{"currentNumber", 41}, {"financialYear", "2025"}}, march, "ZK-2026-000001"},
      {"seven digits", ValueMap{{"currentNumber", 999999}, {"financialYear", "2026"}}, march, "ZK-2026-1000000"},
      {"UTC year decides", ValueMap{{"currentNumber", 7}, {"financialYear", "2026"}}, newYearIndia, "ZK-2026-000008"},
      {"text counter", ValueMap{{"currentNumber", "7"}, {"financialYear", "2026"}}, march, ""},
      {"negative counter", ValueMap{{"currentNumber", -1}, {"financialYear", "2026"}}, march, ""},
      {"fractional counter", ValueMap{{"currentNumber", 1.5}, {"financialYear", "2026"}}, march, ""},
      {"no number", ValueMap{{"financialYear", "2026"}}, march, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    clock.advanceTo(c.at);
    // Without a counter in the case the document is removed, so that the case starts from no
    // counter at all, whatever ran before it.
    if (c.counter) put("businesses/b1/bill_counters/main", *c.counter);
    else runTask(store->doc("businesses/b1/bill_counters/main").remove());
    // A fresh id for each case, because finalising an id a second time is refused before its
    // number could be compared.
    const QString id = QString("bill-%1").arg(++n);
    // The false makes a line that tracks no stock, so no product has to be stored for it.
    Bill b = draft(id, {line("m", 1, 10, false)});
    if (c.expected.isEmpty()) {
      EXPECT_EQ(codeOf(service->finalizeBill(b)), "invoice-counter-failure") << c.name;
      // The refusal must come before anything is written: a bill stored without a valid number
      // would block a later attempt with the same id.
      EXPECT_FALSE(get("businesses/b1/bills/" + id).exists) << c.name;
    } else {
      EXPECT_EQ(finalize(b).invoiceNumber, c.expected) << c.name;
    }
  }
  // A blank prefix in the settings document numbers with ZK too.
  put("businesses/b1/settings/invoice", ValueMap{{"invoicePrefix", "  "}});
  // The cases above leave a counter behind; with it gone, the expected number is 1 again.
  runTask(store->doc("businesses/b1/bill_counters/main").remove());
  EXPECT_EQ(finalize(draft("bill-blank", {line("m", 1, 10, false)})).invoiceNumber, "ZK-2026-000001");
}

// Three sales of the same product overlap, two through one service and one through a second store.
// They compete for the counter and for the stock of p1, so a run that kept what it read before
// another one committed would repeat a number or lose a stock change.
TEST_F(BillFinalizationTest, ContendedRunsReadAgainAndNeverShareANumber) {
  putProduct(product("p1", 10));
  // Outcomes are captured rather than awaited one at a time with runTask, which would finish each
  // sale before the next began and leave nothing to compete.
  auto out1 = std::make_shared<test::detail::TaskOutcome<Bill>>();
  auto outA = std::make_shared<test::detail::TaskOutcome<Bill>>();
  auto outB = std::make_shared<test::detail::TaskOutcome<Bill>>();
  auto run1 = test::detail::capture(service->finalizeBill(draft("bill-a", {line("p1", 2, 10)})), out1);
  auto runA = test::detail::capture(service->finalizeBill(draft("bill-b", {line("p1", 3, 10)})), outA);
  // A second program on the same data folder.
  auto other = openStore();
  auto otherService = makeService(other);
  auto runB = test::detail::capture(otherService->finalizeBill(draft("bill-c", {line("p1", 4, 10)})), outB);
  // Waits for all three to be done, since reading an outcome earlier would say nothing about its
  // error. The limit of 15 seconds turns a run that never ends into a failure.
  ASSERT_TRUE(test::waitUntil([&] { return out1->done && outA->done && outB->done; }, 15000));
  ASSERT_FALSE(out1->error);
  ASSERT_FALSE(outA->error);
  ASSERT_FALSE(outB->error);
  QStringList numbers;
  for (const auto& doc : list("businesses/b1/bills")) numbers << doc.data.value("invoiceNumber").toString();
  // Which sale gets which number depends on who commits first, so the numbers are compared as a
  // sorted list.
  numbers.sort();
  EXPECT_EQ(numbers, (QStringList{"ZK-2026-000001", "ZK-2026-000002", "ZK-2026-000003"}));
  // 10 - 2 - 3 - 4 = 1, and the version goes from 3 to 6: one step for each sale that committed,
  // none for attempts that had to read again.
  EXPECT_EQ(get("businesses/b1/products/p1").data.value("currentStock"), Value(1));
  EXPECT_EQ(get("businesses/b1/products/p1").data.value("version"), Value(6));
  EXPECT_EQ(list("businesses/b1/stock_movements").size(), 3u);
}

// Sends bills that the stored products or customers do not allow, then checks that they left no
// trace. The codes and the texts are both compared, because the text names the product and the
// stock that is left.
TEST_F(BillFinalizationTest, RefusalsLeaveTheBackendUnchanged) {
  Product deleted = product("gone", 5);
  deleted.isDeleted = true;
  Product inactive = product("idle", 5);
  inactive.isActive = false;
  // Stored with a unit that differs from the one line() gives its items, which is the change that
  // counts as a conflict.
  Product boxes = product("box", 5);
  boxes.unit = "box";
  for (const Product& p : {product("p1", 2), deleted, inactive, boxes}) putProduct(p);
  Customer removed = customer("c-del");
  removed.isDeleted = true;
  putCustomer(removed);
  struct Case {
    const char* name;
    Bill bill;
    QString code;
    QString message;
  };
  Bill deletedCustomer = draft("x5", {line("m", 1, 10, false)});
  deletedCustomer.customerId = "c-del";
  Bill missingCustomer = draft("x6", {line("m", 1, 10, false)});
  missingCustomer.customerId = "nobody";
  const Case cases[] = {
      {"insufficient", draft("x1", {line("p1", 3, 10)}), "insufficient-stock", "Insufficient stock for Product p1. Available: 2."},
      {"missing product", draft("x2", {line("none", 1, 10)}), "product-not-found", "Product none was not found in inventory."},
      {"deleted product", draft("x3", {line("gone", 1, 10)}), "product-deleted-conflict", "Product gone was deleted from inventory."},
      {"inactive product", draft("x4", {line("idle", 1, 10)}), "product-inactive", "Product idle is inactive and cannot be billed."},
      {"unit changed", draft("x7", {line("box", 1, 10)}), "product-version-conflict",
       "Product box changed after it was added. Reload the product and try again."},
      {"deleted customer", deletedCustomer, "customer-unavailable", "Selected customer is inactive or deleted."},
      {"missing customer", missingCustomer, "customer-not-found", "Selected customer was not found. Please reselect."},
  };
  for (const Case& c : cases) {
    try {
      finalize(c.bill);
      // Reached when the sale wrongly goes through. It records the failure without throwing, so
      // the remaining cases still run.
      ADD_FAILURE() << c.name;
    } catch (const AppException& e) {
      EXPECT_EQ(e.codeOr(), c.code) << c.name;
      EXPECT_EQ(e.message(), c.message) << c.name;
    }
  }
  EXPECT_TRUE(list("businesses/b1/bills").empty());
  EXPECT_TRUE(list("businesses/b1/stock_movements").empty());
  // The counter is still missing, so a refused bill does not use up a number and leave a gap in
  // the series.
  EXPECT_FALSE(get("businesses/b1/bill_counters/main").exists);
  EXPECT_EQ(get("businesses/b1/products/p1").data.value("version"), Value(3));

  // A second finalisation of one id.
  finalize(draft("twice", {line("m", 1, 10, false)}));
  EXPECT_EQ(codeOf(service->finalizeBill(draft("twice", {line("m", 1, 10, false)}))), "bill-already-finalized");

  // An invalid UPI id stops finalisation while the QR is on.
  seedBusiness([](BusinessProfile& p) { p.upiId = "sharma"; });
  // The id "upi" is finalised again just below with the QR switched off. That works because this
  // refusal stored no bill; otherwise the second call would report bill-already-finalized.
  EXPECT_EQ(codeOf(service->finalizeBill(draft("upi", {line("m", 1, 10, false)}))), "invalid-upi-id");
  put("businesses/b1/settings/invoice", ValueMap{{"showQrCode", false}});
  EXPECT_FALSE(finalize(draft("upi", {line("m", 1, 10, false)})).qrPaymentData);
}

TEST_F(BillFinalizationTest, ProductVersionAloneNoLongerConflicts) {
  // Another sale raised the version since the line was added; price and tax
  // are the line's own, so only a change of unit would matter.
  putProduct(product("p1", 5, 9));
  Bill b = draft("bill-1", {line("p1", 1, 10)});
  EXPECT_EQ(finalize(b).status, "finalized");
  // A line that carries no product version at all must pass as well. Together the two sales take
  // the stock from 5 to 3.
  BillItem unversioned = line("p1", 1, 10);
  unversioned.productVersion.reset();
  EXPECT_EQ(finalize(draft("bill-2", {unversioned})).status, "finalized");
  EXPECT_EQ(get("businesses/b1/products/p1").data.value("currentStock"), Value(3));
}

// A customer may be chosen by id or found by the phone on the bill. A chosen customer who is
// deleted refuses the sale elsewhere in these tests, but an inactive one found by phone is merely
// left off the bill.
TEST_F(BillFinalizationTest, CustomersByChoiceOrByPhone) {
  Customer byPhone = customer("c2");
  byPhone.gstin = "27ABCDE1234F1Z5";
  putCustomer(byPhone);
  Customer deletedByPhone = customer("c3");
  // Despite the variable's name this customer is inactive, not deleted.
  deletedByPhone.isActive = false;
  putCustomer(deletedByPhone);
  putCustomer(customer("c1", 10));

  // A walk-in bill whose phone matches an active customer is charged to it.
  Bill walkIn = draft("w1", {line("m", 1, 100, false)});
  walkIn.customerPhone = byPhone.phone;
  const Bill attached = finalize(walkIn);
  EXPECT_EQ(attached.customerId, "c2");
  // The bill takes over the GSTIN of the customer found by phone; the draft had none set here.
  EXPECT_EQ(attached.customerGstin, "27ABCDE1234F1Z5");
  EXPECT_EQ(storedCustomer("c2").dueAmount, 100);

  // Found by phone but inactive: finalised as a walk-in bill.
  Bill inactive = draft("w2", {line("m", 1, 100, false)});
  inactive.customerPhone = deletedByPhone.phone;
  EXPECT_FALSE(finalize(inactive).customerId);
  EXPECT_EQ(storedCustomer("c3").dueAmount, 0);

  // Fully paid with a chosen customer: the id is kept, nothing is charged.
  Bill paid = draft("w3", {line("m", 1, 100, false)}, 100);
  paid.customerId = "c1";
  EXPECT_EQ(finalize(paid).customerId, "c1");
  // Still the version it was stored with, so a sale with nothing due does not write the customer
  // document at all, and no ledger entry appears.
  EXPECT_EQ(storedCustomer("c1").version, 4);
  EXPECT_TRUE(list("businesses/b1/customers/c1/ledger_transactions").empty());
}

// The creation time kept is the earlier of the draft's own and the current time: an hour ahead is
// pulled back to now, a minute ago stays. The rest covers when a bill gets no QR and a notifier
// that fails.
TEST_F(BillFinalizationTest, ClockFaultsAndQrRules) {
  // A draft stamped in the future cannot stretch the deletion window.
  Bill future = draft("f1", {line("m", 1, 100, false)});
  future.createdAt = now().addMicroseconds(3600LL * 1'000'000);
  EXPECT_EQ(finalize(future).createdAt, now());
  Bill past = draft("f2", {line("m", 1, 100, false)});
  past.createdAt = now().addMicroseconds(-60LL * 1'000'000);
  EXPECT_EQ(finalize(past).createdAt, past.createdAt);

  // Nothing due: no payment QR.
  EXPECT_FALSE(finalize(draft("f3", {line("m", 1, 100, false)}, 100)).qrPaymentData);
  // A business billing in dollars gets no rupee QR.
  seedBusiness([](BusinessProfile& p) { p.currencyCode = "USD"; });
  EXPECT_FALSE(finalize(draft("f4", {line("m", 1, 100, false)})).qrPaymentData);
  // No UPI id: no QR either.
  seedBusiness([](BusinessProfile& p) { p.upiId = ""; });
  EXPECT_FALSE(finalize(draft("f5", {line("m", 1, 100, false)})).qrPaymentData);

  // A failing low-stock notice never fails the sale.
  notifications->fail = true;
  putProduct(product("p1", 1));
  EXPECT_EQ(finalize(draft("f6", {line("p1", 1, 10)})).status, "finalized");
  // The notice was attempted and failed, yet the sale stands. It is the single one seen because
  // the earlier bills in this test have no stock lines.
  EXPECT_EQ(notifications->seen.size(), 1u);
}

TEST_F(BillFinalizationTest, ValidationBeforeAnyBackendAccess) {
  // Gives "code: message" for a refused bill and an empty string for an accepted one, so an empty
  // expectation in the table means the bill must pass.
  const auto codeFor = [](const Bill& b) -> QString {
    try {
      BillingFirestoreService::validateFinalBill(b);
    } catch (const AppException& e) {
      return e.codeOr() + ": " + e.message();
    }
    return QString();
  };
  const auto base = [this](std::vector<BillItem> items) { return draft("v", std::move(items)); };
  std::vector<BillItem> fifty;
  // The ids differ because a repeated product is refused under a code of its own, which would hide
  // the line limit.
  for (int i = 0; i < 50; ++i) fifty.push_back(line(QString("p%1").arg(i), 1, 1, false));
  std::vector<BillItem> fiftyOne = fifty;
  fiftyOne.push_back(line("p50", 1, 1, false));

  Bill longName = base({line("a", 1, 10)});
  longName.customerName = QString(101, 'n');
  Bill badPhone = base({line("a", 1, 10)});
  badPhone.customerPhone = "12345";
  Bill badGst = base({line("a", 1, 10)});
  // Has the right length and shape; it differs from the valid number used for customer c2 in the
  // last character alone, the check character.
  badGst.customerGstin = "27ABCDE1234F1Z6";
  Bill longNotes = base({line("a", 1, 10)});
  longNotes.notes = QString(251, 'x');
  // The stored notes text also holds the 400 characters of the invoice number, far above 250. The
  // bill must pass because the limit applies to the visible notes, which are exactly 250.
  BillingUiMetadata okNotes;
  okNotes.visibleNotes = QString(250, 'x');
  okNotes.invoiceNumber = QString(400, 'y');
  Bill metadataNotes = base({line("a", 1, 10)});
  metadataNotes.notes = okNotes.toNotes();
  Bill negativePaid = base({line("a", 1, 10)});
  negativePaid.paidAmount = -1;
  Bill overPaid = base({line("a", 1, 10)});
  overPaid.paidAmount = 10.01;
  BillItem discount = line("a", 3, 10);
  // 3 x 10 = 30, so this discount equals the line's subtotal and is still allowed; one paisa more,
  // 30.01, is refused.
  discount.discount = 30;
  BillItem tooMuch = line("a", 3, 10);
  tooMuch.discount = 30.01;
  BillItem qty51 = line("a", 51, 1);
  BillItem noUnit = line("a", 1, 1);
  noUnit.unit = " ";
  BillItem pricey = line("a", 1, 100000);
  BillItem longHsn = line("a", 1, 1);
  longHsn.hsnCode = QString(21, '1');
  // An item name has the product name's limit; a longer one makes an invoice row no page holds.
  BillItem longItem = line("a", 1, 1);
  longItem.productName = QString(10240, 'n');
  BillItem fullItem = line("a", 1, 1);
  // 39 characters with the blanks, 35 without them: the limit counts the trimmed name.
  fullItem.productName = QStringLiteral("  ") + QString(35, 'n') + QStringLiteral("  ");
  Bill gst = base({line("a", 1, 10)});
  gst.billType = "gst";
  // Set on the item inside the bill after it was drafted, together with the gst bill type, so the
  // percentage check sees 101.
  gst.items[0].taxPercent = 101;
  Bill charge = base({line("a", 1, 10)});
  charge.extraCharges = {BillExtraCharge{"", QString(51, 'c'), 5}};

  struct Case {
    const char* name;
    Bill bill;
    QString expected;
  };
  // Most limits appear as a pair, the last value accepted and the first one refused, such as 50
  // and 51 lines or a quantity of 50 and 51. A negative paid amount shares its code and text with
  // an overpayment.
  const Case cases[] = {
      {"empty", base({}), "empty-bill: Add at least one item before finalizing the bill."},
      {"name", longName, "invalid-customer: Customer name cannot exceed 100 characters."},
      {"phone", badPhone, "invalid-customer: Enter a valid 10 digit mobile number"},
      {"gstin", badGst, "invalid-customer: Enter a valid 15-character GSTIN"},
      {"notes", longNotes, "invalid-notes: Notes cannot exceed 250 characters."},
      {"notes beside metadata", metadataNotes, ""},
      {"negative paid", negativePaid, "invalid-paid-amount: Paid amount cannot be greater than bill total."},
      {"over paid", overPaid, "invalid-paid-amount: Paid amount cannot be greater than bill total."},
      {"fifty lines", base(fifty), ""},
      {"fifty-one lines", base(fiftyOne), "bill-line-limit-exceeded: A bill can contain up to 50 different products."},
      {"duplicate", base({line("a", 1, 1), line("a", 2, 1)}),
       "duplicate-bill-item: Duplicate item found in bill. Please reload and try again."},
      {"quantity 50", base({line("a", 50, 1)}), ""},
      {"quantity 51", base({qty51}), "invalid-bill-quantity: Maximum quantity per product in one bill is 50."},
      {"quantity 0", base({line("a", 0, 1)}), "invalid-bill-quantity: Quantity must be greater than zero."},
      {"unit", base({noUnit}), "invalid-unit: Unit is required"},
      {"price", base({pricey}), "invalid-bill-amount: Selling price cannot exceed ₹99,999.99."},
      {"hsn", base({longHsn}), "invalid-hsn: HSN/SAC cannot exceed 20 characters."},
      {"item name", base({longItem}), "invalid-item-name: Item name cannot exceed 35 characters."},
      {"item name 35", base({fullItem}), ""},
      {"tax", gst, "invalid-bill-amount: Tax percent must be between 0 and 100."},
      // Another line keeps the total above zero, so the line's own check speaks.
      {"discount equal", base({discount, line("b", 1, 10)}), ""},
      {"discount over", base({tooMuch, line("b", 1, 10)}), "invalid-discount: Discount cannot exceed item subtotal for Product a."},
      {"charge name", charge, "invalid-extra-charge: Charge name cannot exceed 50 characters."},
  };
  for (const Case& c : cases) EXPECT_EQ(codeFor(c.bill), c.expected) << c.name;
}

}  // namespace
}  // namespace zk
