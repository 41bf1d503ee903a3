// What a shop feels of the embedded document store: opening a bill, a page of
// the bill list, finalising a bill (a transaction of 6 reads and 10 writes),
// and a change reaching every screen that listens.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <exception>
#include <map>
#include <memory>
#include <optional>

#include "platform/backend/embedded_document_store.h"

using namespace zk;
using namespace zk::backend;

namespace {

template <typename T>
T run(QCoro::Task<T> task) {
  std::optional<T> result;
  std::exception_ptr error;
  bool done = false;
  auto runner = [&]() -> QCoro::Task<void> {
    try {
      result.emplace(co_await std::move(task));
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
  };
  auto running = runner();
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

void run(QCoro::Task<void> task) {
  std::exception_ptr error;
  bool done = false;
  auto runner = [&]() -> QCoro::Task<void> {
    try {
      co_await std::move(task);
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
  };
  auto running = runner();
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (error) std::rethrow_exception(error);
}

const QString kBills = QStringLiteral("businesses/b1/bills");

ValueMap billDoc(int i) {
  ValueList items;
  for (int k = 0; k < 3; ++k) {
    items.push_back(ValueMap{{"productId", QStringLiteral("p%1").arg((i + k) % 200)},
                             {"productName", QStringLiteral("Product %1").arg((i + k) % 200)},
                             {"quantity", 1 + k},
                             {"sellingPrice", 10.5 * (k + 1)},
                             {"taxPercent", 5.0}});
  }
  return ValueMap{{"billId", QStringLiteral("bill%1").arg(i, 6, 10, QLatin1Char('0'))},
                  {"businessId", "b1"},
                  {"invoiceNumber", QStringLiteral("ZK-2026-%1").arg(i, 6, 10, QLatin1Char('0'))},
                  {"customerId", QStringLiteral("c%1").arg(i % 500)},
                  {"customerName", QStringLiteral("Customer %1").arg(i % 500)},
                  {"status", "finalized"},
                  {"paymentStatus", i % 4 == 0 ? "partial" : "paid"},
                  {"grandTotal", 73.5 + i % 100},
                  {"isDeleted", i % 20 == 0},
                  {"items", Value(std::move(items))},
                  {"createdAt", Timestamp::fromMicros(1'700'000'000'000'000LL + i * 1'000'000LL)},
                  {"updatedAt", Timestamp::fromMicros(1'700'000'000'000'000LL + i * 1'000'000LL)},
                  {"version", 1}};
}

// One seeded store per collection size, kept for the whole run.
struct Seeded {
  QTemporaryDir dir;
  std::unique_ptr<EmbeddedDocumentStore> store;
};

std::map<int, std::unique_ptr<Seeded>> stores;

EmbeddedDocumentStore& storeWith(int docs) {
  auto& slot = stores[docs];
  if (!slot) {
    slot = std::make_unique<Seeded>();
    EmbeddedDocumentStore::Options o;
    o.dataFolder = slot->dir.path();
    o.uncheckedAdminAccess = true;
    slot->store = std::make_unique<EmbeddedDocumentStore>(std::move(o));
    DocumentStore& s = *slot->store;
    for (int start = 0; start < docs; start += kMaxWritesPerBatch) {
      WriteBatch batch = s.batch();
      for (int i = start; i < std::min(docs, start + kMaxWritesPerBatch); ++i) {
        batch.set(s.doc(kBills + QStringLiteral("/bill%1").arg(i, 6, 10, QLatin1Char('0'))), billDoc(i));
      }
      run(batch.commit());
    }
    run(s.doc("businesses/b1").set({{"ownerUid", "u1"}, {"businessName", "Shop"}}));
    run(s.doc("businesses/b1/settings/invoice").set({{"invoicePrefix", "ZK"}}));
    run(s.doc("businesses/b1/bill_counters/main").set({{"currentNumber", 0}, {"financialYear", "2026"}}));
    for (int p = 0; p < 3; ++p) {
      run(s.doc(QStringLiteral("businesses/b1/products/p%1").arg(p)).set({{"currentStock", 1'000'000}, {"version", 1}}));
    }
    run(s.doc("businesses/b1/customers/c1").set({{"dueAmount", 0.0}, {"version", 1}}));
  }
  return *slot->store;
}

void BM_PointGet(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    const QString path = kBills + QStringLiteral("/bill%1").arg((i++ * 7919) % state.range(0), 6, 10, QLatin1Char('0'));
    DocumentSnapshot snap = run(s.doc(path).get());
    benchmark::DoNotOptimize(snap);
  }
}

// The bill list: not deleted, newest first, 25 a page (most bills match).
void BM_PageQuery(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  const Query q = s.collection(kBills).where("isDeleted", "==", false).orderBy("updatedAt", true).limit(25);
  for (auto _ : state) {
    QuerySnapshot snap = run(q.get());
    if (snap.size() != 25) state.SkipWithError("short page");
    benchmark::DoNotOptimize(snap);
  }
}

// One customer's bills, newest first (few bills match).
void BM_PageQuerySelective(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  int c = 0;
  for (auto _ : state) {
    const Query q = s.collection(kBills)
                        .where("customerId", "==", QStringLiteral("c%1").arg(c++ % 500))
                        .orderBy("updatedAt", true)
                        .limit(25);
    QuerySnapshot snap = run(q.get());
    benchmark::DoNotOptimize(snap);
  }
}

// The second page, by cursor.
void BM_PageQueryNextPage(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  const Query q = s.collection(kBills).where("isDeleted", "==", false).orderBy("updatedAt", true).limit(25);
  const QuerySnapshot first = run(q.get());
  const Query next = q.startAfter(first.docs.back());
  for (auto _ : state) {
    QuerySnapshot snap = run(next.get());
    benchmark::DoNotOptimize(snap);
  }
}

// Shaped like a bill finalisation: 6 reads, then 10 writes.
void BM_Transaction(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  static int n = 0;
  for (auto _ : state) {
    ++n;
    run(s.runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
      co_await tx.get(s.doc("businesses/b1"));
      co_await tx.get(s.doc("businesses/b1/settings/invoice"));
      const DocumentSnapshot counter = co_await tx.get(s.doc("businesses/b1/bill_counters/main"));
      std::vector<DocumentSnapshot> products;
      for (int p = 0; p < 3; ++p) {
        products.push_back(co_await tx.get(s.doc(QStringLiteral("businesses/b1/products/p%1").arg(p))));
      }
      for (const DocumentSnapshot& p : products) {
        const std::int64_t stock = p.data["currentStock"].toInt();
        tx.set(s.doc(QStringLiteral("businesses/b1/stock_movements/m%1_%2").arg(n).arg(p.id)),
               {{"productId", p.id}, {"type", "sale"}, {"quantity", 1}, {"previousStock", stock},
                {"newStock", stock - 1}, {"createdAt", Timestamp::fromMicros(1'700'000'000'000'000LL)}});
        tx.set(s.doc(p.path), {{"currentStock", stock - 1}, {"version", p.data["version"].toInt() + 1},
                               {"updatedAt", FieldValue::serverTimestamp()}},
               SetOptions::mergeAll());
      }
      tx.set(s.doc("businesses/b1/customers/c1"), {{"dueAmount", FieldValue::increment(10.0)}}, SetOptions::mergeAll());
      tx.set(s.doc(QStringLiteral("businesses/b1/customers/c1/ledger_transactions/l%1").arg(n)),
             {{"amount", 10.0}, {"type", "sale"}});
      ValueMap bill = billDoc(1'000'000 + n);
      tx.set(s.doc(QStringLiteral("businesses/b1/bills/new%1").arg(n)), bill);
      tx.set(s.doc("businesses/b1/bill_counters/main"),
             {{"currentNumber", counter.data["currentNumber"].toInt() + 1}, {"financialYear", "2026"}},
             SetOptions::mergeAll());
    }));
  }
}

// One write reaching ten listeners of the bill list.
void BM_ListenerFanOut(benchmark::State& state) {
  DocumentStore& s = storeWith(static_cast<int>(state.range(0)));
  const Query q = s.collection(kBills).orderBy("updatedAt", true).limit(20);
  int delivered = 0;
  std::vector<ListenerRegistration> regs;
  for (int i = 0; i < 10; ++i) regs.push_back(q.onSnapshot([&](const QuerySnapshot&) { ++delivered; }));
  while (delivered < 10) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  static int n = 0;  // every write is the newest bill, across repetitions too
  for (auto _ : state) {
    delivered = 0;
    ValueMap bill = billDoc(2'000'000 + n);
    bill.insert("updatedAt", Timestamp::fromMicros(1'800'000'000'000'000LL + ++n));
    run(s.doc(kBills + QStringLiteral("/fan%1").arg(n)).set(bill));
    while (delivered < 10) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

}  // namespace

BENCHMARK(BM_PointGet)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageQuery)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageQuerySelective)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageQueryNextPage)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Transaction)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListenerFanOut)->Arg(100'000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stores.clear();  // while the application object still exists
  return 0;
}
