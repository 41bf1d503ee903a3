// The totals of a marketplace order from the cart figures, the seller's
// marketplace settings and an optional coupon, with every reason why the
// order may not be placed. The same calculation runs at checkout and again
// inside the placing transaction, which refuses the order when they differ.
// Stateless; it reads the clock only for the coupon's start and expiry.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/state/provider.h"
#include "shared/models/checkout_calculation_result.h"
#include "shared/models/marketplace_cart.h"
#include "shared/models/marketplace_coupon.h"
#include "shared/models/marketplace_settings.h"

namespace zk {

class MarketplaceCalculationService {
 public:
  struct Input {
    double subtotal = 0;
    std::int64_t totalQuantity = 0;
    QString deliveryType;
    MarketplaceSettings settings;
    std::optional<MarketplaceCoupon> coupon;
    // Passed along; no figure depends on them.
    std::vector<MarketplaceCartItem> items;
    // The coupon tests' "now"; the clock's when absent.
    std::optional<DateTime> now;
  };

  MarketplaceOrderCalculationResult calculateOrderTotal(const Input& input) const;

 private:
  double couponDiscount(const std::optional<MarketplaceCoupon>& coupon, QStringList& messages,
                        const MarketplaceSettings& settings, double subtotal, const DateTime& now) const;
  double deliveryCharge(const QString& deliveryType, const MarketplaceSettings& settings, double subtotal) const;
  double packingCharge(const MarketplaceSettings& settings, double subtotal) const;
};

inline const Provider<std::shared_ptr<const MarketplaceCalculationService>> marketplaceCalculationServiceProvider{
    QStringLiteral("marketplaceCalculationService"),
    [](Ref&) { return std::make_shared<const MarketplaceCalculationService>(); }};

}  // namespace zk
