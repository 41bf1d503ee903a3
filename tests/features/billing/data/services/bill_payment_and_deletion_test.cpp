#include <gtest/gtest.h>

#include <QDir>

#include "core/platform/application_access_rules.h"
#include "core/services/dashboard_figures_summary.h"
#include "shared/models/money_rounding.h"
#include "features/customer/data/services/customer_firestore_service.h"
#include "features/customer/domain/repositories/customer_repository.h"
#include "features/billing/domain/services/invoice_delete_policy.h"
#include "features/billing/billing_fixture.h"
#include "shared/models/ledger_transaction.h"
#include "shared/models/stock_movement.h"

namespace zk {
namespace {

using test::runTask;

class BillPaymentTest : public test::BillingFixture {
 protected:
  // A finalised bill of grand total 1000.00 with 400.00 paid, for customer c1.
  Bill finalizedFor(const QString& id, const Customer& c, double total = 1000, double paid = 400) {
    putCustomer(c);
    Bill b = draft(id, {line("m", 1, total, false)}, paid);
    b.customerId = c.customerId;
    return finalize(b);
  }
  LedgerTransaction ledgerEntry(const QString& customerId, const QString& prefix) {
    for (const auto& doc : list("businesses/b1/customers/" + customerId + "/ledger_transactions"))
      if (doc.id.startsWith(prefix)) return LedgerTransaction::fromJson(doc.data, now());
    ADD_FAILURE() << "no entry " << prefix.toStdString();
    return {};
  }
};

TEST_F(BillPaymentTest, PaymentsMoveTheBillAndTheCustomer) {
  // 600 stays due on the bill and lands on the customer: due 600 + 500, overdue 200.
  const Bill bill = finalizedFor("bill-1", customer("c1", 500, 200));
  clock.advance(std::chrono::milliseconds(1500));
  const DateTime at = now();
  const Bill paid = runTask(service->recordInvoicePayment("bill-1", QString(" cheque 12 "), " upi ", 300));
  EXPECT_EQ(paid.paidAmount, 700);
  EXPECT_EQ(paid.dueAmount, 300);
  EXPECT_EQ(paid.paymentStatus, "partial");
  EXPECT_EQ(paid.paymentMode, "upi");
  EXPECT_EQ(paid.version, bill.version + 1);
  EXPECT_EQ(paid.updatedAt, at);
  const ValueMap stored = get("businesses/b1/bills/bill-1").data;
  EXPECT_EQ(stored.value("paidAmount"), Value(700.0));
  EXPECT_EQ(stored.value("updatedAt"), Value(at.toTimestamp()));
  EXPECT_EQ(stored.value("status"), Value("finalized"));

  // The overdue part goes first.
  const Customer c1 = storedCustomer("c1");
  EXPECT_EQ(c1.overdueAmount, 0);
  EXPECT_EQ(c1.dueAmount, 1000);
  EXPECT_EQ(c1.paidAmountMonth, 350);
  const LedgerTransaction entry = ledgerEntry("c1", "bill_bill-1_pay_");
  EXPECT_EQ(entry.transactionId, QString("bill_bill-1_pay_%1").arg(at.microsecondsSinceEpoch()));
  EXPECT_EQ(entry.title, "Payment Received");
  EXPECT_EQ(entry.subtitle, "Invoice ZK-2026-000001 payment via UPI - cheque 12");
  EXPECT_EQ(entry.type, "payment");
  EXPECT_EQ(entry.amount, 300);
  EXPECT_EQ(entry.runningBalance, 1000);

  // The rest of the bill in cash, without notes.
  clock.advance(std::chrono::seconds(1));
  const Bill settled = runTask(service->recordInvoicePayment("bill-1", std::nullopt, "cash", 300));
  EXPECT_EQ(settled.paymentStatus, "paid");
  EXPECT_EQ(settled.dueAmount, 0);
  EXPECT_EQ(codeOf(service->recordInvoicePayment("bill-1", std::nullopt, "cash", 1)), "invoice-already-paid");
  int payments = 0;
  for (const auto& doc : list("businesses/b1/customers/c1/ledger_transactions"))
    if (doc.id.contains("_pay_")) ++payments;
  EXPECT_EQ(payments, 2);
}

TEST_F(BillPaymentTest, CustomerDuesTable) {
  struct Case {
    const char* name;
    double due;
    double overdue;
    double bill;  // what stays due on the bill (all of it unpaid)
    double pay;
    double newDue;
    double newOverdue;
  };
  // The customer's amounts after finalisation are due + bill, overdue.
  const Case cases[] = {
      {"overdue first", 0, 200, 500, 300, 400, 0},
      {"only due", 0, 0, 100, 100, 0, 0},
      {"overdue partly", 0, 250, 100, 100, 100, 150},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString customerId = QString("c%1").arg(++n);
    const QString billId = "bill-" + customerId;
    finalizedFor(billId, customer(customerId, c.due, c.overdue), c.bill, 0);
    runTask(service->recordInvoicePayment(billId, std::nullopt, "cash", c.pay));
    const Customer after = storedCustomer(customerId);
    EXPECT_EQ(after.dueAmount, c.newDue) << c.name;
    EXPECT_EQ(after.overdueAmount, c.newOverdue) << c.name;
    EXPECT_EQ(ledgerEntry(customerId, "bill_" + billId + "_pay_").runningBalance, c.newDue + c.newOverdue) << c.name;
  }
}

TEST_F(BillPaymentTest, RefusedPayments) {
  finalizedFor("bill-1", customer("c1"));
  struct Case {
    const char* name;
    QString billId;
    std::optional<QString> notes;
    QString mode;
    double amount;
    QString code;
    QString message;
  };
  const Case cases[] = {
      {"three decimals", "bill-1", std::nullopt, "cash", 10.005, "validation-failed",
       "Payment amount can have up to 2 decimal places."},
      {"notes 301", "bill-1", QString(301, 'n'), "cash", 10, "validation-failed", "Notes cannot exceed 300 characters."},
      {"zero", "bill-1", std::nullopt, "cash", 0, "invalid-payment-amount", "Enter a payment amount greater than zero."},
      {"credit", "bill-1", std::nullopt, "credit", 10, "invalid-payment-mode",
       "Select Cash, UPI, or Bank Transfer for received payments."},
      {"card", "bill-1", std::nullopt, "card", 10, "invalid-payment-mode",
       "Select Cash, UPI, or Bank Transfer for received payments."},
      {"above due", "bill-1", std::nullopt, "cash", 600.01, "payment-exceeds-due",
       "Payment cannot be greater than the remaining due amount."},
      {"missing", "nope", std::nullopt, "cash", 10, "bill-not-found", "Invoice was not found."},
  };
  for (const Case& c : cases) {
    try {
      runTask(service->recordInvoicePayment(c.billId, c.notes, c.mode, c.amount));
      ADD_FAILURE() << c.name;
    } catch (const AppException& e) {
      EXPECT_EQ(e.codeOr(), c.code) << c.name;
      EXPECT_EQ(e.message(), c.message) << c.name;
    }
  }
  EXPECT_EQ(runTask(service->recordInvoicePayment("bill-1", QString(300, 'n'), "bank_transfer", 600)).paymentStatus,
            "paid");

  // A draft document and a cancelled bill.
  Bill stray = draft("stray", {line("m", 1, 10, false)});
  put("businesses/b1/bills/stray", stray.toFirestoreJson());
  EXPECT_EQ(codeOf(service->recordInvoicePayment("stray", std::nullopt, "cash", 1)), "invalid-payment-bill");
  stray.status = "cancelled";
  put("businesses/b1/bills/stray", stray.toFirestoreJson());
  EXPECT_EQ(codeOf(service->recordInvoicePayment("stray", std::nullopt, "cash", 1)), "bill-deleted");
}

TEST_F(BillPaymentTest, PaymentsBeyondTheCustomersBalanceAreRefused) {
  // The bill says 600 is due, but the customer's dues were settled in the khata meanwhile.
  finalizedFor("bill-1", customer("c1"));
  Customer settled = storedCustomer("c1");
  settled.dueAmount = 100;
  putCustomer(settled);
  EXPECT_EQ(messageOf(service->recordInvoicePayment("bill-1", std::nullopt, "cash", 150)),
            "Payment cannot be greater than the customer's outstanding balance.");
  EXPECT_EQ(codeOf(service->recordInvoicePayment("bill-1", std::nullopt, "cash", 150)), "payment-exceeds-due");
  EXPECT_EQ(runTask(service->recordInvoicePayment("bill-1", std::nullopt, "cash", 100)).paidAmount, 500);
  EXPECT_EQ(storedCustomer("c1").dueAmount, 0);

  // A stored due lower than total minus paid caps the payment; the new due
  // comes from the grand total.
  finalizedFor("bill-2", customer("c2"));
  ValueMap lowered = get("businesses/b1/bills/bill-2").data;
  lowered.insert("dueAmount", 300.0);
  put("businesses/b1/bills/bill-2", lowered);
  EXPECT_EQ(codeOf(service->recordInvoicePayment("bill-2", std::nullopt, "cash", 300.01)), "payment-exceeds-due");
  EXPECT_EQ(runTask(service->recordInvoicePayment("bill-2", std::nullopt, "cash", 300)).dueAmount, 300);
}

TEST_F(BillPaymentTest, PaidThisMonthStartsOverInANewMonth) {
  finalizedFor("bill-1", customer("c1"));  // paidAmountMonth 50, written in March
  clock.advanceTo(QDateTime(QDate(2026, 4, 2), QTime(5, 0), QTimeZone::utc()));
  runTask(service->recordInvoicePayment("bill-1", std::nullopt, "cash", 100));
  EXPECT_EQ(storedCustomer("c1").paidAmountMonth, 100);
  runTask(service->recordInvoicePayment("bill-1", std::nullopt, "cash", 20));
  EXPECT_EQ(storedCustomer("c1").paidAmountMonth, 120);
}

class BillDeletionTest : public test::BillingFixture {};

TEST_F(BillDeletionTest, TheStoreJudgesTheWindowWithItsOwnTime) {
  // The store's clock runs offset from the program's.
  std::int64_t storeOffsetMicros = 0;
  backend::EmbeddedDocumentStore::Options options;
  options.dataFolder = file("judged");
  QDir().mkpath(options.dataFolder);
  options.rules = applicationAccessRules();
  options.clock = [&] { return Timestamp::fromMicros(clock.nowMicros() + storeOffsetMicros); };
  auto judged = std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
  judged->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  runTask(judged->doc("businesses/b1").set(get("businesses/b1").data));
  auto billing = makeService(judged);
  const QString windowClosed = "Invoices can only be deleted within 30 minutes of creation.";

  runTask(billing->finalizeBill(draft("old", {line("m", 1, 10, false)})));
  runTask(billing->finalizeBill(draft("new", {line("m", 1, 10, false)})));
  EXPECT_EQ(runTask(judged->doc("businesses/b1/bills/new").get()).data.value("serverCreatedAt"),
            Value(Timestamp::fromMicros(clock.nowMicros())));
  // A program clock that says "one minute later" when the store knows two hours have passed.
  clock.advance(std::chrono::minutes(1));
  storeOffsetMicros = std::int64_t(2) * 3600 * 1'000'000;
  EXPECT_EQ(messageOf(billing->deleteFinalizedBill("old")), windowClosed);
  EXPECT_FALSE(runTask(billing->getBill("old"))->isDeleted);
  // Within the window by both clocks: deleted.
  storeOffsetMicros = std::int64_t(20) * 60 * 1'000'000;
  EXPECT_TRUE(runTask(billing->deleteFinalizedBill("new")).isDeleted);

  // Made on a device three hours fast, deleted an hour later from one whose
  // clock is right: the createdAt written lies in the future, the store's
  // stamp does not.
  storeOffsetMicros = -std::int64_t(3) * 3600 * 1'000'000;
  runTask(billing->finalizeBill(draft("fast", {line("m", 1, 10, false)})));
  clock.advance(std::chrono::hours(1));
  VirtualClock rightClock{QDateTime::fromMSecsSinceEpoch((clock.nowMicros() + storeOffsetMicros) / 1000, QTimeZone::utc())};
  auto rightDevice = std::make_shared<BillingFirestoreService>(judged, "b1", "u1", notifications, UpiQrService{},
                                                               [] { return QStringLiteral("mv"); }, &rightClock);
  const Bill fast = *runTask(rightDevice->getBill("fast"));
  EXPECT_TRUE(InvoiceDeletePolicy::canDelete(fast, DateTime::fromMicrosecondsSinceEpoch(rightClock.nowMicros(), true)));
  EXPECT_EQ(messageOf(rightDevice->deleteFinalizedBill("fast")), windowClosed);

  // A write may neither move the stamp nor put one in the future.
  ValueMap moved = runTask(judged->doc("businesses/b1/bills/fast").get()).data;
  moved.insert("serverCreatedAt", Timestamp::fromMicros(rightClock.nowMicros()));
  EXPECT_THROW(runTask(judged->doc("businesses/b1/bills/fast").set(moved)), BackendException);
  moved.insert("billId", "ahead");
  moved.insert("serverCreatedAt", Timestamp::fromMicros(rightClock.nowMicros() + 3600'000'000LL));
  EXPECT_THROW(runTask(judged->doc("businesses/b1/bills/ahead").set(moved)), BackendException);
}

TEST_F(BillDeletionTest, ReturnsStockAndReversesTheDue) {
  putProduct(product("p1", 10));
  putProduct(product("p2", 10));
  putCustomer(customer("c1", 0, 50));
  BillItem manual = line("manual", 1, 20);
  manual.isManualItem = true;
  Bill b = draft("bill-1", {line("p1", 2, 10), line("p2", 3, 10), manual});  // 70, nothing paid
  b.customerId = "c1";
  const Bill finalized = finalize(b);
  // Due 100 after adding 30 more by hand; the bill has 70 due.
  Customer c1 = storedCustomer("c1");
  c1.dueAmount = 100;
  putCustomer(c1);
  ValueMap more = get("businesses/b1/bills/bill-1").data;
  more.insert("dueAmount", 120.0);
  put("businesses/b1/bills/bill-1", more);

  clock.advance(std::chrono::minutes(5));
  const DateTime at = now();
  const Bill deleted = runTask(service->deleteFinalizedBill("bill-1"));
  EXPECT_EQ(deleted.status, "cancelled");
  EXPECT_TRUE(deleted.isDeleted);
  EXPECT_EQ(deleted.version, finalized.version + 1);
  const ValueMap stored = get("businesses/b1/bills/bill-1").data;
  EXPECT_EQ(stored.value("status"), Value("cancelled"));
  EXPECT_EQ(stored.value("deletedAt"), Value(at.toTimestamp()));
  EXPECT_EQ(stored.value("invoiceNumber"), Value("ZK-2026-000001"));
  EXPECT_EQ(get("businesses/b1/products/p1").data.value("currentStock"), Value(10));
  EXPECT_EQ(get("businesses/b1/products/p2").data.value("currentStock"), Value(10));
  int returns = 0;
  for (const auto& doc : list("businesses/b1/stock_movements")) {
    const StockMovement m = StockMovement::fromJson(doc.data);
    if (m.type != "return") continue;
    ++returns;
    EXPECT_EQ(m.notes, "Invoice ZK-2026-000001 deleted");
    EXPECT_EQ(m.createdAt.microsecondsSinceEpoch(), at.microsecondsSinceEpoch());
  }
  EXPECT_EQ(returns, 2);

  // Due 100 / overdue 50 reversing 120: due first.
  const Customer after = storedCustomer("c1");
  EXPECT_EQ(after.dueAmount, 0);
  EXPECT_EQ(after.overdueAmount, 30);
  const LedgerTransaction entry = LedgerTransaction::fromJson(
      get(QString("businesses/b1/customers/c1/ledger_transactions/bill_bill-1_delete_%1").arg(at.microsecondsSinceEpoch()))
          .data,
      now());
  EXPECT_EQ(entry.title, "Invoice Deleted");
  EXPECT_EQ(entry.subtitle, "Invoice ZK-2026-000001 outstanding reversed");
  EXPECT_EQ(entry.type, "reversal");  // no money was paid
  EXPECT_EQ(entry.amount, 120);
  EXPECT_EQ(entry.runningBalance, 30);
  EXPECT_EQ(notifications->seen.size(), 4u);  // two after the sale, two after the return

  // A second deletion writes nothing and answers the bill as stored.
  const std::size_t movements = list("businesses/b1/stock_movements").size();
  const Bill again = runTask(service->deleteFinalizedBill("bill-1"));
  EXPECT_EQ(again.version, deleted.version);
  EXPECT_EQ(list("businesses/b1/stock_movements").size(), movements);
  EXPECT_EQ(codeOf(service->deleteFinalizedBill("nope")), "bill-not-found");
  EXPECT_EQ(codeOf(service->recordInvoicePayment("bill-1", std::nullopt, "cash", 1)), "bill-deleted");
}

// Money received towards a bill that is still owed, on it or through the
// khata, keeps the bill: its deletion would leave the khata's rows and the
// payments report short.
TEST_F(BillDeletionTest, MoneyReceivedKeepsTheInvoice) {
  auto khata = std::make_shared<CustomerFirestoreService>(store, "b1", "u1", &clock);
  // The khata's balance as its rows add it up, and as the customer holds it.
  auto rowsAndBalance = [&](const QString& id) {
    double rows = 0;
    for (const auto& doc : list("businesses/b1/customers/" + id + "/ledger_transactions")) {
      const LedgerTransaction entry = LedgerTransaction::fromJson(doc.data, now());
      rows += entry.type == "sale" ? entry.amount : -entry.amount;
    }
    const Customer c = storedCustomer(id);
    return std::pair(roundMoney(rows), roundMoney(c.dueAmount + c.overdueAmount));
  };
  auto billFor = [&](const QString& id, const QString& customerId, double paid) {
    Bill b = draft(id, {line("m", 1, 500, false)}, paid);
    b.customerId = customerId;
    b.customerName = "Ravi " + customerId;
    b.customerPhone = storedCustomer(customerId).phone;
    return finalize(b);
  };
  putCustomer(customer("c1"));
  putCustomer(customer("c2"));
  putCustomer(customer("c3"));

  // ₹500 with ₹200 paid in cash, then ₹50 through the khata.
  billFor("part-paid", "c1", 200);
  clock.advance(std::chrono::minutes(2));
  runTask(khata->recordLedgerTransaction("c1", now(), "", "Cash", "", 50, LedgerEntryTypes::credit));
  clock.advance(std::chrono::minutes(2));
  EXPECT_EQ(codeOf(service->deleteFinalizedBill("part-paid")), "invoice-has-payments");
  EXPECT_EQ(rowsAndBalance("c1"), std::pair(250.0, 250.0));
  const Bill kept = *runTask(service->getBill("part-paid"));
  EXPECT_EQ(kept.status, "finalized");
  EXPECT_FALSE(kept.isDeleted);
  EXPECT_EQ(kept.paidAmount, 250);  // what the payments report counts as cash, the khata's ₹50 with it
  EXPECT_EQ(kept.paymentMode, "cash");

  // Nothing paid on the bill, ₹50 through the khata: the khata's payment is on the bill.
  billFor("khata-paid", "c2", 0);
  runTask(khata->recordLedgerTransaction("c2", now(), "", "UPI", "", 50, LedgerEntryTypes::credit));
  EXPECT_EQ(codeOf(service->deleteFinalizedBill("khata-paid")), "invoice-has-payments");
  EXPECT_EQ(runTask(service->getBill("khata-paid"))->paidAmount, 50);
  EXPECT_EQ(rowsAndBalance("c2"), std::pair(450.0, 450.0));

  // A balance lower than the bill's due, as khata payments that never reached
  // a bill left it: the customer's ₹450 cannot take a ₹500 reversal.
  putCustomer(customer("c4"));
  billFor("short-balance", "c4", 0);
  Customer paidAside = storedCustomer("c4");
  paidAside.dueAmount = 450;
  putCustomer(paidAside);
  EXPECT_EQ(messageOf(service->deleteFinalizedBill("short-balance")),
            "This invoice cannot be deleted because the customer has already paid towards it through the khata.");

  // Nothing received at all: deleted, and the rows still add up to the balance.
  billFor("unpaid", "c3", 0);
  EXPECT_TRUE(runTask(service->deleteFinalizedBill("unpaid")).isDeleted);
  EXPECT_EQ(rowsAndBalance("c3"), std::pair(0.0, 0.0));

  // Three customers still buy from the shop's kept invoices.
  EXPECT_EQ(runTask(loadDashboardBillFigures(store, "b1", clock.now())).customers[0], 3);
}

TEST_F(BillDeletionTest, WindowAndCustomerRules) {
  finalize(draft("w", {line("m", 1, 10, false)}));
  clock.advance(std::chrono::seconds(1800));
  EXPECT_EQ(runTask(service->deleteFinalizedBill("w")).status, "cancelled");

  finalize(draft("late", {line("m", 1, 10, false)}));
  clock.advance(std::chrono::seconds(1800));
  // One microsecond more and the window is closed.
  Bill late = *runTask(service->getBill("late"));
  late.createdAt = late.createdAt.addMicroseconds(-1);
  put("businesses/b1/bills/late", late.toFirestoreJson());
  EXPECT_EQ(messageOf(service->deleteFinalizedBill("late")), "Invoices can only be deleted within 30 minutes of creation.");

  // Nothing due and a deleted customer: deletable. Something due: refused.
  Customer gone = customer("c1");
  putCustomer(gone);
  Bill paid = draft("paid", {line("m", 1, 10, false)}, 10);
  paid.customerId = "c1";
  finalize(paid);
  Bill owing = draft("owing", {line("m", 1, 10, false)});
  owing.customerId = "c1";
  finalize(owing);
  gone = storedCustomer("c1");
  gone.isDeleted = true;
  putCustomer(gone);
  EXPECT_EQ(runTask(service->deleteFinalizedBill("paid")).status, "cancelled");
  EXPECT_EQ(codeOf(service->deleteFinalizedBill("owing")), "customer-unavailable");

  // A removed product blocks the deletion.
  putProduct(product("p1", 5));
  finalize(draft("stock", {line("p1", 1, 10)}));
  runTask(store->doc("businesses/b1/products/p1").remove());
  EXPECT_EQ(messageOf(service->deleteFinalizedBill("stock")), "Could not restore stock for Product p1. Product was not found.");

  // A bill document without an invoice number names its id.
  Bill unnumbered = draft("raw", {line("p9", 1, 10)});
  unnumbered.status = "finalized";
  unnumbered.customerId = "c2";
  putProduct(product("p9", 1));
  putCustomer(customer("c2", 10));
  put("businesses/b1/bills/raw", unnumbered.toFirestoreJson());
  runTask(service->deleteFinalizedBill("raw"));
  bool named = false;
  for (const auto& doc : list("businesses/b1/stock_movements"))
    named = named || doc.data.value("notes") == Value("Invoice raw deleted");
  EXPECT_TRUE(named);
  EXPECT_EQ(list("businesses/b1/customers/c2/ledger_transactions").front().data.value("subtitle"),
            Value("Invoice raw outstanding reversed"));
  put("businesses/b1/bills/draft-doc", draft("draft-doc", {line("m", 1, 1, false)}).toFirestoreJson());
  EXPECT_EQ(codeOf(service->deleteFinalizedBill("draft-doc")), "invalid-bill-delete");
}

}  // namespace
}  // namespace zk
