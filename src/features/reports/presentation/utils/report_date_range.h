// The period of a report screen: the five presets, the cleaning of a range of
// local calendar days, its display text, and the ReportFilter it becomes (and
// back). Pure apart from reading the clock for "today".
#pragma once

#include <QDate>
#include <QString>

#include <optional>

#include "shared/models/report_filter.h"

namespace zk {

enum class ReportRangeOption { today, yesterday, thisWeek, thisMonth, custom };

// A range of local calendar days, both ends included.
struct ReportDateRange {
  QDate start;
  QDate end;
  friend bool operator==(const ReportDateRange&, const ReportDateRange&) = default;
};

// What the date selector reports: range is set only for custom.
struct ReportRangeSelection {
  ReportRangeOption option = ReportRangeOption::thisMonth;
  std::optional<ReportDateRange> range;
};

inline constexpr ReportRangeOption kReportRangeOptions[] = {ReportRangeOption::today, ReportRangeOption::yesterday,
                                                            ReportRangeOption::thisWeek, ReportRangeOption::thisMonth,
                                                            ReportRangeOption::custom};

// "today", "yesterday", "thisWeek", "thisMonth", "custom".
QString reportRangeOptionName(ReportRangeOption option);
// The option of a name, none for any other text.
std::optional<ReportRangeOption> reportRangeOptionFromName(const QString& name);
// The English label of the selector and its menu ("Today" ... "Custom range").
QString reportRangeOptionLabel(ReportRangeOption option);

// The local date of the clock's now, read afresh on every call.
QDate reportToday();
// The Monday of day's week.
QDate reportWeekStart(const QDate& day);

ReportDateRange reportDateRangeForOption(ReportRangeOption option,
                                         const std::optional<ReportDateRange>& customRange = std::nullopt);
// Never after today, never inverted, never longer than 366 days.
ReportDateRange sanitizeReportDateRange(ReportDateRange range);
// "5 Mar 2024", "1 Mar - 15 Mar 2024", "20 Dec 2023 - 5 Jan 2024".
QString formatReportDateRange(const ReportDateRange& range);

// The half-open UTC filter of the option's range: the first day's local
// midnight to the local midnight after the last day (calendar days, so a day
// across a clock change stays one day).
ReportFilter buildReportFilter(const QString& businessId, const std::optional<ReportDateRange>& customRange,
                               ReportRangeOption option, const QString& reportType);
ReportDateRange reportFilterToLocalRange(const ReportFilter& filter);

// The local midnight of a day as a UTC instant.
DateTime reportLocalMidnightUtc(const QDate& day);

}  // namespace zk
