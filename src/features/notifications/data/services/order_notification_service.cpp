#include "features/notifications/data/services/order_notification_service.h"

#include <QDebug>

#include "core/constants/route_constants.h"
#include "platform/async/clock.h"

namespace zk {
namespace {

QString orderNumberOf(const Order& order) {
  const QString n = order.orderNumber.value_or(QString()).trimmed();
  return n.isEmpty() ? order.orderId : n;
}

QString retailerNameOf(const Order& order) {
  const QString n = order.retailerBusinessName.trimmed();
  return n.isEmpty() ? QStringLiteral("Retailer") : n;
}

QString wholesalerNameOf(const Order& order) {
  const QString n = order.wholesalerBusinessName.trimmed();
  return n.isEmpty() ? QStringLiteral("Wholesaler") : n;
}

QString withReason(const QString& head, const std::optional<QString>& reason) {
  const QString r = reason.value_or(QString()).trimmed();
  return r.isEmpty() ? head + QStringLiteral(".") : head + QStringLiteral(". Reason: ") + r;
}

void logSkipped(const QString& type, const QString& orderId, const QString& reason) {
  qDebug().noquote() << QStringLiteral("Skipped order notification %1 for order %2: %3").arg(type, orderId, reason);
}

}  // namespace

std::int64_t NotificationPriorities::fromLabel(const QString& label) {
  const QString l = label.trimmed().toLower();
  if (l == QLatin1String("low")) return 1;
  if (l == QLatin1String("high")) return 3;
  if (l == QLatin1String("critical")) return 4;
  return 2;
}

QString OrderNotificationService::placedBody(const Order& order) {
  return QStringLiteral("%1 placed order %2 with %3 %4.")
      .arg(retailerNameOf(order), orderNumberOf(order), QString::number(order.totalItems),
           order.totalItems == 1 ? QStringLiteral("item") : QStringLiteral("items"));
}

QString OrderNotificationService::rejectedBody(const Order& order) {
  return withReason(wholesalerNameOf(order) + QStringLiteral(" rejected your order ") + orderNumberOf(order),
                    order.rejectionReason);
}

QString OrderNotificationService::cancelledBody(const Order& order) {
  return withReason(retailerNameOf(order) + QStringLiteral(" cancelled order ") + orderNumberOf(order),
                    order.cancellationReason);
}

AppNotification OrderNotificationService::buildNotice(const Order& order, const Event& event, const QString& body,
                                                      const QString& receiverOwnerUid, const DateTime& now) {
  const QString receiver = event.toWholesaler ? order.wholesalerBusinessId : order.retailerBusinessId;
  const QString sender = event.toWholesaler ? order.retailerBusinessId : order.wholesalerBusinessId;
  const QString viewType = event.toWholesaler ? QStringLiteral("wholesaler") : QStringLiteral("retailer");
  AppNotification n;
  n.notificationId = order.orderId + QLatin1Char('_') + event.type;
  n.uid = receiverOwnerUid;
  n.type = event.type;
  n.title = event.title;
  n.body = body;
  n.setData(ValueMap{{QStringLiteral("orderId"), order.orderId},
                     {QStringLiteral("orderNumber"), orderNumberOf(order)},
                     {QStringLiteral("retailerBusinessId"), event.toWholesaler ? sender : receiver},
                     {QStringLiteral("wholesalerBusinessId"), event.toWholesaler ? receiver : sender},
                     {QStringLiteral("viewType"), viewType},
                     {QStringLiteral("status"), event.status}});
  n.isRead = false;
  n.createdAt = now.toUtc();
  n.businessId = receiver;
  n.orderId = order.orderId;
  n.targetScreen = RouteConstants::orderDetailsByIdLocationForNotification(receiver, order.orderId, viewType);
  n.priority = NotificationPriorities::fromLabel(event.priorityLabel);
  n.senderBusinessId = sender;
  n.receiverBusinessId = receiver;
  return n;
}

QCoro::Task<std::optional<QString>> OrderNotificationService::resolveOwnerUid(QString businessId, bool viaMarketplace) {
  auto ownerIn = [](const backend::DocumentSnapshot& doc) -> std::optional<QString> {
    const Value& owner = doc.data.value(QStringLiteral("ownerUid"));
    if (!doc.exists || !owner.isString() || owner.toString().trimmed().isEmpty()) return std::nullopt;
    return owner.toString().trimmed();
  };
  if (viaMarketplace) {
    const backend::DocumentReference card = store_->doc(QStringLiteral("marketplace_businesses/") + businessId);
    const backend::DocumentSnapshot doc = co_await card.get();
    if (auto owner = ownerIn(doc)) co_return owner;
  }
  const backend::DocumentReference business = store_->doc(QStringLiteral("businesses/") + businessId);
  const backend::DocumentSnapshot doc = co_await business.get();
  co_return ownerIn(doc);
}

QCoro::Task<void> OrderNotificationService::notify(Order order, Event event, QString body) {
  if (!store_ || !inbox_) {
    logSkipped(event.type, order.orderId, QStringLiteral("no notification writer"));
    co_return;
  }
  const QString receiver = (event.toWholesaler ? order.wholesalerBusinessId : order.retailerBusinessId).trimmed();
  const QString sender = (event.toWholesaler ? order.retailerBusinessId : order.wholesalerBusinessId).trimmed();
  if (order.orderId.trimmed().isEmpty() || receiver.isEmpty() || sender.isEmpty()) {
    logSkipped(event.type, order.orderId, QStringLiteral("missing order metadata"));
    co_return;
  }
  std::optional<QString> owner =
      (event.toWholesaler ? order.wholesalerOwnerUid : order.retailerOwnerUid).trimmed();
  if (owner->isEmpty()) owner = co_await resolveOwnerUid(receiver, event.toWholesaler);
  if (!owner) {
    logSkipped(event.type, order.orderId, QStringLiteral("missing receiver owner UID for business ") + receiver);
    co_return;
  }
  if (network_) co_await network_->requireOnlineAction(QStringLiteral("Internet is required to send this notification."));
  const AppNotification notice = buildNotice(order, event, body, *owner, DateTime(defaultClock().now()));
  co_await inbox_->createNotification(notice, *owner);
}

QCoro::Task<void> OrderNotificationService::notifyOrderPlaced(Order order) {
  const QString body = placedBody(order);
  const Event event{QStringLiteral("new_marketplace_order"), QStringLiteral("New order received"),
                          QStringLiteral("high"), QStringLiteral("pending"), true};
  co_await notify(order, event, body);
}
QCoro::Task<void> OrderNotificationService::notifyOrderAccepted(Order order) {
  const QString body = wholesalerNameOf(order) + QStringLiteral(" accepted your order ") + orderNumberOf(order) +
                       QStringLiteral(".");
  const Event event{QStringLiteral("order_accepted"), QStringLiteral("Order accepted"), QStringLiteral("normal"),
                          QStringLiteral("accepted"), false};
  co_await notify(order, event, body);
}
QCoro::Task<void> OrderNotificationService::notifyOrderRejected(Order order) {
  const QString body = rejectedBody(order);
  const Event event{QStringLiteral("order_rejected"), QStringLiteral("Order rejected"), QStringLiteral("high"),
                          QStringLiteral("rejected"), false};
  co_await notify(order, event, body);
}
QCoro::Task<void> OrderNotificationService::notifyOrderDispatched(Order order) {
  const QString body = wholesalerNameOf(order) + QStringLiteral(" dispatched your order ") + orderNumberOf(order) +
                       QStringLiteral(".");
  const Event event{QStringLiteral("order_dispatched"), QStringLiteral("Order dispatched"),
                          QStringLiteral("normal"), QStringLiteral("dispatched"), false};
  co_await notify(order, event, body);
}
QCoro::Task<void> OrderNotificationService::notifyOrderDelivered(Order order) {
  const QString body = wholesalerNameOf(order) + QStringLiteral(" marked your order ") + orderNumberOf(order) +
                       QStringLiteral(" as delivered.");
  const Event event{QStringLiteral("order_delivered"), QStringLiteral("Order delivered"), QStringLiteral("normal"),
                          QStringLiteral("delivered"), false};
  co_await notify(order, event, body);
}
QCoro::Task<void> OrderNotificationService::notifyOrderCancelled(Order order) {
  const QString body = cancelledBody(order);
  const Event event{QStringLiteral("order_cancelled"), QStringLiteral("Order cancelled"), QStringLiteral("normal"),
                          QStringLiteral("cancelled"), true};
  co_await notify(order, event, body);
}

}  // namespace zk
