// One keystroke of the bill editor on a 50-line bill: what the screen hands
// the form controller after a change of the paid amount (the payment sync)
// and after a change of the notes (customer, notes metadata and dates).
#include <benchmark/benchmark.h>

#include "features/billing/domain/models/billing_ui_metadata.h"
#include "features/billing/presentation/providers/bill_form_provider.h"

namespace {

std::shared_ptr<zk::BillFormController> editorWithFiftyLines() {
  zk::BillFormController::Dependencies d;
  d.businessId = "biz";
  d.userId = "uid";
  // A fixed id keeps every run on the same bill id.
  d.newUuid = [] { return QStringLiteral("bench-bill"); };
  auto controller = std::make_shared<zk::BillFormController>(std::move(d));
  std::vector<zk::Product> products;
  for (int i = 0; i < 50; ++i) {
    zk::Product p;
    p.productId = QStringLiteral("product-%1").arg(i);
    p.name = QStringLiteral("Product number %1").arg(i);
    p.unit = "piece";
    p.sellingPrice = 12.35 + i * 3.17;
    // The sum can carry binary noise beyond two decimals, so the price is rounded back to
    // hundredths, as in 15.52 for product 1.
    p.sellingPrice = std::round(p.sellingPrice * 100) / 100;
    products.push_back(p);
  }
  controller->addProducts(products);
  return controller;
}

std::vector<zk::BillExtraCharge> benchCharges() {
  // The values are matched to the fields by position, so a change in the field order of
  // BillExtraCharge must be followed here.
  return {{"charge_0", "Delivery", 40, std::nullopt, false, 0, 0}, {"charge_1", "Packing", 15.5, std::nullopt, false, 0, 1}};
}

void BM_PaidAmountKeystroke(benchmark::State& state) {
  auto controller = editorWithFiftyLines();
  const auto charges = benchCharges();
  int i = 0;
  for (auto _ : state) {
    // The amount runs from 100 to 149 and starts again, so each pass hands over a text that
    // differs from the one before. Formatting the number is part of the timed work.
    controller->updatePaymentDetails(charges, QString::number(100 + (i++ % 50)), "cash", "0.00");
    benchmark::DoNotOptimize(controller->state().bill.grandTotal);
  }
}
BENCHMARK(BM_PaidAmountKeystroke);

void BM_NotesKeystroke(benchmark::State& state) {
  auto controller = editorWithFiftyLines();
  zk::BillingUiMetadata metadata;
  metadata.charges = {{"Delivery", 40}, {"Packing", 15.5}};
  metadata.invoiceNumber = "INV-100124";
  metadata.invoiceDate = zk::DateTime::utc(2026, 3, 5);
  metadata.dueDate = zk::DateTime::utc(2026, 3, 11);
  QString note = "Deliver before noon";
  for (auto _ : state) {
    note += QLatin1Char('x');
    // The note starts at 19 characters and grows by one each pass. On reaching 201 it is cut to
    // 20, which keeps the first x, so the length stays between 20 and 200 and the cost of a pass
    // does not grow with the number of passes.
    if (note.size() > 200) note.truncate(20);
    metadata.visibleNotes = note;
    // The three calls together make one keystroke. Only the notes differ between passes; the
    // customer and the dates are handed over again with the same values.
    controller->updateCustomerDetails("Sunrise Stores", "9876543210", "MG Road", QStringLiteral("c1"));
    controller->updateNotes(metadata.toNotes());
    controller->updateInvoiceSnapshot(metadata.invoiceDate, metadata.dueDate, std::nullopt);
    benchmark::DoNotOptimize(controller->state().bill.notes);
  }
}
BENCHMARK(BM_NotesKeystroke);

}  // namespace

BENCHMARK_MAIN();
