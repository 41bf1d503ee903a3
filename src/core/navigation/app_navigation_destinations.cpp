/*
 * Builds the bottom bar's destinations for a business type and answers where the selection sits.
 * Callers take a list from barDestinations, ask shouldShow whether the bar belongs on the current
 * location, and use visualIndex to find the highlighted slot. A click goes the other way through
 * destinationForSlot. Destination indexes and slots differ by the optional centre slot, so the two
 * must not be mixed. Nothing is stored here: each answer depends on its arguments alone.
 */
#include "core/navigation/app_navigation_destinations.h"

#include "core/constants/route_constants.h"
#include "core/navigation/dashboard_navigation_menu.h"
#include "core/widgets/material_icon_codes.h"

namespace zk {

namespace {

bool isOrderListPath(const QString& path) {
  return path == RouteConstants::incomingOrders || path == RouteConstants::myOrders ||
         path == RouteConstants::orders;
}

}  // namespace

std::vector<AppNavigationDestination> AppNavigationDestinations::bottomNavFor(
    const std::optional<QString>& businessType) {
  namespace I = MaterialIcons;
  std::vector<AppNavigationDestination> out{
      {QStringLiteral("Dashboard"), RouteConstants::dashboard, I::home, I::home},
      {QStringLiteral("Inventory"), RouteConstants::inventory, I::inventory, I::inventory},
      {QStringLiteral("Invoices"), RouteConstants::billing, I::receiptLong, I::receiptLong},
  };
  // A missing type compares unequal to the text, so it takes the order entry just as an empty one
  // does.
  if (businessType == QStringLiteral("retailer")) {
    out.push_back({QStringLiteral("Marketplace"), RouteConstants::marketplace, I::storefront, I::storefront});
  } else {
    out.push_back({QStringLiteral("Order"), RouteConstants::incomingOrders, I::shoppingCart, I::shoppingCart});
  }
  return out;
}

std::vector<AppNavigationDestination> AppNavigationDestinations::barDestinations(
    const std::optional<QString>& businessType, bool marketplaceEnabled) {
  std::vector<AppNavigationDestination> out = bottomNavFor(businessType);
  if (!marketplaceEnabled) {
    // Only a retailer's list holds this path, so a retailer is left with three destinations and
    // the others keep four.
    std::erase_if(out, [](const AppNavigationDestination& d) { return d.path == RouteConstants::marketplace; });
  }
  return out;
}

bool ShellBottomNavigationPolicy::shouldShow(const std::optional<QString>& businessType,
                                             const QString& location, bool marketplaceEnabled) {
  if (!businessType || businessType->isEmpty()) return false;
  const QString p = shellPathFromLocation(location);
  if (p == RouteConstants::dashboard || p == RouteConstants::inventory || p == RouteConstants::billing) {
    return true;
  }
  // A retailer gets no bar on the order lists, and none on the marketplace while its switch is
  // off.
  if (*businessType == QLatin1String("retailer")) {
    return marketplaceEnabled && p == RouteConstants::marketplace;
  }
  return p == RouteConstants::orders || p == RouteConstants::incomingOrders;
}

std::optional<int> ShellBottomNavigationPolicy::destinationIndex(
    const QString& location, const std::vector<AppNavigationDestination>& destinations) {
  const QString p = shellPathFromLocation(location);
  // Fast bill belongs to the centre slot and is no destination, so visualIndex tests for it before
  // asking here.
  if (p == RouteConstants::fastBill) return std::nullopt;
  for (size_t i = 0; i < destinations.size(); ++i) {
    if (destinations[i].path == p) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> ShellBottomNavigationPolicy::visualIndex(
    const std::vector<AppNavigationDestination>& destinations, bool showCenterAction,
    const QString& location) {
  if (showCenterAction && shellPathFromLocation(location) == RouteConstants::fastBill) {
    return kCenterSlot;
  }
  const std::optional<int> index = destinationIndex(location, destinations);
  if (!index) return std::nullopt;
  if (!showCenterAction) return index;
  // The centre slot pushes the later destinations one to the right: indexes 0 and 1 stay, 2
  // becomes slot 3 and 3 becomes slot 4.
  return *index > 1 ? *index + 1 : *index;
}

std::optional<int> ShellBottomNavigationPolicy::destinationForSlot(int slot, bool showCenterAction,
                                                                   int destinationCount) {
  if (showCenterAction && slot == kCenterSlot) return std::nullopt;
  // Undoes the shift of visualIndex: slot 3 gives index 2 and slot 4 gives index 3. With three
  // destinations slot 4 is then out of range and yields none.
  const int index = (showCenterAction && slot > 1) ? slot - 1 : slot;
  if (index < 0 || index >= destinationCount) return std::nullopt;
  return index;
}

QString ShellBottomNavigationPolicy::barLabel(const AppNavigationDestination& destination) {
  return isOrderListPath(destination.path) ? QStringLiteral("Order") : destination.label;
}

std::pair<char16_t, char16_t> ShellBottomNavigationPolicy::barIcons(
    const AppNavigationDestination& d) {
  namespace I = MaterialIcons;
  if (d.path == RouteConstants::dashboard) return {I::gridView, I::gridView};
  if (d.path == RouteConstants::inventory) return {I::inventory2, I::inventory2};
  if (d.path == RouteConstants::billing) return {I::description, I::description};
  if (isOrderListPath(d.path)) return {I::shoppingBag, I::shoppingBag};
  // Destinations without a special bar icon, such as the marketplace, keep their own pair,
  // selected icon first.
  return {d.selectedIcon, d.icon};
}

}  // namespace zk
