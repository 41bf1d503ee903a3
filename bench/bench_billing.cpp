// Finalising a bill as a shop does it: a 10-line bill of stock-tracked
// products charged to a customer, in a business that already holds 100,000
// bills. One transaction of 15 reads and 24 writes each time.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "features/billing/data/services/billing_firestore_service.h"
#include "platform/async/task_probe.h"
#include "platform/backend/embedded_document_store.h"

using namespace zk;

namespace {

constexpr int kStoredBills = 100'000;
constexpr int kLines = 10;

Bill storedBill(int i) {
  Bill b;
  b.billId = QStringLiteral("old-%1").arg(i);
  b.businessId = "b1";
  b.invoiceNumber = QStringLiteral("ZK-2025-%1").arg(i, 6, 10, QChar('0'));
  b.customerName = QStringLiteral("Customer %1").arg(i % 97);
  b.status = "finalized";
  b.createdBy = "u1";
  b.createdAt = DateTime::utc(2025, 1, 1).addMicroseconds(i * 60'000'000LL);
  b.updatedAt = b.createdAt;
  for (int line = 0; line < 5; ++line) {
    BillItem item;
    item.productId = QStringLiteral("p%1").arg(line);
    item.productName = QStringLiteral("Product %1").arg(line);
    item.unit = "pcs";
    item.quantity = 1 + (line + i) % 7;
    item.sellingPrice = 25.5 + line;
    b.items.push_back(item);
  }
  return b.recalculated();
}

// One business with 100,000 bills, ten products and a customer, seeded once
// and shared by every repetition.
struct SeededStore {
  QTemporaryDir dir;
  std::shared_ptr<backend::EmbeddedDocumentStore> store;

  SeededStore() {
    backend::EmbeddedDocumentStore::Options options;
    options.dataFolder = dir.path();
    store = std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
    store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    BusinessProfile profile;
    profile.businessId = "b1";
    profile.ownerUid = "u1";
    profile.businessName = "Sharma Stores";
    profile.upiId = "sharma@okaxis";
    blockingWait(store->doc("businesses/b1").set(profile.toJson()));
    for (int start = 0; start < kStoredBills; start += backend::kMaxWritesPerBatch) {
      backend::WriteBatch batch = store->batch();
      for (int i = start; i < start + backend::kMaxWritesPerBatch; ++i)
        batch.set(store->doc("businesses/b1/bills/old-" + QString::number(i)), storedBill(i).toFirestoreJson());
      blockingWait(batch.commit());
    }
    for (int p = 0; p < kLines; ++p) {
      Product product;
      product.productId = QStringLiteral("p%1").arg(p);
      product.businessId = "b1";
      product.name = QStringLiteral("Product %1").arg(p);
      product.unit = "pcs";
      product.currentStock = 1'000'000'000;
      product.purchasePrice = 20;
      product.updatedBy = "u1";
      blockingWait(store->doc("businesses/b1/products/" + product.productId).set(product.toJson()));
    }
    Customer customer;
    customer.customerId = "c1";
    customer.businessId = "b1";
    customer.name = "Ravi";
    customer.phone = "9876543210";
    customer.updatedBy = "u1";
    blockingWait(store->doc("businesses/b1/customers/c1").set(customer.toJson()));
  }
};

std::unique_ptr<SeededStore> seededStore;

void BM_FinalizeTenLineBillOver100000(benchmark::State& state) {
  if (!seededStore) seededStore = std::make_unique<SeededStore>();
  auto store = seededStore->store;
  BillingFirestoreService service(store, "b1", "u1");
  static int next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Bill draft;
    draft.billId = QStringLiteral("new-%1").arg(next++);
    draft.customerId = "c1";
    draft.customerName = "Ravi";
    draft.createdBy = "u1";
    for (int p = 0; p < kLines; ++p) {
      BillItem item;
      item.productId = QStringLiteral("p%1").arg(p);
      item.productName = QStringLiteral("Product %1").arg(p);
      item.unit = "pcs";
      item.quantity = 2;
      item.sellingPrice = 30;
      draft.items.push_back(item);
    }
    draft.paidAmount = 100;
    draft = draft.recalculated();
    state.ResumeTiming();
    benchmark::DoNotOptimize(blockingWait(service.finalizeBill(std::move(draft))));
  }
}
BENCHMARK(BM_FinalizeTenLineBillOver100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  seededStore.reset();
  benchmark::Shutdown();
  return 0;
}
