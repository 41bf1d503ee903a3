// The payment modes of bills and orders, as stored.
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

class PaymentModes {
 public:
  static inline const QString cash = QStringLiteral("cash");
  static inline const QString upi = QStringLiteral("upi");
  static inline const QString bankTransfer = QStringLiteral("bank_transfer");
  static inline const QString credit = QStringLiteral("credit");

  static const QStringList& all() {
    static const QStringList modes = {cash, upi, bankTransfer, credit};
    return modes;
  }
  // Case-sensitive: exactly one of the four modes.
  static bool isSupported(const QString& mode) { return all().contains(mode); }
};

}  // namespace zk
