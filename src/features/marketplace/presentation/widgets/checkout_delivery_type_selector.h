// The cart's choice between self pickup and delivery: two tiles under the
// title "Delivery Type", each enabled only when the wholesaler offers it.
// The tiles stand side by side from 520 points of width on, stacked below.
// The control keeps no data: the cart draws it again from the checkout state.
#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

#include "shared/models/checkout_calculation_result.h"
#include "shared/models/marketplace_settings.h"

namespace zk {

class CheckoutDeliveryTypeSelector : public QFrame {
 public:
  // Amounts are shown in `currencyCode`, the wholesaler's currency.
  CheckoutDeliveryTypeSelector(const MarketplaceSettings& settings, const QString& selectedDeliveryType,
                               const std::optional<MarketplaceOrderCalculationResult>& calculationResult,
                               const QString& currencyCode, std::function<void(const QString&)> onChanged,
                               QWidget* parent = nullptr);

  static constexpr int sideBySideWidth = 520;
  static bool tilesSideBySide(int tilesWidth) { return tilesWidth >= sideBySideWidth; }
  // "Delivery not offered"; the charge of the calculation (or the fixed
  // charge before there is one) and " delivery charge"; else "Free delivery".
  static QString deliverySubtitle(const MarketplaceSettings& settings,
                                  const std::optional<MarketplaceOrderCalculationResult>& calculationResult,
                                  const QString& currencyCode);
};

}  // namespace zk
