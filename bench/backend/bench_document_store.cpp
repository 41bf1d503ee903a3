// What a shop feels of the embedded document store, on real bills (10 lines,
// from Bill::toFirestoreJson, about 4.2 KB of JSON each) with 10,000, 100,000
// and 300,000 of them stored: opening a bill, the bill list's pages (one
// customer's bills, newest first, a week, a customer-name prefix, the next
// page), a new bill's write (median and 95th percentile), finalising a bill
// (6 reads and 10 writes), a year of bills written in bulk, a change reaching
// every screen that listens, the disk a bill takes, and the resident memory
// after paging through 100,000.
//
// Seeded stores are kept in the temporary folder (zk_bench_store_*) and
// reused by later runs; the memory figure is only meaningful in a run that
// found its store already seeded:
//   build/bench/bench_document_store --benchmark_filter=PageThroughAll
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <optional>

#include "bench_seed.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/value/json.h"
#include "shared/models/bill.h"

using namespace zk;
using namespace zk::backend;
using namespace zk::bench;

namespace {

// One seeded store per collection size, kept in the temporary folder.
std::map<int, std::unique_ptr<EmbeddedDocumentStore>> stores;

QString folderFor(int docs) {
  return QDir(QDir::tempPath()).filePath(QStringLiteral("zk_bench_store_s3_%1").arg(docs));
}

EmbeddedDocumentStore& storeWith(int docs) {
  auto& slot = stores[docs];
  if (slot) return *slot;
  const QString folder = folderFor(docs);
  const bool seeded = QFile::exists(QDir(folder).filePath("seeded"));
  if (!seeded) QDir(folder).removeRecursively();
  EmbeddedDocumentStore::Options o;
  o.dataFolder = folder;
  o.uncheckedAdminAccess = true;
  slot = std::make_unique<EmbeddedDocumentStore>(std::move(o));
  DocumentStore& s = *slot;
  if (!seeded) {
    seedShop(s, docs);
    QFile mark(QDir(folder).filePath("seeded"));
    mark.open(QIODevice::WriteOnly);
  }
  return *slot;
}


void BM_PointGet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  DocumentStore& s = storeWith(n);
  int i = 0;
  for (auto _ : state) {
    DocumentSnapshot snap = runOnLoop(s.doc(kBills + QLatin1Char('/') + billId((i++ * 7919) % n)).get());
    benchmark::DoNotOptimize(snap);
  }
}

void expectPage(benchmark::State& state, const QuerySnapshot& snap) {
  if (snap.size() != 25) state.SkipWithError("short page");
}

// One customer's bills, newest first (the customer details screen).
void BM_CustomerPage(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  int c = 0;
  for (auto _ : state) {
    const Query q = s.collection(kBills)
                        .where("customerId", "==", customerId(c++ % 20))
                        .orderBy("createdAt", true)
                        .limit(25);
    QuerySnapshot snap = runOnLoop(q.get());
    expectPage(state, snap);
  }
}

// The bill list: not deleted, newest first.
void BM_NewestPage(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  const Query q = s.collection(kBills).where("isDeleted", "==", false).orderBy("createdAt", true).limit(25);
  for (auto _ : state) expectPage(state, runOnLoop(q.get()));
}

// The second page, after the first one's last bill.
void BM_NextPage(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  const Query q = s.collection(kBills).where("isDeleted", "==", false).orderBy("createdAt", true).limit(25);
  const Query next = q.startAfter(runOnLoop(q.get()).docs.back());
  for (auto _ : state) expectPage(state, runOnLoop(next.get()));
}

// A page in document-id order: the first one (0), or one 50 bills before
// the end, after the id of the bill before it (1). The cursor's id starts the
// walk, so the two cost the same.
void BM_IdOrderPage(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  const Query q = s.collection(kBills).orderBy(FieldPath::documentId()).limit(25);
  Query page = q;
  if (state.range(1) != 0) {
    const QuerySnapshot tail = runOnLoop(s.collection(kBills).orderBy(FieldPath::documentId(), true).limit(51).get());
    page = q.startAfter({tail.docs.back().id});
  }
  for (auto _ : state) expectPage(state, runOnLoop(page.get()));
}

// A week in the middle of the stored bills (the reports' date range).
void BM_DateRangePage(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  DocumentStore& s = storeWith(n);
  const Query q = s.collection(kBills)
                      .where("isDeleted", "==", false)
                      .where("createdAt", ">=", timeOf(n / 2))
                      .where("createdAt", "<", timeOf(n / 2 + 7 * 144))
                      .orderBy("createdAt", true)
                      .limit(25);
  for (auto _ : state) expectPage(state, runOnLoop(q.get()));
}

// The bill search by a customer-name prefix.
void BM_NamePrefixPage(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  int c = 0;
  for (auto _ : state) {
    const QString prefix = QStringLiteral("customer %1").arg(10 + c++ % 10);  // 11 customers each
    const Query q = s.collection(kBills)
                        .where("isDeleted", "==", false)
                        .orderBy("customerNameSearch")
                        .startAt({prefix})
                        .endAt({prefix + QChar(0xF8FF)})
                        .limit(25);
    expectPage(state, runOnLoop(q.get()));
  }
}

void reportPercentiles(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  state.counters["max_ms"] = ms.back();
}

// A new bill's write, one after another as a busy counter makes them.
void BM_NewBillWrite(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  static int n = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    ValueMap bill = billDoc(5'000'000 + ++n);
    QElapsedTimer t;
    t.start();
    runOnLoop(s.doc(kBills + QStringLiteral("/new%1").arg(n)).set(std::move(bill)));
    ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    // Between bills the program's event loop runs: the store's timers and
    // the verdicts of its checks of the file's pages, which go on meanwhile.
    QCoreApplication::processEvents();
  }
  reportPercentiles(state, ms);
}

// Bulk writes: a year of bills (one every ten minutes, 52,560) into a new
// store, in batches of 500 as seeding and imports write them.
void BM_SeedAYearOfBills(benchmark::State& state) {
  constexpr int kYear = 365 * 144;
  for (auto _ : state) {
    QTemporaryDir dir;
    EmbeddedDocumentStore::Options o;
    o.dataFolder = dir.path();
    o.uncheckedAdminAccess = true;
    EmbeddedDocumentStore s(std::move(o));
    QElapsedTimer t;
    t.start();
    seedShop(s, kYear);
    state.counters["bills_per_s"] = kYear / (static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
}

// A bill finalisation's transaction: 6 reads, then 10 writes.
void BM_Transaction(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  static int n = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    ++n;
    QElapsedTimer t;
    t.start();
    runOnLoop(finaliseLikeABill(s, n, true));
    ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  reportPercentiles(state, ms);
}

// One write reaching ten listeners of the bill list.
void BM_ListenerFanOut(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  const Query q = s.collection(kBills).where("isDeleted", "==", false).orderBy("createdAt", true).limit(20);
  int delivered = 0;
  std::vector<ListenerRegistration> regs;
  for (int i = 0; i < 10; ++i) regs.push_back(q.onSnapshot([&](const QuerySnapshot&) { ++delivered; }));
  while (delivered < 10) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Every write is a new bill at the top of the list, or no listener would hear of it: newer than
  // the finalisations' bills and than those of earlier runs over the kept store, and not deleted.
  static std::int64_t n = QDateTime::currentMSecsSinceEpoch() * 1000;
  for (auto _ : state) {
    delivered = 0;
    ++n;
    ValueMap bill = billDoc(7'000'000);
    bill.insert("isDeleted", false);
    bill.insert("createdAt", Timestamp::fromMicros(kStartMicros + 8'000'000 * kBillEveryMicros + n));
    runOnLoop(s.doc(kBills + QStringLiteral("/fan%1").arg(n)).set(bill));
    while (delivered < 10) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

// The file's size per stored bill (the store checkpointed and closed), and
// the bill's own JSON for comparison.
void BM_DiskPerBill(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  storeWith(n);
  stores.erase(n);  // closing checkpoints the log into the file
  for (auto _ : state) benchmark::DoNotOptimize(n);
  const qint64 bytes = QFileInfo(QDir(folderFor(n)).filePath("documents.db")).size() +
                       QFileInfo(QDir(folderFor(n)).filePath("documents.db-wal")).size();
  state.counters["bytes_per_bill"] = static_cast<double>(bytes) / n;
  state.counters["json_bytes_per_bill"] = static_cast<double>(json::encode(Value(billDoc(n / 2))).size());
}

qint64 residentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLongLong();
  }
  return 0;
}

// Pages through every bill, newest first, 25 at a time.
void BM_PageThroughAll(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  const Query q = s.collection(kBills).where("isDeleted", "==", false).orderBy("createdAt", true).limit(25);
  for (auto _ : state) {
    std::optional<DocumentSnapshot> last;
    int pages = 0;
    for (;;) {
      const QuerySnapshot page = runOnLoop((last ? q.startAfter(*last) : q).get());
      ++pages;
      if (page.size() < 25) break;
      last = page.docs.back();
    }
    benchmark::DoNotOptimize(pages);
  }
  state.counters["resident_MiB"] = static_cast<double>(residentKiB()) / 1024.0;
}

}  // namespace

BENCHMARK(BM_PointGet)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CustomerPage)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewestPage)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextPage)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdOrderPage)->Args({10'000, 0})->Args({10'000, 1})->Args({100'000, 0})->Args({100'000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DateRangePage)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NamePrefixPage)->Arg(10'000)->Arg(100'000)->Arg(300'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewBillWrite)->Arg(100'000)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Transaction)->Arg(100'000)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeedAYearOfBills)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListenerFanOut)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiskPerBill)->Arg(100'000)->Iterations(1);
BENCHMARK(BM_PageThroughAll)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stores.clear();  // while the application object still exists
  return 0;
}
