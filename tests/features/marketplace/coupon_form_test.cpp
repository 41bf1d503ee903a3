// The coupon form check: the first failing rule per field, warnings apart,
// and the field order that decides which message a refused save reports.
#include <gtest/gtest.h>

#include "features/marketplace/domain/services/coupon_validation_service.h"

namespace zk {
namespace {

// This fixed moment is handed to every check in the file, so no result depends on the machine's
// clock. The expiryNow case reuses it as the expiry date: an expiry equal to now is already
// refused, so the future starts strictly after it.
const DateTime kNow = DateTime::utc(2026, 3, 1, 10, 0, 0);

// The base coupon passes the whole check with an available code, and each case then spoils a fresh
// copy of it. Keep it valid when a rule is added, or unrelated cases start to fail. It leaves the
// start date, the description and the limits at their defaults, and it expires a month after kNow.
MarketplaceCoupon validCoupon() {
  MarketplaceCoupon c;
  c.code = "SAVE10";
  c.title = "Ten off";
  c.discountType = "flat";
  c.discountValue = 10;
  c.expiresAt = DateTime::utc(2026, 4, 1);
  return c;
}

// One row of the table: change edits the base coupon, and field names the error to look up. The
// name becomes part of the generated test's name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
struct FormCase {
  const char* name;
  std::function<void(MarketplaceCoupon&)> change;
  // The answer of the code lookup is passed in as a plain flag, so these cases need no store. A
  // false value shows up as "already exists" when the code has the right form; in shortAndTaken
  // the length message wins over it.
  bool codeAvailable;
  const char* field;    // "" for a valid coupon
  const char* message;  // the field's error
};

class CouponFormTest : public ::testing::TestWithParam<FormCase> {};

// A case looks at its own field and ignores errors on others. That lets unknownTypeIsFlat break
// the type and the amount together and still test the amount alone.
TEST_P(CouponFormTest, FirstFailingRuleOfTheField) {
  const FormCase& c = GetParam();
  MarketplaceCoupon coupon = validCoupon();
  c.change(coupon);
  const CouponValidationResult r = CouponValidationService().validateCouponForm(c.codeAvailable, coupon, kNow);
  // An empty field name stands for a coupon that must pass. There is no error to look up then, so
  // the case ends here and prints the first error if the coupon was refused.
  if (QString(c.field).isEmpty()) {
    EXPECT_TRUE(r.isValid()) << r.errors.first().value_or("").toStdString();
    return;
  }
  EXPECT_EQ(r.errors.get(c.field).value_or("<none>"), QString::fromUtf8(c.message));
}

// Lengths are tried one past the limit: 31 for a code, 61 for a title, 161 for a description. The
// normalised case passes with " save 10 " although spaces and small letters are not allowed, so
// the rules judge the cleaned code, SAVE10. A hyphen is not cleaned away and is refused.
INSTANTIATE_TEST_SUITE_P(
    Rules, CouponFormTest,
    ::testing::Values(
        FormCase{"normalised", [](MarketplaceCoupon& c) { c.code = " save 10 "; }, true, "", ""},
        FormCase{"empty", [](MarketplaceCoupon& c) { c.code = "  "; }, true, "code", "Coupon code is required."},
        FormCase{"shortAndTaken", [](MarketplaceCoupon& c) { c.code = "AB"; }, false, "code",
                 "Coupon code must be at least 3 characters."},
        FormCase{"long", [](MarketplaceCoupon& c) { c.code = QString(31, 'A'); }, true, "code",
                 "Coupon code must be 30 characters or less."},
        FormCase{"hyphen", [](MarketplaceCoupon& c) { c.code = "SAVE-10"; }, true, "code",
                 "Use only uppercase letters, numbers, and underscore."},
        FormCase{"taken", [](MarketplaceCoupon&) {}, false, "code", "Coupon code already exists."},
        FormCase{"noTitle", [](MarketplaceCoupon& c) { c.title = " "; }, true, "title", "Coupon title is required."},
        FormCase{"longTitle", [](MarketplaceCoupon& c) { c.title = QString(61, 'x'); }, true, "title",
                 "Coupon title must be 60 characters or less."},
        FormCase{"longDescription", [](MarketplaceCoupon& c) { c.description = QString(161, 'x'); }, true,
                 "description", "Description must be 160 characters or less."},
        FormCase{"unknownType", [](MarketplaceCoupon& c) { c.discountType = "bogo"; }, true, "discountType",
                 "Select a valid discount type."},
        FormCase{"noType", [](MarketplaceCoupon& c) { c.discountType = " "; }, true, "discountType",
                 "Select a valid discount type."},
        FormCase{"percent150",
                 [](MarketplaceCoupon& c) {
                   // The short spelling is set straight on the coupon, without the normalising
                   // that fromJson does. The check still has to apply the percentage range to it:
                   // as a flat amount, 150 would pass.
                   c.discountType = "percent";
                   c.discountValue = 150;
                 },
                 true, "discountValue", "Discount percentage must be between 0 and 100."},
        FormCase{"percentZero",
                 [](MarketplaceCoupon& c) {
                   // Zero lies inside the "between 0 and 100" of the range message, yet the answer
                   // must be that the value has to be above 0.
                   c.discountType = "percentage";
                   c.discountValue = 0;
                 },
                 true, "discountValue", "Discount value must be greater than 0."},
        FormCase{"unknownTypeIsFlat",
                 [](MarketplaceCoupon& c) {
                   // A type that is neither percentage nor flat has its value checked as a flat
                   // amount. 1,000,000 is just over the cap of 999,999.99, which the message
                   // writes with Indian digit grouping.
                   c.discountType = "bogus";
                   c.discountValue = 1000000;
                 },
                 true, "discountValue", "Discount amount cannot exceed ₹9,99,999.99."},
        FormCase{"expiryNow", [](MarketplaceCoupon& c) { c.expiresAt = kNow; }, true, "expiresAt",
                 "Expiry date must be in the future."},
        FormCase{"noExpiry", [](MarketplaceCoupon& c) { c.expiresAt.reset(); }, true, "expiresAt",
                 "Expiry date is required."},
        FormCase{"expiryBeforeStart",
                 [](MarketplaceCoupon& c) {
                   // The expiry stays at 1 April, which is after kNow, so the future rule passes
                   // and the comparison with the 1 May start is reached.
                   c.startAt = DateTime::utc(2026, 5, 1);
                 },
                 true, "expiresAt", "Expiry date must be after the start date."},
        FormCase{"usage99999", [](MarketplaceCoupon& c) { c.usageLimit = 99999; }, true, "", ""},
        FormCase{"usage100000", [](MarketplaceCoupon& c) { c.usageLimit = 100000; }, true, "usageLimit",
                 "Usage limit must be between 1 and 99999."},
        FormCase{"usageMinus", [](MarketplaceCoupon& c) { c.usageLimit = -1; }, true, "usageLimit",
                 "Usage limit must be between 1 and 99999."},
        FormCase{"perRetailer999", [](MarketplaceCoupon& c) { c.perRetailerLimit = 999; }, true, "", ""},
        FormCase{"perRetailer1000", [](MarketplaceCoupon& c) { c.perRetailerLimit = 1000; }, true, "perRetailerLimit",
                 "Per retailer limit must be between 0 and 999 (0 means no limit)."},
        FormCase{"usedNegative", [](MarketplaceCoupon& c) { c.usedCount = -1; }, true, "usedCount",
                 "Used count cannot be negative."}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// A stored type nobody can read reaches the editor as it is, so the form's
// check asks for a valid one; known spellings are normalised.
TEST(CouponFormTypeTest, AnUnreadableStoredTypeReachesTheFormCheck) {
  ValueMap stored = validCoupon().toJson();
  // Spaces and capitals are removed on reading, so " BOGO " becomes "bogo", but the unknown word
  // itself is kept. Turning it into "flat" here would hide the bad value from the form.
  stored.insert("discountType", " BOGO ");
  const MarketplaceCoupon odd = MarketplaceCoupon::fromJson(stored);
  EXPECT_EQ(odd.discountType, "bogo");
  EXPECT_EQ(CouponValidationService().validateCouponForm(true, odd, kNow).errors.first().value_or(""),
            "Select a valid discount type.");
  stored.insert("discountType", "Percent");
  EXPECT_EQ(MarketplaceCoupon::fromJson(stored).discountType, "percentage");
  // A missing type is treated differently from an unreadable one: it falls back to "flat".
  stored.remove("discountType");
  EXPECT_EQ(MarketplaceCoupon::fromJson(stored).discountType, "flat");
}

TEST(CouponFormWarningsTest, WarningsAdviseWithoutBlocking) {
  MarketplaceCoupon pct = validCoupon();
  pct.discountType = "percentage";
  // 15 percent with no maximum discount set is allowed. The advice is filed under
  // maxDiscountAmount, the field that would settle it, and isValid() stays true.
  pct.discountValue = 15;
  const auto r1 = CouponValidationService().validateCouponForm(true, pct, kNow);
  EXPECT_TRUE(r1.isValid());
  EXPECT_EQ(r1.warnings.get("maxDiscountAmount").value_or(""),
            "Percentage coupon without max discount can give high discount.");

  MarketplaceCoupon flat = validCoupon();
  flat.discountValue = 200;
  // The discount of 200 is larger than the minimum order of 150, so the coupon could exceed the
  // whole order. That earns a warning and not an error.
  flat.minimumOrderAmount = 150;
  const auto r2 = CouponValidationService().validateCouponForm(true, flat, kNow);
  EXPECT_TRUE(r2.isValid());
  EXPECT_EQ(r2.warnings.get("minimumOrderAmount").value_or(""), "Minimum order is lower than the flat discount.");
  // A minimum of 0 counts as no minimum, so 200 against 0 gives no warning. The empty map also
  // shows that a flat coupon is not asked for a maximum discount.
  flat.minimumOrderAmount = 0;
  EXPECT_TRUE(CouponValidationService().validateCouponForm(true, flat, kNow).warnings.empty());
}

// Two fields fail at once, and the size of 2 shows that the check goes on after the first bad
// field. What first() returns is therefore a matter of field order.
TEST(CouponFormWarningsTest, TheTitleComesBeforeTheUsageLimit) {
  MarketplaceCoupon c = validCoupon();
  c.title = "";
  c.usageLimit = 100000;
  const auto r = CouponValidationService().validateCouponForm(true, c, kNow);
  ASSERT_EQ(r.errors.size(), 2);
  EXPECT_EQ(r.errors.first().value_or(""), "Coupon title is required.");
}

}  // namespace
}  // namespace zk
