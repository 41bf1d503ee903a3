/*
 * Paints an invoice page from a CardPageDesign, a description of colours, fonts, texts and block
 * order, next to drawing helpers in the preview namespace. The constructor first strips from the
 * design what the bill cannot show. paintPage() then draws the card, asks blockHeight() for the
 * size of each block, gives the table the remaining height and sends each block to its paint
 * method. Measuring and painting are separate methods that repeat the same sums, so a change to
 * the spacing of one has to be made in the other, or blocks will overlap or leave holes.
 */
#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "core/utils/amount_in_words.h"
#include "core/widgets/material_icon.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_formatters.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_layout.h"
#include "platform/pdf/pdf_image.h"
#include "shared/models/business_currency.h"

namespace zk {

namespace preview {

namespace {

// Splits the text into the lines that will be painted, at most maxLines of them. Both height() and
// text() use it, which is what keeps a measured block equal to the painted one. A maxLines of zero
// or less still gives one line.
QStringList laidOutLines(const QString& text, const QFont& font, double width, int maxLines) {
  const QFontMetricsF metrics(font);
  QStringList lines;
  if (maxLines <= 1) {
    lines << metrics.elidedText(text, Qt::ElideRight, width);
    return lines;
  }
  QTextLayout layout(text, font);
  layout.beginLayout();
  while (lines.size() < maxLines) {
    QTextLine line = layout.createLine();
    // The text ran out before the limit, so fewer lines are returned.
    if (!line.isValid()) break;
    // Has to come before textLength() is read, since setting the width is what decides how many
    // characters the line takes.
    line.setLineWidth(width);
    if (lines.size() == maxLines - 1) {
      // The last permitted line takes all the remaining text, not just its own share, so an
      // ellipsis shows that something was cut. If the rest fits, elidedText() returns it
      // unchanged. simplified() turns line breaks in it into spaces, as it is drawn as one line.
      lines << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
    } else {
      lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
  }
  layout.endLayout();
  return lines;
}

}  // namespace

double lineHeight(const QFont& font) { return QFontMetricsF(font).height(); }

double width(const QString& text, const QFont& font) { return QFontMetricsF(font).horizontalAdvance(text); }

// Gives the height text() will use for the same arguments. Empty text takes no room unless
// keepEmpty reserves one line for it. The width is raised to at least 1 so that the layout has
// something to work with.
double height(const QString& text, const QFont& font, double width, int maxLines, bool keepEmpty) {
  if (text.isEmpty()) return keepEmpty ? lineHeight(font) : 0;
  return lineHeight(font) * laidOutLines(text, font, std::max(1.0, width), maxLines).size();
}

// Returns the height used, so callers can stack texts by adding it to y. Only the left, top and
// width of rect are read: its height neither limits nor clips the lines, which is why callers may
// pass a rect taller than the text, or a flat one.
double text(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
            Qt::Alignment align, int maxLines) {
  if (text.isEmpty() || rect.width() <= 0) return 0;
  p.save();
  p.setFont(font);
  p.setPen(color);
  const double h = lineHeight(font);
  double y = rect.top();
  for (const QString& line : laidOutLines(text, font, rect.width(), maxLines)) {
    p.drawText(QRectF(rect.left(), y, rect.width(), h), static_cast<int>(align | Qt::AlignVCenter), line);
    y += h;
  }
  p.restore();
  return y - rect.top();
}

// Puts a box one line high around the vertical middle of rect: for a rect from 100 to 120 and a
// line height of 12 the text starts at 110 - 6 = 104.
void centred(QPainter& p, const QRectF& rect, const QString& value, const QFont& font, const QColor& color,
             Qt::Alignment align) {
  const double h = lineHeight(font);
  text(p, QRectF(rect.left(), rect.center().y() - h / 2, rect.width(), h), value, font, color, align);
}

QFont font(double size, int weight, bool italic, PreviewFace face) { return previewFont(face, size, weight, italic); }

// A missing fill or border switches off the brush or the pen, so whatever the painter held before
// cannot leak in. The border is stroked along the edge, half of its width lying outside rect.
void fillBox(QPainter& p, const QRectF& rect, const std::optional<QColor>& fill, const std::optional<QColor>& border,
             double borderWidth, double radius) {
  p.save();
  p.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
  p.setPen(border ? QPen(*border, borderWidth) : QPen(Qt::NoPen));
  if (radius > 0) {
    p.drawRoundedRect(rect, radius, radius);
  } else {
    p.drawRect(rect);
  }
  p.restore();
}

QString datePlusDays(const QDateTime& date, int days) {
  // Whole calendar days, so a daylight-saving change never moves the date.
  return date.date().addDays(days).toString(QStringLiteral("dd/MM/yyyy"));
}

// The demo bill gets a date counted from its invoice date; a real one shows its own due date, or
// an empty string when it has none.
QString dueDate(const SampleInvoiceData& data, int sampleDays) {
  if (data.isDemo) return datePlusDays(data.invoiceDate, sampleDays);
  return data.dueDate ? data.dueDate->date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString paymentMode(const SampleInvoiceData& data, const QString& sample) {
  return sampleOr(data, sample, PdfInvoiceLayout::upperWords(data.paymentMode.value_or(QString())));
}

QString paymentStatus(const SampleInvoiceData& data, const QString& sample) {
  return sampleOr(data, sample, PdfInvoiceLayout::upperWords(data.paymentStatus.value_or(QString())));
}

QColor statusColour(const SampleInvoiceData& data, const QColor& paid, const QColor& other) {
  // The condition is the whole "demo or paid" part, as || binds tighter than ?:. A demo bill takes
  // the paid colour without its status being looked at, hence the empty sample.
  return data.isDemo || paymentStatus(data, {}) == QLatin1String("PAID") ? paid : other;
}

QString sellerGstin(const SampleInvoiceData& data) {
  return sampleOr(data, QStringLiteral("10ABCDE1234F1Z5"), data.businessGstin.trimmed());
}

// Empty for a currency whose amounts are not spelt, so callers have to cope with a missing text.
QString amountInWords(const SampleInvoiceData& data, const QString& sample) {
  if (data.isDemo) return sample;
  if (!spellsAmount(data)) return {};
  return AmountInWords::convert(data.grandTotal);
}

// Spelt where the bill's PDF spells it, by the PDF's own rule.
bool spellsAmount(const SampleInvoiceData& data) { return PdfInvoiceLayout::spellsAmount(data.currencyCode); }

QString currencySymbol(const SampleInvoiceData& data) { return BusinessCurrencyCodes::symbol(data.currencyCode); }

QString money(const SampleInvoiceData& data, double amount) {
  return currencySymbol(data) + SampleInvoiceData::formatCurrency(amount);
}

// Labels one half of a tax that is split in two: a shared rate of 18 is shown as 9 in brackets
// after the name. Without one rate common to the bill, or with a rate of zero, the name stands
// alone.
QString halfTaxLabel(const SampleInvoiceData& data, const QString& name, const QString& sample) {
  if (data.isDemo) return sample;
  const std::optional<double> rate = data.sharedTaxPercent();
  if (!rate || *rate <= 0) return name;
  return name + QStringLiteral(" (") + PdfInvoiceFormatters::formatPercentage(*rate / 2) + QLatin1Char(')');
}

// Rounds to the nearest whole number, halves away from zero, so 2.5 reads 3.
QString wholeQuantity(double quantity) { return QString::number(std::llround(quantity)); }

// Builds the cells in a fixed order: number, name, HSN code if asked for, quantity, rate, amount.
// That is six cells with the code and five without. paintTable() pairs cells and columns by index
// alone, so the design's columns must follow the same order.
std::vector<QStringList> itemRows(const SampleInvoiceData& data, ItemColumns columns) {
  std::vector<QStringList> rows;
  int line = 0;
  for (const SampleInvoiceItem& item : data.items) {
    QStringList cells{QString::number(++line), item.name};
    if (columns == ItemColumns::hsn) cells << item.hsnCode;
    cells << (columns == ItemColumns::withUnit ? item.quantityLabel() : wholeQuantity(item.quantity))
          << money(data, item.rate) << money(data, item.amount);
    rows.push_back(cells);
  }
  return rows;
}

void icon(QPainter& p, const QRectF& rect, char16_t codePoint, const QColor& color) {
  p.save();
  // The glyph is sized from the height of rect and kept at 1 or more, since a font needs a
  // positive size.
  p.setFont(materialIconFont(std::max(1, static_cast<int>(std::lround(rect.height())))));
  p.setPen(color);
  p.drawText(rect, Qt::AlignCenter, QString(QChar(codePoint)));
  p.restore();
}

// Imitates a blur with four translucent rounded rects, each larger than the last. Where they
// overlap the colour adds up, so the shadow is dense in the middle and fades outwards. With a blur
// of 8 the spreads are 1, 2, 3 and 4, and the sides grow by half of that, from 0.5 to 2.
void softShadow(QPainter& p, const QRectF& rect, double radius, const QColor& color, double offset, double blur) {
  p.save();
  p.setPen(Qt::NoPen);
  const int layers = 4;
  QColor layer = color;
  layer.setAlphaF(color.alphaF() / 2);
  for (int i = 0; i < layers; ++i) {
    const double spread = blur * (i + 1) / (2.0 * layers);
    p.setBrush(layer);
    p.drawRoundedRect(rect.translated(0, offset).adjusted(-spread / 2, -spread / 2 + blur / 4, spread / 2, spread / 2),
                      radius + spread / 2, radius + spread / 2);
  }
  p.restore();
}

}  // namespace preview

// Draws a real code for the link. When the link cannot be encoded it returns false before touching
// the painter, so the caller can still put something else in the box.
bool paintPaymentQr(QPainter& p, const QRectF& box, const QString& link) {
  const std::optional<pdf::QrMatrix> matrix = pdf::encodeQr(link);
  if (!matrix || matrix->size <= 0) return false;
  p.save();
  // Smoothed edges would leave pale seams between neighbouring dark modules. The restore() at the
  // end brings the old setting back.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(box, Qt::white);
  // The shorter side sets the module size, which keeps modules square: a box of 58 and a matrix of
  // 29 give 2 each. In a box that is not square the code sits at the top left.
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
  // The glyph is laid out on a grid of 7 by 7 units, so everything below scales with the box.
  const double u = std::min(box.width(), box.height()) / 7.0;
  // Three nested squares with a common centre: 2.6 units dark, 1.7 white set in by 0.45, 0.9 dark
  // set in by 0.85. It leaves the brush on color.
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
  // 4.4 + 2.6 = 7, so the far corner squares end exactly at the edge of the grid.
  finder(l + 4.4 * u, t);
  finder(l, t + 4.4 * u);
  p.setBrush(color);
  // Pairs of column and row in grid units. Each cell is 0.9 wide, leaving a thin gap to its
  // neighbour.
  const int cells[][2] = {{3, 0}, {3, 2}, {4, 3}, {5, 4}, {6, 6}, {4, 5}, {3, 4}, {5, 6}, {6, 4}, {3, 6}, {0, 3}, {2, 3}};
  for (const auto& c : cells) p.drawRect(QRectF(l + c[0] * u, t + c[1] * u, 0.9 * u, 0.9 * u));
  p.restore();
}

namespace {

using preview::lineHeight;

// Ten points, 36 degrees apart, alternate between the full radius and 45% of it, giving five tips.
// Starting at -90 degrees puts the first tip at the top, because y grows downwards.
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

double cardTextHeight(const CardText& t, double width) { return preview::height(t.text, t.font, width, t.maxLines); }

constexpr char16_t kOfficeIcon = 0xe7ee;  // domain
constexpr char16_t kBagIcon = 0xe54c;     // local_mall

}  // namespace

CardInvoicePreview::CardInvoicePreview(CardPageDesign design, SampleInvoiceData data, bool compact, QWidget* parent)
    : InvoicePreview(std::move(data), compact, parent), design_(std::move(design)) {
  // A fact the bill does not have is left out, as its PDF leaves it out.
  if (!this->data().isDemo) {
    std::erase_if(design_.details, [](const CardPageDesign::Detail& d) { return d.value.trimmed().isEmpty(); });
  }
  if (!preview::spellsAmount(this->data())) {
    design_.wordsLabel.reset();
    design_.wordsValue.reset();
    // The box flag goes with the texts: paymentHeight() adds the box padding on this flag alone
    // and would otherwise reserve room for a box that is not drawn.
    design_.wordsBoxed = false;
  }
}

void CardInvoicePreview::paintPage(QPainter& p, const QSizeF& size) const {
  const CardPageDesign& s = design_;
  p.save();
  p.fillRect(QRectF(QPointF(0, 0), size), s.page);
  const QRectF card(s.margin, s.margin, size.width() - 2 * s.margin, size.height() - 2 * s.margin);
  // Drawn before the card, which covers its middle, and before the clip below, which would cut off
  // everything outside the card.
  if (s.shadow) preview::softShadow(p, card, s.cardRadius, *s.shadow, s.shadowOffset, s.shadowBlur);
  preview::fillBox(p, card, QColor(Qt::white), s.cardBorder, s.cardBorderWidth, s.cardRadius);
  // Keeps square-cornered content, such as the full-width band, inside the rounded corners of the
  // card.
  if (s.clipCard) {
    QPainterPath clip;
    clip.addRoundedRect(card, s.cardRadius, s.cardRadius);
    p.setClipPath(clip);
  }
  QRectF content = card.adjusted(s.inset, s.inset, -s.inset, -s.inset);
  if (s.innerFrameInset) {
    const QRectF inner = card.adjusted(*s.innerFrameInset, *s.innerFrameInset, -*s.innerFrameInset, -*s.innerFrameInset);
    preview::fillBox(p, inner, std::nullopt, s.cardBorder, s.innerFrameWidth, 0);
    // With an inner frame the inset counts from that frame, not from the edge of the card.
    content = inner.adjusted(s.inset, s.inset, -s.inset, -s.inset);
  }
  if (s.band) {
    // A band runs across the whole card, past the side inset, so it is measured and painted here
    // outside the block loop. The content then begins one inset below it.
    const double h = headerHeight(card.width());
    paintHeader(p, QRectF(card.left(), card.top(), card.width(), h));
    content.setTop(card.top() + h + s.inset);
  }

  // Every block but the table takes its own height; the table takes what is left.
  const double w = content.width();
  // Adds up every block and the gap after it. The table counts as zero here, so with 700 of
  // content and 450 taken by the rest it receives 250.
  double fixed = 0;
  for (const auto& [block, gap] : s.blocks) fixed += gap + blockHeight(block, w);
  // When the other blocks need more than the page has, the table shrinks to nothing rather than to
  // a negative height, and the later blocks run on past the content's bottom.
  const double tableHeight = std::max(0.0, content.height() - fixed);
  double y = content.top();
  for (const auto& [block, gap] : s.blocks) {
    const double h = block == CardPageDesign::Block::table ? tableHeight : blockHeight(block, w);
    paintBlock(p, block, QRectF(content.left(), y, w, h));
    y += h + gap;
  }
  p.restore();
}

// Must give what the matching paint method uses. Only the table answers 0 for a block that does
// get room, because paintPage() works out its height from this sum.
double CardInvoicePreview::blockHeight(CardPageDesign::Block block, double width) const {
  const CardPageDesign& s = design_;
  switch (block) {
    case CardPageDesign::Block::header:
      return s.band ? 0 : headerHeight(width);  // a band header stands above the inset column
    case CardPageDesign::Block::rule:
      return s.ruleSpace;
    case CardPageDesign::Block::parties:
      return partiesHeight(width);
    case CardPageDesign::Block::details:
      return detailsHeight();
    case CardPageDesign::Block::table:
      return 0;
    case CardPageDesign::Block::payment:
      return paymentHeight(width);
    case CardPageDesign::Block::footer:
      return footerHeight();
  }
  return 0;
}

void CardInvoicePreview::paintBlock(QPainter& p, CardPageDesign::Block block, const QRectF& area) const {
  const CardPageDesign& s = design_;
  switch (block) {
    case CardPageDesign::Block::header:
      if (!s.band) paintHeader(p, area);
      break;
    case CardPageDesign::Block::rule:
      // The line lies in the middle of its space: with a space of 10 and a thickness of 2 it
      // starts 4 below the top.
      p.fillRect(QRectF(area.left(), area.top() + (s.ruleSpace - s.ruleThickness) / 2, area.width(), s.ruleThickness),
                 s.ruleColor);
      break;
    case CardPageDesign::Block::parties:
      paintParties(p, area);
      break;
    case CardPageDesign::Block::details:
      paintDetails(p, area);
      break;
    case CardPageDesign::Block::table:
      paintTable(p, area);
      break;
    case CardPageDesign::Block::payment:
      paintPayment(p, area);
      break;
    case CardPageDesign::Block::footer:
      paintFooter(p, area);
      break;
  }
}

// The header is as tall as the tallest of its left texts, its right texts and the logo, if there
// is one.
double CardInvoicePreview::headerHeight(double width) const {
  const CardPageDesign& s = design_;
  const double left = cardTextHeight(s.headerName, width) + cardTextHeight(s.headerSub, width);
  const double right = cardTextHeight(s.headerTitle, width) + cardTextHeight(s.headerNumber, width);
  double h = std::max({left, right, s.logo == CardPageDesign::Logo::none ? 0.0 : s.logoSize});
  // A band also needs room for the star badge, padding above and below, and the line of 4 at its
  // foot. Texts of 30, a badge of 36 and a padding of 10 give 36 + 20 + 4 = 60.
  if (s.band) h = std::max(h, s.badgeSize) + 2 * s.bandPadding + 4;
  return h;
}

void CardInvoicePreview::paintHeader(QPainter& p, const QRectF& area) const {
  const CardPageDesign& s = design_;
  QRectF inner = area;
  if (s.band) {
    p.fillRect(area, *s.band);
    p.fillRect(QRectF(area.left(), area.bottom() - 4, area.width(), 4), s.bandLine);
    // Takes off exactly what headerHeight() added, so the content is centred in the band above its
    // foot line.
    inner = area.adjusted(s.bandPadding, s.bandPadding, -s.bandPadding, -s.bandPadding - 4);
  }
  // The right column is as wide as its longer text but at most 45% of the header, so a long number
  // cannot push out the business name. The extra 1 is slack, so that rounding does not shorten a
  // text that just fits.
  const double rightWidth = std::min(inner.width() * 0.45, std::max(preview::width(s.headerTitle.text, s.headerTitle.font),
                                                                     preview::width(s.headerNumber.text, s.headerNumber.font)) + 1);
  const bool centred = s.headerCentred || s.band.has_value();
  // Each part of the header is placed by its own height: around the middle in a centred header or
  // a band, otherwise flush with the top.
  auto topFor = [&](double h) { return centred ? inner.center().y() - h / 2 : inner.top(); };
  double x = inner.left();
  // A band shows the star badge in place of the logo. Either one moves x to the right, and the
  // left texts take what remains before the right column.
  if (s.band) {
    const QRectF badge(x, topFor(s.badgeSize), s.badgeSize, s.badgeSize);
    p.setPen(Qt::NoPen);
    p.setBrush(s.badgeFill);
    p.drawRoundedRect(badge, s.badgeSize * 0.22, s.badgeSize * 0.22);
    cardStar(p, badge.center(), s.badgeSize * 0.32, Qt::white);
    x = badge.right() + s.logoGap;
  } else if (s.logo != CardPageDesign::Logo::none) {
    const QRectF logo(x, topFor(s.logoSize), s.logoSize, s.logoSize);
    preview::fillBox(p, logo, s.logoFill, std::nullopt, 0, s.logoRadius);
    const QRectF glyph(logo.center().x() - s.logoGlyph / 2, logo.center().y() - s.logoGlyph / 2, s.logoGlyph,
                       s.logoGlyph);
    preview::icon(p, glyph, s.logo == CardPageDesign::Logo::office ? kOfficeIcon : kBagIcon, Qt::white);
    x = logo.right() + s.logoGap;
  }
  const double leftWidth = inner.right() - rightWidth - s.headerGap - x;
  const double leftH = cardTextHeight(s.headerName, leftWidth) + cardTextHeight(s.headerSub, leftWidth);
  double y = topFor(leftH);
  y += preview::text(p, QRectF(x, y, leftWidth, leftH), s.headerName);
  preview::text(p, QRectF(x, y, leftWidth, leftH), s.headerSub);
  // Only the left edge of this rect is used, so it has no height.
  const QRectF right(inner.right() - rightWidth, 0, rightWidth, 0);
  const double rightH = cardTextHeight(s.headerTitle, rightWidth) + cardTextHeight(s.headerNumber, rightWidth);
  y = topFor(rightH);
  y += preview::text(p, QRectF(right.left(), y, rightWidth, rightH), s.headerTitle, Qt::AlignRight);
  preview::text(p, QRectF(right.left(), y, rightWidth, rightH), s.headerNumber, Qt::AlignRight);
}

// Both party boxes get the height of the fuller one, so their bottoms line up. An empty address,
// phone or GSTIN costs neither a line nor its gap. Title, name, phone and GSTIN count as one line
// each; the address alone is measured with wrapping.
double CardInvoicePreview::partiesHeight(double width) const {
  const CardPageDesign& s = design_;
  // The text width inside one box: for a total of 300, a gap of 10 and a padding of 8 it is 290 /
  // 2 - 16 = 129.
  const double w = (width - s.partyGap) / 2 - 2 * s.partyPadding;
  double h = 0;
  for (const CardPageDesign::Party* party : {&s.from, &s.to}) {
    double ph = lineHeight(s.partyTitle.font) + s.partyTitleGap + lineHeight(s.partyName.font);
    if (!party->address.isEmpty()) {
      ph += s.partyLineGap + preview::height(party->address, s.partyAddress.font, w, s.partyAddress.maxLines);
    }
    if (!party->phone.isEmpty()) ph += s.partyLineGap + lineHeight(s.partyPhone.font);
    if (!party->gstin.isEmpty()) ph += s.partyLineGap + lineHeight(s.partyGstin.font);
    h = std::max(h, ph);
  }
  return h + 2 * s.partyPadding;
}

void CardInvoicePreview::paintParties(QPainter& p, const QRectF& area) const {
  const CardPageDesign& s = design_;
  const double w = (area.width() - s.partyGap) / 2;
  int index = 0;
  for (const CardPageDesign::Party* party : {&s.from, &s.to}) {
    // index++ moves the second box over by one box width and the gap.
    const QRectF box(area.left() + index++ * (w + s.partyGap), area.top(), w, area.height());
    if (s.partyFill || s.partyBorder) preview::fillBox(p, box, s.partyFill, s.partyBorder, s.partyBorderWidth, s.partyRadius);
    const QRectF inner = box.adjusted(s.partyPadding, s.partyPadding, -s.partyPadding, -s.partyPadding);
    double y = inner.top();
    auto line = [&](const QString& value, const CardText& style) {
      y += preview::text(p, QRectF(inner.left(), y, inner.width(), inner.bottom() - y), value, style.font, style.color,
                         Qt::AlignLeft, style.maxLines);
    };
    line(party->title.toUpper(), s.partyTitle);
    // Set from the font sizes, not from what line() added. An empty title paints nothing and adds
    // 0, but partiesHeight() has reserved a line for it; the same goes for the name below.
    y = inner.top() + lineHeight(s.partyTitle.font) + s.partyTitleGap;
    line(party->name, s.partyName);
    y = inner.top() + lineHeight(s.partyTitle.font) + s.partyTitleGap + lineHeight(s.partyName.font);
    if (!party->address.isEmpty()) {
      y += s.partyLineGap;
      line(party->address, s.partyAddress);
    }
    if (!party->phone.isEmpty()) {
      y += s.partyLineGap;
      line(QStringLiteral("Phone: ") + party->phone, s.partyPhone);
    }
    if (!party->gstin.isEmpty()) {
      y += s.partyLineGap;
      line(QStringLiteral("GSTIN: ") + party->gstin, s.partyGstin);
    }
  }
}

// Copies the box settings into the design in one go and builds both fonts, label and value, in
// bold. Colours of the values are not set here, as each detail carries its own.
void CardPageDesign::setDetailsBox(const DetailsBox& box) {
  detailsFill = box.fill;
  detailsBorder = box.border;
  detailsBorderWidth = box.borderWidth;
  detailsRadius = box.radius;
  detailsPadX = box.padX;
  detailsPadY = box.padY;
  detailLabelFont = preview::font(box.labelSize, QFont::Bold);
  detailLabelColor = box.labelColor;
  detailGap = box.gap;
  detailValueFont = preview::font(box.valueSize, QFont::Bold);
}

// One label line over one value line, whatever the width and the number of details. An empty list
// therefore still takes up the row, and paintDetails() still draws its box.
double CardInvoicePreview::detailsHeight() const {
  const CardPageDesign& s = design_;
  return 2 * s.detailsPadY + lineHeight(s.detailLabelFont) + s.detailGap + lineHeight(s.detailValueFont);
}

void CardInvoicePreview::paintDetails(QPainter& p, const QRectF& area) const {
  const CardPageDesign& s = design_;
  if (s.detailsFill || s.detailsBorder) {
    preview::fillBox(p, area, s.detailsFill, s.detailsBorder, s.detailsBorderWidth, s.detailsRadius);
  }
  if (s.details.empty()) return;
  const QRectF inner = area.adjusted(s.detailsPadX, s.detailsPadY, -s.detailsPadX, -s.detailsPadY);
  // Spread from edge to edge: the first pair at the left edge, the last ending at the right edge.
  const int n = static_cast<int>(s.details.size());
  std::vector<double> widths;
  double used = 0;
  for (const CardPageDesign::Detail& d : s.details) {
    // A cell is as wide as the longer of its label and value, plus 1 of slack.
    widths.push_back(std::max(preview::width(d.label, s.detailLabelFont), preview::width(d.value, s.detailValueFont)) + 1);
    used += widths.back();
  }
  // The free width is shared between the cells: three cells of 60 in 300 leave 120, so 60 between
  // each, and they start at 0, 120 and 240. A single cell has no gap, which also avoids dividing
  // by zero.
  const double space = n > 1 ? std::max(0.0, (inner.width() - used) / (n - 1)) : 0;
  // Cells that are too wide together shrink in proportion: 400 wanted in 300 gives each 75% of its
  // width, with no space between.
  const double share = used > inner.width() ? inner.width() / used : 1.0;
  double x = inner.left();
  for (int i = 0; i < n; ++i) {
    const double cellWidth = widths[static_cast<size_t>(i)] * share;
    const CardPageDesign::Detail& d = s.details[static_cast<size_t>(i)];
    preview::text(p, QRectF(x, inner.top(), cellWidth, inner.height()), d.label, s.detailLabelFont, s.detailLabelColor);
    preview::text(p, QRectF(x, inner.top() + lineHeight(s.detailLabelFont) + s.detailGap, cellWidth, inner.height()),
                  d.value, s.detailValueFont, d.color);
    x += cellWidth + space;
  }
}

void CardInvoicePreview::paintTable(QPainter& p, const QRectF& area) const {
  const CardPageDesign& s = design_;
  p.save();
  if (s.clipTable) {
    QPainterPath frame;
    frame.addRoundedRect(area, s.tableRadius, s.tableRadius);
    // Intersecting keeps the card's own clip from paintPage() in force; replacing it would let the
    // table paint over the rounded corners.
    p.setClipPath(frame, Qt::IntersectClip);
  }
  int flexes = 0;
  for (const CardPageDesign::Column& c : s.columns) flexes += c.flex;
  // A fixed rowHeight applies to the head and the body alike; without one each takes its own
  // font's line plus the padding.
  const double headHeight = s.rowHeight > 0 ? s.rowHeight : lineHeight(s.headFont) + 2 * s.cellPadY;
  const double bodyHeight = s.rowHeight > 0 ? s.rowHeight : lineHeight(s.cellFont) + 2 * s.cellPadY;
  std::vector<double> xs{area.left()};
  // Collects column edges, one more than there are columns, from the flex shares: flexes 1, 3 and
  // 2 across 300 give widths of 50, 150 and 100. The lower bound of 1 avoids dividing by zero when
  // no flex is set.
  for (const CardPageDesign::Column& c : s.columns) xs.push_back(xs.back() + area.width() * c.flex / std::max(1, flexes));
  auto row = [&](double y, double h, const QStringList& cells, const QFont& font, const QColor& color, bool body) {
    for (size_t i = 0; i < s.columns.size(); ++i) {
      Qt::Alignment align = s.columns[i].align;
      // Some columns align their head differently from their cells; those listed here go left in
      // the body while the head keeps the column's own alignment.
      if (body && std::find(s.bodyLeftColumns.begin(), s.bodyLeftColumns.end(), static_cast<int>(i)) !=
                      s.bodyLeftColumns.end()) {
        align = Qt::AlignLeft;
      }
      preview::centred(p, QRectF(xs[i] + s.cellPadX, y, xs[i + 1] - xs[i] - 2 * s.cellPadX, h),
                       cells.value(static_cast<int>(i)), font, color, align);
    }
  };
  if (s.headFill) p.fillRect(QRectF(area.left(), area.top(), area.width(), headHeight), *s.headFill);
  QStringList heads;
  for (const CardPageDesign::Column& c : s.columns) heads << c.head;
  row(area.top(), headHeight, heads, s.headFont, s.headText, false);
  double y = area.top() + headHeight;
  if (s.gridLines) p.fillRect(QRectF(area.left(), y - s.rowRuleWidth / 2, area.width(), s.rowRuleWidth), s.rowRule);
  // Rows that do not fit are left out. In a height of 100 with a head of 20 and rows of 18, an
  // unclipped table shows four rows, ending at 92; a clipped one starts a fifth and cuts it at its
  // frame.
  for (const QStringList& cells : s.rows) {
    if (!s.clipTable && y + bodyHeight > area.bottom()) break;  // an unclipped frame shows whole rows only
    if (y >= area.bottom()) break;
    row(y, bodyHeight, cells, s.cellFont, s.cellText, true);
    y += bodyHeight;
    // The rule lies inside the bottom of its row, so it adds nothing to the row height.
    p.fillRect(QRectF(area.left(), y - s.rowRuleWidth, area.width(), s.rowRuleWidth), s.rowRule);
  }
  if (s.gridLines) {
    // Skips the first and last edge, where the outer border runs, and stops at the last painted
    // row instead of crossing the empty space below.
    for (size_t i = 1; i + 1 < xs.size(); ++i) {
      p.fillRect(QRectF(xs[i] - s.rowRuleWidth / 2, area.top(), s.rowRuleWidth, y - area.top()), s.rowRule);
    }
  }
  p.restore();
  // After restore(), because the table's clip would cut away the outer half of the border line.
  preview::fillBox(p, area, std::nullopt, s.tableBorder, s.tableBorderWidth, s.tableRadius);
}

// Compares two columns, words and payment on the left, totals and signature on the right, and
// returns the taller. It follows the steps of paintPayment(), so a new line or gap has to be added
// to both.
double CardInvoicePreview::paymentHeight(double width) const {
  const CardPageDesign& s = design_;
  const double leftWidth = width - s.totalsWidth - s.paymentGap;
  double left = 0;
  if (s.wordsLabel) left += lineHeight(s.wordsLabel->font) + s.wordsGap;
  if (s.wordsValue) left += cardTextHeight(*s.wordsValue, leftWidth - 2 * s.wordsPad);
  if (s.wordsBoxed) left += 2 * s.wordsPad;
  if (s.payment) {
    const CardPageDesign::Payment& pay = *s.payment;
    double lines = 0;
    for (size_t i = 0; i < pay.lines.size(); ++i) {
      // lineGaps[i - 1] is the space above line i. The test i > 0 has to come first, as i - 1
      // would wrap around for an unsigned zero. Lines without an entry get no gap: three lines
      // with one entry are spaced only between the first two.
      lines += lineHeight(pay.lines[i].font) + (i > 0 && i - 1 < pay.lineGaps.size() ? pay.lineGaps[i - 1] : 0);
    }
    // The gap counts only with something above the payment part. The row is as high as its square
    // or its lines, whichever is taller.
    left += (left > 0 ? pay.gapAbove : 0) + std::max(pay.square, lines) + (pay.panel ? 2 * pay.panelPad : 0);
  }
  const double row = lineHeight(s.totalLabelFont) + 2 * s.totalPadY;
  double right = row * (s.totals.size() + s.afterGrand.size()) + s.dividerSpace;
  right += std::max(lineHeight(s.grandLabel.font), lineHeight(s.grandValue.font)) + (s.grandFill ? 2 * s.grandPad : 0);
  // The 0.5 is the thickness of the signature line, which has a gap above and below it.
  double sign = lineHeight(s.signatory.font) + 2 * s.signLineGap + 0.5;
  if (s.signatureWord) sign += lineHeight(s.signatureWord->font);
  // Stamp and signature stand side by side, so the taller one counts and not their sum.
  if (s.stamp != CardPageDesign::Stamp::none) sign = std::max(sign, s.stampSize);
  right += s.signGap + sign;
  return std::max(left, right);
}

void CardInvoicePreview::paintPayment(QPainter& p, const QRectF& area) const {
  const CardPageDesign& s = design_;
  const QRectF left(area.left(), area.top(), area.width() - s.totalsWidth - s.paymentGap, area.height());
  double y = left.top();
  if (s.wordsLabel || s.wordsValue) {
    const double textWidth = left.width() - 2 * s.wordsPad;
    double h = (s.wordsLabel ? lineHeight(s.wordsLabel->font) + s.wordsGap : 0) +
               (s.wordsValue ? cardTextHeight(*s.wordsValue, textWidth) : 0);
    if (s.wordsBoxed) {
      preview::fillBox(p, QRectF(left.left(), y, left.width(), h + 2 * s.wordsPad), s.wordsFill, s.wordsBorder, 0.5,
                       s.wordsRadius);
    }
    double ty = y + s.wordsPad;
    if (s.wordsLabel) {
      preview::text(p, QRectF(left.left() + s.wordsPad, ty, textWidth, h), *s.wordsLabel);
      ty += lineHeight(s.wordsLabel->font) + s.wordsGap;
    }
    if (s.wordsValue) preview::text(p, QRectF(left.left() + s.wordsPad, ty, textWidth, h), *s.wordsValue);
    y += h + 2 * s.wordsPad;
  }
  if (s.payment) {
    const CardPageDesign::Payment& pay = *s.payment;
    // No gap when no words were painted, matching the test in paymentHeight().
    if (y > left.top()) y += pay.gapAbove;
    double linesHeight = 0;
    for (size_t i = 0; i < pay.lines.size(); ++i) {
      linesHeight += lineHeight(pay.lines[i].font) + (i > 0 && i - 1 < pay.lineGaps.size() ? pay.lineGaps[i - 1] : 0);
    }
    const double rowHeight = std::max(pay.square, linesHeight);
    const double pad = pay.panel ? pay.panelPad : 0;
    if (pay.panel) {
      preview::fillBox(p, QRectF(left.left(), y, left.width(), rowHeight + 2 * pad), pay.panel, pay.panelBorder,
                       pay.panelBorderWidth, pay.panelRadius);
    }
    const QRectF square(left.left() + pad, y + pad + (rowHeight - pay.square) / 2, pay.square, pay.square);
    preview::fillBox(p, square, QColor(Qt::white), pay.squareBorder, 0.5, pay.squareRadius);
    const double glyph = pay.square * pay.glyphShare;
    // This is the drawn glyph from paintQrGlyph(), not a code that can be scanned.
    paintQrGlyph(p, QRectF(square.center().x() - glyph / 2, square.center().y() - glyph / 2, glyph, glyph), pay.glyph);
    const double tx = square.right() + pay.gap;
    const double tw = left.right() - pad - tx;
    double ty = y + pad + (rowHeight - linesHeight) / 2;
    for (size_t i = 0; i < pay.lines.size(); ++i) {
      if (i > 0 && i - 1 < pay.lineGaps.size()) ty += pay.lineGaps[i - 1];
      preview::text(p, QRectF(tx, ty, tw, lineHeight(pay.lines[i].font)), pay.lines[i]);
      ty += lineHeight(pay.lines[i].font);
    }
  }

  // Totals.
  const QRectF right(area.right() - s.totalsWidth, area.top(), s.totalsWidth, area.height());
  const double rowHeight = lineHeight(s.totalLabelFont) + 2 * s.totalPadY;
  const double valueGap = 8;
  y = right.top();
  auto totalRow = [&](const CardPageDesign::Total& t) {
    // The value takes the width of its text, up to 60% of the column, and the label gets the rest
    // less valueGap. In a column of 200 a value may grow to 120, which leaves 72 for the label.
    const double valueWidth = std::min(right.width() * 0.6, preview::width(t.value, s.totalValueFont) + 1);
    preview::text(p, QRectF(right.left(), y + s.totalPadY, right.width() - valueWidth - valueGap, rowHeight), t.label,
                  s.totalLabelFont, s.totalLabelColor);
    preview::text(p, QRectF(right.right() - valueWidth, y + s.totalPadY, valueWidth, rowHeight), t.value,
                  s.totalValueFont, t.color, Qt::AlignRight);
    y += rowHeight;
  };
  for (const CardPageDesign::Total& t : s.totals) totalRow(t);
  p.fillRect(QRectF(right.left(), y + (s.dividerSpace - s.dividerThickness) / 2, right.width(), s.dividerThickness),
             s.dividerColor);
  y += s.dividerSpace;
  const double grandHeight = std::max(lineHeight(s.grandLabel.font), lineHeight(s.grandValue.font));
  // The padding exists only around a filled grand total; without a fill its texts line up with the
  // rows above.
  const double gp = s.grandFill ? s.grandPad : 0;
  if (s.grandFill) p.fillRect(QRectF(right.left(), y, right.width(), grandHeight + 2 * gp), *s.grandFill);
  const QRectF grand(right.left() + gp, y + gp, right.width() - 2 * gp, grandHeight);
  const double grandValueWidth = std::min(grand.width() * 0.6, preview::width(s.grandValue.text, s.grandValue.font) + 1);
  // Label and value may have different font sizes, so each is centred in the shared height.
  preview::centred(p, QRectF(grand.left(), grand.top(), grand.width() - grandValueWidth - valueGap, grandHeight),
                   s.grandLabel.text, s.grandLabel.font, s.grandLabel.color);
  preview::centred(p, QRectF(grand.right() - grandValueWidth, grand.top(), grandValueWidth, grandHeight),
                   s.grandValue.text, s.grandValue.font, s.grandValue.color, Qt::AlignRight);
  y += grandHeight + 2 * gp;
  // These rows follow the grand total but look like the ones above it, so they use the same
  // lambda, which moves y on.
  for (const CardPageDesign::Total& t : s.afterGrand) totalRow(t);
  y += s.signGap;

  // Stamp and signature.
  double signWidth = std::max(s.signLineWidth, preview::width(s.signatory.text, s.signatory.font) + 1);
  // Wide enough for the line and both texts, so each can be centred on the same axis.
  if (s.signatureWord) signWidth = std::max(signWidth, preview::width(s.signatureWord->text, s.signatureWord->font) + 1);
  const bool stamped = s.stamp != CardPageDesign::Stamp::none;
  const double rowWidth = signWidth + (stamped ? s.stampSize + s.stampGap : 0);
  double x = s.signCentred ? right.center().x() - signWidth / 2 : right.right() - rowWidth;
  if (stamped) {
    const QRectF stamp(x, y, s.stampSize, s.stampSize);
    p.save();
    p.setPen(QPen(s.stampBorder, s.stampBorderWidth));
    p.setBrush(Qt::NoBrush);
    if (s.stamp == CardPageDesign::Stamp::circle) {
      p.drawEllipse(stamp);
    } else {
      p.drawRect(stamp);
    }
    p.restore();
    preview::centred(p, stamp, s.stampLabel.text, s.stampLabel.font, s.stampLabel.color, Qt::AlignHCenter);
    // From here on x is the left edge of the signature, beside the stamp.
    x += s.stampSize + s.stampGap;
  }
  double sy = y;
  if (stamped) {
    double signHeight = lineHeight(s.signatory.font) + 2 * s.signLineGap + 0.5;
    if (s.signatureWord) signHeight += lineHeight(s.signatureWord->font);
    // A signature lower than the stamp is centred against it: a stamp of 40 and a signature of 24
    // shift it down by 8. A taller signature starts level with the stamp.
    sy = y + std::max(0.0, (s.stampSize - signHeight) / 2);
  }
  if (s.signatureWord) {
    sy += preview::text(p, QRectF(x, sy, signWidth, lineHeight(s.signatureWord->font)), *s.signatureWord,
                        Qt::AlignHCenter);
  }
  sy += s.signLineGap;
  p.fillRect(QRectF(x + (signWidth - s.signLineWidth) / 2, sy, s.signLineWidth, 0.5), s.signLineColor);
  sy += 0.5 + s.signLineGap;
  preview::text(p, QRectF(x, sy, signWidth, lineHeight(s.signatory.font)), s.signatory, Qt::AlignHCenter);
}

double CardInvoicePreview::footerHeight() const {
  const CardPageDesign& s = design_;
  return s.footerLine + s.footerGap + std::max(lineHeight(s.footerLeft.font), lineHeight(s.footerRight.font));
}

// The right text is measured first and keeps its full width. The left one gets what remains, less
// a gap of 8, and both are centred in the height below the line, so fonts of different sizes still
// sit level.
void CardInvoicePreview::paintFooter(QPainter& p, const QRectF& area) const {
  const CardPageDesign& s = design_;
  p.fillRect(QRectF(area.left(), area.top(), area.width(), s.footerLine), s.footerLineColor);
  const double top = area.top() + s.footerLine + s.footerGap;
  const double h = area.bottom() - top;
  const double rightWidth = preview::width(s.footerRight.text, s.footerRight.font) + 1;
  preview::centred(p, QRectF(area.left(), top, area.width() - rightWidth - 8, h), s.footerLeft.text, s.footerLeft.font,
                   s.footerLeft.color);
  preview::centred(p, QRectF(area.right() - rightWidth, top, rightWidth, h), s.footerRight.text, s.footerRight.font,
                   s.footerRight.color, Qt::AlignRight);
}

}  // namespace zk
