// The inventory under a shop's loads: reading the product mirror with 10,000
// products stored (the list shows the newest 1000), the exact barcode lookup
// over the same mirror, and the list's search and sort over the 1,000 products
// it is handed.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/sync/local_cache_manager.h"
#include "features/inventory/domain/providers/inventory_controller.h"
#include "platform/async/task_probe.h"
#include "shared/local_models/local_database_service.h"

using namespace zk;

namespace {

const char* const kWords[] = {"Rice", "Atta", "Sugar", "Salt", "Oil", "Dal", "Tea", "Soap", "Biscuit", "Ghee"};

// The same index always gives the same product, so a caller can rebuild one to learn its values.
// Index 0 becomes "Rice 0 1kg" with barcode 8901000000000.
Product makeProduct(int i) {
  Product p;
  // Padding to five digits keeps the ids in index order when compared as text, up to index 99999.
  p.productId = QStringLiteral("product-%1").arg(i, 5, 10, QChar(u'0'));
  p.businessId = "biz";
  p.name = QStringLiteral("%1 %2 %3kg").arg(QString::fromLatin1(kWords[i % 10])).arg(i).arg(1 + i % 5);
  p.barcode = QStringLiteral("890%1").arg(1000000000 + i);
  p.sku = QStringLiteral("SKU-%1").arg(i);
  if (i % 3 == 0) p.brand = QStringLiteral("Brand %1").arg(i % 40);
  p.category = "kirana";
  p.unit = "piece";
  p.currentStock = i % 50;
  p.minimumStockAlert = 5;
  p.purchasePrice = 10 + i % 90;
  // Only 97 different prices occur, so a price sort over 1,000 products meets ties.
  p.sellingPrice = 12.5 + i % 97;
  p.createdAt = DateTime::utc(2024, 1, 1);
  // One second apart by index, so product 0 is the oldest. The LL factor makes the product 64-bit:
  // index 9999 gives 9,999,000,000 microseconds, too large for a 32-bit int.
  p.updatedAt = DateTime::utc(2024, 1, 1).addMicroseconds(i * 1'000'000LL);
  p.updatedBy = "user-1";
  return p.withDerivedFields();
}

void fill(LocalCacheManager& m, int count) {
  // Each batch is waited for before the next, so products go in by ascending index; 10,000 take 20
  // batches, and std::min shortens the last when count is no multiple of 500.
  for (int start = 0; start < count; start += 500) {
    std::vector<Product> batch;
    for (int i = start; i < std::min(count, start + 500); ++i) batch.push_back(makeProduct(i));
    blockingWait(m.cacheProducts(std::move(batch)));
  }
}

void BM_ProductMirrorReadOf10000(benchmark::State& state) {
  // Locals are destroyed in reverse order: the manager, then the service, and the folder is
  // removed last.
  QTemporaryDir dir;
  LocalDatabaseService service(dir.path());
  LocalCacheManager m(service, "biz", "user-1");
  fill(m, 10000);
  for (auto _ : state) {
    auto list = blockingWait(m.getCachedProducts());
    if (list.size() != 1000) state.SkipWithError("short list");
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_ProductMirrorReadOf10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The oldest product's code: every mirrored product is passed.
void BM_ExactBarcodeLookupOf10000(benchmark::State& state) {
  QTemporaryDir dir;
  LocalDatabaseService service(dir.path());
  LocalCacheManager m(service, "biz", "user-1");
  fill(m, 10000);
  const QString code = *makeProduct(0).barcode;
  for (auto _ : state) {
    auto found = blockingWait(m.findCachedProductByBarcode(code));
    if (!found) state.SkipWithError("not found");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ExactBarcodeLookupOf10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Arg 0: no search, name order; 1: a search text, name order; 2: a search
// text, the low-stock tab, price order.
void BM_InventoryListViewOf1000(benchmark::State& state) {
  std::vector<Product> products;
  for (int i = 0; i < 1000; ++i) products.push_back(makeProduct(i));
  // Of the words in kWords only "Rice" holds these letters, ignoring case, which is every tenth
  // product: 100 of the 1,000.
  const QString search = state.range(0) == 0 ? QString() : QStringLiteral("ri");
  // Rice products have a stock of 0, 10, 20, 30 or 40, so those under the alert level of 5 are the
  // 20 with none left.
  const InventoryTab tab = state.range(0) == 2 ? InventoryTab::lowStock : InventoryTab::all;
  const InventorySort sort = state.range(0) == 2 ? InventorySort::priceHigh : InventorySort::nameAsc;
  for (auto _ : state) {
    auto view = applyInventoryLocalView(products, search, tab, sort);
    benchmark::DoNotOptimize(view);
  }
}
BENCHMARK(BM_InventoryListViewOf1000)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the flags it knows, so a mistyped one stops the run here with exit
  // code 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
