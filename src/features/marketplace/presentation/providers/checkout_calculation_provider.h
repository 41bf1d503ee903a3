// The checkout's figures while the retailer looks at the cart: the
// wholesaler's settings loaded once, the delivery type kept within what it
// offers, the coupon typed, applied or removed, the terms ticked, and the
// totals computed again after every change that enters them.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/marketplace/data/services/checkout_marketplace_data_service.h"
#include "features/marketplace/domain/services/coupon_validation_service.h"
#include "features/marketplace/domain/services/marketplace_calculation_service.h"
#include "platform/state/observable.h"
#include "platform/state/provider_container.h"
#include "shared/models/app_exception.h"
#include "shared/models/prepared_order.h"

namespace zk {

struct CheckoutCalculationState {
  std::optional<MarketplaceSettings> settings;
  double subtotal = 0;
  std::int64_t totalQuantity = 0;
  std::vector<MarketplaceCartItem> items;
  QString selectedDeliveryType = QStringLiteral("self_pickup");
  QString couponCode;
  std::optional<MarketplaceCoupon> appliedCoupon;
  std::optional<MarketplaceOrderCalculationResult> calculationResult;
  bool termsAccepted = false;
  bool isLoading = false;
  bool isApplyingCoupon = false;
  std::optional<Failure> error;
  std::optional<QString> couponMessage;

  bool requiresTermsAcceptance() const;
  bool canPlaceOrder() const;
  std::optional<QString> disabledReason() const;
  std::optional<MarketplaceCheckoutPreparedOrder> preparedOrder() const;
};

class CheckoutCalculationController : public Observable<CheckoutCalculationState> {
 public:
  using OnlineCheck = std::function<QCoro::Task<bool>()>;

  // `retailerBusinessId` is the buying business, whose own uses of a coupon
  // count against the coupon's per-retailer limit.
  CheckoutCalculationController(std::shared_ptr<CheckoutMarketplaceDataSource> dataSource,
                                std::shared_ptr<const MarketplaceCalculationService> calculation, OnlineCheck isOnline,
                                QString retailerBusinessId);

  // Never fails. A call for the wholesaler already loading is skipped; after
  // a failed load it loads again only when the cart's figures changed.
  QCoro::Task<void> loadSettings(std::vector<MarketplaceCartItem> items, std::int64_t totalQuantity,
                                 QString wholesalerBusinessId, double subtotal);
  void setCouponCode(const QString& text);
  QCoro::Task<void> applyCoupon(QString wholesalerBusinessId);
  void removeCoupon();
  void selectDeliveryType(const QString& type);
  void toggleTermsAccepted(bool value);

  static QString defaultDeliveryType(const MarketplaceSettings& settings);
  static QString coerceDeliveryType(const QString& type, const MarketplaceSettings& settings);

 private:
  void recalculate(CheckoutCalculationState& s) const;
  void update(const std::function<void(CheckoutCalculationState&)>& change);

  struct Figures {
    QString wholesalerId;
    double subtotal = 0;
    std::int64_t quantity = 0;
    std::size_t lines = 0;
    bool operator==(const Figures&) const = default;
  };

  std::shared_ptr<CheckoutMarketplaceDataSource> dataSource_;
  std::shared_ptr<const MarketplaceCalculationService> calculation_;
  CouponValidationService couponValidation_;
  OnlineCheck isOnline_;
  QString retailerBusinessId_;
  std::optional<QString> wholesalerBusinessId_;
  std::optional<QString> loadingFor_;
  std::optional<Figures> failedWith_;
};

std::shared_ptr<CheckoutCalculationController> makeCheckoutCalculationController(Ref& ref);
std::shared_ptr<CheckoutMarketplaceDataSource> makeCheckoutMarketplaceDataService(Ref& ref);

inline const Provider<std::shared_ptr<CheckoutMarketplaceDataSource>> checkoutMarketplaceDataServiceProvider{
    QStringLiteral("checkoutMarketplaceDataService"), [](Ref& ref) { return makeCheckoutMarketplaceDataService(ref); },
    Lifetime::AutoDispose};

inline const Provider<std::shared_ptr<CheckoutCalculationController>> checkoutCalculationProvider{
    QStringLiteral("checkoutCalculation"), [](Ref& ref) { return makeCheckoutCalculationController(ref); },
    Lifetime::AutoDispose};

}  // namespace zk
