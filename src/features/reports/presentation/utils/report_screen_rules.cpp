/*
 * Turns report data into what the report screens show: chart scales and labels, change
 * percentages, status chips, period captions, stock series and page ranges. The functions are free
 * and share only constant tables, so they need no call order; results follow from the arguments,
 * the local time zone and the texts and symbol supplied by AppUiCopy and CurrencyUtils. Some build
 * on each other: reportMetricRule steers both the percentage and its display, customerAvatarIndex
 * picks from two paired palettes, and _reportBuckets cuts a filter into the day spans that
 * _stockMovementSeries sums.
 */
#include "features/reports/presentation/utils/report_screen_rules.h"

#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>

#include "core/localization/app_ui_copy.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_utils.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace report_rules_detail {

QString rrOneDecimal(double value) { return formatFixedDecimal(value, 1); }

}  // namespace report_rules_detail

// ---- charts

_YAxisBounds _chartBounds(double maxValue, double minValue) {
  // The larger magnitude of the two values gets 20% headroom, and the 1.0 floor keeps an all-zero
  // chart from having no height. For 850 and -200, m is 1020, the step 1,000 and the top 2,000, so
  // the axis runs from -2,000 to 2,000 with lines every 500.
  const double m = std::max({std::fabs(minValue), std::fabs(maxValue), 1.0}) * 1.2;
  double step = 10;
  if (m >= 100'000) step = 100'000;
  else if (m >= 10'000) step = 10'000;
  else if (m >= 1'000) step = 1'000;
  else if (m >= 100) step = 100;
  const double top = std::ceil(m / step) * step;
  _YAxisBounds bounds;
  bounds.maxY = top;
  // A negative minimum mirrors the top, which keeps zero in the middle of the chart; otherwise the
  // axis starts at zero.
  bounds.minY = minValue < 0 ? -top : 0;
  bounds.interval = std::max(top / 4, 1.0);
  return bounds;
}

// Up to six points each get a label; beyond that roughly every fifth part does: 7 points give 2,
// 30 points give 6.
double _xInterval(int count) { return count > 6 ? std::ceil(count / 5.0) : 1.0; }

// The first and last points are labelled whatever the step, so the end labels can sit closer
// together than the rest: 32 points at a step of 7 give 0, 7, 14, 21, 28 and 31.
std::vector<int> _bottomLabelIndexes(int count, double xInterval) {
  std::vector<int> out;
  // The floor of 1 keeps the modulo below from dividing by zero when the interval rounds to 0.
  const int step = std::max(1, static_cast<int>(std::round(xInterval)));
  for (int i = 0; i < count; ++i)
    if (i == 0 || i == count - 1 || i % step == 0) out.push_back(i);
  return out;
}

QString _dateLabel(const DateTime& date) {
  return DateTimeUtils::format(date.toLocal().toQDateTime().date(), QStringLiteral("d MMM"));
}

QString _compactNumber(double x) {
  const double v = std::fabs(x);
  QString text;
  if (v >= 100'000) text = formatFixedDecimal(v / 100'000, 1) + QStringLiteral("L");
  else if (v >= 1'000) text = formatFixedDecimal(v / 1'000, 0) + QStringLiteral("K");
  else text = formatFixedDecimal(v, 0);
  // The sign is put back only after the text is made, so a small negative that shortens to "0"
  // does not read "-0". -150,000 becomes "-1.5L".
  return (x < 0 && text != QLatin1String("0")) ? QStringLiteral("-") + text : text;
}

QString _compactCurrency(double value) { return CurrencyUtils::formatCompact(value); }

// ---- metric cards

const ReportMetricRule& reportMetricRule(ReportMetricVariant variant) {
  // The variant's numeric value is the index into this table, so the rows must stay in the order
  // of the enumerators, and a new variant needs its row in the matching place.
  static const ReportMetricRule rules[] = {
      {ReportMetricVariant::sales, true, false, true, QColor(0x16A34A), QColor(0xDC2626), QStringLiteral("%"), false},
      {ReportMetricVariant::payments, true, false, false, QColor(0x10B981), QColor(0xEF4444), QStringLiteral("%"),
       false},
      {ReportMetricVariant::gst, true, true, false, QColor(0x16A34A), QColor(0xDC2626), QStringLiteral("%"), false},
      {ReportMetricVariant::inventory, false, false, true, QColor(0x10B981), QColor(0xEF4444), QStringLiteral("% "),
       false},
      {ReportMetricVariant::profitAndLoss, false, false, true, QColor(0x22C55E), QColor(0xEF4444),
       QStringLiteral("%"), true},
  };
  return rules[static_cast<int>(variant)];
}

// The percentage change from previous to current: 200 to 250 gives 25. Without a usable base there
// is nothing to divide by, so the result is 100 when there is a current value and 0 when there is
// none.
double reportMetricChange(ReportMetricVariant variant, double current, double previous) {
  // Under this rule a negative previous value counts as no base, just like zero, and only a
  // current value above zero yields 100.
  if (reportMetricRule(variant).aboveZeroTest) {
    if (previous > 0) return (current - previous) / previous * 100;
    return current > 0 ? 100 : 0;
  }
  if (previous != 0) return (current - previous) / previous * 100;
  return current != 0 ? 100 : 0;
}

ReportMetricChangeView reportMetricChangeView(ReportMetricVariant variant, double changePercent, bool lowerIsBetter) {
  const ReportMetricRule& rule = reportMetricRule(variant);
  ReportMetricChangeView view;
  // No change counts as a rise, so 0% takes the upward look.
  view.rise = changePercent >= 0;
  // Where the rule honours it, lowerIsBetter swaps the colours but not the direction: a 12.5% rise
  // in such a figure still points up but is drawn in the fall colour.
  const bool swap = rule.honoursLowerIsBetter && lowerIsBetter;
  view.color = (view.rise != swap) ? rule.rise : rule.fall;
  const QString number = report_rules_detail::rrOneDecimal(std::fabs(changePercent)) + rule.percentSuffix;
  // The number has lost its sign through fabs, so for rules without an arrow in the text the
  // direction is told by view.rise and the colour alone.
  view.text = rule.arrowInText ? (view.rise ? QStringLiteral("↑ ") : QStringLiteral("↓ ")) + number : number;
  return view;
}

QString salesComparisonLabel(ReportRangeOption option) {
  switch (option) {
    case ReportRangeOption::today:
      return QStringLiteral("vs Yesterday");
    case ReportRangeOption::yesterday:
      return QStringLiteral("vs Prev Day");
    case ReportRangeOption::thisWeek:
      return QStringLiteral("vs Last Week");
    case ReportRangeOption::thisMonth:
      return QStringLiteral("vs Last Month");
    case ReportRangeOption::custom:
      return QStringLiteral("vs Prev Period");
  }
  return {};
}

QString _getMonthName(int month) {
  // An out-of-range month gives an empty text instead of an invalid QDate. The year 2000 is only a
  // carrier for the month and does not show.
  if (month < 1 || month > 12) return {};
  return DateTimeUtils::format(QDate(2000, month, 1), QStringLiteral("MMM"));
}

namespace {

// "vs Nov", "vs Nov 2026": in Hindi the month comes first.
QString versusText(const QString& period) { return AppUiCopy::active(QStringLiteral("vs %1")).arg(period); }

}  // namespace

QString _getPreviousPeriodLabel(ReportRangeOption option, const DateTime& periodStart) {
  switch (option) {
    case ReportRangeOption::today:
      return QStringLiteral("vs Yesterday");
    case ReportRangeOption::yesterday:
      return QStringLiteral("vs Day Before");
    case ReportRangeOption::thisWeek:
      return QStringLiteral("vs Prev Week");
    case ReportRangeOption::thisMonth: {
      // Local midnight on the 1st may still be the previous month in UTC, or already some hours
      // into the 1st. Going back 15 days lands inside the previous month either way: 1 March 00:00
      // at UTC+5:30 is 28 February 18:30 UTC, which leads to 13 February and "vs Feb".
      const QDateTime before = periodStart.toUtc().toQDateTime().addDays(-15);
      return versusText(_getMonthName(before.date().month()));
    }
    case ReportRangeOption::custom:
      return QStringLiteral("vs Prev Period");
  }
  return {};
}

// ---- reports home

QString getComparisonPeriodText(const ReportDateRange& range) {
  // Both ends must be the first and last day of one and the same month. This is tested before the
  // day counts, so 1 to 29 February 2024 reads "vs Jan 2024" and not "vs last month"; a January
  // range names December of the year before.
  const bool wholeMonth = range.start.day() == 1 && range.end.day() == range.end.daysInMonth() &&
                          range.start.month() == range.end.month() && range.start.year() == range.end.year();
  if (wholeMonth) {
    const QDate before = QDate(range.start.year(), range.start.month(), 1).addMonths(-1);
    return versusText(DateTimeUtils::format(before, QStringLiteral("MMM yyyy")));
  }
  // daysTo leaves out the start day, so 10 to 17 March counts as 7 and reads "vs last week".
  const qint64 n = range.start.daysTo(range.end);
  if (n <= 1) return QStringLiteral("vs yesterday");
  if (n <= 7) return QStringLiteral("vs last week");
  if (n > 31) return QStringLiteral("vs previous period");
  return QStringLiteral("vs last month");
}

// Sums the UTF-16 code units, so the same initials keep the same colour without storing it. "AB"
// is 65 + 66 = 131, index 1; an empty text gives 0. The result stays within 0 to 4, which both
// five-colour palettes below rely on.
int customerAvatarIndex(const QString& initials) {
  int sum = 0;
  for (QChar c : initials) sum += c.unicode();
  return sum % 5;
}

QColor getCustomerAvatarTextColor(const QString& initials) {
  static const QRgb colors[] = {0x2E7D32, 0xE65100, 0x7B1FA2, 0x0288D1, 0xC2185B};
  return QColor(colors[customerAvatarIndex(initials)]);
}

QColor getCustomerAvatarBgColor(const QString& initials) {
  // Each background belongs to the text colour at the same position in getCustomerAvatarTextColor,
  // so the two lists must be reordered or extended together, along with the modulus.
  static const QRgb colors[] = {0xE8F5E9, 0xFFF3E0, 0xF3E5F5, 0xE1F5FE, 0xFCE4EC};
  return QColor(colors[customerAvatarIndex(initials)]);
}

QString reportArrowChangeText(double changePercent) {
  return (changePercent >= 0 ? QStringLiteral("↑ ") : QStringLiteral("↓ ")) +
         report_rules_detail::rrOneDecimal(std::fabs(changePercent)) + QStringLiteral("%");
}

// Uses the same zero test as reportArrowChangeText, so arrow and colour agree, with 0 shown as a
// rise.
QColor reportArrowChangeColor(double changePercent) {
  return changePercent >= 0 ? QColor(0x43A047) : QColor(0xE53935);
}

// ---- chips and labels

ReportChip salesBillStatusChip(const QString& paymentStatus) {
  if (paymentStatus == QLatin1String("paid")) return {QStringLiteral("Paid"), QColor(0x15803D), QColor(0xDCFCE7)};
  if (paymentStatus == QLatin1String("partial"))
    return {QStringLiteral("Partial"), QColor(0xC2410C), QColor(0xFFEDD5)};
  // Any status other than the two exact lower-case words lands here, including "unpaid" and an
  // empty text.
  return {QStringLiteral("Pending"), QColor(0xB91C1C), QColor(0xFEE2E2)};
}

ReportChip paymentBillStatusChip(const ReportBill& bill) {
  if (bill.paymentStatus == QLatin1String("unpaid"))
    return {QStringLiteral("Unpaid"), QColor(0xC62828), QColor(0xFFEBEE)};
  // The amount due outranks the stored status: a bill marked "paid" with 50 still due shows as
  // Pending. "unpaid" has to be tested first, or an unpaid bill with an amount due would end here
  // too.
  if (bill.paymentStatus == QLatin1String("partial") || bill.dueAmount > 0)
    return {QStringLiteral("Pending"), QColor(0xEF6C00), QColor(0xFFF3E0)};
  return {QStringLiteral("Paid"), QColor(0x2E7D32), QColor(0xE8F5E9)};
}

QString paymentModeLabel(const QString& paymentMode) {
  if (paymentMode == QLatin1String("cash")) return QStringLiteral("Cash");
  if (paymentMode == QLatin1String("upi")) return QStringLiteral("UPI");
  if (paymentMode == QLatin1String("bank_transfer")) return QStringLiteral("Bank Transfer");
  // An unlisted mode is shown in capitals rather than dropped: "card" becomes "CARD".
  return paymentMode.toUpper();
}

bool paymentFilterPasses(const QString& filter, const ReportBill& bill) {
  if (filter == QLatin1String("Cash")) return bill.paymentMode == QLatin1String("cash");
  if (filter == QLatin1String("UPI")) return bill.paymentMode == QLatin1String("upi");
  if (filter == QLatin1String("Bank")) return bill.paymentMode == QLatin1String("bank_transfer");
  // Goes by the amount due alone, so a bill whose chip reads Unpaid also passes here when
  // something is due on it.
  if (filter == QLatin1String("Pending")) return bill.dueAmount > 0;
  // A filter name that matches none of the above lets every bill through.
  return true;
}

// Takes the first letters of the first two words, not of the last one: "green valley store" gives
// "GV". A single word gives its first two letters, and a blank name gives "C".
QString _getInitials(const QString& name) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  const QStringList parts = name.trimmed().split(spaces, Qt::SkipEmptyParts);
  if (parts.isEmpty() || parts.first().isEmpty()) return QStringLiteral("C");
  if (parts.size() == 1) return parts.first().left(2).toUpper();
  return (parts[0].left(1) + parts[1].left(1)).toUpper();
}

// The program keeps no record of returns filed, so a bill's status here is
// what is known of it: whether it has been paid.
QString gstInvoiceStatus(const QString& paymentStatus) {
  if (paymentStatus == QLatin1String("paid")) return QStringLiteral("Paid");
  if (paymentStatus == QLatin1String("unpaid")) return QStringLiteral("Pending");
  return QStringLiteral("Due Soon");
}

// The colours are chosen by the words gstInvoiceStatus returns, so a change of wording there must
// be repeated here or the badge falls through to the last colours. "partial" becomes "Due Soon".
ReportChip gstInvoiceStatusBadge(const QString& paymentStatus) {
  const QString status = gstInvoiceStatus(paymentStatus);
  if (status == QLatin1String("Paid")) return {status, QColor(0x15803D), QColor(0xDCFCE7)};
  if (status == QLatin1String("Pending")) return {status, QColor(0xB91C1C), QColor(0xFFE4E6)};
  return {status, QColor(0xB45309), QColor(0xFEF3C7)};
}

QString _compactCurrencyAxis(double v) {
  const QString s = CurrencyUtils::symbol();
  if (v == 0) return s + QStringLiteral("0");
  if (v >= 100'000) return s + formatFixedDecimal(v / 100'000, 1) + QStringLiteral("L");
  if (v >= 1'000) return s + formatFixedDecimal(v / 1'000, 0) + QStringLiteral("K");
  return s + formatFixedDecimal(v, 0);
}

// The scale starts from at least 1,000, so an empty or small series gets a top of 1,150 rather
// than a flat axis; a peak of 20,000 gets 23,000.
double gstTrendMaxY(const std::vector<ReportTrendPoint>& points) {
  double largest = 1000;
  for (const auto& p : points) largest = std::max(largest, p.value);
  const double top = std::round(largest * 1.15);
  return top == 0 ? 1000 : top;
}

// Aims at about five labels and is not rounded: 12 points give 2.4, 3 points are held at 1 and 200
// points at 31.
double gstTrendLabelInterval(int count) { return std::clamp(count / 5.0, 1.0, 31.0); }

// The limits of 31 and 180 days match those in _reportBuckets and must change with them, or the
// label would name another bucket size than the one drawn.
QString reportTrendBucketLabel(const ReportFilter& filter) {
  const qint64 days = filter.startDate.toLocal().toQDateTime().date().daysTo(
      filter.endDate.toLocal().toQDateTime().date());
  if (days <= 31) return QStringLiteral("Daily");
  if (days > 180) return QStringLiteral("Monthly");
  return QStringLiteral("Weekly");
}

// Ignores letter case, unlike the chip functions above, which compare the status exactly.
bool isPaidStatus(const QString& paymentStatus) { return paymentStatus.toLower() == QLatin1String("paid"); }

// ---- categories

// ---- inventory

QDateTime _dateOnly(const QDateTime& date) {
  // The conversion to local time comes before the time is cut off, so the day is the user's: 4
  // March 20:00 UTC becomes 5 March at UTC+5:30.
  const QDateTime local = date.toLocalTime();
  return QDateTime(local.date(), QTime(0, 0), Qt::LocalTime);
}

// Splits the filter into consecutive local-day spans, each including its start and excluding its
// end. 1 March to 10 April is 40 days, hence weekly: five full weeks, then 5 to 10 April.
std::vector<ReportLocalBucket> _reportBuckets(const ReportFilter& filter) {
  const QDate start = _dateOnly(filter.startDate.toQDateTime()).date();
  QDate end = _dateOnly(filter.endDate.toQDateTime()).date();
  // An empty or reversed range is widened to one day, so there is at least one bucket.
  if (end <= start) end = start.addDays(1);
  const qint64 days = start.daysTo(end);
  std::vector<ReportLocalBucket> out;
  for (QDate b = start; b < end;) {
    QDate n;
    if (days <= 31) n = b.addDays(1);
    else if (days > 180) n = QDate(b.year(), b.month(), 1).addMonths(1);
    else n = b.addDays(7);
    // The last bucket is cut at the end of the range, and b then equals end, which stops the loop.
    if (n >= end) n = end;
    // The boundaries are built from dates rather than by adding 24 hours, so they stay at local
    // midnight across a clock change.
    out.push_back({QDateTime(b, QTime(0, 0), Qt::LocalTime), QDateTime(n, QTime(0, 0), Qt::LocalTime)});
    b = n;
  }
  return out;
}

// Adds up the movements bucket by bucket. A bucket without movements still adds a zero point to
// both series, so the two lines keep equal length and matching dates.
std::vector<ReportLineSeries> _stockMovementSeries(const InventoryReport& report) {
  ReportLineSeries in{QStringLiteral("Stock In"), {}, QColor(0x2563EB)};
  ReportLineSeries out{QStringLiteral("Stock Out"), {}, QColor(0xEF4444)};
  for (const ReportLocalBucket& bucket : _reportBuckets(report.filter)) {
    double stockIn = 0;
    double stockOut = 0;
    for (const StockMovement& m : report.stockMovements) {
      const QDateTime at = m.createdAt.toLocal().toQDateTime();
      // The end is exclusive, so a movement exactly at midnight counts in the later bucket and not
      // in both.
      if (at < bucket.start || at >= bucket.end) continue;
      // For the types with a fixed direction the sign of the quantity does not matter: a sale of 4
      // or -4 adds 4 to the stock out.
      const double magnitude = std::fabs(static_cast<double>(m.quantity));
      if (m.type == QLatin1String("purchase") || m.type == QLatin1String("manual_add") ||
          m.type == QLatin1String("return")) {
        stockIn += magnitude;
      } else if (m.type == QLatin1String("sale") || m.type == QLatin1String("manual_remove") ||
                 m.type == QLatin1String("damaged")) {
        stockOut += magnitude;
      } else if (m.type == QLatin1String("adjustment")) {
        // An adjustment goes either way by its sign: 5 counts as stock in, -3 as 3 out, and 0
        // changes neither.
        if (m.quantity >= 1) stockIn += static_cast<double>(m.quantity);
        else stockOut += magnitude;
      }
    }
    const DateTime start(bucket.start);
    in.points.push_back({start, stockIn});
    out.points.push_back({start, stockOut});
  }
  return {in, out};
}

// lowStock is taken to include the items that are out of stock, so those are subtracted to keep
// the rows from overlapping. Total 100, low 20 and out 5 give 80 in stock, 15 low and 5 out, with
// shares 0.80, 0.15 and 0.05.
std::vector<StockHealthRow> stockHealthSplit(std::int64_t total, std::int64_t lowStock, std::int64_t outOfStock) {
  const std::int64_t out = outOfStock;
  // The upper bound is itself held at zero or more because std::clamp requires its limits to be in
  // order; a negative total would break that.
  const std::int64_t lowOnly = std::clamp<std::int64_t>(lowStock - out, 0, std::max<std::int64_t>(total, 0));
  const std::int64_t inStock = std::clamp<std::int64_t>(total - lowOnly - out, 0, std::max<std::int64_t>(total, 0));
  auto share = [total](std::int64_t count) { return total < 1 ? 0.0 : static_cast<double>(count) / total; };
  return {{QStringLiteral("In Stock"), inStock, share(inStock), QColor(0x10B981)},
          {QStringLiteral("Low Stock"), lowOnly, share(lowOnly), QColor(0xF97316)},
          {QStringLiteral("Out of Stock"), out, share(out), QColor(0xEF4444)}};
}

// Groups the types as _stockMovementSeries does, so a type added to one needs adding to the other.
// Adjustments of either sign, and unknown types, get the last badge.
ReportChip stockMovementBadge(const QString& type) {
  if (type == QLatin1String("purchase") || type == QLatin1String("manual_add") || type == QLatin1String("return"))
    return {QStringLiteral("Stock In"), QColor(0x059669), QColor(0xECFDF5)};
  if (type == QLatin1String("sale") || type == QLatin1String("manual_remove") || type == QLatin1String("damaged"))
    return {QStringLiteral("Stock Out"), QColor(0xDC2626), QColor(0xFEF2F2)};
  return {QStringLiteral("Adjustment"), QColor(0x2563EB), QColor(0xEFF6FF)};
}

QString stockMovementChangeText(const StockMovement& movement, const Product* product) {
  // The change comes from the stock levels before and after, not from the movement's quantity: 12
  // to 7 gives "-5 units". Only increases need an explicit plus; QString::number writes the minus
  // itself, and zero stays bare.
  const std::int64_t delta = movement.newStock - movement.previousStock;
  const QString number = delta >= 1 ? QStringLiteral("+") + QString::number(delta) : QString::number(delta);
  // The product pointer may be null; that case and an empty unit both fall back to "units".
  const QString unit = (product && !product->unit.isEmpty()) ? product->unit : QStringLiteral("units");
  return number + QStringLiteral(" ") + unit;
}

// ---- entries paging

EntriesPage entriesPage(int total, int currentPage, int pageSize) {
  EntriesPage p;
  p.total = total;
  // Rounds up, so a partly filled last page counts; pageSize must be at least 1. With 23 entries,
  // 10 to a page and currentPage 2 there are 3 pages, firstIndex is 20, rowCount 3, and the
  // caption runs from 21 to 23.
  p.pages = (total + pageSize - 1) / pageSize;
  // currentPage counts from zero. A page left over from a longer list is pulled back to the last
  // one, and an empty list gives page 0 although pages is 0.
  p.page = std::clamp(currentPage, 0, std::max(p.pages - 1, 0));
  p.firstIndex = p.page * pageSize;
  p.rowCount = std::clamp(total - p.firstIndex, 0, pageSize);
  // from and to count from 1 for display, unlike firstIndex; an empty list shows 0 to 0.
  p.from = total == 0 ? 0 : p.firstIndex + 1;
  p.to = std::min(total, p.from + pageSize - 1);
  return p;
}

// Only the period's name goes through AppUiCopy; the dates are formatted apart and appended in
// brackets, as in "This week (3 Mar - 9 Mar)".
QString _optionRangeLabel(ReportRangeOption option, const ReportFilter& filter) {
  const ReportDateRange range = reportFilterToLocalRange(filter);
  const auto labelled = [](const char* name, const QString& dates) {
    return AppUiCopy::active(QString::fromLatin1(name)) + QStringLiteral(" (") + dates + QStringLiteral(")");
  };
  const auto day = [](const QDate& d, const char* pattern) { return DateTimeUtils::format(d, QString::fromLatin1(pattern)); };
  switch (option) {
    case ReportRangeOption::today:
      return labelled("Today", day(range.start, "d MMM yyyy"));
    case ReportRangeOption::yesterday:
      return labelled("Yesterday", day(range.start, "d MMM yyyy"));
    case ReportRangeOption::thisWeek:
      return labelled("This week", day(range.start, "d MMM") + QStringLiteral(" - ") + day(range.end, "d MMM"));
    case ReportRangeOption::thisMonth:
      return labelled("This month", day(range.start, "MMMM yyyy"));
    case ReportRangeOption::custom:
      // A custom range has no name of its own, so the caller gets an empty text and must handle
      // it.
      return {};
  }
  return {};
}

}  // namespace zk
