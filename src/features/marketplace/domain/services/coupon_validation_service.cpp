/*
 * Computes what a coupon takes off a subtotal and checks coupons at two moments: when the seller
 * edits one and when a retailer applies one. The form check goes through every field and gathers
 * errors and warnings, keeping the first message for each field. The apply check stops at the
 * first reason to refuse and ends by running the discount calculation itself, so a coupon that
 * would take nothing off is refused. Neither check stores anything; code availability and the
 * retailer's past uses are supplied by the caller.
 */
#include "features/marketplace/domain/services/coupon_validation_service.h"

#include <algorithm>

#include "core/constants/marketplace_coupon_constants.h"
#include "core/utils/validators.h"
#include "platform/value/json.h"
#include "shared/models/money_rounding.h"

namespace zk {

// The one discount rule of the checkout and of the order placement: the
// maximum discount caps percentage coupons only; a flat coupon gives its
// value, never more than the subtotal.
double calculateDiscount(const MarketplaceCoupon& coupon, double subtotal) {
  // A negative or NaN subtotal becomes 0, which also keeps the upper bound of the last clamp from
  // falling below its lower one, as std::clamp requires.
  const double base = subtotal > 0 ? subtotal : 0.0;
  double amount = 0;
  if (MarketplaceCouponDiscountType::normalize(coupon.discountType) == MarketplaceCouponDiscountType::percentage) {
    amount = base * std::clamp(coupon.discountValue, 0.0, 100.0) / 100;
    // A cap of 0 means no cap. With 10 percent, a subtotal of 2000 and a cap of 150, the 200 is
    // cut to 150.
    if (coupon.maxDiscountAmount > 0) amount = std::min(amount, coupon.maxDiscountAmount);
  } else {
    amount = coupon.discountValue;
  }
  // Limits a flat coupon to the order: 500 off a subtotal of 300 gives 300.
  return roundMoney(std::clamp(amount, 0.0, base));
}

void CouponFieldMessages::add(const QString& field, const QString& message) {
  // The first message for a field wins, so callers must run their most basic check first; later
  // ones for the same field are dropped.
  if (!contains(field)) entries_.emplace_back(field, message);
}

std::optional<QString> CouponFieldMessages::get(const QString& field) const {
  for (const auto& [key, message] : entries_)
    if (key == field) return message;
  return std::nullopt;
}

std::optional<QString> CouponFieldMessages::first() const {
  if (entries_.empty()) return std::nullopt;
  return entries_.front().second;
}

CouponValidationResult CouponValidationService::validateCouponForm(bool codeAvailable, const MarketplaceCoupon& coupon,
                                                                   const std::optional<DateTime>& now) const {
  CouponValidationResult result;
  CouponFieldMessages& errors = result.errors;
  auto put = [&errors](const char* field, const std::optional<QString>& message) {
    if (message) errors.add(QString::fromUtf8(field), *message);
  };
  // The clock is read once at most, and a caller can pass a fixed time instead.
  const DateTime at = now ? *now : DateTime(QDateTime::currentDateTimeUtc());

  // Length and characters are judged on the normalized code, not on the raw input. The chain
  // reports one problem at a time, and a taken code is mentioned only once its form is valid.
  const QString code = normalizeMarketplaceCouponCode(coupon.code);
  if (code.isEmpty()) put("code", QStringLiteral("Coupon code is required."));
  else if (code.size() < 3) put("code", QStringLiteral("Coupon code must be at least 3 characters."));
  else if (code.size() > 30) put("code", QStringLiteral("Coupon code must be 30 characters or less."));
  else if (!MarketplaceCouponLimits::isValidCode(code))
    put("code", QStringLiteral("Use only uppercase letters, numbers, and underscore."));
  else if (!codeAvailable) put("code", QStringLiteral("Coupon code already exists."));

  const QString title = coupon.title.trimmed();
  if (title.isEmpty()) put("title", QStringLiteral("Coupon title is required."));
  else if (title.size() > 60) put("title", QStringLiteral("Coupon title must be 60 characters or less."));

  if (coupon.description.trimmed().size() > 160)
    put("description", QStringLiteral("Description must be 160 characters or less."));

  const QString type = coupon.discountType.trimmed().toLower();
  if (type != QLatin1String("percent") && !MarketplaceCouponDiscountType::isSupported(type))
    put("discountType", QStringLiteral("Select a valid discount type."));
  // Worked out even when the type was rejected above, so the amount fields still get checked in
  // the same pass.
  const bool percentage =
      MarketplaceCouponDiscountType::normalize(coupon.discountType) == MarketplaceCouponDiscountType::percentage;
  // Written as a negation so that NaN fails too. This message then stands, because the range
  // checks below write to the same field.
  if (!(coupon.discountValue > 0)) put("discountValue", QStringLiteral("Discount value must be greater than 0."));
  if (percentage) {
    // A value that cannot be written out (NaN, infinity) is no percentage.
    QString text;
    try {
      text = json::formatDouble(coupon.discountValue);
    } catch (...) {
      text = QStringLiteral("not a number");
    }
    put("discountValue", Validators::percentage(text, QStringLiteral("Discount percentage")));
    put("maxDiscountAmount", Validators::generalMoneyValue(coupon.maxDiscountAmount, QStringLiteral("Maximum discount")));
    // A warning and not an error, since calculateDiscount reads 0 as no cap.
    if (coupon.maxDiscountAmount == 0)
      result.warnings.add(QStringLiteral("maxDiscountAmount"),
                          QStringLiteral("Percentage coupon without max discount can give high discount."));
  } else {
    put("discountValue", Validators::generalMoneyValue(coupon.discountValue, QStringLiteral("Discount amount")));
    // A flat 500 with a minimum order of 300 draws the warning, as an order of 300 would be free;
    // a minimum of 0 draws none.
    if (coupon.minimumOrderAmount > 0 && coupon.discountValue > coupon.minimumOrderAmount)
      result.warnings.add(QStringLiteral("minimumOrderAmount"),
                          QStringLiteral("Minimum order is lower than the flat discount."));
  }
  put("minimumOrderAmount",
      Validators::generalMoneyValue(coupon.minimumOrderAmount, QStringLiteral("Minimum order amount")));

  // The missing case must come first, because the later branches dereference the expiry. The start
  // date is compared only when there is one.
  if (!coupon.expiresAt) put("expiresAt", QStringLiteral("Expiry date is required."));
  else if (!coupon.expiresAt->isAfter(at)) put("expiresAt", QStringLiteral("Expiry date must be in the future."));
  else if (coupon.startAt && !coupon.expiresAt->isAfter(*coupon.startAt))
    put("expiresAt", QStringLiteral("Expiry date must be after the start date."));

  // 0 stands for no limit and skips the range check, matching the apply check, which enforces
  // limits above 0 only.
  if (coupon.usageLimit != 0 && (coupon.usageLimit < 1 || coupon.usageLimit > 99999))
    put("usageLimit", QStringLiteral("Usage limit must be between 1 and 99999."));
  if (coupon.perRetailerLimit != 0 && (coupon.perRetailerLimit < 1 || coupon.perRetailerLimit > 999))
    put("perRetailerLimit", QStringLiteral("Per retailer limit must be between 0 and 999 (0 means no limit)."));
  if (coupon.usedCount < 0) put("usedCount", QStringLiteral("Used count cannot be negative."));
  return result;
}

CouponApplyValidationResult CouponValidationService::validateCouponForSubtotal(
    const MarketplaceCoupon& coupon, double subtotal, const QString& retailerBusinessId, std::int64_t retailerUses,
    const std::optional<DateTime>& now) const {
  auto refuse = [](const char* text) { return CouponApplyValidationResult{false, QString::fromUtf8(text)}; };
  if (retailerBusinessId.trimmed().isEmpty()) return refuse("Retailer business is required.");
  if (coupon.isDeleted) return refuse("Coupon is deleted.");
  if (!coupon.isActive) return refuse("Coupon is inactive.");
  if (!coupon.isStarted(now)) return refuse("Coupon is not active yet.");
  if (coupon.isExpired(now)) return refuse("Coupon has expired.");
  if (coupon.usageLimit > 0 && coupon.usedCount >= coupon.usageLimit) return refuse("Coupon usage limit is over.");
  // The count is of uses already made: with a limit of 2, a retailer with 2 uses is refused the
  // third.
  if (coupon.perRetailerLimit > 0 && retailerUses >= coupon.perRetailerLimit)
    return refuse("Coupon usage limit is over.");
  if (subtotal < coupon.minimumOrderAmount) return refuse("Coupon minimum order amount is not satisfied.");
  // Catches what the earlier checks let through, such as a subtotal of 0 with no minimum order,
  // where the discount comes to 0.
  if (!(calculateDiscount(coupon, subtotal) > 0)) return refuse("Coupon discount is invalid.");
  return {true, std::nullopt};
}

}  // namespace zk
