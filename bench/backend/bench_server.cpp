// What a shop on a shared backend feels of zorvikavro-server, on loopback
// over TLS with PostgreSQL behind it: a 25-row page of bills (newest first),
// a finalising transaction (6 reads, one by one and together, 10 writes), and
// one write reaching 100 listening programs (each its own connection), timed
// to the last of them.
// Starts its own PostgreSQL cluster (the tests' harness) and an in-process
// server; the embedded figures are bench_document_store's.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <optional>

#include "bench_seed.h"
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
struct World {
  QTemporaryDir dir;
  zk::test::PostgresCluster cluster;
  std::shared_ptr<server::PostgresDatabase> database;
  std::shared_ptr<zk::test::InProcessServer> server;
  std::unique_ptr<RemoteDocumentStore> program;

  World() {
    cluster.createDatabase(QStringLiteral("bench_server"));
    database = server::PostgresDatabase::open(cluster.connectionInfo(QStringLiteral("bench_server")));
    server = std::make_shared<zk::test::InProcessServer>(dir.path(), server::postgresStoresOver(database));
    program = openProgram();
    server::PostgresDocumentStore::Options o;
    o.uncheckedAdminAccess = true;
    server::PostgresDocumentStore admin(database, o);
    seedShop(admin, 2000);
  }

  std::unique_ptr<RemoteDocumentStore> openProgram() const {
    auto store = server->openDetachedStore();
    store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    return store;
  }
};

World& world() {
  static World w;
  return w;
}

void BM_PageQuery25(benchmark::State& state) {
  World& w = world();
  const Query page = w.program->collection("businesses/b1/bills").orderBy("createdAt", true).limit(25);
  for (auto _ : state) {
    const QuerySnapshot s = runOnLoop(page.get());
    if (s.size() != 25) state.SkipWithError("short page");
  }
}

// A bill finalisation's transaction (6 reads, 10 writes), its reads one by
// one (0) and together (1).
void BM_Transaction6Reads10Writes(benchmark::State& state) {
  World& w = world();
  static int n = 0;
  for (auto _ : state) runOnLoop(finaliseLikeABill(*w.program, ++n, state.range(0) != 0));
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

BENCHMARK(BM_PageQuery25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Transaction6Reads10Writes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FanOutTo100Listeners)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
