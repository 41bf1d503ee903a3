// The cart's coupon box: the "Coupons" header, then either the line that
// coupons are off, the code field with "Apply", or the strip of the applied
// coupon with its saving and "Remove"; the offline line and the coupon
// message under it. The box keeps no data of its own: the cart hands it the
// checkout state after every change. Only the code field lives on between
// states, so typing keeps its place and focus.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>

#include "features/marketplace/presentation/providers/checkout_calculation_provider.h"

class QLineEdit;
class QVBoxLayout;

namespace zk {

class CheckoutCouponBox : public QFrame {
 public:
  CheckoutCouponBox(std::function<void(const QString&)> onCouponCodeChanged, std::function<void()> onApply,
                    std::function<void()> onRemove, QWidget* parent = nullptr);

  // Amounts are shown in `currencyCode`, the wholesaler's currency.
  void setState(const CheckoutCalculationState& state, bool isOnline, const QString& currencyCode);

  // "SAVE10 applied. You save ₹10.00."
  static QString appliedText(const CheckoutCalculationState& state, const QString& currencyCode);

 private:
  std::function<void(const QString&)> onCouponCodeChanged_;
  std::function<void()> onApply_;
  std::function<void()> onRemove_;
  QVBoxLayout* content_ = nullptr;
  QPointer<QLineEdit> field_;
};

}  // namespace zk
