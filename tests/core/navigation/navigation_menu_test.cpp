/*
 * Checks which entries the navigation menu and the bottom bar offer for a business type and its
 * switches, and which of them is active at a location. The menu tests compare section labels and
 * match single routes. The bar tests take the destinations for a type and lay them out in slots,
 * where narrower windows get an extra centre slot that moves the later ones along by one.
 */
#include <gtest/gtest.h>

#include "core/navigation/app_navigation_destinations.h"
#include "core/navigation/dashboard_navigation_menu.h"

namespace zk {
namespace {

QStringList labels(const DashboardNavigationSection& section) {
  QStringList out;
  for (const auto& item : section) out << item.label;
  return out;
}

TEST(NavigationMenuTest, SectionsByTypeAndSwitches) {
  auto s = DashboardNavigationMenu::sections(QString("wholesaler"), true, true);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(labels(s[0]), QStringList({"Dashboard", "Inventory", "Invoices", "Fast Bill", "Invoice Templates",
                                       "Order", "Marketplace Settings"}));
  EXPECT_EQ(labels(s[1]), QStringList({"Customers", "Khata / Ledger", "Reports", "Notifications"}));
  EXPECT_EQ(labels(s[2]), QStringList({"Settings", "Help & Support", "Share ZorviKavro", "About", "Logout"}));
  // Logout has to stay the last entry of the last section, since it is looked up by position here.
  EXPECT_TRUE(s[2].back().destructive);
  EXPECT_EQ(s[2].back().action, DashboardNavigationAction::logout);

  // With both switches off the templates and marketplace entries go, while the retailer's own
  // orders and purchase history stay.
  s = DashboardNavigationMenu::sections(QString("retailer"), false, false);
  EXPECT_EQ(labels(s[0]), QStringList({"Dashboard", "Inventory", "Invoices", "Fast Bill", "My Orders",
                                       "Purchase History"}));
  s = DashboardNavigationMenu::sections(QString("retailer"), true, true);
  EXPECT_TRUE(labels(s[0]).contains("Marketplace"));
  EXPECT_FALSE(labels(s[0]).contains("Marketplace Settings"));
  // A missing type and an empty one are treated alike: no order or marketplace entries, although
  // both switches are on.
  for (const std::optional<QString>& none : {std::optional<QString>(), std::optional<QString>("")}) {
    s = DashboardNavigationMenu::sections(none, true, true);
    EXPECT_EQ(labels(s[0]), QStringList({"Dashboard", "Inventory", "Invoices", "Fast Bill", "Invoice Templates"}));
  }
  // A capital R is another type.
  s = DashboardNavigationMenu::sections(QString("Retailer"), true, true);
  // The type is compared with its case, so "Retailer" is not the retailer and gets the entries a
  // wholesaler has.
  EXPECT_TRUE(labels(s[0]).contains("Order"));
  EXPECT_TRUE(labels(s[0]).contains("Marketplace Settings"));
}

TEST(NavigationMenuTest, ActiveItemMatching) {
  struct Case {
    const char* item;
    const char* location;
    bool active;
  };
  // Paths match by whole segments: /inventory covers /inventory/p1/edit but not /inventory-extra.
  // /orders is stricter and matches only itself, without a query. An item with a query of its own
  // needs that query in the location. An order's details belong to /orders/my unless
  // source=purchase-history moves them to the history entry.
  const Case cases[] = {
      {"/orders/purchase-history", "/orders/o1?source=purchase-history", true},
      {"/orders/my", "/orders/o1?source=purchase-history", false},
      {"/orders/my", "/orders/o1", true},
      {"/orders/my", "/orders/marketplace", true},
      {"/orders/marketplace", "/orders/marketplace", true},
      {"/orders/marketplace", "/marketplace/cart", true},
      {"/orders/marketplace", "/marketplace/wholesaler/w1", true},
      {"/orders/my", "/orders/purchase-history", false},
      {"/orders", "/orders", true},
      {"/orders", "/orders?status=pending", false},
      {"/orders", "/orders/o1", false},
      {"/inventory", "/inventory/p1/edit", true},
      {"/inventory", "/inventory-extra", false},
      {"/dashboard", "", true},
      {"/dashboard", "/dashboard/", true},
      {"/settings", "/settings/security", true},
      {"/billing?tab=x", "/billing?tab=x", true},
      {"/billing?tab=x", "/billing", false},
  };
  for (const Case& c : cases) {
    // Each item is judged alone, so two can be active at once: /orders/marketplace activates both
    // /orders/my and /orders/marketplace.
    EXPECT_EQ(NavigationRouteMatcher::isItemActive(QString(c.item), c.location), c.active)
        << c.item << " at " << c.location;
  }
  EXPECT_FALSE(NavigationRouteMatcher::isItemActive(std::nullopt, "/dashboard"));
  // An empty route on the item is never active here, whereas an empty location counts as the
  // dashboard in the table above.
  EXPECT_FALSE(NavigationRouteMatcher::isItemActive(QString(), "/dashboard"));
}

// Slot labels of the bar, the centre slot written "*".
QStringList slots(const std::optional<QString>& type, bool marketplace, int width) {
  const auto d = AppNavigationDestinations::barDestinations(type, marketplace);
  const bool center = ShellBottomNavigationPolicy::showsCenterAction(width);
  QStringList out;
  for (int i = 0; i < ShellBottomNavigationPolicy::slotCount(int(d.size()), center); ++i) {
    // The centre slot has no destination and gives an empty index. With four destinations, slots
    // 0, 1, 3 and 4 stand for destinations 0, 1, 2 and 3, and slot 2 is the centre.
    auto index = ShellBottomNavigationPolicy::destinationForSlot(i, center, int(d.size()));
    out << (index ? ShellBottomNavigationPolicy::barLabel(d[size_t(*index)]) : QString("*"));
  }
  return out;
}

std::optional<int> selected(const std::optional<QString>& type, bool marketplace, int width,
                            const QString& location) {
  const auto d = AppNavigationDestinations::barDestinations(type, marketplace);
  // The result is a slot and not a place in d: /billing is destination 2 but slot 3 when the
  // centre slot is there. Empty means that nothing is selected.
  return ShellBottomNavigationPolicy::visualIndex(d, ShellBottomNavigationPolicy::showsCenterAction(width),
                                                  location);
}

TEST(BottomBarTest, SlotsAndSelectionAt900And1024) {
  // 1024 is the last width with a centre slot, so both widths have to give the same results.
  for (int width : {900, 1024}) {
    EXPECT_EQ(slots(QString("retailer"), true, width),
              QStringList({"Dashboard", "Inventory", "*", "Invoices", "Marketplace"}));
    EXPECT_EQ(selected(QString("retailer"), true, width, "/dashboard"), 0);
    EXPECT_EQ(selected(QString("retailer"), true, width, "/orders/marketplace"), 4);
    EXPECT_EQ(selected(QString("retailer"), true, width, "/billing"), 3);
    // The fast bill is not among the destinations and is selected through the centre slot, so at
    // 1025, where that slot is gone, nothing is selected for it.
    EXPECT_EQ(selected(QString("retailer"), true, width, "/fast-bill"), 2);
    // With three destinations the centre stays at slot 2, which leaves Invoices alone on its
    // right.
    EXPECT_EQ(slots(QString("retailer"), false, width), QStringList({"Dashboard", "Inventory", "*", "Invoices"}));
    EXPECT_EQ(slots(QString("wholesaler"), true, width),
              QStringList({"Dashboard", "Inventory", "*", "Invoices", "Order"}));
    // The Order slot answers to /orders/incoming and not to /orders itself.
    EXPECT_EQ(selected(QString("wholesaler"), true, width, "/orders"), std::nullopt);
    EXPECT_EQ(selected(QString("wholesaler"), true, width, "/orders/incoming"), 4);
  }
  // Wider than 1024: no centre slot.
  EXPECT_EQ(slots(QString("retailer"), true, 1025), QStringList({"Dashboard", "Inventory", "Invoices", "Marketplace"}));
  EXPECT_EQ(selected(QString("retailer"), true, 1025, "/billing"), 2);
  EXPECT_EQ(selected(QString("retailer"), true, 1025, "/fast-bill"), std::nullopt);
}

TEST(BottomBarTest, WhenTheBarIsShown) {
  using P = ShellBottomNavigationPolicy;
  EXPECT_TRUE(P::shouldShow(QString("retailer"), "/dashboard", true));
  EXPECT_TRUE(P::shouldShow(QString("retailer"), "/orders/marketplace", true));
  // With the marketplace off the retailer's bar has no Marketplace slot, and the bar is hidden on
  // that page too.
  EXPECT_FALSE(P::shouldShow(QString("retailer"), "/orders/marketplace", false));
  EXPECT_FALSE(P::shouldShow(QString("retailer"), "/orders/my", true));
  // Shown here although no slot is selected at /orders: showing the bar and choosing a slot are
  // decided separately.
  EXPECT_TRUE(P::shouldShow(QString("wholesaler"), "/orders", true));
  EXPECT_TRUE(P::shouldShow(QString("wholesaler"), "/orders/incoming?status=new", true));
  // The fast bill hides the bar for both types, even though the centre slot would be selected
  // there.
  EXPECT_FALSE(P::shouldShow(QString("wholesaler"), "/fast-bill", true));
  EXPECT_FALSE(P::shouldShow(QString("retailer"), "/fast-bill", true));
  // Without a type the bar stays hidden even on the dashboard, and an empty string counts as no
  // type.
  EXPECT_FALSE(P::shouldShow(std::nullopt, "/dashboard", true));
  EXPECT_FALSE(P::shouldShow(QString(""), "/dashboard", true));
  EXPECT_FALSE(P::shouldShow(QString("wholesaler"), "/settings", true));
}

}  // namespace
}  // namespace zk
