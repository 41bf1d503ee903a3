// A marketplace order end to end: two copies of the program over one backend
// folder. The wholesaler asks for approval, is approved from outside, shows
// its products and offers a coupon; the retailer finds it in the directory,
// fills the cart in its shop, applies the coupon and places the order, which
// the wholesaler then finds among its incoming orders.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "core/providers/marketplace_cart_provider.h"
#include "features/marketplace/marketplace_test_window.h"
#include "features/marketplace/presentation/providers/marketplace_browse_provider.h"
#include "features/marketplace/presentation/screens/marketplace_screen.h"

namespace zk {
namespace {

using test::runTask;
using test::waitUntil;

class MarketplaceFlowTest : public test::TradeWorld {
 protected:
  std::vector<Override> overridesFor(const QString& name) override {
    auto list = TradeWorld::overridesFor(name);
    list.push_back(override(marketplaceLocationServiceProvider,
                            std::shared_ptr<const MarketplaceLocationService>(std::make_shared<test::PuneLocation>())));
    for (auto& o : test::windowOverrides(file(name + "-window"))) list.push_back(std::move(o));
    return list;
  }
};

TEST_F(MarketplaceFlowTest, ARetailerOrdersFromANewlyApprovedWholesalerWithACoupon) {
  // A wholesaler that has never asked: no card yet, all products hidden.
  runTask(admin->doc("marketplace_businesses/w1").remove());
  for (const char* id : {"p1", "p2"}) {
    ValueMap p = adminGet(QString("businesses/w1/products/") + id);
    p.insert("marketplaceVisible", false);
    test::setWholesalerProduct(*admin, "w1", id, p);
  }
  auto seller = wholesalerApp->read(marketplaceRepositoryProvider);
  runTask(seller->requestMarketplaceApproval(wholesaler, "w1"));
  EXPECT_EQ(adminGet("marketplace_businesses/w1").value("approvalStatus").toString(), "pending");

  // The approval is written from outside the program.
  ValueMap card = adminGet("marketplace_businesses/w1");
  card.insert("approvalStatus", "approved");
  card.insert("marketplaceVisible", true);
  card.insert("acceptOrders", true);
  card.insert("couponsEnabled", true);
  // A branch on the Pune side of the city, about 10 km from the retailer.
  card.insert("latitude", 18.60);
  card.insert("longitude", 73.80);
  adminSet("marketplace_businesses/w1", card);
  ValueMap settings = adminGet("businesses/w1/marketplace_settings/main");
  settings.insert("approvalStatus", "approved");
  settings.insert("marketplaceVisible", true);
  settings.insert("couponsEnabled", true);
  adminSet("businesses/w1/marketplace_settings/main", settings);
  runTask(seller->updateProductMarketplaceVisibility("w1", "p1", true));
  runTask(seller->updateProductMarketplaceVisibility("w1", "p2", true));
  EXPECT_EQ(adminGet("marketplace_businesses/w1").value("productsCount").toInt(), 2);
  MarketplaceCoupon coupon;
  coupon.couponId = "SAVE10";
  coupon.businessId = "w1";
  coupon.code = "SAVE10";
  coupon.title = "Ten off";
  coupon.discountValue = 10;
  coupon.expiresAt = DateTime::utc(2035, 1, 1);
  coupon.createdAt = DateTime::utc(2026, 1, 1);
  coupon.updatedAt = coupon.createdAt;
  adminSet("businesses/w1/marketplace_coupons/SAVE10", coupon.toJson());

  // The retailer (in Pune) clears its city and finds the wholesaler by its own category and the distance.
  test::MarketWindow browse(*retailerApp, "/orders/marketplace");
  auto* screen = browse.find<MarketplaceScreen>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return browse.find<QWidget>("marketplaceLocationBanner") != nullptr; }, 5000));
  screen->chooseCity("");
  ASSERT_TRUE(waitUntil([&] { return browse.find<QWidget>("wholesalerCard_w1") != nullptr; }, 5000));
  EXPECT_EQ(retailerApp->read(marketplaceControllerProvider)->state().filter.selectedCategory, retailer.category);
  EXPECT_EQ(browse.find<QLabel>("wholesalerDistance")->text(), "10.3 km");
  browse.find<QAbstractButton>("openShopButton")->click();
  ASSERT_TRUE(waitUntil([&] { return browse.find<QWidget>("productCard_p1") != nullptr; }, 5000));
  auto* add = browse.find<QWidget>("productCard_p1")->findChild<QAbstractButton*>("addToCartButton");
  ASSERT_TRUE(waitUntil([&] { return add->isEnabled(); }, 5000));
  add->click();
  ASSERT_TRUE(waitUntil([&] { return retailerApp->read(marketplaceCartProvider)->state().totalItems == 1; }));
  browse.find<QWidget>("productCard_p2")->findChild<QAbstractButton*>("addToCartButton")->click();
  ASSERT_TRUE(waitUntil([&] { return retailerApp->read(marketplaceCartProvider)->state().totalItems == 2; }));

  test::MarketWindow cart(*retailerApp, "/marketplace/cart");
  ASSERT_TRUE(waitUntil([&] { return cart.find<QLineEdit>("checkoutCouponField") != nullptr; }, 5000));
  auto* field = cart.find<QLineEdit>("checkoutCouponField");
  field->setText("save10");
  Q_EMIT field->textEdited("save10");
  cart.find<QAbstractButton>("checkoutApplyCoupon")->click();
  ASSERT_TRUE(waitUntil([&] { return cart.find<QWidget>("checkoutRemoveCoupon") != nullptr; }, 5000));
  ASSERT_TRUE(waitUntil([&] {
    auto* place = cart.find<QAbstractButton>("placeOrderButton");
    return place && place->isEnabled();
  }, 5000));
  cart.find<QAbstractButton>("placeOrderButton")->click();
  ASSERT_TRUE(waitUntil([&] { return cart.overlay() != nullptr; }, 5000));
  auto* confirm = cart.overlay()->findChild<QAbstractButton*>("confirmOrderAccept");
  ASSERT_NE(confirm, nullptr);
  confirm->click();
  ASSERT_TRUE(waitUntil([&] { return cart.location().startsWith("/orders/") && !cart.location().startsWith("/orders/marketplace"); }, 10000));
  const QString id = cart.location().section('/', 2).section('?', 0, 0);
  ASSERT_FALSE(id.isEmpty());
  const ValueMap order = adminGet("businesses/r1/orders/" + id);
  EXPECT_EQ(order.value("couponCode").toString(), "SAVE10");
  EXPECT_EQ(order.value("grandTotal").toDouble(), 285.5);  // 250 + 45.50 - 10

  test::MarketWindow incoming(*wholesalerApp, "/orders/incoming");
  ASSERT_TRUE(waitUntil([&] { return incoming.find<QWidget>("orderCard_" + id) != nullptr; }, 5000));
}

}  // namespace
}  // namespace zk
