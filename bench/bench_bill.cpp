// Bill recalculation as the bill editor runs it on every change: a 50-line
// GST bill with 5 extra charges.
#include <benchmark/benchmark.h>

#include "shared/models/bill.h"

namespace {

zk::Bill makeBill() {
  zk::Bill b;
  b.billId = "bench";
  b.businessId = "biz";
  b.billType = "gst";
  b.createdBy = "uid";
  for (int i = 0; i < 50; ++i) {
    zk::BillItem item;
    item.productId = QStringLiteral("product-%1").arg(i);
    item.productName = QStringLiteral("Product number %1").arg(i);
    // The index is padded to five digits, so every barcode has twelve: item 7 gets 890123400007.
    item.barcode = QStringLiteral("8901234%1").arg(i, 5, 10, QLatin1Char('0'));
    item.hsnCode = QStringLiteral("8471");
    item.unit = "piece";
    // Quantity, discount and tax cycle every 7, 3 and 4 items and together repeat only after 84,
    // so no two of the 50 items share all three values. Item 5 gets quantity 6, discount 3.0 and
    // tax 6.0.
    item.quantity = 1 + i % 7;
    item.sellingPrice = 12.345 + i * 3.17;
    item.discount = (i % 3) * 1.5;
    item.taxPercent = (i % 4) * 6.0;
    item.productVersion = 3;
    b.items.push_back(item);
  }
  const char* labels[] = {"Delivery", "Packing", "Loading", "Insurance", "Handling"};
  for (int i = 0; i < 5; ++i) {
    zk::BillExtraCharge c;
    c.id = QStringLiteral("c%1").arg(i);
    c.label = labels[i];
    c.amount = 10.0 + i * 2.5;
    c.sortOrder = i;
    b.extraCharges.push_back(c);
  }
  b.roundOff = -0.37;
  b.paidAmount = 1000;
  return b;
}

void BM_BillRecalculated(benchmark::State& state) {
  const zk::Bill bill = makeBill();
  for (auto _ : state) {
    // The const bill stays unchanged, so each pass starts from the same input; building and
    // destroying the result are both timed.
    zk::Bill r = bill.recalculated();
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_BillRecalculated)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
