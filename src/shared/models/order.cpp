/*
 * Recomputes an order's figures and hands out smaller views of them. hasMarketplaceSnapshot
 * decides which set of money fields counts, and recalculated, pricingSnapshot and couponSnapshot
 * all ask it, so they agree on one order. fromJson leaves figures as stored; recalculated returns
 * a corrected copy, and the views should be taken from that copy.
 */
#include "shared/models/order.h"

#include <cmath>

#include "shared/models/marketplace_settings.h"

namespace zk {

namespace {

// Paise: x * 100 rounded half away from zero, then / 100. The multiplication
// comes first, so 1.005 gives 1.0 and 2.675 gives 2.68.
double r2(double x) { return std::round(x * 100) / 100; }

bool isBlank(const QString& s) { return s.trimmed().isEmpty(); }

QString deliveryMethodToMarketplaceType(const QString& method) {
  // Any other method, empty text included, counts as self pickup.
  return method == QLatin1String("delivery") ? MarketplaceDeliveryTypes::delivery
                                             : MarketplaceDeliveryTypes::selfPickup;
}

}  // namespace

OrderItem OrderItem::fromJson(const ValueMap& map) {
  OrderItem item;
  record::readRecord(item, map);
  return item;
}

OrderItem OrderItem::recalculated() const {
  OrderItem item = *this;
  item.sellingPrice = r2(sellingPrice);
  // Uses the unrounded price: 3 at 10.004 gives a price of 10.00 but a subtotal of 30.01.
  item.subtotal = std::round((static_cast<double>(quantity) * sellingPrice) * 100) / 100;
  return item;
}

Order Order::fromJson(const ValueMap& map) {
  Order order;
  record::readRecord(order, map);
  return order;
}

ValueMap Order::toJson() const { return record::writeRecord(*this); }

ValueMap Order::toFirestoreJson() const { return toJson(); }

bool Order::hasMarketplaceSnapshot() const {
  if (calculationVersion == marketplaceCalculationVersion) return true;
  if (!isBlank(selectedDeliveryType)) return true;
  return grandTotal > 0;  // NaN is not greater
}

Order Order::recalculated() const {
  const bool m = hasMarketplaceSnapshot();
  Order result = *this;
  result.items.clear();
  result.items.reserve(items.size());
  double s = 0;
  std::int64_t n = 0;
  for (const OrderItem& item : items) {
    OrderItem line = item.recalculated();
    s += line.subtotal;
    n += line.quantity;
    result.items.push_back(std::move(line));
  }
  const double d = m ? discountAmount : discount;
  const double c = m ? packingCharge + otherCharge : otherCharges;
  const double g = m ? gstAmount : gst;
  double net = ((s - d) + deliveryCharge) + c;
  // Goods 100, discount 150 and charges 30 give -20, raised to 0. Tax is added afterwards, so it
  // stays payable.
  if (net < 0) net = 0;
  // A marketplace grand total above 0 is kept as agreed and not worked out again from the lines.
  const double t = (m && grandTotal > 0) ? grandTotal : net + g;

  result.totalItems = n;
  result.subtotal = r2(s);
  result.totalAmount = r2(t);
  result.otherCharges = r2(c);
  result.discount = r2(d);
  result.gst = r2(g);
  // Older orders keep their grandTotal untouched: a value above 0 would make
  // hasMarketplaceSnapshot take them for marketplace orders.
  if (m) result.grandTotal = r2(t);
  return result;
}

OrderPricingSnapshot Order::pricingSnapshot() const {
  if (hasMarketplaceSnapshot())
    return {subtotal,      discountAmount, deliveryCharge, packingCharge, otherChargeName,
            otherCharge,   gstAmount,      grandTotal};
  // Older otherCharges include packing: 15 with packing 10 leaves 5.
  const double other = otherCharges - packingCharge;
  return {subtotal,  discount, deliveryCharge, packingCharge, otherChargeName, other < 0 ? 0 : other,
          gst,       totalAmount};
}

OrderCouponSnapshot Order::couponSnapshot() const {
  // A code that is not blank counts as applied even when the flag is false.
  const bool applied = couponApplied || (couponCode && !isBlank(*couponCode));
  return {applied, couponCode, couponTitle, hasMarketplaceSnapshot() ? discountAmount : discount};
}

OrderDeliverySnapshot Order::deliverySnapshot() const {
  const QString type = !isBlank(selectedDeliveryType)
                           ? MarketplaceDeliveryTypes::normalize(selectedDeliveryType)
                           : deliveryMethodToMarketplaceType(deliveryMethod);
  const QString label = deliveryTypeLabel.trimmed();
  return {label.isEmpty() ? MarketplaceDeliveryTypes::label(type) : label, deliveryCharge};
}

OrderTermsSnapshot Order::termsSnapshot() const {
  return {orderTermsSnapshot, deliveryNoteSnapshot, paymentNoteSnapshot, returnPolicyNoteSnapshot,
          orderTermsAccepted};
}

}  // namespace zk
