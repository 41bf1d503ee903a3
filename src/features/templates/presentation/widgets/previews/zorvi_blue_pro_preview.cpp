/*
 * Paints a full invoice page on a white rounded card, from the header and customer band down to
 * the table, the payment and totals row and the footer. The upper blocks are drawn as free
 * functions that share a ZorviPage and return the y below them, which places the next block. The
 * lower blocks are measured before they are drawn, and the item table receives the height that is
 * left, with fitRows deciding how many items it shows. Heights measured in paintPage must
 * therefore stay in step with the code that draws them.
 */
#include "features/templates/presentation/widgets/previews/zorvi_blue_pro_preview.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/utils/gst_halves.h"
#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"
#include "features/templates/presentation/widgets/previews/template_preview_builders.h"

namespace zk {

namespace {

const QColor kZorviNavy(0x071A44);
const QColor kZorviBlue(0x0647D9);
const QColor kZorviOrange(0xFF5A1F);
const QColor kZorviMuted(0x5E6A84);
const QColor kZorviPanel(0xF0F5FF);
const QColor kZorviRule(0xD7E0F2);
const QColor kZorviGreen(0x0D9F3E);

// These code points lie in Unicode's private use area, so they mean something only in the icon
// font that preview::icon paints with.
constexpr char16_t kZorviPin = 0xe0c8, kZorviPhone = 0xe0cd, kZorviMail = 0xe0be, kZorviGlobe = 0xe894,
                   kZorviBag = 0xe54c, kZorviSmile = 0xe813;

// What the blocks of the page paint with: the painter, the sample, the size, the page's content
// area, its body text and the gap between blocks.
struct ZorviPage {
  // The painter and the sample are held by reference, so a ZorviPage must not outlive the
  // paintPage call that builds it.
  QPainter& p;
  const SampleInvoiceData& d;
  bool compact;
  QRectF content;
  QFont body;
  double gap;

  // The compact value comes first, the reverse of the n helper in the wholesale preview: c(10, 18)
  // is 10 on a compact page and 18 on a full one. Swapped arguments would still compile.
  double c(double compactValue, double full) const { return compact ? compactValue : full; }
  static QFont font(double size, int weight = QFont::Medium, bool italic = false) {
    return preview::font(size, weight, italic);
  }
};

// The brand block beside the mark: the name and tagline, the business lines; the height below it.
// The demo is headed by the program's own wordmark and addresses; a real bill by the shop, its
// address, phone and e-mail, as its PDF is.
double paintZorviBrand(const ZorviPage& g, double x, double y, double half) {
  QPainter& p = g.p;
  const SampleInvoiceData& d = g.d;
  const auto c = [&g](double compactValue, double full) { return g.c(compactValue, full); };
  const auto font = [&g](double size, int weight = QFont::Medium, bool italic = false) {
    return g.font(size, weight, italic);
  };
  // paintPage draws the mark itself in a square of the same c(40, 64); the two sizes must change
  // together or the text no longer lines up beside it.
  const double mark = c(40, 64);
  const QFont word = font(c(17, 28), QFont::Black);
  const QFont tagline = font(c(7.5, 11.5));
  const double tx = x + mark + c(8, 14);
  const double th = preview::lineHeight(word) + preview::lineHeight(tagline);
  // Centres the name and tagline on the mark. When the text is the taller of the two, the offset
  // stops at zero, so the text starts level with the mark and not above it.
  const double ty = y + std::max(0.0, (mark - th) / 2);
  if (d.isDemo) {
    // The wordmark is drawn in two pieces because it has two colours, and the measured width of
    // the first piece is where the second begins.
    const double zorvi = preview::width(QStringLiteral("Zorvi"), word);
    preview::text(p, QRectF(tx, ty, zorvi + 1, preview::lineHeight(word)), QStringLiteral("Zorvi"), word, kZorviOrange);
    preview::text(p, QRectF(tx + zorvi, ty, x + half - tx - zorvi, preview::lineHeight(word)), QStringLiteral("Kavro"),
                  word, kZorviBlue);
  } else {
    // In the PDF's proportion to the heading (18 to 39 pt), so that a shop's name fits its line.
    const QFont name = font(c(13, 22), QFont::Black);
    // The name is smaller than the wordmark but keeps a box of the wordmark's line height, so the
    // tagline sits at the same place in both branches.
    preview::text(p, QRectF(tx, ty, x + half - tx, preview::lineHeight(word)), d.businessName, name, kZorviNavy);
  }
  preview::text(p, QRectF(tx, ty + preview::lineHeight(word), x + half - tx, preview::lineHeight(tagline)),
                d.isDemo ? QStringLiteral("Smart billing for growing businesses") : QStringLiteral("Billing made simple"),
                tagline, kZorviMuted);
  // The loop below adds c(4, 8) before each line, the first included, so that much is taken off
  // here. On a full page the first line starts 22 - 8 + 8 = 22 below the mark or the text,
  // whichever is taller.
  double ly = y + std::max(mark, th) + c(12, 22) - c(4, 8);
  const QFont lineFont = font(c(8, 12.5));
  const double iconSize = c(11, 17);
  std::vector<std::pair<char16_t, QString>> lines{{kZorviPin, d.businessAddress}, {kZorviPhone, d.businessPhone}};
  if (d.isDemo) {
    lines.emplace_back(kZorviMail, QStringLiteral("support@zorvikavro.com"));
    lines.emplace_back(kZorviGlobe, QStringLiteral("www.zorvikavro.com"));
  } else {
    lines.emplace_back(kZorviMail, d.businessEmail.value_or(QString()).trimmed());
    // Like the PDF's contact lines, a fact the shop has not given leaves its line out.
    std::erase_if(lines, [](const auto& line) { return line.second.trimmed().isEmpty(); });
  }
  for (const auto& [icon, value] : lines) {
    ly += c(4, 8);
    // The line is as tall as the larger of icon and text, and both are centred in it.
    const double lh = std::max(iconSize, preview::lineHeight(lineFont));
    preview::icon(p, QRectF(x, ly + (lh - iconSize) / 2, iconSize, iconSize), icon, kZorviBlue);
    preview::centred(p, QRectF(x + iconSize + c(7, 12), ly, half - iconSize - c(7, 12), lh), value, lineFont,
                     kZorviNavy);
    ly += lh;
  }
  return ly;
}

// The invoice block: title, number and the dates; the height below it.
double paintZorviInvoiceFacts(const ZorviPage& g, double ix, double headerTop, double half) {
  QPainter& p = g.p;
  const SampleInvoiceData& d = g.d;
  const auto c = [&g](double compactValue, double full) { return g.c(compactValue, full); };
  const auto font = [&g](double size, int weight = QFont::Medium, bool italic = false) {
    return g.font(size, weight, italic);
  };
  const QFont& body = g.body;
  const QFont title = font(c(27, 48), QFont::Black);
  double iy = headerTop + preview::text(p, QRectF(ix, headerTop, half, preview::lineHeight(title)),
                                        QStringLiteral("INVOICE"), title, kZorviNavy, Qt::AlignRight);
  iy += c(8, 16);
  const QFont number = font(c(11, 18), QFont::Black);
  // The pill hugs the number but stops at the block's width: a number 150 wide on a full page
  // gives 150 + 2 * 26 = 202. Its left edge is worked out from the right, so it grows leftwards.
  const double pillWidth = std::min(half, preview::width(d.invoiceNumber, number) + 2 * c(14, 26));
  const QRectF pill(ix + half - pillWidth, iy, pillWidth, preview::lineHeight(number) + 2 * c(5, 9));
  preview::fillBox(p, pill, kZorviPanel, std::nullopt, 0, 8);
  preview::centred(p, pill.adjusted(c(14, 26), 0, -c(14, 26), 0), d.invoiceNumber, number, kZorviBlue,
                   Qt::AlignHCenter);
  iy = pill.bottom() + c(10, 22);
  const std::pair<QString, QString> meta[] = {
      {QStringLiteral("Invoice Date"), d.formattedDate()},
      {QStringLiteral("Due Date"), preview::dueDate(d, 14)},
      {QStringLiteral("Payment Terms"),
       preview::sampleOr(d, QStringLiteral("Due on Receipt"), d.paymentTerms.value_or(QString()))}};
  const double metaHalf = (half - c(8, 16)) / 2;
  for (const auto& [label, value] : meta) {
    // The gap comes before each row, so on a full page the first row lies 22 + 11 = 33 below the
    // pill.
    iy += c(5, 11);
    preview::text(p, QRectF(ix, iy, metaHalf, preview::lineHeight(body)), label, font(c(8.2, 12.5), QFont::DemiBold),
                  kZorviNavy);
    preview::text(p, QRectF(ix + half - metaHalf, iy, metaHalf, preview::lineHeight(body)), value,
                  font(c(8.2, 12.5), QFont::ExtraBold), kZorviNavy, Qt::AlignRight);
    iy += preview::lineHeight(body);
  }
  return iy;
}

// Bill to and the GSTIN, a rule between them; the height below the band.
double paintZorviCustomerBand(const ZorviPage& g, double x, double y, double w, const QFont& section) {
  QPainter& p = g.p;
  const SampleInvoiceData& d = g.d;
  const auto c = [&g](double compactValue, double full) { return g.c(compactValue, full); };
  const auto font = [&g](double size, int weight = QFont::Medium, bool italic = false) {
    return g.font(size, weight, italic);
  };
  const QFont& body = g.body;
  const double bandGap = c(14, 30);
  // Two columns, two gaps and the one-unit rule fill the width exactly. With w at 661 on a full
  // page, each column is (661 - 60 - 1) / 2 = 300.
  const double col = (w - 2 * bandGap - 1) / 2;
  const double top = y;
  double ly = top + preview::text(p, QRectF(x, top, col, 40), QStringLiteral("BILL TO"), section, kZorviBlue) + c(5, 10);
  const QFont name = font(c(12, 19), QFont::Black);
  // Taking at least one line height keeps the place of an empty name, so the address and phone do
  // not move up. The address below is treated in the same way.
  ly += std::max(preview::lineHeight(name), preview::text(p, QRectF(x, ly, col, 40), d.customerName, name, kZorviNavy));
  ly += c(3, 6);
  const int addressLines = g.compact ? 1 : 2;
  ly += std::max(preview::lineHeight(body),
                 preview::text(p, QRectF(x, ly, col, 80), d.customerAddress, body, kZorviNavy, Qt::AlignLeft, addressLines));
  ly += c(6, 12);
  const double iconSize = c(11, 17);
  const double lh = std::max(iconSize, preview::lineHeight(font(c(8, 12.5))));
  preview::icon(p, QRectF(x, ly + (lh - iconSize) / 2, iconSize, iconSize), kZorviPhone, kZorviBlue);
  preview::centred(p, QRectF(x + iconSize + c(7, 12), ly, col - iconSize, lh), d.customerPhone, font(c(8, 12.5)),
                   kZorviNavy);
  ly += lh;
  const double ruleH = c(82, 132);
  p.fillRect(QRectF(x + col + bandGap, top, 1, ruleH), kZorviRule);
  const double rx = x + col + 2 * bandGap + 1;
  double ry = top + preview::text(p, QRectF(rx, top, col, 40), QStringLiteral("GSTIN"), section, kZorviBlue) + c(7, 14);
  preview::text(p, QRectF(rx, ry, col, 40), d.businessGstin, font(c(8.2, 12.5), QFont::ExtraBold), kZorviNavy);
  // The left column can outgrow the rule, so the larger of the two sets the band's end. The GSTIN
  // column is not part of the comparison, and the returned height already includes the gap to the
  // next block.
  return std::max(ly, top + ruleH) + g.gap;
}

// The signature on the right and the thanks on the left, down to the bottom.
void paintZorviFooter(const ZorviPage& g, double x, double y, const QFont& signature, const QFont& forLine) {
  QPainter& p = g.p;
  const SampleInvoiceData& d = g.d;
  const auto c = [&g](double compactValue, double full) { return g.c(compactValue, full); };
  const auto font = [&g](double size, int weight = QFont::Medium, bool italic = false) {
    return g.font(size, weight, italic);
  };
  const double bottom = g.content.bottom();
  const double signWidth = c(112, 180);
  const QRectF sign(g.content.right() - signWidth, y, signWidth, bottom - y);
  double sy = sign.top() + preview::text(p, QRectF(sign.left(), sign.top(), signWidth, preview::lineHeight(signature)),
                                         QStringLiteral("Signature"), signature, Qt::black, Qt::AlignHCenter);
  p.fillRect(QRectF(sign.left(), sy + 1, signWidth, 1), QColor(0, 0, 0, 140));
  sy += 3;
  // The box reaches 20 further left than the signature line but ends at the same right edge,
  // giving the business name more room. Its centre therefore lies 10 to the left of the
  // signature's.
  preview::text(p, QRectF(sign.left() - 20, sy, signWidth + 20, preview::lineHeight(forLine)),
                QStringLiteral("For ") + d.businessName, forLine, kZorviBlue, Qt::AlignHCenter);
  const double smile = c(16, 22);
  const QFont thanks = font(c(8.5, 13), QFont::ExtraBold);
  // The thanks line is placed up from the bottom of the content area, not down from y, and ends
  // c(18, 34) before the signature block.
  const QRectF row(x, bottom - smile, sign.left() - c(18, 34) - x, smile);
  preview::icon(p, QRectF(row.left(), row.top(), smile, smile), kZorviSmile, kZorviBlue);
  preview::centred(p, QRectF(row.left() + smile + c(6, 10), row.top(), row.width() - smile, smile),
                   QStringLiteral("Thank you for your business!"), thanks, kZorviBlue);
}

}  // namespace

ZorviBlueProPreview::ZorviBlueProPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : InvoicePreview(std::move(data), compact, parent) {}

// Shares the height between the heading, the item rows and, when items are left out, one line that
// counts them. At height 470 with rows of 47 there are ten slots: 5 items all fit, while 12 items
// give the heading, 8 items and a line for the other 4. The preferred height must be above zero,
// since it is a divisor.
ZorviBlueProPreview::TableFit ZorviBlueProPreview::fitRows(double height, double preferred, int itemCount) {
  TableFit fit;
  const int n = std::max(0, itemCount);
  // An unbounded height shows all items at the preferred size. It has to be handled first, because
  // converting an infinite or NaN quotient to int is undefined.
  if (!std::isfinite(height)) {
    fit.itemRows = n;
    fit.rowHeight = preferred;
    return fit;
  }
  // Counts the slots with the heading included, from 1 up to n + 1, so the heading is kept even
  // when less than one full row fits.
  const int rows = std::clamp(static_cast<int>(std::floor(height / preferred)), 1, n + 1);
  const int fitting = std::clamp(rows - 1, 0, n);
  if (fitting < n) {
    // One more item gives up its slot to the counting line. If only the heading fits, fitting is 0
    // and no counting line is asked for.
    fit.itemRows = std::clamp(fitting - 1, 0, n);
    fit.overflow = fitting > 0;
  } else {
    fit.itemRows = n;
  }
  const int drawn = fit.itemRows + 1 + (fit.overflow ? 1 : 0);
  // Rows shrink below the preferred height when the space is short but do not stretch to fill
  // spare space. A height of 30 with rows of 47 gives a single heading row of 30, and a negative
  // height gives 0.
  fit.rowHeight = std::max(0.0, std::min(preferred, height / drawn));
  return fit;
}

void ZorviBlueProPreview::paintPage(QPainter& p, const QSizeF& size) const {
  const SampleInvoiceData& d = data();
  auto c = [this](double compactValue, double full) { return compact() ? compactValue : full; };
  auto font = [](double size, int weight = QFont::Medium, bool italic = false) {
    return preview::font(size, weight, italic);
  };
  p.save();
  p.fillRect(QRectF(QPointF(0, 0), size), QColor(0xF8FAFF));
  const double pad = c(10, 18);
  const QRectF card(pad, pad, size.width() - 2 * pad, size.height() - 2 * pad);
  preview::softShadow(p, card, c(9, 16), QColor(0x07, 0x1A, 0x44, 20), c(6, 12), c(12, 26));
  preview::fillBox(p, card, QColor(Qt::white), kZorviRule, 1, c(9, 16));
  const QRectF content = card.adjusted(c(18, 34), c(18, 34), -c(18, 34), -c(18, 34));
  const double gap = c(10, 18);
  const QFont body = font(c(8.2, 12.5));
  const ZorviPage g{p, d, compact(), content, body, gap};
  const double x = content.left();
  const double w = content.width();

  // Header: the brand block and the invoice block, a vertical rule between them.
  const double headerGap = c(14, 28);
  // The same split as in the customer band: two halves, two gaps and a rule one unit wide.
  const double half = (w - 2 * headerGap - 1) / 2;
  double y = content.top();
  const double headerTop = y;
  // The mark heads the brand block.
  paintShopMark(p, QRectF(x, y, c(40, 64), c(40, 64)));
  const double brandBottom = paintZorviBrand(g, x, y, half);
  const double ruleHeight = c(128, 196);
  p.fillRect(QRectF(x + half + headerGap, headerTop, 1, ruleHeight), kZorviRule);
  const double invoiceBottom = paintZorviInvoiceFacts(g, x + half + 2 * headerGap + 1, headerTop, half);
  // Either block or the rule may reach lowest, so the next section starts below the deepest of the
  // three.
  y = std::max({brandBottom, invoiceBottom, headerTop + ruleHeight}) + gap;
  p.fillRect(QRectF(x, y, w, 1), kZorviRule);
  y += 1 + gap;

  // Customer band.
  const QFont section = font(c(8.5, 13), QFont::Black);
  y = paintZorviCustomerBand(g, x, y, w, section);

  // The payment and totals row and the footer take their own heights; the table the rest.
  const double totalsWidth = c(188, 310);
  const QFont totalFont = font(c(8.2, 12.5));
  const double totalLine = preview::lineHeight(totalFont) + 7;
  const QFont grandLabel = font(c(9.2, 15), QFont::Black);
  const QFont grandValue = font(c(14, 23), QFont::Black);
  const double grandHeight = std::max(preview::lineHeight(grandLabel), preview::lineHeight(grandValue)) + 2 * c(9, 14);
  // The 5 is the number of entries in the lines array further down. Adding or removing a totals
  // line means changing it here as well, or the table's height comes out wrong.
  const double totalsHeight = totalLine * 5 + c(8, 14) + grandHeight;
  const QFont signature = font(c(15, 24), QFont::Medium, true);
  const QFont forLine = font(c(7.8, 12), QFont::ExtraBold);
  // Adds up what the footer draws on its right side: the blue rule, the gap, the signature, 3
  // units around its line and the "For" line. The thanks row is placed from the bottom and adds
  // nothing.
  const double footerHeight = c(1, 1.5) + c(10, 20) + preview::lineHeight(signature) + 3 + preview::lineHeight(forLine);
  const double ruleGap = c(16, 34);
  // What remains beside the totals once the vertical rule and a gap on each side of it are taken
  // off. With w at 700 on a full page this is 700 - 310 - 68 - 1 = 321.
  const double left = w - totalsWidth - 2 * ruleGap - 1;
  const QFont wordsFont = font(c(8.2, 12.5), QFont::Bold);
  const QString words = preview::money(d, d.grandTotal) + QStringLiteral(" Only");
  // The words block is left out, title and all, where the PDF spells nothing (not rupees).
  const bool spelt = preview::spellsAmount(d);
  // Measured with the same font, width and line limit as the drawing below uses. If the two
  // differ, the payment panel no longer fits the height reserved for it.
  const double wordsBlock =
      spelt ? preview::lineHeight(section) + c(5, 10) + preview::height(words, wordsFont, left, compact() ? 1 : 2, true) + c(9, 18)
            : 0;
  const double panelPad = c(8, 14);
  const double tile = c(56, 88);
  // The words, the hairline and the payment panel under one another.
  const double paymentBlock = wordsBlock + c(0.8, 1) + c(12, 22) + tile + 2 * panelPad;
  // The c(118, 180) is the length of the vertical rule in this row, which counts as a minimum
  // height beside the two blocks.
  const double paymentHeight = std::max({totalsHeight, c(118, 180), paymentBlock});
  // Takes from the space below y everything still to be drawn, including the gap added after the
  // table, so that the footer ends at the content's bottom edge. The lower bound of 0 keeps the
  // table's rectangle from turning inside out.
  const double tableHeight = std::max(0.0, content.bottom() - footerHeight - c(12, 22) - paymentHeight - gap - y);
  paintItems(p, QRectF(x, y, w, tableHeight));
  y += tableHeight + gap;

  {
    const double top = y;
    double ly = top;
    if (spelt) {
      ly += preview::text(p, QRectF(x, top, left, 40), QStringLiteral("AMOUNT IN WORDS"), section, kZorviBlue);
      ly += c(5, 10);
      ly += preview::text(p, QRectF(x, ly, left, 80), words, wordsFont, kZorviNavy, Qt::AlignLeft, compact() ? 1 : 2);
      ly += c(9, 18);
    }
    p.fillRect(QRectF(x, ly, left, c(0.8, 1)), kZorviRule);
    ly += c(0.8, 1) + c(12, 22);
    const QRectF panel(x, ly, left, tile + 2 * panelPad);
    preview::fillBox(p, panel, kZorviPanel, std::nullopt, 0, 8);
    const QRectF tileRect(panel.left() + panelPad, panel.top() + panelPad, tile, tile);
    preview::fillBox(p, tileRect, QColor(Qt::white), std::nullopt, 0, 6);
    const double glyph = tile * 0.82;
    paintQrGlyph(p, QRectF(tileRect.center().x() - glyph / 2, tileRect.center().y() - glyph / 2, glyph, glyph),
                 Qt::black);
    const double tx = tileRect.right() + c(8, 16);
    const double tw = panel.right() - panelPad - tx;
    const QFont scan = font(c(9.5, 15), QFont::Black);
    const QFont upi = font(c(7.2, 11));
    const QFont chip = font(c(7.2, 11), QFont::Black);
    const double textHeight = preview::lineHeight(scan) + c(3, 8) + preview::lineHeight(upi) + c(5, 12) +
                              preview::lineHeight(chip);
    // The three text lines are centred as one group on the code tile, so their heights and gaps
    // are summed first; the steps below must use the same gaps.
    double ty = tileRect.center().y() - textHeight / 2;
    ty += preview::text(p, QRectF(tx, ty, tw, 40), QStringLiteral("Scan to Pay"), scan, kZorviBlue) + c(3, 8);
    ty += preview::text(p, QRectF(tx, ty, tw, 40), QStringLiteral("UPI ID: ") + d.upiId, upi, kZorviMuted) + c(5, 12);
    const double gpay = preview::width(QStringLiteral("G Pay"), chip) + 1;
    preview::text(p, QRectF(tx, ty, gpay, 40), QStringLiteral("G Pay"), chip, kZorviBlue);
    preview::text(p, QRectF(tx + gpay + c(5, 12), ty, tw - gpay, 40), QStringLiteral("Paytm"), chip, kZorviNavy);

    p.fillRect(QRectF(x + left + ruleGap, top, 1, c(118, 180)), kZorviRule);
    const QRectF totals(content.right() - totalsWidth, top, totalsWidth, totalsHeight);
    const GstHalves halves = splitGstHalves(d.taxAmount);
    // The minus sign is added as text, so the discount is expected as a positive amount: a
    // subtotal of 1000 and a discount of 100 show "- " before the 100 and a taxable amount of 900.
    const std::tuple<QString, QString, QColor> lines[] = {
        {QStringLiteral("Sub Total"), preview::money(d, d.subtotal), kZorviNavy},
        {QStringLiteral("Discount"), QStringLiteral("- ") + preview::money(d, d.discount), kZorviGreen},
        {QStringLiteral("Taxable Amount"), preview::money(d, d.subtotal - d.discount), kZorviNavy},
        {preview::halfTaxLabel(d, QStringLiteral("CGST"), QStringLiteral("CGST (6%)")),
         preview::money(d, halves.cgst), kZorviNavy},
        {preview::halfTaxLabel(d, QStringLiteral("SGST"), QStringLiteral("SGST (6%)")),
         preview::money(d, halves.sgst), kZorviNavy}};
    double ry = totals.top();
    for (const auto& [label, value, color] : lines) {
      const QRectF row(totals.left(), ry, totals.width(), totalLine);
      preview::centred(p, row, label, totalFont, kZorviNavy);
      preview::centred(p, row, value, font(c(8.2, 12.5), QFont::ExtraBold), color, Qt::AlignRight);
      ry += totalLine;
    }
    ry += c(8, 14);
    const QRectF grand(totals.left(), ry, totals.width(), grandHeight);
    preview::fillBox(p, grand, kZorviPanel, std::nullopt, 0, 8);
    preview::centred(p, grand.adjusted(c(10, 18), 0, -c(10, 18), 0), QStringLiteral("GRAND TOTAL"), grandLabel,
                     kZorviBlue);
    preview::centred(p, grand.adjusted(c(10, 18), 0, -c(10, 18), 0), preview::money(d, d.grandTotal),
                     grandValue, kZorviBlue, Qt::AlignRight);
    // Moves on by the reserved height and not by where either column ended, which keeps the footer
    // where the table's height was worked out to leave it.
    y = top + paymentHeight + c(12, 22);
  }

  // Footer.
  p.fillRect(QRectF(x, y, w, c(1, 1.5)), kZorviBlue);
  y += c(1, 1.5) + c(10, 20);
  paintZorviFooter(g, x, y, signature, forLine);
  p.restore();
}

// All measures are fractions of the square's width, so the mark scales with it. The order matters:
// the roof ends at 0.32 of the height and the body starts at 0.37, and the awning, painted last
// from 0.28 to 0.46, covers the gap between them.
void ZorviBlueProPreview::paintShopMark(QPainter& p, const QRectF& square) const {
  const double s = square.width();
  const double cx = square.center().x();
  p.save();
  p.setPen(Qt::NoPen);
  // The shop body with the bag on it.
  const QRectF body(cx - 0.31 * s, square.bottom() - 0.08 * s - 0.55 * s, 0.62 * s, 0.55 * s);
  p.setBrush(kZorviBlue);
  p.drawRoundedRect(body, 0.08 * s, 0.08 * s);
  preview::icon(p, QRectF(body.center().x() - 0.17 * s, body.center().y() - 0.17 * s, 0.34 * s, 0.34 * s), kZorviBag,
                kZorviOrange);
  // The roof band.
  p.setBrush(kZorviBlue);
  p.drawRoundedRect(QRectF(cx - 0.36 * s, square.top() + 0.14 * s, 0.72 * s, 0.18 * s), 0.06 * s, 0.06 * s);
  // The awning: five scallops, square on top and rounded below.
  const double scallop = 0.13 * s;
  // Starts half of the five widths left of the centre. The awning is 0.65 of the square wide,
  // slightly more than the body's 0.62.
  const double left = cx - 2.5 * scallop;
  for (int i = 0; i < 5; ++i) {
    const QRectF r(left + i * scallop, square.top() + 0.28 * s, scallop, 0.18 * s);
    const double rr = 0.08 * s;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.right(), r.bottom() - rr);
    // The corner itself is the control point, so the edge bends towards it without reaching it,
    // which rounds the lower corner.
    path.quadTo(r.bottomRight(), QPointF(r.right() - rr, r.bottom()));
    path.lineTo(r.left() + rr, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - rr));
    path.closeSubpath();
    // Scallops 0, 2 and 4 are orange and the two between them white, so both ends are orange.
    p.fillPath(path, i % 2 == 0 ? kZorviOrange : QColor(Qt::white));
  }
  p.restore();
}

void ZorviBlueProPreview::paintItems(QPainter& p, const QRectF& area) const {
  const SampleInvoiceData& d = data();
  auto c = [this](double compactValue, double full) { return compact() ? compactValue : full; };
  p.save();
  QPainterPath frame;
  frame.addRoundedRect(area, 7, 7);
  // The row fills are plain rectangles, and the clip trims them to the frame's rounded corners.
  // Intersecting keeps a clip already set on the painter in force.
  p.setClipPath(frame, Qt::IntersectClip);
  const int n = static_cast<int>(d.items.size());
  const TableFit fit = fitRows(area.height(), c(31, 47), n);
  // Column shares that add up to 12, the divisor below; changing one means keeping that sum. A
  // table 600 wide gets its edges at 0, 50, 250, 350, 400, 500 and 600.
  static const int flex[] = {1, 4, 2, 1, 2, 2};
  std::vector<double> xs{area.left()};
  for (int f : flex) xs.push_back(xs.back() + area.width() * f / 12.0);
  const double text = c(7.6, 11.5);
  // A row with a fill is set apart by its colour, and one without gets a hairline along its top
  // edge instead. The column edges and the row height are captured, so the heading, items and
  // counting line all align.
  auto row = [&](double y, const QStringList& cells, const std::optional<QColor>& fill, const QColor& color, bool bold) {
    if (fill) p.fillRect(QRectF(area.left(), y, area.width(), fit.rowHeight), *fill);
    if (!fill) p.fillRect(QRectF(area.left(), y, area.width(), 1), kZorviRule);
    const QFont f = preview::font(text, bold ? QFont::Black : QFont::DemiBold);
    for (int i = 0; i < 6; ++i) {
      const Qt::Alignment align = (i == 0 || i == 3) ? Qt::AlignHCenter : i == 5 ? Qt::AlignRight : Qt::AlignLeft;
      // QStringList::value gives an empty string for an index out of range, so a short list leaves
      // blank cells instead of failing.
      preview::centred(p, QRectF(xs[i] + c(5, 10), y, xs[i + 1] - xs[i] - 2 * c(5, 10), fit.rowHeight), cells.value(i),
                       f, color, align);
    }
  };
  double y = area.top();
  row(y,
      {QStringLiteral("#"), QStringLiteral("Item Name"), QStringLiteral("HSN / SAC"), QStringLiteral("Qty"),
       QStringLiteral("Unit Price"), QStringLiteral("Amount")},
      kZorviBlue, Qt::white, true);
  y += fit.rowHeight;
  for (int k = 0; k < fit.itemRows; ++k) {
    const SampleInvoiceItem& item = d.items[static_cast<size_t>(k)];
    row(y,
        {QString::number(k + 1), item.name, item.hsnCode, preview::wholeQuantity(item.quantity),
         preview::money(d, item.rate), preview::money(d, item.amount)},
        std::nullopt, kZorviNavy, false);
    y += fit.rowHeight;
  }
  if (fit.overflow) {
    // Counts the items not shown: 12 items with 8 drawn read "+ 4 more items". The text goes in
    // the name column, the widest one.
    row(y,
        {QString(), QStringLiteral("+ ") + QString::number(n - fit.itemRows) + QStringLiteral(" more items"), QString(),
         QString(), QString(), QString()},
        kZorviPanel, kZorviBlue, true);
  }
  p.restore();
  // The border is drawn after restore() because the clip follows the same outline and would cut
  // away the outer half of the line.
  preview::fillBox(p, area, std::nullopt, kZorviRule, 1, 7);
}

// The constructor takes its sample by value, so the widget gets a copy of its own and does not
// depend on the caller's data staying alive.
QWidget* buildZorviBlueProPreview(const SampleInvoiceData& data, bool compact) {
  return new ZorviBlueProPreview(data, compact);
}

}  // namespace zk
