// The dashboard's all-time figures (orders, finalised sales, distinct
// customers, outstanding dues and their month-over-month changes) on the
// embedded backend for one shop holding 2,000 and 300,000 bills: read from the
// running totals the bill transactions keep (built once, before timing), so
// the two sizes should cost alike.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <malloc.h>

#include <memory>

#include "core/connectivity/connectivity_platform.h"
#include "core/connectivity/connectivity_service.h"
#include "features/dashboard/data/dashboard_query_service.h"
#include "platform/async/task_probe.h"
#include "platform/backend/embedded_document_store.h"
#include "shared/local_models/local_database_service.h"

namespace zk {
namespace {

Bill storedBill(int i) {
  Bill b;
  b.billId = QStringLiteral("bill-%1").arg(i);
  b.businessId = "b1";
  b.status = i % 10 == 0 ? "draft" : "finalized";
  b.paymentStatus = i % 3 == 0 ? "unpaid" : i % 3 == 1 ? "partial" : "paid";
  b.customerName = QStringLiteral("Customer %1").arg(i % 900);
  b.customerPhone = QStringLiteral("98765%1").arg(i % 900, 5, 10, QLatin1Char('0'));
  b.createdBy = "u1";
  b.createdAt = DateTime::utc(2024, 1, 1).addMicroseconds(static_cast<std::int64_t>(i) * 1'500'000'000LL);
  BillItem line;
  line.productId = "p1";
  line.productName = "Rice";
  line.quantity = 1 + i % 4;
  line.sellingPrice = 120;
  b.items.push_back(line);
  b.paidAmount = i % 3 == 1 ? 50 : 0;
  return b.recalculated();
}

struct SeededShop {
  QTemporaryDir dir;
  std::shared_ptr<backend::EmbeddedDocumentStore> store;
  std::unique_ptr<LocalDatabaseService> database;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<NetworkStatusService> network;

  explicit SeededShop(int bills) {
    backend::EmbeddedDocumentStore::Options options;
    options.dataFolder = dir.filePath("backend");
    store = std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
    store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    BusinessProfile profile;
    profile.businessId = "b1";
    profile.ownerUid = "u1";
    profile.businessName = "Sharma Stores";
    profile.businessType = "retailer";
    blockingWait(store->doc("businesses/b1").set(profile.toJson()));
    for (int start = 0; start < bills; start += backend::kMaxWritesPerBatch) {
      backend::WriteBatch batch = store->batch();
      for (int i = start; i < std::min(bills, start + backend::kMaxWritesPerBatch); ++i) {
        ValueMap data = storedBill(i).toFirestoreJson();
        data.insert("isDeleted", false);
        batch.set(store->doc(QStringLiteral("businesses/b1/bills/bill-%1").arg(i)), data);
      }
      blockingWait(batch.commit());
    }
    database = std::make_unique<LocalDatabaseService>(dir.filePath("local"));
    storage = std::make_shared<LocalStorageService>(dir.filePath("docs"));
    blockingWait(storage->initialize());
    auto online = [] { return true; };
    network = std::make_shared<NetworkStatusService>(std::make_shared<ConnectivityService>(
        std::make_shared<EmbeddedBackendNetworkReader>(online), std::make_shared<EmbeddedBackendReachabilityChecker>(online)));
  }
};

void BM_LoadStats(benchmark::State& state) {
  SeededShop shop(static_cast<int>(state.range(0)));
  DashboardQueryService service(shop.store, shop.network, LocalCacheManager(*shop.database, "b1", "u1"), shop.storage,
                                "b1", QStringLiteral("retailer"));
  blockingWait(service.loadStats());  // builds the running totals once
  for (auto _ : state) benchmark::DoNotOptimize(blockingWait(service.loadStats()));
}

BENCHMARK(BM_LoadStats)->Arg(2'000)->Arg(300'000)->Unit(benchmark::kMillisecond)->Iterations(20);

// The first load of a shop whose running totals are missing (bills written
// by an older program): the totals are built again from every bill. Reported
// beside the time: the heap in use at the end (what the rebuild kept).
void BM_FirstLoadRebuildsTheTotals(benchmark::State& state) {
  SeededShop shop(static_cast<int>(state.range(0)));
  DashboardQueryService service(shop.store, shop.network, LocalCacheManager(*shop.database, "b1", "u1"), shop.storage,
                                "b1", QStringLiteral("retailer"));
  const backend::DocumentReference head = shop.store->doc("businesses/b1/dashboard_figures/head");
  for (auto _ : state) {
    state.PauseTiming();
    // Given up the way a bill write gives them up when they disagree.
    const backend::DocumentSnapshot kept = blockingWait(head.get());
    const ValueMap givenUp{{"billWrites", kept.data.value("billWrites").toInt() + 1}, {"generation", QString()}};
    blockingWait(head.set(givenUp, backend::SetOptions::mergeAll()));
    state.ResumeTiming();
    benchmark::DoNotOptimize(blockingWait(service.loadStats()));
  }
  const struct mallinfo2 m = mallinfo2();
  state.counters["heapMB"] = static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

BENCHMARK(BM_FirstLoadRebuildsTheTotals)->Arg(20'000)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
