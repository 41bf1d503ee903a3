// The pure rules of orders: the status life cycle, the order numbers, and
// the marketplace calculation.
#include <gtest/gtest.h>

#include "features/marketplace/domain/services/coupon_validation_service.h"
#include "features/marketplace/domain/services/marketplace_calculation_service.h"
#include "features/orders/data/services/orders_firestore_service.h"
#include "features/orders/domain/order_statuses.h"
#include "shared/models/app_exception.h"
#include "platform/errors.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Each row names the current status, the sides the caller stands on and the status asked for. A
// retailer may only cancel, and only while the order is pending. A wholesaler cannot skip steps,
// so accepted to delivered is refused while dispatched to delivered passes. A caller on both sides
// has the wholesaler's rights too, and one on neither has none. Statuses are compared by exact
// case, so "Pending" is unknown.
TEST(OrderStatusesTest, TransitionsFollowTheSideAndTheStep) {
  struct Case {
    const char* current;
    bool retailer;
    bool wholesaler;
    const char* requested;
    bool allowed;
  };
  const Case cases[] = {
      {"pending", true, false, "cancelled", true},     {"accepted", true, false, "cancelled", false},
      {"pending", false, true, "dispatched", false},   {"accepted", false, true, "dispatched", true},
      {"accepted", false, true, "delivered", false},   {"accepted", false, true, "accepted", false},
      {"pending", false, false, "accepted", false},    {"Pending", false, true, "accepted", false},
      {"pending", false, true, "shipped", false},      {"packed", false, true, "dispatched", true},
      {"accepted", false, true, "packed", true},       {"dispatched", false, true, "delivered", true},
      {"pending", true, false, "accepted", false},     {"pending", true, true, "accepted", true},
      {"delivered", false, true, "cancelled", false},  {"pending", false, true, "cancelled", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " -> " + c.requested);
    EXPECT_EQ(OrderStatuses::canTransition(c.current, c.retailer, c.wholesaler, c.requested), c.allowed);
  }
  // Packed is a step of its own in the life cycle but shows to users as accepted.
  EXPECT_EQ(OrderStatuses::getStatusLabel("packed"), "Accepted");
  EXPECT_EQ(OrderStatuses::getStatusLabel("Pending"), "Unknown");
  EXPECT_EQ(OrderStatuses::timestampFieldFor("packed"), "packedAt");
  // A status without a time field of its own, known or not, falls back to "updatedAt", so the
  // caller always gets a field name.
  EXPECT_EQ(OrderStatuses::timestampFieldFor("pending"), "updatedAt");
  EXPECT_EQ(OrderStatuses::timestampFieldFor("lost"), "updatedAt");
  EXPECT_TRUE(OrderStatuses::isAcceptedLike("packed"));
  EXPECT_FALSE(OrderStatuses::isTerminal("dispatched"));
  EXPECT_TRUE(OrderStatuses::isTerminal("rejected"));
}

// Marks the snapshot as existing. A default one, left as it is, stands for a counter that was
// never written.
backend::DocumentSnapshot counter(ValueMap data) {
  backend::DocumentSnapshot s;
  s.id = "order_counter";
  s.exists = true;
  s.data = std::move(data);
  return s;
}

// The value read is the last number used in the given year, so 41 means the next order gets 42. A
// counter of another year counts as 0. The year is looked at before the number: 3.5 under 2024
// gives 0, while 3.5 under 2026 is refused.
TEST(OrderNumberingTest, TheCounterRestartsEachUtcYearAndRefusesBadNumbers) {
  struct Case {
    const char* name;
    std::optional<ValueMap> stored;
    std::int64_t current;  // -1: refused
  };
  const std::vector<Case> cases{
      {"no counter", std::nullopt, 0},
      {"last year's 250", ValueMap{{"currentNumber", 250}, {"financialYear", "2025"}}, 0},
      {"this year", ValueMap{{"currentNumber", 41}, {"financialYear", "2026"}}, 41},
      {"numeric year", ValueMap{{"currentNumber", 7}, {"financialYear", 2026}}, 7},
      {"fraction", ValueMap{{"currentNumber", 3.5}, {"financialYear", "2026"}}, -1},
      {"negative", ValueMap{{"currentNumber", -1}, {"financialYear", "2026"}}, -1},
      {"missing", ValueMap{{"financialYear", "2026"}}, -1},
      {"fraction of another year", ValueMap{{"currentNumber", 3.5}, {"financialYear", "2024"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend::DocumentSnapshot snap;
    // Without stored data the snapshot stays one that does not exist, and counting starts at 0.
    if (c.stored) snap = counter(*c.stored);
    if (c.current < 0) {
      try {
        OrdersFirestoreService::currentCounterNumber(snap, "2026");
        // Reached only if nothing was thrown. It records the failure and lets the remaining cases
        // run.
        ADD_FAILURE() << "accepted";
      } catch (const AppException& e) {
        EXPECT_EQ(e.codeOr(), "order-counter-failure");
        EXPECT_EQ(e.message(), "Order counter is invalid. Please try again.");
      }
    } else {
      EXPECT_EQ(OrdersFirestoreService::currentCounterNumber(snap, "2026"), c.current);
    }
  }
  EXPECT_EQ(OrdersFirestoreService::orderNumberFor("2026", 1), "ORD-2026-000001");
  EXPECT_EQ(OrdersFirestoreService::orderNumberFor("2026", 42), "ORD-2026-000042");
  // Six digits are the least and not the most: a seventh is kept, not cut off.
  EXPECT_EQ(OrdersFirestoreService::orderNumberFor("2026", 1000000), "ORD-2026-1000000");
  // 01:30 in India on 1 January is still the previous year in UTC.
  test::ScopedTimeZone india("Asia/Kolkata");
  // India is 5:30 ahead, so this is 20:00 UTC on 31 December 2025.
  EXPECT_EQ(OrdersFirestoreService::utcYear(DateTime::local(2026, 1, 1, 1, 30)), "2025");
  // Exactly midnight UTC, the first moment that counts as 2026.
  EXPECT_EQ(OrdersFirestoreService::utcYear(DateTime::local(2026, 1, 1, 5, 30)), "2026");
}

// Sets only what a discount needs. Limits, dates and the maximum keep their defaults until a test
// changes them.
MarketplaceCoupon coupon(const char* type, double value) {
  MarketplaceCoupon c;
  c.couponId = c.code = "SAVE";
  c.discountType = type;
  c.discountValue = value;
  return c;
}

TEST(MarketplaceCalculationTest, FiguresAndMessagesFollowTheSettingsAndTheCoupon) {
  // A fixed moment, so that the start and expiry dates below can be set to exactly this instant.
  const DateTime now = DateTime::utc(2026, 3, 1, 12);
  MarketplaceSettings base = MarketplaceSettings::defaultSettings("w1", "uw", QString("approved"));
  base.couponsEnabled = true;
  const MarketplaceCalculationService calc;
  // Fills a complete input from a few values, so each check names only what it is about. The
  // coupon is taken by value and moved in, which leaves the caller's one unchanged for further
  // use.
  auto run = [&](double subtotal, const MarketplaceSettings& s, std::optional<MarketplaceCoupon> c = std::nullopt,
                 QString type = "delivery", std::int64_t quantity = 5) {
    MarketplaceCalculationService::Input in;
    in.subtotal = subtotal;
    in.totalQuantity = quantity;
    in.deliveryType = type;
    in.settings = s;
    in.coupon = std::move(c);
    in.now = now;
    return calc.calculateOrderTotal(in);
  };

  // Half a cent rounds up: 10.125 gives 10.13. Rounding halves to the even digit would give 10.12.
  EXPECT_EQ(run(10.125, base).subtotal, 10.13);
  EXPECT_EQ(run(-5, base).subtotal, 0);

  MarketplaceSettings closed = base;
  closed.acceptOrders = false;
  closed.isActive = false;
  closed.minimumOrderAmount = 100;
  const auto refused = run(50, closed);
  EXPECT_FALSE(refused.canPlaceOrder);
  // All the reasons are collected, in this order, and not just the first. The last one applies
  // because 50 is below the minimum of 100.
  EXPECT_EQ(refused.validationMessages,
            QStringList({"This wholesaler is not accepting marketplace orders right now.", "This wholesaler is inactive.",
                         "Minimum order amount is not satisfied."}));

  MarketplaceSettings charged = base;
  charged.deliveryChargeEnabled = true;
  charged.fixedDeliveryCharge = 30;
  charged.freeDeliveryAboveAmount = 500;
  charged.otherChargeEnabled = true;
  charged.otherChargeAmount = 40;
  charged.packingChargeEnabled = true;
  charged.packingChargeType = "percentage";
  charged.packingChargeValue = 2;
  // Delivery is free from the threshold on, so exactly 500 already pays nothing.
  EXPECT_EQ(run(500, charged).deliveryCharge, 0);
  // The delivery type is tidied before use: " Home Delivery " counts as delivery and is charged.
  const auto below = run(499.99, charged, std::nullopt, " Home Delivery ");
  EXPECT_EQ(below.deliveryCharge, 30);
  // 2 percent of 499.99 is 9.9998, which rounds to 10.
  EXPECT_EQ(below.packingCharge, 10);
  EXPECT_EQ(below.otherCharge, 40);
  EXPECT_EQ(below.otherChargeName, "");
  // 499.99 + 30 + 10 + 40 = 579.99.
  EXPECT_EQ(below.grandTotal, 579.99);
  // An unknown delivery type becomes "both", which carries no delivery charge even below the free
  // threshold.
  EXPECT_EQ(run(499.99, charged, std::nullopt, "courier").deliveryType, "both");
  EXPECT_EQ(run(499.99, charged, std::nullopt, "courier").deliveryCharge, 0);

  // 150 percent of 500 would be 750. The discount stops at the subtotal, so a total cannot fall
  // below zero.
  EXPECT_EQ(run(500, base, coupon("percentage", 150)).discountAmount, 500);
  auto capped = coupon("percentage", 150);
  capped.maxDiscountAmount = 100;
  EXPECT_EQ(run(500, base, capped).discountAmount, 100);
  const auto flat = run(500, base, coupon("flat", 800));
  // A flat coupon stops at the subtotal too: 800 off 500 gives 500.
  EXPECT_EQ(flat.discountAmount, 500);
  EXPECT_EQ(flat.appliedCouponCode, QString("SAVE"));
  // The maximum caps percentage coupons only: a flat 300 with a maximum of 50
  // gives 300, as the apply check accepted it.
  auto flatWithMax = coupon("flat", 300);
  flatWithMax.maxDiscountAmount = 50;
  EXPECT_EQ(run(1000, base, flatWithMax).discountAmount, 300);
  EXPECT_EQ(run(1000, base, flatWithMax).grandTotal, 700);
  // The calculation, the plain discount function and the coupon check have to agree. If one of
  // them applied the maximum to flat coupons, a coupon accepted in the cart would change the total
  // when the order is placed.
  EXPECT_EQ(calculateDiscount(flatWithMax, 1000), 300);
  EXPECT_TRUE(CouponValidationService().validateCouponForSubtotal(flatWithMax, 1000, "r1", 0, now).isValid);

  auto expired = coupon("flat", 10);
  // The expiry moment itself no longer counts as valid, while the start moment, checked next,
  // already does.
  expired.expiresAt = now;
  EXPECT_EQ(run(500, base, expired).validationMessages, QStringList{"Coupon has expired."});
  auto starting = coupon("flat", 10);
  starting.startAt = now;
  EXPECT_TRUE(run(500, base, starting).canPlaceOrder);
  auto used = coupon("flat", 10);
  used.usageLimit = 5;
  // The limit is reached when the uses equal it: 5 of 5 leaves none.
  used.usedCount = 5;
  EXPECT_EQ(run(500, base, used).validationMessages, QStringList{"Coupon usage limit is over."});
  MarketplaceSettings noCoupons = base;
  noCoupons.couponsEnabled = false;
  const auto off = run(500, noCoupons, coupon("flat", 10));
  EXPECT_EQ(off.validationMessages, QStringList{"Coupons are not enabled for this wholesaler."});
  // A refused coupon leaves no trace in the figures: no discount, and no code that would be stored
  // as applied.
  EXPECT_EQ(off.discountAmount, 0);
  EXPECT_FALSE(off.appliedCouponCode.has_value());
  EXPECT_EQ(run(500, base, coupon("flat", 0)).validationMessages, QStringList{"Coupon discount is invalid."});
  EXPECT_FALSE(run(500, base).gstNote.has_value());
}

}  // namespace
}  // namespace zk
