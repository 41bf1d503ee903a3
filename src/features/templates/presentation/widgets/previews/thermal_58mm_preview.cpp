/*
 * Paints a till receipt as a strip of white paper centred on a grey page. A single cursor, y, runs
 * down the strip: the line, pair and divider helpers each draw at y and then move it on by the
 * height they took, so the order of the calls is the order on the receipt. Nothing is measured in
 * advance, and whatever runs past the paper is cut off by a clip.
 */
#include "features/templates/presentation/widgets/previews/thermal_58mm_preview.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"
#include "features/templates/presentation/widgets/previews/preview_decorations.h"
#include "features/templates/presentation/widgets/previews/template_preview_builders.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

// Whole quantities lose their decimals: 3.0 gives "3", while 2.5 goes on to fixedDecimal with two
// places. The quantity has to fit a long long for the cast to be defined.
QString receiptQuantity(double quantity) {
  if (quantity == std::floor(quantity)) return QString::number(static_cast<long long>(quantity));
  return fixedDecimal(quantity, 2);
}

}  // namespace

Thermal58mmPreview::Thermal58mmPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : InvoicePreview(std::move(data), compact, parent) {}

void Thermal58mmPreview::paintPage(QPainter& p, const QSizeF& size) const {
  const SampleInvoiceData& d = data();
  p.save();
  p.fillRect(QRectF(QPointF(0, 0), size), QColor(0xF1F5F9));
  const double margin = sz(24, 10);
  const double width = sz(330, 220);
  // The strip has a fixed width for each mode and takes the page's height less the two margins,
  // however few items the bill has.
  const QRectF paper((size.width() - width) / 2, margin, width, size.height() - 2 * margin);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 15));
  p.drawRoundedRect(paper.translated(0, 4), 2, 2);
  p.setBrush(Qt::white);
  p.setPen(QPen(QColor(0xE5E7EB), 1));
  p.drawRoundedRect(paper, 2, 2);
  // The clip keeps a long bill from spilling onto the grey page. It is set after the shadow, which
  // lies partly outside the paper, and the closing restore() lifts it.
  p.setClipRect(paper);

  const QColor ink(0x111827);
  const double inner = sz(18, 12);
  const double left = paper.left() + inner;
  const double w = paper.width() - 2 * inner;
  const double text = sz(14, 10);
  const QFont regular = previewFont(PreviewFace::mono, text, QFont::Medium);
  const QFont bold = previewFont(PreviewFace::mono, text, QFont::Bold);
  const QFont heavy = previewFont(PreviewFace::mono, text, QFont::Black);
  double y = paper.top() + inner;
  p.setPen(ink);

  // Draws one elided line, or wraps the text over up to maxLines when it is wider than the strip.
  // Text that fits takes the single-line path even when wrapping is allowed.
  auto line = [&](const QString& value, const QFont& font, Qt::Alignment align, int maxLines = 1) {
    const QFontMetricsF metrics(font);
    p.setFont(font);
    const double h = metrics.height() * 1.18;
    if (maxLines > 1 && metrics.horizontalAdvance(value) > w) {
      const QRectF box(left, y, w, h * maxLines);
      QRectF used;
      p.drawText(box, static_cast<int>(align | Qt::TextWordWrap), value, &used);
      // Moves on by the height really used plus one share of the extra 18% leading, capped at the
      // box. With a font height of 20, h is 23.6; wrapped text using 40 advances y by 43.6, within
      // the box of 47.2.
      y += std::min(box.height(), used.height() + (h - metrics.height()));
      return;
    }
    p.drawText(QRectF(left, y, w, h), static_cast<int>(align | Qt::AlignVCenter),
               metrics.elidedText(value, Qt::ElideRight, w));
    y += h;
  };
  // Label and value each get half the width and are elided separately, so a long customer name
  // cannot run into its label.
  auto pair = [&](const QString& label, const QString& value, bool strong) {
    const QFont labelFont = strong ? heavy : regular;
    const QFont valueFont = strong ? heavy : bold;
    const double h = QFontMetricsF(labelFont).height() * 1.18;
    p.setFont(labelFont);
    p.drawText(QRectF(left, y, w / 2, h), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(labelFont).elidedText(label, Qt::ElideRight, w / 2));
    p.setFont(valueFont);
    p.drawText(QRectF(left + w / 2, y, w / 2, h), Qt::AlignRight | Qt::AlignVCenter,
               QFontMetricsF(valueFont).elidedText(value, Qt::ElideRight, w / 2));
    y += h;
  };
  auto divider = [&] {
    y += sz(12, 8);
    p.save();
    // The dashed painter is given only a size, so the origin is moved to the cursor first. The
    // save and restore pair undoes that shift for the lines that follow.
    p.translate(left, y);
    DashedLinePainter{QColor(0x9CA3AF)}.paint(p, QSizeF(w, 1));
    p.restore();
    y += 1 + sz(12, 8);
  };

  line(d.businessName.toUpper(), previewFont(PreviewFace::mono, sz(18, 12), QFont::Black), Qt::AlignHCenter, 2);
  line(d.businessAddress, regular, Qt::AlignHCenter, 2);
  line(QStringLiteral("Ph: ") + d.businessPhone, regular, Qt::AlignHCenter);
  divider();
  pair(QStringLiteral("Bill"), d.invoiceNumber, false);
  pair(QStringLiteral("Date"), d.formattedDate(), false);
  pair(QStringLiteral("Cust"), d.customerName, false);
  divider();
  {
    const double h = QFontMetricsF(bold).height() * 1.18;
    p.setFont(bold);
    // The three headings share the width as 5/8, 1/8 and 2/8, which adds up to the whole strip.
    p.drawText(QRectF(left, y, w * 5 / 8, h), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ITEM"));
    p.drawText(QRectF(left + w * 5 / 8, y, w / 8, h), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("QTY"));
    p.drawText(QRectF(left + w * 6 / 8, y, w * 2 / 8, h), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("AMT"));
    y += h;
  }
  for (const SampleInvoiceItem& item : d.items) {
    line(item.name, bold, Qt::AlignLeft);
    const double h = QFontMetricsF(regular).height() * 1.18;
    p.setFont(regular);
    // For a quantity of 2 and the unit "pcs" this reads "2 pcs x " followed by the currency symbol
    // and the rate. It is elided at 5/7 of the width, which leaves 2/7 for the amount.
    const QString detail = receiptQuantity(item.quantity) + QLatin1Char(' ') + item.unit + QStringLiteral(" x ") + preview::currencySymbol(d) +
                           SampleInvoiceData::formatCurrency(item.rate);
    p.drawText(QRectF(left, y, w * 5 / 7, h), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(regular).elidedText(detail, Qt::ElideRight, w * 5 / 7));
    p.drawText(QRectF(left + w * 5 / 7, y, w * 2 / 7, h), Qt::AlignRight | Qt::AlignVCenter,
               preview::money(d, item.amount));
    y += h;
    // Once the cursor is below the paper, further items would be hidden by the clip, so the loop
    // stops.
    if (y > paper.bottom()) break;
  }
  divider();
  pair(QStringLiteral("Subtotal"), preview::money(d, d.subtotal), false);
  pair(QStringLiteral("GST"), preview::money(d, d.taxAmount), false);
  pair(QStringLiteral("Paid"), preview::money(d, d.paidAmount), false);
  pair(QStringLiteral("Due"), preview::money(d, d.balanceDue), false);
  divider();
  pair(QStringLiteral("TOTAL"), preview::money(d, d.grandTotal), true);
  y += sz(10, 6);
  const double glyph = sz(82, 54);
  paintQrGlyph(p, QRectF(paper.center().x() - glyph / 2, y, glyph, glyph), QColor(0x1E293B));
  y += glyph + sz(8, 4);
  line(QStringLiteral("UPI: ") + d.upiId, regular, Qt::AlignHCenter);
  line(QStringLiteral("THANK YOU"), heavy, Qt::AlignHCenter);
  line(QStringLiteral("Powered by ZorviKavro"), previewFont(PreviewFace::mono, sz(12, 9)), Qt::AlignHCenter);
  p.restore();
}

QWidget* buildThermal58mmPreview(const SampleInvoiceData& data, bool compact) {
  return new Thermal58mmPreview(data, compact);
}

}  // namespace zk
