// A wholesaler's discount coupons, one document per normalised code under
// businesses/{businessId}/marketplace_coupons. Only the owner of a
// wholesaler business manages them; create and update run in transactions,
// and so do enabling and deleting, which never create a document.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/document_store.h"
#include "platform/state/subscription.h"
#include "shared/models/business_profile.h"
#include "shared/models/marketplace_coupon.h"

namespace zk {

struct MarketplaceCouponStreamHandlers {
  std::function<void(const std::vector<MarketplaceCoupon>&)> onData;
  std::function<void(std::exception_ptr)> onError;
};

class MarketplaceCouponFirestoreService {
 public:
  MarketplaceCouponFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString businessId, QString userId);

  // Live coupons ordered by code, without deleted ones. A document that
  // cannot be read is skipped (and logged) rather than failing the list.
  Subscription watchCoupons(MarketplaceCouponStreamHandlers handlers) const;
  QCoro::Task<std::optional<MarketplaceCoupon>> getCouponById(QString couponId);
  QCoro::Task<bool> isCouponCodeAvailable(QString code, std::optional<QString> currentCouponId);
  QCoro::Task<void> createCoupon(MarketplaceCoupon coupon);
  QCoro::Task<void> updateCoupon(MarketplaceCoupon coupon);
  QCoro::Task<void> toggleCouponActive(QString couponId, bool isActive);
  QCoro::Task<void> softDeleteCoupon(QString couponId);

  static QString normalizeCode(const QString& code);

 private:
  backend::CollectionReference couponsRef() const;
  MarketplaceCoupon couponFromDoc(const backend::DocumentSnapshot& doc) const;
  QCoro::Task<BusinessProfile> ensureCanManageCoupons();
  BusinessProfile checkManager(const backend::DocumentSnapshot& business) const;
  MarketplaceCoupon normalizeCoupon(const MarketplaceCoupon& coupon, const BusinessProfile& profile,
                                    const DateTime& now, bool preserveCreatedAt = true) const;
  static void validateCouponForSave(const MarketplaceCoupon& coupon);
  // Merges `keys` into a live coupon, refusing a missing or deleted one.
  QCoro::Task<void> changeLiveCoupon(QString couponId, ValueMap keys);

  std::shared_ptr<backend::DocumentStore> store_;
  QString businessId_;
  QString userId_;
};

}  // namespace zk
