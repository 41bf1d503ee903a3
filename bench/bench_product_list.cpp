// The product list a shop with 10,000 cached products sees: the newest 1,000
// active products as the local cache hands them out, against the same rows
// read straight from the table in the index's order (every payload decoded),
// the least any reader of the mirror could do.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/sync/local_cache_manager.h"
#include "platform/async/task_probe.h"
#include "shared/local_models/cached_product.h"
#include "shared/local_models/local_database_service.h"

using namespace zk;

namespace {

constexpr int kProducts = 10'000;

Product makeProduct(int i) {
  Product p;
  p.productId = QStringLiteral("prod-%1").arg(i, 5, 10, QLatin1Char('0'));
  p.businessId = "biz-1";
  p.name = QStringLiteral("Product %1").arg(i);
  p.unit = "pcs";
  p.sku = QStringLiteral("SKU-%1").arg(i);
  p.barcode = QStringLiteral("890%1").arg(1000000 + i);
  p.currentStock = i % 50;
  p.minimumStockAlert = 5;
  p.purchasePrice = 10 + i % 13;
  p.sellingPrice = 15 + i % 17;
  p.isActive = i % 20 != 0;
  p.version = 1;
  p.createdAt = DateTime::utc(2024, 1, 1).addMicroseconds(static_cast<std::int64_t>(i) * 61'000'000LL);
  p.updatedAt = p.createdAt;
  return p;
}

// With `users` 2, a second user of the device has cached every product too,
// so each product has two rows, one of them another user's, which the list
// must pass over.
struct CachedCatalog {
  QTemporaryDir dir;
  LocalDatabaseService service{dir.path()};
  LocalCacheManager cache{service, "biz-1", "user-1"};

  explicit CachedCatalog(int users) {
    for (int user = users; user >= 1; --user) {
      LocalCacheManager writer{service, "biz-1", QStringLiteral("user-%1").arg(user)};
      for (int start = 0; start < kProducts; start += 500) {
        std::vector<Product> batch;
        for (int i = start; i < std::min(kProducts, start + 500); ++i) batch.push_back(makeProduct(i));
        blockingWait(writer.cacheProducts(std::move(batch)));
      }
    }
  }
};

CachedCatalog& catalog() {
  static CachedCatalog c(1);
  return c;
}

void listNewest(benchmark::State& state, CachedCatalog& c) {
  for (auto _ : state) {
    std::vector<Product> products = blockingWait(c.cache.getCachedProducts());
    if (products.size() != 1000) state.SkipWithError("short list");
    benchmark::DoNotOptimize(products);
  }
}

void BM_ProductListNewest1000Of10000(benchmark::State& state) { listNewest(state, catalog()); }
BENCHMARK(BM_ProductListNewest1000Of10000)->Unit(benchmark::kMillisecond);

void BM_ProductListNewest1000Of10000TwoUsers(benchmark::State& state) {
  static CachedCatalog c(2);
  listNewest(state, c);
}
BENCHMARK(BM_ProductListNewest1000Of10000TwoUsers)->Unit(benchmark::kMillisecond);

// The floor: one read of the same rows in the index's order, backwards,
// limited to the rows up to the list's last product (the inactive ones among
// them included, as a reader cannot tell them before decoding), every payload
// decoded and the active products kept. It does no choice of rows for the
// user; the list does, and must stop where the list's last millisecond ends.
void BM_PlainSqliteNewest1000Of10000(benchmark::State& state) {
  CachedCatalog& c = catalog();
  const std::shared_ptr<localdb::Database> db = blockingWait(c.service.database());
  localdb::Query query{{localdb::Filter::eq("businessId", "biz-1"), localdb::Filter::eq("isDeleted", false)},
                       {{"sourceUpdatedAt", true}, {"productId", true}, {"id", true}}};
  query.columns = {QStringLiteral("payload")};
  const auto read = [&] {
    std::vector<Product> products;
    products.reserve(1000);
    for (const localdb::Row& r : db->find(CachedProduct::collection, query)) {
      CachedProduct row;
      row.payload = r[QStringLiteral("payload")].toString();
      Product p = row.toProduct();
      if (p.isActive) products.push_back(std::move(p));
    }
    return products;
  };
  // Find once how many rows the first 1000 active products take, and that
  // they are the list's.
  std::vector<Product> everyActive = read();
  everyActive.resize(std::min<std::size_t>(everyActive.size(), 1000));
  const std::vector<Product> listed = blockingWait(c.cache.getCachedProducts());
  bool same = everyActive.size() == listed.size();
  for (std::size_t i = 0; same && i < listed.size(); ++i) same = everyActive[i].productId == listed[i].productId;
  if (!same) {
    state.SkipWithError("not the list's page");
    return;
  }
  int rows = 0;
  for (int active = 0; active < 1000; ++rows)
    if (makeProduct(kProducts - 1 - rows).isActive) ++active;
  query.limit = rows;
  for (auto _ : state) {
    std::vector<Product> products = read();
    if (products.size() != 1000) state.SkipWithError("short page");
    benchmark::DoNotOptimize(products);
  }
}
BENCHMARK(BM_PlainSqliteNewest1000Of10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
