// A wholesaler's coupons, for the active business only; writes are refused
// while offline.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/marketplace/data/services/marketplace_coupon_firestore_service.h"

namespace zk {

// Pure virtual operations on a business's coupons, so callers depend on this interface and not on
// the storage behind it. One call opens a subscription that feeds its handlers; the others are
// tasks whose result or exception reaches whoever awaits them.
class MarketplaceCouponRepository {
 public:
  virtual ~MarketplaceCouponRepository() = default;

  // Throws at once for another business.
  virtual Subscription watchCoupons(const QString& businessId, MarketplaceCouponStreamHandlers handlers) = 0;
  // The strings are taken by value because a coroutine must own them across a suspension, when the
  // caller's own may be gone.
  virtual QCoro::Task<std::optional<MarketplaceCoupon>> getCouponById(QString businessId, QString couponId) = 0;
  virtual QCoro::Task<bool> isCouponCodeAvailable(QString businessId, QString code,
                                                  std::optional<QString> currentCouponId) = 0;
  virtual QCoro::Task<void> createCoupon(QString businessId, MarketplaceCoupon coupon) = 0;
  virtual QCoro::Task<void> updateCoupon(QString businessId, MarketplaceCoupon coupon) = 0;
  virtual QCoro::Task<void> toggleCouponActive(QString businessId, QString couponId, bool isActive) = 0;
  virtual QCoro::Task<void> softDeleteCoupon(QString businessId, QString couponId) = 0;
};

}  // namespace zk
