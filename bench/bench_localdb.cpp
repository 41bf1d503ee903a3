// The local database under the loads a shop feels: writing a downloaded batch
// of bills, and reading one 25-row page of a list.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "platform/localdb/database.h"

using namespace zk;
using namespace zk::localdb;

namespace {

// Shaped like the mirrored bills: scope and id columns, a payload, versions and times.
CollectionSchema billSchema(bool sortIndex) {
  // The first inner list holds the columns, the second the lookup indexes. The columns flagged
  // true include deletedAt, the one column billRow never fills.
  CollectionSchema s{
      "CachedBill",
      {
          {"ownerUserId", ColumnType::Text},
          {"businessId", ColumnType::Text},
          {"billId", ColumnType::Text},
          {"invoiceNumber", ColumnType::Text, true},
          {"payload", ColumnType::Text},
          {"version", ColumnType::Int64},
          {"sourceVersion", ColumnType::Int64, true},
          {"isDeleted", ColumnType::Bool},
          {"createdAt", ColumnType::DateTime},
          {"updatedAt", ColumnType::DateTime},
          {"sourceUpdatedAt", ColumnType::DateTime, true},
          {"cachedAt", ColumnType::DateTime},
          {"deletedAt", ColumnType::DateTime, true},
      },
      {
          {{"ownerUserId", "businessId", "billId"}},
          {{"businessId", "billId"}},
          {{"billId"}},
      },
  };
  // The two equality columns come first and the sort column last, so entries for one business and
  // flag lie together in createdAt order, which is what the page query asks for.
  if (sortIndex) s.indexes.push_back({{"businessId", "isDeleted", "createdAt"}});
  return s;
}

Row billRow(int i) {
  // Each of the eight repeated items ends in a comma, so the closing empty object is what keeps
  // the array valid JSON.
  const QString payload = QStringLiteral("{\"billId\":\"bill-%1\",\"items\":[").arg(i) +
                          QStringLiteral("{\"name\":\"Item\",\"qty\":2,\"price\":125.5},").repeated(8) +
                          QStringLiteral("{}],\"total\":2008.0}");
  // Rows lie one minute apart, so createdAt rises with i and no two rows tie in the sort.
  const Timestamp created = Timestamp::fromMillis(1714538730000LL + i * 60'000LL);
  return Row{0,
             ValueMap{{"ownerUserId", "user-1"},
                      {"businessId", QStringLiteral("biz-%1").arg(i % 4)},
                      {"billId", QStringLiteral("bill-%1").arg(i)},
                      {"invoiceNumber", QStringLiteral("INV-%1").arg(i)},
                      {"payload", payload},
                      {"version", std::int64_t{3}},
                      {"sourceVersion", std::int64_t{3}},
                      {"isDeleted", i % 50 == 0},
                      {"createdAt", created},
                      {"updatedAt", created},
                      {"sourceUpdatedAt", created},
                      {"cachedAt", created}}};
}

void BM_PutAll1000(benchmark::State& state) {
  QTemporaryDir dir;
  // The folder is declared before the database, so it is destroyed after it and the files outlive
  // their user.
  auto db = Database::open("bench", {billSchema(false)}, dir.path());
  std::vector<Row> rows;
  for (int i = 0; i < 1000; ++i) rows.push_back(billRow(i));
  for (auto _ : state) {
    benchmark::DoNotOptimize(db->putAll("CachedBill", rows));
    state.PauseTiming();
    // Emptied with the clock stopped, so that each round inserts 1000 new rows; without this,
    // later rounds would meet the same billIds again.
    db->clear("CachedBill");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PutAll1000)->Unit(benchmark::kMillisecond);

// Equality on the business and the tombstone flag, newest first, 25 rows.
void BM_PageQuery25Of20000(benchmark::State& state) {
  QTemporaryDir dir;
  auto db = Database::open("bench", {billSchema(state.range(0) != 0)}, dir.path());
  std::vector<Row> rows;
  for (int i = 0; i < 20000; ++i) rows.push_back(billRow(i));
  db->putAll("CachedBill", rows);
  // Of 20,000 rows biz-2 owns 5000 (i % 4 == 2), and 200 of those are deleted (50, 150, 250 and so
  // on), which leaves 4800 to page through. The expected page runs from bill 19998 down to 19898
  // in steps of four, passing over the deleted 19950.
  const Query page{{Filter::eq("businessId", "biz-2"), Filter::eq("isDeleted", false)},
                   {{"createdAt", true}},
                   25};
  for (auto _ : state) {
    auto result = db->find("CachedBill", page);
    if (result.size() != 25) state.SkipWithError("short page");
    benchmark::DoNotOptimize(result);
  }
}
// 0: only the declared lookup indexes; 1: with an index matching the sort.
BENCHMARK(BM_PageQuery25Of20000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// A QCoreApplication lives for the whole run, which BENCHMARK_MAIN would not provide. Initialize
// takes its own flags out of argv first, so whatever is left over is unknown and ends the program
// with 1.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
