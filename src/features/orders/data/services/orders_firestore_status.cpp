// Moving an order to its next status: one transaction reads the stored
// order, checks the party and the step, and merges the same change into
// every stored copy; the other side is told after the commit.
#include "core/utils/validators.h"
#include "features/orders/data/services/orders_firestore_service.h"
#include "features/orders/data/services/orders_firestore_support.h"
#include "features/orders/domain/order_statuses.h"

namespace zk {

using namespace orders_detail;

namespace {

// Trims first, so a reason of only spaces counts as no reason and "  late  " becomes "late".
std::optional<QString> emptyToNull(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// An absent text becomes an explicit null, so the merge still writes the reason field instead of
// leaving it out.
Value textOrNull(const std::optional<QString>& text) { return text ? Value(*text) : Value(); }

// The actor fields a status writes: the acting business and user, and for
// cancellations and rejections the reason (null when empty).
ValueMap statusActorUpdate(const std::optional<QString>& reason, const QString& status, const QString& businessId,
                           const QString& userId) {
  if (status == OrderStatuses::accepted)
    return {{QStringLiteral("acceptedByBusinessId"), businessId}, {QStringLiteral("acceptedByOwnerUid"), userId}};
  if (status == OrderStatuses::dispatched)
    return {{QStringLiteral("dispatchedByBusinessId"), businessId}, {QStringLiteral("dispatchedByOwnerUid"), userId}};
  if (status == OrderStatuses::delivered)
    return {{QStringLiteral("deliveredByBusinessId"), businessId}, {QStringLiteral("deliveredByOwnerUid"), userId}};
  if (status == OrderStatuses::cancelled)
    return {{QStringLiteral("cancelledByBusinessId"), businessId},
            {QStringLiteral("cancelledByOwnerUid"), userId},
            {QStringLiteral("cancellationReason"), textOrNull(reason)}};
  if (status == OrderStatuses::rejected)
    return {{QStringLiteral("rejectedByBusinessId"), businessId},
            {QStringLiteral("rejectedByOwnerUid"), userId},
            {QStringLiteral("rejectionReason"), textOrNull(reason)}};
  // The packed status records no acting business or user; its update holds just the status, the
  // version and the times.
  return {};
}

// The stored order with the change applied, for the notice.
Order applyStatusChange(Order order, const QString& status, const DateTime& now, const std::optional<QString>& reason,
                        const QString& businessId, const QString& userId) {
  // These assignments mirror the fields updateOrderStatus writes, so a field added to the stored
  // update has to be added here too, or the notice would carry an order that differs from the
  // stored one.
  order.status = status;
  order.updatedAt = now;
  order.version += 1;
  if (status == OrderStatuses::accepted) {
    order.acceptedAt = now;
    order.acceptedByBusinessId = businessId;
    order.acceptedByOwnerUid = userId;
  } else if (status == OrderStatuses::packed) {
    order.packedAt = now;
  } else if (status == OrderStatuses::dispatched) {
    order.dispatchedAt = now;
    order.dispatchedByBusinessId = businessId;
    order.dispatchedByOwnerUid = userId;
  } else if (status == OrderStatuses::delivered) {
    order.deliveredAt = now;
    order.deliveredByBusinessId = businessId;
    order.deliveredByOwnerUid = userId;
  } else if (status == OrderStatuses::cancelled) {
    order.cancelledAt = now;
    order.cancelledByBusinessId = businessId;
    order.cancelledByOwnerUid = userId;
    order.cancellationReason = reason;
  } else if (status == OrderStatuses::rejected) {
    order.rejectedAt = now;
    order.rejectedByBusinessId = businessId;
    order.rejectedByOwnerUid = userId;
    order.rejectionReason = reason;
  }
  return order.recalculated();
}

}  // namespace

// Succeeds only for the wholesaler of a pending order; the check happens inside the transaction of
// updateOrderStatus, against the stored status.
QCoro::Task<void> OrdersFirestoreService::acceptOrder(QString orderId, QString retailerBusinessId,
                                                      QString wholesalerBusinessId) {
  co_await updateOrderStatus(std::move(orderId), std::move(retailerBusinessId), std::move(wholesalerBusinessId),
                             OrderStatuses::accepted, std::nullopt);
}

// Works from accepted and from packed, so an order need not be packed first.
QCoro::Task<void> OrdersFirestoreService::markOrderDispatched(QString orderId, QString retailerBusinessId,
                                                              QString wholesalerBusinessId) {
  co_await updateOrderStatus(std::move(orderId), std::move(retailerBusinessId), std::move(wholesalerBusinessId),
                             OrderStatuses::dispatched, std::nullopt);
}

// Allowed only from dispatched; an order that is merely accepted is refused.
QCoro::Task<void> OrdersFirestoreService::markOrderDelivered(QString orderId, QString retailerBusinessId,
                                                             QString wholesalerBusinessId) {
  co_await updateOrderStatus(std::move(orderId), std::move(retailerBusinessId), std::move(wholesalerBusinessId),
                             OrderStatuses::delivered, std::nullopt);
}

QCoro::Task<void> OrdersFirestoreService::rejectOrder(QString orderId, QString reason, QString retailerBusinessId,
                                                      QString wholesalerBusinessId) {
  const QString trimmed = reason.trimmed();
  // Unlike a cancellation, a rejection needs a reason. Both checks run before the transaction
  // starts, so a bad reason costs no read.
  if (trimmed.isEmpty())
    refuse(QStringLiteral("Please select a reason for rejecting this order."),
           QStringLiteral("missing-rejection-reason"));
  if (const ValidationResult message = Validators::requiredTextLength(trimmed, QStringLiteral("Reason"), 500))
    refuse(*message, QStringLiteral("invalid-reason"));
  co_await updateOrderStatus(std::move(orderId), std::move(retailerBusinessId), std::move(wholesalerBusinessId),
                             OrderStatuses::rejected, trimmed);
}

QCoro::Task<void> OrdersFirestoreService::cancelOrder(QString orderId, std::optional<QString> reason,
                                                      QString retailerBusinessId, QString wholesalerBusinessId) {
  // The reason is optional here: a missing one is checked as empty text. It is passed on
  // untrimmed, and updateOrderStatus turns a blank one into null.
  requireTextLength(reason.value_or(QString()), QStringLiteral("Reason"), 500, QStringLiteral("invalid-reason"));
  co_await updateOrderStatus(std::move(orderId), std::move(retailerBusinessId), std::move(wholesalerBusinessId),
                             OrderStatuses::cancelled, std::move(reason));
}

// The shared path of the public status methods. It builds the references, runs the read, check and
// write steps in one transaction, and sends the notice from the order the transaction returns.
QCoro::Task<void> OrdersFirestoreService::updateOrderStatus(QString orderId, QString retailerBusinessId,
                                                            QString wholesalerBusinessId, QString status,
                                                            std::optional<QString> reason) {
  // Keeps the service alive while the coroutine is suspended, since the transaction body and the
  // notice use this. The service must therefore be owned by a shared_ptr.
  auto self = shared_from_this();
  if (!OrderStatuses::isSupported(status))
    refuse(QStringLiteral("Unsupported order status: ") + status, QStringLiteral("unsupported-order-status"));
  // The same id names the order in each collection, so one checked segment serves the incoming,
  // older and retailer paths.
  const QString id = pathSegment(orderId);
  const backend::DocumentReference incomingRef = incomingOrdersRef(wholesalerBusinessId).doc(id);
  const backend::DocumentReference legacyRef = ordersRef(wholesalerBusinessId).doc(id);
  const std::optional<QString> cleanReason = emptyToNull(reason);

  // The captures live in the closure, not in the coroutine's frame, so body stays a named local
  // that outlasts the awaited transaction. It changes nothing except through tx, so another run
  // would start again from fresh reads.
  auto body = [this, id, incomingRef, legacyRef, retailerBusinessId, wholesalerBusinessId, status,
               cleanReason](backend::Transaction& tx) -> QCoro::Task<Order> {
    const backend::DocumentSnapshot incoming = co_await tx.get(incomingRef);
    backend::DocumentSnapshot stored = incoming;
    // The older single copy is read only when there is no incoming copy. Which of the two was
    // found also decides below where the change is written.
    if (!incoming.exists) stored = co_await tx.get(legacyRef);
    if (!stored.exists) refuse(QStringLiteral("Order was not found."), QStringLiteral("order-not-found"));
    const Order order = orderFromDoc(stored);
    // The parties come from the stored order; a caller naming others is
    // refused rather than writing copies where none belong.
    if (order.retailerBusinessId != retailerBusinessId || order.wholesalerBusinessId != wholesalerBusinessId)
      refuse(QStringLiteral("You do not have access to this order."), QStringLiteral("permission-denied"));
    // The caller's role comes from comparing the stored parties with the acting business, not from
    // an argument. Both flags are true when one business is on both sides of the order.
    const bool isRetailer = order.retailerBusinessId == context_.businessId;
    const bool isWholesaler = order.wholesalerBusinessId == context_.businessId;
    if (!isRetailer && !isWholesaler)
      refuse(QStringLiteral("You do not have access to this order."), QStringLiteral("permission-denied"));

    std::optional<backend::DocumentReference> retailerCopy;
    // Only an order with an incoming copy can have a retailer copy. The copy is looked up first
    // because a merge into a missing document would create one holding nothing but the status
    // fields. The lookup also has to stay above the writes, as Firestore transactions want their
    // reads first.
    if (incoming.exists) {
      const backend::DocumentReference ref = ordersRef(order.retailerBusinessId).doc(id);
      const backend::DocumentSnapshot copy = co_await tx.get(ref);
      if (copy.exists) retailerCopy = ref;
    }
    // Judged on the status read in this transaction, not on what the caller last saw. If the
    // wholesaler has accepted in the meantime, the retailer's cancel finds accepted instead of
    // pending and is refused.
    if (!OrderStatuses::canTransition(order.status, isRetailer, isWholesaler, status))
      refuse(QStringLiteral("This order status has already changed. Please refresh."),
             QStringLiteral("invalid-order-transition"));

    // One moment serves updatedAt, the status's own time field and the returned order, so they
    // agree.
    const DateTime now = DateTime(clock_->now()).toUtc();
    // The version counts up from the copy that was read, for example from 3 to 4, and the same
    // number goes into the retailer copy whatever it held before.
    ValueMap update{{QStringLiteral("status"), status},
                    {QStringLiteral("updatedAt"), now.toTimestamp()},
                    {QStringLiteral("version"), order.version + 1}};
    // Never falls back to updatedAt here, because no allowed step leads to pending, the one
    // supported status without a time field of its own.
    update.insert(OrderStatuses::timestampFieldFor(status), now.toTimestamp());
    for (const auto& [key, value] : statusActorUpdate(cleanReason, status, context_.businessId, context_.userId))
      update.insert(key, value);

    if (incoming.exists) {
      // Merging leaves the lines, amounts and other fields of each copy as they are. Both writes
      // belong to one transaction, so the copies change together.
      tx.set(incomingRef, update, backend::SetOptions::mergeAll());
      if (retailerCopy) tx.set(*retailerCopy, update, backend::SetOptions::mergeAll());
    } else {
      tx.set(legacyRef, update, backend::SetOptions::mergeAll());
    }
    co_return applyStatusChange(order, status, now, cleanReason, context_.businessId, context_.userId);
  };
  Order changed = co_await store_->runTransaction(body);
  // Reached only once the transaction has succeeded; a refusal or a failed commit throws above,
  // and no notice goes out.
  co_await notifyOrderStatusSafely(std::move(changed), status);
}

}  // namespace zk
