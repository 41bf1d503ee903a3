// Rendering an A4 invoice as a shop does when it saves, shares or prints a bill: the Clean retail
// template of a 20-line GST bill, from its render context to the PDF bytes, and the whole way from
// the bill (context, layout and file). The reference is bare QPdfWriter pages of the same text:
// every run of text the invoice's file holds, in the invoice's font and size at its place on its
// page, drawn with QPainter::drawText and nothing else (no layout, no boxes or lines).
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <sys/resource.h>

#include "features/billing/data/services/pdf/components/pdf_invoice_document.h"
#include "features/billing/data/services/pdf/context/invoice_pdf_context_builder.h"
#include "features/billing/data/services/pdf/templates/clean_retail_invoice_pdf_template.h"
#include "in_turn.h"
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

// A run of the invoice's text: words of one line of the file close enough to be one text of
// the layout (a table cell, a caption), where its first word starts and its size.
struct Run {
  QPointF baseline;
  QString text;
  double size = 0;
};
using PageRuns = std::vector<std::vector<Run>>;

// The text of every page of the invoice as the file holds it, read back by pdftotext word by
// word. A word's box is as tall as the face's ascent and descent, 1.362 em in Noto Sans, with
// 1.069 em above the baseline; words less than 0.6 em apart on one line make one run.
PageRuns textRunsOf(const QByteArray& pdf) {
  constexpr double kBoxEm = 1.362;
  constexpr double kAscentEm = 1.069;
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-tsv"), QStringLiteral("-"), QStringLiteral("-")});
  tool.write(pdf);
  tool.closeWriteChannel();
  if (!tool.waitForFinished(60'000)) return {};
  PageRuns pages;
  QString line;
  double right = 0;
  for (const QByteArray& row : tool.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> f = row.split('\t');
    if (f.size() < 12 || f[0] != "5") continue;  // words only
    const int page = f[1].toInt();
    const QString key = QString::fromLatin1(f[1] + '/' + f[2] + '/' + f[3] + '/' + f[4]);
    const double left = f[6].toDouble();
    const double top = f[7].toDouble();
    const double size = f[9].toDouble() / kBoxEm;
    const QString word = QString::fromUtf8(f[11]);
    while (static_cast<int>(pages.size()) < page) pages.emplace_back();
    std::vector<Run>& runs = pages[static_cast<std::size_t>(page - 1)];
    if (key == line && !runs.empty() && left - right < 0.6 * size) {
      runs.back().text += QLatin1Char(' ') + word;
    } else {
      runs.push_back(Run{QPointF(left, top + kAscentEm * size), word, size});
    }
    line = key;
    right = left + f[8].toDouble();
  }
  return pages;
}

// The runs of text of every page of the invoice.
PageRuns invoiceTextRuns(const InvoicePdfRenderContext& c) {
  return textRunsOf(CleanRetailInvoicePdfTemplate::instance().buildDocument(c).save());
}

QByteArray barePages(const PageRuns& pages) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) writer.newPage();
      for (const Run& r : pages[i]) {
        painter.setFont(PdfInvoiceFonts::document().withSize(r.size).font());
        painter.drawText(r.baseline, r.text);
      }
    }
  }
  return buffer.data();
}

void BM_CleanRetailInvoiceFromContext(benchmark::State& state) {
  const InvoicePdfRenderContext c = context();
  for (auto _ : state) {
    QByteArray pdf = CleanRetailInvoicePdfTemplate::instance().buildDocument(c).save();
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_CleanRetailInvoiceFromContext)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareQPdfWriterPageOfTheSameText(benchmark::State& state) {
  const PageRuns pages = invoiceTextRuns(context());
  std::size_t runs = 0;
  for (const auto& page : pages) runs += page.size();
  if (runs == 0) state.SkipWithError("no text recorded");
  for (auto _ : state) {
    QByteArray pdf = barePages(pages);
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pages"] = static_cast<double>(pages.size());
  state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_BareQPdfWriterPageOfTheSameText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CleanRetailInvoiceFromBill(benchmark::State& state) {
  for (auto _ : state) {
    QByteArray pdf = CleanRetailInvoicePdfTemplate::instance().buildDocument(context()).save();
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_CleanRetailInvoiceFromBill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The invoice and its bare pages made in turn, pair by pair.
void BM_InvoiceAgainstBarePagesInTurn(benchmark::State& state) {
  const InvoicePdfRenderContext c = context();
  const PageRuns pages = invoiceTextRuns(c);
  if (pages.empty()) state.SkipWithError("no text recorded");
  using Clock = std::chrono::steady_clock;
  // The page faults of each side are counted outside its time: fresh heap the kernel maps in is
  // time that an instruction count does not see.
  double invoiceFaults = 0;
  double bareFaults = 0;
  const auto minorFaults = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
  };
  const auto timed = [&](auto&& make, double& faults) {
    const double faultsBefore = minorFaults();
    const auto start = Clock::now();
    QByteArray pdf = make();
    benchmark::DoNotOptimize(pdf);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    faults += minorFaults() - faultsBefore;
    return seconds;
  };
  const auto invoice = [&] { return CleanRetailInvoicePdfTemplate::instance().buildDocument(c).save(); };
  const auto bare = [&] { return barePages(pages); };
  const auto timedInvoice = [&] { return timed(invoice, invoiceFaults); };
  const auto timedBare = [&] { return timed(bare, bareFaults); };
  const bench::InTurn timedPairs = bench::timedInTurn(state, timedInvoice, timedBare);
  const auto pairs = static_cast<double>(state.iterations());
  if (pairs == 0) return;
  state.counters["invoice_to_bare"] = timedPairs.ratio;
  state.counters["invoice_ms"] = timedPairs.medianA * 1000;
  state.counters["bare_ms"] = timedPairs.medianB * 1000;
  state.counters["invoice_faults"] = invoiceFaults / pairs;
  state.counters["bare_faults"] = bareFaults / pairs;
}
BENCHMARK(BM_InvoiceAgainstBarePagesInTurn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// With --write-to DIR, the invoice and its reference page are also written there as
// invoice.pdf and bare.pdf, to look at them side by side.
static void writeFiles(const QString& folder) {
  const InvoicePdfRenderContext c = context();
  const QByteArray files[2] = {CleanRetailInvoicePdfTemplate::instance().buildDocument(c).save(),
                               barePages(invoiceTextRuns(c))};
  const QString names[2] = {QStringLiteral("invoice.pdf"), QStringLiteral("bare.pdf")};
  for (int i = 0; i < 2; ++i) {
    QFile f(folder + QLatin1Char('/') + names[i]);
    if (f.open(QIODevice::WriteOnly)) f.write(files[i]);
  }
}

// With --trace, the invoice and its reference pages are each made twice, one after the other, by
// functions of their own, each followed by a call of tracedEnd: a trace of the program (valgrind
// --tool=callgrind --dump-before= each of the three) counts the second of each, after the fonts'
// first load, from its function to the next tracedEnd.
[[gnu::noinline]] static QByteArray tracedInvoice(const InvoicePdfRenderContext& c) {
  return CleanRetailInvoicePdfTemplate::instance().buildDocument(c).save();
}
[[gnu::noinline]] static QByteArray tracedBarePages(const PageRuns& runs) { return barePages(runs); }
[[gnu::noinline]] static void tracedEnd() { asm volatile(""); }

static void trace() {
  const InvoicePdfRenderContext c = context();
  const PageRuns runs = invoiceTextRuns(c);
  for (int i = 0; i < 2; ++i) {
    benchmark::DoNotOptimize(tracedInvoice(c));
    tracedEnd();
    benchmark::DoNotOptimize(tracedBarePages(runs));
    tracedEnd();
  }
}

// With --repeat N invoice|bare, one side is made N times and nothing else is run: a profile of
// the program (perf record) then holds that side alone, a known number of times.
static void repeat(int times, bool invoiceSide) {
  const InvoicePdfRenderContext c = context();
  const PageRuns runs = invoiceTextRuns(c);
  for (int i = 0; i < times; ++i) {
    if (invoiceSide) {
      benchmark::DoNotOptimize(CleanRetailInvoicePdfTemplate::instance().buildDocument(c).save());
    } else {
      benchmark::DoNotOptimize(barePages(runs));
    }
  }
}

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  for (int i = 1; i + 1 < argc; ++i) {
    if (qstrcmp(argv[i], "--write-to") == 0) {
      writeFiles(QString::fromLocal8Bit(argv[i + 1]));
      return 0;
    }
  }
  for (int i = 1; i + 2 < argc; ++i) {
    if (qstrcmp(argv[i], "--repeat") == 0) {
      repeat(QByteArray(argv[i + 1]).toInt(), qstrcmp(argv[i + 2], "invoice") == 0);
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i) {
    if (qstrcmp(argv[i], "--trace") == 0) {
      trace();
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
