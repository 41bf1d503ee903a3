// Rendering an A4 invoice as a shop does when it saves, shares or prints a bill: the Clean retail
// template of a 20-line GST bill, from its render context to the PDF bytes, and the whole way from
// the bill (context, layout and file).
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "features/billing/data/services/pdf/context/invoice_pdf_context_builder.h"
#include "features/billing/data/services/pdf/templates/clean_retail_invoice_pdf_template.h"
#include "platform/async/task_probe.h"

using namespace zk;

namespace {

Bill twentyLineBill() {
  Bill bill;
  bill.billId = QStringLiteral("bench-bill-0001");
  bill.businessId = QStringLiteral("biz");
  bill.invoiceNumber = QStringLiteral("ZK-2025-000042");
  bill.billType = QStringLiteral("gst");
  bill.customerName = QStringLiteral("Green Valley Stores");
  bill.customerPhone = QStringLiteral("9876543210");
  bill.customerAddress = QStringLiteral("14 MG Road, Indore");
  bill.status = QStringLiteral("finalized");
  bill.createdBy = QStringLiteral("u1");
  bill.createdAt = DateTime::utc(2025, 1, 5, 6, 30);
  bill.updatedAt = bill.createdAt;
  bill.paidAmount = 1000;
  bill.notes = QStringLiteral("Deliver before noon");
  for (int i = 0; i < 20; ++i) {
    BillItem item;
    item.productId = QStringLiteral("p%1").arg(i);
    item.productName = QStringLiteral("Grocery item number %1").arg(i + 1);
    item.hsnCode = QStringLiteral("1006");
    item.unit = QStringLiteral("pcs");
    item.quantity = 1 + i % 5;
    item.sellingPrice = 45.5 + i;
    item.taxPercent = i % 2 ? 5 : 18;
    bill.items.push_back(item);
  }
  return bill.recalculated();
}

BusinessProfile business() {
  BusinessProfile p;
  p.businessName = QStringLiteral("Shree Ganesh Traders");
  p.ownerName = QStringLiteral("Ramesh Kumar");
  p.phone = QStringLiteral("9123456780");
  p.gstNumber = QStringLiteral("23AAACS1234K1Z2");
  p.address = QStringLiteral("22 Sarafa Bazaar");
  p.city = QStringLiteral("Indore");
  p.state = QStringLiteral("Madhya Pradesh");
  p.pincode = QStringLiteral("452002");
  p.upiId = QStringLiteral("shreeganesh@okaxis");
  p.bankName = QStringLiteral("State Bank of India");
  return p;
}

InvoicePdfRenderContext context() {
  const InvoicePdfContextBuilder builder;
  return probe(builder.build(twentyLineBill(), business(), InvoiceSettings{})).value();
}

void BM_CleanRetailInvoiceFromContext(benchmark::State& state) {
  const InvoicePdfRenderContext c = context();
  for (auto _ : state) {
    QByteArray pdf = CleanRetailInvoicePdfTemplate::instance().buildDocument(c).save();
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_CleanRetailInvoiceFromContext)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CleanRetailInvoiceFromBill(benchmark::State& state) {
  for (auto _ : state) {
    QByteArray pdf = CleanRetailInvoicePdfTemplate::instance().buildDocument(context()).save();
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_CleanRetailInvoiceFromBill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
