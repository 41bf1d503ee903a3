// The menu of the sidebar and the drawer: items by business type and feature switches, and the
// rule that decides which item is highlighted for the current location.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace zk {

enum class DashboardNavigationAction { route, helpSupport, shareZorviKavro, logout };

struct DashboardNavigationItem {
  QString label;
  char16_t icon = 0;
  char16_t activeIcon = 0;
  std::optional<QString> path;
  DashboardNavigationAction action = DashboardNavigationAction::route;
  bool destructive = false;
  friend bool operator==(const DashboardNavigationItem&, const DashboardNavigationItem&) = default;
};

using DashboardNavigationSection = std::vector<DashboardNavigationItem>;

class DashboardNavigationMenu {
 public:
  // Three sections. A business type is "retailer" only when it is exactly that text.
  static std::vector<DashboardNavigationSection> sections(const std::optional<QString>& businessType,
                                                          bool invoiceTemplatesEnabled,
                                                          bool marketplaceEnabled);
};

// The path of a location as the shell, the menu and the bottom bar use it: the link's path
// (the text before "?" when it does not parse), trailing "/" removed, empty -> "/dashboard".
QString shellPathFromLocation(const QString& location);

class NavigationRouteMatcher {
 public:
  static bool isItemActive(const std::optional<QString>& itemPath, const QString& currentLocation);
};

}  // namespace zk
