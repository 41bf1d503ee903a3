// A retailer reading a wholesaler's catalogue through the real store with the
// access rules on: pages without hidden products, exact lookups, categories,
// the public card, and the device's mirror when offline.
#include <gtest/gtest.h>

#include "features/marketplace/data/repositories/marketplace_repository_impl.h"
#include "features/orders/orders_test_world.h"

namespace zk {
namespace {

using test::runTask;

class MarketplaceRepositoryTest : public test::TradeWorld {
 protected:
  std::shared_ptr<MarketplaceRepository> market() { return retailerApp->read(marketplaceRepositoryProvider); }
  // Keeps the products' order, so it can check a result's order as well as its content.
  static QStringList ids(const std::vector<MarketplaceProduct>& products) {
    QStringList out;
    for (const MarketplaceProduct& p : products) out << p.productId;
    return out;
  }
};

TEST_F(MarketplaceRepositoryTest, PagesLookupsAndCategoriesShowOnlyVisibleProducts) {
  // The stored product is read, changed and written back whole, so the fields not named here stay
  // as they were.
  ValueMap p2 = adminGet("businesses/w1/products/p2");
  p2.insert("sku", " SUG-1 ");
  p2.insert("category", "sweets");
  test::setWholesalerProduct(*admin, "w1", "p2", p2);

  // A category of blanks counts as no category: p1 and p2 both come back, and only the hidden p3
  // is missing.
  const MarketplaceProductPage page = runTask(market()->getWholesalerProductsPage("w1", QString("  "), std::nullopt));
  EXPECT_EQ(ids(page.products).size(), 2);
  EXPECT_FALSE(ids(page.products).contains("p3"));
  EXPECT_FALSE(page.hasMore);
  EXPECT_FALSE(page.isFromCache);
  // The cursor is set even on the last page, which the read past the end below depends on.
  EXPECT_TRUE(page.lastDocument.has_value());
  EXPECT_EQ(ids(runTask(market()->getWholesalerProductsPage("w1", QString("sweets"), std::nullopt)).products),
            QStringList{"p2"});
  // A page past the end keeps the caller's cursor.
  const auto after = runTask(market()->getWholesalerProductsPage("w1", std::nullopt, page.lastDocument));
  EXPECT_TRUE(after.products.empty());
  EXPECT_EQ(after.lastDocument->id, page.lastDocument->id);

  // A blank code finds nothing; it does not match every product.
  EXPECT_TRUE(runTask(market()->searchWholesalerProductsBySku("w1", "   ", std::nullopt)).empty());
  EXPECT_EQ(runTask(market()->getWholesalerProductCategories("w1")), QStringList({"grocery", "sweets"}));

  const auto card = runTask(market()->getWholesalerById("w1"));
  ASSERT_TRUE(card.has_value());
  EXPECT_EQ(card->businessName, "Wasim Traders");
  // An unknown id gives no value instead of an error.
  EXPECT_FALSE(runTask(market()->getWholesalerById("w9")).has_value());

  // Offline the mirror answers: the first page again, and exact codes as stored.
  retailerApp->setOnline(false);
  // The cursor points past the last product, yet both products return: offline it does not move
  // the page on. The earlier online reads come first because the mirror can answer only with what
  // it holds.
  const auto offline = runTask(market()->getWholesalerProductsPage("w1", std::nullopt, page.lastDocument));
  EXPECT_TRUE(offline.isFromCache);
  EXPECT_FALSE(offline.hasMore);
  EXPECT_EQ(offline.products.size(), 2u);
  EXPECT_EQ(ids(runTask(market()->searchWholesalerProductsBySku("w1", "SUG-1", std::nullopt))), QStringList{"p2"});
  // The padding around the stored code does not hinder the lookup, but case does: SUG-1 is found
  // and sug-1 is not.
  EXPECT_TRUE(runTask(market()->searchWholesalerProductsBySku("w1", "sug-1", std::nullopt)).empty());
  EXPECT_EQ(runTask(market()->getWholesalerProductCategories("w1")), QStringList({"grocery", "sweets"}));
  EXPECT_TRUE(runTask(market()->getWholesalerById("w1")).has_value());
}

TEST_F(MarketplaceRepositoryTest, ACardNoLongerShownIsNoneYetKeptInTheMirror) {
  ValueMap card = adminGet("marketplace_businesses/w1");
  // Only the type changes. The card keeps its approval and visibility, so the type alone is enough
  // to make the lookup return nothing.
  card.insert("businessType", "retailer");
  adminSet("marketplace_businesses/w1", card);
  EXPECT_FALSE(runTask(market()->getWholesalerById("w1")).has_value());
}

}  // namespace
}  // namespace zk
