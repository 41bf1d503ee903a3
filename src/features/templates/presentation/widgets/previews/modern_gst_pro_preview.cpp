/*
 * Paints a complete GST invoice page with QPainter, in fixed page units that are scaled to
 * whatever size it is asked to fill. paintPage sets up the backdrop, the scale and the white
 * sheet, then walks down the page with one running y and hands each section painter a rectangle.
 * Those painters read the invoice through data() and stay inside their rectangle, so the heights
 * set in paintPage are the contract between them. The static helpers turn names, quantities and
 * money into the short texts the sections print. Ruled lines are shared between neighbouring
 * sections, so the edges of one block also close the next.
 */
#include "features/templates/presentation/widgets/previews/modern_gst_pro_preview.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "core/utils/amount_in_words.h"
#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"
#include "features/templates/presentation/widgets/previews/template_preview_builders.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

const QColor kGstBackdrop(0xE9EDF3);
const QColor kGstAccent(0x0646C5);
const QColor kGstPayable(0x063AA6);
const QColor kGstRule(0xB8BEC8);
const QColor kGstHeaderRow(0xFAFAFB);
const QColor kGstText(0x111827);
const QColor kGstMuted(0x4B5563);
// Every coordinate in the section painters is in these units, not in widget pixels. The ratio is
// that of A4: 1018 / 720 is about 1.414.
constexpr QSizeF kGstPage(720, 1018);
constexpr double kGstPadX = 18;
constexpr double kGstPadY = 10;
// Shared by itemCells, which stops at this count, and paintItems, which reports the remainder. The
// items area has almost no height to spare, so raising it makes the rows run into the totals
// block.
constexpr int kGstRowsShown = 5;

// These are private use code points, so they mean something only in the icon font that
// preview::icon draws with.
constexpr char16_t kGstIconPin = 0xe0c8, kGstIconPhone = 0xe0cd, kGstIconMail = 0xe0be, kGstIconDoc = 0xe873,
                   kGstIconCalendar = 0xe878, kGstIconClock = 0xe8b5, kGstIconPlace = 0xe55f, kGstIconCard = 0xe870,
                   kGstIconBookmark = 0xe866, kGstIconPerson = 0xe7fd, kGstIconTruck = 0xe558, kGstIconBank = 0xe84f,
                   kGstIconQr = 0xef6b, kGstIconPen = 0xe3c9;

QFont gstFont(double size, int weight = QFont::Medium, bool italic = false) { return preview::font(size, weight, italic); }

// The line is a filled strip that grows down from y, or right from x in gstVLine. Callers
// therefore subtract 0.7 at a bottom or right edge to keep the strip inside their box.
void gstHLine(QPainter& p, double x, double y, double w) { p.fillRect(QRectF(x, y, w, 0.7), kGstRule); }
void gstVLine(QPainter& p, double x, double y, double h) { p.fillRect(QRectF(x, y, 0.7, h), kGstRule); }

// An icon, then the text beside it on at most `lines` lines. Returns the height used.
double gstIconText(QPainter& p, double x, double y, double w, char16_t icon, const QString& text, const QFont& font,
                   const QColor& color, const QColor& iconColor, int lines) {
  // The icon is a square two units smaller than one line of text, and the text starts two units
  // after a full line height. Taking the larger height at the end keeps whatever follows clear of
  // the icon even when the text is empty.
  const double h = preview::lineHeight(font);
  preview::icon(p, QRectF(x, y + 1, h - 2, h - 2), icon, iconColor);
  return std::max(h, preview::text(p, QRectF(x + h + 2, y, w - h - 2, h * lines), text, font, color, Qt::AlignLeft, lines));
}

}  // namespace

ModernGstProPreview::ModernGstProPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : InvoicePreview(std::move(data), compact, parent) {}

QString ModernGstProPreview::panFromGstin(const QString& gstin) {
  // Trimming and upper-casing come before the length test, so stray spaces do not reject a full
  // number. Only the length is checked, not the characters.
  const QString upper = gstin.trimmed().toUpper();
  return upper.size() == 15 ? upper.mid(2, 10) : QString();
}

QString ModernGstProPreview::initials(const QString& name) {
  // simplified() also collapses tabs and repeated spaces inside the name. Only the first and last
  // words count: "Blue River Traders" gives "BT".
  const QStringList parts = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return {};
  if (parts.size() == 1) return parts.front().left(2).toUpper();
  return (parts.front().left(1) + parts.back().left(1)).toUpper();
}

QString ModernGstProPreview::quantityText(double quantity) {
  // A whole value goes through an integer so that no decimals appear: 3.0 gives "3", while 2.5
  // takes the two-decimal path below. paintItems uses this for the quantity sum and itemCells for
  // the tax rate.
  if (quantity == std::floor(quantity)) return QString::number(static_cast<long long>(quantity));
  return fixedDecimal(quantity, 2);
}

QString ModernGstProPreview::withoutSymbol(const QString& text) {
  // Skips everything before the first digit or minus sign, so a symbol of any length goes: "Rs.
  // 500.00" becomes "500.00". A text with neither ends up empty.
  int i = 0;
  while (i < text.size() && !text[i].isDigit() && text[i] != QLatin1Char('-')) ++i;
  return text.mid(i).trimmed();
}

std::vector<QStringList> ModernGstProPreview::itemCells(const SampleInvoiceData& d) {
  std::vector<QStringList> rows;
  int position = 0;
  for (const SampleInvoiceItem& item : d.items) {
    if (position == kGstRowsShown) break;
    // Tax is worked out here from the line's own amount and rate, while the totals block prints
    // the invoice's stored taxAmount. An amount of 1000 at 18 percent gives 180 of tax and 1180 in
    // the last cell.
    const double tax = item.amount * item.taxPercent / 100;
    // The newline is a signal to paintItems, which splits the cell there and stacks the rate over
    // the tax. A line without tax gets a plain one-line "0.00".
    const QString taxCell = item.taxPercent > 0 ? quantityText(item.taxPercent) + QStringLiteral("%\n") +
                                                      withoutSymbol(preview::money(d, tax))
                                                : QStringLiteral("0.00");
    // The eight cells must stay in the order of the columns table in paintItems, because they are
    // matched by index alone. The position is raised here, so numbering starts at 1 and the check
    // above counts rows already added.
    rows.push_back({QString::number(++position), item.name, item.hsnCode,
                    withoutSymbol(preview::money(d, item.rate)), item.quantityLabel(),
                    withoutSymbol(preview::money(d, item.amount)), taxCell,
                    withoutSymbol(preview::money(d, item.amount + tax))});
  }
  return rows;
}

void ModernGstProPreview::paintPage(QPainter& p, const QSizeF& size) const {
  const SampleInvoiceData& d = data();
  p.save();
  p.fillRect(QRectF(QPointF(0, 0), size), kGstBackdrop);
  // The page keeps its A4 proportions and is scaled to the space inside the margin.
  const double margin = compact() ? 5 : 14;
  // The smaller of the two ratios makes the whole page fit without distortion. At 748 by 1046 with
  // the margin of 14, both ratios are 1 and the page is drawn at its own size.
  const double scale = std::min((size.width() - 2 * margin) / kGstPage.width(),
                                (size.height() - 2 * margin) / kGstPage.height());
  // A target no larger than its two margins leaves no room for a page, so only the backdrop is
  // painted. The early exit has to restore the painter to match the save above.
  if (scale <= 0) {
    p.restore();
    return;
  }
  // The translation is in target units and must come before the scaling. It centres the page, so
  // spare room in one direction is split evenly; from here on the origin is the page's top left
  // corner.
  p.translate((size.width() - kGstPage.width() * scale) / 2, (size.height() - kGstPage.height() * scale) / 2);
  p.scale(scale, scale);
  const QRectF page(QPointF(0, 0), kGstPage);
  preview::softShadow(p, page, 0, QColor(0, 0, 0, 20), 8, 18);
  preview::fillBox(p, page, QColor(Qt::white), QColor(0xC9CDD3), 1, 0);

  const double x = kGstPadX;
  const double w = page.width() - 2 * kGstPadX;
  double y = kGstPadY;
  // Without its amount in words (the PDF spells rupees only) the items take the bar's room.
  const bool words = preview::spellsAmount(d);
  const double wordsHeight = words ? 30 : 0;
  // The items take what the fixed sections leave: header 202, gap 10, parties 150, gap 10, words,
  // payment 142 and notes 76. With the words bar that is 1018 - 20 - 620 = 378, without it 408.
  // Changing a section's height below means changing it in this sum too, or the notes no longer
  // end at the bottom padding.
  const double itemsHeight = page.height() - 2 * kGstPadY - (202 + 10 + 150 + 10 + wordsHeight + 142 + 76);
  paintHeader(p, QRectF(x, y, w, 202));
  // The step is the header's 202 plus the gap of 10; the parties step below is likewise 150 plus
  // 10. The sections after the items follow without gaps because they share their ruled edges.
  y += 212;
  paintParties(p, QRectF(x, y, w, 150));
  y += 160;
  paintItems(p, QRectF(x, y, w, itemsHeight));
  y += itemsHeight;
  // Amount in words: ruled left, right and below.
  if (words) {
    const QRectF bar(x, y, w, wordsHeight);
    gstVLine(p, bar.left(), bar.top(), bar.height());
    gstVLine(p, bar.right() - 0.7, bar.top(), bar.height());
    gstHLine(p, bar.left(), bar.bottom() - 0.7, bar.width());
    const QFont label = gstFont(10, QFont::Bold);
    const QString caption = QStringLiteral("Amount in Words:   ");
    // The caption is measured in the font it is drawn with, so the amount, which is set in another
    // font, starts right where the caption ends.
    const double cw = preview::width(caption, label);
    preview::centred(p, QRectF(bar.left() + 10, bar.top(), cw, bar.height()), caption, label, kGstAccent);
    preview::centred(p, QRectF(bar.left() + 10 + cw, bar.top(), bar.width() - 20 - cw, bar.height()),
                     preview::amountInWords(d, AmountInWords::convert(d.grandTotal)), gstFont(10, QFont::Bold, true),
                     kGstText);
  }
  y += wordsHeight;
  paintPayment(p, QRectF(x, y, w, 142));
  y += 142;
  paintNotes(p, QRectF(x, y, w, 76));
  p.restore();
}

void ModernGstProPreview::paintHeader(QPainter& p, const QRectF& area) const {
  const SampleInvoiceData& d = data();
  // The copy line at the right.
  const QFont tag = gstFont(9, QFont::ExtraBold);
  QFont spaced = tag;
  // Both header texts are measured and drawn with this spaced font. Measuring with the plain one
  // would make the frame too narrow for the copy line.
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  const QString copy = QStringLiteral("ORIGINAL FOR RECIPIENT");
  const double boxWidth = preview::width(copy, spaced) + 14;
  const QRectF box(area.right() - boxWidth, area.top(), boxWidth, 18);
  preview::fillBox(p, box, std::nullopt, kGstAccent, 1, 3);
  preview::centred(p, box, copy, spaced, kGstAccent, Qt::AlignHCenter);
  const QString title = QStringLiteral("TAX INVOICE");
  // The title sits to the left of the framed copy line, so its position depends on that box's
  // width and it moves if the wording changes.
  const double titleWidth = preview::width(title, spaced) + 2;
  preview::centred(p, QRectF(box.left() - 10 - titleWidth, box.top(), titleWidth, box.height()), title, spaced,
                   kGstAccent);

  const double top = area.top() + 26;
  // The width is split 11 to 10 between the business identity and the facts grid. Each side gives
  // up 8, which leaves a gutter of 16.
  const double leftWidth = area.width() * 11 / 21 - 8;
  const QRectF meta(area.left() + area.width() * 11 / 21 + 8, top, area.width() * 10 / 21 - 8, area.bottom() - top);

  // Business identity.
  const QRectF tile(area.left(), top, 64, 64);
  QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
  gradient.setColorAt(0, QColor(0x0D55D8));
  gradient.setColorAt(1, QColor(0x063694));
  // The save and restore keep the gradient brush and the missing pen from leaking into the drawing
  // that follows.
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(gradient);
  p.drawRoundedRect(tile, 8, 8);
  p.restore();
  preview::centred(p, tile, initials(d.businessName), gstFont(24, QFont::Black), Qt::white, Qt::AlignHCenter);
  const QFont nameFont = gstFont(23, QFont::Black);
  const double nameX = tile.right() + 12;
  // The name is measured first so that one or two lines can be centred vertically on the tile. The
  // 76 taken off the width is the tile's 64 plus the gap of 12.
  const double nameHeight = preview::height(d.businessName.toUpper(), nameFont, leftWidth - 76, 2);
  preview::text(p, QRectF(nameX, tile.center().y() - nameHeight / 2, leftWidth - 76, nameHeight),
                d.businessName.toUpper(), nameFont, Qt::black, Qt::AlignLeft, 2);
  double y = tile.bottom() + 10;
  const QFont info = gstFont(10);
  for (const auto& [icon, value] : {std::pair{kGstIconPin, d.businessAddress}, std::pair{kGstIconPhone, d.businessPhone},
                                    std::pair{kGstIconMail, d.businessEmail.value_or(QString())}}) {
    // A blank contact value takes no space, so the next one moves up. Each drawn entry advances y
    // by its real height, since a long address may wrap to a second line.
    if (value.trimmed().isEmpty()) continue;
    y += gstIconText(p, area.left(), y, leftWidth, icon, value.trimmed(), info, kGstText, kGstAccent, 2) + 3;
  }
  const QString gstin = d.businessGstin.trimmed();
  if (!gstin.isEmpty()) {
    QString line = QStringLiteral("GSTIN: ") + gstin;
    const QString pan = panFromGstin(gstin);
    // The PAN is read out of the GSTIN and not stored separately, so it is left off when the
    // number does not have 15 characters.
    if (!pan.isEmpty()) line += QStringLiteral("    PAN: ") + pan;
    preview::text(p, QRectF(area.left(), y, leftWidth, area.bottom() - y), line, gstFont(10, QFont::Bold), kGstText,
                  Qt::AlignLeft, 2);
  }

  // Invoice facts: three rows of two cells.
  preview::fillBox(p, meta, std::nullopt, kGstRule, 1, 3);
  // Terms written on the invoice win. If they are missing or blank, they are derived from the
  // invoice and due dates, and if that yields nothing the cell keeps its label with an empty
  // value.
  const QString terms = d.paymentTerms && !d.paymentTerms->trimmed().isEmpty()
                            ? d.paymentTerms->trimmed()
                            : SampleInvoiceData::paymentTermsFor(d.invoiceDate, d.dueDate, true).value_or(QString());
  struct Cell {
    char16_t icon;
    QString label, value;
  };
  const Cell cells[3][2] = {
      {{kGstIconDoc, QStringLiteral("Invoice #"), d.invoiceNumber},
       {kGstIconCalendar, QStringLiteral("Invoice Date"), SampleInvoiceData::formatDate(d.invoiceDate)}},
      {{kGstIconClock, QStringLiteral("Due Date"), d.formattedDueDate()},
       {kGstIconPlace, QStringLiteral("Place of Supply"), d.customerAddress}},
      {{kGstIconCard, QStringLiteral("Payment Terms"), terms},
       {kGstIconBookmark, QStringLiteral("Reference"), d.reference.value_or(QString())}},
  };
  // The grid stretches over the header's remaining height: 202 - 26 = 176, so each of the three
  // rows is a little under 59 high.
  const double rowHeight = meta.height() / 3;
  const double cellWidth = meta.width() / 2;
  for (int r = 0; r < 3; ++r) {
    if (r > 0) gstHLine(p, meta.left(), meta.top() + r * rowHeight, meta.width());
    for (int c = 0; c < 2; ++c) {
      const Cell& cell = cells[r][c];
      // The 8 on each side is padding inside the cell; the value below the label gets two lines at
      // most so that it stays within its row.
      const QRectF box(meta.left() + c * cellWidth + 8, meta.top() + r * rowHeight + 8, cellWidth - 16, rowHeight - 16);
      const QFont label = gstFont(10, QFont::Bold);
      preview::icon(p, QRectF(box.left(), box.top(), 13, 13), cell.icon, kGstAccent);
      preview::text(p, QRectF(box.left() + 17, box.top(), box.width() - 17, 14), cell.label, label, kGstText);
      preview::text(p, QRectF(box.left() + 17, box.top() + preview::lineHeight(label) + 2, box.width() - 17, 30),
                    cell.value.trimmed(), gstFont(10), kGstText, Qt::AlignLeft, 2);
    }
  }
  gstVLine(p, meta.left() + cellWidth, meta.top(), meta.height());
}

void ModernGstProPreview::paintParties(QPainter& p, const QRectF& area) const {
  const SampleInvoiceData& d = data();
  preview::fillBox(p, area, std::nullopt, kGstRule, 1, 3);
  gstVLine(p, area.center().x(), area.top(), area.height());
  const double w = area.width() / 2;
  const QFont title = gstFont(11, QFont::Bold);
  const QFont body = gstFont(10);
  const QString address = d.customerAddress.trimmed();
  // Both cards are filled from the same customer name and address. They differ in the heading, the
  // bold name and the phone on the first, and the closing note on the second.
  for (int i = 0; i < 2; ++i) {
    const QRectF card(area.left() + i * w + 12, area.top() + 10, w - 24, area.height() - 20);
    double y = card.top();
    y += gstIconText(p, card.left(), y, card.width(), i == 0 ? kGstIconPerson : kGstIconTruck,
                     i == 0 ? QStringLiteral("Customer Details") : QStringLiteral("Shipping Address"), title, kGstText,
                     kGstAccent, 1) + 6;
    if (!d.customerName.trimmed().isEmpty()) {
      y += preview::text(p, QRectF(card.left(), y, card.width(), 16), d.customerName.trimmed(),
                         i == 0 ? gstFont(10, QFont::Bold) : body, kGstText) + 2;
    }
    if (!address.isEmpty()) {
      y += preview::text(p, QRectF(card.left(), y, card.width(), 50), address, body, kGstText, Qt::AlignLeft, 3) + 2;
    }
    if (i == 0 && !d.customerPhone.trimmed().isEmpty()) {
      preview::text(p, QRectF(card.left(), y, card.width(), 16), QStringLiteral("Phone: ") + d.customerPhone.trimmed(),
                    body, kGstText);
    }
    if (i == 1 && !address.isEmpty()) {
      const QFont bold = gstFont(10, QFont::Bold);
      // This note is pinned to the card's bottom edge instead of following y, so it keeps its
      // place however many lines the address takes.
      preview::text(p, QRectF(card.left(), card.bottom() - preview::lineHeight(bold), card.width(), 16),
                    QStringLiteral("Billing Address: Same as Customer Address"), bold, kGstText);
    }
  }
}

void ModernGstProPreview::paintItems(QPainter& p, const QRectF& area) const {
  const SampleInvoiceData& d = data();
  {
    // Only the top corners are rounded. The bottom stays square because the words bar or the
    // payment block continues straight from it, and closing the path draws the line between them.
    QPainterPath frame;
    frame.moveTo(area.bottomLeft());
    frame.lineTo(area.left(), area.top() + 3);
    frame.quadTo(area.topLeft(), QPointF(area.left() + 3, area.top()));
    frame.lineTo(area.right() - 3, area.top());
    frame.quadTo(area.topRight(), QPointF(area.right(), area.top() + 3));
    frame.lineTo(area.bottomRight());
    frame.closeSubpath();
    p.save();
    p.setPen(QPen(kGstRule, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
    p.restore();
  }
  struct Column {
    const char* head;
    int weight;
    Qt::Alignment align;
  };
  static const Column columns[] = {{"#", 4, Qt::AlignHCenter},           {"Item", 25, Qt::AlignLeft},
                                   {"HSN/SAC", 10, Qt::AlignLeft},       {"Rate / Item", 12, Qt::AlignRight},
                                   {"Qty", 7, Qt::AlignHCenter},         {"Taxable Value", 13, Qt::AlignRight},
                                   {"Tax Amount", 12, Qt::AlignRight},   {"Amount", 13, Qt::AlignRight}};
  // Holds nine edges for eight columns, so column i spans xs[i] to xs[i + 1]. The weights add up
  // to 96, the divisor used below; changing one means changing the divisor, or the last edge
  // misses the frame. On the width of 684 the "#" column gets 684 * 4 / 96 = 28.5.
  std::vector<double> xs{area.left()};
  for (const Column& c : columns) xs.push_back(xs.back() + area.width() * c.weight / 96.0);
  auto row = [&](double y, double h, const QStringList& cells, const QFont& font) {
    for (size_t i = 0; i < std::size(columns); ++i) {
      // value() returns an empty string for an index past the end, so a short row draws blank
      // cells instead of failing.
      const QString cell = cells.value(static_cast<int>(i));
      const QRectF box(xs[i] + 5, y, xs[i + 1] - xs[i] - 10, h);
      // A two-line tax cell holds the rate over the amount.
      const QStringList parts = cell.split(QLatin1Char('\n'));
      // The height is worked out before drawing so that the text can be centred vertically in the
      // row. A split cell always counts as two lines; other cells are measured with wrapping, up
      // to two lines.
      const double textHeight =
          parts.size() > 1 ? preview::lineHeight(font) * 2 : preview::height(cell, font, box.width(), 2);
      double ty = y + (h - textHeight) / 2;
      if (parts.size() > 1) {
        for (const QString& part : parts) {
          ty += preview::text(p, QRectF(box.left(), ty, box.width(), h), part, font, kGstText, columns[i].align);
        }
      } else {
        preview::text(p, QRectF(box.left(), ty, box.width(), h), cell, font, kGstText, columns[i].align, 2);
      }
      // There is no line after the last column, because the frame already draws that edge.
      if (i + 1 < std::size(columns)) gstVLine(p, xs[i + 1], y, h);
    }
    gstHLine(p, area.left(), y + h - 0.7, area.width());
  };
  // The fill is inset by half a unit so that it does not cover the inner half of the frame's line,
  // which is already painted. It has to come before the heading texts.
  p.fillRect(QRectF(area.left() + 0.5, area.top() + 0.5, area.width() - 1, 29.5), kGstHeaderRow);
  QStringList heads;
  for (const Column& c : columns) heads << QString::fromLatin1(c.head);
  row(area.top(), 30, heads, gstFont(9.5, QFont::Bold));
  double y = area.top() + 30;
  for (const QStringList& cells : itemCells(d)) {
    row(y, 40, cells, gstFont(9.5));
    y += 40;
  }
  const int count = static_cast<int>(d.items.size());
  // The count is that of the whole invoice, so seven items give "+ 2 more item(s)". With five rows
  // this note ends 30 + 200 + 17 = 247 below the top, and the tallest totals block needs 128 of
  // the 378 available, which leaves 3.
  if (count > kGstRowsShown) {
    preview::text(p, QRectF(area.left() + 8, y + 3, area.width() - 16, 14),
                  QStringLiteral("+ ") + QString::number(count - kGstRowsShown) + QStringLiteral(" more item(s)"),
                  gstFont(9, QFont::Bold), kGstMuted);
  }

  // The totals block at the bottom right, with the summary of all items beside it.
  struct Line {
    QString label, value;
    bool grand = false, payable = false;
  };
  // Four rows are always present; the discount and GST rows appear only when above zero. A
  // subtotal of 1000 with a discount of 100 shows 900 as the taxable amount.
  std::vector<Line> lines{{QStringLiteral("Subtotal"), preview::money(d, d.subtotal), false, false}};
  if (d.discount > 0) lines.push_back({QStringLiteral("Discount"), QStringLiteral("- ") + preview::money(d, d.discount), false, false});
  lines.push_back({QStringLiteral("Taxable Amount"), preview::money(d, d.subtotal - d.discount), false, false});
  if (d.taxAmount > 0) lines.push_back({QStringLiteral("Total GST"), preview::money(d, d.taxAmount), false, false});
  lines.push_back({QStringLiteral("Grand Total"), preview::money(d, d.grandTotal), true, false});
  lines.push_back({QStringLiteral("Amount Payable"), preview::money(d, d.balanceDue), false, true});
  // The height is summed first because the block is anchored to the bottom of the area and grows
  // upwards: 88 with four rows, 128 with all six. The row heights here must match those in the
  // drawing loop, or the last row misses the bottom edge.
  double blockHeight = 0;
  for (const Line& l : lines) blockHeight += (l.grand || l.payable) ? 24 : 20;
  const double bottom = area.bottom();
  double ty = bottom - blockHeight;
  gstHLine(p, area.left(), ty, area.width());
  const QRectF totals(area.right() - 250, ty, 250, blockHeight);
  for (const Line& l : lines) {
    const double h = (l.grand || l.payable) ? 24 : 20;
    const QRectF line(totals.left(), ty, totals.width(), h);
    // The fill goes in before the side line and the texts, which would otherwise be hidden. This
    // last row gets no rule beneath it, as the frame's bottom line is already there.
    if (l.payable) p.fillRect(line.adjusted(0.7, 0, 0, 0), kGstPayable);
    gstVLine(p, line.left(), line.top(), h);
    if (!l.payable) gstHLine(p, line.left(), line.bottom() - 0.7, line.width());
    const QFont font = l.grand ? gstFont(12, QFont::Black) : gstFont(10, l.payable ? QFont::Bold : QFont::Medium);
    const QColor color = l.payable ? QColor(Qt::white) : l.grand ? kGstAccent : kGstText;
    preview::centred(p, line.adjusted(8, 0, -8, 0), l.label, font, color);
    preview::centred(p, line.adjusted(8, 0, -8, 0), l.value, l.grand ? font : gstFont(10, QFont::Bold), color,
                     Qt::AlignRight);
    ty += h;
  }
  // The summary covers all items, including those beyond the rows drawn, so it agrees with the
  // totals beside it.
  double quantity = 0;
  for (const SampleInvoiceItem& item : d.items) quantity += item.quantity;
  const QFont bold = gstFont(10, QFont::Bold);
  const QString caption = QStringLiteral("Total Items / Qty:  ");
  const double cw = preview::width(caption, bold);
  preview::text(p, QRectF(area.left() + 10, bottom - blockHeight + 8, cw, 16), caption, bold, kGstText);
  preview::text(p, QRectF(area.left() + 10 + cw, bottom - blockHeight + 8, totals.left() - area.left() - 20 - cw, 16),
                QString::number(count) + QStringLiteral(" Items / ") + quantityText(quantity), gstFont(10), kGstText);
}

void ModernGstProPreview::paintPayment(QPainter& p, const QRectF& area) const {
  const SampleInvoiceData& d = data();
  // Only the sides and the bottom are ruled. The top edge is the line that the words bar, or the
  // items frame when there is no bar, has already drawn.
  gstVLine(p, area.left(), area.top(), area.height());
  gstVLine(p, area.right() - 0.7, area.top(), area.height());
  gstHLine(p, area.left(), area.bottom() - 0.7, area.width());
  const double w = area.width() / 3;
  gstVLine(p, area.left() + w, area.top(), area.height());
  gstVLine(p, area.left() + 2 * w, area.top(), area.height());
  const QFont heading = gstFont(11, QFont::Bold);
  const QFont body = gstFont(10);
  const char16_t icons[] = {kGstIconBank, kGstIconQr, kGstIconPen};
  const QString titles[] = {QStringLiteral("Bank Details"), QStringLiteral("Pay using UPI"), QStringLiteral("For")};
  std::vector<QRectF> columns;
  for (int i = 0; i < 3; ++i) {
    const QRectF column(area.left() + i * w + 12, area.top() + 10, w - 24, area.height() - 20);
    gstIconText(p, column.left(), column.top(), column.width(), icons[i], titles[i], heading, kGstAccent, kGstAccent, 1);
    // Each stored rectangle starts below its heading, so the three parts that follow can place
    // their content from top() without knowing the heading's size.
    columns.push_back(column.adjusted(0, preview::lineHeight(heading) + 8, 0, 0));
  }

  // Bank details.
  {
    // A missing value and a blank one both come back empty, which is the single case the row loop
    // has to skip. The account holder alone has a fallback, the business name.
    auto present = [](const std::optional<QString>& v) { return v ? v->trimmed() : QString(); };
    QString holder = present(d.accountHolderName);
    if (holder.isEmpty()) holder = d.businessName.trimmed();
    const std::pair<QString, QString> rows[] = {{QStringLiteral("Bank Name"), present(d.bankName)},
                                                {QStringLiteral("A/C Holder"), holder},
                                                {QStringLiteral("A/C Number"), present(d.accountNumber)},
                                                {QStringLiteral("IFSC Code"), present(d.ifscCode)}};
    double y = columns[0].top();
    const double labelWidth = 70;
    for (const auto& [label, value] : rows) {
      if (value.isEmpty()) continue;
      preview::text(p, QRectF(columns[0].left(), y, labelWidth, 16), label, body, kGstMuted);
      preview::text(p, QRectF(columns[0].left() + labelWidth, y, columns[0].width() - labelWidth, 16),
                    QStringLiteral(":  ") + value, body, kGstText);
      y += preview::lineHeight(body) + 4;
    }
  }
  // UPI payment: a live code of the amount still due.
  if (!d.upiId.trimmed().isEmpty()) {
    const QRectF code(columns[1].left(), columns[1].top() - 2, 76, 76);
    // The code is drawn only if a payment link can be built, while the UPI id is printed beneath
    // its place either way. Without an id the column shows just its heading.
    if (const std::optional<QString> link = d.upiPaymentLink()) paintPaymentQr(p, code, *link);
    preview::text(p, QRectF(columns[1].left(), code.bottom() + 2, columns[1].width(), 16), d.upiId.trimmed(), body,
                  kGstText);
  }
  // Signature.
  {
    const QRectF c = columns[2];
    preview::text(p, QRectF(c.left(), c.top(), c.width(), 16), d.businessName, gstFont(10, QFont::Bold), kGstAccent);
    // The line is placed from the bottom of the column, leaving room for one caption line under it
    // and the space above for signing.
    const double lineY = c.bottom() - preview::lineHeight(body) - 4;
    p.fillRect(QRectF(c.left(), lineY, 118, 0.8), kGstText);
    preview::text(p, QRectF(c.left(), lineY + 3, c.width(), 16), QStringLiteral("Authorized Signature"), body, kGstText);
  }
}

void ModernGstProPreview::paintNotes(QPainter& p, const QRectF& area) const {
  const SampleInvoiceData& d = data();
  const QRectF left(area.left() + 4, area.top() + 8, area.width() * 0.7 - 8, area.height() - 10);
  const QRectF right(area.left() + area.width() * 0.7, area.top() + 8, area.width() * 0.3 - 4, area.height() - 10);
  const QFont heading = gstFont(10, QFont::Bold);
  const QFont body = gstFont(9.5);
  double y = left.top();
  // Only the first note that is not blank is shown; the others are not drawn. With no such note
  // the heading is left out as well, and the terms start at the top.
  const auto note = std::find_if(d.notes.begin(), d.notes.end(), [](const QString& n) { return !n.trimmed().isEmpty(); });
  if (note != d.notes.end()) {
    y += preview::text(p, QRectF(left.left(), y, left.width(), 16), QStringLiteral("Notes"), heading, kGstAccent);
    y += preview::text(p, QRectF(left.left(), y, left.width(), 16), note->trimmed(), body, kGstText) + 3;
  }
  const QString terms = d.termsAndConditions.trimmed();
  if (!terms.isEmpty()) {
    y += preview::text(p, QRectF(left.left(), y, left.width(), 16), QStringLiteral("Terms & Conditions"), heading,
                       kGstAccent);
    // The terms get whatever height is left below the note, and two lines at most.
    preview::text(p, QRectF(left.left(), y, left.width(), left.bottom() - y), terms, body, kGstText, Qt::AlignLeft, 2);
  }
  preview::text(p, right, QStringLiteral("Thank you for your business!"), gstFont(11, QFont::Bold, true), kGstAccent,
                Qt::AlignRight);
}

QWidget* buildModernGstProPreview(const SampleInvoiceData& data, bool compact) {
  // The widget is created without a parent, so whoever receives it has to give it one or delete
  // it.
  return new ModernGstProPreview(data, compact);
}

}  // namespace zk
