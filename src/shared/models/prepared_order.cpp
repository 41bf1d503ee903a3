/*
 * Copies the totals of a checkout calculation into a value of its own, so later changes to the
 * result do not reach it, and maps its delivery type to the older two-way method.
 */
#include "shared/models/prepared_order.h"

#include "shared/models/marketplace_settings.h"

namespace zk {

MarketplaceCheckoutPreparedOrder MarketplaceCheckoutPreparedOrder::fromResult(
    const MarketplaceOrderCalculationResult& result, bool termsAccepted) {
  MarketplaceCheckoutPreparedOrder p;
  p.deliveryType = result.deliveryType;
  p.couponCode = result.appliedCouponCode;
  p.subtotal = result.subtotal;
  p.discountAmount = result.discountAmount;
  p.deliveryCharge = result.deliveryCharge;
  p.packingCharge = result.packingCharge;
  p.otherCharge = result.otherCharge;
  p.gstAmount = result.gstAmount;
  p.grandTotal = result.grandTotal;
  // Comes from the caller, not from the calculation, and replaces the default of true.
  p.termsAccepted = termsAccepted;
  return p;
}

QString MarketplaceCheckoutPreparedOrder::legacyDeliveryMethod() const {
  return MarketplaceDeliveryTypes::normalize(deliveryType) == MarketplaceDeliveryTypes::delivery
             ? QStringLiteral("delivery")
             : QStringLiteral("pickup");
}

}  // namespace zk
