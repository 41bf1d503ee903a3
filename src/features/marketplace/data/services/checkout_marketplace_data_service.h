// What the checkout reads about the one wholesaler in the cart: its
// marketplace settings, one of its coupons by code, and how often this
// retailer has used that coupon. Every read first checks the wholesaler's
// public card. It never writes.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "platform/backend/document_store.h"
#include "shared/models/marketplace_business.h"
#include "shared/models/marketplace_coupon.h"
#include "shared/models/marketplace_settings.h"

namespace zk {

class CheckoutMarketplaceDataSource {
 public:
  virtual ~CheckoutMarketplaceDataSource() = default;
  virtual QCoro::Task<MarketplaceSettings> getSettingsForCheckout(QString wholesalerBusinessId) = 0;
  // None for an empty code, a missing, switched-off or deleted coupon.
  virtual QCoro::Task<std::optional<MarketplaceCoupon>> getCouponByCodeForCheckout(QString code,
                                                                                   QString wholesalerBusinessId) = 0;
  // The retailer's uses of this coupon; a count kept for an older coupon of
  // the same code is 0.
  virtual QCoro::Task<std::int64_t> getRetailerCouponUses(MarketplaceCoupon coupon, QString wholesalerBusinessId,
                                                          QString retailerBusinessId) = 0;
};

class CheckoutMarketplaceDataService : public CheckoutMarketplaceDataSource {
 public:
  explicit CheckoutMarketplaceDataService(std::shared_ptr<backend::DocumentStore> store) : store_(std::move(store)) {}

  QCoro::Task<MarketplaceSettings> getSettingsForCheckout(QString wholesalerBusinessId) override;
  QCoro::Task<std::optional<MarketplaceCoupon>> getCouponByCodeForCheckout(QString code,
                                                                           QString wholesalerBusinessId) override;
  QCoro::Task<std::int64_t> getRetailerCouponUses(MarketplaceCoupon coupon, QString wholesalerBusinessId,
                                                  QString retailerBusinessId) override;

  // The settings a wholesaler without a settings document works with.
  static MarketplaceSettings settingsFromCard(const MarketplaceBusiness& card);

 private:
  QCoro::Task<MarketplaceBusiness> getPublicProfile(QString wholesalerBusinessId);
  static void validatePublicProfile(const MarketplaceBusiness& card);

  std::shared_ptr<backend::DocumentStore> store_;
};

}  // namespace zk
