// The shop and browse controllers over the real store: availability, the
// live first page, the search modes, superseded loads, and the directory's
// first page, paging and cache fallback.
#include <gtest/gtest.h>

#include "features/marketplace/presentation/providers/marketplace_browse_provider.h"
#include "core/providers/marketplace_cart_provider.h"
#include "features/marketplace/presentation/providers/wholesaler_shop_provider.h"
#include "features/orders/orders_test_world.h"

namespace zk {
namespace {

using test::runTask;

// The location is chosen by the test, so no device is asked. Without a position the answer is an
// ordinary result that carries a message and no location, and the controller is expected to pass
// that text on as its filter's locationMessage.
class FixedLocation : public MarketplaceLocationService {
 public:
  explicit FixedLocation(std::optional<MarketplaceLocation> at) : at_(at) {}
  // Nothing is awaited in here, so the task is finished as soon as it has run. The co_return is
  // what makes this a coroutine that fits the interface.
  QCoro::Task<MarketplaceLocationResult> readPassiveLocation() const override {
    MarketplaceLocationResult r;
    if (at_) r.location = at_;
    else r.message = QStringLiteral("Location is unavailable. Please search by city.");
    co_return r;
  }

 private:
  std::optional<MarketplaceLocation> at_;
};

// The shop is read through the retailer's app, while changes to the stored documents are made from
// the admin side. The tests therefore see what a buyer would see after someone else's write.
class MarketplaceShopControllerTest : public test::TradeWorld {
 protected:
  std::shared_ptr<MarketplaceRepository> market() { return retailerApp->read(marketplaceRepositoryProvider); }
  // The names are sorted so that the tests compare which products are shown, without depending on
  // the order of the list.
  static QStringList names(const WholesalerShopState& s) {
    QStringList out;
    for (const auto& p : s.products) out << p.productName;
    out.sort();
    return out;
  }
};

TEST_F(MarketplaceShopControllerTest, APendingShopLoadsNothing) {
  ValueMap card = adminGet("marketplace_businesses/w1");
  card.insert("approvalStatus", "pending");
  // The whole card is written back with one field changed, and this has to happen before
  // initialize, which is where the status must be noticed.
  adminSet("marketplace_businesses/w1", card);
  WholesalerShopController shop(market());
  runTask(shop.initialize("w1"));
  EXPECT_EQ(shop.state().unavailableMessage.value_or(""), "This wholesaler is not available in marketplace.");
  EXPECT_TRUE(shop.state().products.empty());
  // The refusal is an early end of loading, so the loading flag must be cleared on that path too.
  EXPECT_FALSE(shop.state().isLoading);
}

TEST_F(MarketplaceShopControllerTest, TheLivePageSearchModesAndLengthCheck) {
  WholesalerShopController shop(market());
  runTask(shop.initialize("w1"));
  EXPECT_EQ(names(shop.state()), QStringList({"Rice 5kg", "Sugar 1kg"}));
  EXPECT_EQ(shop.state().categories, QStringList({"grocery"}));
  EXPECT_FALSE(shop.state().hasMore);

  // A change on the wholesaler's side reaches the open shop.
  ValueMap p1 = adminGet("businesses/w1/products/p1");
  p1.insert("name", "Basmati Rice 5kg");
  // The open shop hears of this write through its live first page, some time later. That is why
  // the test waits for the new name and does not check it at once.
  test::setWholesalerProduct(*admin, "w1", "p1", p1);
  ASSERT_TRUE(test::waitUntil([&] { return names(shop.state()).contains("Basmati Rice 5kg"); }));

  // The spaces around the query are dropped and case is ignored, so "  sugar " finds "Sugar 1kg".
  runTask(shop.search("  sugar ", MarketplaceProductSearchMode::product));
  EXPECT_EQ(names(shop.state()), QStringList({"Sugar 1kg"}));
  // An empty query in SKU mode shows nothing; it does not fall back to the full list. hasMore must
  // be false as well, or the empty page would offer more to load.
  runTask(shop.search("", MarketplaceProductSearchMode::sku));
  EXPECT_TRUE(shop.state().products.empty());
  EXPECT_FALSE(shop.state().hasMore);

  runTask(shop.search(QString(101, 'x'), MarketplaceProductSearchMode::product));
  EXPECT_EQ(shop.state().error->message, "Search query cannot exceed 100 characters.");
  // 101 characters is one over the limit. The refusal comes before any change of state, so the
  // mode is still the SKU mode of the previous search, although this call asked for product mode.
  EXPECT_EQ(shop.state().searchMode, MarketplaceProductSearchMode::sku);
}

TEST_F(MarketplaceShopControllerTest, AnOlderReloadNeverOverwritesANewerOne) {
  WholesalerShopController shop(market());
  runTask(shop.initialize("w1"));
  // The first search is still waiting for its answer when the second starts.
  auto first = shop.search("rice", MarketplaceProductSearchMode::product);
  runTask(shop.search("sugar", MarketplaceProductSearchMode::product));
  // The older task is finished last on purpose. Its rice answer arrives after the sugar result is
  // in place and must be dropped. The task is moved because a QCoro task cannot be copied.
  runTask(std::move(first));
  EXPECT_EQ(names(shop.state()), QStringList({"Sugar 1kg"}));
}

TEST(MarketplaceShopMergeTest, TheLaterPageWinsAndTheFilterUsesNameAndBrand) {
  MarketplaceProduct a;
  a.productId = "a";
  a.productName = "Rice";
  a.category = "grocery";
  a.updatedAt = DateTime::utc(2026, 1, 2);
  // The copy keeps the product id and the update time and changes the name, so the merge has to
  // match the two by id.
  MarketplaceProduct aLater = a;
  aLater.productName = "Rice (new price)";
  MarketplaceProduct b;
  b.productId = "b";
  b.productName = "Soap";
  b.brand = "Ricemill";
  b.category = "home";
  b.updatedAt = DateTime::utc(2026, 1, 3);
  // Three entries go in and two come out, with the second page's version of "a" replacing the
  // first. "b" leads because it was updated on 3 January and "a" on 2 January: newest first.
  const auto merged = WholesalerShopController::mergeProducts({a, b}, {aLater});
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].productId, "b");
  EXPECT_EQ(merged[1].productName, "Rice (new price)");
  // "RICE" matches one product by its name and the soap by its brand, Ricemill, whatever the case.
  // With the category " home ", trimmed before comparing, the soap alone remains.
  EXPECT_EQ(WholesalerShopController::filterProducts(merged, std::nullopt, "RICE").size(), 2u);
  EXPECT_EQ(WholesalerShopController::filterProducts(merged, QString(" home "), "rice").size(), 1u);
}

class MarketplaceBrowseControllerTest : public test::TradeWorld {
 protected:
  // With no argument the location is unavailable; passing a position gives the controller one.
  // Each call builds a new controller over the retailer's repository, so no state is carried
  // between them.
  std::shared_ptr<MarketplaceController> controller(std::optional<MarketplaceLocation> at = std::nullopt) {
    return std::make_shared<MarketplaceController>(retailerApp->read(marketplaceRepositoryProvider),
                                                   std::make_shared<FixedLocation>(at));
  }
};

TEST_F(MarketplaceBrowseControllerTest, InitializeLoadsTheBusinessCategoryWithTheLocationHint) {
  auto c = controller();
  BusinessProfile profile = retailer;
  // A city of spaces counts as no city: selectedCity stays unset and the location hint is shown in
  // its place.
  profile.city = "  ";
  runTask(c->initialize(profile));
  EXPECT_EQ(c->state().filter.locationMessage.value_or(""), "Location is unavailable. Please search by city.");
  ASSERT_EQ(c->state().businesses.size(), 1u);
  EXPECT_EQ(c->state().businesses[0].businessId, "w1");
  EXPECT_FALSE(c->state().filter.selectedCity.has_value());

  auto none = controller(MarketplaceLocation{18.52, 73.85});
  // Without a business category there is nothing to load, and the list stays empty with loading
  // finished. The position is still taken into the filter, so reading it does not depend on the
  // category.
  profile.category = "";
  runTask(none->initialize(profile));
  EXPECT_TRUE(none->state().businesses.empty());
  EXPECT_FALSE(none->state().isLoading);
  EXPECT_TRUE(none->state().filter.hasPosition());
}

TEST_F(MarketplaceBrowseControllerTest, ACachedNextPageAddsOnlyWholesalersNotShown) {
  // These 20 cards and the world's own w1 make 21 wholesalers, one more than the 20 the first page
  // shows. That is what makes hasMore true. The number is padded to two digits, giving ids x00 to
  // x19.
  for (int i = 0; i < 20; ++i) {
    BusinessProfile w = test::sampleBusiness(QString("x%1").arg(i, 2, 10, QChar('0')), "ux", "wholesaler",
                                             QString("Extra %1").arg(i), "Pune");
    adminSet("marketplace_businesses/" + w.businessId, test::approvedCard(w).toJson());
  }
  auto c = controller();
  BusinessProfile profile = retailer;
  profile.city = "";
  runTask(c->initialize(profile));
  ASSERT_EQ(c->state().businesses.size(), 20u);
  ASSERT_TRUE(c->state().hasMore);
  // The app goes offline after the first page has loaded, so the cache is already filled and
  // loadMore has to be answered from it.
  retailerApp->setOnline(false);
  runTask(c->loadMore());
  EXPECT_TRUE(c->state().isFromCache);
  EXPECT_EQ(c->state().businesses.size(), 20u);  // the cache holds the same 20
  QSet<QString> ids;
  for (const auto& b : c->state().businesses) ids.insert(b.businessId);
  // The set drops repeated ids, so 20 here means that the 20 rows are 20 different wholesalers.
  EXPECT_EQ(ids.size(), 20);
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

TEST_F(MarketplaceShopControllerTest, ACartTakesTheProductsPricesAsTheyAreNow) {
  auto cart = retailerApp->read(marketplaceCartProvider);
  const auto card = runTask(market()->getWholesalerById("w1"));
  ASSERT_TRUE(card.has_value());
  const auto page = runTask(market()->getWholesalerProductsPage("w1", std::nullopt, std::nullopt));
  for (const MarketplaceProduct& p : page.products) ASSERT_EQ(cart->addProductToCart(retailer, p, 2, *card), CartAddResult::added);
  // Repricing with unchanged prices must return false, so a caller can tell from the result
  // whether the buyer's total has moved.
  EXPECT_FALSE(cart->repriceItems(runTask(market()->getWholesalerProductsByIds("w1", {"p1", "p2", "p3"}))));

  ValueMap p1 = adminGet("businesses/w1/products/p1");
  p1.insert("sellingPrice", 260.0);
  test::setWholesalerProduct(*admin, "w1", "p1", p1);
  const auto now = runTask(market()->getWholesalerProductsByIds("w1", {"p1", "p2", "p3"}));
  EXPECT_EQ(now.size(), 2u);  // the hidden one is left out
  EXPECT_TRUE(cart->repriceItems(now));
  // Both lines hold 2 units. The changed one now costs 260 each and the other is still 45.5, so
  // the subtotal is 520 + 91 = 611. The quantities are untouched.
  EXPECT_DOUBLE_EQ(cart->state().subtotal, 2 * 260.0 + 2 * 45.5);
}

}  // namespace
}  // namespace zk
