// Two small rules shared by the dashboard statistics and the reports: who the
// customer of a stored bill is, and which side of an order a business takes.
#pragma once

#include <QString>

#include <optional>

#include "platform/value/value.h"
#include "shared/models/value_text.h"

namespace zk {

// "phone:" + the trimmed, lower-cased phone when that is not empty, else
// "name:" + the trimmed, lower-cased name when that is not empty, else none.
// A phone always wins, so bills with one phone and different names are one
// customer.
inline std::optional<QString> customerKey(const std::optional<QString>& phone, const std::optional<QString>& name) {
  const QString p = phone.value_or(QString()).trimmed().toLower();
  if (!p.isEmpty()) return QStringLiteral("phone:") + p;
  const QString n = name.value_or(QString()).trimmed().toLower();
  if (!n.isEmpty()) return QStringLiteral("name:") + n;
  return std::nullopt;
}

// The same key read from a stored bill's fields.
inline std::optional<QString> _customerKey(const ValueMap& billData) {
  return customerKey(valueText(billData.value(QStringLiteral("customerPhone"))),
                     valueText(billData.value(QStringLiteral("customerName"))));
}

// "wholesaler" only for exactly that type; anything else orders as a retailer.
inline QString defaultRoleFor(const QString& businessType) {
  return businessType == QLatin1String("wholesaler") ? QStringLiteral("wholesaler") : QStringLiteral("retailer");
}
inline QString _defaultRoleFor(const std::optional<QString>& businessType) {
  return defaultRoleFor(businessType.value_or(QString()));
}
inline QString _defaultRoleFor(const QString& businessType) { return defaultRoleFor(businessType); }

}  // namespace zk
