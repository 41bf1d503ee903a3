/*
 * Turns a preset or a custom pair of local calendar days into a cleaned range, the range into
 * display text, and the range into the UTC filter that reports are queried with, and back. Both
 * days of a range are included, while a filter ends at the first instant after its last day, so
 * the two conversions add and take off one day. Presets, display text and the way back from a
 * filter pass through the same sanitizing step, which reads the clock for today.
 */
#include "features/reports/presentation/utils/report_date_range.h"

#include <QDateTime>
#include <QTime>

#include "core/utils/date_time_utils.h"
#include "platform/async/clock.h"

namespace zk {

QString reportRangeOptionName(ReportRangeOption option) {
  switch (option) {
    case ReportRangeOption::today:
      return QStringLiteral("today");
    case ReportRangeOption::yesterday:
      return QStringLiteral("yesterday");
    case ReportRangeOption::thisWeek:
      return QStringLiteral("thisWeek");
    case ReportRangeOption::thisMonth:
      return QStringLiteral("thisMonth");
    case ReportRangeOption::custom:
      return QStringLiteral("custom");
  }
  return QStringLiteral("thisMonth");
}

std::optional<ReportRangeOption> reportRangeOptionFromName(const QString& name) {
  // Compares whole names, case included, and finds just the options listed in kReportRangeOptions,
  // so a new option has to be added there too.
  for (ReportRangeOption option : kReportRangeOptions)
    if (reportRangeOptionName(option) == name) return option;
  return std::nullopt;
}

QString reportRangeOptionLabel(ReportRangeOption option) {
  switch (option) {
    case ReportRangeOption::today:
      return QStringLiteral("Today");
    case ReportRangeOption::yesterday:
      return QStringLiteral("Yesterday");
    case ReportRangeOption::thisWeek:
      return QStringLiteral("This week");
    case ReportRangeOption::thisMonth:
      return QStringLiteral("This month");
    case ReportRangeOption::custom:
      return QStringLiteral("Custom range");
  }
  return {};
}

QDate reportToday() { return defaultClock().now().toLocalTime().date(); }

// Qt numbers Monday 1 to Sunday 7: a Thursday (4) goes back 3 days, a Sunday (7) goes back 6, a
// Monday stays.
QDate reportWeekStart(const QDate& day) { return day.addDays(-(day.dayOfWeek() - 1)); }

ReportDateRange reportDateRangeForOption(ReportRangeOption option, const std::optional<ReportDateRange>& customRange) {
  const QDate today = reportToday();
  ReportDateRange range{today, today};
  switch (option) {
    case ReportRangeOption::today:
      break;
    case ReportRangeOption::yesterday:
      range = {today.addDays(-1), today.addDays(-1)};
      break;
    case ReportRangeOption::thisWeek:
      range = {reportWeekStart(today), today};
      break;
    case ReportRangeOption::thisMonth:
      range = {QDate(today.year(), today.month(), 1), today};
      break;
    case ReportRangeOption::custom:
      // Custom without a range keeps the starting value, today to today.
      if (customRange) range = *customRange;
      break;
  }
  return sanitizeReportDateRange(range);
}

ReportDateRange sanitizeReportDateRange(ReportDateRange range) {
  const QDate today = reportToday();
  if (!range.start.isValid()) range.start = today;
  if (!range.end.isValid()) range.end = today;
  // The end is capped before the start is compared with it. With today 10 March, 15 to 20 March
  // first becomes 15 to 10, then 10 to 10 March.
  if (range.end > today) range.end = today;
  if (range.start > range.end) range.start = range.end;
  // 365 days apart is 366 days with both ends counted; a longer range loses its oldest days.
  if (range.start.daysTo(range.end) > 365) range.start = range.end.addDays(-365);
  return range;
}

QString formatReportDateRange(const ReportDateRange& input) {
  const ReportDateRange range = sanitizeReportDateRange(input);
  const QString full = QStringLiteral("d MMM yyyy");
  if (range.start == range.end) return DateTimeUtils::format(range.start, full);
  const QString start =
      DateTimeUtils::format(range.start, range.start.year() == range.end.year() ? QStringLiteral("d MMM") : full);
  return start + QStringLiteral(" - ") + DateTimeUtils::format(range.end, full);
}

DateTime reportLocalMidnightUtc(const QDate& day) {
  return DateTime(QDateTime(day, QTime(0, 0), Qt::LocalTime).toUTC()).toUtc();
}

ReportFilter buildReportFilter(const QString& businessId, const std::optional<ReportDateRange>& customRange,
                               ReportRangeOption option, const QString& reportType) {
  const ReportDateRange range = reportDateRangeForOption(option, customRange);
  ReportFilter filter;
  filter.startDate = reportLocalMidnightUtc(range.start);
  // One calendar day is added before the conversion to UTC, so the last day counts in full even if
  // the clock change makes it 23 or 25 hours long.
  filter.endDate = reportLocalMidnightUtc(range.end.addDays(1));
  filter.reportType = reportType;
  filter.businessId = businessId;
  return filter;
}

ReportDateRange reportFilterToLocalRange(const ReportFilter& filter) {
  const QDateTime start = filter.startDate.toLocal().toQDateTime();
  const QDateTime end = filter.endDate.toLocal().toQDateTime();
  // The filter's end is exclusive: 1 April at midnight gives 31 March as the last day.
  return sanitizeReportDateRange({start.date(), end.addDays(-1).date()});
}

}  // namespace zk
