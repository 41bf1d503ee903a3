// What the checkout computes from the cart, the chosen delivery type, the
// seller's settings and an optional coupon: the figures, the checks, and
// every reason why the order cannot be placed. Never read back.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "shared/models/order_model_support.h"

namespace zk {

// Carries the outcome of one checkout calculation as plain data. Nothing here derives one member
// from another: whoever fills it must keep grandTotal in step with the amounts, and canPlaceOrder
// in step with the checks and validationMessages. Conversion, equality, hashing and text all go
// through the shared record helpers, with eachField supplying the field list.
struct MarketplaceOrderCalculationResult {
  static inline const QString gstNoteText =
      QStringLiteral("GST/tax will be finalized in the invoice based on product tax settings.");

  double subtotal = 0;
  double discountAmount = 0;
  double deliveryCharge = 0;
  double packingCharge = 0;
  double otherCharge = 0;
  double gstAmount = 0;
  double grandTotal = 0;
  std::optional<QString> appliedCouponCode;
  QString deliveryType = QStringLiteral("both");
  bool minimumOrderSatisfied = false;
  bool minimumQuantitySatisfied = false;
  // The flags start false, so a result that was never filled in does not permit an order.
  bool canPlaceOrder = false;
  QString otherChargeName;
  // Unset until assigned; gstNoteText is only the wording and is not filled in by itself.
  std::optional<QString> gstNote;
  QStringList validationMessages;

  ValueMap toJson() const { return record::writeRecord(*this); }

  friend bool operator==(const MarketplaceOrderCalculationResult& a,
                         const MarketplaceOrderCalculationResult& b) {
    return record::recordsEqual(a, b);
  }
  size_t hash() const { return record::recordHash(*this, "MarketplaceOrderCalculationResult"); }
  QString toString() const { return record::recordText(*this, "MarketplaceOrderCalculationResult"); }

  // Hands the visitor each key with its member pointer, without needing an instance. A new member
  // needs a line here too, and the key must stay in step with the stored name. The static
  // gstNoteText is left out, being no part of a result.
  template <typename F>
  static void eachField(F&& f) {
    using R = MarketplaceOrderCalculationResult;
    using record::kDefault;
    f("subtotal", &R::subtotal, kDefault);
    f("discountAmount", &R::discountAmount, kDefault);
    f("deliveryCharge", &R::deliveryCharge, kDefault);
    f("packingCharge", &R::packingCharge, kDefault);
    f("otherCharge", &R::otherCharge, kDefault);
    f("gstAmount", &R::gstAmount, kDefault);
    f("grandTotal", &R::grandTotal, kDefault);
    f("appliedCouponCode", &R::appliedCouponCode, kDefault);
    f("deliveryType", &R::deliveryType, kDefault);
    f("minimumOrderSatisfied", &R::minimumOrderSatisfied, kDefault);
    f("minimumQuantitySatisfied", &R::minimumQuantitySatisfied, kDefault);
    f("canPlaceOrder", &R::canPlaceOrder, kDefault);
    f("otherChargeName", &R::otherChargeName, kDefault);
    f("gstNote", &R::gstNote, kDefault);
    f("validationMessages", &R::validationMessages, kDefault);
  }
};

// With the default seed 0 the xor changes nothing and the result equals hash().
inline size_t qHash(const MarketplaceOrderCalculationResult& v, size_t seed = 0) {
  return v.hash() ^ seed;
}

}  // namespace zk
