/*
 * Lays out report data as A4 PDF documents and hands the bytes to a download service. An export
 * call takes one generation time, builds the document with it and saves the result under a name
 * made from the same time. A document function turns figures into texts, nests small block
 * builders (cards, tables, charts) into a list, lets reportPage close that list with the footer
 * and lets render write it out. Charts are painter functions that run after the blocks are built,
 * in boxes whose y axis points up, so they keep copies of their data.
 */
#include "features/reports/presentation/utils/report_export_service.h"

#include <QFile>
#include <QLocale>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "core/services/app_cache_cleanup_service.h"
#include "core/utils/currency_utils.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_document.h"
#include "features/reports/data/services/reports_query_service.h"
#include "features/reports/presentation/utils/report_screen_rules.h"
#include "platform/async/clock.h"
#include "platform/pdf/pdf.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

using namespace zk::pdf;

const QColor kNavy(0x1E295E), kOrange(0xF97316), kAccent(0x0052CC), kLightBlue(0xDBEAFE), kPaleBlue(0xF0F6FF),
    kLine(0xE2E8F0), kRule(0xCBD5E1), kStripe(0xF8FAFC), kSlate(0x475569), kBody(0x334155), kMuted(0x64748B),
    kInk(0x0F172A), kFaint(0x94A3B8), kSky(0x0284C7), kUp(0x16A34A), kDown(0xDC2626);
// In the documents below a chart series, its legend entry and its donut slice take the same
// constant, so a colour is changed for the set together or the legend stops matching the chart.
const QColor kBlue(0x2563EB), kGreen(0x16A34A), kOrangeSeries(0xEA580C), kPurple(0x9333EA), kTeal(0x0D9488),
    kCyan(0x0891B2), kRed(0xDC2626);

// The pale disc of a badge and the stronger colour of the drawing on it; metricCard passes both on
// to iconBadge.
struct Tint {
  QColor background;
  QColor icon;
};
const Tint kTintBlue{QColor(0xDBEAFE), QColor(0x2563EB)}, kTintGreen{QColor(0xDCFCE7), QColor(0x16A34A)},
    kTintPurple{QColor(0xF3E8FF), QColor(0x9333EA)}, kTintOrange{QColor(0xFFEDD5), QColor(0xEA580C)},
    kTintTeal{QColor(0xCCFBF1), QColor(0x0D9488)}, kTintRed{QColor(0xFEE2E2), QColor(0xDC2626)};

// Several names share one drawing in drawIcon: shop and purchases the house, chartBar and sales
// the bars, collection and outstanding the wallet, customers and aov the person. A new name needs
// a case there, or its badge shows an empty disc.
enum class Icon { aov, chartBar, clipboard, collection, customers, expenses, info, invoices, items, outstanding,
                  purchases, sales, shop };

const QString kWebAddress = QStringLiteral("https://zorvikavro.com");
const QString kNoData = QStringLiteral("No recorded data for this period");

TextStyle base() { return PdfInvoiceFonts::document(); }

// Passes the text on as it is, line breaks included, and without the one-line limit that nameLabel
// sets. Figures and the document's own words go through here; stored names in table and legend
// slots go through nameLabel.
BlockPtr label(const QString& value, double size, const QColor& color, bool bold = false, double spacing = 0,
               TextAlign align = TextAlign::left, double lineSpacing = 0) {
  return text(value, base().withSize(size).withColor(color).withBold(bold).withLetterSpacing(spacing).withLineSpacing(lineSpacing),
              TextOptions{align});
}

// A text of the shop's own (a name, a phone number) as one line of words:
// control characters (a tab, a bell, a line break typed into a stored name)
// would print as gaps and empty boxes, so each run of them, with the white
// space around it, is one space.
QString oneLine(const QString& value) {
  // The pattern needs at least one control character and then swallows the white space on both
  // sides of it, so a name with ordinary double spaces is left alone. "Ann \t\n Lee" becomes "Ann
  // Lee". It is static so that the expression is built once and not for each cell.
  static const QRegularExpression controls(QStringLiteral("\\s*\\p{Cc}[\\p{Cc}\\s]*"));
  QString shown = value;
  // Trimming happens just in this branch: a break at the start or end of the name turns into an
  // outer space that has to go. A value without control characters comes back unchanged.
  if (shown.contains(controls)) shown = shown.replace(controls, QStringLiteral(" ")).trimmed();
  return shown;
}

// A name in a slot of its own (a table's name column, a chart's category
// label): one line, cut with "…" at its width, so a long name never makes
// its row or its card taller than its neighbours. Figures keep their lines,
// never cut, and so do the document's own texts (headings, totals).
BlockPtr nameLabel(const QString& value, const TextStyle& style, TextAlign align) {
  // The 1 is the line limit and the ellipsis the way of cutting. oneLine has to run first, since a
  // stored line break would otherwise use up the single line.
  return text(oneLine(value), style, TextOptions{align, 1, TextOverflow::ellipsis});
}
BlockPtr nameLabel(const QString& value, double size, const QColor& color, TextAlign align) {
  return nameLabel(value, base().withSize(size).withColor(color), align);
}

// A block painted by a function in its own box: origin bottom-left, y up.
class CanvasBlock : public Block {
 public:
  using Painter = std::function<void(QPainter&, QSizeF)>;
  // A missing width or height means that the canvas takes the room its parent offers on that axis.
  // The painter is stored and called later, so it must own what it draws from and not refer to
  // locals of the function that built it.
  CanvasBlock(std::optional<double> width, std::optional<double> height, Painter painter)
      : width_(width), height_(height), painter_(std::move(painter)) {}
  void paint(QPainter& painter, QPointF origin) const override {
    // Texts held back beneath the canvas are painted first, so it still lies over them.
    paintPendingText(painter, QRectF(origin, size()));
    painter.save();
    // The origin moves to the bottom-left corner and y is then flipped, in this order. In a box 20
    // high at y 100 the painter's point (0, 0) lands at 120 and its (0, 20) at 100. Text drawn by
    // a painter would come out upside down, which is why drawCaptions flips the axis back.
    painter.translate(origin.x(), origin.y() + size().height());
    painter.scale(1, -1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter_(painter, size());
    // Undoes the shift, the flip and whatever pen, brush or further transform the painter left, so
    // the blocks painted afterwards start from the state they expect.
    painter.restore();
  }

 protected:
  QSizeF performLayout(LayoutContext&, const Constraints& c) override {
    // A fixed size wins, then the parent's limit. Where neither exists the side is 0 and the
    // drawing has no room, so a canvas without a height belongs inside something bounded, as in
    // trendCard with its fixed card height.
    const double w = width_ ? *width_ : (c.boundedWidth() ? c.maxWidth : 0);
    const double h = height_ ? *height_ : (c.boundedHeight() ? c.maxHeight : 0);
    return c.constrain(QSizeF(w, h));
  }

 private:
  std::optional<double> width_, height_;
  Painter painter_;
};

BlockPtr canvas(std::optional<double> w, std::optional<double> h, CanvasBlock::Painter p) {
  return std::make_shared<CanvasBlock>(w, h, std::move(p));
}

// Leaves the painter without a pen and with the colour as its brush. Code that goes on drawing
// either relies on that, as the person icon does, or has to set its own pen again.
void fillCircle(QPainter& p, QPointF centre, double radius, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(centre, radius, radius);
}

// Draws in a unit square with y up that is scaled to a side of s: with s = 11 the point (0.5, 1)
// is (5.5, 11). The pen stays 1.2 wide whatever s is, so small icons look heavier. The pen and
// brush set here are the outline defaults that the filled icons replace.
void drawIcon(QPainter& p, Icon kind, const QColor& color, double s) {
  QPen pen(color, 1.2);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  auto pt = [s](double x, double y) { return QPointF(x * s, y * s); };
  auto strokeRect = [&](double x, double y, double w, double h) { p.drawRect(QRectF(pt(x, y), QSizeF(w * s, h * s))); };
  // Takes unit coordinates and scales them itself; passing points that already went through pt
  // would scale them twice. It also switches the painter from outline to fill.
  auto fillPoly = [&](std::initializer_list<QPointF> points) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPolygonF poly;
    for (const QPointF& q : points) poly << pt(q.x(), q.y());
    p.drawPolygon(poly);
  };
  switch (kind) {
    case Icon::shop:
    case Icon::purchases:  // house
      p.drawPolyline(QPolygonF{pt(0, 0.4), pt(0.5, 1), pt(1, 0.4)});
      strokeRect(0.2, 0, 0.6, 0.4);
      break;
    case Icon::chartBar:
    case Icon::sales:  // bar chart
      // Filled without a pen, so that the bars keep their exact width of 0.2 and the gaps between
      // them 0.1; an outline would eat into both.
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawRect(QRectF(pt(0.1, 0), QSizeF(0.2 * s, 0.5 * s)));
      p.drawRect(QRectF(pt(0.4, 0), QSizeF(0.2 * s, 0.8 * s)));
      p.drawRect(QRectF(pt(0.7, 0), QSizeF(0.2 * s, 1.0 * s)));
      break;
    case Icon::collection:
    case Icon::outstanding:  // wallet
      strokeRect(0, 0.1, 1, 0.8);
      // The outline comes first because fillCircle drops the pen; in the other order the wallet's
      // frame would be filled in place of being stroked.
      fillCircle(p, pt(0.5, 0.5), 0.2 * s, color);
      break;
    case Icon::customers:
    case Icon::aov:  // person
      // The head's fill settings carry over to the ellipse below it, which makes the shoulders
      // solid too.
      fillCircle(p, pt(0.5, 0.7), 0.25 * s, color);
      p.drawEllipse(pt(0.5, 0.2), 0.4 * s, 0.2 * s);
      break;
    case Icon::clipboard:  // page
      strokeRect(0.1, 0, 0.8, 0.9);
      break;
    case Icon::invoices:  // document
      strokeRect(0.1, 0, 0.8, 1);
      p.drawLine(pt(0.25, 0.7), pt(0.75, 0.7));
      p.drawLine(pt(0.25, 0.4), pt(0.75, 0.4));
      break;
    case Icon::expenses:  // bolt
      fillPoly({{0.6, 1}, {0.1, 0.4}, {0.5, 0.4}, {0.4, 0}, {0.9, 0.6}, {0.5, 0.6}});
      break;
    case Icon::items:  // dots
      for (double x : {0.2, 0.5, 0.8}) fillCircle(p, pt(x, 0.5), 0.1 * s, color);
      break;
    case Icon::info:  // ring
      p.drawEllipse(pt(0.5, 0.5), 0.4 * s, 0.4 * s);
      break;
  }
}

// The drawing takes 55 percent of the badge and is centred on it: a size of 20 gives an icon of 11
// with 4.5 free on each side.
BlockPtr iconBadge(const QColor& background, const QColor& iconColor, Icon kind, double size = 20) {
  // Captured by value, since the painter runs long after this function has returned and its
  // parameters are gone.
  return canvas(size, size, [=](QPainter& p, QSizeF box) {
    fillCircle(p, QPointF(box.width() / 2, box.height() / 2), box.width() / 2, background);
    const double s = 0.55 * size;
    // The disc is painted before this shift, which moves the origin to the icon's own corner.
    // Nothing has to move it back, as CanvasBlock restores the painter afterwards.
    p.translate((box.width() - s) / 2, (box.height() - s) / 2);
    drawIcon(p, kind, iconColor, s);
  });
}

// The rule stands in the middle of a band 16 high, so it brings roughly 8 of air above and below,
// whatever its thickness. Gaps placed beside it add to that.
BlockPtr divider(double thickness = 0.8, const QColor& color = kLine) {
  BoxOptions band;
  band.height = 16;
  band.alignment = Alignment::center();
  return box(band, hrule(thickness, color));
}

BlockPtr card(BlockPtr child, const QColor& fill = Qt::white, const QColor& border = kLine, double padding = 8,
              double borderWidth = 1) {
  BoxOptions o;
  o.padding = Insets::all(padding);
  o.decoration.fill = fill;
  o.decoration.border = Border::all(borderWidth, border);
  o.decoration.radii = Radii::all(6);
  return box(o, std::move(child));
}

// A value of the business card: one line of words (wrapping at the card's
// width), or "-" when there is none.
QString dash(const std::optional<QString>& value) {
  // No value and an empty string end the same way, as "-". The text is cleaned before it is
  // tested, so a stored value made of nothing but line breaks or tabs also shows as "-".
  const QString shown = value ? oneLine(*value) : QString();
  return shown.isEmpty() ? QStringLiteral("-") : shown;
}

// The sign is dropped because the arrow and its colour beside the figure carry the direction:
// -12.34 prints as "12.3%". NaN is caught first and gets a text of its own, without going through
// the decimal formatter.
QString changeText(double p) {
  if (std::isnan(p)) return QStringLiteral("NaN%");
  return formatFixedDecimal(std::fabs(p), 1) + QLatin1Char('%');
}

// Keeps the sign, unlike changeText, for it stands where there is no arrow, such as margins and
// shares.
QString percentText(double p) { return formatFixedDecimal(p, 1) + QLatin1Char('%'); }

// The filter's end is the local midnight after the last day, so one day comes off: an end of 1
// April gives 31 March. Working on the date and not on hours keeps this right across a clock
// change.
QDate lastDayOf(const ReportFilter& f) { return f.endDate.toLocal().date().addDays(-1); }

// The wording depends on the first local day of the range alone. A range that starts on 10 March
// 2024 gives "vs 01 Feb - 29 Feb 2024", whatever its last day is.
QString caption(const ReportFilter& f) {
  return QStringLiteral("vs ") + ReportExportService::prevMonthRangeText(f.startDate.toLocal().date());
}

// ---- the frame blocks ------------------------------------------------------------

// The first and last day of the range, as the period pill shows them.
QString rangeText(const ReportFilter& filter) {
  // The start is converted to local time before its date is read. For a shop east of Greenwich the
  // stored UTC instant still lies on the day before. The midnight given to the last day merely
  // makes it fit formatDate, which prints no time.
  return ReportExportService::formatDate(filter.startDate.toLocal().toQDateTime()) + QStringLiteral(" - ") +
         ReportExportService::formatDate(QDateTime(lastDayOf(filter), QTime(0, 0)));
}

QString generatedText(const QDateTime& generatedAt) {
  return QStringLiteral("Report Generated On: ") + ReportExportService::formatDate(generatedAt) +
         QStringLiteral("   |   ") + ReportExportService::formatTime(generatedAt);
}

// The program's logo mark where no logo image is bundled: the brand's first
// letter in white on an accent square with rounded corners (6 in 24).
BlockPtr brandLetterBadge(double side) {
  BoxOptions square;
  square.width = side;
  square.height = side;
  square.alignment = Alignment::center();
  square.decoration.fill = kAccent;
  // Corner and letter both scale with the side: a side of 32 gives corners of 8 and a letter of
  // about 18.7 points.
  square.decoration.radii = Radii::all(side / 4);
  return box(square, label(QStringLiteral("Z"), side * 14 / 24, Qt::white, true, 0, TextAlign::center));
}

// The brand group shrinks to its content and the title column is aligned to the right edge, so the
// space between them takes up what is left of the width. The same generation time that names the
// saved file is printed under the pill.
BlockPtr header(const QString& title, const ReportFilter& filter, const QDateTime& generatedAt,
                const std::optional<PdfImage>& logo) {
  Blocks left;
  // The logo fills its 32-point box; the letter badge stands in for it.
  left.push_back(logo ? image(*logo, ImageOptions{32, 32}) : brandLetterBadge(32));
  left.push_back(hspace(6));
  left.push_back(column({richText({{QStringLiteral("Zorvi"), base().withSize(18).withBold().withColor(kNavy)},
                                   {QStringLiteral("Kavro"), base().withSize(18).withBold().withColor(kOrange)}}),
                         vspace(1), label(QStringLiteral("Smart billing for every shop"), 8.5, kSlate, true)}));
  BoxOptions pill;
  pill.padding = Insets::symmetric(10, 3);
  pill.decoration.fill = kAccent;
  pill.decoration.radii = Radii::all(4);
  BlockPtr right = column(
      {label(title, 20, kNavy, true, 0.8, TextAlign::right), vspace(4),
       box(pill, label(rangeText(filter), 9, Qt::white, true)), vspace(3), label(generatedText(generatedAt), 7.5, kSlate)},
      FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::end});
  return column({row({row(left, FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center, MainAxisSize::min}),
                      right},
                     FlexOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center}),
                 vspace(4), divider()},
                FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch});
}

// The key has a fixed width of 72, so the colons of the rows line up; the value takes the
// remaining width and wraps there, which makes the row and the card grow in height.
BlockPtr keyValueRow(const QString& key, const QString& value) {
  return padded(Insets::only(0, 0, 0, 2.5),
                row({box(BoxOptions{72}, label(key, 8, kSlate, true)), label(QStringLiteral(":   "), 8, kSlate, true),
                     expanded(label(value, 8, kInk, true))}));
}

// The address as one line: the lines it was typed on (the form takes line
// breaks) are its first items, each without a comma of its own at its end,
// then the city, and the state with the pincode.
std::optional<QString> formatBusinessAddress(const std::optional<BusinessProfile>& profile) {
  if (!profile) return std::nullopt;
  // The separators beyond \n and \r are listed by code. U+2028 and U+2029 are not control
  // characters, so oneLine would not remove them from a line.
  static const QRegularExpression breaks(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
  QStringList items;
  for (const QString& typed : profile->address.split(breaks)) {
    // The split has to come before this cleaning, as oneLine turns line breaks into spaces and the
    // typed lines could no longer be told apart.
    QString line = oneLine(typed);
    while (line.endsWith(QLatin1Char(','))) line = line.chopped(1).trimmed();
    // Lines that are blank, or were nothing but commas, are dropped here, so the join does not
    // produce ", , ". "12 Main Rd,", "" and "Near Park" leave two items.
    if (!line.isEmpty()) items << line;
  }
  // Without an address line the result is none, even if a city or state is known, and the card
  // shows "-". With lines "12 Main Rd," and "Near Park", city Pune, state Maharashtra and pincode
  // 411001 the result is "12 Main Rd, Near Park, Pune, Maharashtra - 411001".
  if (items.isEmpty()) return std::nullopt;
  const QString city = oneLine(profile->city);
  if (!city.isEmpty()) items << city;
  items << oneLine(profile->state) + QStringLiteral(" - ") + oneLine(profile->pincode);
  return items.join(QStringLiteral(", "));
}

BlockPtr sectionTitle(Icon kind, const QString& title, double gap = 6) {
  return row({iconBadge(kLightBlue, kAccent, kind), hspace(gap), label(title, 9.5, kAccent, true, 0.5)},
             FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center});
}

// The measures are fixed and just the centre follows the box. The figure reaches from 18 left to
// 20 right of the centre and 22 above and below it, so a box needs at least 40 by 44; the two
// callers give 54 by 48 and 52 by 52.
void drawSummaryIllustration(QPainter& p, QSizeF box) {
  const double cx = box.width() / 2, cy = box.height() / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(kLightBlue);
  p.drawRect(QRectF(cx - 18, cy - 22, 36, 44));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(cx - 15, cy - 18, 30, 36));
  p.setBrush(kBlue);
  p.drawRect(QRectF(cx - 8, cy + 16, 16, 5));
  p.setPen(QPen(kBlue, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF{QPointF(cx - 10, cy - 10), QPointF(cx - 3, cy), QPointF(cx + 3, cy - 6), QPointF(cx + 10, cy + 8)});
  // Painted last so that the coin lies over the corner of the page and the end of the line chart.
  fillCircle(p, QPointF(cx + 12, cy - 10), 8, QColor(0xF59E0B));
}

// The business details card: its title row, 6 pt, and the six key-value rows.
BlockPtr businessCard(const std::optional<BusinessProfile>& profile, BlockPtr title) {
  // Lets each row name its field with a small getter and answers none for all of them when there
  // is no profile, so the card keeps its six rows and shows "-" in them. Plain strings are wrapped
  // as optional to match email and gstNumber, which are optional already.
  auto field = [&profile](auto get) -> std::optional<QString> {
    if (!profile) return std::nullopt;
    return get(*profile);
  };
  return card(column(
      {std::move(title), vspace(6),
       keyValueRow(QStringLiteral("Business Name"), dash(field([](const BusinessProfile& b) { return std::optional(b.businessName); }))),
       keyValueRow(QStringLiteral("Owner Name"), dash(field([](const BusinessProfile& b) { return std::optional(b.ownerName); }))),
       keyValueRow(QStringLiteral("Phone Number"), dash(field([](const BusinessProfile& b) { return std::optional(b.phone); }))),
       keyValueRow(QStringLiteral("Email"), dash(field([](const BusinessProfile& b) { return b.email; }))),
       keyValueRow(QStringLiteral("Address"), dash(formatBusinessAddress(profile))),
       keyValueRow(QStringLiteral("GSTIN"), dash(field([](const BusinessProfile& b) { return b.gstNumber; })))},
      FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch}));
}

// Both cards get an equal share of the width. The illustration has a fixed width inside the
// summary card, so the paragraph wraps in what is left and its length decides that card's height.
BlockPtr topDetailsRow(const std::optional<BusinessProfile>& profile, Icon summaryIcon, const QString& summaryTitle,
                       const QString& paragraph) {
  BlockPtr business = businessCard(profile, sectionTitle(Icon::shop, QStringLiteral("BUSINESS DETAILS"), 4));
  BlockPtr summary = card(row({expanded(column({sectionTitle(summaryIcon, summaryTitle, 4), vspace(6),
                                                 label(paragraph, 7.5, kBody, false, 0, TextAlign::left, 2)},
                                                FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch})),
                               hspace(6), canvas(54, 48, drawSummaryIllustration)}),
                          kPaleBlue, kLightBlue);
  return row({expanded(business), hspace(8), expanded(summary)});
}

BlockPtr trendIndicator(bool isUp, const QString& value, const QColor& color) {
  return row({canvas(5, 5,
                     [isUp, color](QPainter& p, QSizeF) {
                       p.setPen(Qt::NoPen);
                       p.setBrush(color);
                       // The y axis points up here: the up arrow has its tip at y = 5 and its base
                       // at 0, the down arrow the reverse.
                       p.drawPolygon(isUp ? QPolygonF{QPointF(2.5, 5), QPointF(0, 0), QPointF(5, 0)}
                                          : QPolygonF{QPointF(0, 5), QPointF(5, 5), QPointF(2.5, 0)});
                     }),
              hspace(2), label(value, 7.5, color, true)},
             FlexOptions{MainAxisAlignment::center, CrossAxisAlignment::center});
}

// One card of a metrics row. The value arrives as finished text, while change stays a number
// because its sign picks the arrow and the colour.
struct Metric {
  QString title;
  QString value;
  double change = 0;
  Tint tint;
  Icon icon;
  // Turns the judgement of change round for counts that should fall, such as low-stock items.
  bool lowerIsBetter = false;
};

BlockPtr metricCard(const Metric& m, const QString& comparison) {
  // isUp stands for better or worse, not for the direction of the figure. A low-stock change of
  // -12.5 with lowerIsBetter gives a green up arrow and "12.5%". No change counts as better in
  // both cases; NaN is tested by name and counts as worse.
  const bool isUp = std::isnan(m.change) ? false : (m.lowerIsBetter ? m.change <= 0 : m.change >= 0);
  BoxOptions o;
  o.padding = Insets::symmetric(4, 6);
  o.decoration.fill = QColor(Qt::white);
  o.decoration.border = Border::all(1, kLine);
  o.decoration.radii = Radii::all(6);
  return box(o, column({iconBadge(m.tint.background, m.tint.icon, m.icon, 22), vspace(4),
                        label(m.title, 7.2, kMuted, true, 0, TextAlign::center), vspace(3),
                        label(m.value, 11, kInk, true, 0, TextAlign::center), vspace(2),
                        trendIndicator(isUp, changeText(m.change), isUp ? kUp : kDown), vspace(1),
                        label(comparison, 6.5, kMuted, false, 0, TextAlign::center)},
                       FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center}));
}

// The cards share the width equally and are stretched to one height, so a title that wraps in one
// card does not leave the others shorter. The comparison line is the same in each, since it comes
// from the filter.
BlockPtr metricsBlock(const QString& title, const std::vector<Metric>& metrics, const ReportFilter& filter) {
  Blocks cards;
  for (std::size_t i = 0; i < metrics.size(); ++i) {
    // The gap goes before each card but the first, so that none is left at the right edge and the
    // row ends flush with the blocks above and below.
    if (i > 0) cards.push_back(hspace(5));
    cards.push_back(expanded(metricCard(metrics[i], caption(filter))));
  }
  return column({sectionTitle(Icon::chartBar, title), vspace(6), row(cards, FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch})},
                FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch});
}

BlockPtr legendDot(const QColor& color, const QString& text) {
  return row({canvas(5, 5, [color](QPainter& p, QSizeF b) { fillCircle(p, QPointF(2.5, 2.5), b.width() / 2, color); }),
              hspace(3), label(text, 7, kSlate)},
             FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center, MainAxisSize::min});
}

// The chart area of a breakup card without data: what the card's 110 pt
// leave below its title.
constexpr double kChartAreaHeight = 72;
// Used for the trend card. The breakup card beside it sizes itself: 16 of padding, the gap of 6
// and the donut of 76 leave 12 for a title line, so the two end at about the same height although
// pairRow does not stretch them.
constexpr double kChartCardHeight = 110;

// The no-data sentence centred in a box of the height, or in all the room given.
BlockPtr noChartData(std::optional<double> height = kChartAreaHeight) {
  // Without a height the box has none of its own, and the expanded slot of trendCard decides how
  // tall it is.
  BoxOptions o;
  o.height = height;
  o.alignment = Alignment::center();
  return box(o, label(kNoData, 7.5, kFaint, false, 0, TextAlign::center));
}

// A chart card: white, bordered, rounded; its height is that of its title
// row, 6 pt and its chart area.
BoxOptions chartCardOptions() {
  BoxOptions o;
  o.padding = Insets::all(8);
  o.decoration.fill = QColor(Qt::white);
  o.decoration.border = Border::all(1, kLine);
  o.decoration.radii = Radii::all(6);
  return o;
}

BlockPtr chartTitle(const QString& title) { return label(title, 9, kAccent, true, 0.5); }

// A card's title at the left and its legend at the right end of the same
// line; where the two do not fit side by side, the legend takes the line
// below the title, still at the right, and no legend entry is squeezed into
// what the title leaves.
class TitleWithLegend : public Block {
 public:
  // Takes over both blocks and places them itself. Layout has to run before paint, since it is
  // layout that fills in the two positions paint reads.
  TitleWithLegend(BlockPtr title, BlockPtr legend) : title_(std::move(title)), legend_(std::move(legend)) {}
  void paint(QPainter& painter, QPointF origin) const override {
    title_->paint(painter, origin + titleAt_);
    legend_->paint(painter, origin + legendAt_);
  }

 protected:
  QSizeF performLayout(LayoutContext& ctx, const Constraints& c) override {
    // Both parts are measured against the full width and without a minimum, so their natural
    // widths come out and can be compared; a tight width would stretch them to the card.
    const Constraints loose = Constraints::tightWidth(c.maxWidth).loosened();
    const QSizeF title = title_->layout(ctx, loose);
    const QSizeF legend = legend_->layout(ctx, loose);
    // In a parent without a width limit the block is as wide as title, gap and legend together,
    // which makes the test below succeed and keeps them on one line.
    const double width = c.boundedWidth() ? c.maxWidth : title.width() + kGap + legend.width();
    // With a width of 250, a title of 100 and a legend of 120 need 226 and share the line; a
    // legend of 160 needs 266 and moves below. The tolerance keeps a tiny excess in the sum from
    // forcing a second line.
    if (title.width() + kGap + legend.width() <= width + kFitTolerance) {
      const double height = std::max(title.height(), legend.height());
      // The lower of the two is centred on the taller one, so the small legend text sits in the
      // middle of the title's line.
      titleAt_ = QPointF(0, (height - title.height()) / 2);
      legendAt_ = QPointF(width - legend.width(), (height - legend.height()) / 2);
      return c.constrain(QSizeF(width, height));
    }
    titleAt_ = QPointF(0, 0);
    // The lower limit of 0 keeps a legend wider than the card starting at the left edge and not
    // outside it.
    legendAt_ = QPointF(std::max(0.0, width - legend.width()), title.height() + kLineGap);
    return c.constrain(QSizeF(width, title.height() + kLineGap + legend.height()));
  }

 private:
  static constexpr double kGap = 6;
  static constexpr double kLineGap = 2;
  BlockPtr title_, legend_;
  QPointF titleAt_, legendAt_;
};

// The trend card, 110 pt high: title and legend, 6 pt, then the chart over
// all the room they leave.
BlockPtr trendCard(const QString& title, const std::vector<std::pair<QColor, QString>>& legend, bool hasData,
                   CanvasBlock::Painter painter, double legendGap = 6) {
  BlockPtr head = chartTitle(title);
  // The legend is left out together with the chart: with no data the card shows its title and the
  // sentence, without colours that explain nothing.
  if (hasData && !legend.empty()) {
    Blocks dots;
    for (std::size_t i = 0; i < legend.size(); ++i) {
      if (i > 0) dots.push_back(hspace(legendGap));
      dots.push_back(legendDot(legend[i].first, legend[i].second));
    }
    head = std::make_shared<TitleWithLegend>(
        head, row(dots, FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center, MainAxisSize::min}));
  }
  BoxOptions o = chartCardOptions();
  // The height is fixed, so a legend that drops to a second line takes its room from the chart and
  // the card stays as tall as before.
  o.height = kChartCardHeight;
  // Neither alternative has a size of its own here. Both fill what the title row leaves, which is
  // why the painters work out their plot from the box they are given.
  BlockPtr chart = hasData ? canvas(std::nullopt, std::nullopt, std::move(painter)) : noChartData(std::nullopt);
  return box(o, column({head, vspace(6), expanded(chart)},
                       FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch}));
}

// The name takes the spare width and is cut when too long, while the amount keeps its natural
// width, so a long category name cannot push the figure out of the card.
BlockPtr breakupLegendRow(const QString& text, const QString& amount, const QColor& color, double size = 7,
                          double dot = 6) {
  return row({canvas(dot, dot, [color](QPainter& p, QSizeF b) { fillCircle(p, QPointF(b.width() / 2, b.height() / 2), b.width() / 2, color); }),
              hspace(4), expanded(nameLabel(text, size, kBody, TextAlign::left)), hspace(4),
              label(amount, size, kInk, true, 0, TextAlign::right)},
             FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center});
}

// The breakup card: the donut with its centred caption and the legend column.
struct Caption {
  QString text;
  double size;
  QColor color;
  bool bold;
};

// The two caption lines centred on a donut, written upright in the flipped box.
void drawCaptions(QPainter& p, QSizeF box, const Caption& top, const Caption& bottom) {
  p.save();
  // Flips y back so that the letters stand upright. The box now lies between y = -height and 0,
  // and that explains the negative coordinates below.
  p.scale(1, -1);
  const double gap = 1;
  QFont topFont = base().withSize(top.size).withBold(top.bold).font();
  QFont bottomFont = base().withSize(bottom.size).withBold(bottom.bold).font();
  // Measured with the very fonts used for drawing, since the two lines can differ in size and
  // weight and their heights decide where the pair starts.
  const QFontMetricsF tm(topFont), bm(bottomFont);
  const double total = tm.height() + gap + bm.height();
  // Puts the middle of the pair on the middle of the box. In a box 76 high with two lines and
  // their gap totalling 16, y0 is -38 - 8 = -46 and the pair ends at -30.
  const double y0 = -box.height() / 2 - total / 2;
  p.setFont(topFont);
  p.setPen(top.color);
  p.drawText(QRectF(0, y0, box.width(), tm.height()), Qt::AlignHCenter | Qt::AlignVCenter, top.text);
  p.setFont(bottomFont);
  p.setPen(bottom.color);
  p.drawText(QRectF(0, y0 + tm.height() + gap, box.width(), bm.height()), Qt::AlignHCenter | Qt::AlignVCenter, bottom.text);
  p.restore();
}

Caption smallCaption(const QString& t) { return {t, 5.5, kMuted, false}; }
Caption amountCaption(const QString& t) { return {t, 7.5, kInk, true}; }

// The caption is text handed in by the caller and is not computed from the slices, so the two
// agree just as far as the caller makes them. The card has no fixed height: the donut or a longer
// legend decides it.
BlockPtr breakupCard(const QString& title, CanvasBlock::Painter donut, Caption captionTop, Caption captionBottom,
                     Blocks legend, double legendGap) {
  Blocks lines;
  for (std::size_t i = 0; i < legend.size(); ++i) {
    if (i > 0) lines.push_back(vspace(legendGap));
    lines.push_back(legend[i]);
  }
  // The captions are painted after the donut, whose last step is a white disc over the centre; the
  // other way round they would be covered. Painter and captions are copied into the function
  // because it runs later.
  auto donutBox = canvas(76, 76, [donut, captionTop, captionBottom](QPainter& p, QSizeF box) {
    donut(p, box);
    drawCaptions(p, box, captionTop, captionBottom);
  });
  const BoxOptions o = chartCardOptions();
  return box(o, column({chartTitle(title), vspace(6),
                        row({donutBox, hspace(12),
                             expanded(column(lines, FlexOptions{MainAxisAlignment::center, CrossAxisAlignment::stretch}))},
                            FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center})},
                       FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch}));
}

BlockPtr breakupCardNoData(const QString& title) {
  const BoxOptions o = chartCardOptions();
  return box(o, column({chartTitle(title), vspace(6), noChartData()},
                       FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch}));
}

// The numbers are shares of the width after the gap of 8: 6 and 4 give the left card three fifths.
// The cards keep their own heights and line up at the top.
BlockPtr pairRow(BlockPtr left, BlockPtr right, double leftFlex = 1, double rightFlex = 1) {
  return row({expanded(std::move(left), leftFlex), hspace(8), expanded(std::move(right), rightFlex)},
             FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::start});
}

enum class A { left, right, centre };

// Builds a head row, striped data rows and a closing row from plain texts. aligns needs an entry
// for each entry of flexes, as it is read by the same index. An empty total is allowed and leaves
// just a closing rule.
BlockPtr reportTable(const std::vector<A>& aligns, const std::vector<double>& flexes, const QStringList& headers,
                     const std::vector<QStringList>& rows, const QStringList& total) {
  TableOptions o;
  for (std::size_t i = 0; i < flexes.size(); ++i) {
    const A a = aligns[i];
    o.columns.push_back({ColumnWidth::flex(flexes[i]), a == A::left    ? Alignment::centerLeft()
                                                       : a == A::right ? Alignment::centerRight()
                                                                       : Alignment::center()});
  }
  // The cells of texts, the first standing in column `first`.
  auto cells = [&aligns](const QStringList& texts, double size, const QColor& color, bool bold, int first = 0) {
    Blocks out;
    for (int i = 0; i < texts.size(); ++i) {
      // The offset keeps alignment tied to the table's columns. When the first two cells of a
      // totals row are merged, the next text is index 0 of its list but belongs to column 2 and
      // must line up with that column.
      const int column = first + i;
      const A a = column < static_cast<int>(aligns.size()) ? aligns[static_cast<std::size_t>(column)] : A::left;
      const TextAlign align = a == A::left ? TextAlign::left : a == A::right ? TextAlign::right : TextAlign::center;
      // Just a left-aligned cell in normal weight is cut to one line, because that is where names
      // stand. Figures, headers and totals wrap if they must, so no digit is lost.
      out.push_back(bold || a != A::left ? label(texts[i], size, color, bold, 0, align)
                                         : nameLabel(texts[i], size, color, align));
    }
    return out;
  };
  auto padding = [](double h, double v, BlockPtr b) { return padded(Insets::symmetric(h, v), std::move(b)); };
  // Works on its own copy of the cells and returns it with 4 of padding at the sides. The vertical
  // padding is a parameter because data rows are set tighter (2.5) than the head and the totals
  // (3).
  auto wrap = [&padding](Blocks cellsIn, double v) {
    for (auto& c : cellsIn) c = padding(4, v, c);
    return cellsIn;
  };
  std::vector<TableRow> tableRows;
  TableRow head;
  head.cells = wrap(cells(headers, 6.8, kNavy, true), 3);
  head.decoration.fill = kPaleBlue;
  tableRows.push_back(head);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    TableRow r;
    r.cells = wrap(cells(rows[i], 6.5, kBody, false), 2.5);
    // The first data row is white, which sets it off from the tinted head above it; the second is
    // striped, and so on.
    r.decoration.fill = i % 2 == 0 ? QColor(Qt::white) : kStripe;
    tableRows.push_back(r);
  }
  TableRow totalRow;
  // The totals' label takes the empty cells after it: in a narrow "#" column it would break.
  int spanned = 1;
  while (!total.isEmpty() && !total.first().isEmpty() && spanned < total.size() && total[spanned].isEmpty()) ++spanned;
  // {"Total", "", "", "x"} gives spanned = 3: the label covers three columns and one cell follows.
  // {"Total", "x", "y"} stays at 1 and is laid out cell by cell. An empty first text also stays at
  // 1.
  if (spanned > 1) {
    totalRow.cells = wrap({label(total.first(), 7, kAccent, true, 0, TextAlign::left)}, 3);
    // The texts swallowed by the span are skipped, and the same number is passed as the column
    // offset, so the remaining figures stay under their own columns.
    const Blocks rest = wrap(cells(total.mid(spanned), 7, kAccent, true, spanned), 3);
    totalRow.cells.insert(totalRow.cells.end(), rest.begin(), rest.end());
    totalRow.spans = {spanned};
    // Needed because the first column is often a centred "#" column, and the label would otherwise
    // be centred over the whole span.
    totalRow.alignments = {Alignment::centerLeft()};
  } else {
    totalRow.cells = wrap(cells(total, 7, kAccent, true), 3);
  }
  totalRow.decoration.border = Border::onlyTop(0.8, kRule);
  // A row without cells has no height of its own; 6 points keep the closing rule clear of the
  // card's edge. The payment transaction pages use this.
  if (totalRow.cells.empty()) totalRow.minHeight = 6;
  tableRows.push_back(totalRow);
  o.fillHeight = false;
  return table(o, tableRows);
}

// The icon is optional, and without one the title stands alone. The padding is 6, tighter than the
// usual 8 of a card, which leaves more width for the columns.
BlockPtr tableCard(const QString& title, BlockPtr tableBlock, std::optional<Icon> icon = std::nullopt) {
  BlockPtr titleBlock = label(title, 8.5, kAccent, true, 0.5);
  if (icon)
    titleBlock = row({iconBadge(kLightBlue, kAccent, *icon), hspace(4), titleBlock},
                     FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center});
  return card(column({titleBlock, vspace(4), std::move(tableBlock)},
                     FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch}),
              Qt::white, kLine, 6);
}

struct Insight {
  QString label;
  QString value;
  QColor color;
  Icon icon;
};

// The cells keep their natural widths and the row spreads the free space around them, so the
// longest label takes what it needs; the metric cards by contrast have equal widths.
BlockPtr insightsCard(const QString& title, const std::vector<Insight>& items) {
  Blocks cells;
  for (const Insight& i : items)
    cells.push_back(column({iconBadge(kPaleBlue, i.color, i.icon, 22), vspace(3),
                            label(i.label, 6.8, kMuted, true, 0, TextAlign::center), vspace(1),
                            label(i.value, 9.5, i.color, true, 0, TextAlign::center)},
                           FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center}));
  return card(column({sectionTitle(Icon::info, title), vspace(6), row(cells, FlexOptions{MainAxisAlignment::spaceAround})},
                     FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch}));
}

BlockPtr footer() {
  // The script typeface may be missing, so this is optional. Without it the thanks line falls back
  // to the document font in bold, and italic except for the exclamation mark.
  const std::optional<TextStyle> script = PdfInvoiceFonts::script();
  std::vector<Span> thanks;
  // The italic flag matters just for the fallback; with the script font a run differs from its
  // neighbours in colour alone.
  auto run = [&script](const QString& t, const QColor& c, bool italic) {
    if (script) return Span{t, script->withSize(13).withColor(c)};
    return Span{t, base().withSize(13).withColor(c).withBold().withItalic(italic)};
  };
  thanks.push_back(run(QStringLiteral("Thank you for using "), kNavy, true));
  thanks.push_back(run(QStringLiteral("Zorvi"), kNavy, true));
  thanks.push_back(run(QStringLiteral("Kavro"), kOrange, true));
  thanks.push_back(run(QStringLiteral("!"), kNavy, false));
  BlockPtr note = row(
      {canvas(14, 14,
              [](QPainter& p, QSizeF b) {
                fillCircle(p, QPointF(b.width() / 2, b.height() / 2), 7, kSky);
                // drawCaptions expects two lines. An empty second one at size 0.1 has next to no
                // height, so the letter ends up in the middle of the disc.
                drawCaptions(p, b, {QStringLiteral("i"), 9, Qt::white, true}, {QString(), 0.1, Qt::white, false});
              }),
       hspace(4),
       expanded(column({label(QStringLiteral("NOTE:"), 7.5, kSky, true),
                        label(QStringLiteral("This is a system generated report.\nFor any queries, please contact "
                                             "ZorviKavro Support."),
                              7, kSlate)}))},
      FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center});
  BlockPtr thank = column({richText(thanks, TextOptions{TextAlign::center}), vspace(3),
                           text(QStringLiteral("Your business, always in order"),
                                base().withSize(8.5).withBold().withItalic().withColor(kAccent), TextOptions{TextAlign::center})},
                          FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center});
  BlockPtr scan = row({qrCode(kWebAddress, QrOptions{32, QrLevel::low}), hspace(4),
                       label(QStringLiteral("Scan to Visit\nZorviKavro\nWebsite"), 6.8, kSlate, true)},
                      FlexOptions{MainAxisAlignment::end, CrossAxisAlignment::center});
  // The parts share the width 4 : 4 : 3. The block is built anew on each call, so the transaction
  // pages can ask for one per page.
  return column({divider(), vspace(4),
                 row({expanded(note, 4), expanded(thank, 4), expanded(scan, 3)},
                     FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center})},
                FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch});
}

// The first of the assets that reads as a picture, or none.
std::optional<PdfImage> firstPicture(std::initializer_list<const char*> paths) {
  for (const char* path : paths) {
    QFile file(QString::fromUtf8(path));
    // A path that cannot be opened and a file that does not decode are treated alike: the next
    // path is tried. If none works the caller gets nothing and draws the letter badge, so a report
    // does not fail for want of a logo.
    if (!file.open(QIODevice::ReadOnly)) continue;
    if (auto picture = decodeImage(file.readAll())) return picture;
  }
  return std::nullopt;
}

std::optional<PdfImage> loadLogo() { return firstPicture({":/assets/images/app_logo.png", ":/assets/images/logo.png"}); }

PageFormat reportFormat() { return PageFormat::a4(Insets::all(18)); }

// A report's blocks with 8 pt between them, the footer last. They stand on
// one page when they fit it. What a long business name or address (the
// business card wraps its values) leaves no room for moves on, whole blocks
// at a time, to the next page, so a report is made for every profile its
// form accepts and nothing on it is lost or cut. The footer keeps to the
// block before it: a page never holds the footer alone.
MultiPage reportPage(Blocks blocks, double gap = 8, std::optional<double> footerGap = std::nullopt) {
  // The gap follows a block as an item of its own, which lets the page break fall between blocks.
  // The result still has no page format; render sets it.
  MultiPage pages;
  pages.crossAxis = CrossAxisAlignment::stretch;
  // Written as i + 1 < size because the size is unsigned: size - 1 would wrap to a huge number for
  // an empty list. The last block is left out here and joined to the footer below.
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
    pages.body.push_back(blocks[i]);
    pages.body.push_back(vspace(gap));
  }
  Blocks closing;
  if (!blocks.empty()) closing.push_back(blocks.back());
  closing.push_back(vspace(footerGap.value_or(gap)));
  closing.push_back(footer());
  // Last block, gap and footer go in as a single item, so they move to the next page together. An
  // empty list leaves a page body of gap and footer.
  pages.body.push_back(column(closing, FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch}));
  return pages;
}

QByteArray render(std::vector<MultiPage> sections, const QString& title, const PageFormat& format = reportFormat()) {
  // The fonts are loaded before the document is laid out and written, since that is when texts are
  // measured and drawn with them.
  PdfInvoiceFonts::ensureLoaded();
  Document document(DocumentInfo{title, QStringLiteral("ZorviKavro")});
  for (auto& section : sections) {
    // The sections get one common format here, which replaces whatever they carried. Margins are
    // therefore chosen by the document function through the last argument and not in reportPage.
    section.format = format;
    document.add(std::move(section));
  }
  return document.save();
}

// A profile handed to the export wins over the one stored in the report. If both are missing the
// result is none, and the business card then prints dashes.
std::optional<BusinessProfile> chosen(const std::optional<BusinessProfile>& given,
                                      const std::optional<BusinessProfile>& own) {
  return given ? given : own;
}

QString plain(std::int64_t n) { return QString::number(n); }

// Pulls one field out of a list of points as a chart series, in the order of the list. The cast
// lets whole-number fields, such as stock counts, share the painters that work on double.
template <typename T, typename F>
std::vector<double> valuesOf(const std::vector<T>& points, F f) {
  std::vector<double> out;
  for (const T& p : points) out.push_back(static_cast<double>(f(p)));
  return out;
}

}  // namespace

// ---- texts -----------------------------------------------------------------------------

QString ReportExportService::money(double amount) {
  // The size is judged without the sign, so -150000 takes the same format as 150000. The limit
  // itself, 99,999, still prints in full; anything above it takes the stats format.
  QString text = std::fabs(amount) > 99'999 ? CurrencyUtils::formatStatsAmount(amount) : CurrencyUtils::formatFull(amount);
  if (CurrencyUtils::activeCurrencyCode() == QLatin1String("INR")) {
    // Replaces the rupee sign where it stands, which need not be the start of the text: a minus
    // before it is kept. Other currencies keep the symbol the formatter gave them.
    const int at = text.indexOf(QChar(0x20B9));
    if (at >= 0) text.replace(at, 1, QStringLiteral("Rs. "));
  }
  return text;
}

QString ReportExportService::numberFormat(double number) {
  // Cuts the decimals off towards zero without rounding: 1234.9 counts as 1234 and -1234.9 as
  // -1234. The sign is taken off the digits and put back at the end, so it cannot end up inside a
  // group.
  const auto n = static_cast<std::int64_t>(std::trunc(number));
  const QString digits = QString::number(n < 0 ? -n : n);
  // Up to three digits need no comma; this also covers 0 and keeps lead from being empty in the
  // code below.
  if (digits.size() <= 3) return QString::number(n);
  const QString tail = digits.right(3);
  const QString lead = digits.left(digits.size() - 3);
  QStringList groups;
  // Indian grouping: the last three digits stay together and the rest is cut into pairs from the
  // right. 1234567 has tail 567 and lead 1234, which gives 34 and then 12, so 12,34,567. An odd
  // lead ends in a group of one: 123456 becomes 1,23,456.
  int i = lead.size();
  while (i > 0) {
    const int start = std::max(0, i - 2);
    groups.prepend(lead.mid(start, i - start));
    i = start;
  }
  return (n < 0 ? QStringLiteral("-") : QString()) + groups.join(QLatin1Char(',')) + QLatin1Char(',') + tail;
}

namespace {
// Takes a month number from 1 to 12. The English names are fixed here, so the documents read the
// same whatever language the system is set to.
QString monthAbbreviation(int month) {
  static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return QString::fromLatin1(names[(month - 1) % 12]);
}
}  // namespace

QString ReportExportService::prevMonthRangeText(const QDate& day) {
  // Going back from the first of the month avoids landing on a day the shorter month lacks, and
  // January steps into the year before: any day of January 2024 gives 1 December 2023.
  const QDate first = QDate(day.year(), day.month(), 1).addMonths(-1);
  const QString mon = monthAbbreviation(first.month());
  // %1 stands twice and both places take the month. For a day in March 2024 the text is "01 Feb -
  // 29 Feb 2024"; daysInMonth takes care of leap years.
  return QStringLiteral("01 %1 - %2 %1 %3").arg(mon).arg(first.daysInMonth()).arg(first.year());
}

QString ReportExportService::formatDate(const QDateTime& at) {
  const QDate d = at.date();
  // The day is padded to two digits: "05 Mar 2024". The date is printed as it stands in the value,
  // without a change of time zone, so callers convert to local time first.
  return QStringLiteral("%1 %2 %3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(monthAbbreviation(d.month())).arg(d.year());
}

QString ReportExportService::formatTime(const QDateTime& at) {
  const QTime t = at.time();
  // Twelve-hour clock, where both 0 and 12 are shown as 12: 00:05 is "12:05 AM", 12:30 is "12:30
  // PM" and 13:07 is "01:07 PM".
  const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(hour, 2, 10, QLatin1Char('0'))
      .arg(t.minute(), 2, 10, QLatin1Char('0'))
      .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString ReportExportService::fileName(const QString& prefix, const QDateTime& generatedAt) {
  // Year first and zero-padded, so files of one report sort by age when sorted by name: 5 March
  // 2024, 14:07:09 ends in "20240305_140709.pdf".
  return prefix + generatedAt.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".pdf");
}

// Mirrors the limits in paymentPdf, 8 bills for none and 25 to a page, and must change with them.
// It counts the summary as one page, so a profile long enough to push the summary onto a second
// page is not reflected.
int ReportExportService::paymentPageCount(std::size_t bills) {
  if (bills <= 8) return 1;
  // Adding 24 before the division rounds up: 9 to 25 bills give 1 + 1 = 2 pages, 26 bills give 1 +
  // 2 = 3.
  return 1 + static_cast<int>((bills + 24) / 25);
}

// ---- painters ----------------------------------------------------------------------------

void ReportExportService::drawSectorDonut(QPainter& p, QSizeF box,
                                          const std::vector<std::pair<QColor, double>>& slices) {
  std::vector<double> values;
  double total = 0;
  for (const auto& [color, v] : slices) {
    // NaN, zero and negative amounts count as nothing. A single NaN left in the sum would make the
    // total NaN, the test below would fail, and the whole donut would fall back to the plain grey
    // ring.
    const double value = std::isnan(v) || v <= 0 ? 0.0 : v;
    values.push_back(value);
    total += value;
  }
  const QPointF c(box.width() / 2, box.height() / 2);
  // The radius follows the box width: 76 gives about 33.4, and the hole of 0.58 of that about
  // 19.4. The captions have to fit in that hole.
  const double r = 0.44 * box.width();
  p.setPen(Qt::NoPen);
  if (total > 0) {
    // Starts at the bottom of the circle and, with y pointing up, runs anticlockwise. Values 3 and
    // 1 give a first sector of 270 degrees from six o'clock through three and twelve to nine, and
    // a second that closes the last quarter.
    double a = -1.570795;
    for (std::size_t i = 0; i < slices.size(); ++i) {
      if (values[i] <= 0) continue;
      const double sweep = values[i] / total * 2 * 3.14159;
      QPainterPath path(c);
      // The arc is drawn as 16 straight pieces whatever its angle. The path starts at the centre,
      // so closing it gives a full wedge; the white disc painted at the end turns the wedges into
      // a ring.
      for (int k = 0; k <= 16; ++k) {
        const double angle = a + k / 16.0 * sweep;
        path.lineTo(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
      }
      path.closeSubpath();
      p.fillPath(path, slices[i].first);
      a += sweep;
    }
  } else {
    // Nothing to divide: a full grey disc takes the place of the wedges, and with the hole it
    // reads as an empty ring.
    fillCircle(p, c, r, kLine);
  }
  fillCircle(p, c, 0.58 * r, Qt::white);
}

// Differs from drawSectorDonut in its fixed radii of 48 and 30, which do not follow the box. The
// diameter of 96 fits the canvas of 105 that paymentModeCard gives it with 4.5 to spare on each
// side.
void ReportExportService::drawRingDonut(QPainter& p, QSizeF box, const std::vector<std::pair<QColor, double>>& slices) {
  double total = 0;
  for (const auto& s : slices) total += s.second;
  const QPointF c(box.width() / 2, box.height() / 2);
  p.setPen(Qt::NoPen);
  if (total > 0) {
    double a = -M_PI / 2;
    for (const auto& [color, value] : slices) {
      const double f = value / total;
      // A slice without a positive share is left out and does not move the angle, so the next one
      // starts where the last visible one ended.
      if (f <= 0) continue;
      const double sweep = f * 2 * M_PI;
      QPolygonF ring;
      for (int j = 0; j <= 15; ++j) ring << QPointF(c.x() + 48 * std::cos(a + j / 15.0 * sweep), c.y() + 48 * std::sin(a + j / 15.0 * sweep));
      // The inner edge is walked backwards. Together with the outer edge that forms one closed
      // band of 32 points; walked forwards the outline would cross itself.
      for (int j = 15; j >= 0; --j) ring << QPointF(c.x() + 30 * std::cos(a + j / 15.0 * sweep), c.y() + 30 * std::sin(a + j / 15.0 * sweep));
      p.setBrush(color);
      p.drawPolygon(ring);
      a += sweep;
    }
  } else {
    fillCircle(p, c, 48, kLine);
  }
  fillCircle(p, c, 30, Qt::white);
}

// Draws series on a common scale from 0, or from the lowest value with signedValues. With
// rightToLeft the first value stands at the right edge. scaleSeries limits the scale to the first
// so many series, and 0 means no limit; series beyond it are still drawn but are held at the top
// of the plot.
void ReportExportService::drawPaddedTrend(QPainter& p, QSizeF box, const std::vector<ReportChartSeries>& series,
                                          TrendVariant variant, std::size_t scaleSeries) {
  const double w = box.width(), h = box.height();
  // The plot keeps 28 free at the left, 8 at the right, 14 at the bottom and 6 at the top. In a
  // box of 250 by 80 it is 214 wide and 60 high.
  const double W = w - 36, H = h - 20;
  p.setPen(QPen(kLine, 0.5));
  for (int i = 0; i <= 4; ++i) p.drawLine(QPointF(28, 14 + i / 4.0 * H), QPointF(w - 8, 14 + i / 4.0 * H));
  std::size_t n = 0;
  for (const auto& s : series) n = std::max(n, s.values.size());
  // The grid is already drawn at this point, so a chart without values still shows its lines.
  if (n == 0) return;
  // Both ends start at 0, so the scale includes the zero line even when the values lie far above
  // or below it.
  double low = 0, top = 0;
  const std::size_t scanned = scaleSeries == 0 ? series.size() : std::min(scaleSeries, series.size());
  for (std::size_t i = 0; i < series.size(); ++i) {
    for (double v : series[i].values) {
      if (variant == TrendVariant::signedValues) {
        low = std::min(low, v);
        top = std::max(top, v);
      } else if (i < scanned) {
        top = std::max(top, v);
      }
    }
  }
  // Reads low and top by reference, when it is called and not when it is defined. The margins
  // added further down therefore take effect, and no call may come before the tests for an empty
  // scale, or it would divide by zero.
  auto place = [&](double v) {
    if (variant == TrendVariant::signedValues) return 14 + std::clamp((v - low) / (top - low), 0.0, 1.0) * H;
    return 14 + std::clamp(v / top, 0.0, 1.0) * H;
  };
  if (variant == TrendVariant::signedValues) {
    // With these two at 0 the scale has no height and place would divide 0 by 0; the chart stays a
    // bare grid.
    if (low == 0 && top == 0) return;
    // A tenth of the span is added at both ends. Values from -20 to 80 give a scale from -30 to
    // 90, and the zero line then stands at 30/120, a quarter of the plot's height.
    const double pad = (top - low) * 0.1;
    low -= pad;
    top += pad;
    p.setPen(QPen(kFaint, 0.8));
    p.drawLine(QPointF(28, place(0)), QPointF(w - 8, place(0)));
  } else {
    if (top <= 0) return;
    // Leaves air above the highest point: a top of 100 makes the scale 115, so that point sits at
    // 87 percent of the height.
    top *= 1.15;
  }
  for (const auto& s : series) {
    const std::size_t count = s.values.size();
    // A single value has no left or right, so this variant leaves the series out. The other
    // variants put a lone value in the middle.
    if (variant == TrendVariant::rightToLeft && count < 2) continue;
    QPolygonF points;
    for (std::size_t i = 0; i < count; ++i) {
      // Positions run from 0 to 1 across the series' own length: five values stand at 0, 0.25,
      // 0.5, 0.75 and 1. The case of one value avoids dividing by count - 1 = 0.
      const double t = count == 1 ? 0.5 : static_cast<double>(i) / static_cast<double>(count - 1);
      const double x = variant == TrendVariant::rightToLeft ? (w - 8) - t * W : 28 + t * W;
      points << QPointF(x, place(s.values[i]));
    }
    QPen pen(s.color, 1.2);
    // Qt measures dash patterns in pen widths. Dividing by the width of 1.2 gives dashes of 3 and
    // gaps of 2 in the units of the drawing.
    if (s.dashed) pen.setDashPattern({3 / 1.2, 2 / 1.2});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (count > 1) p.drawPolyline(points);
    // The markers are filled shapes without an outline; the line's pen, dashed for some series,
    // would otherwise run round each of them.
    p.setPen(Qt::NoPen);
    p.setBrush(s.color);
    for (const QPointF& pt : points) {
      if (s.squareMarkers) {
        p.drawRect(QRectF(pt.x() - 1.5, pt.y() - 1.5, 3, 3));
      } else {
        p.drawEllipse(pt, 1.6, 1.6);
      }
    }
  }
}

// Two periods share one scale but are spread across the width separately: 31 days and the 29
// before them both run from edge to edge, and points are compared by position, not by date.
void ReportExportService::drawPeriodTrend(QPainter& p, QSizeF box, const std::vector<ReportTrendPoint>& current,
                                          const std::vector<ReportTrendPoint>& previous) {
  double top = 0;
  for (const auto* list : {&current, &previous})
    for (const auto& pt : *list)
      if (std::isfinite(pt.value)) top = std::max(top, pt.value);
  // Left before anything is drawn, grid included, unlike drawPaddedTrend. It also guards the
  // division by top in the function below.
  if (top <= 0) return;
  // The highest value ends at 1/1.1, about 91 percent of the plot, clear of the upper grid line.
  top *= 1.1;
  const double w = box.width(), h = box.height(), W = w - 34, H = h - 20;
  p.setPen(QPen(QColor(0xF1F5F9), 0.6));
  for (int k = 0; k <= 5; ++k) p.drawLine(QPointF(24, 14 + k * H / 5), QPointF(w - 10, 14 + k * H / 5));
  auto drawSeries = [&](const std::vector<ReportTrendPoint>& list, const QColor& color, bool dashed, double width) {
    if (list.empty()) return;
    QPolygonF points;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
      const double t = n == 1 ? 0.5 : static_cast<double>(i) / static_cast<double>(n - 1);
      // Infinite, NaN and negative values are drawn on the base line. Values that are not finite
      // were also left out of the scale, so one of them cannot flatten the rest of the curve.
      const double v = std::isfinite(list[i].value) && list[i].value >= 0 ? list[i].value : 0.0;
      points << QPointF(24 + t * W, 14 + std::clamp(v / top, 0.0, 1.0) * H);
    }
    QPen pen(color, width);
    // Dividing by the pen width gives dashes and gaps of 2 units, because Qt counts them in
    // widths.
    if (dashed) pen.setDashPattern({2 / width, 2 / width});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (n > 1) p.drawPolyline(points);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const QPointF& pt : points) {
      if (dashed) {
        p.drawRect(QRectF(pt.x() - 1.5, pt.y() - 1.5, 3, 3));
      } else {
        p.drawEllipse(pt, 2, 2);
      }
    }
  };
  // The order decides what lies on top: the previous period is drawn second, thin and dashed, so
  // the current line stays visible beneath it. periodLegend repeats the circle and the square and
  // has to match the markers used here.
  drawSeries(current, QColor(0x1D4ED8), false, 1.2);
  drawSeries(previous, kFaint, true, 1.0);
}

// ---- the documents ------------------------------------------------------------------------------

QByteArray ReportExportService::gstPdf(const GstReport& r, const std::optional<BusinessProfile>& given,
                                       const QDateTime& generatedAt) {
  // The given profile replaces the report's own on the card; the figures come from the report
  // either way.
  const auto profile = chosen(given, r.businessProfile);
  const auto& f = r.filter;
  const std::vector<Metric> metrics{
      {"TAXABLE SALES", money(r.totalTaxableSales), r.taxableSalesChange, kTintBlue, Icon::sales},
      {"OUTPUT GST", money(r.totalGstCollected), r.gstCollectedChange, kTintGreen, Icon::items},
      {"INPUT TAX CREDIT", money(r.inputTaxCredit), r.inputTaxCreditChange, kTintPurple, Icon::expenses},
      {"NET GST PAYABLE", money(r.netGstPayable), r.netGstPayableChange, kTintOrange, Icon::collection},
      {"GST INVOICES", plain(r.gstInvoiceCount), r.invoiceCountChange, kTintTeal, Icon::invoices}};
  // Input credit alone does not count as data. The scale is taken from output and net payable, and
  // with both at zero the painter would stop after the grid.
  const bool hasTrend = std::any_of(r.liabilityTrend.begin(), r.liabilityTrend.end(),
                                    [](const GstTrendPoint& p) { return p.outputGst > 0 || p.netPayable > 0; });
  const std::vector<ReportChartSeries> series{
      {valuesOf(r.liabilityTrend, [](const GstTrendPoint& p) { return p.outputGst; }), kBlue},
      {valuesOf(r.liabilityTrend, [](const GstTrendPoint& p) { return p.inputTaxCredit; }), kGreen},
      {valuesOf(r.liabilityTrend, [](const GstTrendPoint& p) { return p.netPayable; }), kOrangeSeries, true, true}};
  // The scale follows output and net payable (the first and third series).
  std::vector<ReportChartSeries> scaleOrder{series[0], series[2], series[1]};
  BlockPtr trend = trendCard("GST LIABILITY TREND", {{kBlue, "Output GST"}, {kGreen, "Input Credit"}, {kOrangeSeries, "Net Payable"}},
                             hasTrend, [series, scaleOrder](QPainter& p, QSizeF box) {
                               drawPaddedTrend(p, box, scaleOrder, TrendVariant::base, 2);
                               (void)series;
                             });
  // The order and the colours match the legend rows below. A slice of 0 draws no wedge, while its
  // legend row still shows the zero amount, so the four components stay listed.
  const std::vector<std::pair<QColor, double>> slices{{kBlue, r.cgst}, {kGreen, r.sgst}, {kOrangeSeries, r.igst}, {kPurple, 0}};
  BlockPtr breakup = breakupCard(
      "GST COMPONENT BREAKUP", [slices](QPainter& p, QSizeF box) { drawSectorDonut(p, box, slices); },
      smallCaption("TOTAL GST"), amountCaption(money(r.totalGstCollected)),
      {breakupLegendRow("CGST", money(r.cgst), kBlue), breakupLegendRow("SGST", money(r.sgst), kGreen),
       breakupLegendRow("IGST", money(r.igst), kOrangeSeries), breakupLegendRow("Cess", money(0), kPurple),
       column({divider(0.5, kRule), vspace(1), breakupLegendRow("Total", money(r.totalGstCollected), kAccent)},
              FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch})},
      2);
  std::vector<QStringList> slabRows;
  // The totals are summed from the rows as they are added, so the last line of the table agrees
  // with the rows above it.
  double slabTaxable = 0, slabTax = 0;
  std::int64_t slabInvoices = 0;
  for (const auto& s : r.slabSummaries) {
    slabRows.push_back({QString::number(s.rate) + "%", money(s.taxableValue), money(s.taxAmount), plain(s.invoiceCount)});
    slabTaxable += s.taxableValue;
    slabTax += s.taxAmount;
    slabInvoices += s.invoiceCount;
  }
  std::vector<QStringList> hsnRows;
  double hsnTaxable = 0, hsnTax = 0;
  for (std::size_t i = 0; i < r.topTaxableCategories.size(); ++i) {
    const auto& c = r.topTaxableCategories[i];
    // The rank is the place in the list, counted from 1; the list is printed in the order in which
    // the report holds it.
    hsnRows.push_back({plain(static_cast<std::int64_t>(i + 1)), c.label, money(c.taxableValue), money(c.taxAmount)});
    hsnTaxable += c.taxableValue;
    hsnTax += c.taxAmount;
  }
  BlockPtr tables = pairRow(
      tableCard("TAX RATE SLAB SUMMARY",
                reportTable({A::left, A::right, A::right, A::centre}, {2, 4, 3, 2},
                            {"Rate", "Taxable Amount", "Tax Amount", "Invoices"}, slabRows,
                            {"Total", money(slabTaxable), money(slabTax), plain(slabInvoices)})),
      tableCard("TOP TAXABLE HSN GROUPS",
                reportTable({A::centre, A::left, A::right, A::right}, {1, 5, 3, 2}, {"#", "HSN Group", "Taxable Sales", "GST"},
                            hsnRows, {"Total", "", money(hsnTaxable), money(hsnTax)})));
  BlockPtr insights = insightsCard(
      "GST COMPLIANCE INSIGHTS",
      {{"Filed Status", "Not available", kGreen, Icon::clipboard},
       {"B2B Invoices", plain(r.b2bInvoiceCount), kBlue, Icon::shop},
       {"B2C Invoices", plain(r.b2cInvoiceCount), kOrangeSeries, Icon::customers},
       {"Zero Rated Sales", money(r.zeroRatedSales), kPurple, Icon::sales},
       {"Reverse Charge", money(0), kRed, Icon::outstanding},
       {"HSN Count", plain(r.hsnCount), kCyan, Icon::invoices}});
  return render({reportPage({header("GST TAX REPORT", f, generatedAt, loadLogo()),
                             topDetailsRow(profile, Icon::chartBar, "GST REPORT SUMMARY",
                                           "This report uses recorded GST sales invoices for taxable sales and output "
                                           "tax. Purchase-side input tax credit is not available in the current data "
                                           "source, so ITC is shown as zero and net payable equals output GST."),
                             metricsBlock("KEY GST METRICS", metrics, f), pairRow(trend, breakup), tables, insights})},
                "GST TAX REPORT");
}

QByteArray ReportExportService::profitAndLossPdf(const ProfitAndLossReport& r, const std::optional<BusinessProfile>& given,
                                                 const QDateTime& generatedAt) {
  const auto profile = chosen(given, r.businessProfile);
  const auto& f = r.filter;
  // Operating expenses are printed as zero. The same zero stands in the donut, the legend and the
  // insights, and the summary text tells the reader that these costs are not estimated, so the
  // places have to change together.
  const std::vector<Metric> metrics{
      {"TOTAL REVENUE", money(r.totalRevenue), r.revenueChange, kTintBlue, Icon::sales},
      {"COST OF GOODS SOLD", money(r.costOfGoodsSold), r.costOfGoodsSoldChange, kTintGreen, Icon::items},
      {"GROSS PROFIT", money(r.grossProfit), r.grossProfitChange, kTintOrange, Icon::chartBar},
      {"OPERATING EXPENSES", money(0), r.operatingExpensesChange, kTintPurple, Icon::expenses},
      {"NET PROFIT", money(r.netProfit), r.netProfitChange, kTintTeal, Icon::collection}};
  // Tests for unequal to zero and not for above it, since a period of pure losses also has a curve
  // worth showing; the signed scale can place it below the zero line.
  const bool hasTrend = std::any_of(r.pnlTrend.begin(), r.pnlTrend.end(), [](const PnLTrendPoint& p) {
    return p.revenue != 0 || p.expenses != 0 || p.netProfit != 0;
  });
  const std::vector<ReportChartSeries> series{
      {valuesOf(r.pnlTrend, [](const PnLTrendPoint& p) { return p.revenue; }), kBlue},
      {valuesOf(r.pnlTrend, [](const PnLTrendPoint& p) { return p.expenses; }), kOrangeSeries},
      {valuesOf(r.pnlTrend, [](const PnLTrendPoint& p) { return p.netProfit; }), kGreen}};
  BlockPtr trend = trendCard("REVENUE VS EXPENSE TREND", {{kBlue, "Revenue"}, {kOrangeSeries, "Expenses"}, {kGreen, "Net Profit"}},
                             hasTrend, [series](QPainter& p, QSizeF box) {
                               drawPaddedTrend(p, box, series, TrendVariant::signedValues);
                             });
  // The zeros hold the places of the legend's other rows without drawing a wedge. A net loss is
  // negative, so the sector painter skips it and the ring shows the cost of goods alone, while the
  // caption and the legend still print the loss.
  const std::vector<std::pair<QColor, double>> slices{
      {kBlue, r.costOfGoodsSold}, {kOrangeSeries, 0}, {kGreen, 0}, {kPurple, 0}, {kSky, r.netProfit}};
  BlockPtr breakup = breakupCard(
      "RECORDED P&L COMPONENTS", [slices](QPainter& p, QSizeF box) { drawSectorDonut(p, box, slices); },
      amountCaption(money(r.netProfit)), smallCaption("Net Profit"),
      {breakupLegendRow("COGS", money(r.costOfGoodsSold), kBlue),
       breakupLegendRow("Operating Expenses", money(0), kOrangeSeries),
       breakupLegendRow("Other Income", money(0), kGreen), breakupLegendRow("Taxes", money(0), kPurple),
       breakupLegendRow("Net Profit", money(r.netProfit), kSky)},
      3);
  std::vector<QStringList> productRows;
  double profitSum = 0;
  for (std::size_t i = 0; i < r.topProducts.size(); ++i) {
    const auto& item = r.topProducts[i];
    productRows.push_back({plain(static_cast<std::int64_t>(i + 1)), item.productName, percentText(item.marginPercent), money(item.profit)});
    // Sums the profits of the products listed, so the totals row speaks for this table and not for
    // the net profit of the report.
    profitSum += item.profit;
  }
  std::vector<QStringList> headRows;
  double headAmount = 0, headShare = 0;
  for (std::size_t i = 0; i < r.expenseHeads.size(); ++i) {
    const auto& head = r.expenseHeads[i];
    headRows.push_back({plain(static_cast<std::int64_t>(i + 1)), head.name, money(head.amount), percentText(head.percentage)});
    headAmount += head.amount;
    headShare += head.percentage;
  }
  BlockPtr tables = pairRow(
      tableCard("TOP 5 PROFITABLE PRODUCTS",
                reportTable({A::centre, A::left, A::right, A::right}, {1, 5, 2, 3},
                            {"#", "Product Name", "Profit %", "Profit Amount"}, productRows, {"Total", "", "", money(profitSum)})),
      tableCard("MAJOR EXPENSE HEADS",
                reportTable({A::centre, A::left, A::right, A::right}, {1, 5, 3, 2}, {"#", "Expense Head", "Amount", "Share"},
                            headRows, {"Total", "", money(headAmount), percentText(headShare)})));
  BlockPtr insights = insightsCard("MARGIN & EXPENSE INSIGHTS",
                                   {{"Gross Margin", percentText(r.grossMargin), kBlue, Icon::chartBar},
                                    {"Net Margin", percentText(r.netMargin), kGreen, Icon::collection},
                                    {"Expense Ratio", percentText(r.expenseRatio), kOrangeSeries, Icon::expenses},
                                    {"COGS Ratio", percentText(r.cogsRatio), kPurple, Icon::items},
                                    {"Other Income", money(0), kCyan, Icon::collection},
                                    {"Tax Provision", money(0), kRed, Icon::outstanding}});
  return render({reportPage({header("PROFIT & LOSS REPORT", f, generatedAt, loadLogo()),
                             topDetailsRow(profile, Icon::clipboard, "PROFIT & LOSS SUMMARY",
                                           "Revenue comes from recorded invoices and COGS uses available product "
                                           "purchase prices. Missing product costs and operating expenses are not "
                                           "estimated; they are excluded from the reported profit figures."),
                             metricsBlock("KEY P&L METRICS", metrics, f), pairRow(trend, breakup), tables, insights})},
                "PROFIT & LOSS REPORT");
}

QByteArray ReportExportService::paymentPdf(const PaymentReport& r, const std::optional<BusinessProfile>& given,
                                           const QDateTime& generatedAt) {
  const auto profile = chosen(given, r.businessProfile);
  const auto& f = r.filter;
  const QString comparison = caption(f);
  // The change for bank transfers is worked out here from the two periods' amounts, while UPI and
  // cash bring theirs ready in the report.
  const double bankChange = ReportsQueryService::percentChange(r.bankTransferCollected, r.previousBankTransferCollected);
  BoxOptions totalBox;
  totalBox.padding = Insets::symmetric(8, 7);
  totalBox.decoration.fill = QColor(Qt::white);
  totalBox.decoration.border = Border::all(1.2, kAccent);
  totalBox.decoration.radii = Radii::all(6);
  // Same rule as in metricCard: no change counts as up, and a NaN fails the comparison and shows
  // as down. The card is built by hand for its blue border and larger figure.
  const bool totalUp = r.totalCollectedChange >= 0;
  BlockPtr total = box(totalBox, column({label("TOTAL COLLECTION", 7.5, kAccent, true, 0.3, TextAlign::center), vspace(3),
                                         label(money(r.totalCollected), 13, kInk, true, 0, TextAlign::center),
                                         trendIndicator(totalUp, changeText(r.totalCollectedChange), totalUp ? kUp : kDown),
                                         vspace(1), label(comparison, 6, kMuted, false, 0, TextAlign::center)},
                                        FlexOptions{MainAxisAlignment::center, CrossAxisAlignment::center}));
  BlockPtr metrics = column(
      {sectionTitle(Icon::chartBar, "PAYMENT SUMMARY"), vspace(6),
       row({expanded(metricCard({"UPI COLLECTION", money(r.upiCollected), r.upiChange, kTintGreen, Icon::collection}, comparison)),
            hspace(6),
            expanded(metricCard({"CASH COLLECTION", money(r.cashCollected), r.cashChange, kTintBlue, Icon::purchases}, comparison)),
            hspace(6),
            expanded(metricCard({"BANK TRANSFER", money(r.bankTransferCollected), bankChange, kTintOrange, Icon::outstanding},
                                comparison)),
            hspace(6), expanded(total)},
           FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch})},
      FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch});
  // One mode above zero on one day is enough, "other" included, because this chart scales over its
  // four series.
  const bool hasTrend = std::any_of(r.modeTrend.begin(), r.modeTrend.end(), [](const PaymentTrendPoint& p) {
    return p.upi > 0 || p.cash > 0 || p.bank > 0 || p.other > 0;
  });
  // The series, the legend of the trend card and the slices of the donut further down give a mode
  // the same colour; the two cards stand side by side.
  const std::vector<ReportChartSeries> series{
      {valuesOf(r.modeTrend, [](const PaymentTrendPoint& p) { return p.upi; }), kGreen},
      {valuesOf(r.modeTrend, [](const PaymentTrendPoint& p) { return p.cash; }), kBlue},
      {valuesOf(r.modeTrend, [](const PaymentTrendPoint& p) { return p.bank; }), kPurple},
      {valuesOf(r.modeTrend, [](const PaymentTrendPoint& p) { return p.other; }), kOrangeSeries}};
  BlockPtr trend = trendCard("COLLECTION TREND", {{kGreen, "UPI"}, {kBlue, "Cash"}, {kPurple, "Bank"}, {kOrangeSeries, "Other"}},
                             hasTrend,
                             [series](QPainter& p, QSizeF box) { drawPaddedTrend(p, box, series, TrendVariant::rightToLeft); }, 5);
  // Stands in for a total of zero so that the shares come out as 0.0% and not as NaN. Otherwise
  // 250 of 1000 prints as "(25.0%)" after the amount.
  const double shareBase = r.totalCollected > 0 ? r.totalCollected : 1;
  auto legend = [shareBase](const QString& name, double amount, const QColor& color) {
    return breakupLegendRow(name, money(amount) + " (" + percentText(amount / shareBase * 100) + ")", color, 7, 5.5);
  };
  const std::vector<std::pair<QColor, double>> slices{
      {kGreen, r.upiCollected}, {kBlue, r.cashCollected}, {kPurple, r.bankTransferCollected}, {kOrangeSeries, r.otherCollected}};
  BlockPtr breakup = breakupCard(
      "PAYMENT MODE BREAKUP", [slices](QPainter& p, QSizeF box) { drawSectorDonut(p, box, slices); },
      amountCaption(money(r.totalCollected)), smallCaption("Total Collection"),
      {legend("UPI", r.upiCollected, kGreen), legend("Cash", r.cashCollected, kBlue),
       legend("Bank", r.bankTransferCollected, kPurple), legend("Other", r.otherCollected, kOrangeSeries)},
      4);
  std::vector<QStringList> dayRows;
  // At most eight days fit beside the insights card. The totals row underneath takes the figures
  // of the whole period and is not the sum of the days printed.
  for (std::size_t i = 0; i < r.dailySummary.size() && i < 8; ++i) {
    const auto& d = r.dailySummary[i];
    // The cells are whole numbers without a currency, cut by numberFormat, so that six columns fit
    // in the card; the currency appears in the totals row.
    dayRows.push_back({formatDate(d.date.toLocal().toQDateTime()), numberFormat(d.upi), numberFormat(d.cash),
                       numberFormat(d.bank), numberFormat(d.other), numberFormat(d.total)});
  }
  BlockPtr daily = card(column({label("DAILY PAYMENT SUMMARY", 8.5, kAccent, true, 0.5), vspace(4),
                                reportTable({A::centre, A::right, A::right, A::right, A::right, A::right}, {3, 3, 3, 3, 3, 4},
                                            {"Date", "UPI", "Cash", "Bank", "Other", "Total"}, dayRows,
                                            {"TOTAL", money(r.upiCollected), money(r.cashCollected),
                                             money(r.bankTransferCollected), money(r.otherCollected), money(r.totalCollected)})},
                               FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch}),
                        Qt::white, kLine, 6);
  auto insightRow = [](const Tint& tint, Icon kind, const QString& subtitle, const QString& title, const QString& value,
                       const QColor& valueColor) {
    Blocks texts{label(title, 7, kBody, true)};
    // The subtitle line is added just when there is one, so a row without it stays low and its
    // title is centred on the badge.
    if (!subtitle.isEmpty()) texts.push_back(label(subtitle, 5.5, kMuted));
    return row({iconBadge(tint.background, tint.icon, kind), hspace(5), expanded(column(texts)),
                label(value, 7.5, valueColor, true, 0, TextAlign::right)},
               FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center});
  };
  // A plus sign is added for growth of zero or more; for a fall percentText already brings the
  // minus. 12.5 prints as "+12.5%".
  const bool growthUp = r.collectionGrowth >= 0;
  BlockPtr insights = card(
      column({row({iconBadge(kLightBlue, kAccent, Icon::info), hspace(4), label("PAYMENT INSIGHTS", 8.5, kAccent, true, 0.5)},
                  FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center}),
              vspace(6), insightRow(kTintGreen, Icon::sales, r.peakDayLabel, "Highest Collection Day", money(r.peakDayAmount), kInk),
              vspace(5), insightRow(kTintOrange, Icon::collection, {}, "Average Daily Collection", money(r.averageDailyCollection), kInk),
              vspace(5),
              insightRow(kTintBlue, Icon::chartBar, comparison, "Collection Growth",
                         (growthUp ? "+" : "") + percentText(r.collectionGrowth), growthUp ? kUp : kDown),
              vspace(5), insightRow(kTintPurple, Icon::outstanding, "Pending payments", "Outstanding Khata", money(r.outstandingKhata), kInk)},
             FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch}),
      Qt::white, kLine, 6);
  std::vector<MultiPage> pages{reportPage(
      {header("PAYMENT REPORT", f, generatedAt, loadLogo()),
       topDetailsRow(profile, Icon::chartBar, "PAYMENT REPORT SUMMARY",
                     "This report summarizes recorded payments received during the selected period across UPI, Cash, "
                     "Bank Transfer and other payment modes. Outstanding Khata is shown separately and is not counted "
                     "as a collection."),
       metrics, pairRow(trend, breakup), pairRow(daily, insights, 6, 4)})};
  // Up to eight bills the document ends with the summary. Beyond that the transaction pages start
  // from the first bill and not from the ninth. paymentPageCount uses the same limit.
  if (r.bills.size() > 8) {
    // Lives just inside this block, while the page headers are built later in render, after the
    // block has ended; the header function below therefore takes it by value.
    const QString range = formatDate(f.startDate.toLocal().toQDateTime()) + " - " + formatDate(QDateTime(lastDayOf(f), QTime(0, 0)));
    for (std::size_t s = 0; s < r.bills.size(); s += 25) {
      std::vector<QStringList> rows;
      // The second bound cuts the last chunk short: 30 bills give rows 0 to 24 and then 25 to 29.
      for (std::size_t i = s; i < r.bills.size() && i < s + 25; ++i) {
        const ReportBill& b = r.bills[i];
        // i counts through the whole list, so the numbering goes on across pages and the second
        // chunk starts at 26. A bill with no customer name is shown as a walk-in; a name that is
        // present but empty is printed as it is.
        rows.push_back({plain(static_cast<std::int64_t>(i + 1)), b.customerName.value_or("Walk-in Customer"),
                        b.paymentMode.toUpper(), formatDate(b.createdAt.toLocal().toQDateTime()), money(b.paidAmount),
                        money(b.dueAmount), b.paymentStatus.toUpper()});
      }
      // Each chunk of bills opens a page of its own, titled with the page's
      // number in the document: the second page after a first page that
      // fits, one more where a long profile took two.
      MultiPage chunk;
      chunk.crossAxis = CrossAxisAlignment::stretch;
      chunk.header = [range](const PageContext& page) -> BlockPtr {
        const QString title = QStringLiteral("DETAILED PAYMENT TRANSACTIONS (Page %1)").arg(page.pageNumber);
        return column({row({label(title, 11, kAccent, true), label(range, 8, kMuted)},
                           FlexOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center}),
                       vspace(8)},
                      FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch});
      };
      // These pages bring their own footer through the page callback, as they do not pass through
      // reportPage, which puts the footer into the body.
      chunk.footer = [](const PageContext&) { return footer(); };
      // The three lists run in parallel with seven entries each, like the rows above. The empty
      // total makes reportTable close with a rule and no figures.
      chunk.body = {reportTable({A::centre, A::left, A::centre, A::centre, A::right, A::right, A::centre},
                                {1, 4, 3, 3, 3, 3, 3},
                                {"#", "Customer/Store", "Payment Mode", "Date", "Collected", "Due", "Status"}, rows, {})};
      // The chunk is a section of its own, and that is what makes it start on a new page; render
      // gives it the same format as the first section.
      pages.push_back(std::move(chunk));
    }
  }
  return render(std::move(pages), "PAYMENT REPORT");
}

QByteArray ReportExportService::inventoryPdf(const InventoryReport& r, const std::optional<BusinessProfile>& given,
                                             const QDateTime& generatedAt) {
  const auto profile = chosen(given, r.businessProfile);
  const auto& f = r.filter;
  // The last two metrics set lowerIsBetter: fewer low-stock or sold-out items show as green, more
  // as red.
  const std::vector<Metric> metrics{
      {"TOTAL PRODUCTS", numberFormat(static_cast<double>(r.totalProducts)), r.productsChange, kTintBlue, Icon::items},
      {"TOTAL STOCK UNITS", numberFormat(static_cast<double>(r.totalStockUnits)), r.stockUnitsChange, kTintGreen, Icon::purchases},
      {"INVENTORY VALUE", money(r.totalStockValue), r.stockValueChange, kTintOrange, Icon::collection},
      {"LOW STOCK ITEMS", plain(r.lowStockCount), r.lowStockChange, kTintPurple, Icon::outstanding, true},
      {"OUT OF STOCK ITEMS", plain(r.outOfStockCount), r.outOfStockChange, kTintRed, Icon::expenses, true}};
  const bool hasTrend = std::any_of(r.stockTrend.begin(), r.stockTrend.end(), [](const InventoryTrendPoint& p) {
    return p.inward > 0 || p.outward > 0 || p.closingStock > 0;
  });
  const std::vector<ReportChartSeries> series{
      {valuesOf(r.stockTrend, [](const InventoryTrendPoint& p) { return p.inward; }), kBlue},
      {valuesOf(r.stockTrend, [](const InventoryTrendPoint& p) { return p.outward; }), kOrangeSeries},
      {valuesOf(r.stockTrend, [](const InventoryTrendPoint& p) { return p.closingStock; }), kGreen}};
  BlockPtr trend = trendCard("STOCK MOVEMENT TREND",
                             {{kBlue, "Inward Stock"}, {kOrangeSeries, "Outward Stock"}, {kGreen, "Closing Stock"}}, hasTrend,
                             [series](QPainter& p, QSizeF box) { drawPaddedTrend(p, box, series); });
  // Six colours for at most six categories. Slice and legend row take the same index, and that
  // keeps them matched; a longer list needs more colours here and a higher limit in the loop.
  static const QColor palette[] = {kBlue, kGreen, kOrangeSeries, kPurple, kCyan, QColor(0xE11D48)};
  // Categories can exist without any value, for instance with nothing in stock. The card then
  // shows the no-data sentence in place of an empty ring above rows of zeros.
  const bool hasValue = std::any_of(r.categoryValues.begin(), r.categoryValues.end(),
                                    [](const CategoryValueItem& c) { return c.stockValue > 0; });
  BlockPtr breakup;
  if (!hasValue) {
    breakup = breakupCardNoData("INVENTORY VALUE BREAKUP");
  } else {
    std::vector<std::pair<QColor, double>> slices;
    Blocks legend;
    // Takes the first six in the order of the report, without sorting them here. The percentages
    // are the report's own figures, and the caption is its total stock value.
    for (std::size_t i = 0; i < r.categoryValues.size() && i < 6; ++i) {
      const auto& c = r.categoryValues[i];
      slices.emplace_back(palette[i % 6], c.stockValue);
      legend.push_back(breakupLegendRow(reportCategoryLabel(c.name), money(c.stockValue) + " (" + percentText(c.percentage) + ")", palette[i % 6], 6.5, 5.5));
    }
    breakup = breakupCard(
        "INVENTORY VALUE BREAKUP", [slices](QPainter& p, QSizeF box) { drawSectorDonut(p, box, slices); },
        amountCaption(money(r.totalStockValue)), smallCaption("Total Value"), legend, 2);
  }
  std::vector<QStringList> lowRows;
  std::int64_t lowStock = 0, lowAlert = 0;
  for (const auto& item : r.lowStockItems) {
    // The rank comes from the item itself here, whereas the category table beside it counts its
    // rows.
    lowRows.push_back({plain(item.rank), item.productName, plain(item.currentStock), plain(item.minimumStockAlert)});
    lowStock += item.currentStock;
    lowAlert += item.minimumStockAlert;
  }
  // Units are added as whole numbers and converted to double just for numberFormat, so the sum is
  // not subject to rounding on the way.
  std::vector<QStringList> categoryRows;
  std::int64_t catProducts = 0, catUnits = 0;
  double catValue = 0;
  for (std::size_t i = 0; i < r.topCategories.size(); ++i) {
    const auto& c = r.topCategories[i];
    categoryRows.push_back({plain(static_cast<std::int64_t>(i + 1)), reportCategoryLabel(c.name), plain(c.productCount),
                            numberFormat(static_cast<double>(c.stockUnits)), money(c.stockValue)});
    catProducts += c.productCount;
    catUnits += c.stockUnits;
    catValue += c.stockValue;
  }
  BlockPtr tables = pairRow(
      tableCard("LOW STOCK ITEMS",
                reportTable({A::centre, A::left, A::centre, A::centre}, {1, 5, 3, 3},
                            {"#", "Product Name", "Current Stock", "Reorder Level"}, lowRows,
                            {"Total", "", plain(lowStock), plain(lowAlert)}),
                Icon::clipboard),
      tableCard("TOP STOCKED CATEGORIES",
                reportTable({A::centre, A::left, A::centre, A::centre, A::right}, {1, 4, 2, 3, 3},
                            {"#", "Category", "Products", "Stock Units", "Value"}, categoryRows,
                            {"Total", "", plain(catProducts), numberFormat(static_cast<double>(catUnits)), money(catValue)}),
                Icon::chartBar));
  BlockPtr insights = insightsCard("INVENTORY HEALTH INSIGHTS",
                                   {{"Stock Turnover Ratio", "N/A", kBlue, Icon::purchases},
                                    {"Avg Days in Inventory", "N/A", kGreen, Icon::clipboard},
                                    {"Reorder Alerts", plain(r.reorderAlertCount), kOrangeSeries, Icon::outstanding},
                                    {"Fast Moving Items", plain(r.fastMovingCount), kPurple, Icon::sales},
                                    {"Dead Stock Items", plain(r.deadStockCount), kRed, Icon::expenses},
                                    {"Stock Accuracy", "N/A", kCyan, Icon::items}});
  return render({reportPage({header("INVENTORY REPORT", f, generatedAt, loadLogo()),
                             topDetailsRow(profile, Icon::chartBar, "INVENTORY REPORT SUMMARY",
                                           "This report provides an overview of your stock position, inventory value, "
                                           "stock movement, low-stock items, and category-wise inventory insights for "
                                           "the selected period. Use this information to optimize stock levels, reduce "
                                           "stockouts, and improve inventory efficiency."),
                             metricsBlock("KEY INVENTORY METRICS", metrics, f), pairRow(trend, breakup), tables, insights})},
                "INVENTORY REPORT");
}

namespace {

// ---- blocks the overview and sales documents share ---------------------------------------

const QColor kPeriodBlue(0x1D4ED8);
const QColor kCellHeader(0x1E40AF);
const QColor kTableFill(0xEFF6FF);
const QColor kRowRule(0xF1F5F9);

// The payment modes of the overview and sales donuts, in slice, legend and reading order.
struct PaymentModeStyle {
  // Not just the caption: paymentModeCard looks up the amount in the report's list by this very
  // text, so rewording it here also changes which entry is found.
  const char* label;
  QColor color;
};
const PaymentModeStyle kPaymentModes[] = {{"Cash", QColor(0x1D4ED8)},
                                          {"UPI", QColor(0x22C55E)},
                                          {"Card", QColor(0xEAB308)},
                                          {"Bank Transfer", QColor(0xA855F7)},
                                          {"Others", QColor(0x06B6D4)}};

// Cells of the overview and sales tables. Header style is also used for the total row. As in
// reportTable a left-aligned body cell is taken for a name and cut to one line, while a figure
// keeps its full text.
BlockPtr tableCell(const QString& value, bool isHeader = false, A align = A::left) {
  const TextAlign textAlign = align == A::left ? TextAlign::left : align == A::right ? TextAlign::right : TextAlign::center;
  return padded(Insets::all(4), isHeader      ? label(value, 7.8, kCellHeader, true, 0, textAlign)
                                : align == A::left ? nameLabel(value, 7.8, kInk, textAlign)
                                                   : label(value, 7.8, kInk, false, 0, textAlign));
}

// The parameter percentText hides the function of that name inside this body; the caller passes
// the share as finished text. The spacer pushes the amount to the right end, so the amounts of the
// rows line up.
BlockPtr paymentLegendItem(const QString& amountText, const QColor& color, const QString& percentText,
                           const QString& name) {
  BlockPtr dot = canvas(6, 6, [color](QPainter& p, QSizeF b) { fillCircle(p, QPointF(3, 3), b.width() / 2, color); });
  return padded(Insets::symmetric(0, 2),
                row({row({dot, hspace(4), label(name, 7.5, kSlate, true)},
                         FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center, MainAxisSize::min}),
                     spacer(),
                     label(amountText + QStringLiteral(" (") + percentText + QStringLiteral(")"), 7.5, kInk, true, 0,
                           TextAlign::right)},
                    FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center}));
}

// A white card with the rounded border of the overview's chart and table cards.
BlockPtr plainCard(Blocks content) {
  return card(column(std::move(content), FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch}));
}

BlockPtr centredText(const QString& value, double height) {
  BoxOptions o;
  o.height = height;
  o.alignment = Alignment::center();
  return box(o, label(value, 8, kMuted, false, 0, TextAlign::center));
}

// The legend of the period trend: a bar and a circle for this period, a bar and a square for the previous one.
BlockPtr periodLegend() {
  // The bar stands for the line and the small shape for its marker. Colours and shapes repeat what
  // drawPeriodTrend draws and have to follow it.
  auto bar = [](const QColor& color) { return filledBox(10, 2.5, color); };
  BlockPtr dot = canvas(4, 4, [](QPainter& p, QSizeF b) { fillCircle(p, QPointF(2, 2), b.width() / 2, kPeriodBlue); });
  const FlexOptions tight{MainAxisAlignment::start, CrossAxisAlignment::center, MainAxisSize::min};
  return row({bar(kPeriodBlue), hspace(2), dot, hspace(2), label(QStringLiteral("This Period"), 7, kSlate), hspace(8),
              bar(kFaint), hspace(2), filledBox(3.5, 3.5, kFaint), hspace(2),
              label(QStringLiteral("Previous Period"), 7, kSlate)},
             tight);
}

// The same 105 as the donut canvas in paymentModeCard, so the two cards, which stand side by side
// with equal titles and gaps, come out alike in height. The no-sales text takes this height too.
constexpr double kPeriodChartHeight = 105;

// Takes the block for the empty case from its caller, as the two documents word it differently.
// The legend is shown just when there is a chart for it.
BlockPtr salesTrendCard(const std::vector<ReportTrendPoint>& current, const std::vector<ReportTrendPoint>& previous,
                        bool finiteOnly, BlockPtr empty) {
  // NaN fails the test for above zero by itself, so finiteOnly makes a difference for infinity
  // alone: with it, an infinite value does not count as data.
  auto positive = [finiteOnly](const ReportTrendPoint& p) { return (!finiteOnly || std::isfinite(p.value)) && p.value > 0; };
  // Either period is enough. Sales in the previous period with none in this one still give a
  // chart, with the current line lying on the base.
  const bool hasData = std::any_of(current.begin(), current.end(), positive) ||
                       std::any_of(previous.begin(), previous.end(), positive);
  Blocks head{label(QStringLiteral("SALES TREND"), 9.5, kAccent, true, 0.5), spacer()};
  if (hasData) head.push_back(periodLegend());
  // Both lists are copied into the painter, which runs when the page is written.
  BlockPtr chart = hasData ? canvas(std::nullopt, kPeriodChartHeight,
                                    [current, previous](QPainter& p, QSizeF box) {
                                      ReportExportService::drawPeriodTrend(p, box, current, previous);
                                    })
                           : std::move(empty);
  return plainCard({row(head, FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center}), vspace(6), chart});
}

// centreAmount comes from the caller and is independent of the slices. The shares below use the
// sum of the five modes, so an entry of the list under another name is neither drawn nor counted
// in them.
BlockPtr paymentModeCard(const QString& title, const OrderedAmounts& modes, const QString& centreAmount,
                         const QString& centreLabel) {
  std::vector<std::pair<QColor, double>> slices;
  double total = 0;
  for (const auto& mode : kPaymentModes) {
    const double amount = amountOf(modes, QString::fromLatin1(mode.label));
    slices.emplace_back(mode.color, amount);
    total += amount;
  }
  Blocks legend;
  for (std::size_t i = 0; i < slices.size(); ++i) {
    const double amount = slices[i].second;
    // The shares are parts of the slices' own sum: 300 of 1200 prints "25.0%". With a sum of zero
    // the text is fixed, which avoids dividing by zero.
    legend.push_back(paymentLegendItem(ReportExportService::money(amount), slices[i].first,
                                       total > 0 ? percentText(amount / total * 100) : QStringLiteral("0.0%"),
                                       QString::fromLatin1(kPaymentModes[i].label)));
  }
  BlockPtr donut = canvas(105, 105, [slices, centreAmount, centreLabel](QPainter& p, QSizeF box) {
    ReportExportService::drawRingDonut(p, box, slices);
    // Drawn after the ring, whose last step is the white disc of radius 30 that forms the
    // background of these two lines.
    drawCaptions(p, box, {centreAmount, 8.5, kInk, true}, {centreLabel, 5.5, kMuted, false});
  });
  return plainCard({label(title, 9.5, kAccent, true, 0.5), vspace(6),
                    row({donut, hspace(10),
                         expanded(column(legend, FlexOptions{MainAxisAlignment::center, CrossAxisAlignment::stretch}))},
                        FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center})});
}

// One of the two top-five tables: "#" (16 wide), a name column and two figures, a total row.
BlockPtr topFiveTable(const QStringList& headers, double thirdFlex, double fourthFlex,
                      const std::vector<QStringList>& rows, const QStringList& total) {
  TableOptions o;
  // The number column is fixed at 16 and the rest of the width is divided by the weights. With
  // weights 3, 1.2 and 2 the name gets 3 of 6.2 parts.
  o.columns = {{ColumnWidth::points(16), Alignment::center()},
               {ColumnWidth::flex(3), Alignment::centerLeft()},
               {ColumnWidth::flex(thirdFlex), Alignment::centerRight()},
               {ColumnWidth::flex(fourthFlex), Alignment::centerRight()}};
  o.fillHeight = false;
  const A aligns[] = {A::centre, A::left, A::right, A::right};
  auto cells = [&aligns](const QStringList& texts, bool header) {
    Blocks out;
    // The limit of four protects the alignment array, which has just that many entries; further
    // texts of a row would be dropped.
    for (int i = 0; i < texts.size() && i < 4; ++i) out.push_back(tableCell(texts[i], header, aligns[i]));
    return out;
  };
  std::vector<TableRow> tableRows;
  TableRow head;
  head.cells = cells(headers, true);
  head.decoration.fill = kTableFill;
  tableRows.push_back(head);
  for (const QStringList& r : rows) {
    TableRow line;
    line.cells = cells(r, false);
    line.bottom = BorderSide{0.5, kRowRule};
    tableRows.push_back(line);
  }
  TableRow sum;
  // Totals start with an empty cell and have "Total" in the name column, so the label has room
  // there and needs no merged cells as in reportTable.
  sum.cells = cells(total, true);
  sum.decoration.fill = kTableFill;
  tableRows.push_back(sum);
  return table(o, tableRows);
}

BlockPtr tableCardOf(const QString& title, BlockPtr content) {
  return plainCard({label(title, 9.5, kAccent, true, 0.5), vspace(6), std::move(content)});
}

constexpr double kEmptyTableHeight = 60;

// Lists five products at most, but the quantity and revenue in the last row add up the whole list,
// including products beyond the fifth that have no row.
BlockPtr productsCard(const std::vector<BestSellingProductReport>& products) {
  if (products.empty())
    return tableCardOf(QStringLiteral("TOP 5 BEST SELLING PRODUCTS"),
                       centredText(QStringLiteral("No product sales recorded in this period."), kEmptyTableHeight));
  std::vector<QStringList> rows;
  std::int64_t quantity = 0;
  double revenue = 0;
  for (std::size_t i = 0; i < products.size(); ++i) {
    const auto& p = products[i];
    if (i < 5) rows.push_back({plain(static_cast<std::int64_t>(i + 1)), p.productName, plain(p.quantitySold),
                               ReportExportService::money(p.revenue)});
    quantity += p.quantitySold;
    revenue += p.revenue;
  }
  return tableCardOf(QStringLiteral("TOP 5 BEST SELLING PRODUCTS"),
                     topFiveTable({"#", "Product Name", "Qty Sold", "Sales Amount"}, 1.2, 2, rows,
                                  {"", "Total", plain(quantity), ReportExportService::money(revenue)}));
}

// The top customers table: its third and fourth columns are the document's own.
struct CustomerColumn {
  QString header;
  double flex;
};
// The document supplies header, width and cell text of the last two columns and a function for the
// totals row. That function gets the complete list and not just the five rows shown, and returns
// four texts, beginning with the empty number cell.
BlockPtr customersCard(const QString& title, const std::vector<TopCustomerReport>& customers,
                       const CustomerColumn& third, const CustomerColumn& fourth,
                       const std::function<QString(const TopCustomerReport&)>& thirdText,
                       const std::function<QString(const TopCustomerReport&)>& fourthText,
                       const std::function<QStringList(const std::vector<TopCustomerReport>&)>& totals) {
  if (customers.empty())
    return tableCardOf(title, centredText(QStringLiteral("No customer transactions in this period."), kEmptyTableHeight));
  std::vector<QStringList> rows;
  for (std::size_t i = 0; i < customers.size() && i < 5; ++i)
    rows.push_back({plain(static_cast<std::int64_t>(i + 1)), customers[i].name, thirdText(customers[i]),
                    fourthText(customers[i])});
  return tableCardOf(title, topFiveTable({"#", "Customer Name", third.header, fourth.header}, third.flex, fourth.flex, rows,
                                          totals(customers)));
}

// ---- the overview's own header and top details ----------------------------------------------

std::optional<PdfImage> loadOverviewLogo() { return firstPicture({":/assets/logo/logo.png", ":/assets/logo/brand_logo.png"}); }

BlockPtr overviewHeader(const ReportFilter& filter, const QDateTime& generatedAt, const std::optional<PdfImage>& logo) {
  // With a logo one measure is set to 28 and the other is left open; the letter badge stands in
  // with a side of 24.
  BlockPtr mark = logo ? image(*logo, ImageOptions{std::nullopt, 28}) : brandLetterBadge(24);
  BlockPtr brand = richText({{QStringLiteral("Zorvi"), base().withSize(18).withBold().withColor(kNavy)},
                             {QStringLiteral("Kavro"), base().withSize(18).withBold().withColor(kOrange)}});
  BlockPtr left = column({row({mark, hspace(6), brand}, FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center,
                                                                    MainAxisSize::min}),
                          vspace(2), label(QStringLiteral("Smart billing for every shop"), 8.5, kSlate, true)},
                         FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::start, MainAxisSize::min});
  BoxOptions pill;
  pill.padding = Insets::symmetric(10, 3);
  pill.decoration.fill = kAccent;
  pill.decoration.radii = Radii::all(12);
  BlockPtr right = column(
      {label(QStringLiteral("OVERVIEW REPORT"), 18, kNavy, true, 0.5, TextAlign::right), vspace(4),
       box(pill, label(rangeText(filter), 8.5, Qt::white, true)), vspace(4), label(generatedText(generatedAt), 8, kSlate)},
      FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::end});
  return column({row({left, right}, FlexOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center}), vspace(6),
                 hrule(0.8, kRule)},
                FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch});
}

BlockPtr overviewTopDetailsRow(const std::optional<BusinessProfile>& profile) {
  auto title = [](BlockPtr badge, const QString& text) {
    return row({std::move(badge), hspace(6), label(text, 9, kAccent, true, 0.5)},
               FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center});
  };
  BlockPtr business = businessCard(profile, title(iconBadge(kLightBlue, kAccent, Icon::shop), QStringLiteral("BUSINESS DETAILS")));
  // The white clipboard on a blue square.
  BoxOptions square;
  square.width = 18;
  square.height = 18;
  square.alignment = Alignment::center();
  square.decoration.fill = kAccent;
  square.decoration.radii = Radii::all(4);
  // Drawn straight onto the square and not through iconBadge, which would put a round disc behind
  // it. The clipboard takes the full 9 by 9 canvas.
  BlockPtr whiteIcon = box(square, canvas(9, 9, [](QPainter& p, QSizeF b) { drawIcon(p, Icon::clipboard, Qt::white, b.width()); }));
  BlockPtr summary = card(
      column({title(whiteIcon, QStringLiteral("REPORT SUMMARY")), vspace(8),
              row({expanded(label(QStringLiteral("This report provides an overview of your business performance for "
                                                 "the selected period. It includes key sales, payment, customer, "
                                                 "product and expense insights."),
                                  8.2, kBody, false, 0, TextAlign::left, 8.2 * 0.3)),
                   hspace(6), canvas(52, 52, drawSummaryIllustration)},
                  FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center})},
             FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::stretch}),
      kPaleBlue, kLightBlue);
  return row({expanded(business), hspace(8), expanded(summary)},
             FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::start});
}

// ---- the sales document's category card -----------------------------------------------------

using CategoryDrawing = void (*)(QPainter&, const QColor&);

// Leaves the painter with a pen of the colour and no brush, and the household icon counts on that
// for the rectangle it draws next. These drawings use fixed coordinates for a box of 16 by 16 with
// y pointing up and do not scale.
void strokePolyline(QPainter& p, const QColor& color, std::initializer_list<QPointF> points, bool closed) {
  p.setPen(QPen(color, 1));
  p.setBrush(Qt::NoBrush);
  const QPolygonF poly(points);
  if (closed) {
    p.drawPolygon(poly);
  } else {
    p.drawPolyline(poly);
  }
}

void drawGroceryIcon(QPainter& p, const QColor& c) {
  // The trolley is stroked before its wheels, since fillCircle takes away the pen.
  strokePolyline(p, c, {{2, 4}, {5, 4}, {7, 12}, {14, 12}, {15, 6}, {4, 6}}, false);
  fillCircle(p, QPointF(7, 2), 1.2, c);
  fillCircle(p, QPointF(13, 2), 1.2, c);
}
void drawBeveragesIcon(QPainter& p, const QColor& c) {
  strokePolyline(p, c, {{6, 14}, {10, 14}, {10, 11}, {12, 8}, {12, 2}, {4, 2}, {4, 8}, {6, 11}}, true);
}
void drawHouseholdIcon(QPainter& p, const QColor& c) {
  strokePolyline(p, c, {{2, 8}, {8, 14}, {14, 8}}, false);
  p.drawRect(QRectF(4, 2, 8, 6));
}
void drawSnacksIcon(QPainter& p, const QColor& c) { strokePolyline(p, c, {{4, 2}, {12, 2}, {14, 13}, {2, 13}}, true); }
void drawPersonalCareIcon(QPainter& p, const QColor& c) {
  // Sets pen and brush itself because the rectangle comes before the first strokePolyline.
  p.setPen(QPen(c, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(4, 2, 8, 8));
  strokePolyline(p, c, {{8, 10}, {8, 13}, {12, 13}}, false);
}
void drawOthersIcon(QPainter& p, const QColor& c) {
  for (double x : {4.0, 8.0, 12.0}) fillCircle(p, QPointF(x, 8), 1.5, c);
}

// By rank: the largest category takes the first style, whatever its name.
struct CategoryStyle {
  QColor color;
  CategoryDrawing draw;
};
// Six entries, the same number as the columns that categoryWiseSalesSummaryCard prints, which
// indexes this array by rank. Raising that limit calls for more styles here.
const CategoryStyle kCategoryStyles[] = {{kBlue, drawGroceryIcon},        {kGreen, drawBeveragesIcon},
                                         {kOrangeSeries, drawHouseholdIcon}, {kPurple, drawSnacksIcon},
                                         {kRed, drawPersonalCareIcon},     {kCyan, drawOthersIcon}};

void drawPieIcon(QPainter& p, QSizeF box) {
  // One point is kept free around the disc: a box of 14 gives a radius of 6.
  const double cx = box.width() / 2, cy = box.height() / 2, r = box.width() / 2 - 1;
  fillCircle(p, QPointF(cx, cy), r, kAccent);
  p.setPen(QPen(Qt::white, 1));
  // The two white lines mark out a slice from twelve o'clock to the lower right; the minus in the
  // second line points down because y runs upwards.
  p.drawLine(QPointF(cx, cy), QPointF(cx, cy + r));
  p.drawLine(QPointF(cx, cy), QPointF(cx + 0.7 * r, cy - 0.7 * r));
}

BlockPtr categoryWiseSalesSummaryCard(const OrderedAmounts& categorySales) {
  BlockPtr title = row({canvas(14, 14, drawPieIcon), hspace(4),
                        label(QStringLiteral("CATEGORY-WISE SALES SUMMARY"), 9.5, kAccent, true, 0.5)},
                       FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center});
  BlockPtr content;
  if (categorySales.empty()) {
    content = noChartData(42);
  } else {
    double total = 0;
    // The sum covers the complete list, before the cut to six columns, so a share is a part of all
    // category sales. With seven or more categories the printed shares can add up to less than
    // 100.
    for (const auto& entry : categorySales) total += entry.second;
    OrderedAmounts ranked = categorySales;
    // Sorts a copy, largest first. The stable sort leaves categories with equal sales in the order
    // of the report, so the same data gives the same columns and colours each time.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    Blocks columns;
    // Six is the number of styles in kCategoryStyles, which the loop reads by the same index.
    // Separators are placed before each column but the first.
    for (std::size_t i = 0; i < ranked.size() && i < 6; ++i) {
      if (i > 0) {
        columns.push_back(hspace(2));
        columns.push_back(vrule(0.6, 38, kLine));
        columns.push_back(hspace(2));
      }
      // Copied, so that the painter below holds its own colour and function pointer.
      const CategoryStyle style = kCategoryStyles[i];
      // Sales of 600, 300 and 100 give 60.0%, 30.0% and 10.0%. A total of zero or less gives 0 for
      // each column and no division.
      const double share = total > 0 ? ranked[i].second / total * 100 : 0.0;
      columns.push_back(expanded(column(
          {canvas(16, 16, [style](QPainter& p, QSizeF) { style.draw(p, style.color); }), vspace(2),
           nameLabel(reportCategoryLabel(ranked[i].first), base().withSize(7.5).withColor(kSlate).withBold(),
                     TextAlign::center),
           vspace(1),
           label(ReportExportService::money(ranked[i].second), 9, kInk, true, 0, TextAlign::center), vspace(1),
           label(percentText(share), 7.5, style.color, true, 0, TextAlign::center)},
          FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center})));
    }
    content = row(columns, FlexOptions{MainAxisAlignment::start, CrossAxisAlignment::center});
  }
  return plainCard({title, vspace(6), content});
}

}  // namespace

QByteArray ReportExportService::overviewPdf(const ViewReportsOverviewData& r, const std::optional<BusinessProfile>& given,
                                            const QDateTime& generatedAt) {
  const auto profile = chosen(given, r.businessProfile);
  // The overview data carries two dates and no filter, so one is put together here for the
  // header's period and the comparison line of the metrics. The values are matched by position.
  // Without a profile the business id is empty.
  const ReportFilter f{r.startDate, r.endDate, "overview", profile ? profile->businessId : QString()};
  const std::vector<Metric> metrics{
      {"TOTAL SALES", money(r.totalSales), r.salesChange, kTintBlue, Icon::sales},
      {"TOTAL COLLECTION", money(r.totalCollected), r.collectedChange, kTintGreen, Icon::collection},
      {"TOTAL INVOICES", plain(r.totalOrders), r.ordersChange, kTintOrange, Icon::invoices},
      {"TOTAL CUSTOMERS", plain(r.newCustomers), r.newCustomersChange, kTintPurple, Icon::customers},
      {"OUTSTANDING", money(r.outstandingAmount), r.outstandingChange, kTintRed, Icon::outstanding}};
  BlockPtr charts = pairRow(
      salesTrendCard(r.salesTrend, r.previousSalesTrend, true,
                     centredText(QStringLiteral("No sales recorded in this period."), kPeriodChartHeight)),
      paymentModeCard(QStringLiteral("PAYMENT MODE BREAKUP"), r.paymentModeBreakdown, money(r.totalCollected),
                      QStringLiteral("Total Collection")));
  // Both totals add up the complete customer list that customersCard passes in, while the table
  // shows five rows at most.
  BlockPtr customers = customersCard(
      QStringLiteral("TOP 5 CUSTOMERS"), r.topCustomers, {QStringLiteral("Total Purchase"), 2},
      {QStringLiteral("Outstanding"), 2},
      [](const TopCustomerReport& c) { return money(c.totalSpend); },
      [](const TopCustomerReport& c) { return money(c.dueAmount); },
      [](const std::vector<TopCustomerReport>& all) {
        double spend = 0, due = 0;
        for (const auto& c : all) {
          spend += c.totalSpend;
          due += c.dueAmount;
        }
        return QStringList{"", "Total", money(spend), money(due)};
      });
  BlockPtr tables = pairRow(productsCard(r.topProducts), customers);
  // This document sets its own spacing: 10 between blocks, 12 before the footer, and margins of 20
  // and 16 in place of the usual 18 on each side.
  return render({reportPage({overviewHeader(f, generatedAt, loadOverviewLogo()), overviewTopDetailsRow(profile),
                             metricsBlock("KEY PERFORMANCE SUMMARY", metrics, f), charts, tables},
                            10, 12)},
                "OVERVIEW REPORT", PageFormat::a4(Insets::symmetric(20, 16)));
}

QByteArray ReportExportService::salesPdf(const SalesReport& r, const std::optional<BusinessProfile>& given,
                                         const QDateTime& generatedAt) {
  const auto profile = chosen(given, r.businessProfile);
  const auto& f = r.filter;
  // percentChange is given doubles, so the counts of invoices and items are converted first.
  auto count = [](std::int64_t n) { return static_cast<double>(n); };
  // totalSales is the amount after discounts: 900 sold with 100 discount makes a gross of 1000.
  // The previous period is built up the same way, so the percentage compares gross with gross.
  const double gross = r.totalSales + r.totalDiscount;
  const double previousGross = r.previousTotalSales + r.previousTotalDiscount;
  const std::vector<Metric> metrics{
      {"GROSS SALES", money(gross), ReportsQueryService::percentChange(gross, previousGross), kTintBlue, Icon::sales},
      {"NET SALES", money(r.totalSales), ReportsQueryService::percentChange(r.totalSales, r.previousTotalSales),
       kTintGreen, Icon::collection},
      {"TOTAL INVOICES", plain(r.totalOrders),
       ReportsQueryService::percentChange(count(r.totalOrders), count(r.previousTotalOrders)), kTintOrange,
       Icon::invoices},
      {"ITEMS SOLD", plain(r.itemsSold),
       ReportsQueryService::percentChange(count(r.itemsSold), count(r.previousItemsSold)), kTintPurple, Icon::items},
      {"AVERAGE ORDER VALUE", money(r.averageOrderValue),
       ReportsQueryService::percentChange(r.averageOrderValue, r.previousAverageOrderValue), kTintRed, Icon::aov}};
  // finiteOnly is off here, and the empty case uses the general no-data sentence at the height of
  // the chart, so the card is as tall without data as with it.
  BlockPtr charts = pairRow(salesTrendCard(r.salesTrend, r.previousSalesTrend, false, noChartData(kPeriodChartHeight)),
                            paymentModeCard(QStringLiteral("SALES BY PAYMENT MODE"), r.paymentModeSales,
                                            money(r.totalSales), QStringLiteral("Net Sales")));
  // The fourth column is the number of bills, narrower than the amount column of the overview (1.2
  // against 2), so the name column gains width.
  BlockPtr customers = customersCard(
      QStringLiteral("TOP 5 CUSTOMERS BY SALES"), r.topCustomers, {QStringLiteral("Total Purchase"), 2},
      {QStringLiteral("Invoices"), 1.2}, [](const TopCustomerReport& c) { return money(c.totalSpend); },
      [](const TopCustomerReport& c) { return plain(c.billCount); },
      [](const std::vector<TopCustomerReport>& all) {
        double spend = 0;
        std::int64_t bills = 0;
        for (const auto& c : all) {
          spend += c.totalSpend;
          bills += c.billCount;
        }
        return QStringList{"", "Total", money(spend), plain(bills)};
      });
  BlockPtr tables = pairRow(productsCard(r.topProducts), customers);
  // The category card comes last in the list and is therefore the block reportPage ties to the
  // footer; if the page overflows, the two move on together.
  return render({reportPage({header("SALES REPORT", f, generatedAt, loadLogo()),
                             topDetailsRow(profile, Icon::clipboard, "SALES REPORT SUMMARY",
                                           "This report provides a detailed sales performance overview for the "
                                           "selected period. It includes key sales metrics, invoice performance, "
                                           "product-wise sales, and customer purchase insights."),
                             metricsBlock("KEY SALES METRICS", metrics, f), charts, tables,
                             categoryWiseSalesSummaryCard(r.categorySales)},
                            // Six blocks on one page: the tighter gap keeps a full category card on it.
                            6)},
                "SALES REPORT");
}

// ---- saving ----------------------------------------------------------------------------------------

ReportExportService::ReportExportService(std::shared_ptr<AppDownloadService> downloads)
    : downloads_(std::move(downloads)) {}

// Parameters are taken by value because a coroutine keeps them in its own frame while it waits; a
// reference could point to something the caller has already destroyed. The service object itself
// has to live as long as the task, since downloads_ is read through it.
QCoro::Task<QString> ReportExportService::save(QByteArray bytes, QString prefix, QDateTime generatedAt) {
  // Name and folder are locals of the coroutine and stay alive until the download service has
  // finished with them.
  const QString name = fileName(prefix, generatedAt);
  const QString folder = QStringLiteral("Reports");
  QString path = co_await downloads_->saveBytes(std::move(bytes), name, folder);
  co_return path;
}

namespace {
// Local time, since it is printed on the page and goes into the file name. It comes from the app's
// clock, the same source that tells the report screens what today is.
QDateTime generationTime() { return defaultClock().now().toLocalTime(); }
}  // namespace

QCoro::Task<QString> ReportExportService::exportOverviewPdf(ViewReportsOverviewData report,
                                                            std::optional<BusinessProfile> profile) {
  // Read once and used twice, so the time printed on the page and the one in the file name are the
  // same even if building the document takes a while. The other exports do it the same way.
  const QDateTime at = generationTime();
  // The document is complete in memory before save is called, so an error while it is being built
  // leaves no file behind. The prefix ends in an underscore because fileName adds the time stamp
  // directly after it.
  co_return co_await save(overviewPdf(report, profile, at), QStringLiteral("ZorviKavro_Overview_Report_"), at);
}
QCoro::Task<QString> ReportExportService::exportSalesPdf(SalesReport report, std::optional<BusinessProfile> profile) {
  const QDateTime at = generationTime();
  co_return co_await save(salesPdf(report, profile, at), QStringLiteral("ZorviKavro_Sales_Report_"), at);
}
QCoro::Task<QString> ReportExportService::exportGstPdf(GstReport report, std::optional<BusinessProfile> profile) {
  const QDateTime at = generationTime();
  co_return co_await save(gstPdf(report, profile, at), QStringLiteral("ZorviKavro_GST_Tax_Report_"), at);
}
QCoro::Task<QString> ReportExportService::exportPaymentPdf(PaymentReport report, std::optional<BusinessProfile> profile) {
  const QDateTime at = generationTime();
  co_return co_await save(paymentPdf(report, profile, at), QStringLiteral("ZorviKavro_Payment_Report_"), at);
}
QCoro::Task<QString> ReportExportService::exportInventoryPdf(InventoryReport report,
                                                             std::optional<BusinessProfile> profile) {
  const QDateTime at = generationTime();
  co_return co_await save(inventoryPdf(report, profile, at), QStringLiteral("ZorviKavro_Inventory_Report_"), at);
}
QCoro::Task<QString> ReportExportService::exportProfitAndLossPdf(ProfitAndLossReport report,
                                                                 std::optional<BusinessProfile> profile) {
  const QDateTime at = generationTime();
  co_return co_await save(profitAndLossPdf(report, profile, at), QStringLiteral("ZorviKavro_Profit_And_Loss_Report_"), at);
}

}  // namespace zk
