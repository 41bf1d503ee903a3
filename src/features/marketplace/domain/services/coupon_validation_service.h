// The checkout's coupon checks: whether a coupon may be applied to a cart's
// subtotal for one retailer, and the discount it gives.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "shared/models/marketplace_coupon.h"

namespace zk {

struct CouponApplyValidationResult {
  bool isValid = false;
  std::optional<QString> message;
};

// The coupon's discount on the subtotal: rounded to paise, never negative,
// never above the subtotal.
double calculateDiscount(const MarketplaceCoupon& coupon, double subtotal);

class CouponValidationService {
 public:
  // The first failing check, in order. `retailerUses` is how often this
  // retailer has used this coupon; at the coupon's per-retailer limit it is
  // refused like an exhausted coupon.
  CouponApplyValidationResult validateCouponForSubtotal(const MarketplaceCoupon& coupon, double subtotal,
                                                        const QString& retailerBusinessId,
                                                        std::int64_t retailerUses = 0,
                                                        const std::optional<DateTime>& now = std::nullopt) const;
};

}  // namespace zk
