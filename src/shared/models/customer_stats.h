// The totals the customer list and the khata dashboard show.
#pragma once

namespace zk {

// Totals over the customers held; plain sums, not rounded.
struct CustomerStats {
  int totalCustomers = 0;
  double totalReceivable = 0.0;
  int receivableCount = 0;
  double totalOverdue = 0.0;
  int overdueCount = 0;
  double paidThisMonth = 0.0;
  int paidThisMonthCount = 0;
  friend bool operator==(const CustomerStats&, const CustomerStats&) = default;
};

}  // namespace zk
