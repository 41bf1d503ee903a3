// Finalising a bill as a shop does it: a 10-line bill of stock-tracked
// products charged to a customer, in a business that already holds 100,000
// bills. One transaction of 16 reads and 25 writes each time.
//
// Beside it, in the same run, its reference: the same reads and writes as
// one plain SQLite transaction on a table of records by path that holds the
// same 100,000 bills and the shop's documents as the store keeps them, with
// the store's settings (write-ahead log, each commit flushed). The reads and
// the records written are those of a finalisation the store made first.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "features/billing/data/services/billing_firestore_service.h"
#include "platform/async/task_probe.h"
#include "platform/backend/embedded_document_store.h"

using namespace zk;

namespace {

// ZK_BENCH_STORED_BILLS seeds fewer for a profile under valgrind, whose
// seeding of 100,000 would take hours; the figures are of 100,000.
const int kStoredBills = [] {
  const int asked = qEnvironmentVariableIntValue("ZK_BENCH_STORED_BILLS");
  return asked > 0 ? asked : 100'000;
}();
constexpr int kLines = 10;

Bill storedBill(int i) {
  Bill b;
  b.billId = QStringLiteral("old-%1").arg(i);
  b.businessId = "b1";
  b.invoiceNumber = QStringLiteral("ZK-2025-%1").arg(i, 6, 10, QChar('0'));
  b.customerName = QStringLiteral("Customer %1").arg(i % 97);
  b.status = "finalized";
  b.createdBy = "u1";
  b.createdAt = DateTime::utc(2025, 1, 1).addMicroseconds(i * 60'000'000LL);
  b.updatedAt = b.createdAt;
  for (int line = 0; line < 5; ++line) {
    BillItem item;
    item.productId = QStringLiteral("p%1").arg(line);
    item.productName = QStringLiteral("Product %1").arg(line);
    item.unit = "pcs";
    item.quantity = 1 + (line + i) % 7;
    item.sellingPrice = 25.5 + line;
    b.items.push_back(item);
  }
  return b.recalculated();
}

Bill draftBill(const QString& billId) {
  Bill draft;
  draft.billId = billId;
  draft.customerId = "c1";
  draft.customerName = "Ravi";
  draft.createdBy = "u1";
  for (int p = 0; p < kLines; ++p) {
    BillItem item;
    item.productId = QStringLiteral("p%1").arg(p);
    item.productName = QStringLiteral("Product %1").arg(p);
    item.unit = "pcs";
    item.quantity = 2;
    item.sellingPrice = 30;
    draft.items.push_back(item);
  }
  draft.paidAmount = 100;
  return draft.recalculated();
}

// One business with 100,000 bills, ten products and a customer, seeded once
// and shared by every repetition.
struct SeededStore {
  QTemporaryDir dir;
  std::shared_ptr<backend::EmbeddedDocumentStore> store;
  double seedSeconds = 0;

  SeededStore() {
    QElapsedTimer seeding;
    seeding.start();
    backend::EmbeddedDocumentStore::Options options;
    options.dataFolder = dir.path();
    store = std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
    store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    BusinessProfile profile;
    profile.businessId = "b1";
    profile.ownerUid = "u1";
    profile.businessName = "Sharma Stores";
    profile.upiId = "sharma@okaxis";
    blockingWait(store->doc("businesses/b1").set(profile.toJson()));
    for (int start = 0; start < kStoredBills; start += backend::kMaxWritesPerBatch) {
      backend::WriteBatch batch = store->batch();
      for (int i = start; i < start + backend::kMaxWritesPerBatch; ++i)
        batch.set(store->doc("businesses/b1/bills/old-" + QString::number(i)), storedBill(i).toFirestoreJson());
      blockingWait(batch.commit());
    }
    seedSeconds = static_cast<double>(seeding.nsecsElapsed()) / 1e9;
    for (int p = 0; p < kLines; ++p) {
      Product product;
      product.productId = QStringLiteral("p%1").arg(p);
      product.businessId = "b1";
      product.name = QStringLiteral("Product %1").arg(p);
      product.unit = "pcs";
      product.currentStock = 1'000'000'000;
      product.purchasePrice = 20;
      product.updatedBy = "u1";
      blockingWait(store->doc("businesses/b1/products/" + product.productId).set(product.toJson()));
    }
    Customer customer;
    customer.customerId = "c1";
    customer.businessId = "b1";
    customer.name = "Ravi";
    customer.phone = "9876543210";
    customer.updatedBy = "u1";
    blockingWait(store->doc("businesses/b1/customers/c1").set(customer.toJson()));
    // A profiler or tracer attached from here on sees the measured loops only.
    std::fprintf(stderr, "seeded %d bills in %.1f s\n", kStoredBills, seedSeconds);
  }
};

std::unique_ptr<SeededStore> seededStore;

SeededStore& seeded() {
  if (!seededStore) seededStore = std::make_unique<SeededStore>();
  return *seededStore;
}

void check(sqlite3* db, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
  std::abort();
}

// The plain transaction: a table of records by path in its own file, filled
// from the seeded store's file, and one finalisation's reads and writes.
struct PlainReference {
  QTemporaryDir dir;
  sqlite3* db = nullptr;
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  std::vector<QByteArray> reads;
  struct Write {
    QByteArray path;
    QByteArray record;
    bool created;  // a new document each time (the bill, its movements, the ledger entry)
  };
  std::vector<Write> writes;

  explicit PlainReference(SeededStore& shop) {
    // A finalisation through the service (after a first one, which makes
    // the counter and the dashboard's totals), then what it read and wrote.
    const QString storePath = shop.store->databasePath();
    BillingFirestoreService service(shop.store, "b1", "u1");
    blockingWait(service.finalizeBill(draftBill(QStringLiteral("reference-1"))));
    const std::int64_t before = lastChange(storePath);
    blockingWait(service.finalizeBill(draftBill(QStringLiteral("reference-2"))));

    const QByteArray file = QDir(dir.path()).filePath(QStringLiteral("plain.db")).toUtf8();
    check(db, sqlite3_open(file.constData(), &db), "open");
    exec("PRAGMA page_size=8192");
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA cache_size=-16384");
    exec("CREATE TABLE documents (doc INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, data BLOB NOT NULL)");
    const QByteArray attach = "ATTACH DATABASE '" + storePath.toUtf8() + "' AS store";
    exec(attach.constData());
    exec("INSERT INTO documents (path, data) SELECT c.parent || '/' || d.id, d.data FROM store.documents d"
         " JOIN store.collections c ON c.cid = d.cid ORDER BY d.doc");
    sqlite3_stmt* changed = nullptr;
    check(db, sqlite3_prepare_v2(db,
                                 "SELECT DISTINCT ch.parent || '/' || ch.id, d.data, d.created = d.updated"
                                 " FROM store.changes ch JOIN store.collections c ON c.parent = ch.parent"
                                 " JOIN store.documents d ON d.cid = c.cid AND d.id = ch.id WHERE ch.seq > ?1",
                                 -1, &changed, nullptr),
          "changes");
    sqlite3_bind_int64(changed, 1, before);
    while (sqlite3_step(changed) == SQLITE_ROW) {
      writes.push_back({QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(changed, 0))),
                        QByteArray(static_cast<const char*>(sqlite3_column_blob(changed, 1)), sqlite3_column_bytes(changed, 1)),
                        sqlite3_column_int(changed, 2) != 0});
    }
    sqlite3_finalize(changed);
    exec("DETACH DATABASE store");
    exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // What the finalisation read: the business, its invoice settings, the
    // bill (not there yet), the counter, the ten products and the customer,
    // then the dashboard's running totals.
    reads = {"businesses/b1", "businesses/b1/settings/invoice", "businesses/b1/bills/next", "businesses/b1/bill_counters/main"};
    for (int p = 0; p < kLines; ++p) reads.push_back("businesses/b1/products/p" + QByteArray::number(p));
    reads.push_back("businesses/b1/customers/c1");
    reads.push_back("businesses/b1/dashboard_figures/head");
    check(db, sqlite3_prepare_v2(db, "SELECT data FROM documents WHERE path = ?1", -1, &read, nullptr), "read");
    check(db, sqlite3_prepare_v2(db, "INSERT INTO documents (path, data) VALUES (?1, ?2)"
                                 " ON CONFLICT (path) DO UPDATE SET data = excluded.data",
                                 -1, &write, nullptr),
          "write");
  }

  ~PlainReference() {
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close(db);
  }

  static std::int64_t lastChange(const QString& storePath) {
    sqlite3* s = nullptr;
    sqlite3_open_v2(storePath.toUtf8().constData(), &s, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(s, "SELECT COALESCE(MAX(seq), 0) FROM changes", -1, &q, nullptr);
    const std::int64_t seq = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : 0;
    sqlite3_finalize(q);
    sqlite3_close(s);
    return seq;
  }

  void exec(const char* text) { check(db, sqlite3_exec(db, text, nullptr, nullptr, nullptr), text); }

  // One finalisation's reads and writes; the documents it creates are new
  // each time.
  std::int64_t run(int n) {
    std::int64_t bytesRead = 0;
    exec("BEGIN IMMEDIATE");
    for (const QByteArray& path : reads) {
      sqlite3_bind_text(read, 1, path.constData(), static_cast<int>(path.size()), SQLITE_STATIC);
      if (sqlite3_step(read) == SQLITE_ROW) bytesRead += sqlite3_column_bytes(read, 0);
      sqlite3_reset(read);
    }
    const QByteArray suffix = "-" + QByteArray::number(n);
    for (const Write& w : writes) {
      const QByteArray path = w.created ? w.path + suffix : w.path;
      sqlite3_bind_text(write, 1, path.constData(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
      sqlite3_bind_blob(write, 2, w.record.constData(), static_cast<int>(w.record.size()), SQLITE_STATIC);
      check(db, sqlite3_step(write), "write");
      sqlite3_reset(write);
    }
    exec("COMMIT");
    return bytesRead;
  }
};

std::unique_ptr<PlainReference> plainReference;

// Under `valgrind --tool=callgrind --instr-atstart=no` only the measured
// loops are counted, one part each (the seeding would take hours counted);
// outside valgrind these do nothing.
struct CountedLoop {
  const char* name;
  explicit CountedLoop(const char* what) : name(what) { CALLGRIND_START_INSTRUMENTATION; }
  ~CountedLoop() {
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(name);
  }
};

void BM_FinalizeTenLineBillOver100000(benchmark::State& state) {
  SeededStore& shop = seeded();
  auto store = shop.store;
  BillingFirestoreService service(store, "b1", "u1");
  static int next = 0;
  const CountedLoop counted("finalizeBill");
  for (auto _ : state) {
    state.PauseTiming();
    Bill draft = draftBill(QStringLiteral("new-%1").arg(next++));
    state.ResumeTiming();
    benchmark::DoNotOptimize(blockingWait(service.finalizeBill(std::move(draft))));
  }
  state.counters["seeded_bills_per_s"] = kStoredBills / shop.seedSeconds;
}

void BM_PlainTransactionOfTheSameReadsAndWrites(benchmark::State& state) {
  if (!plainReference) plainReference = std::make_unique<PlainReference>(seeded());
  static int next = 0;
  {
    const CountedLoop counted("plain transaction");
    for (auto _ : state) benchmark::DoNotOptimize(plainReference->run(next++));
  }
  state.counters["reads"] = static_cast<double>(plainReference->reads.size());
  state.counters["writes"] = static_cast<double>(plainReference->writes.size());
}

// Run with --benchmark_enable_random_interleaving=true: the repetitions of
// the two then take turns and meet the same load.
BENCHMARK(BM_FinalizeTenLineBillOver100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainTransactionOfTheSameReadsAndWrites)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  plainReference.reset();
  seededStore.reset();
  benchmark::Shutdown();
  return 0;
}
