// The local cache under the loads a shop feels: one 25-row page of the
// offline bill list over 20,000 cached bills (1000 live bills in each of 20
// businesses, the most the mirror keeps per business), and mirroring one
// downloaded batch of 500 bills into a full business.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/sync/local_cache_manager.h"
#include "platform/async/task_probe.h"
#include "shared/local_models/local_database_service.h"

using namespace zk;

namespace {

Bill makeBill(const QString& businessId, int i, std::int64_t version = 1) {
  Bill b;
  b.billId = QStringLiteral("%1-bill-%2").arg(businessId).arg(i);
  b.businessId = businessId;
  b.invoiceNumber = QStringLiteral("INV-%1").arg(i);
  b.customerName = QStringLiteral("Customer %1").arg(i % 97);
  b.customerPhone = QStringLiteral("98%1").arg(10000000 + i);
  b.createdBy = "user-1";
  b.createdAt = DateTime::utc(2024, 1, 1).addMicroseconds(i * 60'000'000LL);
  b.updatedAt = b.createdAt;
  b.version = version;
  for (int line = 0; line < 8; ++line) {
    BillItem item;
    item.productId = QStringLiteral("p%1").arg(line);
    item.productName = QStringLiteral("Product %1").arg(line);
    item.unit = "pcs";
    item.quantity = 1 + line % 3;
    item.sellingPrice = 25.5 + line;
    item.taxPercent = 5;
    item.stockTracked = false;
    b.items.push_back(item);
  }
  return b.recalculated();
}

void fill(LocalCacheManager& m, const QString& businessId, int count, int firstIndex = 0) {
  for (int start = 0; start < count; start += 500) {
    std::vector<Bill> batch;
    for (int i = start; i < std::min(count, start + 500); ++i) batch.push_back(makeBill(businessId, firstIndex + i));
    blockingWait(m.cacheBills(std::move(batch)));
  }
}

void BM_LocalBillPage25Of20000(benchmark::State& state) {
  QTemporaryDir dir;
  LocalDatabaseService service(dir.path());
  for (int b = 0; b < 20; ++b) {
    LocalCacheManager m(service, QStringLiteral("biz-%1").arg(b), "user-1");
    fill(m, m.businessId(), 1000);
  }
  LocalCacheManager m(service, "biz-7", "user-1");
  const QString mode = state.range(0) == 0 ? QStringLiteral("newest") : QStringLiteral("amountHigh");
  // The second page, so the cursor is found too.
  const auto first = blockingWait(m.getCachedBillsPage(std::nullopt, 25, false, std::nullopt, mode));
  for (auto _ : state) {
    auto page = blockingWait(m.getCachedBillsPage(first.nextCursor, 25, false, std::nullopt, mode));
    if (page.items.size() != 25) state.SkipWithError("short page");
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_LocalBillPage25Of20000)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 500 new bills into a business that already holds 1000: every write is
// judged by the conflict rule and the prune drops the 500 oldest.
void BM_MirrorBillWrite500(benchmark::State& state) {
  QTemporaryDir dir;
  LocalDatabaseService service(dir.path());
  LocalCacheManager m(service, "biz", "user-1");
  fill(m, "biz", 1000);
  int next = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Bill> batch;
    for (int i = 0; i < 500; ++i) batch.push_back(makeBill("biz", next + i));
    next += 500;
    state.ResumeTiming();
    blockingWait(m.cacheBills(std::move(batch)));
  }
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_MirrorBillWrite500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
