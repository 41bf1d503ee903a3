// The life cycle of an order between a retailer and a wholesaler: the
// stored status values, their labels, who may move an order from which status
// to which, and the time-stamp field each status writes. Pure functions over
// status texts; comparisons are exact (no trimming, no case folding).
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

class OrderStatuses {
 public:
  static inline const QString pending = QStringLiteral("pending");
  static inline const QString accepted = QStringLiteral("accepted");
  static inline const QString packed = QStringLiteral("packed");
  static inline const QString dispatched = QStringLiteral("dispatched");
  static inline const QString delivered = QStringLiteral("delivered");
  static inline const QString cancelled = QStringLiteral("cancelled");
  static inline const QString rejected = QStringLiteral("rejected");

  // The seven statuses in life-cycle order.
  static const QStringList& supported();
  static bool isSupported(const QString& status);
  // "Pending", "Accepted" (also for "packed"), ...; "Unknown" otherwise.
  static QString getStatusLabel(const QString& status);
  // "acceptedAt", "packedAt", ...; "updatedAt" for "pending" and anything
  // unsupported.
  static QString timestampFieldFor(const QString& status);

  // The one gate of a status change: both statuses supported, a real change,
  // and a step the acting side's table allows (a business that is both sides
  // gets both tables).
  static bool canTransition(const QString& current, bool isRetailer, bool isWholesaler, const QString& requested);
  static bool canWholesalerTransition(const QString& current, const QString& requested);
  static bool canRetailerTransition(const QString& current, const QString& requested);

  static bool canRetailerCancel(const QString& status) { return status == pending; }
  static bool canWholesalerDeliver(const QString& status) { return status == dispatched; }
  static bool isAcceptedLike(const QString& status) { return status == accepted || status == packed; }
  static bool isTerminal(const QString& status) {
    return status == delivered || status == cancelled || status == rejected;
  }
};

}  // namespace zk
