// Two small rules shared by the dashboard statistics and the reports: who the
// customer of a stored bill is, and which side of an order a business takes.
#pragma once

#include <QString>

#include <optional>

#include "core/utils/value_text.h"
#include "platform/value/value.h"

namespace zk {

// "phone:" + the trimmed, lower-cased phone when there is one, else "name:" +
// the trimmed, lower-cased name, else none. A phone always wins, so bills
// with one phone and different names are one customer.
inline std::optional<QString> _customerKey(const ValueMap& billData) {
  const auto part = [&](const char* field) -> QString {
    const std::optional<QString> text = valueText(billData.value(QString::fromLatin1(field)));
    return text ? text->trimmed().toLower() : QString();
  };
  const QString phone = part("customerPhone");
  if (!phone.isEmpty()) return QStringLiteral("phone:") + phone;
  const QString name = part("customerName");
  if (!name.isEmpty()) return QStringLiteral("name:") + name;
  return std::nullopt;
}

// "wholesaler" only for exactly that type; anything else orders as a retailer.
inline QString _defaultRoleFor(const std::optional<QString>& businessType) {
  return businessType && *businessType == QStringLiteral("wholesaler") ? QStringLiteral("wholesaler")
                                                                       : QStringLiteral("retailer");
}
inline QString _defaultRoleFor(const QString& businessType) { return _defaultRoleFor(std::optional<QString>(businessType)); }

}  // namespace zk
