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
  // What a bill or a receipt prints for a stored mode, whatever its letter case: "Cash" (also for
  // none), "UPI", "Bank Transfer", "Credit"; another mode word by word, "_" read as a space.
  static QString label(const QString& mode) {
    const QString m = mode.trimmed().toLower();
    if (m.isEmpty() || m == cash) return QStringLiteral("Cash");
    if (m == upi) return QStringLiteral("UPI");
    if (m == bankTransfer) return QStringLiteral("Bank Transfer");
    if (m == credit) return QStringLiteral("Credit");
    QStringList words;
    for (const QString& word : m.split(QLatin1Char('_'), Qt::SkipEmptyParts)) words << word.left(1).toUpper() + word.mid(1);
    return words.join(QLatin1Char(' '));
  }
};

}  // namespace zk
