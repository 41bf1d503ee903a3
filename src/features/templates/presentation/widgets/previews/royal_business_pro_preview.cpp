/*
 * Paints a complete invoice page with QPainter calls. paintPage fits a white page into the given
 * size, packs the painter, sample, scale and fonts into a RoyalPage, and calls the block painters
 * from top to bottom, passing each the y where it starts. The bottom blocks, the words bar and the
 * footer get heights worked out beforehand, and the item table takes what is left between them and
 * the header. A spacing changed inside one of those blocks therefore has to be changed in the sums
 * of paintPage too.
 */
#include "features/templates/presentation/widgets/previews/royal_business_pro_preview.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "core/utils/gst_halves.h"
#include "features/templates/presentation/widgets/previews/preview_decorations.h"
#include "features/templates/presentation/widgets/previews/card_invoice_preview.h"
#include "features/templates/presentation/widgets/previews/template_preview_builders.h"
#include "shared/models/business_currency.h"

namespace zk {

namespace {

const QColor kRoyalNavy(0x0A1B3A);
const QColor kRoyalGold(0xCA9C5E);
const QColor kRoyalLine(0xE2E8F0);
const QColor kRoyalPanel(0xF8FAFC);
const QColor kRoyalText(0x1E293B);
const QColor kRoyalMuted(0x64748B);
// Page width over height, about 0.707, the proportion of an A4 sheet. A page 500 wide becomes 707
// high.
constexpr double kRoyalRatio = 500.0 / 707.0;

// Code points for preview::icon. They all lie in Unicode's private use area, so they show a
// picture only in an icon font that assigns these positions.
constexpr char16_t kRoyalPin = 0xe0c8, kRoyalPhone = 0xe0cd, kRoyalMail = 0xe0be, kRoyalCart = 0xe8cc,
                   kRoyalReceipt = 0xe8b0, kRoyalPercent = 0xeb58, kRoyalRupee = 0xeaf7, kRoyalBank = 0xe84f,
                   kRoyalPayments = 0xef63, kRoyalNotes = 0xe26c, kRoyalSeal = 0xef76, kRoyalQr = 0xef6b,
                   kRoyalCheque = 0xe870, kRoyalCash = 0xe227;

// `money` without its currency sign.
QString royalPlain(double amount) { return SampleInvoiceData::formatCurrency(amount); }

// Cuts towards zero and does not round: 18.0 gives "18". The value has to fit a long long.
QString royalTruncated(double value) { return QString::number(static_cast<long long>(std::trunc(value))); }

// What every block of the page paints with: the painter, the sample, the scale, the page's
// content area and its body text.
struct RoyalPage {
  // The painter and the sample are held by reference, so a RoyalPage must not outlive the
  // paintPage call that builds it.
  QPainter& p;
  const SampleInvoiceData& d;
  double s;
  QRectF content;
  QFont body;
  QFont bodyBold;
  // Height of one line of `body`, used as the basic row height in all blocks.
  double line;

  // Multiplies by the scale itself, so callers pass the full-size figure. At scale 0.6 a 9 becomes
  // 5.4; passing 9 * s would shrink it twice, to 3.24.
  QFont font(double size, int weight = QFont::Medium, bool italic = false, PreviewFace face = PreviewFace::sans) const {
    return preview::font(size * s, weight, italic, face);
  }
};

// The emblem and the business on the left, the invoice tab and facts on the right; the
// height below them.
double paintRoyalHeader(const RoyalPage& g, double y) {
  QPainter& p = g.p;
  const SampleInvoiceData& d = g.d;
  const double s = g.s;
  const QRectF& content = g.content;
  const QFont& body = g.body;
  const QFont& bodyBold = g.bodyBold;
  const double line = g.line;
  // A shorthand for g.font. The defaults are repeated because a lambda does not take over those of
  // the function it calls.
  const auto font = [&g](double size, int weight = QFont::Medium, bool italic = false,
                          PreviewFace face = PreviewFace::sans) { return g.font(size, weight, italic, face); };
  const double leftWidth = content.width() * 0.6;
  const QRectF emblem(content.left(), y, 54 * s, 64 * s);
  p.save();
  // The emblem painter draws from (0, 0), so the origin is moved to the emblem's corner and put
  // back by the restore.
  p.translate(emblem.topLeft());
  RoyalEmblemPainter{kRoyalGold, kRoyalNavy}.paint(p, emblem.size());
  p.restore();
  QFont royal = font(7, QFont::Black);
  royal.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  // The word overlaps the lowest part of the emblem, ending 4 * s above its bottom, in a box 6 * s
  // wider on each side: 66 instead of 54 at full scale.
  preview::text(p, QRectF(emblem.left() - 6 * s, emblem.bottom() - 4 * s - preview::lineHeight(royal),
                          emblem.width() + 12 * s, preview::lineHeight(royal)),
                QStringLiteral("ROYAL"), royal, kRoyalNavy, Qt::AlignHCenter);
  const double nameX = emblem.right() + 10 * s;
  // What the left 60% has left after the emblem and the gaps. With content 500 wide at full scale
  // that is 300 - 64 - 8 = 228.
  const double nameWidth = content.left() + leftWidth - nameX - 8 * s;
  QFont nameFont = font(18, QFont::Bold, false, PreviewFace::serif);
  nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  double ly = y + preview::text(p, QRectF(nameX, y, nameWidth, 60 * s), d.businessName.toUpper(), nameFont, kRoyalNavy,
                                Qt::AlignLeft, 2) + 4 * s;
  std::vector<std::pair<char16_t, QString>> details{{kRoyalPin, d.businessAddress}, {kRoyalPhone, d.businessPhone}};
  // The email is optional; a missing or empty one gets no row, as its icon would otherwise stand
  // alone.
  if (d.businessEmail && !d.businessEmail->isEmpty()) details.push_back({kRoyalMail, *d.businessEmail});
  for (const auto& [icon, value] : details) {
    preview::icon(p, QRectF(nameX, ly + 1, line - 2, line - 2), icon, kRoyalMuted);
    // preview::text's result is used as the height it took. The row is at least one line high, so
    // an empty value still leaves room for its icon and the next row does not slide over it.
    ly += std::max(line, preview::text(p, QRectF(nameX + line + 2 * s, ly, nameWidth - line, line * 2), value, body,
                                       kRoyalText, Qt::AlignLeft, 2)) + 2 * s;
  }
  // Only the left, right and width of this rectangle are used, which is why its height is zero.
  const QRectF right(content.left() + leftWidth, y, content.width() - leftWidth, 0);
  QFont tabFont = font(14, QFont::Bold);
  tabFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  // The padding of 36 * s has to cover the rounded left side and the stretch of the tab that lies
  // beyond the content area. The tab is shifted 16 * s to the right, which cancels the page inset
  // and brings its square end flush with the page edge.
  const double tabWidth = preview::width(QStringLiteral("INVOICE"), tabFont) + 36 * s;
  const double tabHeight = preview::lineHeight(tabFont) + 10 * s;
  {
    // Rounded on the left, square on the right.
    const QRectF tab(right.right() - tabWidth + 16 * s, y + 16 * s, tabWidth, tabHeight);
    QPainterPath path;
    const double r = 12 * s;
    path.moveTo(tab.right(), tab.top());
    path.lineTo(tab.left() + r, tab.top());
    path.quadTo(tab.topLeft(), QPointF(tab.left(), tab.top() + r));
    path.lineTo(tab.left(), tab.bottom() - r);
    path.quadTo(tab.bottomLeft(), QPointF(tab.left() + r, tab.bottom()));
    path.lineTo(tab.bottomRight());
    path.closeSubpath();
    p.fillPath(path, kRoyalNavy);
    preview::centred(p, tab.adjusted(14 * s, 0, 0, 0), QStringLiteral("INVOICE"), tabFont, Qt::white);
  }
  // Repeats the tab's own offset and height, so the facts begin 8 * s below it.
  double ry = y + 16 * s + tabHeight + 8 * s;
  struct Pair {
    QString label, value;
    bool highlight = false;
  };
  std::vector<Pair> pairs{{QStringLiteral("Invoice No."), d.invoiceNumber, true},
                          {QStringLiteral("Date"), SampleInvoiceData::formatDate(d.invoiceDate), false}};
  // The due date, terms and reference get a row only when they are set, so the list can shrink to
  // the number and the date.
  if (d.dueDate) pairs.push_back({QStringLiteral("Due Date"), d.formattedDueDate(), false});
  if (d.paymentTerms && !d.paymentTerms->isEmpty()) pairs.push_back({QStringLiteral("Payment Terms"), *d.paymentTerms, false});
  if (d.reference && !d.reference->isEmpty()) pairs.push_back({QStringLiteral("Reference"), *d.reference, false});
  for (const Pair& pair : pairs) {
    const QString label = pair.label + QStringLiteral(" : ");
    // The value sits against the right edge and its label directly to its left, so labels do not
    // line up in a column. In a column 200 wide, a value measuring 80 gets 81, while one measuring
    // 150 is held to 120 so that the label keeps some room.
    const double vw = std::min(right.width() * 0.6, preview::width(pair.value, bodyBold) + 1);
    const double lw = preview::width(label, bodyBold) + 1;
    preview::text(p, QRectF(right.right() - vw, ry, vw, line), pair.value, bodyBold,
                  pair.highlight ? kRoyalGold : kRoyalText, Qt::AlignRight);
    preview::text(p, QRectF(right.right() - vw - lw, ry, lw, line), label, bodyBold, kRoyalNavy);
    ry += line + 3 * s;
  }
  // The emblem, the business lines and the invoice facts grow independently, so the next block
  // starts below whichever reaches lowest.
  return std::max({emblem.bottom(), ly, ry}) + 10 * s;
}

// Billed to and the four figures; the height below them.
double paintRoyalBilledTo(const RoyalPage& g, double y) {
  QPainter& p = g.p;
  const SampleInvoiceData& d = g.d;
  const double s = g.s;
  const QRectF& content = g.content;
  const QFont& body = g.body;
  const double line = g.line;
  const auto font = [&g](double size, int weight = QFont::Medium, bool italic = false,
                          PreviewFace face = PreviewFace::sans) { return g.font(size, weight, italic, face); };
  p.fillRect(QRectF(content.left(), y, content.width(), s), kRoyalLine);
  y += s + 8 * s;
  // The customer gets 5/11 of the width and the figures the rest, less a gap. With content 440
  // wide at full scale that is 200 for the customer and 230 for the figures, which start at 210.
  const double billedWidth = content.width() * 5 / 11;
  QFont tabSmall = font(9, QFont::Bold);
  tabSmall.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  const QRectF billedTab(content.left(), y, preview::width(QStringLiteral("BILLED TO"), tabSmall) + 24 * s,
                         preview::lineHeight(tabSmall) + 6 * s);
  {
    QPainterPath path;
    const double r = 8 * s;
    path.moveTo(billedTab.topLeft());
    path.lineTo(billedTab.right() - r, billedTab.top());
    path.quadTo(billedTab.topRight(), QPointF(billedTab.right(), billedTab.top() + r));
    path.lineTo(billedTab.right(), billedTab.bottom() - r);
    path.quadTo(billedTab.bottomRight(), QPointF(billedTab.right() - r, billedTab.bottom()));
    path.lineTo(billedTab.bottomLeft());
    path.closeSubpath();
    p.fillPath(path, kRoyalNavy);
    preview::centred(p, billedTab.adjusted(10 * s, 0, 0, 0), QStringLiteral("BILLED TO"), tabSmall, Qt::white);
  }
  double by = billedTab.bottom() + 5 * s;
  by += std::max(line, preview::text(p, QRectF(content.left(), by, billedWidth, line), d.customerName,
                                     font(10, QFont::Bold), kRoyalNavy));
  by += std::max(line, preview::text(p, QRectF(content.left(), by, billedWidth, line * 2), d.customerAddress, body,
                                     kRoyalMuted, Qt::AlignLeft, 2));
  preview::icon(p, QRectF(content.left(), by + 1, line - 2, line - 2), kRoyalPhone, kRoyalMuted);
  preview::text(p, QRectF(content.left() + line + 2 * s, by, billedWidth - line, line), d.customerPhone, body, kRoyalText);
  by += line;
  const QRectF figures(content.left() + billedWidth + 10 * s, y, content.width() - billedWidth - 10 * s, 62 * s);
  preview::fillBox(p, figures, QColor(Qt::white), kRoyalLine, 0.8 * s, 8 * s);
  struct Figure {
    const char* label;
    char16_t icon;
    QString value;
    bool gold;
  };
  // The grand total's coin carries the bill's own currency sign.
  const bool rupees = BusinessCurrencyCodes::normalize(d.currencyCode) == BusinessCurrencyCodes::inr;
  const Figure stats[] = {{"TOTAL ITEMS", kRoyalCart, QString::number(d.items.size()), false},
                          {"SUB TOTAL", kRoyalReceipt, preview::money(d, d.subtotal), false},
                          {"TOTAL TAX", kRoyalPercent, preview::money(d, d.taxAmount), false},
                          {"GRAND TOTAL", rupees ? kRoyalRupee : kRoyalCash, preview::money(d, d.grandTotal), true}};
  // The four here, the loop bound and the length of `stats` belong together; a fifth figure means
  // changing all three.
  const double fw = figures.width() / 4;
  for (int i = 0; i < 4; ++i) {
    const Figure& f = stats[i];
    const QColor tone = f.gold ? kRoyalGold : kRoyalNavy;
    QColor tint = tone;
    tint.setAlphaF(f.gold ? 0.12 : 0.06);
    const double badge = 22 * s;
    // Each cell is inset by 6 * s on the left and 4 * s on the right. With fw = 60 at full scale
    // it starts at 6 and ends at 56, clear of the divider at 60.
    const QRectF cell(figures.left() + i * fw + 6 * s, figures.top(), fw - 10 * s, figures.height());
    const QRectF round(cell.left(), cell.center().y() - badge / 2, badge, badge);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(round);
    p.restore();
    preview::icon(p, round.adjusted(4 * s, 4 * s, -4 * s, -4 * s), f.icon, tone);
    const QFont label = font(7, QFont::Bold);
    const QFont value = font(10, QFont::Bold);
    const double tx = round.right() + 5 * s;
    // The label and value are centred as one pair: both boxes are placed from this joint height,
    // the value one label line lower.
    const double th = preview::lineHeight(label) + preview::lineHeight(value);
    preview::text(p, QRectF(tx, cell.center().y() - th / 2, cell.right() - tx, th), QString::fromLatin1(f.label), label,
                  kRoyalMuted);
    preview::text(p, QRectF(tx, cell.center().y() - th / 2 + preview::lineHeight(label), cell.right() - tx, th), f.value,
                  value, tone);
    // The first cell has no divider, because the border of the box already stands at its left.
    if (i > 0) p.fillRect(QRectF(figures.left() + i * fw, figures.center().y() - 12 * s, 0.8 * s, 24 * s), kRoyalLine);
  }
  // A long address can push the customer side below the figures, whose height is fixed, so the
  // lower of the two decides.
  return std::max(by, figures.bottom()) + 12 * s;
}

// Bank details, payment methods with notes, and the summary, `bottomHeight` high.
void paintRoyalBottomBlocks(const RoyalPage& g, double y, double bottomHeight, const QFont& summaryFont,
                            double summaryLine, double bandHeight) {
  QPainter& p = g.p;
  const SampleInvoiceData& d = g.d;
  const double s = g.s;
  const QRectF& content = g.content;
  const double line = g.line;
  const auto font = [&g](double size, int weight = QFont::Medium, bool italic = false,
                          PreviewFace face = PreviewFace::sans) { return g.font(size, weight, italic, face); };
  // Three columns with gaps of 8 * s. With content 440 wide at full scale the bank box is 114, the
  // middle 152 and the summary 158. The summary is measured back from the right edge, so it ends
  // exactly there whatever the first two take.
  const QRectF bank(content.left(), y, content.width() * 3 / 11 - 6 * s, bottomHeight);
  const QRectF middle(bank.right() + 8 * s, y, content.width() * 4 / 11 - 8 * s, bottomHeight);
  const QRectF summary(middle.right() + 8 * s, y, content.right() - middle.right() - 8 * s, bottomHeight);
  preview::fillBox(p, bank, kRoyalPanel, kRoyalLine, 0.8 * s, 6 * s);
  const QFont heading = font(9, QFont::Bold);
  // Returns the distance to move down, the heading's line plus 6 * s; the caller has to add it to
  // yy itself.
  auto headingAt = [&](double x, double hy, double w, char16_t icon, const QString& text) {
    const double h = preview::lineHeight(heading);
    preview::icon(p, QRectF(x, hy, h, h), icon, kRoyalGold);
    preview::text(p, QRectF(x + h + 4 * s, hy, w - h - 4 * s, h), text, heading, kRoyalNavy);
    return h + 6 * s;
  };
  double yy = bank.top() + 8 * s;
  yy += headingAt(bank.left() + 8 * s, yy, bank.width() - 16 * s, kRoyalBank, QStringLiteral("BANK DETAILS"));
  auto present = [](const std::optional<QString>& v) { return v && !v->isEmpty(); };
  // Points at the sample's own optionals, so nothing is copied. The pointers stay good because the
  // sample outlives this call.
  const std::pair<const char*, const std::optional<QString>*> bankLines[] = {{"Bank Name", &d.bankName},
                                                                             {"Account Name", &d.accountHolderName},
                                                                             {"Account No.", &d.accountNumber},
                                                                             {"IFSC Code", &d.ifscCode}};
  const double labelWidth = 62 * s;
  for (const auto& [label, value] : bankLines) {
    // An absent detail is skipped without advancing yy, so the lines that are present close up.
    if (!present(*value)) continue;
    preview::text(p, QRectF(bank.left() + 8 * s, yy, labelWidth, line), QString::fromLatin1(label), font(8), kRoyalMuted);
    preview::text(p, QRectF(bank.left() + 8 * s + labelWidth, yy, bank.width() - 16 * s - labelWidth, line),
                  QStringLiteral(": ") + **value, font(8, QFont::Bold), kRoyalText);
    yy += preview::lineHeight(font(8)) + 3 * s;
  }
  // A bank name or an account number is enough to leave this sentence out; an account name or IFSC
  // code alone is not.
  if (!present(d.bankName) && !present(d.accountNumber)) {
    preview::text(p, QRectF(bank.left() + 8 * s, yy, bank.width() - 16 * s, line * 2),
                  QStringLiteral("No bank account provided"), font(8), kRoyalMuted, Qt::AlignLeft, 2);
  }

  yy = middle.top() + 6 * s;
  yy += headingAt(middle.left(), yy, middle.width(), kRoyalPayments, QStringLiteral("PAYMENT METHODS"));
  const std::pair<char16_t, const char*> badges[] = {
      {kRoyalQr, "UPI / QR"}, {kRoyalBank, "Bank Transfer"}, {kRoyalCheque, "Cheque"}, {kRoyalCash, "Cash"}};
  const QFont badgeFont = font(6.5, QFont::Bold);
  // Four badges and three gaps of 3 * s fill the column exactly. A middle column of 153 at full
  // scale gives badges of 36 in steps of 39, and the last one ends at 117 + 36 = 153.
  const double badgeWidth = (middle.width() - 9 * s) / 4;
  // Two lines, one for the icon and one for the caption, plus 8 * s for the space around them.
  const double badgeHeight = preview::lineHeight(badgeFont) * 2 + 8 * s;
  for (int i = 0; i < 4; ++i) {
    const QRectF b(middle.left() + i * (badgeWidth + 3 * s), yy, badgeWidth, badgeHeight);
    preview::fillBox(p, b, QColor(Qt::white), kRoyalLine, 0.8 * s, 4 * s);
    const double ih = preview::lineHeight(badgeFont);
    preview::icon(p, QRectF(b.center().x() - ih / 2, b.top() + 3 * s, ih, ih), badges[i].first, kRoyalNavy);
    preview::text(p, QRectF(b.left() + 2 * s, b.top() + 4 * s + ih, b.width() - 4 * s, ih),
                  QString::fromLatin1(badges[i].second), badgeFont, kRoyalText, Qt::AlignHCenter);
  }
  yy += badgeHeight + 10 * s;
  yy += headingAt(middle.left(), yy, middle.width(), kRoyalNotes, QStringLiteral("NOTES"));
  // Notes stop once the column's height is used up, and those after that are left out.
  for (int i = 0; i < d.notes.size() && yy < middle.bottom(); ++i) {
    yy += preview::text(p, QRectF(middle.left(), yy, middle.width(), line * 2),
                        QString::number(i + 1) + QStringLiteral(". ") + d.notes[i], font(8), kRoyalText, Qt::AlignLeft,
                        2) + 2 * s;
  }

  preview::fillBox(p, summary, kRoyalPanel, kRoyalLine, 0.8 * s, 6 * s);
  const GstHalves halves = splitGstHalves(d.taxAmount);
  // These five rows and the Round Off row make the six summary lines that paintPage counts in
  // bottomHeight. Adding one here without raising that count takes the space from the payable
  // band. The taxable amount is derived here: a subtotal of 1000 with a discount of 100 shows 900.
  const std::pair<QString, QString> summaryLines[] = {
      {QStringLiteral("Sub Total"), preview::money(d, d.subtotal)},
      {QStringLiteral("Discount"), QStringLiteral("- ") + preview::money(d, d.discount)},
      {QStringLiteral("Taxable Amount"), preview::money(d, d.subtotal - d.discount)},
      {preview::halfTaxLabel(d, QStringLiteral("CGST"), QStringLiteral("CGST (9%)")), preview::money(d, halves.cgst)},
      {preview::halfTaxLabel(d, QStringLiteral("SGST"), QStringLiteral("SGST (9%)")), preview::money(d, halves.sgst)}};
  const QRectF sum = summary.adjusted(8 * s, 6 * s, -8 * s, 0);
  yy = sum.top();
  // Draws at yy and moves it down by one row, so the order of the calls is the order on the page.
  auto summaryLine_ = [&](const QString& label, const QString& value) {
    preview::centred(p, QRectF(sum.left(), yy, sum.width(), summaryLine), label, summaryFont, kRoyalText);
    preview::centred(p, QRectF(sum.left(), yy, sum.width(), summaryLine), value, font(9, QFont::Bold), kRoyalText,
                     Qt::AlignRight);
    yy += summaryLine;
  };
  for (const auto& [label, value] : summaryLines) summaryLine_(label, value);
  const QFont bandFont = font(10, QFont::Bold);
  // Spans the box from edge to edge, unlike the rows, which keep 8 * s free on both sides.
  const QRectF grand(summary.left(), yy + 2 * s, summary.width(), bandHeight);
  p.fillRect(grand, kRoyalNavy);
  preview::centred(p, grand.adjusted(8 * s, 0, -8 * s, 0), QStringLiteral("GRAND TOTAL"), bandFont, Qt::white);
  preview::centred(p, grand.adjusted(8 * s, 0, -8 * s, 0), preview::money(d, d.grandTotal), bandFont, Qt::white,
                   Qt::AlignRight);
  yy = grand.bottom() + 2 * s;
  // Printed as zero, in line with the payable band below, which repeats the grand total unchanged.
  summaryLine_(QStringLiteral("Round Off"), preview::money(d, 0));
  {
    // Takes all the height that is left. Of bottomHeight, the six rows, the first band and 12 * s
    // of gaps are used by now, which leaves bandHeight + 4 * s.
    const QRectF payable(summary.left(), yy + 2 * s, summary.width(), summary.bottom() - yy - 2 * s);
    QPainterPath path;
    const double r = 6 * s;
    // Square at the top and rounded at the bottom with the same 6 * s radius as the box, so the
    // gold does not stick out at its corners.
    path.moveTo(payable.topLeft());
    path.lineTo(payable.topRight());
    path.lineTo(payable.right(), payable.bottom() - r);
    path.quadTo(payable.bottomRight(), QPointF(payable.right() - r, payable.bottom()));
    path.lineTo(payable.left() + r, payable.bottom());
    path.quadTo(payable.bottomLeft(), QPointF(payable.left(), payable.bottom() - r));
    path.closeSubpath();
    p.fillPath(path, kRoyalGold);
    preview::centred(p, payable.adjusted(8 * s, 0, -8 * s, 0), QStringLiteral("AMOUNT PAYABLE"), bandFont, Qt::white);
    preview::centred(p, payable.adjusted(8 * s, 0, -8 * s, 0), preview::money(d, d.grandTotal), bandFont,
                     Qt::white, Qt::AlignRight);
  }
}

// Amount in words, a fixed sample sentence; the height below it.
double paintRoyalAmountInWords(const RoyalPage& g, double y, double wordsHeight) {
  QPainter& p = g.p;
  const SampleInvoiceData& d = g.d;
  const double s = g.s;
  const QRectF& content = g.content;
  const QFont& bodyBold = g.bodyBold;
  const auto font = [&g](double size, int weight = QFont::Medium, bool italic = false,
                          PreviewFace face = PreviewFace::sans) { return g.font(size, weight, italic, face); };
  const QRectF words(content.left(), y, content.width(), wordsHeight);
  preview::fillBox(p, words, kRoyalPanel, kRoyalLine, 0.8 * s, 4 * s);
  const double ih = preview::lineHeight(bodyBold);
  preview::icon(p, QRectF(words.left() + 8 * s, words.center().y() - ih / 2, ih, ih), kRoyalSeal, kRoyalNavy);
  const QString caption = QStringLiteral("AMOUNT IN WORDS : ");
  const double cw = preview::width(caption, bodyBold) + 1;
  // The icon starts 8 * s in and is `ih` wide, which leaves 4 * s between it and the caption.
  const double cx = words.left() + 12 * s + ih;
  preview::centred(p, QRectF(cx, words.top(), cw, words.height()), caption, bodyBold, kRoyalNavy);
  // The sentence starts where the measured caption ends and gets the rest of the bar, less 8 * s
  // at the right.
  preview::centred(p, QRectF(cx + cw, words.top(), words.right() - cx - cw - 8 * s, words.height()),
                   preview::amountInWords(d, QStringLiteral("Rupees Twenty Nine Thousand Only")), font(9, QFont::Bold, true),
                   kRoyalText);
  // paintPage reserves this same 10 * s in wordsBlock; the two have to stay equal for the footer
  // to keep its height.
  return words.bottom() + 10 * s;
}

// Signature, thanks and scan to pay, aligned at the bottom.
void paintRoyalFooter(const RoyalPage& g, double y) {
  QPainter& p = g.p;
  const SampleInvoiceData& d = g.d;
  const double s = g.s;
  const QRectF& content = g.content;
  const QFont& bodyBold = g.bodyBold;
  const double line = g.line;
  const auto font = [&g](double size, int weight = QFont::Medium, bool italic = false,
                          PreviewFace face = PreviewFace::sans) { return g.font(size, weight, italic, face); };
  // Reaches from y to the bottom of the content. The three parts below hang from its bottom edge,
  // so spare height shows up above them.
  const QRectF footer(content.left(), y, content.width(), content.bottom() - y);
  const double third = footer.width() / 3;
  {
    const QFont sign = font(16, QFont::Normal, false, PreviewFace::script);
    // Works upwards from the bottom: the signature, the rule and two text lines have to fit below
    // this point, so another line under the rule needs another `line` subtracted here.
    double fy = footer.bottom() - preview::lineHeight(sign) - 3 * s - line * 2 - 2 * s;
    const double gw = 120 * s;
    // The demo's sample signature; a bill's PDF carries the shop's own signature picture.
    preview::text(p, QRectF(footer.left(), fy, gw, preview::lineHeight(sign)),
                  preview::sampleOr(d, QStringLiteral("Tervil"), {}), sign, Qt::black, Qt::AlignHCenter);
    fy += preview::lineHeight(sign) + 2 * s;
    // The rule is 80 * s wide and centred under the 120 * s signature box, so it starts 20 * s in.
    p.fillRect(QRectF(footer.left() + (gw - 80 * s) / 2, fy, 80 * s, 0.8 * s), kRoyalText);
    fy += 2 * s;
    fy += preview::text(p, QRectF(footer.left(), fy, gw, line), QStringLiteral("Authorized Signature"), bodyBold,
                        kRoyalText, Qt::AlignHCenter);
    // The business name gets 20 * s more on each side than the signature, 160 * s in all, and
    // stays centred under it.
    preview::text(p, QRectF(footer.left() - 20 * s, fy, gw + 40 * s, line), QStringLiteral("For ") + d.businessName,
                  font(8), kRoyalGold, Qt::AlignHCenter);
  }
  {
    const QFont thanks = font(18, QFont::Bold, false, PreviewFace::script);
    const QFont sub = font(12, QFont::Normal, false, PreviewFace::script);
    const double th = preview::lineHeight(thanks) + preview::lineHeight(sub);
    // Just high enough for the two script lines and placed in the middle third; the second line is
    // the same box with its top moved down by the first line's height.
    const QRectF centre(footer.left() + third, footer.bottom() - th, third, th);
    preview::text(p, centre, QStringLiteral("Thank You!"), thanks, kRoyalNavy, Qt::AlignHCenter);
    preview::text(p, centre.adjusted(0, preview::lineHeight(thanks), 0, 0), QStringLiteral("For Your Business"), sub,
                  kRoyalGold, Qt::AlignHCenter);
  }
  {
    const double box = 56 * s;
    const QRectF code(footer.right() - third + 10 * s, footer.bottom() - box, box, box);
    preview::fillBox(p, code, QColor(Qt::white), kRoyalLine, 0.8 * s, 4 * s);
    // The glyph gets only a rectangle and a colour, no payment data, so it is a picture and not a
    // code for this bill. The UPI ID is printed beside it as text.
    paintQrGlyph(p, code.adjusted(6 * s, 6 * s, -6 * s, -6 * s), kRoyalNavy);
    const double tx = code.right() + 8 * s;
    preview::text(p, QRectF(tx, code.top() + 10 * s, footer.right() - tx, line), QStringLiteral("SCAN TO PAY"),
                  font(10, QFont::Bold), kRoyalNavy);
    preview::text(p, QRectF(tx, code.top() + 12 * s + line, footer.right() - tx, line),
                  QStringLiteral("UPI ID: ") + d.upiId, font(8), kRoyalText);
  }
}

}  // namespace

// The sample is moved into the base, so the painting methods read it through data().
RoyalBusinessProPreview::RoyalBusinessProPreview(SampleInvoiceData data, bool compact, QWidget* parent)
    : InvoicePreview(std::move(data), compact, parent) {}

// Gives the eight cells in the order of the `columns` table in paintItems, which picks them by
// index. A column added, removed or moved there needs the same change here. `position` is the
// number printed in the first cell, so it counts from 1.
QStringList RoyalBusinessProPreview::itemCells(const SampleInvoiceItem& item, int position) {
  return {QString::number(position),        item.name,
          item.hsnCode,                     royalTruncated(item.quantity),
          royalPlain(item.rate),            royalPlain(item.discount),
          royalTruncated(item.taxPercent) + QStringLiteral("%"), royalPlain(item.amount)};
}

void RoyalBusinessProPreview::paintPage(QPainter& p, const QSizeF& size) const {
  const SampleInvoiceData& d = data();
  const double s = compact() ? 0.6 : 1.0;
  p.save();
  p.fillRect(QRectF(QPointF(0, 0), size), kRoyalLine);
  const double margin = compact() ? 8 : 20;
  double pw = size.width() - 2 * margin;
  // Fits the width first and falls back to the height if the page would be too tall. For 540 by
  // 600 with a margin of 20, a width of 500 would need a height of 707, but only 560 is free, so
  // the page becomes 560 high and about 396 wide.
  double ph = pw / kRoyalRatio;
  if (ph > size.height() - 2 * margin) {
    ph = size.height() - 2 * margin;
    pw = ph * kRoyalRatio;
  }
  // Centred from side to side but kept at the top margin, so spare height stays below the page.
  const QRectF page((size.width() - pw) / 2, margin, pw, ph);
  // The shadow lies outside the page, so it has to be drawn before the clip below is set.
  preview::softShadow(p, page, 4 * s, QColor(0, 0, 0, 20), 6 * s, 16 * s);
  preview::fillBox(p, page, QColor(Qt::white), std::nullopt, 0, 4 * s);
  QPainterPath clip;
  clip.addRoundedRect(page, 4 * s, 4 * s);
  // Keeps everything that follows inside the rounded page, including the ribbon in the corner and
  // the invoice tab that runs to the edge. The last restore takes it off again.
  p.setClipPath(clip);
  p.save();
  p.translate(page.right() - 80 * s, page.top());
  TopRightRibbonPainter{kRoyalGold, kRoyalNavy}.paint(p, QSizeF(80 * s, 80 * s));
  p.restore();

  const QRectF content = page.adjusted(16 * s, 16 * s, -16 * s, -16 * s);
  const QFont body = preview::font(9 * s, QFont::Medium, false, PreviewFace::sans);
  // The values are given in the order of the members of RoyalPage, so reordering the struct means
  // reordering them here.
  const RoyalPage g{p, d, s, content, body, preview::font(9 * s, QFont::Bold, false, PreviewFace::sans),
                    preview::lineHeight(body)};
  const auto font = [&g](double size, int weight = QFont::Medium) { return g.font(size, weight); };
  const QFont& bodyBold = g.bodyBold;
  const double line = g.line;

  double y = paintRoyalHeader(g, content.top());
  y = paintRoyalBilledTo(g, y);

  // The bottom blocks take their own heights; the table takes what is left above them.
  const QFont summaryFont = font(9);
  const double summaryLine = preview::lineHeight(summaryFont) + 5 * s;
  const double bandHeight = preview::lineHeight(font(10, QFont::Bold)) + 8 * s;
  // Six rows and two bands, plus 16 * s for the gaps between them and some slack.
  // paintRoyalBottomBlocks fills exactly this height.
  const double bottomHeight = summaryLine * 6 + 2 * bandHeight + 16 * s;
  // The amount-in-words bar and its gaps, only where the PDF spells the amount (rupees).
  const bool words = preview::spellsAmount(d);
  const double wordsHeight = preview::lineHeight(bodyBold) + 14 * s;
  // Zero without the bar, so the table gains its height. The 10 * s is the gap that
  // paintRoyalAmountInWords adds below the bar.
  const double wordsBlock = words ? wordsHeight + 10 * s : 0;
  // The 16 * s * 1.6 allows for the signature's script line of size 16; three body lines and the
  // small gaps come on top.
  const double footerHeight = 16 * s * 1.6 + line * 3 + 6 * s;
  // Counts back from the bottom with the same gaps the code below adds going down. At full scale,
  // with the bottom at 700, a footer of 60, a words block of 40 and bottom blocks of 150, the
  // table ends at 432. Going down, 442, 600 and 640 follow, which leaves the footer its 60.
  const double tableBottom = content.bottom() - footerHeight - wordsBlock - 8 * s - bottomHeight - 10 * s;
  // If the header already reaches past tableBottom, the table gets a height of zero instead of a
  // negative one, and the blocks below start after the header.
  const QRectF table(content.left(), y, content.width(), std::max(0.0, tableBottom - y));
  paintItems(p, table, s);
  y = table.bottom() + 10 * s;

  paintRoyalBottomBlocks(g, y, bottomHeight, summaryFont, summaryLine, bandHeight);
  y += bottomHeight + 8 * s;
  if (words) y = paintRoyalAmountInWords(g, y, wordsHeight);
  paintRoyalFooter(g, y);
  p.restore();
}

void RoyalBusinessProPreview::paintItems(QPainter& p, const QRectF& area, double s) const {
  const SampleInvoiceData& d = data();
  p.save();
  QPainterPath frame;
  frame.addRoundedRect(area, 6 * s, 6 * s);
  // Intersecting keeps the page's own clip in force; the default operation would replace it.
  p.setClipPath(frame, Qt::IntersectClip);
  struct Column {
    const char* head;
    int weight;
    Qt::Alignment align;
  };
  static const Column columns[] = {{"#", 6, Qt::AlignHCenter},           {"ITEM / DESCRIPTION", 34, Qt::AlignLeft},
                                   {"HSN / SAC", 12, Qt::AlignHCenter},  {"QTY", 8, Qt::AlignHCenter},
                                   {"UNIT PRICE", 14, Qt::AlignRight},   {"DISCOUNT", 12, Qt::AlignRight},
                                   {"TAX %", 10, Qt::AlignHCenter},      {"AMOUNT", 16, Qt::AlignRight}};
  std::vector<double> xs{area.left()};
  // The weights add up to 112, so that divisor has to follow any change to them. In an area 448
  // wide one unit is 4, which makes the first column 24 and the second 136. `xs` ends up with nine
  // edges for eight columns, which is why xs[i + 1] is valid for the last one.
  for (const Column& c : columns) xs.push_back(xs.back() + area.width() * c.weight / 112.0);
  const QFont head = preview::font(8 * s, QFont::Bold);
  const QFont cell = preview::font(8.5 * s, QFont::Medium);
  const QFont bold = preview::font(8.5 * s, QFont::Bold);
  const double headHeight = preview::lineHeight(head) + 12 * s;
  const double rowHeight = preview::lineHeight(cell) + 12 * s;
  p.fillRect(QRectF(area.left(), area.top(), area.width(), headHeight), kRoyalNavy);
  for (size_t i = 0; i < std::size(columns); ++i) {
    preview::centred(p, QRectF(xs[i] + 4 * s, area.top(), xs[i + 1] - xs[i] - 8 * s, headHeight),
                     QString::fromLatin1(columns[i].head), head, Qt::white, columns[i].align);
  }
  double y = area.top() + headHeight;
  int position = 0;
  for (const SampleInvoiceItem& item : d.items) {
    if (y >= area.bottom()) break;  // the rows below the frame are cut off
    const QStringList cells = itemCells(item, ++position);
    for (size_t i = 0; i < std::size(columns); ++i) {
      // Columns 1 and 7 are the item name and the amount; these indexes have to move with the
      // columns.
      const bool strong = i == 1 || i == 7;
      preview::centred(p, QRectF(xs[i] + 4 * s, y, xs[i + 1] - xs[i] - 8 * s, rowHeight), cells[static_cast<int>(i)],
                       strong ? bold : cell, kRoyalText, columns[i].align);
    }
    y += rowHeight;
    // y already stands at the next row, so the line is drawn just above it, inside the row that
    // was finished.
    p.fillRect(QRectF(area.left(), y - 0.6 * s, area.width(), 0.6 * s), kRoyalLine);
  }
  p.restore();
  // Drawn after the restore, since the frame's clip would cut off any part of the outline outside
  // the area, and after the rows, so that their fills do not cover it.
  preview::fillBox(p, area, std::nullopt, kRoyalLine, 0.8 * s, 6 * s);
}

// Returned without a parent, so the caller takes over ownership.
QWidget* buildRoyalBusinessProPreview(const SampleInvoiceData& data, bool compact) {
  return new RoyalBusinessProPreview(data, compact);
}

}  // namespace zk
