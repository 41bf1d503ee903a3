#include "features/marketplace/domain/services/coupon_validation_service.h"

#include <algorithm>

#include "core/utils/money_rounding.h"

namespace zk {

double calculateDiscount(const MarketplaceCoupon& coupon, double subtotal) {
  const double base = subtotal > 0 ? subtotal : 0.0;
  double amount = 0;
  if (coupon.discountType == MarketplaceCouponDiscountType::percentage) {
    amount = base * std::clamp(coupon.discountValue, 0.0, 100.0) / 100;
    if (coupon.maxDiscountAmount > 0) amount = std::min(amount, coupon.maxDiscountAmount);
  } else {
    amount = coupon.discountValue;
  }
  return roundMoney(std::clamp(amount, 0.0, base));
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
  if (coupon.perRetailerLimit > 0 && retailerUses >= coupon.perRetailerLimit)
    return refuse("Coupon usage limit is over.");
  if (subtotal < coupon.minimumOrderAmount) return refuse("Coupon minimum order amount is not satisfied.");
  if (!(calculateDiscount(coupon, subtotal) > 0)) return refuse("Coupon discount is invalid.");
  return {true, std::nullopt};
}

}  // namespace zk
