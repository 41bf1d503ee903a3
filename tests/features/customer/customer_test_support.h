// The customer data layer over an embedded backend and a local database in a
// fresh folder, on a virtual clock, with a switch for the network and a store
// that counts (and can fail) what reaches the backend.
#pragma once

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/connectivity/connectivity_platform.h"
#include "shared/models/app_exception.h"
#include "core/connectivity/connectivity_service.h"
#include "core/sync/local_cache_manager.h"
#include "features/customer/data/repositories/customer_repository_impl.h"
#include "features/customer/data/services/customer_firestore_service.h"
#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/embedded_document_store.h"
#include "shared/local_models/local_database_service.h"
#include "support/forwarding_store.h"
#include "support/test_support.h"

namespace zk::test {

// Passes everything to the embedded store, counting queries and batch
// commits; `failBatch` makes the batch commit with that number (1-based) fail.
class CountingStore final : public ForwardingStore {
 public:
  using ForwardingStore::ForwardingStore;

  // Counts at the call, not when the task is awaited, as this is a plain forwarding function and
  // no coroutine. Reads made inside a transaction go straight to the inner store and do not show
  // up here.
  QCoro::Task<backend::DocumentSnapshot> getDocument(QString path, backend::Source source) override {
    ++reads;
    return inner()->getDocument(std::move(path), source);
  }
  QCoro::Task<backend::QuerySnapshot> runQuery(backend::QueryPlan plan, backend::Source source) override {
    ++queries;
    return inner()->runQuery(std::move(plan), source);
  }
  // The number and size are noted before the failure check, so a failing commit still appears in
  // both. With failBatch = 2 the first commit passes, the second throws before anything reaches
  // the inner store, and the third passes again. The default 0 matches no commit, since the count
  // is at least 1 by then.
  QCoro::Task<void> commitWrites(std::vector<backend::WriteOp> writes) override {
    ++batches;
    batchSizes.push_back(static_cast<int>(writes.size()));
    if (failBatch == batches) throw BackendException(backend::ErrorCode::Unavailable, "injected failure");
    return inner()->commitWrites(std::move(writes));
  }

  int reads = 0;
  int queries = 0;
  int batches = 0;
  int transactions = 0;
  std::vector<int> batchSizes;
  int failBatch = 0;

 protected:
  // The reads are checked against the embedded store's revisions, then the
  // writes go in one commit.
  QCoro::Task<bool> commitTransaction(std::vector<backend::Transaction::Read> reads,
                                      std::vector<backend::WriteOp> writes) override {
    // Counted once per attempt, including an attempt that ends in false. The commit below bypasses
    // this class's commitWrites, so a transaction changes neither the batch figures nor can
    // failBatch hit it.
    ++transactions;
    for (const auto& read : reads) {
      const backend::DocumentSnapshot now = co_await inner()->getDocument(read.path, backend::Source::Server);
      // One document whose revision moved since it was read ends the attempt before any write is
      // sent.
      if (now.revision != read.revision) co_return false;
    }
    co_await inner()->commitWrites(std::move(writes));
    co_return true;
  }
};

// The service under test works through the counting store, while the helpers that seed and inspect
// documents use the embedded store directly. The counters therefore show only what the tested code
// did, and seeding cannot use up a failBatch number.
class CustomerDataTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    backend::EmbeddedDocumentStore::Options o;
    o.dataFolder = file("backend");
    o.uncheckedAdminAccess = true;
    embedded = std::make_shared<backend::EmbeddedDocumentStore>(o);
    store = std::make_shared<CountingStore>(embedded);
    database = std::make_unique<LocalDatabaseService>(file("local"));
    // Captures the fixture, not the flag's value, so a test that sets isOnline midway changes what
    // both the network reader and the reachability checker report from then on.
    auto online = [this] { return isOnline; };
    network = std::make_shared<NetworkStatusService>(
        std::make_shared<ConnectivityService>(std::make_shared<EmbeddedBackendNetworkReader>(online),
                                              std::make_shared<EmbeddedBackendReachabilityChecker>(online)));
    service = std::make_shared<CustomerFirestoreService>(store, "b1", "u1", &clock);
    repository = std::make_shared<CustomerRepositoryImpl>(service, cache(), network);
  }
  // The repository holds a cache manager built over the database, so it is released before the
  // database.
  void TearDown() override {
    repository.reset();
    service.reset();
    database.reset();
  }

  // Each call builds a new manager over the same database, business and user as the repository's
  // own, so a test reads what the repository has mirrored.
  LocalCacheManager cache() { return LocalCacheManager(*database, "b1", "u1"); }

  template <typename T>
  static T run(QCoro::Task<T> task) {
    return blockingWait(std::move(task));
  }

  // The AppException a task ends with (its code and message), or a failed test.
  template <typename T>
  static std::pair<QString, QString> failureOf(QCoro::Task<T> task) {
    try {
      blockingWait(std::move(task));
    } catch (const AppException& e) {
      // Other standard exceptions come back under the code "other" with their text, and a task
      // that ends normally gives "none" with an empty message. A test comparing the code then
      // shows what really happened.
      return {e.codeOr(), e.message()};
    } catch (const std::exception& e) {
      return {QStringLiteral("other"), QString::fromUtf8(e.what())};
    }
    return {QStringLiteral("none"), QString()};
  }

  DateTime now() const { return DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros(), true); }

  // Customers differ only by id and amounts; name and phone are shared. Both dates lie nine days
  // before the clock's start, so a later write by the code under test can be told from the seeded
  // time.
  static Customer customer(const QString& id, double due = 0, double overdue = 0, double paid = 0) {
    Customer c;
    c.customerId = id;
    c.businessId = "b1";
    c.name = "Asha Stores";
    c.phone = "9876543210";
    c.dueAmount = due;
    c.overdueAmount = overdue;
    c.paidAmountMonth = paid;
    c.createdAt = DateTime::utc(2025, 3, 1, 6, 0);
    c.updatedAt = DateTime::utc(2025, 3, 1, 6, 0);
    c.updatedBy = "u1";
    return c;
  }

  QString customerPath(const QString& id) const { return "businesses/b1/customers/" + id; }

  // Writes the customer document as stored, bypassing the rules.
  void seed(const Customer& c) { run(embedded->doc(customerPath(c.customerId)).set(c.toJson())); }

  std::optional<Customer> stored(const QString& id) {
    const auto snapshot = run(embedded->doc(customerPath(id)).get());
    if (!snapshot.exists) return std::nullopt;
    return Customer::fromJson(snapshot.data);
  }

  // `count` ledger entries, one a minute back from `newest`, ids "e0000".. in order.
  void seedLedger(const QString& customerId, int count, const DateTime& newest, const QString& typeOf = "sale",
                  std::function<QString(int)> type = {}) {
    // Commits in groups of at most 500: 1200 entries go as 500, 500 and 200.
    for (int start = 0; start < count; start += 500) {
      backend::WriteBatch batch = embedded->batch();
      for (int i = start; i < std::min(count, start + 500); ++i) {
        LedgerTransaction t;
        // Four padded digits keep the text order of the ids equal to the number order, up to
        // e9999. A higher id is an older entry.
        t.transactionId = QStringLiteral("e%1").arg(i, 4, 10, QLatin1Char('0'));
        t.customerId = customerId;
        t.type = type ? type(i) : typeOf;
        t.amount = 10;
        t.runningBalance = 10;
        // The cast keeps the product in 64 bits; in a 32-bit int it would overflow from i = 36, as
        // 36 × 60,000,000 is 2,160,000,000.
        t.createdAt = newest.addMicroseconds(-std::int64_t(i) * 60'000'000);
        batch.set(embedded->doc(customerPath(customerId) + "/ledger_transactions/" + t.transactionId), t.toJson());
      }
      run(batch.commit());
    }
  }

  int ledgerSize(const QString& customerId) {
    return run(embedded->collection(customerPath(customerId) + "/ledger_transactions").get()).size();
  }

  // Declared before the override that is built from it, so it also outlives that override. It
  // starts at 06:30 UTC, which is 12:00 noon in the zone set below.
  VirtualClock clock{QDateTime(QDate(2025, 3, 10), QTime(6, 30), Qt::UTC)};
  ScopedClockOverride clockOverride{clock};
  ScopedTimeZone zone{"Asia/Kolkata"};
  bool isOnline = true;
  std::shared_ptr<backend::EmbeddedDocumentStore> embedded;
  std::shared_ptr<CountingStore> store;
  std::unique_ptr<LocalDatabaseService> database;
  std::shared_ptr<NetworkStatusService> network;
  std::shared_ptr<CustomerFirestoreService> service;
  std::shared_ptr<CustomerRepositoryImpl> repository;
};

}  // namespace zk::test
