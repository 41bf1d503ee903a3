// JSON encode and decode of a bill-sized document (200 lines).
#include <benchmark/benchmark.h>

#include "platform/value/json.h"

using namespace zk;

// Times turning a bill into JSON text and back, as two separate benchmarks over one document with
// 200 item maps, mixed value types and a timestamp. Both prepare their input before the timed
// loop, so only the conversion is measured. The decode side reads what json::encode produced, so a
// change to the encoded form moves both figures.
static Value billDocument() {
  ValueList items;
  for (int i = 0; i < 200; ++i) {
    items.push_back(Value(ValueMap{{"productId", QStringLiteral("p%1").arg(i)},
                                   {"name", QStringLiteral("Product number %1").arg(i)},
                                   {"quantity", 2},
                                   {"unit", "pcs"},
                                   {"price", 149.5 + i},
                                   {"discount", 0.0},
                                   {"taxRate", 18.0},
                                   {"hsnCode", "8471"},
                                   {"total", 299.0 + 2 * i}}));
  }
  // The grand total is a fixed figure, not the sum of the item totals, which comes to 99600.
  return Value(ValueMap{{"billId", "b1"},
                        {"customerName", "Ramesh Traders"},
                        {"createdAt", Timestamp{1714538730, 250'000'000}},
                        {"items", Value(std::move(items))},
                        {"grandTotal", 123456.78}});
}

static void BM_JsonEncode(benchmark::State& state) {
  const Value doc = billDocument();
  for (auto _ : state) benchmark::DoNotOptimize(json::encode(doc));
}
BENCHMARK(BM_JsonEncode);

static void BM_JsonDecode(benchmark::State& state) {
  const QByteArray text = json::encode(billDocument());
  for (auto _ : state) benchmark::DoNotOptimize(json::decode(text));
}
BENCHMARK(BM_JsonDecode);

BENCHMARK_MAIN();
