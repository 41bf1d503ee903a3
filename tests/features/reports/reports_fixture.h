// Reports on the embedded backend in a temporary folder: business "b1" owned
// by "u1", the local mirror beside it, a switchable connectivity, a virtual
// clock, and a store that counts the queries it runs (and can fail them).
#pragma once

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

#include "features/inventory/inventory_fixture.h"
#include "features/reports/presentation/providers/reports_provider.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/backend/embedded_document_store.h"
#include "shared/local_models/local_database_service.h"
#include "shared/models/app_exception.h"
#include "shared/models/money_rounding.h"
#include "support/forwarding_store.h"
#include "support/test_support.h"

namespace zk::test {

// Both read paths add to the count before they check for a failure, so a query made to fail is
// counted too, and it never reaches the inner store.
class ReportQueryCountingStore : public ForwardingStore {
 public:
  using ForwardingStore::ForwardingStore;
  int queries = 0;
  // Shared by both read paths and used up one per query: set to 2, the next two queries throw,
  // whichever path they take, and the third goes through.
  int failNextQueries = 0;

  QCoro::Task<backend::QuerySnapshot> runQuery(backend::QueryPlan plan, backend::Source source) override {
    ++queries;
    if (failNextQueries > 0) {
      --failNextQueries;
      return failing();
    }
    return inner()->runQuery(plan, source);
  }
  // Hands the records over as the inner store keeps them, or, with
  // storedRecords off, decoded through runQuery as a store that keeps no
  // records does.
  bool storedRecords = true;
  QCoro::Task<void> readStoredDocuments(backend::QueryPlan plan, backend::Source source,
                                        backend::StoredDocumentReader read) override {
    // Returns before the count below, because the base version comes back through runQuery, which
    // counts it. Counting here as well would make one read look like two.
    if (!storedRecords) return DocumentStore::readStoredDocuments(std::move(plan), source, std::move(read));
    ++queries;
    if (failNextQueries > 0) {
      --failNextQueries;
      return failingRead();
    }
    return inner()->readStoredDocuments(std::move(plan), source, std::move(read));
  }

 protected:
  // Transactions are not passed on: the commit answers false and the writes are dropped.
  QCoro::Task<bool> commitTransaction(std::vector<backend::Transaction::Read>, std::vector<backend::WriteOp>) override {
    co_return false;
  }

 private:
  // The co_return behind the throw is never reached, but it makes the function a coroutine. The
  // exception is therefore held in the task and comes out where the task is awaited, not from the
  // plain call.
  static QCoro::Task<backend::QuerySnapshot> failing() {
    throw AppException(QStringLiteral("The backend is unavailable."), QStringLiteral("unavailable"));
    co_return backend::QuerySnapshot{};
  }
  static QCoro::Task<void> failingRead() {
    throw AppException(QStringLiteral("The backend is unavailable."), QStringLiteral("unavailable"));
    co_return;
  }
};

// Builders of the records the computations read.
inline BillItem reportLine(const QString& productId, std::int64_t quantity, double price, double taxPercent = 0,
                           const QString& hsn = {}) {
  BillItem line;
  line.productId = productId;
  line.productName = "Item " + productId;
  line.quantity = quantity;
  line.sellingPrice = price;
  line.taxPercent = taxPercent;
  if (!hsn.isEmpty()) line.hsnCode = hsn;
  // Tax comes on top of the price: 2 at 50 with 18 % gives a taxAmount of 18 and a lineTotal of
  // 118.
  line.taxAmount = roundMoney(quantity * price * taxPercent / 100);
  line.lineTotal = roundMoney(quantity * price) + line.taxAmount;
  return line;
}

inline Bill reportBill(const QString& id, const DateTime& createdAt, std::vector<BillItem> lines,
                       const QString& mode = "cash", double paidShare = 1.0) {
  Bill b;
  b.billId = id;
  b.businessId = "b1";
  b.billType = "gst";
  b.status = "finalized";
  b.paymentMode = mode;
  b.createdBy = "u1";
  b.createdAt = createdAt;
  b.updatedAt = createdAt;
  b.items = std::move(lines);
  // A discount on a line lowers taxableAmount here but not grandTotal, so a caller that sets one
  // takes its totals from recalculated() afterwards, as ReportFiguresTest does.
  for (const auto& l : b.items) {
    b.taxableAmount += roundMoney(l.quantity * l.sellingPrice) - l.discount;
    b.totalTax += l.taxAmount;
    b.grandTotal += l.lineTotal;
  }
  b.paidAmount = roundMoney(b.grandTotal * paidShare);
  // Taken from the rounded paid amount, so paid and due add up to the total: 300 with a paidShare
  // of 0.5 gives 150 and 150.
  b.dueAmount = roundMoney(b.grandTotal - b.paidAmount);
  return b;
}

class ReportsStoreTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    backend::EmbeddedDocumentStore::Options o;
    o.dataFolder = QDir(path()).filePath(QStringLiteral("backend"));
    QDir().mkpath(o.dataFolder);
    embedded = std::make_shared<backend::EmbeddedDocumentStore>(o);
    embedded->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    counting = std::make_shared<ReportQueryCountingStore>(embedded);
    counting->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    BusinessProfile profile;
    profile.businessId = "b1";
    profile.businessName = "Asha Stores";
    profile.ownerName = "Asha";
    profile.phone = "9876543210";
    profile.businessType = "retailer";
    profile.gstNumber = "27ABCDE1234F1Z5";
    ValueMap business = profile.toJson();
    business.insert("ownerUid", "u1");
    runTask(embedded->doc("businesses/b1").set(business));
    database = std::make_unique<LocalDatabaseService>(QDir(path()).filePath(QStringLiteral("local")));
    connectivity = std::make_shared<ConnectivityService>(interfaces, reachability);
    network = std::make_shared<NetworkStatusService>(connectivity);
    service = std::make_shared<ReportsQueryService>(counting, network, LocalCacheManager(*database, "b1", "u1"), "b1",
                                                    "retailer");
  }

  void setOnline(bool online) {
    interfaces->online = online;
    // The flag changes first, so a listener that looks at it during the call sees the new state;
    // onNext may still be empty when nobody listens.
    if (interfaces->onNext) interfaces->onNext({online ? QStringLiteral("wifi") : QStringLiteral("none")});
  }

  // Written through embedded, past the counting store, so seeding bills leaves queries untouched.
  void store(const Bill& bill) {
    runTask(embedded->doc("businesses/b1/bills/" + bill.billId).set(bill.toFirestoreJson()));
  }

  std::unique_ptr<ProviderContainer> makeContainer() {
    // The overrides capture this, so a container must not outlive the fixture.
    return std::make_unique<ProviderContainer>(std::vector<Override>{
        override(reportsQueryServiceProvider, [this](Ref&) { return service; }),
        override(networkStatusServiceProvider, [this](Ref&) { return network; })});
  }

  // Waits for an async report state to settle.
  template <typename T>
  static AsyncValue<T> settled(const std::shared_ptr<AsyncState<T>>& state) {
    // The result of the wait is not checked: after a timeout the state handed back is still
    // loading, and the caller's hasValue or hasError assertion has to catch it.
    waitUntil([&] { return !state->state().isLoading(); });
    return state->state();
  }

  static ReportFilter march(int firstDay, int lastDay, const QString& type = "sales") {
    // lastDay is included, since the range ends before the next local midnight: march(1, 15) runs
    // from 29 February 18:30 UTC up to 15 March 18:30 UTC.
    return ReportFilter{DateTime::local(2024, 3, firstDay).toUtc(), DateTime::local(2024, 3, lastDay + 1).toUtc(), type,
                        "b1"};
  }

  // Members are built in this order and destroyed in reverse: the zone before anything that makes
  // local times, the clock before its override, the database before the service whose cache
  // manager refers to it.
  ScopedTimeZone zone{"Asia/Kolkata"};
  VirtualClock clock{QDateTime(QDate(2024, 3, 20), QTime(6, 0), Qt::UTC)};
  ScopedClockOverride clockOverride{clock};
  std::shared_ptr<backend::EmbeddedDocumentStore> embedded;
  std::shared_ptr<ReportQueryCountingStore> counting;
  std::unique_ptr<LocalDatabaseService> database;
  std::shared_ptr<SwitchableInterfaces> interfaces = std::make_shared<SwitchableInterfaces>();
  std::shared_ptr<SwitchableReachability> reachability =
      std::make_shared<SwitchableReachability>(clock, interfaces->online);
  std::shared_ptr<ConnectivityService> connectivity;
  std::shared_ptr<NetworkStatusService> network;
  std::shared_ptr<ReportsQueryService> service;
};

}  // namespace zk::test
