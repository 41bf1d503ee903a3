// The record written under a coupon, in the placing transaction, for an
// order the coupon gave a discount on. Stored, never read back.
#pragma once

#include <QString>

#include "shared/models/order_model_support.h"

namespace zk {

struct MarketplaceCouponUsage {
  QString usageId;
  QString couponId;
  QString businessId;
  QString retailerBusinessId;
  QString retailerOwnerUid;
  QString orderId;
  QString orderNumber;
  double discountAmount = 0;
  DateTime usedAt;

  // `usageId` is the order id, "_" and the buying business's id: also the id
  // of the stored document.
  static QString usageIdFor(const QString& orderId, const QString& retailerBusinessId) {
    return orderId + QLatin1Char('_') + retailerBusinessId;
  }

  ValueMap toJson() const { return record::writeRecord(*this); }

  friend bool operator==(const MarketplaceCouponUsage& a, const MarketplaceCouponUsage& b) {
    return record::recordsEqual(a, b);
  }
  size_t hash() const { return record::recordHash(*this, "MarketplaceCouponUsage"); }
  QString toString() const { return record::recordText(*this, "MarketplaceCouponUsage"); }

  template <typename F>
  static void eachField(F&& f) {
    using U = MarketplaceCouponUsage;
    using record::kDefault;
    f("usageId", &U::usageId, kDefault);
    f("couponId", &U::couponId, kDefault);
    f("businessId", &U::businessId, kDefault);
    f("retailerBusinessId", &U::retailerBusinessId, kDefault);
    f("retailerOwnerUid", &U::retailerOwnerUid, kDefault);
    f("orderId", &U::orderId, kDefault);
    f("orderNumber", &U::orderNumber, kDefault);
    f("discountAmount", &U::discountAmount, kDefault);
    f("usedAt", &U::usedAt, kDefault);
  }
};

inline size_t qHash(const MarketplaceCouponUsage& v, size_t seed = 0) { return v.hash() ^ seed; }

}  // namespace zk
