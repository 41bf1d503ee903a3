/*
 * Checks how marketplace products and business cards are cached for a viewing business, mostly r1,
 * against a real local database. Each test writes batches through a manager and reads them back
 * through its getters; where the getters hide a row, the test looks into the collection through
 * db(). Product calls also name the seller, so a product belongs to both a viewer and a seller.
 * The minute given to a document becomes its updatedAt, which settles both conflicts between
 * copies and the order of the lists.
 */
#include <gtest/gtest.h>

#include "core/sync/local_cache_manager_fixture.h"
#include "shared/local_models/cached_marketplace_business.h"
#include "shared/local_models/cached_marketplace_product.h"

namespace zk::test {
namespace {

using localdb::Filter;

// The builders return documents that pass the visibility checks, so a test changes just the field
// it is about.
class LocalCacheMarketplaceTest : public LocalCacheTest {
 protected:
  static MarketplaceProduct product(const QString& id, int minute, const QString& category = "grain",
                                    const QString& seller = "w1") {
    MarketplaceProduct p;
    p.productId = id;
    p.businessId = seller;
    p.productName = QStringLiteral("Item ") + id;
    p.category = category;
    p.marketplaceVisible = true;
    p.isActive = true;
    p.updatedAt = at(minute);
    return p;
  }
  static MarketplaceBusiness card(const QString& id, int minute, const QString& category = "grocery",
                                  const QString& city = "Pune") {
    MarketplaceBusiness c;
    c.businessId = id;
    c.businessName = QStringLiteral("Shop ") + id;
    c.category = category;
    c.city = city;
    c.isActive = true;
    c.marketplaceVisible = true;
    c.approvalStatus = "approved";
    c.updatedAt = at(minute);
    return c;
  }
  // Products carry a businessId too, that of their seller, so they need their own branch. The
  // branch not taken is not instantiated, which lets T lack a productId.
  template <typename T>
  static QStringList ids(const std::vector<T>& v) {
    QStringList out;
    for (const auto& x : v) {
      if constexpr (std::is_same_v<T, MarketplaceProduct>) out << x.productId;
      else out << x.businessId;
    }
    return out;
  }
};

// The cut comes before the seller check: p000 to p249 are taken, p003 is then dropped as w2's, and
// p250 does not move up to fill its place. That leaves 249 rows.
TEST_F(LocalCacheMarketplaceTest, ProductWritesTakeTheFirst250OfTheSeller) {
  auto m = manager("r1");
  std::vector<MarketplaceProduct> ps;
  for (int i = 0; i < 300; ++i) ps.push_back(product(QStringLiteral("p%1").arg(i, 3, 10, QChar('0')), i));
  ps[3].businessId = "w2";  // another seller: skipped, still counted
  run(m.cacheMarketplaceProducts(ps, "w1"));
  EXPECT_EQ(db().count(CachedMarketplaceProduct::collection), 249);
  const auto list = run(m.getCachedMarketplaceProducts("w1"));
  EXPECT_EQ(list.size(), 249u);
  // Newest first: p249 has the latest minute of those stored.
  EXPECT_EQ(list.front().productId, "p249");
}

// Equal times let the incoming copy win, so a repeated download can still correct a row. An older
// copy loses even when it arrives last.
TEST_F(LocalCacheMarketplaceTest, TimesDecideProductWrites) {
  auto m = manager("r1");
  MarketplaceProduct p = product("p1", 10);
  run(m.cacheMarketplaceProducts({p}, "w1"));
  p.sellingPrice = 5;  // same time: replaces
  run(m.cacheMarketplaceProducts({p}, "w1"));
  EXPECT_EQ(run(m.getCachedMarketplaceProducts("w1")).front().sellingPrice, 5.0);
  p.sellingPrice = 9;
  p.updatedAt = at(10).addMicroseconds(-1000);  // a millisecond older
  run(m.cacheMarketplaceProducts({p}, "w1"));
  EXPECT_EQ(run(m.getCachedMarketplaceProducts("w1")).front().sellingPrice, 5.0);
  // Three writes of the same product leave one row, as they update it in place.
  EXPECT_EQ(db().count(CachedMarketplaceProduct::collection), 1);
}

// 25 visible products, p00 to p24, and one hidden one share the seller, so the counts below show
// which rows each read leaves out.
TEST_F(LocalCacheMarketplaceTest, PageCategoriesAndHiddenProducts) {
  auto m = manager("r1");
  std::vector<MarketplaceProduct> ps;
  for (int i = 0; i < 25; ++i) ps.push_back(product(QStringLiteral("p%1").arg(i, 2, 10, QChar('0')), i));
  // Three odd spellings: a leading space, an empty category, and a capital letter against the
  // "grain" of the others.
  ps[0].category = " Grain";
  ps[1].category = "";
  ps[2].category = "Grain";
  MarketplaceProduct hidden = product("hidden", 30, "secret");
  hidden.marketplaceVisible = false;
  ps.push_back(hidden);
  run(m.cacheMarketplaceProducts(ps, "w1"));
  const auto hiddenRow = CachedMarketplaceProduct::fromRow(
      *db().findFirst(CachedMarketplaceProduct::collection, {{Filter::eq("productId", "hidden")}}));
  // A product that is not visible is stored as deleted, with its own updatedAt as the time of
  // deletion. Times come back from the row as local ones, hence toLocal().
  EXPECT_EQ(hiddenRow.deletedAt, at(30).toLocal());

  const auto page = run(m.getCachedMarketplaceProductsPage(std::nullopt, "w1"));
  // Without a cursor the first page is read: 20 of the 25 visible products, so more remain.
  EXPECT_EQ(page.items.size(), 20u);
  EXPECT_TRUE(page.hasMore);
  // The filter text is trimmed but the stored category is not: "  Grain " finds p02 and misses
  // p00, which holds " Grain".
  EXPECT_EQ(ids(run(m.getCachedMarketplaceProducts("w1", QString("  Grain ")))), (QStringList{"p02"}));
  // The category list trims names, drops the empty one and merges duplicates, but keeps case
  // apart.
  EXPECT_EQ(run(m.getCachedMarketplaceProductCategories("w1")), (QStringList{"Grain", "grain"}));

  run(m.markMarketplaceProductDeleted("p02", "w1", at(40)));
  // This product was never cached, so the deletion has to create a row of its own.
  run(m.markMarketplaceProductDeleted("never", "w1", at(40)));
  // "Grain" stays listed after p02 is gone because p00's " Grain" trims to it.
  EXPECT_EQ(run(m.getCachedMarketplaceProductCategories("w1")), (QStringList{"Grain", "grain"}));
  EXPECT_TRUE(run(m.getCachedMarketplaceProducts("w1", QString("Grain"))).empty());
  const auto tomb = CachedMarketplaceProduct::fromRow(
      *db().findFirst(CachedMarketplaceProduct::collection, {{Filter::eq("productId", "never")}}));
  EXPECT_EQ(tomb.payloadJson, "{}");
  EXPECT_EQ(tomb.sellingPrice, 0.0);
  EXPECT_TRUE(tomb.isDeleted);
  // 25 visible products less p02; neither the hidden product nor the new tombstone counts.
  EXPECT_EQ(run(m.getCachedMarketplaceProducts("w1")).size(), 24u);
}

TEST_F(LocalCacheMarketplaceTest, WatchFollowsTheProductCollection) {
  auto m = manager("r1");
  std::vector<std::size_t> sizes;
  auto sub = m.watchCachedMarketplaceProducts(std::nullopt, "w1",
                                              [&](const std::vector<MarketplaceProduct>& v) { sizes.push_back(v.size()); });
  run(m.cacheMarketplaceProducts({product("a", 1)}, "w1"));
  // The 0 is the first call, made for the empty cache; the 1 follows the write. The list is
  // declared before the subscription, so it outlives the callback that fills it.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 1}));
}

// The category and city filters run before the cut to 100: a match among
// older cards is still listed.
TEST_F(LocalCacheMarketplaceTest, CardFiltersRunBeforeTheCut) {
  // The 150 cards in cache sort as new49 to new0, then old99 down to old0. A cut to 100 ends at
  // old50, so old5 and old6 can be found only if the filter runs first.
  auto m = manager("r1");
  std::vector<MarketplaceBusiness> first, second;
  for (int i = 0; i < 100; ++i) first.push_back(card(QStringLiteral("old%1").arg(i), i, "grocery", "Pune"));
  first[5].category = "dairy";
  first[6].city = "nashik";
  for (int i = 0; i < 50; ++i) second.push_back(card(QStringLiteral("new%1").arg(i), 200 + i));
  run(m.cacheMarketplaceBusinesses(first));
  run(m.cacheMarketplaceBusinesses(second));

  // An empty category means no category filter.
  EXPECT_EQ(run(m.getCachedMarketplaceBusinesses("")).size(), 100u);
  EXPECT_EQ(run(m.getCachedMarketplaceBusinesses("")).front().businessId, "new49");
  EXPECT_EQ(ids(run(m.getCachedMarketplaceBusinesses(" dairy "))), (QStringList{"old5"}));
  // City matching ignores case. The next check does so too, and there 148 cards match before the
  // cut to 100.
  EXPECT_EQ(ids(run(m.getCachedMarketplaceBusinesses("", QString("NASHIK")))), (QStringList{"old6"}));
  EXPECT_EQ(run(m.getCachedMarketplaceBusinesses("grocery", QString("pune"))).size(), 100u);
}

// Approval, activity and visibility each decide on their own whether a card is returned, and the
// lookup by id applies the same test as the list.
TEST_F(LocalCacheMarketplaceTest, HiddenCardsAreStoredButNotReturned) {
  auto m = manager("r1");
  MarketplaceBusiness pending = card("w1", 1);
  pending.approvalStatus = "pending";
  MarketplaceBusiness inactive = card("w2", 1);
  inactive.isActive = false;
  run(m.cacheMarketplaceBusinesses({pending, inactive, card("w3", 1)}));
  EXPECT_EQ(db().count(CachedMarketplaceBusiness::collection), 3);
  EXPECT_EQ(ids(run(m.getCachedMarketplaceBusinesses(""))), (QStringList{"w3"}));
  EXPECT_FALSE(run(m.getCachedMarketplaceBusinessById("w1")));
  EXPECT_FALSE(run(m.getCachedMarketplaceBusinessById("w2")));
  EXPECT_TRUE(run(m.getCachedMarketplaceBusinessById("w3")));
  // Cards are kept per viewing business, so r2 does not find what r1 has cached.
  EXPECT_FALSE(run(manager("r2").getCachedMarketplaceBusinessById("w3")));

  // The user's own row is the one tested.
  MarketplaceBusiness mine = card("w3", 2);
  mine.marketplaceVisible = false;
  // A row written without a user id can still be read by u1 of the same business, as w4 shows at
  // the end.
  run(manager("r1", "").cacheMarketplaceBusinesses({card("w4", 1)}));
  // This copy of w3 is a minute newer than the visible one, so it takes its place and hides the
  // card.
  run(m.cacheMarketplaceBusinesses({mine}));
  EXPECT_FALSE(run(m.getCachedMarketplaceBusinessById("w3")));
  EXPECT_TRUE(run(m.getCachedMarketplaceBusinessById("w4")));
}

}  // namespace
}  // namespace zk::test
