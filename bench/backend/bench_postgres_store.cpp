// The PostgreSQL document store in-process (no server, no network): a point
// read, the bill list's 25-row pages (one customer's bills newest first, the
// newest bills, the next page), a bill finalisation's transaction (6 reads,
// 10 writes), and one write reaching 100 listening sessions through another
// database object (the change channel, as between two server processes).
//
// Starts its own throw-away cluster, or uses ZK_BENCH_POSTGRES (a libpq
// connection string) when set:
//   build/bench/bench_postgres_store --benchmark_filter=Page
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "bench_seed.h"
#include "server/store/postgres_database.h"
#include "server/store/postgres_document_store.h"
#include "support/postgres_cluster.h"

using namespace zk;
using namespace zk::backend;
using namespace zk::bench;
using zk::server::PostgresDatabase;
using zk::server::PostgresDocumentStore;

namespace {

// Measures how long the PostgreSQL document store takes over reads, one transaction and a fan-out
// to listeners. Benchmarks reach a shared database and store through fixture(), which builds and
// seeds them at the first call and hands back the same ones afterwards. Work is asynchronous, so
// each benchmark blocks in runOnLoop or pumps the event loop until its result is there. The
// transaction and fan-out benchmarks add bills to the collection the page benchmarks read. main
// runs them all and then takes the fixture down.
constexpr int kBillCount = 20'000;

struct Fixture {
  // Stays null when ZK_BENCH_POSTGRES names the database.
  std::unique_ptr<test::PostgresCluster> cluster;
  std::shared_ptr<PostgresDatabase> db;
  std::unique_ptr<PostgresDocumentStore> store;
};

// A global and not a static inside fixture(), so that main can empty it before the application
// object goes.
Fixture gFixture;

Fixture& fixture() {
  Fixture& f = gFixture;
  // The store is set after the cluster and the database, so a non-null store means those are ready
  // too.
  if (f.store) return f;
  QString info = qEnvironmentVariable("ZK_BENCH_POSTGRES");
  if (info.isEmpty()) {
    f.cluster = std::make_unique<test::PostgresCluster>();
    f.cluster->createDatabase(QStringLiteral("bench"));
    info = f.cluster->connectionInfo(QStringLiteral("bench"));
  }
  f.db = PostgresDatabase::open(info);
  PostgresDocumentStore::Options o;
  o.uncheckedAdminAccess = true;
  f.store = std::make_unique<PostgresDocumentStore>(f.db, std::move(o));
  DocumentStore& s = *f.store;
  // A database kept from an earlier run already has its bills and is not seeded again. With fewer
  // than 20,000, the whole shop is written under the same ids.
  if (runOnLoop(s.collection(kBills).count()) < kBillCount) {
    seedShop(s, kBillCount);
    PostgresDatabase::Lease lease = f.db->lease();
    // Refreshes the planner's statistics after the bulk load, so that query plans do not rest on
    // those of an empty table.
    lease.connection.script("ANALYZE");
  }
  return f;
}

void needPage(benchmark::State& state, const QuerySnapshot& snap) {
  if (snap.size() != 25) state.SkipWithError("short page");
}

void BM_PgPointGet(benchmark::State& state) {
  DocumentStore& s = *fixture().store;
  int i = 0;
  for (auto _ : state) {
    // 7919 shares no factor with 20,000, so the first 20,000 reads each take a different bill,
    // scattered over the ids: 0, 7919, 15838, then 23757 % 20000 = 3757.
    DocumentSnapshot snap = runOnLoop(s.doc(kBills + QLatin1Char('/') + billId((i++ * 7919) % kBillCount)).get());
    benchmark::DoNotOptimize(snap);
  }
}

void BM_PgCustomerPage(benchmark::State& state) {
  DocumentStore& s = *fixture().store;
  int c = 0;
  for (auto _ : state) {
    // Seeding deals 20,000 bills to 200 customers in turn, 100 each, so any of the 20 customers
    // used here can fill a page of 25.
    const Query q = s.collection(kBills)
                        .where("customerId", "==", customerId(c++ % 20))
                        .orderBy("createdAt", true)
                        .limit(25);
    needPage(state, runOnLoop(q.get()));
  }
}

void BM_PgNewestPage(benchmark::State& state) {
  DocumentStore& s = *fixture().store;
  const Query q = s.collection(kBills).where("isDeleted", "==", false).orderBy("createdAt", true).limit(25);
  for (auto _ : state) needPage(state, runOnLoop(q.get()));
}

void BM_PgNextPage(benchmark::State& state) {
  DocumentStore& s = *fixture().store;
  const Query q = s.collection(kBills).where("isDeleted", "==", false).orderBy("createdAt", true).limit(25);
  // The cursor is read once, outside the timing. On freshly seeded bills the first page is 19999
  // down to 19975; this one runs from 19974 to 19949, passing over 19950, which is seeded as
  // deleted (every 50th is).
  const Query next = q.startAfter(runOnLoop(q.get()).docs.back());
  for (auto _ : state) needPage(state, runOnLoop(next.get()));
}

void BM_PgTransaction(benchmark::State& state) {
  DocumentStore& s = *fixture().store;
  // Static, so that repetitions in one run go on to new document ids.
  static int n = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    ++n;
    QElapsedTimer t;
    t.start();
    runOnLoop(s.runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
      co_await tx.get(s.doc("businesses/b1"));
      co_await tx.get(s.doc("businesses/b1/settings/invoice"));
      const DocumentSnapshot counter = co_await tx.get(s.doc("businesses/b1/bill_counters/main"));
      std::vector<DocumentSnapshot> products;
      for (int p = 0; p < 3; ++p) {
        products.push_back(co_await tx.get(s.doc(QStringLiteral("businesses/b1/products/p%1").arg(p))));
      }
      for (const DocumentSnapshot& p : products) {
        const std::int64_t stock = p.data["currentStock"].toInt();
        // In the first transaction on a fresh shop, p1 has a stock of 1,000,000: the movement
        // m1_p1 records 1,000,000 to 999,999, and the product is then set to 999,999.
        tx.set(s.doc(QStringLiteral("businesses/b1/stock_movements/m%1_%2").arg(n).arg(p.id)),
               {{"productId", p.id}, {"quantity", 1}, {"previousStock", stock}, {"newStock", stock - 1}});
        tx.set(s.doc(p.path), {{"currentStock", stock - 1}, {"updatedAt", FieldValue::serverTimestamp()}},
               SetOptions::mergeAll());
      }
      // An increment needs no earlier read of the customer, which keeps the reads at six.
      tx.set(s.doc("businesses/b1/customers/c1"), {{"dueAmount", FieldValue::increment(10.0)}}, SetOptions::mergeAll());
      tx.set(s.doc(QStringLiteral("businesses/b1/customers/c1/ledger_transactions/l%1").arg(n)), {{"amount", 10.0}});
      tx.set(s.doc(QStringLiteral("businesses/b1/bills/tx%1").arg(n)), billDoc(1'000'000 + n));
      tx.set(s.doc("businesses/b1/bill_counters/main"), {{"currentNumber", counter.data["currentNumber"].toInt() + 1}},
             SetOptions::mergeAll());
    }));
    ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    // With 300 samples the median is the sorted entry 150 and the 95th percentile entry 285, in
    // milliseconds.
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  }
}

// 100 sessions (stores) of another process each listen to the newest bills;
// the time is from the write until the last of them has its snapshot.
void BM_PgFanOutTo100Sessions(benchmark::State& state) {
  Fixture& f = fixture();
  const auto otherProcess = PostgresDatabase::open(f.db->connectionInfo());
  std::vector<std::unique_ptr<PostgresDocumentStore>> sessions;
  std::vector<ListenerRegistration> regs;
  int delivered = 0;
  for (int i = 0; i < 100; ++i) {
    PostgresDocumentStore::Options o;
    o.uncheckedAdminAccess = true;
    sessions.push_back(std::make_unique<PostgresDocumentStore>(otherProcess, std::move(o)));
    const Query q = sessions.back()->collection(kBills).where("isDeleted", "==", false).orderBy("createdAt", true).limit(20);
    // The first snapshots count too. The loop below waits for all 100 before the timing starts.
    regs.push_back(q.onSnapshot([&](const QuerySnapshot&) { ++delivered; }));
  }
  while (delivered < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  static int n = 0;
  for (auto _ : state) {
    // Reset before the write, because runOnLoop runs the event loop and snapshots may arrive
    // before it returns.
    delivered = 0;
    ValueMap bill = billDoc(2'000'000 + ++n);
    // Later than the seeded bills and those of the transactions, so the bill enters each
    // listener's newest 20; a bill outside them would leave the wait below without its snapshots.
    bill.insert("createdAt", Timestamp::fromMicros(kStartMicros * 2 + n));
    runOnLoop(f.store->doc(kBills + QStringLiteral("/fan%1").arg(n)).set(bill));
    while (delivered < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
}

}  // namespace

BENCHMARK(BM_PgPointGet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PgCustomerPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PgNewestPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PgNextPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PgTransaction)->Iterations(300)->Unit(benchmark::kMicrosecond);
// A fixed count spares the library's trial runs, each of which would set up the 100 sessions
// again.
BENCHMARK(BM_PgFanOutTo100Sessions)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Closed while the application object still exists.
  gFixture.store.reset();
  // The store was built on this database, and the database connects to the cluster, so they are
  // released in that order.
  gFixture.db.reset();
  gFixture.cluster.reset();
  return 0;
}
