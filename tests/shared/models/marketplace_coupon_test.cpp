/*
 * Checks how a marketplace coupon is read from a stored map, judged against a clock, labelled,
 * cleaned for saving and written back. The tests start from minimalMap or activeCoupon, change a
 * few fields and compare the outcome, so a failure points at the changed field. Status and
 * canApply take the current time as an argument, which lets kNow replace the clock and keeps the
 * edge cases exact to the microsecond.
 */
#include "shared/models/marketplace_coupon.h"

#include <gtest/gtest.h>

#include "shared/models/app_exception.h"
#include "shared/models/model_read_error.h"

namespace zk {
namespace {

const DateTime kNow = DateTime::utc(2024, 5, 1, 12);
// Counted in microseconds, the unit addMicroseconds takes. The LL suffix matters because
// 3,600,000,000 does not fit in a 32-bit int.
const std::int64_t kHour = 3600LL * 1000 * 1000;

// Leaves out the code, the discount type and the limits, so a test that reads this map unchanged
// sees their defaults.
ValueMap minimalMap() {
  return ValueMap{{"couponId", "SAVE10"},
                  {"businessId", "b1"},
                  {"createdAt", Timestamp{1714500000, 0}},
                  {"updatedAt", Timestamp{1714500000, 0}}};
}

MarketplaceCoupon activeCoupon() {
  MarketplaceCoupon c = MarketplaceCoupon::fromJson(minimalMap());
  // Needed because canApply refuses a discount of 0, and the minimal map holds no discountValue.
  c.discountValue = 10;
  return c;
}

QString rupees(double amount) { return QStringLiteral("₹") + QString::number(amount, 'f', 2); }

TEST(MarketplaceCouponTest, ReaderNormalisesCodeAndType) {
  struct Case {
    Value code;
    QString expected;
  };
  for (const Case& c : std::vector<Case>{{" diwali50 ", "DIWALI50"}, {Value(), ""}, {2024, "2024"}}) {
    ValueMap m = minimalMap();
    // Null here means the key is left out, so this case shows that an absent code reads as an
    // empty text.
    if (!c.code.isNull()) m.insert("code", c.code);
    EXPECT_EQ(MarketplaceCoupon::fromJson(m).code, c.expected);
  }
  struct TypeCase {
    Value type;
    QString expected;
  };
  for (const TypeCase& c : std::vector<TypeCase>{
           // A type no one can read stays as stored (in lower case), so the
           // coupon form asks for a valid one; every calculation normalises it.
           {"Percent", "percentage"}, {"PERCENTAGE ", "percentage"}, {"Amount", "amount"}, {Value(), "flat"}}) {
    ValueMap m = minimalMap();
    // Unlike the code cases above, null is really stored under the key, and it still reads as
    // "flat".
    m.insert("discountType", c.type);
    EXPECT_EQ(MarketplaceCoupon::fromJson(m).discountType, c.expected);
  }
  ValueMap m = minimalMap();
  // The fraction is cut off, not rounded: 2.9 reads as 2.
  m.insert("usageLimit", 2.9);
  const MarketplaceCoupon c = MarketplaceCoupon::fromJson(m);
  EXPECT_EQ(c.usageLimit, 2);
  EXPECT_TRUE(c.isActive);
  EXPECT_FALSE(c.isDeleted);
  EXPECT_EQ(c.title, "");
  EXPECT_FALSE(c.startAt);
}

TEST(MarketplaceCouponTest, ReaderFailsOnWrongKinds) {
  for (const auto& [key, value] : std::vector<std::pair<const char*, Value>>{
           {"couponId", Value()}, {"businessId", 3}, {"isActive", "yes"}, {"discountValue", "10"},
           {"title", false}, {"updatedAt", Value()}}) {
    // Each case spoils one key of a map that otherwise reads without error, so the throw can be
    // traced to that key.
    ValueMap m = minimalMap();
    m.insert(key, value);
    EXPECT_THROW(MarketplaceCoupon::fromJson(m), ModelReadError) << key;
  }
}

TEST(MarketplaceCouponTest, StatusOrder) {
  struct Case {
    const char* name;
    std::function<void(MarketplaceCoupon&)> change;
    QString status;
    QString label;
  };
  // The cases fix the order of precedence: deleted beats expired, expired beats disabled, and
  // disabled beats scheduled. They also fix the edges. A start equal to now is already active, an
  // expiry equal to now is already expired, 5 uses of 5 reach the limit while 4 of 5 do not, and a
  // limit of 0 means no limit even after 500 uses.
  const std::vector<Case> cases = {
      {"active", [](auto&) {}, "active", "Active"},
      {"no limit", [](auto& c) { c.usageLimit = 0; c.usedCount = 500; }, "active", "Active"},
      {"limit reached", [](auto& c) { c.usageLimit = 5; c.usedCount = 5; }, "usage_limit_reached",
       "Usage Limit Reached"},
      {"one use left", [](auto& c) { c.usageLimit = 5; c.usedCount = 4; }, "active", "Active"},
      {"future, off", [](auto& c) { c.startAt = kNow.addMicroseconds(kHour); c.isActive = false; }, "disabled",
       "Disabled"},
      {"future, on", [](auto& c) { c.startAt = kNow.addMicroseconds(kHour); }, "scheduled", "Scheduled"},
      {"starts now", [](auto& c) { c.startAt = kNow; }, "active", "Active"},
      {"expires now", [](auto& c) { c.expiresAt = kNow; }, "expired", "Expired"},
      {"expired and off", [](auto& c) { c.expiresAt = kNow.addMicroseconds(-1); c.isActive = false; },
       "expired", "Expired"},
      {"deleted and expired", [](auto& c) { c.expiresAt = kNow.addMicroseconds(-kHour); c.isDeleted = true; },
       "deleted", "Deleted"},
  };
  for (const Case& c : cases) {
    MarketplaceCoupon coupon = activeCoupon();
    c.change(coupon);
    EXPECT_EQ(coupon.status(kNow), c.status) << c.name;
    EXPECT_EQ(coupon.statusLabel(kNow), c.label) << c.name;
  }
  // An unknown status falls back to the same label as "disabled".
  EXPECT_EQ(MarketplaceCouponStatus::label("whatever"), "Disabled");
  EXPECT_EQ(MarketplaceCouponStatus::label("disabled"), "Disabled");
}

TEST(MarketplaceCouponTest, CanApply) {
  MarketplaceCoupon c = activeCoupon();
  EXPECT_TRUE(c.canApply(kNow));
  c.minimumOrderAmount = 1e9;  // not looked at
  EXPECT_TRUE(c.canApply(kNow));
  c.discountValue = 0;
  EXPECT_FALSE(c.canApply(kNow));
  c.discountValue = 10;
  c.usageLimit = 1;
  c.usedCount = 1;
  EXPECT_FALSE(c.canApply(kNow));
  // A coupon with a local-time expiry compares as an instant.
  MarketplaceCoupon local = activeCoupon();
  // One microsecond is enough, since an expiry equal to kNow would already count as expired.
  local.expiresAt = kNow.toLocal().addMicroseconds(1);
  EXPECT_TRUE(local.canApply(kNow));
}

TEST(MarketplaceCouponTest, DiscountLabels) {
  struct Case {
    QString type;
    double value, max;
    QString label;
  };
  // A flat discount ignores the maximum, and a percentage names it only when it is above 0. Whole
  // percentages drop their decimals (10 gives "10%") while 12.5 is shown as "12.50%". The type is
  // normalised first, so " Percent " works and "bogus" is treated as flat.
  const std::vector<Case> cases = {
      {"flat", 50, 0, "₹50.00 OFF"},
      {"flat", 50, 100, "₹50.00 OFF"},
      {"percentage", 10, 100, "10% OFF up to ₹100.00"},
      {"percentage", 12.5, 0, "12.50% OFF"},
      {" Percent ", 5, 0, "5% OFF"},
      {"bogus", 7.5, 0, "₹7.50 OFF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(marketplaceCouponDiscountLabel(rupees, c.type, c.value, c.max), c.label) << c.label.toStdString();
  MarketplaceCoupon coupon = activeCoupon();
  coupon.discountType = "percentage";
  coupon.maxDiscountAmount = 100;
  EXPECT_EQ(coupon.discountLabel(rupees), "10% OFF up to ₹100.00");
}

TEST(MarketplaceCouponTest, NormalizedForSave) {
  MarketplaceCoupon c = activeCoupon();
  c.code = " sale_1 ";
  c.discountType = "Percent";
  c.discountValue = -5;
  c.minimumOrderAmount = -1;
  // Negative amounts are raised to 0 on save, but NaN passes through unchanged, as the check on
  // s.maxDiscountAmount shows.
  c.maxDiscountAmount = std::nan("");
  c.isDeleted = true;
  c.isActive = true;
  c.usedCount = -2;
  c.perRetailerLimit = -1;
  // A creator made up of spaces counts as missing, so the saving user "u7" takes its place.
  c.createdBy = "   ";
  c.title = " Sale ";
  const DateTime savedAt = DateTime::local(2024, 5, 2, 10, 15, 30, 250000);
  const MarketplaceCoupon s = c.normalizedForSave("b9", savedAt, "u7");
  // The id is rebuilt from the cleaned code and replaces the stored "SAVE10".
  EXPECT_EQ(s.couponId, "SALE_1");
  EXPECT_EQ(s.code, "SALE_1");
  EXPECT_EQ(s.businessId, "b9");
  EXPECT_EQ(s.discountType, "percentage");
  EXPECT_EQ(s.discountValue, 0.0);
  EXPECT_EQ(s.minimumOrderAmount, 0.0);
  EXPECT_TRUE(std::isnan(s.maxDiscountAmount));
  // Deleting wins over the active flag: c went in with both set, and comes out inactive.
  EXPECT_FALSE(s.isActive);
  EXPECT_TRUE(s.isDeleted);
  EXPECT_EQ(s.usedCount, 0);
  EXPECT_EQ(s.perRetailerLimit, 0);
  EXPECT_EQ(s.createdBy, "u7");
  EXPECT_EQ(s.updatedAt, savedAt.toUtc());
  EXPECT_TRUE(s.updatedAt.isUtc());
  EXPECT_EQ(s.createdAt, c.createdAt);
  EXPECT_EQ(s.title, " Sale ");

  // A creator already present is kept, and saving does not switch an inactive coupon back on.
  c.createdBy = "owner";
  c.isDeleted = false;
  c.isActive = false;
  const MarketplaceCoupon kept = c.normalizedForSave("b9", savedAt, "u7");
  EXPECT_EQ(kept.createdBy, "owner");
  EXPECT_FALSE(kept.isActive);

  MarketplaceCoupon spaced = activeCoupon();
  // Only the outer spaces go. The inner one stays, which is why requireValidCode has to refuse
  // "SALE 10" separately.
  spaced.code = " sale 10 ";
  EXPECT_EQ(spaced.normalizedCode(), "SALE 10");
}

TEST(MarketplaceCouponTest, CodeGuardKeepsPathsSafe) {
  EXPECT_EQ(MarketplaceCouponLimits::requireValidCode(" save_10 "), "SAVE_10");
  EXPECT_EQ(MarketplaceCouponLimits::requireValidCode("DIWALI2024"), "DIWALI2024");
  // The refused texts cover blanks, path separators, dots, dashes, percent escapes and letters
  // outside ASCII.
  for (const QString bad : {"", "   ", "SALE 10", "../x", "a/b", "A.B", "CODE-1", "ÉTÉ", "%2F"}) {
    try {
      MarketplaceCouponLimits::requireValidCode(bad);
      // Reached only when no exception was thrown, so a code that slips through is reported with
      // its text.
      ADD_FAILURE() << bad.toStdString();
    } catch (const AppException& e) {
      EXPECT_EQ(e.codeOr(), "invalid-coupon-code");
      EXPECT_EQ(e.message(), "Enter a valid coupon code.");
    }
  }
}

TEST(MarketplaceCouponTest, ToJsonRoundTrip) {
  MarketplaceCoupon c = activeCoupon();
  c.code = "SAVE10";
  c.expiresAt = DateTime::utc(2024, 12, 31, 23, 59, 59, 999999);
  c.usageLimit = 3;
  const ValueMap json = c.toJson();
  EXPECT_EQ(json.size(), 19);
  EXPECT_TRUE(json.value("startAt").isNull());
  EXPECT_TRUE(json.value("expiresAt").isTimestamp());
  EXPECT_TRUE(json.value("usageLimit").isInt());
  EXPECT_TRUE(json.value("discountValue").isDouble());
  MarketplaceCoupon back = MarketplaceCoupon::fromJson(json);
  // Compares instants, because the stored timestamp need not come back in the same UTC or local
  // form.
  EXPECT_EQ(back.expiresAt->microsecondsSinceEpoch(), c.expiresAt->microsecondsSinceEpoch());
  // The three stamps are copied over so that the full comparison below tests the remaining fields.
  back.expiresAt = c.expiresAt;
  back.createdAt = c.createdAt;
  back.updatedAt = c.updatedAt;
  EXPECT_EQ(back, c);
  EXPECT_EQ(back.hash(), c.hash());
  EXPECT_TRUE(c.toString().startsWith("MarketplaceCoupon(couponId: SAVE10, businessId: b1, code: SAVE10"));
}

}  // namespace
}  // namespace zk
