/*
 * Turns a change in an order into a notice for the business on the other side. Each public method
 * words the body, describes the event and hands both to notify, which checks the order, finds the
 * receiving owner's uid and lets the repository write. The event's toWholesaler flag alone decides
 * who receives and who sends, in the request as well as in the owner lookup. An order that lacks
 * needed data is logged and skipped without an exception, while a failure in an awaited read or
 * write passes on to the caller.
 */
#include "features/notifications/data/services/order_notification_service.h"

#include <QDebug>


namespace zk {
namespace {

// The order number is optional; when it is absent or blank the order id stands in, so the text
// always refers to the order by the best value it has.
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

// The head must come without a full stop, since one is added here: "A rejected your order 12"
// becomes "A rejected your order 12." or, with a reason, "A rejected your order 12. Reason: Out of
// stock". Nothing is added after the reason, and a blank one counts as none.
QString withReason(const QString& head, const std::optional<QString>& reason) {
  const QString r = reason.value_or(QString()).trimmed();
  return r.isEmpty() ? head + QStringLiteral(".") : head + QStringLiteral(". Reason: ") + r;
}

void logSkipped(const QString& type, const QString& orderId, const QString& reason) {
  qDebug().noquote() << QStringLiteral("Skipped order notification %1 for order %2: %3").arg(type, orderId, reason);
}

}  // namespace

QString OrderNotificationService::placedBody(const Order& order) {
  // All four values go into a single arg call, which fills the places in one pass, so a business
  // name containing "%2" is not itself filled in. Only a count of exactly 1 takes the singular; 0
  // gives "0 items".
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

// Sender, receiver and view type all follow toWholesaler: when it is true, the retailer's business
// is the sender and the wholesaler's the receiver. Keep the three in step when changing one.
OrderNotificationRequest OrderNotificationService::requestFor(const Order& order, const Event& event,
                                                              const QString& body, const QString& receiverOwnerUid) {
  OrderNotificationRequest r;
  r.body = body;
  r.receiverBusinessId = event.toWholesaler ? order.wholesalerBusinessId : order.retailerBusinessId;
  r.orderId = order.orderId;
  r.orderNumber = orderNumberOf(order);
  r.priorityLabel = event.priorityLabel;
  r.receiverOwnerUid = receiverOwnerUid;
  r.senderBusinessId = event.toWholesaler ? order.retailerBusinessId : order.wholesalerBusinessId;
  r.status = event.status;
  r.title = event.title;
  r.type = event.type;
  r.viewType = event.toWholesaler ? QStringLiteral("wholesaler") : QStringLiteral("retailer");
  return r;
}

// Builds the notice without writing it. The time is passed in and no member is read, so it needs
// no service object.
AppNotification OrderNotificationService::buildNotice(const Order& order, const Event& event, const QString& body,
                                                      const QString& receiverOwnerUid, const DateTime& now) {
  return NotificationRepository::buildOrderNotification(requestFor(order, event, body, receiverOwnerUid), now);
}

// Takes the id by value, because the coroutine still needs it after its first suspension, when a
// caller's string might be gone.
QCoro::Task<std::optional<QString>> OrderNotificationService::resolveOwnerUid(QString businessId, bool viaMarketplace) {
  // Accepts a document only if it exists and its ownerUid is a string that is not blank; otherwise
  // it yields nothing, which lets the caller try the next place.
  auto ownerIn = [](const backend::DocumentSnapshot& doc) -> std::optional<QString> {
    const Value& owner = doc.data.value(QStringLiteral("ownerUid"));
    if (!doc.exists || !owner.isString() || owner.toString().trimmed().isEmpty()) return std::nullopt;
    return owner.toString().trimmed();
  };
  // For a wholesaler the marketplace entry is read first. If it has no usable owner, the lookup
  // falls through to the business document, so this path can cost two reads; a retailer costs one.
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
  // A default-constructed service has neither pointer and ends here, before anything is read or
  // written.
  if (!store_ || !notifications_) {
    logSkipped(event.type, order.orderId, QStringLiteral("no notification writer"));
    co_return;
  }
  const QString receiver = (event.toWholesaler ? order.wholesalerBusinessId : order.retailerBusinessId).trimmed();
  const QString sender = (event.toWholesaler ? order.retailerBusinessId : order.wholesalerBusinessId).trimmed();
  // Checked before the owner lookup, because the ids become part of document paths and a blank one
  // would name no document.
  if (order.orderId.trimmed().isEmpty() || receiver.isEmpty() || sender.isEmpty()) {
    logSkipped(event.type, order.orderId, QStringLiteral("missing order metadata"));
    co_return;
  }
  // The optional starts out holding a string, possibly an empty one. Only an empty string triggers
  // the lookup, whose result replaces it and may be nothing, so the two tests below cover
  // different cases: a uid carried by the order saves the reads, and a failed lookup ends in a
  // skip.
  std::optional<QString> owner =
      (event.toWholesaler ? order.wholesalerOwnerUid : order.retailerOwnerUid).trimmed();
  if (owner->isEmpty()) owner = co_await resolveOwnerUid(receiver, event.toWholesaler);
  if (!owner) {
    logSkipped(event.type, order.orderId, QStringLiteral("missing receiver owner UID for business ") + receiver);
    co_return;
  }
  QCoro::Task<void> writing = notifications_->createOrderNotification(requestFor(order, event, body, *owner));
  co_await writing;
}

QCoro::Task<void> OrderNotificationService::notifyOrderPlaced(Order order) {
  const QString body = placedBody(order);
  // The fields are filled by position: type, title, priority, status, toWholesaler. The first four
  // are all strings, so swapping two would still compile.
  const Event event{QStringLiteral("new_marketplace_order"), QStringLiteral("New order received"),
                          QStringLiteral("high"), QStringLiteral("pending"), true};
  co_await notify(order, event, body);
}
QCoro::Task<void> OrderNotificationService::notifyOrderAccepted(Order order) {
  // The full stop is added here because this text does not pass through withReason.
  const QString body = wholesalerNameOf(order) + QStringLiteral(" accepted your order ") + orderNumberOf(order) +
                       QStringLiteral(".");
  const Event event{QStringLiteral("order_accepted"), QStringLiteral("Order accepted"), QStringLiteral("normal"),
                          QStringLiteral("accepted"), false};
  co_await notify(order, event, body);
}
QCoro::Task<void> OrderNotificationService::notifyOrderRejected(Order order) {
  const QString body = rejectedBody(order);
  // A rejection has high priority, as a new order does; the other four events are normal.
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
  // The body names the wholesaler as the one who marked the delivery, in line with toWholesaler
  // being false: the retailer is the one told.
  const QString body = wholesalerNameOf(order) + QStringLiteral(" marked your order ") + orderNumberOf(order) +
                       QStringLiteral(" as delivered.");
  const Event event{QStringLiteral("order_delivered"), QStringLiteral("Order delivered"), QStringLiteral("normal"),
                          QStringLiteral("delivered"), false};
  co_await notify(order, event, body);
}
QCoro::Task<void> OrderNotificationService::notifyOrderCancelled(Order order) {
  const QString body = cancelledBody(order);
  // Goes to the wholesaler, and cancelledBody names the retailer as the one who cancelled, so a
  // cancellation by the wholesaler would need its own text and direction.
  const Event event{QStringLiteral("order_cancelled"), QStringLiteral("Order cancelled"), QStringLiteral("normal"),
                          QStringLiteral("cancelled"), true};
  co_await notify(order, event, body);
}

}  // namespace zk
