// The retailer's marketplace screens in a window over the real store: the
// browse layouts by width, the shop's cards and the cart's checkout.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include "features/marketplace/presentation/marketplace_buyer_pages.h"
#include "features/marketplace/presentation/screens/marketplace_screen.h"
#include "features/marketplace/presentation/screens/wholesaler_shop_screen.h"
#include "features/orders/orders_test_world.h"

namespace zk {
namespace {

using test::runTask;

class PuneLocation : public MarketplaceLocationService {
 public:
  QCoro::Task<MarketplaceLocationResult> readPassiveLocation() const override {
    MarketplaceLocationResult r;
    r.location = MarketplaceLocation{18.52, 73.85};
    co_return r;
  }
};

class MarketWindow {
 public:
  MarketWindow(test::ProgramInstance& app, const QString& initial, int width = 1280, int height = 800) {
    auto registry = std::make_shared<PageRegistry>();
    registerOrdersPages(*registry, *app.container);
    registerMarketplaceBuyerPages(*registry, *app.container);
    AppRouteEnvironment env;
    env.pages = registry;
    env.guards.marketplaceEnabled = true;
    routing::RouterConfig config;
    config.routes = AppRouter::routes(env);
    config.initialLocation = initial;
    router = std::make_unique<routing::Router>(std::move(config));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router->view());
    window.resize(width, height);
    window.show();
    QApplication::processEvents();
  }
  ~MarketWindow() {
    for (QWidget* w : window.findChildren<ModalOverlay*>()) delete w;
  }
  template <typename T>
  T* find(const QString& name = {}) const {
    return window.findChild<T*>(name);
  }
  void shoot(const QString& name) {
    QTest::qWait(300);
    QDir().mkpath(QStringLiteral("/tmp/market_shots"));
    window.grab().save(QStringLiteral("/tmp/market_shots/") + name + QStringLiteral(".png"));
  }
  QWidget window;
  std::unique_ptr<routing::Router> router;
};

class MarketplaceScreensTest : public test::TradeWorld {
 protected:
  void SetUp() override {
    TradeWorld::SetUp();
    ValueMap card = adminGet("marketplace_businesses/w1");
    card.insert("city", "Pune");
    card.insert("state", "Maharashtra");
    card.insert("latitude", 18.60);
    card.insert("longitude", 73.80);
    card.insert("productsCount", std::int64_t{2});
    adminSet("marketplace_businesses/w1", card);
  }
  std::vector<Override> overridesFor(const QString& name) override {
    auto list = TradeWorld::overridesFor(name);
    list.push_back(override(marketplaceLocationServiceProvider,
                            std::shared_ptr<const MarketplaceLocationService>(std::make_shared<PuneLocation>())));
    for (auto& o : test::windowOverrides(file(name + "-window"))) list.push_back(std::move(o));
    return list;
  }
  void withTermsAndCoupon() {
    MarketplaceSettings s = MarketplaceSettings::defaultSettings("w1", "uw", QString("approved"));
    s.marketplaceVisible = true;
    s.couponsEnabled = true;
    s.orderTerms = "Payment within 7 days of delivery.";
    adminSet("businesses/w1/marketplace_settings/main", s.toJson());
    MarketplaceCoupon c;
    c.couponId = "SAVE10";
    c.businessId = "w1";
    c.code = "SAVE10";
    c.title = "Ten off";
    c.discountValue = 10;
    c.expiresAt = DateTime::utc(2030, 1, 1);
    c.createdAt = DateTime::utc(2026, 1, 1);
    c.updatedAt = c.createdAt;
    adminSet("businesses/w1/marketplace_coupons/SAVE10", c.toJson());
  }
};

TEST_F(MarketplaceScreensTest, BrowseLayoutsFollowTheContentWidth) {
  EXPECT_EQ(MarketplaceScreen::gridColumnsFor(1024), 0);
  EXPECT_EQ(MarketplaceScreen::gridColumnsFor(1025), 2);
  EXPECT_EQ(MarketplaceScreen::gridColumnsFor(1200), 3);
  MarketplaceFilter f;
  BusinessProfile p = retailer;
  p.city = "";
  p.state = "";
  EXPECT_EQ(MarketplaceScreen::locationLine(f, p), "Location unavailable");
  f.selectedCity = "Pune";
  EXPECT_EQ(MarketplaceScreen::locationLine(f, p), "Pune");
  f.userLatitude = 1;
  f.userLongitude = 2;
  EXPECT_EQ(MarketplaceScreen::locationLine(f, p), "Within 20 km of Pune");
}

TEST_F(MarketplaceScreensTest, TheBrowseScreenListsTheWholesalerAndOpensItsShop) {
  MarketWindow w(*retailerApp, "/orders/marketplace");
  ASSERT_TRUE(test::waitUntil([&] { return w.find<QWidget>("wholesalerCard_w1") != nullptr; }, 5000));
  EXPECT_EQ(w.find<QLabel>("wholesalerRating"), nullptr);  // no stored rating, no invented one
  auto* open = w.find<QAbstractButton>("openShopButton");
  ASSERT_NE(open, nullptr);
  open->click();
  ASSERT_TRUE(test::waitUntil([&] { return w.find<QWidget>("productCard_p1") != nullptr; }, 5000));
  EXPECT_EQ(w.find<QWidget>("productCard_p3"), nullptr);
}

TEST_F(MarketplaceScreensTest, DISABLED_Screenshots) {
  withTermsAndCoupon();
  {
    MarketWindow w(*retailerApp, "/orders/marketplace", 1280, 800);
    test::waitUntil([&] { return w.find<QWidget>("wholesalerCard_w1") != nullptr; }, 5000);
    w.shoot("browse_grid");
  }
  {
    MarketWindow w(*retailerApp, "/orders/marketplace", 1000, 800);
    test::waitUntil([&] { return w.find<QWidget>("wholesalerCard_w1") != nullptr; }, 5000);
    w.shoot("browse_list");
  }
  {
    MarketWindow w(*retailerApp, "/marketplace/wholesaler/w1", 1280, 800);
    test::waitUntil([&] { return w.find<QWidget>("productCard_p1") != nullptr; }, 5000);
    w.shoot("shop");
    auto* add = w.find<QWidget>("productCard_p1")->findChild<QAbstractButton*>("addToCartButton");
    add->click();
    QTest::qWait(200);
    w.shoot("shop_added");
  }
  {
    MarketWindow w(*retailerApp, "/marketplace/cart", 1280, 800);
    test::waitUntil([&] { return w.find<QWidget>("orderTermsCard") != nullptr; }, 5000);
    auto* coupon = w.find<QLineEdit>("checkoutCouponField");
    if (coupon) {
      coupon->setText("SAVE10");
      Q_EMIT coupon->textEdited("SAVE10");
      QTest::qWait(100);
      if (auto* apply = w.find<QAbstractButton>("checkoutApplyCoupon")) apply->click();
      test::waitUntil([&] { return w.find<QWidget>("checkoutRemoveCoupon") != nullptr; }, 5000);
    }
    w.shoot("cart");
  }
  retailerApp->setOnline(false);
  {
    MarketWindow w(*retailerApp, "/orders/marketplace", 1280, 800);
    QTest::qWait(1500);
    w.shoot("browse_offline");
  }
}

}  // namespace
}  // namespace zk
