/*
 * Checks that rollPaidAmountMonth keeps the monthly total while updatedAt lies in the current or a
 * later local month, and zeroes it after that.
 */
#include "shared/models/customer.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zk {
namespace {

TEST(PaidAmountMonthTest, TotalOfAnEarlierLocalMonthStartsOver) {
  // Set before the local times are built: 18:20 UTC is 23:50 on 28 February here, so that total
  // resets.
  test::ScopedTimeZone zone("Asia/Kolkata");
  struct Case {
    const char* name;
    DateTime updatedAt;
    double expected;
  };
  const DateTime now = DateTime::local(2026, 3, 10, 12);
  // December 2025 resets although 12 is greater than 3, so the year has to count too.
  const Case cases[] = {
      {"same month", DateTime::local(2026, 3, 1, 0, 0), 300.0},
      {"last month", DateTime::local(2026, 2, 28, 23, 59), 0.0},
      // 1 March 00:10 in India is still February in UTC: the local month counts.
      {"local first minutes", DateTime::utc(2026, 2, 28, 18, 40), 300.0},
      {"UTC evening of the last day", DateTime::utc(2026, 2, 28, 18, 20), 0.0},
      {"a year back, later month", DateTime::local(2025, 12, 15), 0.0},
      {"later month (clock ahead)", DateTime::local(2026, 4, 2), 300.0},
  };
  for (const Case& c : cases) {
    Customer customer;
    customer.paidAmountMonth = 300.0;
    customer.updatedAt = c.updatedAt;
    EXPECT_DOUBLE_EQ(rollPaidAmountMonth(customer, now).paidAmountMonth, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zk
