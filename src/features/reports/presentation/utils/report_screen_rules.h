// The rules of the report screens that need no widget: chart bounds and
// label steps, compact labels, the metric-card change rule of each screen,
// comparison captions, chips, initials, avatar colours, the GST chart scale,
// the inventory screen's buckets and health split, and the entries paging.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

#include "features/reports/domain/report_records.h"
#include "features/reports/presentation/utils/report_date_range.h"

namespace zk {

// ---- charts

struct _YAxisBounds {
  double minY = 0;
  double maxY = 0;
  double interval = 1;
  friend bool operator==(const _YAxisBounds&, const _YAxisBounds&) = default;
};

_YAxisBounds _chartBounds(double maxValue, double minValue);
// ceil(count / 5) above 6 points, else 1.
double _xInterval(int count);
// The point indexes that get a bottom label: the first, the last, and every
// multiple of the rounded step.
std::vector<int> _bottomLabelIndexes(int count, double xInterval);
// "d MMM".
QString _dateLabel(const DateTime& date);
// "-2.5L", "12K", "500": no currency symbol, halves away from zero.
QString _compactNumber(double value);
QString _compactCurrency(double value);

// ---- metric cards

enum class ReportMetricVariant { sales, payments, gst, inventory, profitAndLoss };

// How one screen's metric card reads a change.
struct ReportMetricRule {
  ReportMetricVariant variant;
  bool computed;          // the card computes the change from current and previous
  bool aboveZeroTest;     // GST: tests values above 0 instead of other than 0
  bool honoursLowerIsBetter;
  QColor rise;
  QColor fall;
  QString percentSuffix;  // "%" or "% "
  bool arrowInText;       // the arrow is a character in front of the number
};

const ReportMetricRule& reportMetricRule(ReportMetricVariant variant);

// The change in percent by the variant's test.
double reportMetricChange(ReportMetricVariant variant, double current, double previous);

struct ReportMetricChangeView {
  bool rise = true;
  QColor color;
  QString text;  // "12.3%", "12.3% " or "↑ 12.3%"
};
ReportMetricChangeView reportMetricChangeView(ReportMetricVariant variant, double changePercent, bool lowerIsBetter);

// The sales card's caption by option (also the GST and profit and loss
// cards', whose data follow the chosen range, not the calendar month).
QString salesComparisonLabel(ReportRangeOption option);
// The payments and inventory caption; periodStart is the filter's UTC start.
QString _getPreviousPeriodLabel(ReportRangeOption option, const DateTime& periodStart);
// "Jan" .. "Dec", "" for any other number.
QString _getMonthName(int month);

// ---- reports home

QString getComparisonPeriodText(const ReportDateRange& range);
int customerAvatarIndex(const QString& initials);
QColor getCustomerAvatarTextColor(const QString& initials);
QColor getCustomerAvatarBgColor(const QString& initials);
// "↑ 12.3%" / "↓ 4.0%" and its colour (#43A047 / #E53935).
QString reportArrowChangeText(double changePercent);
QColor reportArrowChangeColor(double changePercent);

// ---- chips and labels

struct ReportChip {
  QString text;
  QColor foreground;
  QColor background;
  friend bool operator==(const ReportChip&, const ReportChip&) = default;
};

ReportChip salesBillStatusChip(const QString& paymentStatus);
// The payments screen's chip; an unpaid bill reads "Unpaid", not a failure.
ReportChip paymentBillStatusChip(const ReportBill& bill);
QString paymentModeLabel(const QString& paymentMode);
// "All", "Cash", "UPI", "Bank", "Pending"; any other text passes every bill.
bool paymentFilterPasses(const QString& filter, const ReportBill& bill);
QString _getInitials(const QString& name);

// GST: "Paid", "Pending", "Due Soon" (from the payment status: no filing is
// recorded) and the badge colours.
QString gstInvoiceStatus(const QString& paymentStatus);
ReportChip gstInvoiceStatusBadge(const QString& paymentStatus);
QString _compactCurrencyAxis(double value);
// max(1000, largest) * 1.15, rounded.
double gstTrendMaxY(const std::vector<ReportTrendPoint>& points);
double gstTrendLabelInterval(int count);
// The size of the trend's buckets for a filter: "Daily", "Weekly" or "Monthly".
QString reportTrendBucketLabel(const ReportFilter& filter);

// Profit and loss (both screens): "Paid" for any casing of "paid", else "Pending".
bool isPaidStatus(const QString& paymentStatus);

// ---- categories (reportCategoryLabel is in report_records.h)

// ---- inventory

struct ReportLineSeries {
  QString label;
  std::vector<ReportTrendPoint> points;
  QColor color;
};

struct ReportLocalBucket {
  QDateTime start;  // local, included
  QDateTime end;    // local, excluded
};

QDateTime _dateOnly(const QDateTime& date);
// Daily up to 31 days, 7-day steps up to 180, calendar months beyond; on
// local calendar days.
std::vector<ReportLocalBucket> _reportBuckets(const ReportFilter& filter);
std::vector<ReportLineSeries> _stockMovementSeries(const InventoryReport& report);

struct StockHealthRow {
  QString label;
  std::int64_t count = 0;
  double share = 0;
  QColor color;
};
// In stock, low only and out of stock. Products carry no expiry date, so
// there is no row of stock expiring soon: it could only ever read 0.
std::vector<StockHealthRow> stockHealthSplit(std::int64_t total, std::int64_t lowStock, std::int64_t outOfStock);

// "Stock In", "Stock Out" or "Adjustment" with its colours.
ReportChip stockMovementBadge(const QString& type);
// "+3 pcs", "-4 units", "0 kg".
QString stockMovementChangeText(const StockMovement& movement, const Product* product);

// ---- entries paging

struct EntriesPage {
  int total = 0;
  int pages = 0;
  int page = 0;
  int firstIndex = 0;  // into the entries
  int rowCount = 0;
  int from = 0;
  int to = 0;
};
EntriesPage entriesPage(int total, int currentPage, int pageSize = 10);
QString _optionRangeLabel(ReportRangeOption option, const ReportFilter& filter);

}  // namespace zk
