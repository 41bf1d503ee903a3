/*
 * Guards the coupon service with two checks. Every public call first compares the passed business
 * id with the one fixed at construction, and creating, updating, toggling and deleting then also
 * wait for the online check before the service is reached. Reads and the live watch go to the
 * service without asking about the connection. The business id itself is not passed on; it serves
 * only the check.
 */
#include "features/marketplace/data/repositories/marketplace_coupon_repository_impl.h"

#include "shared/models/app_exception.h"

namespace zk {

MarketplaceCouponRepositoryImpl::MarketplaceCouponRepositoryImpl(
    std::shared_ptr<MarketplaceCouponFirestoreService> service, std::shared_ptr<NetworkStatusService> network,
    QString businessId)
    : service_(std::move(service)), network_(std::move(network)), businessId_(std::move(businessId)) {}

// The empty test comes first so that a missing id gets its own error code, and so that an empty id
// can never match an empty businessId_.
void MarketplaceCouponRepositoryImpl::ensureCurrentBusiness(const QString& businessId) const {
  if (businessId.isEmpty())
    throw AppException(QStringLiteral("Business id is required."), QStringLiteral("missing-business-context"));
  if (businessId != businessId_)
    throw AppException(QStringLiteral("Only the active business can manage marketplace coupons."),
                       QStringLiteral("invalid-business-context"));
}

// Gives back no result to test: a write goes ahead unless requireOnlineAction throws.
QCoro::Task<void> MarketplaceCouponRepositoryImpl::ensureOnline() {
  co_await network_->requireOnlineAction(QStringLiteral("Go online to manage coupons."));
}

// Not a coroutine, so a wrong business id throws straight from this call and does not arrive
// through the handlers.
Subscription MarketplaceCouponRepositoryImpl::watchCoupons(const QString& businessId,
                                                           MarketplaceCouponStreamHandlers handlers) {
  ensureCurrentBusiness(businessId);
  return service_->watchCoupons(std::move(handlers));
}

QCoro::Task<std::optional<MarketplaceCoupon>> MarketplaceCouponRepositoryImpl::getCouponById(QString businessId,
                                                                                             QString couponId) {
  ensureCurrentBusiness(businessId);
  std::optional<MarketplaceCoupon> coupon = co_await service_->getCouponById(std::move(couponId));
  co_return coupon;
}

QCoro::Task<bool> MarketplaceCouponRepositoryImpl::isCouponCodeAvailable(QString businessId, QString code,
                                                                        std::optional<QString> currentCouponId) {
  ensureCurrentBusiness(businessId);
  const bool available = co_await service_->isCouponCodeAvailable(std::move(code), std::move(currentCouponId));
  co_return available;
}

// The arguments are taken by value because the coroutine suspends before using the coupon; a
// reference to a caller's temporary could be dead by then.
QCoro::Task<void> MarketplaceCouponRepositoryImpl::createCoupon(QString businessId, MarketplaceCoupon coupon) {
  ensureCurrentBusiness(businessId);
  co_await ensureOnline();
  co_await service_->createCoupon(std::move(coupon));
}

QCoro::Task<void> MarketplaceCouponRepositoryImpl::updateCoupon(QString businessId, MarketplaceCoupon coupon) {
  ensureCurrentBusiness(businessId);
  co_await ensureOnline();
  co_await service_->updateCoupon(std::move(coupon));
}

QCoro::Task<void> MarketplaceCouponRepositoryImpl::toggleCouponActive(QString businessId, QString couponId,
                                                                     bool isActive) {
  ensureCurrentBusiness(businessId);
  co_await ensureOnline();
  co_await service_->toggleCouponActive(std::move(couponId), isActive);
}

QCoro::Task<void> MarketplaceCouponRepositoryImpl::softDeleteCoupon(QString businessId, QString couponId) {
  ensureCurrentBusiness(businessId);
  co_await ensureOnline();
  co_await service_->softDeleteCoupon(std::move(couponId));
}

}  // namespace zk
