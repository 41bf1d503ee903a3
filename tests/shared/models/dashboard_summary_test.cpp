/*
 * Checks how DashboardSummary is read from a stored map, written back and compared. billMap() and
 * orderMap() supply small valid nested documents, which the failure cases break or misplace.
 * Reading is lenient about absent figures and lists but strict about wrong kinds, and one bad
 * nested entry fails the whole summary. lastUpdatedAt is the one key that has to be there.
 */
#include "shared/models/dashboard_summary.h"

#include <gtest/gtest.h>

#include "shared/models/model_read_error.h"

namespace zk {
namespace {

ValueMap billMap() {
  return ValueMap{{"billId", "b1"}, {"businessId", "biz"}, {"createdBy", "u1"},
                  {"createdAt", Timestamp{1714538730, 0}}, {"updatedAt", Timestamp{1714538730, 0}}};
}

// The subtotal is 999.0 with no order lines behind it, which lets the round-trip test tell a
// stored total from a recomputed one.
ValueMap orderMap() {
  return ValueMap{{"orderId", "o1"}, {"retailerBusinessId", "r1"}, {"retailerBusinessName", "R"},
                  {"wholesalerBusinessId", "w1"}, {"wholesalerBusinessName", "W"}, {"category", "grocery"},
                  {"createdBy", "u1"}, {"createdAt", Timestamp{1714538730, 0}},
                  {"updatedAt", Timestamp{1714538730, 0}}, {"subtotal", 999.0}};
}

TEST(DashboardSummaryTest, OnlyLastUpdatedAt) {
  // The text ends in Z, so the result is UTC, and .250 seconds is 250000 microseconds.
  const DashboardSummary s = DashboardSummary::fromJson(ValueMap{{"lastUpdatedAt", "2024-05-01T04:45:30.250Z"}});
  EXPECT_EQ(s.totalSalesToday, 0.0);
  EXPECT_EQ(s.totalOrdersToday, 0);
  EXPECT_EQ(s.pendingPayments + s.totalProducts + s.lowStockCount, 0.0);
  EXPECT_TRUE(s.recentBills.empty() && s.recentOrders.empty() && s.topSellingProducts.isEmpty());
  EXPECT_EQ(s.lastUpdatedAt, DateTime::utc(2024, 5, 1, 4, 45, 30, 250000));
}

TEST(DashboardSummaryTest, ReadFailures) {
  EXPECT_THROW(DashboardSummary::fromJson(ValueMap{}), ModelReadError);
  // In the bad list a valid bill stands before this one, so a reader that skipped bad entries or
  // checked just the first would be caught.
  ValueMap noCreator = billMap();
  noCreator.remove("createdBy");
  const std::vector<std::pair<const char*, Value>> bad = {
      {"recentBills", Value::list({Value(billMap()), Value(noCreator)})},
      {"recentOrders", Value::list({Value(ValueMap{{"orderId", "o1"}})})},
      {"recentOrders", Value(orderMap())},
      {"topSellingProducts", Value::list({Value("Rice"), Value(3)})},
      {"totalSalesToday", "100"},
      {"lowStockCount", true},
  };
  for (const auto& [key, value] : bad) {
    // A valid lastUpdatedAt is present in each case, so the exception comes from the key under
    // test and not from a missing time.
    ValueMap m{{"lastUpdatedAt", Timestamp{1714538730, 0}}};
    m.insert(key, value);
    EXPECT_THROW(DashboardSummary::fromJson(m), ModelReadError) << key;
  }
}

TEST(DashboardSummaryTest, CountsTruncateAndRoundTrip) {
  // Counts drop their fraction instead of rounding: 40.9 becomes 40. Amounts accept whole numbers,
  // so 1250 reads as 1250.0.
  const ValueMap m{{"totalSalesToday", 1250},
                   {"totalOrdersToday", 3.0},
                   {"pendingPayments", 12.5},
                   {"totalProducts", 40.9},
                   {"lowStockCount", 2},
                   {"recentBills", Value::list({Value(billMap())})},
                   {"recentOrders", Value::list({Value(orderMap())})},
                   {"topSellingProducts", Value::list({Value("Rice"), Value("Dal")})},
                   {"lastUpdatedAt", Timestamp{1714538730, 250001000}}};
  const DashboardSummary s = DashboardSummary::fromJson(m);
  EXPECT_EQ(s.totalSalesToday, 1250.0);
  EXPECT_EQ(s.totalOrdersToday, 3);
  EXPECT_EQ(s.totalProducts, 40);
  EXPECT_EQ(s.recentOrders.at(0).subtotal, 999.0);  // not recalculated
  EXPECT_EQ(s.topSellingProducts, (QStringList{"Rice", "Dal"}));

  const ValueMap json = s.toJson();
  // The lists are compared in order, so moving a key in toJson() fails here as well as adding one.
  EXPECT_EQ(json.keys(), (QStringList{"totalSalesToday", "totalOrdersToday", "pendingPayments", "totalProducts",
                                      "lowStockCount", "recentBills", "recentOrders", "topSellingProducts",
                                      "lastUpdatedAt"}));
  // The count was stored as 3.0 but has to be written back as an integer.
  EXPECT_TRUE(json.value("totalOrdersToday").isInt());
  EXPECT_TRUE(json.value("lastUpdatedAt").isTimestamp());
  const DashboardSummary back = DashboardSummary::fromJson(json);
  EXPECT_EQ(back, s);  // backend timestamps read back as the same local times
  EXPECT_EQ(back.hash(), s.hash());
  DashboardSummary other = s;
  // A change inside one nested order must make the summaries unequal, so equality has to look at
  // the contents of the orders, not just their ids or number.
  other.recentOrders.at(0).notes = "x";
  EXPECT_NE(other, s);
  EXPECT_TRUE(s.toString().startsWith("DashboardSummary(totalSalesToday: 1250.0, totalOrdersToday: 3, "));
  EXPECT_TRUE(s.toString().contains("recentOrders: [Order(orderId: o1, "));
}

}  // namespace
}  // namespace zk
