/*
 * Turns a notification into an in-application location to open, or into none. The structured order
 * and product fields are tried first; when they do not suffice, the target text goes through
 * safeNotificationRoute. That function refuses what points outside the application and compares
 * the path with a fixed list and a few id shapes. Product, bill, customer and ledger locations are
 * rebuilt from the id alone, while the other matches keep their query and fragment.
 */
#include "features/notifications/presentation/utils/notification_route_resolver.h"

#include <QUrl>
#include <QUrlQuery>

#include "core/constants/route_constants.h"
#include "platform/value/json.h"

namespace zk {
namespace {

QString dataText(const AppNotification& n, const char* key) {
  // A null value gives empty text, which the callers treat as absent. A value that is not a string
  // is written as JSON, so a numeric id 42 becomes "42".
  const Value& v = n.data().value(QString::fromLatin1(key));
  if (v.isNull()) return {};
  return v.isString() ? v.toString() : json::encodeToString(v);
}

const QStringList& fixedLocations() {
  static const QStringList fixed{QStringLiteral("/orders/marketplace"), QStringLiteral("/settings"),
                                 QStringLiteral("/settings/security/account-deletion"), QStringLiteral("/orders/my"),
                                 QStringLiteral("/orders/incoming"), QStringLiteral("/dashboard"),
                                 QStringLiteral("/inventory"), QStringLiteral("/billing"), QStringLiteral("/customers"),
                                 QStringLiteral("/khata-ledger")};
  return fixed;
}

}  // namespace

std::optional<QString> notificationRouteFor(const AppNotification& notification) {
  if (notification.isOrderNotification()) {
    // The typed field wins and the data map is read when it is empty. The order location needs
    // both ids and one of two exact view types; if one is missing, control falls through to the
    // target text.
    QString orderId = notification.orderId.value_or(QString());
    if (orderId.isEmpty()) orderId = dataText(notification, "orderId");
    const QString viewType = dataText(notification, "viewType");
    QString businessId = notification.receiverBusinessId.value_or(QString());
    if (businessId.isEmpty()) businessId = notification.businessId;
    if (!orderId.isEmpty() && !businessId.isEmpty() &&
        (viewType == QLatin1String("retailer") || viewType == QLatin1String("wholesaler")))
      return RouteConstants::orderDetailsByIdLocationForNotification(businessId, orderId, viewType);
  }
  if (notification.type == QLatin1String("low_stock")) {
    const QString productId = dataText(notification, "productId");
    if (!productId.isEmpty()) return RouteConstants::productDetailsLocation(productId);
  }
  return safeNotificationRoute(notification.targetScreen);
}

std::optional<QString> safeNotificationRoute(const std::optional<QString>& target) {
  if (!target || target->trimmed().isEmpty()) return std::nullopt;
  const QUrl url(target->trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  // A scheme or host would lead out of the application. The test on "//" also catches "///x",
  // whose authority is empty.
  if (!url.scheme().isEmpty() || !url.authority().isEmpty() || target->trimmed().startsWith(QLatin1String("//")))
    return std::nullopt;
  // Decoding happens before the split, so "%2F" counts as a separator: "/billing/a%2Fb" has three
  // segments and matches nothing.
  const QString rawPath = url.path(QUrl::FullyDecoded);
  if (!rawPath.startsWith(QLatin1Char('/'))) return std::nullopt;
  // Lets "/inventory/" match the fixed "/inventory"; the size test keeps a lone "/" from becoming
  // empty.
  QString path = rawPath;
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);

  auto candidate = [&url](const QString& p) {
    QUrl out;
    out.setPath(p);
    if (url.hasQuery()) {
      // One value per name, the last one given.
      QUrlQuery in(url);
      QUrlQuery single;
      for (const auto& [name, value] : in.queryItems(QUrl::FullyDecoded)) {
        // Removing the name first lets the later value win: "a=1&b=2&a=3" ends as "b=2&a=3".
        single.removeAllQueryItems(name);
        single.addQueryItem(name, value);
      }
      out.setQuery(single);
    }
    if (url.hasFragment()) out.setFragment(url.fragment());
    return out.toString();
  };
  if (path == QLatin1String("/marketplace")) return candidate(QStringLiteral("/orders/marketplace"));
  if (fixedLocations().contains(path)) return candidate(path);

  // The split uses the path with its trailing slashes, so "/billing/42/" has a third, empty
  // segment and is refused.
  const QStringList segments = rawPath.mid(1).split(QLatin1Char('/'));
  const int n = static_cast<int>(segments.size());
  const QString first = segments.value(0);
  const QString id = segments.value(1);
  // "add" and "settings" are reserved words in the id position and must not be taken for a product
  // id.
  if (n == 2 && first == QLatin1String("inventory") && !id.isEmpty() && id != QLatin1String("add") &&
      id != QLatin1String("settings"))
    return RouteConstants::productDetailsLocation(id);
  if (n == 2 && first == QLatin1String("billing") && !id.isEmpty() && id != QLatin1String("create"))
    return RouteConstants::billDetailsLocation(id);
  if (n == 2 && first == QLatin1String("customers") && !id.isEmpty() && id != QLatin1String("add"))
    return RouteConstants::customerDetailsLocation(id);
  if (n == 3 && first == QLatin1String("khata-ledger") && !id.isEmpty() && segments.at(2) == QLatin1String("transactions"))
    return RouteConstants::khataLedgerTransactionsLocation(id);
  static const QStringList notOrders{QStringLiteral("marketplace"), QStringLiteral("my"),
                                     QStringLiteral("purchase-history"), QStringLiteral("incoming")};
  if (n == 2 && first == QLatin1String("orders") && !id.isEmpty() && !notOrders.contains(id)) return candidate(path);
  if (n == 3 && first == QLatin1String("orders") && !id.isEmpty() && id != QLatin1String("create") &&
      !segments.at(2).isEmpty())
    return candidate(path);
  return std::nullopt;
}

}  // namespace zk
