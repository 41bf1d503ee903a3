#include "features/notifications/data/services/order_notification_service.h"

#include <QDebug>

namespace zk {

namespace {
QCoro::Task<void> notWritten(const char* kind, QString orderId) {
  qDebug().noquote() << "Order notice" << kind << "for" << orderId << "not written: no notification writer";
  co_return;
}
}  // namespace

QCoro::Task<void> OrderNotificationService::notifyOrderPlaced(Order order) { return notWritten("placed", order.orderId); }
QCoro::Task<void> OrderNotificationService::notifyOrderAccepted(Order order) { return notWritten("accepted", order.orderId); }
QCoro::Task<void> OrderNotificationService::notifyOrderRejected(Order order) { return notWritten("rejected", order.orderId); }
QCoro::Task<void> OrderNotificationService::notifyOrderDispatched(Order order) {
  return notWritten("dispatched", order.orderId);
}
QCoro::Task<void> OrderNotificationService::notifyOrderDelivered(Order order) {
  return notWritten("delivered", order.orderId);
}
QCoro::Task<void> OrderNotificationService::notifyOrderCancelled(Order order) {
  return notWritten("cancelled", order.orderId);
}

}  // namespace zk
