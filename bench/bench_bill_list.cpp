// The invoice list's cached view over the 500 mirrored bills the list holds:
// what the list controller recomputes on every delivery of the cache and
// every change of tab, period, sort or search (filter and sort all bills,
// cut the page of 25, summarise every bill for the cards).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "features/billing/domain/models/billing_summary.h"
#include "features/billing/domain/providers/billing_provider.h"

namespace {

std::vector<zk::Bill> fiveHundredBills(const zk::DateTime& now) {
  const QStringList customers = {"Ravi Kumar", "Sunrise Stores", "Meena Traders", "Arjun", "Green Valley"};
  const QStringList statuses = {"paid", "unpaid", "partial"};
  std::vector<zk::Bill> bills;
  bills.reserve(500);
  for (int i = 0; i < 500; ++i) {
    zk::Bill b;
    b.billId = QStringLiteral("bill-%1").arg(i, 4, 10, QChar('0'));
    b.businessId = "biz";
    b.createdBy = "uid";
    b.status = "finalized";
    b.invoiceNumber = QStringLiteral("INV-%1").arg(100000 + i);
    b.customerName = customers[i % customers.size()];
    b.customerPhone = QStringLiteral("98765%1").arg(i, 5, 10, QChar('0'));
    b.createdAt = now.addMicroseconds(-std::int64_t(i) * 7LL * 3'600'000'000LL).toUtc();
    b.updatedAt = b.createdAt;
    for (int l = 0; l < 3; ++l) {
      zk::BillItem item;
      item.productId = QStringLiteral("p%1").arg((i + l) % 40);
      item.productName = QStringLiteral("Product %1").arg((i + l) % 40);
      item.unit = "pcs";
      item.quantity = 1 + (i + l) % 4;
      item.sellingPrice = 25.5 + l * 10;
      item.taxPercent = 18;
      b.items.push_back(item);
    }
    b.paymentStatus = statuses[i % statuses.size()];
    b = b.recalculated();
    b.paidAmount = b.paymentStatus == "paid" ? b.grandTotal : b.paymentStatus == "partial" ? 20 : 0;
    bills.push_back(b.recalculated());
  }
  return bills;
}

// The work of one recomputation of the view for a tab, period and query.
void recomputeView(benchmark::State& state, zk::InvoiceListFilter filter, const zk::InvoicePeriodFilter& period,
                   const QString& query, zk::InvoiceSortMode sort) {
  const zk::DateTime now = zk::DateTime::local(2026, 11, 18, 15, 30);
  const std::vector<zk::Bill> bills = fiveHundredBills(now);
  for (auto _ : state) {
    const std::vector<zk::Bill> rows = zk::invoice_list::filterAndSort(bills, filter, period, query, sort, now);
    std::vector<zk::Bill> page(rows.begin(), rows.begin() + std::min<std::size_t>(rows.size(), 25));
    const zk::BillingSummary summary = zk::BillingSummary::fromBills(bills, now);
    benchmark::DoNotOptimize(page.data());
    benchmark::DoNotOptimize(summary.totalAmount);
  }
}

void BM_CachedViewAllNewest(benchmark::State& state) {
  recomputeView(state, zk::InvoiceListFilter::all, zk::InvoicePeriodFilter::allTime(), QString(),
                zk::InvoiceSortMode::newest);
}
BENCHMARK(BM_CachedViewAllNewest);

void BM_CachedViewOverdueByAmount(benchmark::State& state) {
  recomputeView(state, zk::InvoiceListFilter::overdue, zk::InvoicePeriodFilter::allTime(), QString(),
                zk::InvoiceSortMode::amountHigh);
}
BENCHMARK(BM_CachedViewOverdueByAmount);

void BM_CachedViewSearchThisMonth(benchmark::State& state) {
  recomputeView(state, zk::InvoiceListFilter::all, zk::InvoicePeriodFilter::ofMonth(11, 2026), QStringLiteral("ravi"),
                zk::InvoiceSortMode::newest);
}
BENCHMARK(BM_CachedViewSearchThisMonth);

}  // namespace

BENCHMARK_MAIN();
