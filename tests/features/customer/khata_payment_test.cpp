// A payment collected in the khata settles the customer's open invoices, so
// every figure of what is owed and received says the same: the khata's
// total, the customer's dues, each bill's due, the invoice mirror, the
// dashboard's outstanding amount and the payment report.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/connectivity/connectivity_platform.h"
#include "core/connectivity/connectivity_service.h"
#include "core/services/dashboard_figures_summary.h"
#include "core/sync/local_cache_manager.h"
#include "features/billing/billing_fixture.h"
#include "features/customer/data/repositories/customer_repository_impl.h"
#include "features/customer/data/services/customer_firestore_service.h"
#include "features/customer/domain/providers/customer_provider.h"
#include "features/reports/data/services/reports_query_service.h"
#include "shared/local_models/local_database_service.h"
#include "shared/models/ledger_transaction.h"
#include "shared/models/money_rounding.h"

namespace zk {
namespace {

using test::runTask;

class KhataPaymentTest : public test::BillingFixture {
 protected:
  void SetUp() override {
    BillingFixture::SetUp();
    ASSERT_TRUE(localDir.isValid());
    database = std::make_unique<LocalDatabaseService>(localDir.filePath("local"));
    auto online = [] { return true; };
    network = std::make_shared<NetworkStatusService>(
        std::make_shared<ConnectivityService>(std::make_shared<EmbeddedBackendNetworkReader>(online),
                                              std::make_shared<EmbeddedBackendReachabilityChecker>(online)));
    khata = std::make_shared<CustomerFirestoreService>(store, "b1", "u1", &clock);
    customers = std::make_shared<CustomerRepositoryImpl>(khata, cache(), network);
  }
  void TearDown() override {
    customers.reset();
    database.reset();
  }

  LocalCacheManager cache() { return LocalCacheManager(*database, "b1", "u1"); }

  // A finalised bill of `total` for the customer, `paid` of it in cash.
  Bill billFor(const QString& id, const QString& customerId, double total, double paid) {
    Bill b = draft(id, {line("m", 1, total, false)}, paid);
    b.customerId = customerId;
    b.customerName = "Ravi " + customerId;
    b.customerPhone = storedCustomer(customerId).phone;
    b.paymentMode = paid > 0 ? "cash" : "credit";
    return finalize(b);
  }
  Bill storedBill(const QString& id) { return *runTask(service->getBill(id)); }

  // What the khata's summary shows as owed: the mirrored customers' dues.
  double khataTotal() {
    const CustomerStats stats = CustomerController::calculateStats(runTask(cache().getCachedCustomers()));
    return roundMoney(stats.totalReceivable + stats.totalOverdue);
  }
  double dashboardOutstanding() { return runTask(loadDashboardBillFigures(store, "b1", clock.now())).dues[0]; }
  PaymentReport paymentReport() {
    ReportsQueryService reports(store, network, cache(), "b1", "retailer");
    const ReportFilter filter{DateTime::local(2026, 3, 1).toUtc(), DateTime::local(2026, 4, 1).toUtc(), "payments",
                              "b1"};
    const ReportBillsBundle bundle = runTask(reports.loadBillsBundle(ReportRangeCacheKey::of(filter)));
    return reports.computePaymentReportFromBundle(bundle, std::nullopt, filter);
  }
  std::vector<LedgerTransaction> ledger(const QString& customerId) {
    std::vector<LedgerTransaction> entries;
    for (const auto& doc : list("businesses/b1/customers/" + customerId + "/ledger_transactions"))
      entries.push_back(LedgerTransaction::fromJson(doc.data, now()));
    return entries;
  }
  CustomerLedgerMutationResult collect(const QString& customerId, double amount, const QString& mode = "UPI") {
    return runTask(customers->recordLedgerTransaction(customerId, now(), "", mode, "", amount, "credit"));
  }
  // Copies the backend's customers into the mirror, as the sync does.
  void mirrorCustomers(std::initializer_list<const char*> ids) {
    for (const char* id : ids) runTask(cache().upsertCustomerCache(storedCustomer(id)));
  }

  QTemporaryDir localDir;
  std::unique_ptr<LocalDatabaseService> database;
  std::shared_ptr<NetworkStatusService> network;
  std::shared_ptr<CustomerFirestoreService> khata;
  std::shared_ptr<CustomerRepositoryImpl> customers;
};

TEST_F(KhataPaymentTest, APaymentSettlesTheOldestBillsAndEveryFigureAgrees) {
  putCustomer(customer("c1"));
  putCustomer(customer("c2"));
  // c2 owes ₹200 on the oldest bill of the shop, which c1's payment must pass over; c1:
  // ₹400 on credit, then a ₹725 bill with ₹195 paid in cash.
  billFor("other", "c2", 200, 0);
  clock.advance(std::chrono::minutes(30));
  billFor("older", "c1", 400, 0);
  clock.advance(std::chrono::hours(2));
  billFor("newer", "c1", 725, 195);
  mirrorCustomers({"c1", "c2"});
  EXPECT_EQ(khataTotal(), 1130);
  EXPECT_EQ(dashboardOutstanding(), 1130);
  EXPECT_EQ(paymentReport().totalCollected, 195);

  // ₹500 by UPI in the khata: the older bill in full, ₹100 of the newer.
  clock.advance(std::chrono::minutes(5));
  const CustomerLedgerMutationResult paid = collect("c1", 500);
  EXPECT_EQ(paid.customer.dueAmount, 430);
  ASSERT_EQ(paid.settledBills.size(), 2u);
  EXPECT_EQ(paid.settledBills[0].billId, "older");
  EXPECT_EQ(paid.settledBills[1].billId, "newer");

  const Bill older = storedBill("older");
  EXPECT_EQ(older.paidAmount, 400);
  EXPECT_EQ(older.dueAmount, 0);
  EXPECT_EQ(older.paymentStatus, "paid");
  EXPECT_EQ(older.paymentMode, "upi");
  const Bill newer = storedBill("newer");
  EXPECT_EQ(newer.paidAmount, 295);
  EXPECT_EQ(newer.dueAmount, 430);
  EXPECT_EQ(newer.paymentStatus, "partial");
  EXPECT_EQ(newer.status, "finalized");
  EXPECT_EQ(storedBill("other").dueAmount, 200);

  // One figure of what is owed, wherever it is read.
  EXPECT_EQ(storedCustomer("c1").dueAmount, 430);
  EXPECT_EQ(khataTotal(), 630);
  EXPECT_EQ(dashboardOutstanding(), 630);
  EXPECT_EQ(runTask(scanDashboardBillFigures(store, "b1", clock.now())).dues[0], 630);
  // The invoice list's mirror holds the settled dues.
  double mirroredDue = 0;
  for (const Bill& b : runTask(cache().getCachedBills()))
    if (b.customerId == "c1") mirroredDue += b.dueAmount;
  EXPECT_EQ(mirroredDue, 430);

  // And one of what was received: the ₹500 counted once, on the bills.
  const PaymentReport report = paymentReport();
  EXPECT_EQ(report.totalCollected, 695);
  EXPECT_EQ(report.upiCollected, 695);
  EXPECT_EQ(report.cashCollected, 0);
  EXPECT_EQ(report.pendingAmount, 630);

  // The khata lists the payment as one entry; the bills add none of their own.
  const std::vector<LedgerTransaction> entries = ledger("c1");
  int payments = 0;
  for (const LedgerTransaction& e : entries) {
    if (e.type != "payment") continue;
    ++payments;
    EXPECT_EQ(e.amount, 500);
    EXPECT_EQ(e.runningBalance, 430);
    EXPECT_TRUE(e.transactionId.startsWith("tx_"));
  }
  EXPECT_EQ(payments, 1);

  // The newer bill's own "Record Payment" takes what is left and no more.
  EXPECT_EQ(codeOf(service->recordInvoicePayment("newer", std::nullopt, "cash", 430.01)), "payment-exceeds-due");
  clock.advance(std::chrono::seconds(1));
  runTask(service->recordInvoicePayment("newer", std::nullopt, "cash", 430));
  mirrorCustomers({"c1", "c2"});
  EXPECT_EQ(storedCustomer("c1").dueAmount, 0);
  EXPECT_EQ(khataTotal(), 200);
  EXPECT_EQ(dashboardOutstanding(), 200);
  EXPECT_EQ(paymentReport().totalCollected, 1125);
}

TEST_F(KhataPaymentTest, APaymentAboveTheDuesIsRefusedAndOneBeyondTheBillsClearsTheRest) {
  // ₹300 on a bill and a ₹100 opening balance the khata holds outside any bill.
  Customer c = customer("c1");
  c.dueAmount = 100;
  putCustomer(c);
  billFor("bill", "c1", 300, 0);
  ASSERT_EQ(storedCustomer("c1").dueAmount, 400);

  // More than is owed: refused, nothing written.
  const std::int64_t version = storedCustomer("c1").version;
  EXPECT_EQ(messageOf(customers->recordLedgerTransaction("c1", now(), "", "Cash", "", 400.01, "credit")),
            "Amount cannot exceed outstanding dues of ₹400.00.");
  EXPECT_EQ(storedCustomer("c1").version, version);
  EXPECT_EQ(storedBill("bill").dueAmount, 300);
  EXPECT_EQ(dashboardOutstanding(), 300);

  // ₹350 in cash: the bill in full, ₹50 of the opening balance.
  clock.advance(std::chrono::minutes(1));
  const CustomerLedgerMutationResult paid = collect("c1", 350, "Cash");
  EXPECT_EQ(paid.customer.dueAmount, 50);
  EXPECT_EQ(storedBill("bill").dueAmount, 0);
  EXPECT_EQ(storedBill("bill").paymentMode, "cash");
  EXPECT_EQ(dashboardOutstanding(), 0);
  // Only what reached the bill is a collection on a bill.
  EXPECT_EQ(paymentReport().totalCollected, 300);

  // A goods entry adds to the khata alone; the next payment finds no open
  // bill and comes off the dues.
  clock.advance(std::chrono::minutes(1));
  runTask(customers->recordLedgerTransaction("c1", now(), "", "Cash", "", 70, "debit"));
  clock.advance(std::chrono::minutes(1));
  const CustomerLedgerMutationResult rest = collect("c1", 120, "Bank Transfer");
  EXPECT_TRUE(rest.settledBills.empty());
  EXPECT_EQ(rest.customer.dueAmount, 0);
  EXPECT_EQ(storedBill("bill").paymentMode, "cash");
}

TEST_F(KhataPaymentTest, APaymentReachingTooManyBillsAtOnceIsRefused) {
  putCustomer(customer("c1"));
  const int bills = CustomerFirestoreService::maxInvoicesSettledByAPayment + 1;
  for (int i = 0; i < bills; ++i) {
    billFor(QStringLiteral("b%1").arg(i, 2, 10, QLatin1Char('0')), "c1", 10, 0);
    clock.advance(std::chrono::seconds(1));
  }
  // Forty bills are settled by one payment; a forty-first is one too many.
  EXPECT_EQ(codeOf(customers->recordLedgerTransaction("c1", now(), "", "UPI", "", 10.0 * bills, "credit")),
            "too-many-invoices");
  EXPECT_EQ(storedCustomer("c1").dueAmount, 10.0 * bills);
  const CustomerLedgerMutationResult paid = collect("c1", 400);
  EXPECT_EQ(paid.settledBills.size(), 40u);
  EXPECT_EQ(storedBill("b39").dueAmount, 0);
  EXPECT_EQ(storedBill("b40").dueAmount, 10);
  EXPECT_EQ(dashboardOutstanding(), 10);
}

}  // namespace
}  // namespace zk
