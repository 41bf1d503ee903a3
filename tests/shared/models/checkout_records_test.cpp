/*
 * Pins the stored and text forms of checkout results and coupon usages, and the step from a
 * calculation result to a prepared order. Totals are set by hand, so the arithmetic behind them is
 * not exercised here.
 */
#include "shared/models/checkout_calculation_result.h"
#include "shared/models/marketplace_coupon_usage.h"
#include "shared/models/prepared_order.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(CheckoutRecordsTest, CalculationResultForm) {
  MarketplaceOrderCalculationResult r;
  r.subtotal = 100;
  r.grandTotal = 90;
  r.deliveryType = "delivery";
  r.validationMessages = {"Minimum order is ₹500.00", "Add 2 more items"};
  const ValueMap json = r.toJson();
  EXPECT_EQ(json.size(), 15);
  EXPECT_TRUE(json.value("appliedCouponCode").isNull());
  EXPECT_TRUE(json.value("gstNote").isNull());
  EXPECT_EQ(json.value("validationMessages").asList().size(), 2u);
  MarketplaceOrderCalculationResult other = r;
  EXPECT_EQ(other, r);
  EXPECT_EQ(other.hash(), r.hash());
  // The same messages in another order make an unequal result, so their order is part of the
  // value.
  std::swap(other.validationMessages[0], other.validationMessages[1]);
  EXPECT_NE(other, r);
  EXPECT_TRUE(r.toString().startsWith("MarketplaceOrderCalculationResult(subtotal: 100.0, "));
}

TEST(CheckoutRecordsTest, PreparedOrderLegacyDeliveryMethod) {
  MarketplaceOrderCalculationResult r;
  r.appliedCouponCode = "SAVE10";
  r.grandTotal = 42;
  // Case and outer spaces are ignored, so " Delivery " counts as delivery; "both" and an empty
  // type fall to "pickup".
  for (const auto& [type, method] : std::vector<std::pair<QString, QString>>{
           {"delivery", "delivery"}, {" Delivery ", "delivery"}, {"home delivery", "delivery"},
           {"self_pickup", "pickup"}, {"both", "pickup"}, {"", "pickup"}}) {
    r.deliveryType = type;
    const auto p = MarketplaceCheckoutPreparedOrder::fromResult(r, true);
    EXPECT_EQ(p.legacyDeliveryMethod(), method) << type.toStdString();
    EXPECT_EQ(p.couponCode, "SAVE10");
    EXPECT_EQ(p.grandTotal, 42.0);
  }
}

TEST(CheckoutRecordsTest, CouponUsageForm) {
  MarketplaceCouponUsage u;
  u.orderId = "o1";
  u.retailerBusinessId = "r1";
  // The id joins order and retailer, so the same pair gives the same id again.
  u.usageId = MarketplaceCouponUsage::usageIdFor(u.orderId, u.retailerBusinessId);
  // The last argument is in microseconds: 250001 becomes 250001000 nanoseconds in the stored
  // timestamp.
  u.usedAt = DateTime::utc(2024, 5, 1, 4, 45, 30, 250001);
  EXPECT_EQ(u.usageId, "o1_r1");
  const ValueMap json = u.toJson();
  EXPECT_EQ(json.size(), 9);
  EXPECT_EQ(json.value("usedAt"), Value(Timestamp{1714538730, 250001000}));
  EXPECT_TRUE(u.toString().startsWith("MarketplaceCouponUsage(usageId: o1_r1, "));
}

}  // namespace
}  // namespace zk
