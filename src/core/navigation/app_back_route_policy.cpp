/*
 * Works out where back leads from the text of a location, with the business type or cart
 * wholesaler passed in where the path is not enough. It does not navigate, and its only stored
 * data are constant lists. A location is first reduced to its normalised path, without the query,
 * and then compared whole, by prefix or by segments. parentFallbackLocation climbs one level at a
 * time, and shouldHandleRouteBack joins it with the order details test and the list of handled
 * locations to tell whether the policy covers a place.
 */
#include "core/navigation/app_back_route_policy.h"

#include <QUrl>

#include "core/constants/route_constants.h"
#include "core/navigation/route_back_source.h"
#include "platform/routing/route_location.h"

namespace zk {

namespace {

bool startsWith(const QString& path, const char* prefix) {
  return path.startsWith(QLatin1String(prefix));
}

}  // namespace

QString AppBackRoutePolicy::normalizedPath(const QString& location) {
  QString path;
  // Strict parsing rejects malformed locations instead of repairing them; those are simply cut at
  // the first question mark.
  const QUrl url(location, QUrl::StrictMode);
  if (url.isValid()) {
    // The path stays percent-encoded so that an encoded slash inside an id does not become a
    // separator: "/orders/a%2Fb" keeps two segments, not three.
    path = url.path(QUrl::FullyEncoded);
  } else {
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    path = q >= 0 ? location.left(q) : location;
  }
  return routing::normalizePath(path);
}

// Drops one leading slash and splits at the rest, so "/orders/42" gives "orders" and "42", while
// "/" gives an empty list. Empty parts between or after slashes are kept and count towards the
// size that callers test.
QStringList AppBackRoutePolicy::segments(const QString& path) {
  QString rest = path;
  if (rest.startsWith(QLatin1Char('/'))) rest.remove(0, 1);
  if (rest.isEmpty()) return {};
  return rest.split(QLatin1Char('/'));
}

bool AppBackRoutePolicy::isDashboardLocation(const QString& location) {
  return normalizedPath(location) == RouteConstants::dashboard;
}

// Looks only at the first two segments: "/orders/42" and "/orders/42/items" are order details,
// "/orders/my" and "/orders/create/7" are not. A new fixed page under "/orders/" must be added to
// the reserved words, or its name is taken for an order id.
bool AppBackRoutePolicy::isOrderDetailsPath(const QString& path) {
  const QStringList s = segments(path);
  if (s.size() < 2 || s[0] != QLatin1String("orders")) return false;
  static const QStringList reserved = {QStringLiteral("my"), QStringLiteral("incoming"),
                                       QStringLiteral("purchase-history"),
                                       QStringLiteral("marketplace"), QStringLiteral("create")};
  return !reserved.contains(s[1]);
}

// Gives the level directly above, or none when the location has no parent here. Repeated backs
// climb step by step: account deletion leads to security, and security, being one of the settings
// children, leads to settings. The more specific billing prefix is tested before the segment
// rules, and the later checks rely on earlier ones having returned.
std::optional<QString> AppBackRoutePolicy::parentFallbackLocation(const QString& location) {
  const QString p = normalizedPath(location);
  const QStringList s = segments(p);
  if (p == RouteConstants::requestAccountDeletion) return RouteConstants::security;
  static const QStringList settingsChildren = {
      RouteConstants::security,          RouteConstants::appearance,
      RouteConstants::language,          RouteConstants::businessProfileEdit,
      RouteConstants::invoiceSettings,   RouteConstants::inventorySettings,
      RouteConstants::paymentSettings,   RouteConstants::notificationSettings,
      RouteConstants::syncSettings,      RouteConstants::printerConnection};
  if (settingsChildren.contains(p)) return RouteConstants::settings;
  if (p == RouteConstants::templates) return RouteConstants::dashboard;
  if (startsWith(p, "/templates/") && p.endsWith(QLatin1String("/preview"))) {
    return RouteConstants::templates;
  }
  if (p == RouteConstants::profitAndLossEntries) return RouteConstants::profitAndLossReport;
  static const QStringList reportChildren = {
      RouteConstants::salesReport, RouteConstants::inventoryReport, RouteConstants::paymentReport,
      RouteConstants::profitAndLossReport, RouteConstants::gstReport};
  if (reportChildren.contains(p)) return RouteConstants::reports;
  if (p == RouteConstants::manageMarketplace) return RouteConstants::settings;
  if (p == RouteConstants::marketplaceCoupons) return RouteConstants::manageMarketplace;
  if (p == RouteConstants::createMarketplaceCoupon) return RouteConstants::marketplaceCoupons;
  if (startsWith(p, "/marketplace/coupons/edit/")) return RouteConstants::marketplaceCoupons;
  if (startsWith(p, "/marketplace/wholesaler/")) return RouteConstants::marketplace;
  if (p == RouteConstants::createBill) return RouteConstants::billing;
  if (startsWith(p, "/billing/preview/")) return RouteConstants::billing;
  // Takes a single bill such as "/billing/7". The words "create" and "preview" are fixed route
  // names rather than bill ids, so they are kept out of this rule.
  if (s.size() == 2 && s[0] == QLatin1String("billing") && s[1] != QLatin1String("create") &&
      s[1] != QLatin1String("preview")) {
    return RouteConstants::billing;
  }
  // "/billing/7/thermal-preview" leads to the bill itself, "/billing/7", from which the next back
  // leads to billing.
  if (s.size() == 3 && s[0] == QLatin1String("billing") &&
      s[2] == QLatin1String("thermal-preview")) {
    // The segment is already in its encoded form.
    return QStringLiteral("/billing/") + s[1];
  }
  if (p == RouteConstants::fastBill) return RouteConstants::dashboard;
  if (p == RouteConstants::addProduct) return RouteConstants::inventory;
  if (s.size() >= 2 && s[0] == QLatin1String("inventory")) return RouteConstants::inventory;
  if (p == RouteConstants::addCustomer) return RouteConstants::customers;
  if (s.size() >= 2 && s[0] == QLatin1String("customers")) return RouteConstants::customers;
  if (s.size() == 3 && s[0] == QLatin1String("khata-ledger") &&
      s[2] == QLatin1String("transactions")) {
    return RouteConstants::khataLedger;
  }
  // An order being created goes back to the wholesaler it is for: "/orders/create/7" becomes
  // "/marketplace/wholesaler/7". The id is put in as it stands in the encoded path; encoding it
  // again would change it.
  if (s.size() == 3 && s[0] == QLatin1String("orders") && s[1] == QLatin1String("create")) {
    return QStringLiteral("/marketplace/wholesaler/") + s[2];
  }
  return std::nullopt;
}

const QStringList& AppBackRoutePolicy::entryLocations() {
  static const QStringList list = {RouteConstants::splash, RouteConstants::login,
                                   RouteConstants::authProcessing, RouteConstants::accountDeleted,
                                   RouteConstants::businessSetup};
  return list;
}

// Compared with the whole normalised path, so an entry does not cover the pages below it. An entry
// that has no parent gets the dashboard as its target in routeBackDestination, which makes adding
// a location here a change of behaviour and not just of a yes or no answer.
const QStringList& AppBackRoutePolicy::handledLocations() {
  static const QStringList list = {
      QStringLiteral("/dashboard"),
      QStringLiteral("/inventory"),
      QStringLiteral("/billing"),
      QStringLiteral("/fast-bill"),
      QStringLiteral("/templates"),
      QStringLiteral("/orders"),
      QStringLiteral("/orders/my"),
      QStringLiteral("/orders/purchase-history"),
      QStringLiteral("/orders/incoming"),
      QStringLiteral("/orders/marketplace"),
      QStringLiteral("/marketplace/cart"),
      QStringLiteral("/marketplace/manage"),
      QStringLiteral("/reports"),
      QStringLiteral("/notifications"),
      QStringLiteral("/settings"),
      QStringLiteral("/settings/appearance"),
      QStringLiteral("/settings/language"),
      QStringLiteral("/settings/security"),
      QStringLiteral("/settings/security/account-deletion"),
      QStringLiteral("/settings/business-profile"),
      QStringLiteral("/settings/invoice"),
      QStringLiteral("/settings/inventory"),
      QStringLiteral("/settings/payment"),
      QStringLiteral("/settings/notifications"),
      QStringLiteral("/settings/sync"),
      QStringLiteral("/settings/printer-connection"),
      QStringLiteral("/help-support"),
      QStringLiteral("/about"),
      QStringLiteral("/customers"),
      QStringLiteral("/khata-ledger"),
      QStringLiteral("/reports/sales"),
      QStringLiteral("/reports/inventory"),
      QStringLiteral("/reports/payments"),
      QStringLiteral("/reports/profit-loss"),
      QStringLiteral("/reports/profit-loss/entries"),
      QStringLiteral("/reports/gst"),
      QStringLiteral("/marketplace/coupons"),
      QStringLiteral("/marketplace/coupons/create"),
  };
  return list;
}

// "/dashboard" is in the list, so the answer there is true although routeBackDestination gives no
// destination for it. A location outside the list still counts when it has a parent, such as
// "/customers/5".
bool AppBackRoutePolicy::shouldHandleRouteBack(const QString& location) {
  const QString p = normalizedPath(location);
  if (startsWith(p, "/marketplace/wholesaler/") || startsWith(p, "/marketplace/coupons/edit/")) {
    return true;
  }
  if (isOrderDetailsPath(p)) return true;
  if (handledLocations().contains(p)) return true;
  return parentFallbackLocation(location).has_value();
}

// The fast bill page is the one exception: the general policy handles it, with the dashboard as
// its parent, but the shell is told to leave it alone.
bool AppBackRoutePolicy::shouldHandleShellRouteBack(const QString& location) {
  if (normalizedPath(location) == RouteConstants::fastBill) return false;
  return shouldHandleRouteBack(location);
}

// Goes from the most specific hint to the least: the source carried in the location, the purchase
// history mark, the view type, then the active business type. The query therefore wins over the
// account: "/orders/42?viewType=retailer" leads to my orders even while a wholesaler business is
// active. An absent value equals none of the compared texts and falls through, ending at the
// general orders page.
QString AppBackRoutePolicy::orderDetailsFallbackLocation(
    const QString& location, const std::optional<QString>& activeBusinessType) {
  if (auto source = RouteBackSource::sourceFromLocation(location)) return *source;
  const routing::RouteLocation parsed = routing::RouteLocation::parse(location);
  if (parsed.queryValue(QStringLiteral("source")) == QStringLiteral("purchase-history")) {
    return RouteConstants::purchaseHistory;
  }
  const auto viewType = parsed.queryValue(QStringLiteral("viewType"));
  if (viewType == QStringLiteral("wholesaler")) return RouteConstants::incomingOrders;
  if (viewType == QStringLiteral("retailer")) return RouteConstants::myOrders;
  if (activeBusinessType == QStringLiteral("wholesaler")) return RouteConstants::incomingOrders;
  if (activeBusinessType == QStringLiteral("retailer")) return RouteConstants::myOrders;
  return RouteConstants::orders;
}

// Leads back to the shop the cart was filled from, or to the marketplace when the id is empty.
QString AppBackRoutePolicy::cartFallbackLocation(const QString& cartWholesalerBusinessId) {
  if (!cartWholesalerBusinessId.isEmpty()) {
    return RouteConstants::marketplaceWholesalerLocation(cartWholesalerBusinessId);
  }
  return RouteConstants::marketplace;
}

}  // namespace zk
