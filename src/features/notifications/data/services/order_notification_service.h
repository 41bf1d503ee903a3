// The notices of an order's life cycle, each addressed to the owner of the
// other business: a new order to the wholesaler, acceptance, rejection,
// dispatch and delivery to the retailer, a cancellation to the wholesaler.
// The orders service calls these after a committed change and swallows what
// they throw. Until the notification feature provides its service, the
// provider gives none and no notice is written.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "platform/state/provider.h"
#include "shared/models/order.h"

namespace zk {

class OrderNotificationService {
 public:
  virtual ~OrderNotificationService() = default;

  virtual QCoro::Task<void> notifyOrderPlaced(Order order);
  virtual QCoro::Task<void> notifyOrderAccepted(Order order);
  virtual QCoro::Task<void> notifyOrderRejected(Order order);
  virtual QCoro::Task<void> notifyOrderDispatched(Order order);
  virtual QCoro::Task<void> notifyOrderDelivered(Order order);
  virtual QCoro::Task<void> notifyOrderCancelled(Order order);
};

inline const Provider<std::shared_ptr<OrderNotificationService>> orderNotificationServiceProvider{
    QStringLiteral("orderNotificationService"), [](Ref&) { return std::shared_ptr<OrderNotificationService>(); }};

}  // namespace zk
