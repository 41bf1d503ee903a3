/*
 * Declares a coupon repository bound to one business, which checks the caller's business id and,
 * for writes, the connection before handing the work to a shared service.
 */
#pragma once

#include <memory>

#include "core/connectivity/connectivity_service.h"
#include "features/marketplace/domain/repositories/marketplace_coupon_repository.h"

namespace zk {

class MarketplaceCouponRepositoryImpl : public MarketplaceCouponRepository {
 public:
  MarketplaceCouponRepositoryImpl(std::shared_ptr<MarketplaceCouponFirestoreService> service,
                                  std::shared_ptr<NetworkStatusService> network, QString businessId);

  // May take the id by reference because it finishes before returning; the coroutines below take
  // theirs by value, since they can outlive the caller's arguments.
  Subscription watchCoupons(const QString& businessId, MarketplaceCouponStreamHandlers handlers) override;
  QCoro::Task<std::optional<MarketplaceCoupon>> getCouponById(QString businessId, QString couponId) override;
  QCoro::Task<bool> isCouponCodeAvailable(QString businessId, QString code,
                                          std::optional<QString> currentCouponId) override;
  QCoro::Task<void> createCoupon(QString businessId, MarketplaceCoupon coupon) override;
  QCoro::Task<void> updateCoupon(QString businessId, MarketplaceCoupon coupon) override;
  QCoro::Task<void> toggleCouponActive(QString businessId, QString couponId, bool isActive) override;
  QCoro::Task<void> softDeleteCoupon(QString businessId, QString couponId) override;

 private:
  void ensureCurrentBusiness(const QString& businessId) const;
  QCoro::Task<void> ensureOnline();

  std::shared_ptr<MarketplaceCouponFirestoreService> service_;
  std::shared_ptr<NetworkStatusService> network_;
  // Set once in the constructor, so serving another business takes a new repository.
  QString businessId_;
};

}  // namespace zk
