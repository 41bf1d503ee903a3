// Keys the business statistics group records by: the identity of a bill's
// customer and the side a business takes in orders.
#pragma once

#include <QString>

#include <optional>

namespace zk {

// "phone:" + the trimmed, lower-cased phone when that is not empty, else
// "name:" + the trimmed, lower-cased name when that is not empty, else none.
inline std::optional<QString> customerKey(const std::optional<QString>& phone, const std::optional<QString>& name) {
  const QString p = phone.value_or(QString()).trimmed().toLower();
  if (!p.isEmpty()) return QStringLiteral("phone:") + p;
  const QString n = name.value_or(QString()).trimmed().toLower();
  if (!n.isEmpty()) return QStringLiteral("name:") + n;
  return std::nullopt;
}

// A business type as its side in orders: "wholesaler" stays, anything else
// is "retailer".
inline QString defaultRoleFor(const QString& businessType) {
  return businessType == QLatin1String("wholesaler") ? QStringLiteral("wholesaler") : QStringLiteral("retailer");
}

}  // namespace zk
