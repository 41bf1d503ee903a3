// Computing each report over a year of 50,000 bills held in memory (the
// bills bundle as the shared load hands it over), the bills bundle load of
// such a year from the embedded backend, the first report of that year as a
// screen gets it (a fresh provider container: every shared load runs), both
// read as the program reads them, through the application's access rules for
// the business's owner, and,
// as the floor to compare with, plain SQLite reading and decoding the same
// stored bills. The seeded store is kept in the temporary folder
// (zk_bench_reports_year) and reused by later runs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "core/connectivity/connectivity_platform.h"
#include "core/connectivity/connectivity_service.h"
#include "core/platform/application_access_rules.h"
#include "platform/async/task_probe.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/store/value_codec.h"
#include "platform/state/provider_container.h"
#include "features/reports/presentation/providers/reports_provider.h"
#include "features/reports/data/services/reports_query_service.h"

namespace zk {
namespace {

ReportFilter yearFilter() {
  return {DateTime::local(2024, 1, 1).toUtc(), DateTime::local(2025, 1, 1).toUtc(), "sales", "b1"};
}

Bill benchBill(int i) {
  Bill b;
  b.billId = QStringLiteral("bill%1").arg(i);
  b.businessId = "b1";
  b.billType = i % 3 ? "gst" : "non_gst";
  b.status = "finalized";
  b.paymentMode = i % 4 == 0 ? "cash" : i % 4 == 1 ? "upi" : i % 4 == 2 ? "bank_transfer" : "credit";
  b.customerPhone = QStringLiteral("98%1").arg(i % 700);
  b.createdBy = "u1";
  b.createdAt = DateTime::local(2024, 1, 1).addMicroseconds(static_cast<std::int64_t>(i) * 630'000'000LL);
  for (int l = 0; l < 3; ++l) {
    BillItem line;
    line.productId = QStringLiteral("p%1").arg((i + l) % 400);
    line.productName = line.productId;
    line.quantity = 1 + l;
    line.sellingPrice = 100 + l;
    line.taxPercent = 18;
    line.taxAmount = 18;
    line.lineTotal = 118;
    line.hsnCode = QStringLiteral("%1").arg(1000 + (i + l) % 40);
    b.items.push_back(line);
  }
  b.taxableAmount = 300;
  b.totalTax = 54;
  b.grandTotal = 354;
  b.paidAmount = 300;
  b.dueAmount = 54;
  return b;
}

// The year's bills as billing stores them.
const std::vector<Bill>& yearBills() {
  static const std::vector<Bill> bills = [] {
    std::vector<Bill> out;
    for (int i = 0; i < 50'000; ++i) out.push_back(benchBill(i));
    return out;
  }();
  return bills;
}

ReportBillsBundle freshYearBundle() {
  ReportBillsBundle b;
  b.previousFilter = yearFilter().previousPeriod();
  for (const Bill& bill : yearBills()) b.bills.push_back(ReportBill::of(bill));
  return b;
}

// Shared, as the reports of one range list its bills.
const SharedReportBillsBundle& sharedYearBundle() {
  static const SharedReportBillsBundle bundle = std::make_shared<const ReportBillsBundle>(freshYearBundle());
  return bundle;
}

const ReportBillsBundle& yearBundle() { return *sharedYearBundle(); }

const ReportsQueryService& service() {
  static const ReportsQueryService s(nullptr, nullptr, std::nullopt, "b1", "retailer");
  return s;
}

ProductDetailsMap details() {
  ProductDetailsMap map;
  for (int p = 0; p < 400; ++p) map.insert(QStringLiteral("p%1").arg(p), {QStringLiteral("Cat %1").arg(p % 12), std::nullopt, 60});
  return map;
}

void BM_OverviewReport(benchmark::State& state) {
  const auto d = details();
  for (auto _ : state)
    benchmark::DoNotOptimize(service().computeOverviewFromBundle(yearBundle(), std::nullopt, yearFilter(), {}, {}, d));
}
void BM_SalesReport(benchmark::State& state) {
  const auto d = details();
  for (auto _ : state)
    benchmark::DoNotOptimize(service().computeSalesReportFromBundle(sharedYearBundle(), std::nullopt, yearFilter(), {}, d));
}
void BM_GstReport(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(service().computeGstReportFromBundle(sharedYearBundle(), std::nullopt, yearFilter()));
}
void BM_PaymentReport(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(service().computePaymentReportFromBundle(sharedYearBundle(), std::nullopt, yearFilter()));
}
void BM_ProfitAndLossReport(benchmark::State& state) {
  const auto d = details();
  for (auto _ : state)
    benchmark::DoNotOptimize(service().computeProfitAndLossReportFromBundle(yearBundle(), std::nullopt, yearFilter(), d));
}
// The five bill reports at once, as the shared load of a range makes them.
void BM_RangeFiguresOfYear(benchmark::State& state) {
  const auto d = details();
  for (auto _ : state) {
    state.PauseTiming();
    auto bundle = std::make_shared<ReportBillsBundle>(freshYearBundle());
    state.ResumeTiming();
    benchmark::DoNotOptimize(service().computeRangeFigures(yearFilter(), std::move(bundle), d, std::nullopt));
  }
}
void BM_InventoryReport(benchmark::State& state) {
  std::vector<Product> products;
  for (int p = 0; p < 1000; ++p) {
    Product item;
    item.productId = QStringLiteral("p%1").arg(p);
    item.name = item.productId;
    item.category = QStringLiteral("Cat %1").arg(p % 12);
    item.currentStock = p % 50;
    item.minimumStockAlert = 5;
    item.purchasePrice = 40;
    products.push_back(item.withDerivedFields());
  }
  std::vector<StockMovement> movements;
  for (int m = 0; m < 50'000; ++m) {
    StockMovement move;
    move.productId = QStringLiteral("p%1").arg(m % 1000);
    move.type = m % 5 ? "sale" : "purchase";
    move.quantity = 2;
    move.previousStock = 10;
    move.createdAt = DateTime::local(2024, 1, 1).addMicroseconds(static_cast<std::int64_t>(m) * 630'000'000LL);
    movements.push_back(move);
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(service().computeInventoryReportFromData(std::nullopt, yearFilter(), products, movements));
}

QString yearFolder() { return QDir(QDir::tempPath()).filePath(QStringLiteral("zk_bench_reports_year")); }

// Seeds the year's store once: the business and its 50,000 finalized bills,
// written without the access rules.
void seedYear() {
  const QString folder = yearFolder();
  const bool seeded = QFile::exists(QDir(folder).filePath("seeded"));
  if (!seeded) QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  backend::EmbeddedDocumentStore::Options o;
  o.dataFolder = folder;
  o.uncheckedAdminAccess = true;
  backend::EmbeddedDocumentStore admin(o);
  // The business as the program stores it (written on every run, so a year
  // seeded before a change of the profile still reads).
  BusinessProfile profile;
  profile.businessId = "b1";
  profile.ownerUid = "u1";
  profile.ownerName = "Asha Rao";
  profile.businessName = "Shop";
  profile.businessType = "retailer";
  blockingWait(admin.doc("businesses/b1").set(profile.toJson()));
  if (seeded) return;
  const auto& bills = yearBills();
  for (std::size_t start = 0; start < bills.size(); start += 500) {
    backend::WriteBatch batch = admin.batch();
    for (std::size_t i = start; i < std::min(bills.size(), start + 500); ++i)
      batch.set(admin.doc("businesses/b1/bills/" + bills[i].billId), bills[i].toFirestoreJson());
    blockingWait(batch.commit());
  }
  QFile mark(QDir(folder).filePath("seeded"));
  mark.open(QIODevice::WriteOnly);
}

// The year's store as the program opens it: the application's access rules,
// judged for the business's owner u1.
std::shared_ptr<backend::EmbeddedDocumentStore> yearStore() {
  seedYear();
  backend::EmbeddedDocumentStore::Options o;
  o.dataFolder = yearFolder();
  o.rules = applicationAccessRules();
  auto store = std::make_shared<backend::EmbeddedDocumentStore>(std::move(o));
  store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  return store;
}

// The year's store, always online, and the report service over it.
struct OnlineYear {
  std::shared_ptr<NetworkStatusService> network;
  std::shared_ptr<ReportsQueryService> reports;
};
OnlineYear onlineYear() {
  auto online = [] { return true; };
  auto connectivity = std::make_shared<ConnectivityService>(std::make_shared<EmbeddedBackendNetworkReader>(online),
                                                           std::make_shared<EmbeddedBackendReachabilityChecker>(online));
  auto network = std::make_shared<NetworkStatusService>(connectivity);
  return {network, std::make_shared<ReportsQueryService>(yearStore(), network, std::nullopt, "b1", "retailer")};
}

// Online: both periods read through the range query on the store.
void BM_BillsBundleLoadOfYear(benchmark::State& state) {
  const auto reports = onlineYear().reports;
  const ReportRangeCacheKey key = ReportRangeCacheKey::of(yearFilter());
  for (auto _ : state) {
    const ReportBillsBundle bundle = blockingWait(reports->loadBillsBundle(key), std::chrono::minutes(2));
    if (bundle.bills.size() != yearBills().size()) state.SkipWithError("short year");
    benchmark::DoNotOptimize(bundle);
  }
}

// The first report a screen shows: a new container, so the bills, orders,
// product details and profile are all loaded before the figures are made.
template <typename Family>
void firstReportOfYear(benchmark::State& state, const Family& family, const QString& type) {
  const OnlineYear year = onlineYear();
  const auto network = year.network;
  const auto reports = year.reports;
  ReportFilter filter = yearFilter();
  filter.reportType = type;
  for (auto _ : state) {
    ProviderContainer container({override(reportsQueryServiceProvider, [reports](Ref&) { return reports; }),
                                 override(networkStatusServiceProvider, [network](Ref&) { return network; })});
    auto report = container.read(family(filter));
    Subscription keep = container.listen(family(filter), [](const auto&) {});
    while (report->state().isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!report->state().hasValue()) {
      std::string why = "the report failed";
      try {
        if (report->state().error()) std::rethrow_exception(report->state().error());
      } catch (const std::exception& e) {
        why += std::string(": ") + e.what();
      }
      state.SkipWithError(why.c_str());
      break;
    }
    benchmark::DoNotOptimize(report->state());
  }
}
void BM_FirstSalesReportOfYear(benchmark::State& state) { firstReportOfYear(state, salesReportProvider, "sales"); }
void BM_FirstOverviewOfYear(benchmark::State& state) { firstReportOfYear(state, viewReportsOverviewProvider, "overview"); }

// The floor: the same stored bills read by plain SQLite and decoded into documents.
void BM_PlainSqliteReadOfYear(benchmark::State& state) {
  seedYear();
  const QByteArray path = QDir(yearFolder()).filePath(QStringLiteral("documents.db")).toUtf8();
  for (auto _ : state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      state.SkipWithError("no store");
      break;
    }
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT d.id, d.data FROM documents d JOIN collections c ON c.cid = d.cid"
                       " WHERE c.parent = 'businesses/b1/bills'",
                       -1, &rows, nullptr);
    std::vector<std::pair<QString, ValueMap>> docs;
    while (sqlite3_step(rows) == SQLITE_ROW) {
      const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
      const auto* data = static_cast<const char*>(sqlite3_column_blob(rows, 1));
      docs.emplace_back(QString::fromUtf8(id),
                        backend::store::decodeDocument(QByteArrayView(data, sqlite3_column_bytes(rows, 1))));
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    if (docs.size() != yearBills().size()) state.SkipWithError("short year");
    benchmark::DoNotOptimize(docs);
  }
}

BENCHMARK(BM_OverviewReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GstReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaymentReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfitAndLossReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeFiguresOfYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InventoryReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BillsBundleLoadOfYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSqliteReadOfYear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstSalesReportOfYear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstOverviewOfYear)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The year is built once, before any timing starts.
  (void)zk::sharedYearBundle();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
