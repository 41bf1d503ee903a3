// A snapshot of the home dashboard's figures for one business, read from the
// cache entry "dashboard_summary_<businessId>" of the local key-value store.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "shared/models/bill.h"
#include "shared/models/date_time.h"
#include "shared/models/order.h"

namespace zk {

struct DashboardSummary {
  double totalSalesToday = 0;
  std::int64_t totalOrdersToday = 0;
  double pendingPayments = 0;
  std::int64_t totalProducts = 0;
  std::int64_t lowStockCount = 0;
  std::vector<Bill> recentBills;
  std::vector<Order> recentOrders;
  QStringList topSellingProducts;
  DateTime lastUpdatedAt;

  // Bills and orders are read as stored, without recalculation. Throws
  // ModelReadError when a value has the wrong kind, one bill or order fails
  // to read, or `lastUpdatedAt` is missing or unreadable.
  static DashboardSummary fromJson(const ValueMap& map);
  // All nine keys in field order; bills and orders as their own maps.
  ValueMap toJson() const;

  friend bool operator==(const DashboardSummary&, const DashboardSummary&) = default;
  size_t hash() const;
  QString toString() const;
};

inline size_t qHash(const DashboardSummary& v, size_t seed = 0) { return v.hash() ^ seed; }

}  // namespace zk
