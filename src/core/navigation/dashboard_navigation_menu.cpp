/*
 * Assembles the menu's three sections and decides whether an item is highlighted for a location.
 * Both sides of that comparison go through shellPathFromLocation, so trailing slashes and empty
 * locations do not matter. The matcher tests its special cases first and ends with a general
 * prefix rule, so the order of its checks is part of the result.
 */
#include "core/navigation/dashboard_navigation_menu.h"

#include <QUrl>

#include "core/constants/route_constants.h"
#include "core/navigation/app_back_route_policy.h"
#include "core/widgets/material_icon_codes.h"
#include "platform/routing/route_location.h"

namespace zk {

namespace {

using A = DashboardNavigationAction;

// Items without a page pass no path and are told apart by their action; isItemActive never
// highlights them.
DashboardNavigationItem item(const char* label, char16_t icon, char16_t activeIcon,
                             std::optional<QString> path, A action = A::route,
                             bool destructive = false) {
  return {QString::fromUtf8(label), icon, activeIcon, std::move(path), action, destructive};
}

// The query part of a location as written, or empty.
QString queryOf(const QString& location) {
  // Cuts out the text between the first "?" and a following "#": "/orders?tab=a#top" gives
  // "tab=a".
  const qsizetype q = location.indexOf(QLatin1Char('?'));
  if (q < 0) return {};
  QString query = location.mid(q + 1);
  const qsizetype hash = query.indexOf(QLatin1Char('#'));
  if (hash >= 0) query.truncate(hash);
  return query;
}

}  // namespace

std::vector<DashboardNavigationSection> DashboardNavigationMenu::sections(
    const std::optional<QString>& businessType, bool invoiceTemplatesEnabled,
    bool marketplaceEnabled) {
  namespace I = MaterialIcons;
  // A missing or empty type gets neither order nor marketplace entries, unlike the bottom bar,
  // which falls back to the order entry.
  const bool hasType = businessType && !businessType->isEmpty();
  const bool isRetailer = hasType && *businessType == QLatin1String("retailer");

  DashboardNavigationSection first{
      item("Dashboard", I::home, I::home, RouteConstants::dashboard),
      item("Inventory", I::inventory2, I::inventory2, RouteConstants::inventory),
      item("Invoices", I::receiptLong, I::receiptLong, RouteConstants::billing),
      item("Fast Bill", I::bolt, I::bolt, RouteConstants::fastBill),
  };
  if (invoiceTemplatesEnabled) {
    first.push_back(item("Invoice Templates", I::description, I::description, RouteConstants::templates));
  }
  if (isRetailer) {
    first.push_back(item("My Orders", I::shoppingBag, I::shoppingBag, RouteConstants::myOrders));
    first.push_back(item("Purchase History", I::history, I::history, RouteConstants::purchaseHistory));
    if (marketplaceEnabled) {
      first.push_back(item("Marketplace", I::storefront, I::storefront, RouteConstants::marketplace));
    }
  } else if (hasType) {
    first.push_back(item("Order", I::shoppingCart, I::shoppingCart, RouteConstants::incomingOrders));
  }
  // The marketplace switch gives a retailer the shop itself and other known types its settings.
  if (hasType && !isRetailer && marketplaceEnabled) {
    first.push_back(item("Marketplace Settings", I::visibility, I::visibility,
                         RouteConstants::manageMarketplace));
  }
  DashboardNavigationSection second{
      item("Customers", I::peopleOutline, I::people, RouteConstants::customers),
      item("Khata / Ledger", I::assignment, I::assignment, RouteConstants::khataLedger),
      item("Reports", I::barChart, I::barChart, RouteConstants::reports),
      item("Notifications", I::notificationsNone, I::notifications, RouteConstants::notifications),
  };
  DashboardNavigationSection third{
      item("Settings", I::settings, I::settings, RouteConstants::settings),
      item("Help & Support", I::headsetMic, I::headsetMic, RouteConstants::helpSupport, A::helpSupport),
      item("Share ZorviKavro", I::share, I::share, std::nullopt, A::shareZorviKavro),
      item("About", I::infoOutline, I::info, RouteConstants::about),
      item("Logout", I::logout, I::logout, std::nullopt, A::logout, true),
  };
  return {first, second, third};
}

QString shellPathFromLocation(const QString& location) {
  const QString path = AppBackRoutePolicy::normalizedPath(location);
  return path.isEmpty() ? RouteConstants::dashboard : path;
}

bool NavigationRouteMatcher::isItemActive(const std::optional<QString>& itemPath,
                                          const QString& currentLocation) {
  if (!itemPath || itemPath->isEmpty()) return false;
  const QString c = shellPathFromLocation(currentLocation);
  const QString i = shellPathFromLocation(*itemPath);
  const QString itemQuery = queryOf(*itemPath);
  const QString currentQuery = queryOf(currentLocation);
  // An item with its own query needs the same path and the identical query text, so the order of
  // parameters counts. The rules below are not reached for it.
  if (!itemQuery.isEmpty()) return c == i && currentQuery == itemQuery;
  const auto source =
      routing::RouteLocation::parse(currentLocation).queryValue(QStringLiteral("source"));
  // Order details opened from the purchase history carry this source. For
  // "/orders/7?source=purchase-history" the Purchase History item lights up, and the rule for
  // order details below does not apply.
  const bool fromPurchaseHistory = source == QStringLiteral("purchase-history");
  // Returns before the prefix rule, so neither "/orders/7" nor a filtered "/orders?tab=a"
  // highlights the plain order list.
  if (i == RouteConstants::orders) return c == RouteConstants::orders && currentQuery.isEmpty();
  if (i == RouteConstants::purchaseHistory) {
    return c == RouteConstants::purchaseHistory || fromPurchaseHistory;
  }
  if (i == RouteConstants::myOrders || i == RouteConstants::incomingOrders) {
    // Details such as "/orders/7" belong to whichever order list the menu shows. The purchase
    // history path is excluded by name so that this rule cannot light a second item there.
    if (c.startsWith(QLatin1String("/orders/")) && !fromPurchaseHistory &&
        c != RouteConstants::purchaseHistory) {
      return true;
    }
  }
  if (i == RouteConstants::marketplace) {
    // The cart and a wholesaler's shop count as part of the marketplace, whatever the prefix rule
    // would say.
    if (c == RouteConstants::marketplaceCart || c.startsWith(QLatin1String("/marketplace/wholesaler/"))) {
      return true;
    }
  }
  // The added "/" keeps the match on whole segments: an item at "/a" covers "/a/b" but not "/ab".
  return c == i || c.startsWith(i + QLatin1Char('/'));
}

}  // namespace zk
