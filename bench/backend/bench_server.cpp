// What a shop on a shared backend feels of zorvikavro-server, on loopback
// over TLS with PostgreSQL behind it: a 25-row page of bills (newest first),
// a finalising transaction (6 reads, one by one and together, 10 writes), and
// one write reaching 100 listening programs (each its own connection), timed
// to the last of them; and a database thread's round trip alone (nothing
// done there), through the future the database hands out and awaited as the
// stores await it.
// The page and the transaction also run, for comparison in the same process,
// on the embedded store and on the PostgreSQL store without the network: each
// the store the server itself would give user u1 (the application's access
// rules), over the same 2,000 bills. Interleave the runs: --benchmark_filter=
// 'Page|Transaction' --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true. The page's ratio of server to
// embedded is also timed pair by pair (BM_PageServerAgainstEmbeddedInTurn), as
// is the bill list's own first page, read and made into bills by the billing
// service (BM_BillsPageServerAgainstEmbeddedInTurn), and so is a transaction that reads five documents one by one and then writes
// five (BM_TransactionServerAgainstEmbeddedInTurn).
// Starts its own PostgreSQL cluster (the tests' harness) and an in-process
// server.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorofuture.h>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "../in_turn.h"
#include "bench_seed.h"
#include "features/billing/data/services/billing_firestore_service.h"
#include "server/store/postgres_database.h"
#include "server/store/postgres_document_store.h"
#include "server/store_backing.h"
#include "support/postgres_cluster.h"
#include "support/test_server.h"

using namespace zk;
using namespace zk::backend;
using namespace zk::bench;

namespace {

void spinUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// One cluster, one database, one server and a signed-in program for the run.
// The stores a page or a transaction runs on.
enum Backing { kThroughServer = 0, kEmbedded = 1, kPostgresInProcess = 2 };

struct World {
  QTemporaryDir dir;
  QTemporaryDir embeddedDir;
  zk::test::PostgresCluster cluster;
  std::shared_ptr<server::PostgresDatabase> database;
  std::shared_ptr<zk::test::InProcessServer> server;
  std::unique_ptr<RemoteDocumentStore> program;
  std::shared_ptr<DocumentStore> embedded;
  std::shared_ptr<DocumentStore> postgresInProcess;

  World() {
    cluster.createDatabase(QStringLiteral("bench_server"));
    database = server::PostgresDatabase::open(cluster.connectionInfo(QStringLiteral("bench_server")));
    server = std::make_shared<zk::test::InProcessServer>(dir.path(), server::postgresStoresOver(database));
    program = openProgram();
    seedShop(*server::postgresBackendStoreOver(database)(), 2000);
    seedShop(*server::embeddedBackendStoreIn(embeddedDir.path())(), 2000);
    embedded = server::embeddedStoresIn(embeddedDir.path())(QStringLiteral("u1"));
    postgresInProcess = server::postgresStoresOver(database)(QStringLiteral("u1"));
  }

  // A program signed in as u1: one session token for all its calls, as the
  // program's sign-in keeps it.
  std::unique_ptr<RemoteDocumentStore> openProgram() const {
    RemoteDocumentStore::Options o;
    o.serverUrl = server->url();
    o.pinnedCertificate = zk::test::testCertificate().certificate.toDer();
    o.sessionToken = [token = server->sessions().issue(QStringLiteral("u1"))](QString) -> QCoro::Task<QString> {
      co_return token;
    };
    auto store = std::make_unique<RemoteDocumentStore>(std::move(o));
    store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    return store;
  }

  DocumentStore& store(std::int64_t backing) {
    if (backing == kEmbedded) return *embedded;
    if (backing == kPostgresInProcess) return *postgresInProcess;
    return *program;
  }
};

World& world() {
  static World w;
  return w;
}

// The counters of a pairing of the server (A) with the embedded store (B).
void reportServerAgainstEmbedded(benchmark::State& state, const InTurn& pairs) {
  state.counters["server_to_embedded"] = pairs.ratio;
  state.counters["server_us"] = pairs.medianA / 1000;
  state.counters["embedded_us"] = pairs.medianB / 1000;
}

// The newest 25 bills, on the backing of the first argument.
void BM_PageQuery25(benchmark::State& state) {
  DocumentStore& s = world().store(state.range(0));
  const Query page = s.collection("businesses/b1/bills").orderBy("createdAt", true).limit(25);
  const QuerySnapshot first = runOnLoop(page.get());  // a warm connection, a warm cache
  if (first.size() != 25) state.SkipWithError("short page");
  for (auto _ : state) {
    const QuerySnapshot got = runOnLoop(page.get());
    if (got.size() != 25) state.SkipWithError("short page");
  }
}

// The same page through the server and on the embedded store in turn, pair
// by pair: the machine's speed drifts by a quarter from run to run.
void BM_PageServerAgainstEmbeddedInTurn(benchmark::State& state) {
  World& w = world();
  const Query remote = w.store(kThroughServer).collection("businesses/b1/bills").orderBy("createdAt", true).limit(25);
  const Query local = w.store(kEmbedded).collection("businesses/b1/bills").orderBy("createdAt", true).limit(25);
  if (runOnLoop(remote.get()).size() != 25 || runOnLoop(local.get()).size() != 25) state.SkipWithError("short page");
  const auto timed = [](const Query& page) {
    QElapsedTimer timer;
    timer.start();
    const QuerySnapshot got = runOnLoop(page.get());
    benchmark::DoNotOptimize(got.size());
    return static_cast<double>(timer.nsecsElapsed());
  };
  const auto timedRemote = [&] { return timed(remote); };
  const auto timedLocal = [&] { return timed(local); };
  reportServerAgainstEmbedded(state, timedInTurn(state, timedRemote, timedLocal));
}

// The bill list's first page (not deleted, newest first, 25 bills) as the
// billing service reads it, bills made of the documents, through the server
// and on the embedded store in turn, pair by pair.
void BM_BillsPageServerAgainstEmbeddedInTurn(benchmark::State& state) {
  World& w = world();
  // The services borrow the world's stores, which outlive them.
  const auto borrowed = [&w](std::int64_t backing) {
    return std::shared_ptr<DocumentStore>(std::shared_ptr<void>(), &w.store(backing));
  };
  BillingFirestoreService remote(borrowed(kThroughServer), QStringLiteral("b1"), QStringLiteral("u1"));
  BillingFirestoreService local(borrowed(kEmbedded), QStringLiteral("b1"), QStringLiteral("u1"));
  const auto page = [](BillingFirestoreService& service) {
    return runOnLoop(service.getBillsPage(std::nullopt, 25, false, std::nullopt, InvoiceSortMode::newest));
  };
  if (page(remote).bills.size() != 25 || page(local).bills.size() != 25) state.SkipWithError("short page");
  const auto timed = [&page](BillingFirestoreService& service) {
    QElapsedTimer timer;
    timer.start();
    const BillPage got = page(service);
    benchmark::DoNotOptimize(got.bills.size());
    return static_cast<double>(timer.nsecsElapsed());
  };
  const auto timedRemote = [&] { return timed(remote); };
  const auto timedLocal = [&] { return timed(local); };
  reportServerAgainstEmbedded(state, timedInTurn(state, timedRemote, timedLocal));
}

// A bill finalisation's transaction (6 reads, 10 writes) on the backing of
// the first argument, its reads one by one (0) and together (1).
void BM_Transaction6Reads10Writes(benchmark::State& state) {
  DocumentStore& s = world().store(state.range(0));
  const bool together = state.range(1) != 0;
  static int n = 0;
  runOnLoop(finaliseLikeABill(s, ++n, together));
  for (auto _ : state) runOnLoop(finaliseLikeABill(s, ++n, together));
}

// Five reads one by one (the business, its invoice settings, the counter and
// two products), then five writes (the products, the counter, a stock
// movement and a ledger entry): a sale's transaction written the plain way,
// each read awaited before the next is asked.
QCoro::Task<void> readFiveThenWriteFive(DocumentStore& s, int n) {
  auto body = [&s, n](Transaction& tx) -> QCoro::Task<void> {
    const QString b = QStringLiteral("businesses/b1");
    const std::vector<QString> paths{b, b + "/settings/invoice", b + "/bill_counters/main", b + "/products/p3",
                                     b + "/products/p4"};
    std::vector<DocumentSnapshot> read;
    for (const QString& path : paths) {
      QCoro::Task<DocumentSnapshot> one = tx.get(s.doc(path));
      read.push_back(co_await one);
    }
    for (size_t i = 3; i < read.size(); ++i) {
      tx.set(s.doc(read[i].path), {{"currentStock", read[i].data["currentStock"].toInt() - 1},
                                   {"updatedAt", FieldValue::serverTimestamp()}},
             SetOptions::mergeAll());
    }
    tx.set(s.doc(b + "/bill_counters/main"), {{"currentNumber", read[2].data["currentNumber"].toInt() + 1}},
           SetOptions::mergeAll());
    tx.set(s.doc(b + QStringLiteral("/stock_movements/t%1").arg(n)),
           {{"productId", read[3].id}, {"type", "sale"}, {"quantity", 1}});
    tx.set(s.doc(b + QStringLiteral("/customers/c1/ledger_transactions/t%1").arg(n)),
           {{"amount", 10.0}, {"type", "sale"}});
  };
  QCoro::Task<void> run = s.runTransaction(body);
  co_await run;
}

// That transaction through the server and on the embedded store in turn,
// pair by pair, as the page's.
void BM_TransactionServerAgainstEmbeddedInTurn(benchmark::State& state) {
  World& w = world();
  static int n = 0;
  runOnLoop(readFiveThenWriteFive(w.store(kThroughServer), ++n));
  runOnLoop(readFiveThenWriteFive(w.store(kEmbedded), ++n));
  const auto timed = [](DocumentStore& s) {
    QElapsedTimer timer;
    timer.start();
    runOnLoop(readFiveThenWriteFive(s, ++n));
    return static_cast<double>(timer.nsecsElapsed());
  };
  const auto timedRemote = [&] { return timed(w.store(kThroughServer)); };
  const auto timedLocal = [&] { return timed(w.store(kEmbedded)); };
  reportServerAgainstEmbedded(state, timedInTurn(state, timedRemote, timedLocal));
}

QCoro::Task<int> hopThroughFuture(std::shared_ptr<server::PostgresDatabase> db) {
  QFuture<int> done = db->run([] { return 1; });
  co_return co_await done;
}

QCoro::Task<int> hopAwaited(std::shared_ptr<server::PostgresDatabase> db) {
  QCoro::Task<int> done = db->call([] { return 1; });
  co_return co_await done;
}

// To a database thread and back: 0 through run()'s future, 1 through call().
void BM_DatabaseThreadRoundTrip(benchmark::State& state) {
  const std::shared_ptr<server::PostgresDatabase> db = world().database;
  const bool awaited = state.range(0) != 0;
  runOnLoop(awaited ? hopAwaited(db) : hopThroughFuture(db));
  for (auto _ : state) runOnLoop(awaited ? hopAwaited(db) : hopThroughFuture(db));
}

void BM_FanOutTo100Listeners(benchmark::State& state) {
  World& w = world();
  std::vector<std::unique_ptr<RemoteDocumentStore>> programs;
  std::vector<ListenerRegistration> registrations;
  std::vector<std::int64_t> lastSeen(100, -1);
  for (int i = 0; i < 100; ++i) {
    programs.push_back(w.openProgram());
    registrations.push_back(programs.back()->doc("businesses/b1/settings/broadcast").onSnapshot(
        [&lastSeen, i](const DocumentSnapshot& s) { lastSeen[static_cast<size_t>(i)] = s.data["n"].toInt(-1); }));
  }
  std::int64_t n = 0;
  runOnLoop(w.program->doc("businesses/b1/settings/broadcast").set({{"n", n}}));
  spinUntil([&] { return std::all_of(lastSeen.begin(), lastSeen.end(), [&](std::int64_t v) { return v == n; }); });
  for (auto _ : state) {
    ++n;
    QElapsedTimer timer;
    timer.start();
    runOnLoop(w.program->doc("businesses/b1/settings/broadcast").set({{"n", n}}));
    spinUntil([&] { return std::all_of(lastSeen.begin(), lastSeen.end(), [&](std::int64_t v) { return v == n; }); });
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
}

}  // namespace

BENCHMARK(BM_PageQuery25)
    ->ArgName("backing")
    ->Arg(kThroughServer)
    ->Arg(kEmbedded)
    ->Arg(kPostgresInProcess)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageServerAgainstEmbeddedInTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BillsPageServerAgainstEmbeddedInTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransactionServerAgainstEmbeddedInTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Transaction6Reads10Writes)
    ->ArgNames({"backing", "together"})
    ->ArgsProduct({{kThroughServer, kEmbedded, kPostgresInProcess}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DatabaseThreadRoundTrip)->ArgName("awaited")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FanOutTo100Listeners)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
