// What a shop feels of its customers: the customer list's view (tab, search
// and sort) and totals over 5,000 customers, and a 1,000-entry ledger
// statement read from the backend and rendered as a PDF.
// Run with QT_QPA_PLATFORM=offscreen on a machine without a display.
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "core/connectivity/connectivity_platform.h"
#include "core/connectivity/connectivity_service.h"
#include "features/customer/data/repositories/customer_repository_impl.h"
#include "features/customer/domain/providers/customer_provider.h"
#include "features/khata/data/services/ledger_statement_export_service.h"
#include "platform/async/task_probe.h"
#include "platform/backend/embedded_document_store.h"
#include "shared/local_models/local_database_service.h"

using namespace zk;

namespace {

std::vector<Customer> makeCustomers(int count) {
  std::vector<Customer> list;
  list.reserve(count);
  for (int i = 0; i < count; ++i) {
    Customer c;
    c.customerId = QStringLiteral("c%1").arg(i, 5, 10, QLatin1Char('0'));
    c.businessId = "b1";
    // 7919 shares no factor with 5000, so for that count every number from 0 to 4999 appears once
    // but out of order: customer 1 gets 2919. This gives the name sort real work. With a count of
    // zero the loop never runs, so the remainder is never taken by zero.
    c.name = QStringLiteral("Customer %1 Stores").arg((i * 7919) % count);
    c.phone = QStringLiteral("98%1").arg(10000000 + i);
    c.email = QStringLiteral("shop%1@example.in").arg(i);
    c.address = QStringLiteral("%1 Station Road").arg(i % 300);
    // Every third customer owes nothing; the others owe a multiple of 10.5 that starts again after
    // 997 customers, so equal dues occur in the list.
    c.dueAmount = i % 3 == 0 ? 0 : (i % 997) * 10.5;
    c.overdueAmount = i % 5 == 0 ? (i % 101) * 3.0 : 0;
    c.paidAmountMonth = i % 4 == 0 ? (i % 53) * 20.0 : 0;
    c.createdAt = DateTime::utc(2024, 1, 1).addMicroseconds(i * 3'600'000'000LL);
    // The same kind of shuffle in minutes: customer 1 is updated 31 minutes after the start and
    // customer 162 after 22 (5022 less 5000). The LL factor makes the product 64 bits wide, as the
    // microseconds would overflow an int.
    c.updatedAt = DateTime::utc(2025, 1, 1).addMicroseconds(((i * 31) % count) * 60'000'000LL);
    list.push_back(c);
  }
  return list;
}

// The view a screen asks for after each change: range(0) picks the tab, sort and search.
void BM_CustomerListView5000(benchmark::State& state) {
  const std::vector<Customer> customers = makeCustomers(5000);
  struct View {
    const QString& tab;
    const QString& sort;
    QString search;
  };
  const View views[] = {{CustomerTabs::all, CustomerSortKeys::updated, QString()},
                        {CustomerTabs::all, CustomerSortKeys::name, QString()},
                        {CustomerTabs::receivable, CustomerSortKeys::duesDesc, QString()},
                        {CustomerTabs::all, CustomerSortKeys::name, QStringLiteral("stores")}};
  const View& view = views[state.range(0)];
  for (auto _ : state) {
    // The totals and the view are both computed from the full list, so the totals cost the same
    // work whichever view is chosen.
    CustomerStats stats = CustomerController::calculateStats(customers);
    std::vector<Customer> shown = CustomerController::applyView(customers, view.tab, view.search, view.sort);
    benchmark::DoNotOptimize(stats);
    benchmark::DoNotOptimize(shown.data());
  }
}
// Both ends of the range count, giving one run for each index 0 to 3 of the views array. A new
// view needs a higher upper end, and an end above the last index would read outside the array.
BENCHMARK(BM_CustomerListView5000)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Every page of a 1,000-entry ledger read (ten queries of 100) and laid out as a statement.
void BM_Statement1000ReadAndRender(benchmark::State& state) {
  // Declared first and so destroyed last: the folder is removed only after the store and the local
  // database inside it are gone.
  QTemporaryDir dir;
  backend::EmbeddedDocumentStore::Options o;
  o.dataFolder = dir.filePath("backend");
  o.uncheckedAdminAccess = true;
  auto store = std::make_shared<backend::EmbeddedDocumentStore>(o);
  LocalDatabaseService database(dir.filePath("local"));
  // Both connectivity objects get this same fixed answer.
  auto online = [] { return true; };
  auto network = std::make_shared<NetworkStatusService>(std::make_shared<ConnectivityService>(
      std::make_shared<EmbeddedBackendNetworkReader>(online), std::make_shared<EmbeddedBackendReachabilityChecker>(online)));
  auto service = std::make_shared<CustomerFirestoreService>(store, "b1", "u1");
  CustomerRepositoryImpl repository(service, LocalCacheManager(database, "b1", "u1"), network);
  Customer customer = makeCustomers(1).front();
  customer.name = QStringLiteral("Asha General Store");
  // Two batches of 500 make the 1,000 entries. The inner loop fills a whole batch each time, so
  // the total has to stay a multiple of 500.
  for (int start = 0; start < 1000; start += 500) {
    backend::WriteBatch batch = store->batch();
    for (int i = start; i < start + 500; ++i) {
      LedgerTransaction t;
      // Padding to four digits makes the ids sort as text in number order, tx_0009 before tx_0010.
      t.transactionId = QStringLiteral("tx_%1").arg(i, 4, 10, QLatin1Char('0'));
      t.title = i % 2 ? QStringLiteral("Payment Received") : QStringLiteral("Goods Added");
      t.type = i % 2 ? QStringLiteral("payment") : QStringLiteral("sale");
      t.amount = 100 + i;
      t.runningBalance = 5000 + i;
      t.createdAt = DateTime::utc(2025, 1, 1).addMicroseconds(i * 3'600'000'000LL);
      // The path comes from the service that the repository is built on, so the entries are
      // written under the same business and customer that are read below.
      batch.set(store->doc(service->ledgerPath(customer.customerId) + "/" + t.transactionId), t.toJson());
    }
    blockingWait(batch.commit());
  }
  // A fixed time, later than the last entry (999 hours after 1 January, on 11 February), gives
  // every pass the same input to render.
  const QDateTime generated(QDate(2025, 3, 1), QTime(10, 0));
  for (auto _ : state) {
    // The read is repeated inside the loop, so each pass times both the queries and the rendering.
    std::vector<LedgerTransaction> entries =
        blockingWait(repository.getCustomerTransactionsForStatement(customer.customerId, {}));
    QByteArray pdf = LedgerStatementExportService::render(customer, entries, generated);
    benchmark::DoNotOptimize(pdf.data());
  }
}
BENCHMARK(BM_Statement1000ReadAndRender)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before fonts are used for the PDF. It also takes its own
  // options, such as -platform, out of argv, so the benchmark library does not reject them as
  // unrecognised.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
