// The coupon list's filter and search and the coupon actions (save, enable
// or disable, soft delete) with their busy flags and one message line.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/marketplace/domain/entities/marketplace_field_errors.h"
#include "features/marketplace/presentation/providers/marketplace_coupon_providers.h"
#include "platform/state/observable.h"

namespace zk {

struct CouponManagementState {
  QString filter = QStringLiteral("all");
  QString searchQuery;
  bool isOffline = false;
  bool isSaving = false;
  bool isDeleting = false;
  MarketplaceFieldErrors validationErrors;
  MarketplaceFieldErrors validationWarnings;
  std::optional<QString> errorMessage;
  std::optional<QString> successMessage;
  friend bool operator==(const CouponManagementState&, const CouponManagementState&) = default;
};

class CouponManagementController : public Observable<CouponManagementState> {
 public:
  explicit CouponManagementController(std::shared_ptr<MarketplaceCouponRepository> repository);

  QCoro::Task<bool> saveCoupon(QString businessId, MarketplaceCoupon coupon, bool isEdit);
  QCoro::Task<void> toggleCouponActive(QString businessId, QString couponId, bool isActive);
  QCoro::Task<void> softDeleteCoupon(QString businessId, QString couponId);
  std::vector<MarketplaceCoupon> visibleCoupons(const std::vector<MarketplaceCoupon>& coupons,
                                                const std::optional<DateTime>& now = std::nullopt) const;
  void setSearchQuery(const QString& text);
  void setFilter(const QString& filter);
  void setOffline(bool isOffline);
  void clearMessages();

 private:
  // Refused offline, dropped while `busy` is set; otherwise runs the write
  // with `busy` raised and ends in `success` or the error's message.
  QCoro::Task<void> runAction(bool CouponManagementState::*busy, std::function<QCoro::Task<void>()> write,
                              QString success);

  std::shared_ptr<MarketplaceCouponRepository> repository_;
};

inline const Provider<std::shared_ptr<CouponManagementController>> couponManagementControllerProvider{
    QStringLiteral("couponManagementController"),
    [](Ref& ref) {
      ref.watch(couponValidationServiceProvider);
      return std::make_shared<CouponManagementController>(ref.watch(marketplaceCouponRepositoryProvider));
    },
    Lifetime::AutoDispose};

}  // namespace zk
