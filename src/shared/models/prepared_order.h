// The figures a buyer confirms at checkout, taken from a calculation result
// at the moment of confirming. Order placement refuses the order when a fresh
// calculation no longer matches them.
#pragma once

#include <QString>

#include <optional>

#include "shared/models/checkout_calculation_result.h"

namespace zk {

struct MarketplaceCheckoutPreparedOrder {
  QString deliveryType;
  std::optional<QString> couponCode;
  double subtotal = 0;
  double discountAmount = 0;
  double deliveryCharge = 0;
  double packingCharge = 0;
  double otherCharge = 0;
  double gstAmount = 0;
  double grandTotal = 0;
  bool termsAccepted = true;

  static MarketplaceCheckoutPreparedOrder fromResult(const MarketplaceOrderCalculationResult& result,
                                                     bool termsAccepted);

  // The older `deliveryMethod` of the order: "delivery" when the delivery
  // type normalises to "delivery", else "pickup".
  QString legacyDeliveryMethod() const;
};

}  // namespace zk
