/*
 * Expands an order list filter into stored statuses, trimming it first so that a blank filter
 * counts as none.
 */
#include "features/orders/domain/order_page.h"

namespace zk {

QStringList orderStatusFilterValues(const std::optional<QString>& filter) {
  const QString f = filter.value_or(QString()).trimmed();
  if (f.isEmpty()) return {};
  if (f == QLatin1String("confirmed")) return {QStringLiteral("pending"), QStringLiteral("accepted"), QStringLiteral("packed")};
  if (f == QLatin1String("processing"))
    return {QStringLiteral("pending"), QStringLiteral("accepted"), QStringLiteral("packed"), QStringLiteral("dispatched")};
  if (f == QLatin1String("returned")) return {QStringLiteral("rejected")};
  // Not checked against the supported statuses: " cancelled " gives just "cancelled".
  return {f};
}

}  // namespace zk
