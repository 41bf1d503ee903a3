// The retailer's purchase history: its card's pieces, the date presets, and
// the screen over orders placed through the real store.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTimeZone>

#include "core/providers/marketplace_cart_provider.h"
#include "core/widgets/app_button.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/confirmation_dialog.h"
#include "features/orders/orders_test_world.h"
#include "features/orders/presentation/screens/purchase_history_screen.h"
#include "features/orders/presentation/widgets/orders_page_footer.h"
#include "features/orders/presentation/widgets/purchase_history_order_card.h"
#include "support/menu_button_look.h"

namespace zk {
namespace {

using test::runTask;
using test::waitUntil;
using Preset = PurchaseHistoryScreen::DatePreset;

TEST(PurchaseHistoryCardTest, InitialsMenuAndPaymentLabels) {
  const std::vector<std::pair<const char*, const char*>> initials = {
      {"", "??"}, {"   ", "??"}, {"w", "W"}, {"wasim", "WA"}, {"  Wasim   big  Traders", "WB"}};
  for (const auto& [name, expected] : initials)
    EXPECT_EQ(PurchaseHistoryOrderCard::initials(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;

  Order o;
  o.status = "delivered";
  EXPECT_EQ(PurchaseHistoryOrderCard::menuEntries(o),
            QStringList({"View Details", "Download Invoice", "Share Invoice", "Reorder"}));
  // Only the status changes between these checks, so it alone decides the entries: an open order
  // has no invoice to offer, and a cancelled or rejected one loses Reorder as well.
  o.status = "pending";
  EXPECT_EQ(PurchaseHistoryOrderCard::menuEntries(o), QStringList({"View Details", "Reorder"}));
  for (const char* ended : {"cancelled", "rejected"}) {
    o.status = ended;
    EXPECT_EQ(PurchaseHistoryOrderCard::menuEntries(o), QStringList({"View Details"}));
  }
  EXPECT_EQ(PurchaseHistoryOrderCard::paymentModeLabel("cash"), "COD");
  // Cash has a label of its own. The other modes are upper-cased with the underscore turned into a
  // space, so "bank_transfer" reads BANK TRANSFER.
  EXPECT_EQ(PurchaseHistoryOrderCard::paymentModeLabel("bank_transfer"), "BANK TRANSFER");
  EXPECT_EQ(PurchaseHistoryOrderCard::paymentModeLabel("cheque"), "CHEQUE");
}

// The ⋮ alone stands for the order's menu, as on every other menu button: no toolkit arrow beside it.
TEST(PurchaseHistoryCardTest, TheMenuButtonShowsNoDropDownArrow) {
  ThemeController::instance().attach(qApp);
  Order o;
  o.orderId = "o1";
  o.status = "delivered";
  PurchaseHistoryOrderCard card(o, [] {}, {});
  card.resize(720, 220);
  card.show();
  // Delivers the pending show and layout events, so the button has its final look before it is
  // painted.
  QCoreApplication::processEvents();
  // A tool button without a menu paints no arrow anyway, so the check below would prove nothing if
  // the menu were missing.
  ASSERT_NE(card.menuButton()->menu(), nullptr);
  EXPECT_FALSE(test::paintsMenuIndicator(card.menuButton()));
}

TEST(PurchaseHistoryPresetTest, TheMarkedPresetFollowsTheKeptDate) {
  // The kept dates are built as local dates while now names its zone. Both must mean the same
  // zone, or the presets' first days would shift on a machine set elsewhere.
  qputenv("TZ", "Asia/Kolkata");
  const QDateTime now(QDate(2026, 3, 20), QTime(10, 0), QTimeZone("Asia/Kolkata"));
  auto at = [](int y, int m, int d) { return DateTime::local(y, m, d); };
  EXPECT_EQ(PurchaseHistoryScreen::activeDatePreset(std::nullopt, now), Preset::all);
  EXPECT_EQ(PurchaseHistoryScreen::activeDatePreset(at(2026, 3, 1), now), Preset::thisMonth);
  // Three calendar months back from 20 March 2026 is 20 December 2025, with the day of the month
  // kept.
  EXPECT_EQ(PurchaseHistoryScreen::activeDatePreset(at(2025, 12, 20), now), Preset::last3Months);
  // Last month's first day, kept past its month, no longer marks this month.
  EXPECT_EQ(PurchaseHistoryScreen::activeDatePreset(at(2026, 2, 1), now), Preset::all);
  // 1 January lies inside the last three months, yet marks no such preset: the kept date must
  // equal a preset's first day, not merely fall within its span.
  EXPECT_EQ(PurchaseHistoryScreen::activeDatePreset(at(2026, 1, 1), now), Preset::all);
}

TEST(PurchaseHistoryReorderTest, TheCartCarriesTheOrderedLinesAsOrdered) {
  Order o;
  o.retailerOwnerUid = "ur";
  o.retailerBusinessId = "r1";
  o.retailerBusinessName = "Ravi Stores";
  o.wholesalerBusinessId = "w1";
  o.wholesalerBusinessName = "Wasim Traders";
  OrderItem a;
  a.productId = "p1";
  a.productName = "Rice";
  a.unit = "bag";
  a.quantity = 3;
  a.sellingPrice = 0.1;
  a.subtotal = 0.3;
  // The copy keeps the name, unit and price, so the two lines differ only in product, quantity and
  // subtotal.
  OrderItem b = a;
  b.productId = "p2";
  b.quantity = 2;
  b.subtotal = 0.2;
  o.items = {a, b};
  const MarketplaceCart cart = reorderCartFor(o, DateTime::utc(2026, 3, 1));
  EXPECT_EQ(cart.ownerUserId, "ur");
  EXPECT_EQ(cart.ownerBusinessId, "r1");
  EXPECT_EQ(cart.retailerBusinessName, "Ravi Stores");
  EXPECT_EQ(cart.wholesalerBusinessName, "Wasim Traders");
  ASSERT_EQ(cart.items.size(), 2u);
  // The order's lines were given no wholesaler, so the id on a cart line has to come from the
  // order itself.
  EXPECT_EQ(cart.items[1].wholesalerBusinessId, "w1");
  // The totals add up the lines: 3 + 2 pieces, and 0.3 + 0.2, which is exactly 0.5 in doubles, so
  // the plain comparison below holds.
  EXPECT_EQ(cart.totalItems, 5);
  EXPECT_EQ(cart.subtotal, 0.5);
}

class PurchaseHistoryScreenTest : public test::TradeWorld {
 protected:
  static std::vector<PurchaseHistoryOrderCard*> cards(test::OrdersWindow& w) {
    std::vector<PurchaseHistoryOrderCard*> out;
    // The search also returns hidden widgets, so these are left out for the count to match what
    // the retailer sees.
    for (auto* c : w.window.findChildren<PurchaseHistoryOrderCard*>())
      if (!c->isHidden()) out.push_back(c);
    return out;
  }
};

TEST_F(PurchaseHistoryScreenTest, WithoutOrdersTheEmptyViewShowsAndNoFooter) {
  test::OrdersWindow w(*retailerApp, "/orders/purchase-history");
  // The footer is looked for only once the empty view is up, because it could also be absent while
  // the orders are still loading.
  ASSERT_TRUE(waitUntil([&] { return w.find<QWidget>("purchaseHistoryEmptyState") != nullptr; }, 5000));
  EXPECT_EQ(w.find<OrdersPageFooter>(), nullptr);
}

TEST_F(PurchaseHistoryScreenTest, CardsOpenTheOrderAndReorderRefillsTheCart) {
  const Order first = place(cartOf({{"p1", 2}}), plainPrepared(500));
  place(cartOf({{"p2", 1}}), plainPrepared(45.5));
  test::OrdersWindow w(*retailerApp, "/orders/purchase-history");
  ASSERT_TRUE(waitUntil([&] { return cards(w).size() == 2; }, 5000));
  w.find<AppButton>("purchaseHistoryStatsToggle")->click();
  // The summary labels are awaited after the click, since the toggle is what brings them up.
  ASSERT_TRUE(waitUntil([&] { return w.find<QLabel>("summary_TotalOrders") != nullptr; }, 5000));
  EXPECT_EQ(w.find<QLabel>("summary_TotalOrders")->text(), "2");

  // A cart of the same wholesaler is replaced without asking.
  auto cart = retailerApp->read(marketplaceCartProvider);
  // The old cart holds another product, so a merge would show: two lines and 11 pieces instead of
  // one line and 2.
  MarketplaceCart old = cartOf({{"p2", 9}});
  cart->replaceCart(old);
  auto* screen = w.find<PurchaseHistoryScreen>();
  // Calling the screen directly gives a task that can be run to its end, so the cart and the
  // location are settled when they are checked.
  runTask(screen->reorder(first));
  EXPECT_EQ(cart->state().items.size(), 1u);
  EXPECT_EQ(cart->state().items.front().productId, "p1");
  EXPECT_EQ(cart->state().totalItems, 2);
  EXPECT_TRUE(w.location().startsWith("/marketplace/cart")) << w.location().toStdString();
}

TEST_F(PurchaseHistoryScreenTest, ACartOfAnotherWholesalerIsReplacedOnlyAfterConfirmation) {
  const Order first = place(cartOf({{"p1", 2}}), plainPrepared(500));
  test::OrdersWindow w(*retailerApp, "/orders/purchase-history");
  ASSERT_TRUE(waitUntil([&] { return cards(w).size() == 1; }, 5000));
  auto cart = retailerApp->read(marketplaceCartProvider);
  MarketplaceCart other = cartOf({{"x1", 1}});
  other.wholesalerBusinessId = "w9";
  other.wholesalerBusinessName = "Other Mart";
  cart->replaceCart(other);
  // Going through the card's menu entry leaves the test free to answer the dialog while the
  // reorder waits for it.
  cards(w).front()->choose("Reorder");
  ASSERT_TRUE(waitUntil([&] { return w.overlay() != nullptr; }));
  auto* dialog = w.overlay()->findChild<ConfirmationDialog*>();
  ASSERT_NE(dialog, nullptr);
  dialog->buttons().at(0)->click();  // Cancel
  // The first dialog must be gone before Reorder is chosen again, or the next wait for an overlay
  // would be met by the old one.
  ASSERT_TRUE(waitUntil([&] { return w.overlay() == nullptr; }));
  EXPECT_EQ(cart->state().wholesalerBusinessId, "w9");
  cards(w).front()->choose("Reorder");
  ASSERT_TRUE(waitUntil([&] { return w.overlay() != nullptr; }));
  w.overlay()->findChild<ConfirmationDialog*>()->buttons().at(1)->click();
  ASSERT_TRUE(waitUntil([&] { return cart->state().wholesalerBusinessId == "w1"; }));
}

// GoogleTest skips names that start with DISABLED_ unless told to run them, so the pictures are
// made only on request.
TEST_F(PurchaseHistoryScreenTest, DISABLED_Screenshots) {
  // Quantities cycle through 1, 2 and 3 with totals of 250, 500 and 750, while the payment mode
  // alternates between upi and cash. Eight orders are placed, though six cards are awaited below.
  for (int i = 0; i < 8; ++i) place(cartOf({{"p1", 1 + i % 3}}), plainPrepared(250.0 * (1 + i % 3)), i % 2 ? "cash" : "upi");
  test::OrdersWindow w(*retailerApp, "/orders/purchase-history");
  waitUntil([&] { return cards(w).size() == 6; }, 5000);
  w.find<AppButton>("purchaseHistoryStatsToggle")->click();
  waitUntil([&] { return w.find<QLabel>("summary_TotalOrders") != nullptr; }, 5000);
  w.shoot("purchase_history");
}

}  // namespace
}  // namespace zk
