// Rendering an A4 invoice as a shop does when it saves, shares or prints a bill: the Clean retail
// template of a 20-line GST bill, from its render context to the PDF bytes, and the whole way from
// the bill (context, layout and file). The reference is bare QPdfWriter pages of the same drawing:
// every run of text the invoice's file holds, in the invoice's font, size and colour at its place
// on its page, drawn with QPainter::drawText, and every box, line, rule and picture the invoice
// paints, handed to QPainter as the invoice's painting handed them to its paint engine (no layout).
// The text-only pages of the earlier reference are timed too, against the same invoice.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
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

// What the invoice hands its paint engine other than text: each path, set of lines or
// rectangles, polygon and picture, with the pen, brush, transform, opacity and hints it was drawn
// with.
struct Shape {
  enum class Kind { path, lines, rects, polygon, polyline, picture };
  Kind kind = Kind::path;
  QPen pen;
  QBrush brush;
  QTransform transform;
  double opacity = 1;
  bool antialiased = false;
  bool smoothPictures = false;
  QPainterPath path;
  std::vector<QLineF> lines;
  std::vector<QRectF> rects;
  QPolygonF polygon;
  Qt::FillRule fillRule = Qt::OddEvenFill;
  QImage picture;
  QRectF target;
  QRectF source;
};

// A glyph's outline on its page (each closed part of it) and the colour it is filled in.
struct GlyphInk {
  QRectF box;
  QColor color;
};

struct RecordedPage {
  std::vector<Shape> shapes;
  std::vector<GlyphInk> glyphs;
  bool clipped = false;  // the invoice set a clip, which the bare pages do not
};

// A paint engine that keeps what the invoice's painting hands it, with the features of Qt's PDF
// engine, so that the painter hands it the same calls. The base engine fills a text it is handed
// as the glyphs' outlines, which are kept only for where each glyph stands and its colour.
class RecordingEngine : public QPaintEngine {
 public:
  RecordingEngine()
      : QPaintEngine(PaintEngineFeatures(AllFeatures) &
                     ~PaintEngineFeatures(PorterDuff | PerspectiveTransform | ObjectBoundingModeGradients |
                                          ConicalGradientFill)) {}

  RecordedPage* page = nullptr;

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return User; }

  void updateState(const QPaintEngineState& s) override {
    const DirtyFlags flags = s.state();
    if (flags & DirtyPen) pen_ = s.pen();
    if (flags & DirtyBrush) brush_ = s.brush();
    if (flags & DirtyTransform) transform_ = s.transform();
    if (flags & DirtyOpacity) opacity_ = s.opacity();
    if (flags & DirtyHints) hints_ = s.renderHints();
    if ((flags & (DirtyClipPath | DirtyClipRegion)) && s.clipOperation() != Qt::NoClip) page->clipped = true;
  }

  void drawPath(const QPainterPath& path) override {
    if (inText_) {
      for (const QPolygonF& part : path.toSubpathPolygons(transform_)) {
        page->glyphs.push_back(GlyphInk{part.boundingRect(), brush_.color()});
      }
      return;
    }
    keep(Shape::Kind::path, [&](Shape& s) { s.path = path; });
  }
  void drawLines(const QLineF* lines, int count) override {
    keep(Shape::Kind::lines, [&](Shape& s) { s.lines.assign(lines, lines + count); });
  }
  void drawLines(const QLine* lines, int count) override {
    keep(Shape::Kind::lines, [&](Shape& s) { s.lines.assign(lines, lines + count); });
  }
  void drawRects(const QRectF* rects, int count) override {
    keep(Shape::Kind::rects, [&](Shape& s) { s.rects.assign(rects, rects + count); });
  }
  void drawRects(const QRect* rects, int count) override {
    keep(Shape::Kind::rects, [&](Shape& s) { s.rects.assign(rects, rects + count); });
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    keepPolygon(points, count, mode);
  }
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    keepPolygon(points, count, mode);
  }
  void drawImage(const QRectF& target, const QImage& picture, const QRectF& source, Qt::ImageConversionFlags) override {
    keep(Shape::Kind::picture, [&](Shape& s) {
      s.picture = picture;
      s.target = target;
      s.source = source;
    });
  }
  void drawPixmap(const QRectF& target, const QPixmap& picture, const QRectF& source) override {
    drawImage(target, picture.toImage(), source, Qt::AutoColor);
  }
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    inText_ = true;
    QPaintEngine::drawTextItem(at, item);
    inText_ = false;
  }

 private:
  // A shape of `kind` in the present state, its geometry set by `geometry`.
  template <typename Geometry>
  void keep(Shape::Kind kind, Geometry&& geometry) {
    Shape s = shape(kind);
    geometry(s);
    page->shapes.push_back(std::move(s));
  }
  template <typename Point>
  void keepPolygon(const Point* points, int count, PolygonDrawMode mode) {
    keep(mode == PolylineMode ? Shape::Kind::polyline : Shape::Kind::polygon, [&](Shape& s) {
      for (int i = 0; i < count; ++i) s.polygon.append(QPointF(points[i]));
      s.fillRule = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
    });
  }
  Shape shape(Shape::Kind kind) const {
    Shape s;
    s.kind = kind;
    s.pen = pen_;
    s.brush = brush_;
    s.transform = transform_;
    s.opacity = opacity_;
    s.antialiased = hints_.testFlag(QPainter::Antialiasing);
    s.smoothPictures = hints_.testFlag(QPainter::SmoothPixmapTransform);
    return s;
  }

  QPen pen_;
  QBrush brush_;
  QTransform transform_;
  double opacity_ = 1;
  QPainter::RenderHints hints_;
  bool inText_ = false;
};

// A page in points, as the PDF writer's page is at 72 dots per inch.
class RecordingDevice : public QPaintDevice {
 public:
  RecordingDevice(QSizeF size, RecordedPage& page) : size_(size) { engine_.page = &page; }
  ~RecordingDevice() override = default;
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return qRound(size_.width());
      case PdmHeight: return qRound(size_.height());
      case PdmWidthMM: return qRound(size_.width() * 25.4 / 72);
      case PdmHeightMM: return qRound(size_.height() * 25.4 / 72);
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 72;
      case PdmNumColors: return std::numeric_limits<int>::max();
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  QSizeF size_;
  mutable RecordingEngine engine_;
};

// Each page of the invoice as its painting hands it to a paint engine.
std::vector<RecordedPage> recordedPages(const InvoicePdfRenderContext& c) {
  pdf::Document document = CleanRetailInvoicePdfTemplate::instance().buildDocument(c);
  std::vector<RecordedPage> pages(static_cast<std::size_t>(document.pageCount()));
  for (int i = 0; i < document.pageCount(); ++i) {
    RecordingDevice device(document.pageSize(i), pages[static_cast<std::size_t>(i)]);
    QPainter painter(&device);
    document.paintPage(painter, i);
  }
  return pages;
}

// A run of the invoice's text: words of one line of the file in one colour, close enough to be
// one text of the layout (a table cell, a caption), where its first word starts, its size and
// its colour.
struct Run {
  QPointF baseline;
  QString text;
  double size = 0;
  QColor color;
};
using PageRuns = std::vector<std::vector<Run>>;

// The colour of the glyphs inside a word's box: the first glyph whose middle lies in it.
QColor colorIn(const QRectF& word, const std::vector<GlyphInk>& glyphs) {
  for (const GlyphInk& g : glyphs) {
    if (word.contains(g.box.center())) return g.color;
  }
  return QColor(Qt::black);
}

// The text of every page of the invoice as the file holds it, read back by pdftotext word by
// word, each word in the colour its glyphs were painted in. A word's box is as tall as the
// face's ascent and descent, 1.362 em in Noto Sans, with 1.069 em above the baseline; words of
// one colour less than 0.6 em apart on one line make one run.
PageRuns textRunsOf(const QByteArray& pdf, const std::vector<RecordedPage>& painted) {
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
    const double width = f[8].toDouble();
    const double height = f[9].toDouble();
    const double size = height / kBoxEm;
    const QString word = QString::fromUtf8(f[11]);
    const std::size_t index = static_cast<std::size_t>(page - 1);
    const QColor color = index < painted.size() ? colorIn(QRectF(left, top, width, height), painted[index].glyphs)
                                                : QColor(Qt::black);
    while (static_cast<int>(pages.size()) < page) pages.emplace_back();
    std::vector<Run>& runs = pages[index];
    if (key == line && !runs.empty() && left - right < 0.6 * size && runs.back().color == color) {
      runs.back().text += QLatin1Char(' ') + word;
    } else {
      runs.push_back(Run{QPointF(left, top + kAscentEm * size), word, size, color});
    }
    line = key;
    right = left + width;
  }
  return pages;
}

// Everything the invoice draws, page by page: its runs of text and the rest of its painting.
struct Drawing {
  PageRuns text;
  std::vector<RecordedPage> painted;
  bool clipped() const {
    return std::any_of(painted.begin(), painted.end(), [](const RecordedPage& p) { return p.clipped; });
  }
};

Drawing invoiceDrawing(const InvoicePdfRenderContext& c) {
  Drawing d;
  d.painted = recordedPages(c);
  d.text = textRunsOf(CleanRetailInvoicePdfTemplate::instance().buildDocument(c).save(), d.painted);
  return d;
}

// The painter's settings for one shape, each set only when it changes, as a program drawing the
// shapes one after another would.
void drawShape(QPainter& painter, const Shape& s) {
  if (painter.transform() != s.transform) painter.setTransform(s.transform);
  if (painter.testRenderHint(QPainter::Antialiasing) != s.antialiased) {
    painter.setRenderHint(QPainter::Antialiasing, s.antialiased);
  }
  if (painter.testRenderHint(QPainter::SmoothPixmapTransform) != s.smoothPictures) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, s.smoothPictures);
  }
  painter.setOpacity(s.opacity);
  painter.setPen(s.pen);
  painter.setBrush(s.brush);
  switch (s.kind) {
    case Shape::Kind::path: painter.drawPath(s.path); break;
    case Shape::Kind::lines: painter.drawLines(s.lines.data(), static_cast<int>(s.lines.size())); break;
    case Shape::Kind::rects: painter.drawRects(s.rects.data(), static_cast<int>(s.rects.size())); break;
    case Shape::Kind::polygon: painter.drawPolygon(s.polygon, s.fillRule); break;
    case Shape::Kind::polyline: painter.drawPolyline(s.polygon); break;
    case Shape::Kind::picture: painter.drawImage(s.target, s.picture, s.source); break;
  }
}

// Bare pages of `pages`' text, each run in its font and size at its place. When the invoice's
// other drawing `painted` is given, the runs are drawn over it in their colours, in one font of
// each size for the document, made for the writer, as a program that draws the invoice itself
// would keep them; without it, each run in black in a font of its own, as the earlier reference.
QByteArray barePages(const PageRuns& pages, const std::vector<RecordedPage>* painted) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    std::map<double, QFont> fonts;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) writer.newPage();
      if (painted && i < painted->size()) {
        for (const Shape& s : (*painted)[i].shapes) drawShape(painter, s);
        painter.setTransform(QTransform());
        painter.setOpacity(1);
      }
      for (const Run& r : pages[i]) {
        if (painted) {
          auto font = fonts.find(r.size);
          if (font == fonts.end()) {
            font = fonts.emplace(r.size, QFont(PdfInvoiceFonts::document().withSize(r.size).font(), &writer)).first;
          }
          painter.setFont(font->second);
          painter.setPen(r.color);
        } else {
          painter.setFont(PdfInvoiceFonts::document().withSize(r.size).font());
        }
        painter.drawText(r.baseline, r.text);
      }
    }
  }
  return buffer.data();
}

// The reference: everything the invoice draws.
QByteArray barePages(const Drawing& d) { return barePages(d.text, &d.painted); }
// The earlier reference: the invoice's text alone, in black.
QByteArray textOnlyPages(const Drawing& d) { return barePages(d.text, nullptr); }

void BM_CleanRetailInvoiceFromContext(benchmark::State& state) {
  const InvoicePdfRenderContext c = context();
  for (auto _ : state) {
    QByteArray pdf = CleanRetailInvoicePdfTemplate::instance().buildDocument(c).save();
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_CleanRetailInvoiceFromContext)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareQPdfWriterPagesOfTheSameDrawing(benchmark::State& state) {
  const Drawing drawing = invoiceDrawing(context());
  std::size_t runs = 0;
  std::size_t shapes = 0;
  for (const auto& page : drawing.text) runs += page.size();
  for (const auto& page : drawing.painted) shapes += page.shapes.size();
  if (runs == 0) state.SkipWithError("no text recorded");
  if (drawing.clipped()) state.SkipWithError("the invoice clips, which the bare pages do not");
  for (auto _ : state) {
    QByteArray pdf = barePages(drawing);
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pages"] = static_cast<double>(drawing.text.size());
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["shapes"] = static_cast<double>(shapes);
}
BENCHMARK(BM_BareQPdfWriterPagesOfTheSameDrawing)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CleanRetailInvoiceFromBill(benchmark::State& state) {
  for (auto _ : state) {
    QByteArray pdf = CleanRetailInvoicePdfTemplate::instance().buildDocument(context()).save();
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_CleanRetailInvoiceFromBill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The invoice and a reference made in turn, pair by pair.
void invoiceAgainstInTurn(benchmark::State& state, QByteArray (*reference)(const Drawing&)) {
  const InvoicePdfRenderContext c = context();
  const Drawing drawing = invoiceDrawing(c);
  if (drawing.text.empty()) state.SkipWithError("no text recorded");
  if (drawing.clipped()) state.SkipWithError("the invoice clips, which the bare pages do not");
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
  const auto bare = [&] { return reference(drawing); };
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

// Against bare pages of everything it draws.
void BM_InvoiceAgainstBarePagesInTurn(benchmark::State& state) { invoiceAgainstInTurn(state, barePages); }
BENCHMARK(BM_InvoiceAgainstBarePagesInTurn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Against the earlier reference of its text alone, to compare with the figures taken against it.
void BM_InvoiceAgainstTextOnlyPagesInTurn(benchmark::State& state) { invoiceAgainstInTurn(state, textOnlyPages); }
BENCHMARK(BM_InvoiceAgainstTextOnlyPagesInTurn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// With --write-to DIR, the invoice and its references are also written there as invoice.pdf,
// bare.pdf and text-only.pdf, to look at them side by side.
static void writeFiles(const QString& folder) {
  const InvoicePdfRenderContext c = context();
  const Drawing drawing = invoiceDrawing(c);
  const QByteArray files[3] = {CleanRetailInvoicePdfTemplate::instance().buildDocument(c).save(), barePages(drawing),
                               textOnlyPages(drawing)};
  const QString names[3] = {QStringLiteral("invoice.pdf"), QStringLiteral("bare.pdf"), QStringLiteral("text-only.pdf")};
  for (int i = 0; i < 3; ++i) {
    QFile f(folder + QLatin1Char('/') + names[i]);
    if (f.open(QIODevice::WriteOnly)) f.write(files[i]);
  }
}

// With --trace, the invoice and its two references are each made twice, one after the other, by
// functions of their own, each followed by a call of tracedEnd: a trace of the program (valgrind
// --tool=callgrind --dump-before= each of the four) counts the second of each, after the fonts'
// first load, from its function to the next tracedEnd.
[[gnu::noinline]] static QByteArray tracedInvoice(const InvoicePdfRenderContext& c) {
  return CleanRetailInvoicePdfTemplate::instance().buildDocument(c).save();
}
[[gnu::noinline]] static QByteArray tracedBarePages(const Drawing& d) { return barePages(d); }
[[gnu::noinline]] static QByteArray tracedTextOnlyPages(const Drawing& d) { return textOnlyPages(d); }
[[gnu::noinline]] static void tracedEnd() { asm volatile(""); }

static void trace() {
  const InvoicePdfRenderContext c = context();
  const Drawing drawing = invoiceDrawing(c);
  for (int i = 0; i < 2; ++i) {
    benchmark::DoNotOptimize(tracedInvoice(c));
    tracedEnd();
    benchmark::DoNotOptimize(tracedBarePages(drawing));
    tracedEnd();
    benchmark::DoNotOptimize(tracedTextOnlyPages(drawing));
    tracedEnd();
  }
}

// With --repeat N invoice|bare|text-only, one side is made N times and nothing else is run: a
// profile of the program (perf record) then holds that side alone, a known number of times.
static void repeat(int times, const QByteArray& side) {
  const InvoicePdfRenderContext c = context();
  const Drawing drawing = invoiceDrawing(c);
  for (int i = 0; i < times; ++i) {
    if (side == "invoice") {
      benchmark::DoNotOptimize(CleanRetailInvoicePdfTemplate::instance().buildDocument(c).save());
    } else if (side == "text-only") {
      benchmark::DoNotOptimize(textOnlyPages(drawing));
    } else {
      benchmark::DoNotOptimize(barePages(drawing));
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
      repeat(QByteArray(argv[i + 1]).toInt(), QByteArray(argv[i + 2]));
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
