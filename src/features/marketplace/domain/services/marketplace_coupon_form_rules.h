// The coupon form's rules: field errors (the first failing rule of each
// field) and warnings, in rule order.
#pragma once

#include <optional>

#include "features/marketplace/domain/entities/marketplace_field_errors.h"
#include "shared/models/marketplace_coupon.h"

namespace zk {

struct MarketplaceCouponFormCheck {
  MarketplaceFieldErrors errors;
  MarketplaceFieldErrors warnings;
  bool isValid() const { return errors.empty(); }
};

// `now` defaults to the clock's.
MarketplaceCouponFormCheck checkMarketplaceCouponForm(bool codeAvailable, const MarketplaceCoupon& coupon,
                                                      const std::optional<DateTime>& now = std::nullopt);

}  // namespace zk
