// The home dashboard's four all-time figures and their month-over-month
// changes, with the stored map they are cached as.
#pragma once

#include <cstdint>

#include "platform/value/value.h"

namespace zk {

struct DashboardStats {
  std::int64_t totalOrders = 0;
  double totalSales = 0;
  std::int64_t totalCustomers = 0;
  double outstandingAmount = 0;
  double ordersChangePercent = 0;
  double salesChangePercent = 0;
  double customersChangePercent = 0;
  double outstandingChangePercent = 0;

  // The eight keys in field order; counts as integers, the rest as doubles.
  ValueMap toJson() const;
  // Never fails: odd or missing values read as 0.
  static DashboardStats fromJson(const ValueMap& map);

  friend bool operator==(const DashboardStats&, const DashboardStats&) = default;
};

// (current - previous) / previous * 100 when previous is not 0; 100 when only
// current is not 0; 0 when both are. NaN counts as not 0.
double dashboardChangePercent(double current, double previous);

}  // namespace zk
