/*
 * Holds the rules of an order's life cycle: the known statuses, their labels and time fields, and
 * which party may take which step. Status changes go through canTransition, which rejects unknown
 * and repeated statuses before it asks the table of each party the caller belongs to.
 */
#include "features/orders/domain/order_statuses.h"

namespace zk {

const QStringList& OrderStatuses::supported() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const QStringList all{pending, accepted, packed, dispatched, delivered, cancelled, rejected};
  return all;
}

bool OrderStatuses::isSupported(const QString& status) { return supported().contains(status); }

QString OrderStatuses::getStatusLabel(const QString& status) {
  if (status == pending) return QStringLiteral("Pending");
  // Packed shares the label of accepted, so packing changes no visible text.
  if (status == accepted || status == packed) return QStringLiteral("Accepted");
  if (status == dispatched) return QStringLiteral("Dispatched");
  if (status == delivered) return QStringLiteral("Delivered");
  if (status == cancelled) return QStringLiteral("Cancelled");
  if (status == rejected) return QStringLiteral("Rejected");
  return QStringLiteral("Unknown");
}

QString OrderStatuses::timestampFieldFor(const QString& status) {
  if (status == accepted) return QStringLiteral("acceptedAt");
  if (status == packed) return QStringLiteral("packedAt");
  if (status == dispatched) return QStringLiteral("dispatchedAt");
  if (status == delivered) return QStringLiteral("deliveredAt");
  if (status == cancelled) return QStringLiteral("cancelledAt");
  if (status == rejected) return QStringLiteral("rejectedAt");
  return QStringLiteral("updatedAt");
}

bool OrderStatuses::canWholesalerTransition(const QString& current, const QString& requested) {
  if (current == pending) return requested == accepted || requested == rejected;
  if (current == accepted) return requested == packed || requested == dispatched;
  if (current == packed) return requested == dispatched;
  if (current == dispatched) return requested == delivered;
  // Delivered, cancelled and rejected end here: no step leads out of them.
  return false;
}

bool OrderStatuses::canRetailerTransition(const QString& current, const QString& requested) {
  return current == pending && requested == cancelled;
}

bool OrderStatuses::canTransition(const QString& current, bool isRetailer, bool isWholesaler,
                                  const QString& requested) {
  if (!isSupported(current) || !isSupported(requested)) return false;
  // A repeated request is refused, so accepting twice cannot raise the version again.
  if (current == requested) return false;
  // A no from the retailer's table does not end the check: a business that is both parties can
  // still accept its own pending order as wholesaler.
  if (isRetailer && canRetailerTransition(current, requested)) return true;
  if (isWholesaler) return canWholesalerTransition(current, requested);
  return false;
}

}  // namespace zk
