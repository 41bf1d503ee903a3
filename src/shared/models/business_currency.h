// The two currencies a business may keep its books in.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/value/value.h"

namespace zk {

class BusinessCurrencyCodes {
 public:
  static inline const QString inr = QStringLiteral("INR");
  static inline const QString usd = QStringLiteral("USD");
  // Supported codes, in order.
  static const QStringList& all();

  // Trimmed and upper-cased when supported, else "INR" (also for a null text).
  static QString normalize(const QString& code);
  static bool isValid(const QString& code);
  // A stored currency field: any value as text, normalised; absent gives "INR".
  static QString fromJson(const Value& value);

  static QString symbol(const QString& code);      // "₹" or "$"
  static QString locale(const QString& code);      // "en_IN" or "en_US"
  static QString shortLabel(const QString& code);  // "INR (₹)" or "USD ($)"
};

}  // namespace zk
