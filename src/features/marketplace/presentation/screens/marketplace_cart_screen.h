// The single-wholesaler cart and its checkout: lines and quantities, the
// delivery type, coupon, terms, note and payment preference, the price
// details in the wholesaler's currency and "Place Order".
#pragma once

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/providers/marketplace_cart_provider.h"
#include "features/marketplace/presentation/providers/checkout_calculation_provider.h"
#include "features/marketplace/presentation/providers/order_checkout_provider.h"
#include "features/marketplace/presentation/widgets/checkout_coupon_box.h"
#include "platform/state/provider_container.h"

class QScrollArea;

namespace zk {

class MarketplaceCartScreen : public QWidget {
  Q_OBJECT
 public:
  explicit MarketplaceCartScreen(ProviderContainer& container, QWidget* parent = nullptr);
  ~MarketplaceCartScreen() override;

  // "[label] note", or "Delivery preference: label" without a note.
  static QString composedNote(const QString& deliveryLabel, const QString& note);
  QCoro::Task<void> placeOrder();
  void setNote(const QString& note);
  // The checkout is one list below this content width, two columns from it on.
  static bool isNarrowWidth(int contentWidth);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  MarketplaceCart shownCart();
  void rebuild();
  QWidget* buildCheckout(const MarketplaceCart& cart, const MarketplaceBusiness& wholesaler, bool online);
  // The cards of the checkout that stand on their own.
  QWidget* wholesalerCard(const MarketplaceBusiness& w);
  QWidget* noteCard();
  QWidget* paymentPreferenceCard(const OrderCheckoutState& checkout);
  QWidget* buildLine(const MarketplaceCartItem& item, const QString& currency);
  QWidget* buildPriceCard(const CheckoutCalculationState& calc, const MarketplaceCart& cart, const QString& currency);
  void scheduleSettingsLoad(const MarketplaceCart& cart);
  QCoro::Task<void> openPriceDetails();
  // The order summary before placing; true only for "Confirm Order".
  QCoro::Task<bool> confirmPlacement(const MarketplaceCheckoutPreparedOrder& prepared,
                                     const CheckoutCalculationState& calc, int totalItems);
  // Prices change while a cart waits: the lines take their products' prices.
  QCoro::Task<void> repriceCart();

  ProviderContainer& container_;
  QWidget* body_ = nullptr;
  QVBoxLayout* area_ = nullptr;
  QPointer<QScrollArea> scroll_;
  bool narrow_ = false;
  QString currency_;
  QString wholesalerName_;
  QString note_;
  QPointer<CheckoutCouponBox> couponBox_;
  std::optional<QString> lastError_;
  std::optional<QString> lastPlacedId_;
  bool started_ = false;
};

}  // namespace zk
