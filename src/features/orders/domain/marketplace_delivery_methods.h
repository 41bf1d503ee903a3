// The older two-valued delivery method of an order ("delivery" or "pickup"),
// beside the marketplace's three delivery types.
#pragma once

#include <QString>

namespace zk {

struct MarketplaceDeliveryMethods {
  static inline const QString delivery = QStringLiteral("delivery");
  static inline const QString pickup = QStringLiteral("pickup");

  // Trimmed and lower-cased: "delivery" and "home delivery" give "delivery",
  // anything else "pickup".
  static QString normalize(const QString& method) {
    const QString m = method.trimmed().toLower();
    return m == QLatin1String("delivery") || m == QLatin1String("home delivery") ? delivery : pickup;
  }
  // "Delivery" or "Self Pickup".
  static QString label(const QString& method) {
    return normalize(method) == delivery ? QStringLiteral("Delivery") : QStringLiteral("Self Pickup");
  }
};

}  // namespace zk
