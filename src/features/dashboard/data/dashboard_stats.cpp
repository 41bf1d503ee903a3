/*
 * Turns the dashboard statistics into a stored map and back, and computes the month-over-month
 * percentages. Both directions spell out the same eight keys, so a key renamed in one of them
 * would read back as 0. Reading goes through two lenient converters that accept numbers as well as
 * numeric text.
 */
#include "features/dashboard/data/dashboard_stats.h"

#include <cmath>

#include "shared/models/value_text.h"

namespace zk {
namespace {

// Text is trimmed and must be a whole number: " 12 " gives 12, while "12.5" or an empty text gives
// 0.
std::int64_t statsInt(const Value& value) {
  if (value.isNumber()) {
    // Infinity and NaN have no integer value, so they are caught before the conversion.
    if (value.isDouble() && !std::isfinite(value.toDouble())) return 0;
    return value.toInt();
  }
  bool ok = false;
  const qlonglong parsed = valueText(value).value_or(QString()).trimmed().toLongLong(&ok);
  return ok ? parsed : 0;
}

// Unlike the integer reader, it passes a stored NaN or infinity through unchanged.
double statsDouble(const Value& value) {
  if (value.isNumber()) return value.toDouble();
  bool ok = false;
  const double parsed = valueText(value).value_or(QString()).trimmed().toDouble(&ok);
  return ok ? parsed : 0.0;
}

}  // namespace

ValueMap DashboardStats::toJson() const {
  return ValueMap{{QStringLiteral("totalOrders"), totalOrders},
                  {QStringLiteral("totalSales"), totalSales},
                  {QStringLiteral("totalCustomers"), totalCustomers},
                  {QStringLiteral("outstandingAmount"), outstandingAmount},
                  {QStringLiteral("ordersChangePercent"), ordersChangePercent},
                  {QStringLiteral("salesChangePercent"), salesChangePercent},
                  {QStringLiteral("customersChangePercent"), customersChangePercent},
                  {QStringLiteral("outstandingChangePercent"), outstandingChangePercent}};
}

DashboardStats DashboardStats::fromJson(const ValueMap& map) {
  DashboardStats s;
  s.totalOrders = statsInt(map.value(QStringLiteral("totalOrders")));
  s.totalSales = statsDouble(map.value(QStringLiteral("totalSales")));
  s.totalCustomers = statsInt(map.value(QStringLiteral("totalCustomers")));
  s.outstandingAmount = statsDouble(map.value(QStringLiteral("outstandingAmount")));
  s.ordersChangePercent = statsDouble(map.value(QStringLiteral("ordersChangePercent")));
  s.salesChangePercent = statsDouble(map.value(QStringLiteral("salesChangePercent")));
  s.customersChangePercent = statsDouble(map.value(QStringLiteral("customersChangePercent")));
  s.outstandingChangePercent = statsDouble(map.value(QStringLiteral("outstandingChangePercent")));
  return s;
}

// 150 after 100 gives 50, and 5 after 0 gives 100, since dividing by zero would give infinity. A
// NaN previous value takes the division, so the result is NaN and does not pass for a real change.
double dashboardChangePercent(double current, double previous) {
  if (previous != 0 || std::isnan(previous)) return (current - previous) / previous * 100.0;
  return current != 0 || std::isnan(current) ? 100.0 : 0.0;
}

}  // namespace zk
