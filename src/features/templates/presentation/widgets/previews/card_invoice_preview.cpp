#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "core/utils/gst_halves.h"
#include "core/utils/money_rounding.h"
#include "features/templates/presentation/widgets/previews/preview_decorations.h"
#include "platform/pdf/pdf_image.h"

namespace zk {

namespace {

// The GSTIN the demo's seller card shows, so an empty demo still reads like an invoice.
const QString kCardDemoGstin = QStringLiteral("10ABCDE1234F1Z5");

// Lays `text` out in `rect` on at most `maxLines` lines, the last one cut with an ellipsis.
// Returns the height used.
double cardText(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                Qt::Alignment align = Qt::AlignLeft, int maxLines = 1) {
  if (text.isEmpty() || rect.width() <= 0) return 0;
  p.save();
  p.setFont(font);
  p.setPen(color);
  const QFontMetricsF metrics(font);
  const double lineHeight = metrics.height();
  QStringList lines;
  if (maxLines <= 1) {
    lines << metrics.elidedText(text, Qt::ElideRight, rect.width());
  } else {
    QTextLayout layout(text, font);
    layout.beginLayout();
    int consumed = 0;
    while (lines.size() < maxLines) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(rect.width());
      if (lines.size() == maxLines - 1) {
        lines << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, rect.width());
      } else {
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
      }
      consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    (void)consumed;
  }
  double y = rect.top();
  for (const QString& line : lines) {
    p.drawText(QRectF(rect.left(), y, rect.width(), lineHeight), static_cast<int>(align | Qt::AlignVCenter), line);
    y += lineHeight;
  }
  p.restore();
  return lineHeight * lines.size();
}

QString cardInitials(const QString& name) {
  const QStringList parts = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return {};
  if (parts.size() == 1) return parts.front().left(2).toUpper();
  return (parts.front().left(1) + parts.back().left(1)).toUpper();
}

QString cardUpperWords(const QString& stored) {
  QString text = stored.trimmed();
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  return text.toUpper();
}

QString cardSlashDate(const QDateTime& date) { return date.date().toString(QStringLiteral("dd/MM/yyyy")); }

void cardStar(QPainter& p, const QPointF& centre, double radius, const QColor& color) {
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    const double r = (i % 2 == 0) ? radius : radius * 0.45;
    const double angle = -M_PI / 2 + i * M_PI / 5;
    star << QPointF(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
  }
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(star);
  p.restore();
}

}  // namespace

QString previewPaymentStatus(const SampleInvoiceData& data) {
  if (data.paymentStatus && !data.paymentStatus->trimmed().isEmpty()) return cardUpperWords(*data.paymentStatus);
  return data.isDemo ? QStringLiteral("PAID") : QString();
}

QString previewPaymentMode(const SampleInvoiceData& data) {
  if (data.paymentMode && !data.paymentMode->trimmed().isEmpty()) return cardUpperWords(*data.paymentMode);
  return data.isDemo ? QStringLiteral("CASH") : QString();
}

std::optional<QDateTime> previewDueDate(const SampleInvoiceData& data, int days) {
  if (data.dueDate) return data.dueDate;
  // Calendar days, so a daylight-saving change never moves the date.
  if (data.isDemo) return data.invoiceDate.addDays(days);
  return std::nullopt;
}

QString previewHalfTaxLabel(const SampleInvoiceData& data, const QString& name) {
  if (data.isDemo) return name + QStringLiteral(" (6%)");
  const std::optional<double> rate = data.sharedTaxPercent();
  if (!rate || *rate <= 0) return name;
  const double half = *rate / 2;
  const QString text = half == std::floor(half) ? QString::number(static_cast<long long>(half)) : fixedDecimal(half, 2);
  return name + QStringLiteral(" (") + text + QStringLiteral("%)");
}

bool paintPaymentQr(QPainter& p, const QRectF& box, const QString& link) {
  const std::optional<pdf::QrMatrix> matrix = pdf::encodeQr(link);
  if (!matrix || matrix->size <= 0) return false;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(box, Qt::white);
  const double module = std::min(box.width(), box.height()) / matrix->size;
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (int y = 0; y < matrix->size; ++y) {
    for (int x = 0; x < matrix->size; ++x) {
      if (matrix->dark(x, y)) p.drawRect(QRectF(box.left() + x * module, box.top() + y * module, module, module));
    }
  }
  p.restore();
  return true;
}

void paintQrGlyph(QPainter& p, const QRectF& box, const QColor& color) {
  // Three finder squares and a few modules: a picture of a code, encoding nothing.
  p.save();
  p.setPen(Qt::NoPen);
  const double u = std::min(box.width(), box.height()) / 7.0;
  auto finder = [&](double x, double y) {
    p.setBrush(color);
    p.drawRect(QRectF(x, y, 2.6 * u, 2.6 * u));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x + 0.45 * u, y + 0.45 * u, 1.7 * u, 1.7 * u));
    p.setBrush(color);
    p.drawRect(QRectF(x + 0.85 * u, y + 0.85 * u, 0.9 * u, 0.9 * u));
  };
  const double l = box.left();
  const double t = box.top();
  finder(l, t);
  finder(l + 4.4 * u, t);
  finder(l, t + 4.4 * u);
  p.setBrush(color);
  const int cells[][2] = {{3, 0}, {3, 2}, {4, 3}, {5, 4}, {6, 6}, {4, 5}, {3, 4}, {5, 6}, {6, 4}, {3, 6}, {0, 3}, {2, 3}};
  for (const auto& c : cells) p.drawRect(QRectF(l + c[0] * u, t + c[1] * u, 0.9 * u, 0.9 * u));
  p.restore();
}

CardInvoicePreview::CardInvoicePreview(CardInvoiceStyle style, SampleInvoiceData data, bool compact, QWidget* parent)
    : InvoicePreview(std::move(data), compact, parent), style_(std::move(style)) {}

int CardInvoicePreview::rowsThatFit(double bodyHeight, double rowHeight, int itemCount) {
  if (rowHeight <= 0 || itemCount <= 0) return 0;
  const int fit = std::max(0, static_cast<int>(std::floor(bodyHeight / rowHeight + 1e-9)));
  if (itemCount <= fit) return itemCount;
  return std::max(0, fit - 1);  // one row is left for the "+ n more" line
}

void CardInvoicePreview::paintPage(QPainter& p, const QSizeF& size) const {
  p.save();
  p.fillRect(QRectF(QPointF(0, 0), size), style_.page);
  const double m = sz(16, 8);
  const QRectF card(m, m, size.width() - 2 * m, size.height() - 2 * m);
  const double radius = sz(12, 6);
  // Soft shadow, then the white card.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(15, 23, 42, 13));
  p.drawRoundedRect(card.translated(0, sz(10, 4) / 2), radius, radius);
  p.setBrush(Qt::white);
  p.setPen(QPen(style_.cardBorder, 1));
  p.drawRoundedRect(card, radius, radius);
  QPainterPath clip;
  clip.addRoundedRect(card, radius, radius);
  p.setClipPath(clip);
  if (style_.doubleFrame) {
    p.setPen(QPen(style_.primary, sz(1.5, 1)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(card.adjusted(sz(6, 3), sz(6, 3), -sz(6, 3), -sz(6, 3)));
    p.drawRect(card.adjusted(sz(10, 5), sz(10, 5), -sz(10, 5), -sz(10, 5)));
  }

  const double headerHeight = paintHeader(p, card);
  const double inset = sz(24, 12);
  const double gap = style_.dense ? sz(12, 8) : sz(16, 10);
  const double footerGap = style_.dense ? sz(10, 6) : sz(12, 8);
  QRectF area(card.left() + inset, card.top() + headerHeight + inset * 0.75, card.width() - 2 * inset,
              card.height() - headerHeight - inset * 1.5);
  double y = area.top();
  y += paintParties(p, QRectF(area.left(), y, area.width(), sz(130, 74))) + gap;
  y += paintDetails(p, QRectF(area.left(), y, area.width(), sz(46, 28))) + gap;
  const double footerHeight = sz(30, 18);
  const double paymentHeight = sz(210, 132);
  const double itemsBottom = area.bottom() - footerHeight - footerGap - paymentHeight - gap;
  paintItems(p, QRectF(area.left(), y, area.width(), std::max(0.0, itemsBottom - y)));
  paintPaymentAndTotals(p, QRectF(area.left(), itemsBottom + gap, area.width(), paymentHeight));
  paintFooter(p, QRectF(area.left(), area.bottom() - footerHeight, area.width(), footerHeight));
  p.restore();
}

double CardInvoicePreview::paintHeader(QPainter& p, const QRectF& card) const {
  const SampleInvoiceData& d = data();
  const double h = sz(100, 58);
  const QRectF band(card.left(), card.top(), card.width(), h);
  const double pad = sz(24, 12);
  const QFont nameFont = previewFont(style_.titleFace, sz(20, 11), QFont::Bold);
  const QFont taglineFont = previewFont(PreviewFace::sans, sz(10, 6.5));
  const QFont titleFont = previewFont(style_.titleFace, sz(22, 12), QFont::Bold);
  const QFont numberFont = previewFont(PreviewFace::sans, 10, QFont::Bold);
  const double rightWidth = band.width() * 0.36;
  QRectF left(band.left() + pad, band.top(), band.width() - 2 * pad - rightWidth, h);
  const QRectF right(band.right() - pad - rightWidth, band.top(), rightWidth, h);
  QColor nameColor = style_.headerText;
  QColor subColor = style_.headerText;
  subColor.setAlphaF(0.8);

  switch (style_.header) {
    case CardInvoiceStyle::Header::band:
    case CardInvoiceStyle::Header::marketplace: {
      if (style_.header == CardInvoiceStyle::Header::marketplace) {
        QLinearGradient gradient(band.topLeft(), band.topRight());
        gradient.setColorAt(0, style_.primary);
        gradient.setColorAt(1, style_.primary.lighter(135));
        p.fillRect(band, gradient);
      } else {
        p.fillRect(band, style_.primary);
      }
      p.fillRect(QRectF(band.left(), band.bottom() - 4, band.width(), 4), style_.accent);
      const double badge = sz(46, 26);
      const QRectF badgeRect(left.left(), band.center().y() - badge / 2, badge, badge);
      p.setPen(Qt::NoPen);
      p.setBrush(style_.accent);
      p.drawRoundedRect(badgeRect, badge * 0.22, badge * 0.22);
      cardStar(p, badgeRect.center(), badge * 0.32, Qt::white);
      left.setLeft(badgeRect.right() + sz(12, 6));
      break;
    }
    case CardInvoiceStyle::Header::royal: {
      p.fillRect(band, style_.primary);
      const double f = compact() ? 0.6 : 1.0;
      const QRectF emblem(left.left(), band.center().y() - 32 * f - 4 * f, 54 * f, 64 * f);
      p.save();
      p.translate(emblem.topLeft());
      RoyalEmblemPainter{style_.accent, QColor(Qt::white)}.paint(p, emblem.size());
      p.restore();
      // On the navy band the letter is set in white, so it stays readable.
      cardText(p, QRectF(emblem.left() - 10, emblem.bottom() - 2, emblem.width() + 20, sz(12, 8)),
               QStringLiteral("ROYAL"), previewFont(PreviewFace::serif, sz(9, 6), QFont::Bold), style_.accent,
               Qt::AlignHCenter);
      p.save();
      p.translate(band.right() - 80 * f, band.top());
      TopRightRibbonPainter{style_.accent, style_.primary.darker(140)}.paint(p, QSizeF(80 * f, 80 * f));
      p.restore();
      left.setLeft(emblem.right() + sz(14, 8));
      nameColor = style_.accent;
      break;
    }
    case CardInvoiceStyle::Header::monogram: {
      const double tile = sz(64, 36);
      const QRectF tileRect(left.left(), band.center().y() - tile / 2, tile, tile);
      QLinearGradient gradient(tileRect.topLeft(), tileRect.bottomRight());
      gradient.setColorAt(0, style_.primary.lighter(115));
      gradient.setColorAt(1, style_.primary.darker(130));
      p.setPen(Qt::NoPen);
      p.setBrush(gradient);
      p.drawRoundedRect(tileRect, tile * 0.15, tile * 0.15);
      cardText(p, QRectF(tileRect.left(), tileRect.center().y() - tile * 0.3, tile, tile * 0.6),
               cardInitials(d.businessName), previewFont(PreviewFace::sans, tile * 0.4, QFont::Black), Qt::white,
               Qt::AlignHCenter);
      left.setLeft(tileRect.right() + sz(12, 6));
      nameColor = style_.ink;
      subColor = style_.muted;
      p.fillRect(QRectF(band.left() + pad, band.bottom() - 1, band.width() - 2 * pad, 1), style_.line);
      break;
    }
    case CardInvoiceStyle::Header::letterhead:
      nameColor = style_.primary;
      subColor = style_.muted;
      p.fillRect(QRectF(band.left(), band.top(), band.width(), sz(8, 4)), style_.primary);
      p.fillRect(QRectF(band.left() + pad, band.bottom() - 3, band.width() - 2 * pad, 2), style_.primary);
      p.fillRect(QRectF(band.left() + pad, band.bottom() + 1, band.width() - 2 * pad, 1), style_.accent);
      break;
    case CardInvoiceStyle::Header::minimal:
      nameColor = style_.ink;
      subColor = style_.muted;
      p.fillRect(QRectF(band.left() + pad, band.bottom() - 1, band.width() - 2 * pad, 1), style_.line);
      break;
  }

  const bool onBand = style_.header == CardInvoiceStyle::Header::band ||
                      style_.header == CardInvoiceStyle::Header::royal ||
                      style_.header == CardInvoiceStyle::Header::marketplace;
  const QFontMetricsF nameMetrics(nameFont);
  const double nameTop = band.center().y() - (nameMetrics.height() + QFontMetricsF(taglineFont).height()) / 2;
  cardText(p, QRectF(left.left(), nameTop, left.width(), nameMetrics.height()), d.businessName, nameFont, nameColor);
  const QString tagline = style_.tagline.isEmpty() ? d.businessAddress : style_.tagline;
  cardText(p, QRectF(left.left(), nameTop + nameMetrics.height(), left.width(), QFontMetricsF(taglineFont).height()),
           tagline, taglineFont, subColor);

  const QColor titleColor = onBand ? style_.headerText : style_.primary;
  const QFontMetricsF titleMetrics(titleFont);
  const double titleTop = band.center().y() - (titleMetrics.height() + QFontMetricsF(numberFont).height()) / 2;
  cardText(p, QRectF(right.left(), titleTop, right.width(), titleMetrics.height()), style_.title, titleFont, titleColor,
           Qt::AlignRight);
  const QString number = d.invoiceNumber.isEmpty() ? QString() : QStringLiteral("# ") + d.invoiceNumber;
  cardText(p, QRectF(right.left(), titleTop + titleMetrics.height(), right.width(), QFontMetricsF(numberFont).height()),
           number, numberFont, onBand ? style_.headerText : style_.ink, Qt::AlignRight);
  return h;
}

double CardInvoicePreview::paintParties(QPainter& p, const QRectF& area) const {
  const SampleInvoiceData& d = data();
  const double gap = sz(16, 8);
  const double w = (area.width() - gap) / 2;
  struct Party {
    QString title, name, address, phone, gstin;
  };
  const QString sellerGstin = !d.businessGstin.trimmed().isEmpty() ? d.businessGstin.trimmed()
                              : d.isDemo                          ? kCardDemoGstin
                                                                  : QString();
  const Party parties[] = {
      {style_.fromTitle, d.businessName, d.businessAddress, d.businessPhone, sellerGstin},
      {style_.toTitle, d.customerName, d.customerAddress, d.customerPhone, d.customerGstin.trimmed()},
  };
  const double text = style_.dense ? sz(11.5, 7.5) : sz(12, 8);
  for (int i = 0; i < 2; ++i) {
    const Party& party = parties[i];
    const QRectF box(area.left() + i * (w + gap), area.top(), w, area.height());
    p.setPen(QPen(style_.line, 0.6));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, sz(8, 4), sz(8, 4));
    const double pad = sz(12, 6);
    QRectF inner = box.adjusted(pad, pad, -pad, -pad);
    double y = inner.top();
    y += cardText(p, QRectF(inner.left(), y, inner.width(), inner.height()), party.title.toUpper(),
                  previewFont(PreviewFace::sans, sz(8.5, 6), QFont::Bold), style_.accent);
    y += sz(4, 2);
    y += cardText(p, QRectF(inner.left(), y, inner.width(), inner.height()), party.name,
                  previewFont(PreviewFace::sans, sz(13, 8.5), QFont::Bold), style_.ink);
    const QFont small = previewFont(PreviewFace::sans, text * 0.88);
    if (!party.address.isEmpty()) {
      y += sz(3, 1);
      y += cardText(p, QRectF(inner.left(), y, inner.width(), inner.bottom() - y), party.address, small, style_.muted,
                    Qt::AlignLeft, compact() ? 2 : 3);
    }
    if (!party.phone.isEmpty()) {
      y += sz(3, 1);
      y += cardText(p, QRectF(inner.left(), y, inner.width(), inner.height()), QStringLiteral("Phone: ") + party.phone,
                    small, style_.muted);
    }
    if (!party.gstin.isEmpty()) {
      y += sz(3, 1);
      cardText(p, QRectF(inner.left(), y, inner.width(), inner.height()), QStringLiteral("GSTIN: ") + party.gstin,
               previewFont(PreviewFace::sans, text * 0.85, QFont::Bold), style_.ink);
    }
  }
  return area.height();
}

double CardInvoicePreview::paintDetails(QPainter& p, const QRectF& area) const {
  const SampleInvoiceData& d = data();
  p.setPen(QPen(style_.line, 0.6));
  p.setBrush(style_.detailsFill);
  p.drawRoundedRect(area, sz(8, 4), sz(8, 4));
  struct Item {
    QString label, value;
    bool success;
  };
  std::vector<Item> items{{QStringLiteral("INVOICE DATE"), d.formattedDate(), false}};
  if (const auto due = previewDueDate(d, style_.defaultDueDays)) {
    items.push_back({QStringLiteral("DUE DATE"), cardSlashDate(*due), false});
  }
  const QString mode = previewPaymentMode(d);
  if (!mode.isEmpty()) items.push_back({QStringLiteral("PAYMENT MODE"), mode, false});
  const QString status = previewPaymentStatus(d);
  if (!status.isEmpty()) items.push_back({QStringLiteral("STATUS"), status, status == QStringLiteral("PAID")});
  const double w = area.width() / static_cast<double>(items.size());
  const QFont labelFont = previewFont(PreviewFace::sans, sz(9, 6.5), QFont::Bold);
  const QFont valueFont = previewFont(PreviewFace::sans, sz(11, 8), QFont::Bold);
  const double block = QFontMetricsF(labelFont).height() + 2 + QFontMetricsF(valueFont).height();
  for (size_t i = 0; i < items.size(); ++i) {
    const QRectF cell(area.left() + i * w + sz(12, 6), area.center().y() - block / 2, w - sz(16, 8), block);
    const double used = cardText(p, cell, items[i].label, labelFont, style_.muted);
    cardText(p, QRectF(cell.left(), cell.top() + used + 2, cell.width(), cell.height()), items[i].value, valueFont,
             items[i].success ? style_.success : (items[i].label == QStringLiteral("STATUS") ? style_.accent : style_.ink));
  }
  return area.height();
}

void CardInvoicePreview::paintItems(QPainter& p, const QRectF& area) const {
  const SampleInvoiceData& d = data();
  const double rowHeight = style_.dense ? sz(30, 20) : sz(36, 22);
  p.save();
  QPainterPath frame;
  frame.addRoundedRect(area, sz(8, 4), sz(8, 4));
  p.setClipPath(frame, Qt::IntersectClip);
  struct Column {
    QString head;
    double share;
    Qt::Alignment align;
  };
  std::vector<Column> columns{{QStringLiteral("#"), 1, Qt::AlignHCenter}, {QStringLiteral("Item Name"), 4, Qt::AlignLeft}};
  if (style_.showHsn) columns.push_back({QStringLiteral("HSN / SAC"), 2, Qt::AlignLeft});
  columns.push_back({QStringLiteral("Qty"), 1, Qt::AlignHCenter});
  columns.push_back({QStringLiteral("Unit Price"), 2, Qt::AlignLeft});
  columns.push_back({QStringLiteral("Amount"), 2, Qt::AlignRight});
  double shares = 0;
  for (const Column& c : columns) shares += c.share;
  const double text = style_.dense ? sz(10.5, 7) : sz(11, 7);
  const double pad = sz(8, 4);
  auto row = [&](double y, const QStringList& cells, const QFont& font, const QColor& color, bool rule) {
    double x = area.left();
    for (size_t i = 0; i < columns.size(); ++i) {
      const double w = area.width() * columns[i].share / shares;
      cardText(p, QRectF(x + pad, y + (rowHeight - QFontMetricsF(font).height()) / 2, w - 2 * pad, rowHeight),
               cells.value(static_cast<int>(i)), font, color, columns[i].align);
      x += w;
    }
    if (rule) p.fillRect(QRectF(area.left(), y + rowHeight - 0.5, area.width(), 0.5), style_.line);
  };
  p.fillRect(QRectF(area.left(), area.top(), area.width(), rowHeight), style_.primary);
  QStringList heads;
  for (const Column& c : columns) heads << c.head;
  row(area.top(), heads, previewFont(PreviewFace::sans, text, QFont::Bold), Qt::white, false);
  const int count = static_cast<int>(d.items.size());
  const int shown = rowsThatFit(area.height() - rowHeight, rowHeight, count);
  const QFont cellFont = previewFont(PreviewFace::sans, text);
  double y = area.top() + rowHeight;
  for (int i = 0; i < shown; ++i) {
    const SampleInvoiceItem& item = d.items[static_cast<size_t>(i)];
    QStringList cells{QString::number(i + 1), item.name};
    if (style_.showHsn) cells << item.hsnCode;
    cells << QString::number(std::llround(item.quantity)) << SampleInvoiceData::money(item.rate)
          << SampleInvoiceData::money(item.amount);
    row(y, cells, cellFont, style_.ink, true);
    y += rowHeight;
  }
  if (shown < count) {
    cardText(p, QRectF(area.left() + pad, y + (rowHeight - QFontMetricsF(cellFont).height()) / 2,
                       area.width() - 2 * pad, rowHeight),
             QStringLiteral("+ %1 more item(s)").arg(count - shown),
             previewFont(PreviewFace::sans, text * 0.9, QFont::Bold), style_.muted);
  }
  p.restore();
  p.setPen(QPen(style_.line, 0.6));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(area, sz(8, 4), sz(8, 4));
}

void CardInvoicePreview::paintPaymentAndTotals(QPainter& p, const QRectF& area) const {
  const SampleInvoiceData& d = data();
  const double totalsWidth = sz(300, 190);
  const double gap = sz(24, 12);
  const QRectF left(area.left(), area.top(), area.width() - totalsWidth - gap, area.height());
  const QRectF right(area.right() - totalsWidth, area.top(), totalsWidth, area.height());

  // Amount in words.
  const QFont wordsLabel = previewFont(PreviewFace::sans, sz(8.5, 6), QFont::Bold);
  const QFont wordsFont = previewFont(PreviewFace::sans, sz(10.5, 7), QFont::Bold, true);
  const double wordsHeight = sz(52, 34);
  const QRectF wordsBox(left.left(), left.top(), left.width(), wordsHeight);
  p.setPen(QPen(style_.line, 0.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(wordsBox, 4, 4);
  const double pad = sz(8, 4);
  const double used = cardText(p, wordsBox.adjusted(pad, pad, -pad, -pad), QStringLiteral("AMOUNT IN WORDS"), wordsLabel,
                               style_.muted);
  cardText(p, QRectF(wordsBox.left() + pad, wordsBox.top() + pad + used + 2, wordsBox.width() - 2 * pad, wordsHeight),
           SampleInvoiceData::amountInWords(d.grandTotal), wordsFont, style_.accent, Qt::AlignLeft, 2);

  // Payment by UPI.
  if (style_.showUpi) {
    const double qr = sz(76, 44);
    const QRectF qrBox(left.left(), wordsBox.bottom() + sz(14, 8), qr, qr);
    p.setPen(QPen(style_.line, 0.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(qrBox.adjusted(-3, -3, 3, 3), sz(6, 4), sz(6, 4));
    const std::optional<QString> link = d.upiPaymentLink();
    if (link && style_.liveQr) {
      paintPaymentQr(p, qrBox, *link);
    } else if (link || d.isDemo) {
      paintQrGlyph(p, qrBox.adjusted(qr * 0.075, qr * 0.075, -qr * 0.075, -qr * 0.075), Qt::black);
    }
    const QRectF textBox(qrBox.right() + sz(12, 6), qrBox.top() + sz(8, 4), left.right() - qrBox.right() - sz(12, 6), qr);
    const double scan = cardText(p, textBox, QStringLiteral("Scan to Pay"),
                                 previewFont(PreviewFace::sans, sz(11.5, 7.5), QFont::Bold), style_.primary);
    cardText(p, textBox.adjusted(0, scan + 2, 0, 0), QStringLiteral("UPI ID: ") + d.upiId.trimmed(),
             previewFont(PreviewFace::sans, sz(9.5, 6.5)), style_.muted);
  }

  // Totals.
  const QFont labelFont = previewFont(PreviewFace::sans, sz(10, 7));
  const QFont valueFont = previewFont(PreviewFace::sans, sz(10, 7), QFont::Bold);
  const double lineHeight = QFontMetricsF(labelFont).height() + sz(4, 2);
  double y = right.top();
  auto totalRow = [&](const QString& label, const QString& value, const QColor& color) {
    cardText(p, QRectF(right.left(), y, right.width() * 0.6, lineHeight), label, labelFont, style_.muted);
    cardText(p, QRectF(right.left() + right.width() * 0.4, y, right.width() * 0.6, lineHeight), value, valueFont, color,
             Qt::AlignRight);
    y += lineHeight;
  };
  totalRow(QStringLiteral("Sub Total"), SampleInvoiceData::money(d.subtotal), style_.ink);
  totalRow(QStringLiteral("Discount"), QStringLiteral("- ") + SampleInvoiceData::money(d.discount), style_.success);
  if (style_.showTaxRows) {
    const GstHalves halves = splitGstHalves(d.taxAmount);
    totalRow(previewHalfTaxLabel(d, QStringLiteral("CGST")), SampleInvoiceData::money(halves.cgst), style_.ink);
    totalRow(previewHalfTaxLabel(d, QStringLiteral("SGST")), SampleInvoiceData::money(halves.sgst), style_.ink);
  }
  p.fillRect(QRectF(right.left(), y + 1, right.width(), 0.5), style_.line);
  y += sz(4, 2);
  const double bandHeight = sz(34, 22);
  p.fillRect(QRectF(right.left(), y, right.width(), bandHeight), style_.totalFill);
  cardText(p, QRectF(right.left() + pad, y + (bandHeight - QFontMetricsF(previewFont(PreviewFace::sans, sz(12, 8))).height()) / 2,
                     right.width() / 2, bandHeight),
           QStringLiteral("GRAND TOTAL"), previewFont(PreviewFace::sans, sz(12, 8), QFont::Bold), style_.accent);
  const QFont grandFont = previewFont(PreviewFace::sans, sz(15, 10), QFont::Bold);
  cardText(p, QRectF(right.left() + right.width() * 0.35, y + (bandHeight - QFontMetricsF(grandFont).height()) / 2,
                     right.width() * 0.65 - pad, bandHeight),
           SampleInvoiceData::money(d.grandTotal), grandFont, style_.accent, Qt::AlignRight);
  y += bandHeight + sz(2, 1);
  if (style_.showDueRow) totalRow(QStringLiteral("Balance Due"), SampleInvoiceData::money(d.balanceDue), style_.accent);

  // Stamp and signature.
  const double signTop = std::max(y + sz(8, 4), right.bottom() - sz(62, 40));
  double x = right.left() + sz(20, 10);
  if (style_.stamp != CardInvoiceStyle::Stamp::none) {
    const double stamp = style_.stamp == CardInvoiceStyle::Stamp::circle ? sz(50, 30) : sz(56, 34);
    const QRectF stampRect(x, signTop, stamp, stamp);
    p.setPen(QPen(style_.line.darker(115), 0.8));
    p.setBrush(Qt::NoBrush);
    if (style_.stamp == CardInvoiceStyle::Stamp::circle) {
      p.drawEllipse(stampRect);
    } else {
      p.drawRect(stampRect);
    }
    cardText(p, QRectF(stampRect.left(), stampRect.center().y() - sz(6, 4), stamp, sz(12, 8)), style_.stampLabel,
             previewFont(PreviewFace::sans, sz(7.5, 5), QFont::Bold), style_.muted, Qt::AlignHCenter);
  }
  const double signWidth = sz(130, 80);
  const QRectF sign(right.right() - signWidth, signTop, signWidth, sz(56, 34));
  cardText(p, QRectF(sign.left(), sign.top(), sign.width(), sz(22, 14)), QStringLiteral("Signature"),
           previewFont(PreviewFace::script, sz(16, 10)), Qt::black, Qt::AlignHCenter);
  const double lineWidth = sz(80, 50);
  p.fillRect(QRectF(sign.center().x() - lineWidth / 2, sign.top() + sz(26, 16), lineWidth, 0.5), QColor(0, 0, 0, 128));
  cardText(p, QRectF(sign.left(), sign.top() + sz(30, 18), sign.width(), sz(14, 9)),
           QStringLiteral("Authorized Signatory"), previewFont(PreviewFace::sans, sz(8.5, 5.5), QFont::Bold),
           style_.primary, Qt::AlignHCenter);
}

void CardInvoicePreview::paintFooter(QPainter& p, const QRectF& area) const {
  p.fillRect(QRectF(area.left(), area.top(), area.width(), sz(1.2, 0.6)), style_.primary);
  const QFont thanks = previewFont(PreviewFace::sans, sz(10, 6.5), QFont::Bold);
  const double top = area.top() + sz(8, 4);
  cardText(p, QRectF(area.left(), top, area.width() * 0.6, area.height()), style_.footerLeft, thanks, style_.primary);
  cardText(p, QRectF(area.left() + area.width() * 0.5, top, area.width() * 0.5, area.height()),
           QStringLiteral("Generated by ZorviKavro"), previewFont(PreviewFace::sans, sz(8, 5.5)), style_.muted,
           Qt::AlignRight);
}

}  // namespace zk
