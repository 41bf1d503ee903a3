/*
 * Checks a coupon draft in one pass and collects problems for all fields instead of stopping at
 * the first. Several rules may test the same field in turn, and since the earliest message stays,
 * their order decides what the user reads. Warnings go into a separate list and do not make the
 * coupon invalid.
 */
#include "features/marketplace/domain/services/marketplace_coupon_form_rules.h"

#include <QRegularExpression>

#include <cmath>

#include "core/constants/marketplace_coupon_constants.h"
#include "core/utils/validators.h"
#include "platform/async/clock.h"
#include "platform/value/json.h"

namespace zk {

namespace {

// The percentage validator takes text, so the number is written out first; NaN and infinity have
// no decimal form and become a dash.
QString couponRuleNumberText(double value) {
  return std::isfinite(value) ? json::formatDouble(value) : QStringLiteral("-");
}

}  // namespace

MarketplaceCouponFormCheck checkMarketplaceCouponForm(bool codeAvailable, const MarketplaceCoupon& coupon,
                                                      const std::optional<DateTime>& nowGiven) {
  static const QRegularExpression codePattern(QStringLiteral("^[A-Z0-9_]+$"));
  const DateTime now = nowGiven.value_or(DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true));
  MarketplaceCouponFormCheck out;
  MarketplaceFieldErrors& e = out.errors;
  // No message means the rule passed, which lets a validator's answer be handed in directly.
  const auto check = [&e](const char* key, const std::optional<QString>& message) {
    if (message) e.add(QString::fromLatin1(key), *message);
  };

  // Length and pattern are tested on the normalised code, not on the raw input. Availability comes
  // last, so a malformed code is reported as malformed and not as taken.
  const QString code = normalizeMarketplaceCouponCode(coupon.code);
  if (code.isEmpty()) {
    check("code", QStringLiteral("Coupon code is required."));
  } else if (code.size() < 3) {
    check("code", QStringLiteral("Coupon code must be at least 3 characters."));
  } else if (code.size() > 30) {
    check("code", QStringLiteral("Coupon code must be 30 characters or less."));
  } else if (!codePattern.match(code).hasMatch()) {
    check("code", QStringLiteral("Use only uppercase letters, numbers, and underscore."));
  } else if (!codeAvailable) {
    check("code", QStringLiteral("Coupon code already exists."));
  }

  const QString title = coupon.title.trimmed();
  if (title.isEmpty()) check("title", QStringLiteral("Coupon title is required."));
  else if (title.size() > 60) check("title", QStringLiteral("Coupon title must be 60 characters or less."));
  // Lengths are counted after trimming, and an empty description is accepted.
  if (coupon.description.trimmed().size() > 160)
    check("description", QStringLiteral("Description must be 160 characters or less."));
  if (!MarketplaceCouponDiscountType::isSupported(coupon.discountType))
    check("discountType", QStringLiteral("Select a valid discount type."));
  // The negation also catches NaN. For a value of 0 this message is recorded first, so the
  // type-specific rules below cannot replace it.
  if (!(coupon.discountValue > 0)) check("discountValue", QStringLiteral("Discount value must be greater than 0."));

  if (coupon.discountType == MarketplaceCouponDiscountType::percentage) {
    check("discountValue",
          Validators::percentage(couponRuleNumberText(coupon.discountValue), QStringLiteral("Discount percentage")));
    if (coupon.discountValue > 100) check("discountValue", QStringLiteral("Percentage discount cannot exceed 100."));
    check("maxDiscountAmount", Validators::generalMoneyValue(coupon.maxDiscountAmount, QStringLiteral("Maximum discount")));
    // A cap of 0 means no cap, which is allowed but worth a warning.
    if (coupon.maxDiscountAmount == 0)
      out.warnings.add(QStringLiteral("maxDiscountAmount"),
                       QStringLiteral("Percentage coupon without max discount can give high discount."));
  } else if (coupon.discountType == MarketplaceCouponDiscountType::flat) {
    check("discountValue", Validators::generalMoneyValue(coupon.discountValue, QStringLiteral("Discount amount")));
    // A flat discount of 100 with a minimum order of 50 warns; a minimum of 100 does not, and
    // neither does 0, which sets no minimum.
    if (coupon.minimumOrderAmount > 0 && coupon.minimumOrderAmount < coupon.discountValue)
      out.warnings.add(QStringLiteral("minimumOrderAmount"),
                       QStringLiteral("Minimum order is lower than the flat discount."));
  }
  check("minimumOrderAmount",
        Validators::generalMoneyValue(coupon.minimumOrderAmount, QStringLiteral("Minimum order amount")));

  // The expiry must lie strictly after both now and the start date; an expiry equal to either is
  // refused. The start is compared only when one is set.
  if (!coupon.expiresAt) {
    check("expiresAt", QStringLiteral("Expiry date is required."));
  } else if (!coupon.expiresAt->isAfter(now)) {
    check("expiresAt", QStringLiteral("Expiry date must be in the future."));
  } else if (coupon.startAt && !coupon.expiresAt->isAfter(*coupon.startAt)) {
    check("expiresAt", QStringLiteral("Expiry date must be after the start date."));
  }
  // Zero passes as "no limit"; otherwise 1 and 99999 are still accepted, while -1 and 100000 are
  // refused.
  if (coupon.usageLimit != 0 && (coupon.usageLimit < 1 || coupon.usageLimit > 99999))
    check("usageLimit", QStringLiteral("Usage limit must be between 1 and 99999."));
  // Zero is accepted here as well: checkout counts a retailer's earlier uses only when this limit
  // is above 0.
  if (coupon.perRetailerLimit < 0 || coupon.perRetailerLimit > 999)
    check("perRetailerLimit", QStringLiteral("Per retailer limit must be between 1 and 999."));
  if (coupon.usedCount < 0) check("usedCount", QStringLiteral("Used count cannot be negative."));
  return out;
}

}  // namespace zk
