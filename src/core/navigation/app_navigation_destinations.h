// The bottom bar's destinations and the rules of when it is shown and which slot is selected.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace zk {

struct AppNavigationDestination {
  QString label;
  QString path;
  char16_t icon = 0;
  char16_t selectedIcon = 0;
  friend bool operator==(const AppNavigationDestination&, const AppNavigationDestination&) = default;
};

class AppNavigationDestinations {
 public:
  // Four destinations; the fourth is the marketplace for a retailer, the orders otherwise.
  static std::vector<AppNavigationDestination> bottomNavFor(const std::optional<QString>& businessType);
  // The bar's destinations: without the marketplace while its switch is off.
  static std::vector<AppNavigationDestination> barDestinations(
      const std::optional<QString>& businessType, bool marketplaceEnabled);
};

class ShellBottomNavigationPolicy {
 public:
  // The centre "Fast Bill" slot.
  static constexpr int kCenterSlot = 2;

  static bool shouldShow(const std::optional<QString>& businessType, const QString& location,
                         bool marketplaceEnabled);
  static std::optional<int> destinationIndex(const QString& location,
                                             const std::vector<AppNavigationDestination>& destinations);
  static std::optional<int> visualIndex(const std::vector<AppNavigationDestination>& destinations,
                                        bool showCenterAction, const QString& location);
  // The centre action is shown on a window 1024 wide or narrower.
  static bool showsCenterAction(int windowWidth) { return windowWidth <= 1024; }
  // The destination in slot `slot`, or none for the centre slot (or a slot out of range).
  static std::optional<int> destinationForSlot(int slot, bool showCenterAction, int destinationCount);
  static int slotCount(int destinationCount, bool showCenterAction) {
    return destinationCount + (showCenterAction ? 1 : 0);
  }
  // The label a destination shows: "Order" for every order list.
  static QString barLabel(const AppNavigationDestination& destination);
  // The icons a bar item shows (selected, idle).
  static std::pair<char16_t, char16_t> barIcons(const AppNavigationDestination& destination);
};

}  // namespace zk
