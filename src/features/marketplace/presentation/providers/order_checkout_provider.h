// What the buyer adds to a marketplace order (a note and a payment
// preference) and the confirmation: the cart and the retailer checked again,
// the retailer's business made the active one, the order placed, the cart
// emptied.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "platform/state/observable.h"
#include "platform/state/provider_container.h"
#include "shared/models/app_exception.h"
#include "shared/models/order.h"
#include "shared/models/prepared_order.h"

namespace zk {

struct OrderCheckoutState {
  QString notes;
  QString paymentMode = QStringLiteral("credit");
  bool isPlacing = false;
  std::optional<Failure> error;
  std::optional<Order> placedOrder;
};

class OrderCheckoutController : public Observable<OrderCheckoutState> {
 public:
  explicit OrderCheckoutController(ProviderContainer& container)
      : Observable<OrderCheckoutState>(OrderCheckoutState{}), container_(container) {}

  void updateNotes(const QString& note);
  void updatePaymentMode(const QString& mode);
  void clearError();
  // The placed order; nothing on failure (kept in the state) or while
  // another confirmation runs.
  QCoro::Task<std::optional<Order>> confirmOrder(std::optional<QString> couponCode,
                                                 std::optional<QString> deliveryMethod,
                                                 MarketplaceCheckoutPreparedOrder prepared);

 private:
  QCoro::Task<Order> place(std::optional<QString> couponCode, std::optional<QString> deliveryMethod,
                           MarketplaceCheckoutPreparedOrder prepared);

  ProviderContainer& container_;
};

inline const Provider<std::shared_ptr<OrderCheckoutController>> orderCheckoutProvider{
    QStringLiteral("orderCheckout"),
    [](Ref& ref) { return std::make_shared<OrderCheckoutController>(ref.container()); }, Lifetime::AutoDispose};

}  // namespace zk
