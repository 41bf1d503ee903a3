// Builds small documents out of blocks, turns them into PDF bytes, images or a printed file, and
// checks what came out. Page breaks are judged by the text read back from each page, sizes by the
// blocks themselves after a layout, and painting by single pixels. QR codes are held against two
// independent libraries, one that reads them and one that makes them. The helpers at the top give
// the tests the same A4 page and the same table, so a test's numbers follow from the heights it
// puts in. The macro has to stand before the ZXing header, since it makes the library's text()
// return UTF-8 in a std::string.
#define ZX_USE_UTF8 1
#include <QBuffer>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <qrencode.h>

#include "platform/pdf/pdf.h"
#include "support/pdf_tools.h"

namespace zk::pdf {
namespace {

using test::pdfPageCount;
using test::pdfPageImage;
using test::pdfPageSizes;
using test::pdfText;
using test::qpdfCheckPasses;

// The tests share this one style, so that two texts differ only in what a test changes on purpose,
// such as the size or the colour. The second family supplies the Devanagari letters.
TextStyle bodyStyle() {
  TextStyle s;
  s.families = {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Devanagari")};
  s.size = 9;
  return s;
}

BlockPtr label(const QString& value) { return text(value, bodyStyle()); }

// A statement-like table: one header row and `rows` item rows.
BlockPtr itemsTable(int rows) {
  std::vector<TableRow> all;
  all.push_back({.cells = {label(QStringLiteral("Item")), label(QStringLiteral("Amount"))},
                 .decoration = {.fill = QColor(0xF8, 0xFA, 0xFC)}});
  // Numbering starts at 1 and gives each row a name of its own to search for: row 12 reads "Row
  // 12" and "120.00".
  for (int i = 1; i <= rows; ++i) {
    all.push_back({.cells = {label(QStringLiteral("Row %1").arg(i)), label(QStringLiteral("%1.00").arg(i * 10))}});
  }
  // The first column keeps its 120 pt and the second takes the rest of the width, with its amounts
  // at the right. The one header row is what has to come back at the top of a following page.
  return table({.columns = {{ColumnWidth::points(120)}, {ColumnWidth::flex(1), Alignment::centerRight()}},
                .border = TableBorder::all(0.6, QColor(0xE2, 0xE8, 0xF0)),
                .cellPadding = Insets::all(5),
                .headerRows = 1},
               std::move(all));
}

// A4 is 841.89 pt high, so the two 36 pt margins leave 769.89 pt for header, body and footer
// together. The tests choose their block heights against that number.
MultiPage flowingPages(Blocks body) {
  return MultiPage{
      .format = PageFormat::a4(Insets::all(36)),
      .header = [](const PageContext&) { return label(QStringLiteral("Statement header")); },
      .footer =
          [](const PageContext& pc) {
            // The footer of page 1 already names the total, so the page count has to be settled
            // before the first footer is built.
            return row({label(QStringLiteral("Generated")),
                        label(QStringLiteral("Page %1 of %2").arg(pc.pageNumber).arg(pc.pageCount))},
                       {.mainAxis = MainAxisAlignment::spaceBetween});
          },
      .body = std::move(body)};
}

// Counts plain substrings, also inside longer words, so it suits only words that no other text of
// the page contains.
int occurrences(const QString& haystack, const QString& needle) {
  return static_cast<int>(haystack.count(needle));
}

// Whole-word matches, so "Row 1" does not count inside "Row 10".
int wordCount(const QString& haystack, const QString& words) {
  // Escaping keeps characters with a meaning in patterns literal. The space inside "Row 1" has to
  // be a space in the extracted text too, so a name broken over two lines would not be counted.
  const QRegularExpression re(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(words)));
  return static_cast<int>(haystack.count(re));
}

TEST(PdfLayout, TableFlowsOverPagesWithItsHeaderRepeatedAndThePageCountKnown) {
  Document doc;
  doc.add(flowingPages({label(QStringLiteral("Title")), vspace(12), itemsTable(40)}));
  const QByteArray pdf = doc.save();

  // Asserted before any text is read, because the lines below ask for page 2 by number.
  ASSERT_TRUE(qpdfCheckPasses(pdf));
  ASSERT_EQ(pdfPageCount(pdf), 2);
  const QString first = pdfText(pdf, 1);
  const QString second = pdfText(pdf, 2);
  EXPECT_TRUE(first.contains(QStringLiteral("Page 1 of 2")));
  EXPECT_TRUE(second.contains(QStringLiteral("Page 2 of 2")));
  EXPECT_TRUE(second.contains(QStringLiteral("Statement header")));
  EXPECT_EQ(occurrences(first, QStringLiteral("Item")), 1);
  EXPECT_EQ(occurrences(second, QStringLiteral("Item")), 1);  // the header row again
  const QString all = first + second;
  for (int i = 1; i <= 40; ++i) {
    // Exactly one hit a row shows both that no row was lost at the page break and that none was
    // drawn on both pages.
    EXPECT_EQ(wordCount(all, QStringLiteral("Row %1").arg(i)), 1) << i;
  }
  EXPECT_TRUE(second.contains(QStringLiteral("Row 40")));
  // The title is part of the body, so unlike the header it must not come back on the second page.
  EXPECT_FALSE(second.contains(QStringLiteral("Title")));
}

TEST(PdfLayout, ABlockTallerThanAPageContinuesOverPagesOnlyWhereItMayFlow) {
  // A table row no page can hold (a very long item name): its rest continues on the next pages.
  QStringList words;
  // Numbered words make the end of the cell recognisable: finding "w2500" later proves that the
  // text was carried through to its last word.
  for (int i = 1; i <= 2500; ++i) words << QStringLiteral("w%1").arg(i);
  std::vector<TableRow> rows;
  rows.push_back({.cells = {label(QStringLiteral("Item")), label(QStringLiteral("Amount"))}});
  rows.push_back({.cells = {label(words.join(QLatin1Char(' '))), label(QStringLiteral("10.00"))}});
  rows.push_back({.cells = {label(QStringLiteral("After")), label(QStringLiteral("20.00"))}});
  BlockPtr longRow = table({.columns = {{ColumnWidth::points(200)}, {ColumnWidth::flex(1)}}, .headerRows = 1},
                           std::move(rows));
  Document flowing;
  flowing.add(flowingPages({label(QStringLiteral("Title")), longRow}));
  const QByteArray pdf = flowing.save();
  ASSERT_TRUE(qpdfCheckPasses(pdf));
  const int pages = pdfPageCount(pdf);
  ASSERT_GE(pages, 3);
  // The row behind the long one stands on the last page, so the table goes on normally once the
  // tall row is finished.
  EXPECT_TRUE(pdfText(pdf, pages).contains(QStringLiteral("After")));
  QString visible;
  for (int p = 1; p <= pages; ++p) visible += pdfText(pdf, p);
  EXPECT_TRUE(visible.contains(QStringLiteral("w2500")));

  Document box;
  // A fixed box of 2000 pt exceeds the 769.89 pt of a page and has no lines or children to cut
  // between, yet flowing pages must still lay it out without an error.
  box.add(flowingPages({sizedBox(100, 2000)}));
  EXPECT_NO_THROW(box.layout());

  // A single page has nowhere to continue.
  Document single;
  // Each box would fit the 769.89 pt alone, but together they need 1000 pt. On a single page that
  // has to be reported instead of losing the part that runs over.
  single.add(SinglePage{PageFormat::a4(Insets::all(36)), column({sizedBox(100, 500), sizedBox(100, 500)})});
  EXPECT_THROW(single.layout(), LayoutError);
}

TEST(PdfLayout, ABreakingColumnIsCutBetweenChildrenWhileOtherBlocksMoveWhole) {
  auto part = [](const QString& name) { return sizedBox(200, 100, label(name)); };
  Document cut;
  // After the 600 pt gap less than 170 pt are left on page 1. That holds Part A with its 100 pt
  // but not Part B as well, so the cut falls between the two.
  cut.add(flowingPages({vspace(600), breaking(column({part(QStringLiteral("Part A")), part(QStringLiteral("Part B"))}))}));
  const QByteArray cutPdf = cut.save();
  ASSERT_EQ(pdfPageCount(cutPdf), 2);
  EXPECT_TRUE(pdfText(cutPdf, 1).contains(QStringLiteral("Part A")));
  EXPECT_TRUE(pdfText(cutPdf, 2).contains(QStringLiteral("Part B")));

  Document whole;
  // The same heights without breaking(): the column needs 200 pt in one piece, so Part A moves to
  // page 2 along with Part B although it would have fitted.
  whole.add(flowingPages({vspace(600), column({part(QStringLiteral("Part A")), part(QStringLiteral("Part B"))})}));
  const QByteArray wholePdf = whole.save();
  ASSERT_EQ(pdfPageCount(wholePdf), 2);
  EXPECT_FALSE(pdfText(wholePdf, 1).contains(QStringLiteral("Part A")));
  EXPECT_TRUE(pdfText(wholePdf, 2).contains(QStringLiteral("Part A")));
  EXPECT_TRUE(pdfText(wholePdf, 2).contains(QStringLiteral("Part B")));
}

// A row of a long left column beside a short right one, as an invoice's notes beside its totals.
BlockPtr notesBesideTotals(int lines) {
  Blocks notes;
  // Each note is 40 pt high, so the number of lines sets the height of the row: 30 notes make 1200
  // pt, 5 notes make 200 pt.
  for (int i = 1; i <= lines; ++i) notes.push_back(sizedBox(200, 40, label(QStringLiteral("Note %1").arg(i))));
  // Both levels need breaking(): the row, so that it may be cut at all, and the column inside it,
  // so that the cut can fall between two notes. The break mode holds the row together as long as
  // one page can take it.
  return breaking(row({expanded(breaking(column(notes))), hspace(20), sizedBox(150, 100, label(QStringLiteral("TOTALS")))},
                      {.crossAxis = CrossAxisAlignment::start}),
                  BreakMode::whenTallerThanPage);
}

TEST(PdfLayout, ARowIsCutOnlyWhenItIsTallerThanAPage) {
  Document tall;
  // The row's 1200 pt fit no page, so moving it would not help. It starts right below the 300 pt
  // gap, with the totals at its top on page 1.
  tall.add(flowingPages({vspace(300), notesBesideTotals(30)}));
  const QByteArray tallPdf = tall.save();
  const int pages = pdfPageCount(tallPdf);
  ASSERT_GE(pages, 2);
  EXPECT_TRUE(pdfText(tallPdf, 1).contains(QStringLiteral("TOTALS")));
  QString all;
  for (int p = 1; p <= pages; ++p) all += pdfText(tallPdf, p);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(wordCount(all, QStringLiteral("Note %1").arg(i)), 1) << i;
  // The short right side ends on the first page and must not be painted again beside the notes
  // that continue.
  EXPECT_EQ(occurrences(all, QStringLiteral("TOTALS")), 1);

  Document shortRow;
  // 600 pt and 200 pt together exceed the page, but the row alone fits one. It therefore moves
  // whole, and not even its first note stays behind on page 1.
  shortRow.add(flowingPages({vspace(600), notesBesideTotals(5)}));
  const QByteArray shortPdf = shortRow.save();
  ASSERT_EQ(pdfPageCount(shortPdf), 2);
  EXPECT_FALSE(pdfText(shortPdf, 1).contains(QStringLiteral("Note 1")));
  EXPECT_TRUE(pdfText(shortPdf, 2).contains(QStringLiteral("Note 5")));
}

TEST(PdfLayout, AStretchingAreaFillsItsPageAndContinuesOnMorePagesWhenLonger) {
  // The top comes once on the first page and the bottom once on the last, while the area in
  // between takes the height they leave over.
  auto pages = [](BlockPtr area) {
    return StretchPages{.format = PageFormat::a4(Insets::all(24)),
                        .top = {label(QStringLiteral("TOP BLOCK")), vspace(10)},
                        .stretching = std::move(area),
                        .bottom = {vspace(10), sizedBox(100, 60, label(QStringLiteral("BOTTOM BLOCK")))}};
  };
  // The pointer is kept because saving lays out this very block, and its final size is read from
  // it afterwards.
  BlockPtr few = itemsTable(5);
  Document one;
  one.add(pages(few));
  const QByteArray onePdf = one.save();
  ASSERT_EQ(pdfPageCount(onePdf), 1);
  LayoutContext ctx;
  // The top is measured apart from the document, since its line height depends on the font. The
  // 500 pt width only has to be enough for one line, and the 10 is the gap below the label.
  const double topHeight = label(QStringLiteral("TOP BLOCK"))->layout(ctx, Constraints::tightWidth(500)).height() + 10;
  // The area gets the page height less the two 24 pt margins (48), the top, and the bottom with
  // its gap (60 + 10 = 70). Five rows are far shorter than that, so the table must have been
  // stretched.
  EXPECT_NEAR(few->size().height(), PageFormat::kA4Height - 48 - topHeight - 70, 0.5);

  Document many;
  many.add(pages(itemsTable(60)));
  const QByteArray manyPdf = many.save();
  const int count = pdfPageCount(manyPdf);
  ASSERT_GE(count, 2);
  QString all;
  for (int p = 1; p <= count; ++p) {
    const QString page = pdfText(manyPdf, p);
    // Comparing with p == 1 checks both directions at once: the block is there on the first page
    // and absent from every other.
    EXPECT_EQ(page.contains(QStringLiteral("TOP BLOCK")), p == 1) << p;
    EXPECT_EQ(page.contains(QStringLiteral("BOTTOM BLOCK")), p == count) << p;
    EXPECT_TRUE(page.contains(QStringLiteral("Item"))) << p;
    all += page;
  }
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(wordCount(all, QStringLiteral("Row %1").arg(i)), 1) << i;
}

TEST(PdfLayout, PagesKeepTheirExactSizesAndARollIsAsTallAsItsContent) {
  Document doc;
  doc.add(SinglePage{PageFormat::a4(), label(QStringLiteral("A4"))});
  // Millimetres become points by 72 / 25.4, so a 58 mm roll is 164.41 pt wide. Its height of 300.4
  // pt is rounded up to the whole point 301, which leaves the content uncut.
  doc.add(RollPage{.width = 58 * 72 / 25.4, .margins = Insets::all(0), .content = sizedBox(100, 300.4)});
  // The vertical margins count towards the roll's height: 120 + 5 + 5 = 130 pt.
  doc.add(RollPage{.width = 80 * 72 / 25.4, .margins = Insets::symmetric(0, 5), .content = sizedBox(100, 120)});
  const QByteArray pdf = doc.save();
  ASSERT_TRUE(qpdfCheckPasses(pdf));
  const auto sizes = pdfPageSizes(pdf);
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_NEAR(sizes[0].width(), 595.28, 0.01);
  EXPECT_NEAR(sizes[0].height(), 841.89, 0.01);
  EXPECT_NEAR(sizes[1].width(), 164.41, 0.01);
  EXPECT_EQ(sizes[1].height(), 301);
  EXPECT_NEAR(sizes[2].width(), 226.77, 0.01);
  EXPECT_EQ(sizes[2].height(), 130);
}

TEST(PdfLayout, TextWrapsToItsWidthAndALineLimitEndsInAnEllipsis) {
  LayoutContext ctx;
  const QString words = QStringLiteral("Goods once sold will not be taken back or exchanged");
  auto wrapped = std::make_shared<Text>(words, bodyStyle());
  // At most 80 pt wide with no limit on the height, so the text can only answer by adding lines.
  wrapped->layout(ctx, Constraints{0, 80, 0, kUnbounded});
  EXPECT_GT(wrapped->lineCount(), 2);
  EXPECT_LE(wrapped->size().width(), 80);

  auto limited = std::make_shared<Text>(words, bodyStyle(),
                                        TextOptions{.maxLines = 1, .overflow = TextOverflow::ellipsis});
  const double oneLine = limited->layout(ctx, Constraints{0, 80, 0, kUnbounded}).height();
  EXPECT_EQ(limited->lineCount(), 1);
  // The height of the wrapped text divided by its lines gives the height of one line, which the
  // limited text must not exceed however much it left out.
  EXPECT_NEAR(oneLine, wrapped->size().height() / wrapped->lineCount(), 0.5);

  Document doc;
  // The ellipsis is looked for in the saved PDF, so it has to be real text on the page and not
  // just a count of lines.
  doc.add(SinglePage{PageFormat::a4(Insets::all(36)), column({sizedBox(80, 20, limited)})});
  EXPECT_TRUE(pdfText(doc.save()).contains(QStringLiteral("…")));
}

// Texts of one pass share the layout of an equal text; any difference in what decides a layout
// (the width, the face, the size, the line limit) gets its own lines.
TEST(PdfLayout, EqualTextsShareALayoutAndEveryOtherWidthOrStyleGetsItsOwn) {
  // The context stands for one layout pass. Using the same one for all texts below is what gives
  // them the chance to share lines.
  LayoutContext ctx;
  const QString words = QStringLiteral("Goods once sold will not be taken back or exchanged");
  const Constraints narrow{0, 80, 0, kUnbounded};
  auto first = std::make_shared<Text>(words, bodyStyle());
  first->layout(ctx, narrow);
  auto again = std::make_shared<Text>(words, bodyStyle());
  again->layout(ctx, narrow);
  EXPECT_EQ(again->lineCount(), first->lineCount());
  EXPECT_EQ(again->size(), first->size());

  struct Case {
    const char* what;
    TextStyle style;
    Constraints constraints;
    TextOptions options;
  };
  // Each case differs from the first text in one thing only, so a wrongly shared layout points to
  // the one property that was overlooked.
  const Case cases[] = {
      {"unbounded", bodyStyle(), Constraints{0, kUnbounded, 0, kUnbounded}, {}},
      {"wider", bodyStyle(), Constraints{0, 160, 0, kUnbounded}, {}},
      {"bold", bodyStyle().withBold(), narrow, {}},
      {"larger", bodyStyle().withSize(12), narrow, {}},
      {"one line", bodyStyle(), narrow, {.maxLines = 1}},
  };
  for (const Case& c : cases) {
    auto own = std::make_shared<Text>(words, c.style, c.options);
    own->layout(ctx, c.constraints);
    // A new context has seen no other text, so the layout made in it is the measure for the one
    // made beside the others.
    LayoutContext fresh;
    auto alone = std::make_shared<Text>(words, c.style, c.options);
    alone->layout(fresh, c.constraints);
    EXPECT_EQ(own->lineCount(), alone->lineCount()) << c.what;
    EXPECT_EQ(own->size(), alone->size()) << c.what;
    // Without this a case whose right answer happened to equal the first text's size would pass
    // even if the layout had been shared by mistake.
    EXPECT_NE(own->size(), first->size()) << c.what;
  }
}

TEST(PdfLayout, ABreakingTextContinuesLineByLineOnTheNextPage) {
  QStringList lines;
  // Even at 9 pt a line, 120 lines need 1080 pt, more than the 769.89 pt of a page, so there is a
  // break to test.
  for (int i = 1; i <= 120; ++i) lines << QStringLiteral("Line %1").arg(i);
  Document doc;
  doc.add(flowingPages({breaking(std::make_shared<Text>(lines.join(QLatin1Char('\n')), bodyStyle()))}));
  const QByteArray pdf = doc.save();
  const int pages = pdfPageCount(pdf);
  ASSERT_GE(pages, 2);
  QString all;
  for (int p = 1; p <= pages; ++p) all += pdfText(pdf, p);
  for (int i = 1; i <= 120; ++i) EXPECT_EQ(wordCount(all, QStringLiteral("Line %1").arg(i)), 1) << i;
  EXPECT_TRUE(pdfText(pdf, pages).contains(QStringLiteral("Line 120")));
}

TEST(PdfLayout, RowsGiveFixedChildrenTheirSizeAndShareTheRestByFlex) {
  LayoutContext ctx;
  auto a = sizedBox(10, 10);
  auto b = sizedBox(10, 10);
  // The fixed child takes 100 of the 400 pt. The remaining 300 are shared 1 to 2, which gives 100
  // and 200 in place of the 10 pt the boxes ask for.
  auto r = std::static_pointer_cast<Flex>(row({sizedBox(100, 20), expanded(a), expanded(b, 2)}));
  r->layout(ctx, Constraints::loose(QSizeF(400, 100)));
  EXPECT_DOUBLE_EQ(a->size().width(), 100);
  EXPECT_DOUBLE_EQ(b->size().width(), 200);
  EXPECT_DOUBLE_EQ(r->size().height(), 20);

  auto spread = std::static_pointer_cast<Flex>(
      row({sizedBox(50, 10), sizedBox(50, 10), sizedBox(50, 10)}, {.mainAxis = MainAxisAlignment::spaceBetween}));
  // Three boxes of 50 leave 200 of the 350 pt, so each of the two gaps is 100 wide and the boxes
  // start at 0, 150 and 300.
  spread->layout(ctx, Constraints::loose(QSizeF(350, 100)));
  EXPECT_DOUBLE_EQ(spread->offsets()[1].x(), 150);
  EXPECT_DOUBLE_EQ(spread->offsets()[2].x(), 300);
}
// A cell spanning two columns gets their width, the next cell stands in the column after them,
// and the line between the two columns stops at the spanning row.
TEST(PdfLayout, ACellSpanningColumnsTakesTheirWidthAndNoLineCrossesIt) {
  LayoutContext ctx;
  auto wide = sizedBox(10, 10);
  const QColor mark(0x00, 0x00, 0xFF);
  auto after = filledBox(10, 10, mark);
  TableRow spanning{.cells = {wide, after}, .minHeight = 20};
  // The list names the first cell only. The second has no entry and takes a single column, the
  // third, since the first two are covered.
  spanning.spans = {2};
  const QColor line(0xFF, 0x00, 0x00);
  auto t = std::static_pointer_cast<Table>(
      table({.columns = {{ColumnWidth::flex(1)}, {ColumnWidth::flex(1)}, {ColumnWidth::flex(1), Alignment::centerRight()}},
             .border = {.verticalInside = {2, line}},
             .fillHeight = false},
            {TableRow{.cells = {sizedBox(10, 10), sizedBox(10, 10), sizedBox(10, 10)}, .minHeight = 20}, spanning}));
  // 300 pt over three equal columns puts the lines at x = 100 and x = 200. The rows are 20 pt
  // each, so y = 10 lies in the first and y = 30 in the spanning one.
  t->layout(ctx, Constraints::loose(QSizeF(300, 100)));
  // The spanning cell was offered both columns' width.
  EXPECT_DOUBLE_EQ(wide->constraints().maxWidth, 200);
  QImage image(300, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner scope ends the painter before the pixels are read.
    QPainter p(&image);
    t->paint(p, QPointF(0, 0));
  }
  EXPECT_EQ(image.pixelColor(100, 10), line);  // between the first two columns in the first row
  EXPECT_EQ(image.pixelColor(100, 30), QColor(Qt::white));  // not through the spanning cell
  EXPECT_EQ(image.pixelColor(200, 30), line);  // the line after it still runs
  // The cell after it stands at the right of the third column.
  EXPECT_EQ(image.pixelColor(295, 30), mark);
}


TEST(PdfLayout, AQrCodeReadsBackAsItsTextAtLevelL) {
  const QString link = QStringLiteral("upi://pay?pa=shop%40okaxis&pn=Green+Valley&am=1180.00&cu=INR&tn=Invoice+ZK-1");
  // The link has to be long enough for the two levels to need symbols of different size, so that
  // the choice of level matters for it.
  ASSERT_LT(encodeQr(link, QrLevel::low)->size, encodeQr(link, QrLevel::high)->size);

  LayoutContext ctx;
  // No level is given, so the "L" read back at the end is the default.
  auto qr = qrCode(link, {.size = 70});
  qr->layout(ctx, Constraints::loose(QSizeF(500, 500)));
  QImage canvas(400, 400, QImage::Format_Grayscale8);
  canvas.fill(Qt::white);
  {
    QPainter p(&canvas);
    // At four pixels a point the 70 pt code is 280 px wide and starts at 60, which leaves 60 px of
    // white on each side. A reader needs such a quiet zone to find the symbol.
    p.scale(4, 4);
    qr->paint(p, QPointF(15, 15));
  }
  // The view only points into the canvas, which must outlive it. The row length is passed along
  // because QImage may pad its rows.
  const ZXing::ImageView view(canvas.constBits(), canvas.width(), canvas.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(canvas.bytesPerLine()));
  const ZXing::Result result = ZXing::ReadBarcode(view);
  ASSERT_TRUE(result.isValid());
  EXPECT_EQ(QString::fromStdString(result.text()), link);
  EXPECT_EQ(result.ecLevel(), "L");
}

// In a PDF the code is a picture of one bit a module, kept without loss: no JPEG blurs a module,
// and the page a viewer draws, at screen and at print resolution, still scans as its text.
TEST(PdfLayout, AQrCodeInAPdfIsALosslessPictureThatScansAsItsText) {
  const QString link = QStringLiteral("upi://pay?pa=shop%40okaxis&pn=Green+Valley&am=1180.00&cu=INR&tn=Invoice+ZK-1");
  Document doc;
  doc.add(flowingPages({label(QStringLiteral("Scan to pay")), qrCode(link, {.size = 70})}));
  const QByteArray pdf = doc.save();
  ASSERT_TRUE(qpdfCheckPasses(pdf));
  // DCTDecode is the PDF filter for JPEG data, so its absence shows that the code was not stored
  // with loss.
  EXPECT_FALSE(pdf.contains("/DCTDecode"));
  EXPECT_TRUE(pdf.contains("/BitsPerComponent 1"));
  // The 70 pt code is about 93 pixels wide at 96 dpi and about 292 at 300, so the coarse page is
  // the harder one to scan.
  for (const int dpi : {96, 300}) {
    const QImage page = pdfPageImage(pdf, 1, dpi).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(page.isNull());
    const ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(page.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view);
    ASSERT_TRUE(result.isValid()) << dpi;
    EXPECT_EQ(QString::fromStdString(result.text()), link) << dpi;
  }
}

// Painted one pixel a module, exactly the dark modules are dark: no module is left out, none
// is shifted, and none of the light ones is covered.
TEST(PdfLayout, AQrCodePaintsExactlyItsDarkModules) {
  for (const QString& data : {QStringLiteral("upi://pay?pa=shop%40okaxis&am=1180.00&cu=INR"), QStringLiteral("A"),
                              QString(300, QLatin1Char('7'))}) {
    const std::optional<QrMatrix> m = encodeQr(data, QrLevel::high);
    ASSERT_TRUE(m.has_value());
    LayoutContext ctx;
    // The size in points equals the number of modules and the canvas has as many pixels, so each
    // pixel answers for exactly one module.
    auto qr = qrCode(data, {.size = static_cast<double>(m->size), .level = QrLevel::high});
    qr->layout(ctx, Constraints::loose(QSizeF(500, 500)));
    QImage canvas(m->size, m->size, QImage::Format_Grayscale8);
    canvas.fill(Qt::white);
    {
      QPainter p(&canvas);
      qr->paint(p, QPointF(0, 0));
    }
    // Counts errors of both kinds, a dark module painted light and a light one painted dark.
    int wrong = 0;
    for (int y = 0; y < m->size; ++y)
      for (int x = 0; x < m->size; ++x) wrong += (qGray(canvas.pixel(x, y)) < 128) != m->dark(x, y);
    EXPECT_EQ(wrong, 0) << data.left(20).toStdString();
  }
}

// The encoder makes, module for module, the symbols the bar-code library makes, so a printed code
// looks as it always did: every level, the lengths around each version's capacity (every length
// up to 160 bytes, then strides to the largest), texts of one and of several bytes a character,
// and the texts too long for any version or empty, which neither encodes.
TEST(PdfLayout, QrCodesAreTheBarCodeLibrarysSymbols) {
  // The two arrays are paired by index, so their order has to stay the same.
  const QrLevel levels[4] = {QrLevel::low, QrLevel::medium, QrLevel::quartile, QrLevel::high};
  const QRecLevel theirs[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
  std::vector<int> lengths;
  for (int n = 0; n <= 160; ++n) lengths.push_back(n);
  for (int n = 173; n < 2953; n += 97) lengths.push_back(n);
  // A QR code holds at most 1273 bytes at level H, 1663 at Q, 2331 at M and 2953 at L. Each pair
  // is therefore the last length that fits and the first that does not.
  for (int n : {1273, 1274, 1663, 1664, 2331, 2332, 2953, 2954}) lengths.push_back(n);
  // A fixed seed gives the same texts on every run, so a mismatch can be repeated. The unsigned
  // arithmetic may wrap without harm.
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245U + 12345U; };
  int compared = 0;
  for (const int n : lengths) {
    for (const bool wide : {false, true}) {
      QString text;
      // A wide text mixes three-byte Devanagari letters into the ASCII, so it is n bytes or just over.
      while (text.toUtf8().size() < n) {
        // The upper half is used because the low bits of such a generator repeat after a few
        // steps.
        const std::uint32_t r = next() >> 16;
        // About one character in four of a wide text is a Devanagari letter. The others run from
        // 0x20 to 0x7E, the printable ASCII characters.
        text += wide && r % 4 == 0 ? QChar(0x0915 + static_cast<int>(r % 30)) : QChar(0x20 + static_cast<int>(r % 95));
      }
      const QByteArray bytes = text.toUtf8();
      for (int l = 0; l < 4; ++l) {
        const std::optional<QrMatrix> ours = encodeQr(text, levels[l]);
        // Version 0 lets the library choose the smallest symbol that holds the bytes, and a null
        // result means that it found none.
        QRcode* code = QRcode_encodeData(static_cast<int>(bytes.size()),
                                         reinterpret_cast<const unsigned char*>(bytes.constData()), 0, theirs[l]);
        ASSERT_EQ(ours.has_value(), code != nullptr) << bytes.size() << " bytes, level " << l;
        if (!code) continue;
        ASSERT_EQ(ours->size, code->width) << bytes.size() << " bytes, level " << l;
        int different = 0;
        for (int i = 0; i < code->width * code->width; ++i) {
          // Only the lowest bit of a library byte is the module's colour. The higher bits describe
          // what the module is used for and have to be masked off.
          different += ours->modules[static_cast<size_t>(i)] != ((code->data[i] & 1) != 0);
        }
        QRcode_free(code);
        EXPECT_EQ(different, 0) << bytes.size() << " bytes, level " << l;
        ++compared;
      }
    }
  }
  // Guards against a run in which both sides refuse nearly everything and agree by doing nothing.
  // 198 lengths, two kinds of text and four levels allow at most 1584 comparisons.
  EXPECT_GT(compared, 1000);
}

TEST(PdfLayout, ImagesDecodeOnlyFromPictureBytesWithinThePixelLimit) {
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");

  const auto decoded = decodeImage(png);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ((*decoded)->size(), QSize(40, 20));
  EXPECT_FALSE(decodeImage(QByteArrayLiteral("not a picture")).has_value());
  EXPECT_FALSE(decodeImage(QByteArray()).has_value());
  // The picture has 40 * 20 = 800 pixels, one more than the limit given here.
  EXPECT_FALSE(decodeImage(png, 799).has_value());

  LayoutContext ctx;
  // The block is as large as the box asked for, 32 by 32, although the picture is twice as wide as
  // it is high.
  auto contained = image(*decoded, {.width = 32, .height = 32});
  EXPECT_EQ(contained->layout(ctx, Constraints::loose(QSizeF(100, 100))), QSizeF(32, 32));
}

// The page painted at one pixel a point, on white.
QImage paintedPage(Blocks body) {
  Document doc;
  // With no header or footer the body starts at the margin, at pixel (10, 10), and has 220 by 100
  // points to fill.
  doc.add(MultiPage{.format = PageFormat{QSizeF(240, 120), Insets::all(10)}, .body = std::move(body)});
  QImage page(240, 120, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  // Pages are counted from 0 here, while the PDF helpers count from 1.
  doc.paintPage(painter, 0);
  return page;
}

// Texts held back to be painted together still end up under what was painted after them and over
// what was painted before: a fill covers a text that runs into it, and of three texts painted
// over one another the last, of the first one's colour, lies on top.
TEST(PdfLayout, TextsPaintedTogetherKeepTheOrderTheyWerePaintedIn) {
  const QColor red(255, 0, 0);
  const QColor blue(0, 0, 255);
  auto big = [](const QColor& color) {
    // Taller than its 1 pt box, so it reaches into what stands below.
    return sizedBox(200, 1, text(QStringLiteral("MMMMMM"), bodyStyle().withSize(24).withColor(color)));
  };
  // The text's box takes only y = 10 and the fill covers y = 11 to 70, so red ink inside the
  // checked area would mean that the text was painted too late.
  const QImage covered = paintedPage({big(red), filledBox(200, 60, blue)});
  for (int y = 12; y < 70; ++y) {
    for (int x = 10; x < 210; ++x) ASSERT_EQ(covered.pixelColor(x, y), blue) << x << "," << y;
  }

  const QImage alone = paintedPage({vspace(3), big(red)});
  // The last text stands where the lone one does: 1 + 1 + 1 pt above it equal the gap of 3. Its
  // pixels can thus be compared one by one.
  const QImage stacked = paintedPage({big(red), vspace(1), big(blue), big(red)});
  int inked = 0;
  for (int y = 0; y < alone.height(); ++y) {
    for (int x = 0; x < alone.width(); ++x) {
      // Pixels at the edge of a letter blend with whatever lies below and may differ, so only
      // fully red ones are compared.
      if (alone.pixelColor(x, y) != red) continue;
      ++inked;
      ASSERT_EQ(stacked.pixelColor(x, y), red) << x << "," << y;
    }
  }
  // If no text had been painted at all, the loop would have compared nothing and passed.
  EXPECT_GT(inked, 100);
}

// Equal texts share their layout, and each still paints where it stands, in its own colour and
// alignment: the second of two equal texts paints exactly as it does alone, and the first,
// left-aligned in red, leaves its ink in its own place.
TEST(PdfLayout, EqualTextsPaintEachAtItsOwnPlaceAndColour) {
  const QColor red(255, 0, 0);
  const QColor blue(0, 0, 255);
  auto amount = [](const QColor& color, TextAlign align) {
    return sizedBox(200, 30, text(QStringLiteral("Rs 45.50 per pcs"), bodyStyle().withColor(color), {.align = align}));
  };
  const QImage alone = paintedPage({vspace(40), amount(blue, TextAlign::right)});
  // The first text's 30 pt and the gap of 10 replace the 40 pt gap above, so the blue text stands
  // at y = 50 to 79 in both images.
  const QImage both = paintedPage({amount(red, TextAlign::left), vspace(10), amount(blue, TextAlign::right)});
  for (int y = 50; y < 80; ++y) {
    for (int x = 0; x < alone.width(); ++x) ASSERT_EQ(both.pixel(x, y), alone.pixel(x, y)) << x << "," << y;
  }
  int redInk = 0;
  for (int y = 10; y < 40; ++y) {
    for (int x = 0; x < alone.width(); ++x) {
      const QColor c = both.pixelColor(x, y);
      // White and grey have equal parts of red and blue, so the margin of 60 picks out the text's
      // ink and skips the background.
      if (c.red() > c.blue() + 60) {
        ++redInk;
        ASSERT_LT(x, 130) << "the left-aligned text's ink stands on the left";
      }
    }
  }
  EXPECT_GT(redInk, 20);
}

TEST(PdfLayout, ThePrinterPathPaintsTheSamePages) {
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
  // With the full page in use the printer adds no margins of its own to those of the page format.
  printer.setFullPage(true);
  Document doc;
  doc.add(flowingPages({itemsTable(40)}));
  doc.print(printer);

  // The printer object still exists here, so print() itself has to finish the painting, or the
  // file would be incomplete.
  QFile file(printer.outputFileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  ASSERT_EQ(pdfPageCount(pdf), 2);
  EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("Row 40")));
  EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("Page 2 of 2")));
}

}  // namespace
}  // namespace zk::pdf
