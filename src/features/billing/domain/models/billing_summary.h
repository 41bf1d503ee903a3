// Counts and sums of a bill list for the invoice list's summary cards and
// filter tabs, with this calendar month against the last (local months, by
// creation time).
#pragma once

#include <optional>
#include <vector>

#include "shared/models/bill.h"
#include "shared/models/date_time.h"

namespace zk {

struct BillingSummaryPeriod {
  int count = 0;
  double totalAmount = 0.0;
  double paidAmount = 0.0;
  double outstandingAmount = 0.0;
  friend bool operator==(const BillingSummaryPeriod&, const BillingSummaryPeriod&) = default;
};

struct BillingSummary {
  int totalCount = 0;
  int paidCount = 0;
  int partialCount = 0;
  int unpaidCount = 0;
  double totalAmount = 0.0;
  double paidAmount = 0.0;
  double outstandingAmount = 0.0;
  BillingSummaryPeriod thisMonth;
  BillingSummaryPeriod lastMonth;

  // Deleted bills count nowhere. Sums are not rounded. now: the clock's
  // present when none.
  static BillingSummary fromBills(const std::vector<Bill>& bills, std::optional<DateTime> now = std::nullopt);
  static BillingSummary empty() { return BillingSummary{}; }

  friend bool operator==(const BillingSummary&, const BillingSummary&) = default;
};

}  // namespace zk
