// Read-only views that present any order, old or marketplace, in the
// marketplace's terms. Built on demand from an order; nothing stores them.
#pragma once

#include <QString>

#include <optional>

namespace zk {

struct OrderPricingSnapshot {
  double subtotal = 0;
  double discountAmount = 0;
  double deliveryCharge = 0;
  double packingCharge = 0;
  QString otherChargeName;
  double otherCharge = 0;
  double gstAmount = 0;
  double grandTotal = 0;
  friend bool operator==(const OrderPricingSnapshot&, const OrderPricingSnapshot&) = default;
};

struct OrderCouponSnapshot {
  bool applied = false;
  std::optional<QString> code;
  QString title;
  double discountAmount = 0;
  friend bool operator==(const OrderCouponSnapshot&, const OrderCouponSnapshot&) = default;
};

struct OrderDeliverySnapshot {
  QString label;
  double deliveryCharge = 0;
  friend bool operator==(const OrderDeliverySnapshot&, const OrderDeliverySnapshot&) = default;
};

struct OrderTermsSnapshot {
  QString orderTerms;
  QString deliveryNote;
  QString paymentNote;
  QString returnPolicyNote;
  bool accepted = false;

  // At least one text is not blank; `accepted` does not count.
  bool hasAnyText() const {
    return !orderTerms.trimmed().isEmpty() || !deliveryNote.trimmed().isEmpty() ||
           !paymentNote.trimmed().isEmpty() || !returnPolicyNote.trimmed().isEmpty();
  }
  friend bool operator==(const OrderTermsSnapshot&, const OrderTermsSnapshot&) = default;
};

}  // namespace zk
