/*
 * Cleans the cart figures, gathers every reason the order may not be placed, then works out
 * discount and charges and adds them up. All percentages and thresholds use the same rounded
 * subtotal, so no charge depends on another or on the discount. A refused coupon adds its reason
 * to the same message list, so the coupon step must run before that list decides whether the order
 * can go ahead.
 */
#include "features/marketplace/domain/services/marketplace_calculation_service.h"

#include <algorithm>

#include "features/marketplace/domain/services/coupon_validation_service.h"
#include "platform/async/clock.h"
#include "shared/models/money_rounding.h"

namespace zk {

// Does not stop at the first problem: the figures are filled in even for an order that may not be
// placed, so a caller gets totals and messages together.
MarketplaceOrderCalculationResult MarketplaceCalculationService::calculateOrderTotal(const Input& in) const {
  const MarketplaceSettings& s = in.settings;
  // One instant serves both the start and the expiry test, so the two cannot disagree about the
  // time.
  const DateTime now = in.now ? *in.now : DateTime(defaultClock().now());
  const double subtotal = roundMoney(std::max(in.subtotal, 0.0));
  const QString type = MarketplaceDeliveryTypes::normalize(in.deliveryType);
  const std::int64_t quantity = std::max<std::int64_t>(in.totalQuantity, 0);

  QStringList messages;
  if (!s.acceptOrders) messages << QStringLiteral("This wholesaler is not accepting marketplace orders right now.");
  if (!s.isActive) messages << QStringLiteral("This wholesaler is inactive.");
  const bool sellerDelivers = s.deliveryType == MarketplaceDeliveryTypes::delivery ||
                              s.deliveryType == MarketplaceDeliveryTypes::both;
  const bool sellerLetsPickUp = s.deliveryType == MarketplaceDeliveryTypes::selfPickup ||
                                s.deliveryType == MarketplaceDeliveryTypes::both;
  if (type == MarketplaceDeliveryTypes::delivery && !sellerDelivers)
    messages << QStringLiteral("Delivery is not available for this wholesaler.");
  if (type == MarketplaceDeliveryTypes::selfPickup && !sellerLetsPickUp)
    messages << QStringLiteral("Self pickup is not available for this wholesaler.");
  // Reaching a minimum exactly is enough: with a minimum of 500, a subtotal of 500 passes. Both
  // figures were raised to at least 0 above, so a minimum of 0 is no limit.
  const bool minimumAmount = subtotal >= s.minimumOrderAmount;
  const bool minimumQuantity = quantity >= s.minimumOrderQuantity;
  if (!minimumAmount) messages << QStringLiteral("Minimum order amount is not satisfied.");
  if (!minimumQuantity) messages << QStringLiteral("Minimum order quantity is not satisfied.");

  const double discount = couponDiscount(in.coupon, messages, s, subtotal, now);
  const double delivery = deliveryCharge(type, s, subtotal);
  const double packing = packingCharge(s, subtotal);
  const double other = s.otherChargeEnabled ? s.otherChargeAmount : 0.0;
  // A subtotal of 1000 with discount 100, delivery 50, packing 20 and other 10 gives 980. Adding
  // 0.0 turns a negative zero into a plain one, and the outer max keeps the total from going below
  // 0.
  const double grand = std::max(roundMoney(subtotal - discount + delivery + packing + other + 0.0), 0.0);

  MarketplaceOrderCalculationResult r;
  r.subtotal = subtotal;
  r.discountAmount = discount;
  r.deliveryCharge = delivery;
  r.packingCharge = packing;
  r.otherCharge = roundMoney(other);
  // GST never enters the grand total; the settings only decide whether the note below is attached.
  r.gstAmount = 0;
  r.grandTotal = grand;
  // A refused coupon has a discount of 0, so its code is not reported as applied.
  if (in.coupon && discount > 0) r.appliedCouponCode = in.coupon->code.trimmed().toUpper();
  r.deliveryType = type;
  r.minimumOrderSatisfied = minimumAmount;
  r.minimumQuantitySatisfied = minimumQuantity;
  r.otherChargeName = s.hasOtherCharge() ? s.otherChargeName.trimmed() : QString();
  if (s.gstEnabled || s.showGstBreakup) r.gstNote = MarketplaceOrderCalculationResult::gstNoteText;
  r.validationMessages = messages;
  r.canPlaceOrder = messages.isEmpty();
  return r;
}

// Returns 0 both for no coupon and for a refused one; only the refusal leaves a message, and that
// message blocks the order. The first failing test ends the check, so a coupon adds at most one
// reason.
double MarketplaceCalculationService::couponDiscount(const std::optional<MarketplaceCoupon>& coupon,
                                                     QStringList& messages, const MarketplaceSettings& settings,
                                                     double subtotal, const DateTime& now) const {
  if (!coupon) return 0;
  const MarketplaceCoupon& c = *coupon;
  auto refuse = [&messages](const char* text) {
    messages << QString::fromUtf8(text);
    return 0.0;
  };
  if (!settings.couponsEnabled) return refuse("Coupons are not enabled for this wholesaler.");
  if (c.isDeleted) return refuse("Coupon is deleted.");
  if (!c.isActive) return refuse("Coupon is inactive.");
  // The start moment itself is already valid and the expiry moment no longer is.
  if (c.startAt && c.startAt->isAfter(now)) return refuse("Coupon is not active yet.");
  if (c.expiresAt && !c.expiresAt->isAfter(now)) return refuse("Coupon has expired.");
  // A usage limit below 1 means no limit. With a limit of 5, a used count of 4 passes and 5 is
  // refused.
  if (c.usageLimit >= 1 && c.usedCount >= c.usageLimit) return refuse("Coupon usage limit is over.");
  if (subtotal < c.minimumOrderAmount) return refuse("Coupon minimum order amount is not satisfied.");
  // Written as a negation so that NaN is refused too.
  if (!(c.discountValue > 0)) return refuse("Coupon discount is invalid.");

  // The same discount the coupon was accepted with at apply time.
  return calculateDiscount(c, subtotal);
}

double MarketplaceCalculationService::deliveryCharge(const QString& deliveryType, const MarketplaceSettings& s,
                                                     double subtotal) const {
  if (deliveryType != MarketplaceDeliveryTypes::delivery || !s.deliveryChargeEnabled) return 0;
  // A threshold of 0 switches free delivery off. With 500, a subtotal of 499.99 pays the charge
  // and 500 does not.
  if (s.freeDeliveryAboveAmount > 0 && subtotal >= s.freeDeliveryAboveAmount) return 0;
  return roundMoney(s.fixedDeliveryCharge);
}

double MarketplaceCalculationService::packingCharge(const MarketplaceSettings& s, double subtotal) const {
  if (!s.packingChargeEnabled) return 0;
  // 2.5 percent of 800 gives 20; with any other type the value is a fixed amount.
  if (s.packingChargeType == MarketplacePackingChargeTypes::percentage)
    return roundMoney(subtotal * (s.packingChargeValue / 100));
  return roundMoney(s.packingChargeValue);
}

}  // namespace zk
