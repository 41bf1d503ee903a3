// The wholesaler directory: the filter and sort of each page, and the pages
// read through the real store, the mirror and its fallbacks.
#include <gtest/gtest.h>

#include "features/marketplace/data/repositories/marketplace_repository_impl.h"
#include "features/marketplace/domain/services/marketplace_filter_service.h"
#include "features/orders/orders_test_world.h"

namespace zk {
namespace {

using test::runTask;

// Builds a card that meets the listing conditions: visible, approved and active. A test then
// breaks one field to see that field alone decide. No position and no update time are set here, so
// a test that needs them adds them itself.
MarketplaceBusiness shown(const QString& id, const QString& name, const QString& category = "grocery") {
  MarketplaceBusiness b;
  b.businessId = id;
  b.businessName = name;
  b.category = category;
  b.businessType = "wholesaler";
  b.city = "Pune";
  b.marketplaceVisible = true;
  b.approvalStatus = "approved";
  b.isActive = true;
  return b;
}

// Keeps the list's order, so one comparison checks both which cards were kept and how they were
// sorted.
QStringList idsOf(const std::vector<MarketplaceBusiness>& list) {
  QStringList out;
  for (const auto& b : list) out << b.businessId;
  return out;
}

TEST(MarketplaceFilterTest, DistanceLimitKeepsTheEdgeAndThoseWithoutAPosition) {
  // One degree of latitude is 111.19 km on the 6371 km sphere.
  const double edge = 20.0 / 111.19492664455873;
  // The edge is about 0.17986 degrees north of 0,0, which comes to 20 km, so this card passes only
  // if the limit includes its own value.
  MarketplaceBusiness atEdge = shown("edge", "Edge");
  atEdge.latitude = edge;
  atEdge.longitude = 0;
  MarketplaceBusiness far = shown("far", "Far");
  // One degree is about 111 km, well past the limit of 20.
  far.latitude = 1;
  far.longitude = 0;
  MarketplaceBusiness near = shown("near", "Near");
  near.latitude = 0.01;
  near.longitude = 0;
  // First in the input but expected last: a card without a position passes the limit and sorts
  // after those with a distance.
  MarketplaceBusiness unknown = shown("unknown", "Unknown");
  MarketplaceBusiness hidden = shown("hidden", "Hidden");
  // The pending card is missing from both results, so approval is checked with or without a
  // distance limit.
  hidden.approvalStatus = "pending";
  const std::vector<MarketplaceBusiness> input{unknown, far, atEdge, near, hidden};
  const auto out = filterAndSortMarketplaceBusinesses(input, 20.0, "", "nearest", 0.0, 0.0);
  EXPECT_EQ(idsOf(out), QStringList({"near", "edge", "unknown"}));
  // Distances belong to the returned cards, so a caller can filter the same list again from
  // another position.
  EXPECT_FALSE(input[1].distanceKm.has_value());  // the input is not changed
  // Without the user's position nothing is computed and nothing is limited.
  EXPECT_EQ(idsOf(filterAndSortMarketplaceBusinesses(input, std::nullopt, "", "nearest", std::nullopt, std::nullopt)),
            QStringList({"unknown", "far", "edge", "near"}));
}

TEST(MarketplaceFilterTest, SearchAndSortKeys) {
  MarketplaceBusiness a = shown("a", "bharat Kirana", "kirana");
  a.productsCount = 3;
  a.updatedAt = DateTime::utc(2026, 1, 1);
  MarketplaceBusiness b = shown("b", "Asha Toys", "toy_store");
  b.productsCount = 9;
  b.updatedAt = DateTime::utc(2026, 2, 1);
  MarketplaceBusiness c = shown("c", "City Mart", "kirana");
  c.productsCount = 5;
  c.city = "Nagpur";
  c.updatedAt = DateTime::utc(2025, 12, 1);
  const std::vector<MarketplaceBusiness> all{a, b, c};
  auto sorted = [&](const QString& search, const QString& key) {
    return idsOf(filterAndSortMarketplaceBusinesses(all, std::nullopt, search, key, std::nullopt, std::nullopt));
  };
  // The search is trimmed and ignores case. City Mart has no Kirana in its name and matches by its
  // category label.
  EXPECT_EQ(sorted(" KIRANA ", "az"), QStringList({"a", "c"}));  // by the label "Kirana"
  EXPECT_EQ(sorted("toy_store", "az"), QStringList());             // ids are not searched
  EXPECT_EQ(sorted("nagpur", "az"), QStringList({"c"}));
  // The counts are 9, 5 and 3, largest first.
  EXPECT_EQ(sorted("", "most_products"), QStringList({"b", "c", "a"}));
  // Case is ignored here too: a plain character comparison would put "City Mart" before "bharat
  // Kirana".
  EXPECT_EQ(sorted("", "az"), QStringList({"b", "a", "c"}));
  EXPECT_EQ(sorted("", "recently_active"), QStringList({"b", "a", "c"}));
  // An unknown key still gives a fixed order. For these three cards the orders by name and by
  // recent activity are the same, so the expectation holds for either.
  EXPECT_EQ(sorted("", "anything"), QStringList({"b", "a", "c"}));
}

class MarketplaceDirectoryTest : public test::TradeWorld {
 protected:
  std::shared_ptr<MarketplaceRepository> market() { return retailerApp->read(marketplaceRepositoryProvider); }
  // Each call asks for up to 20 cards, most recent first. The cursor is the lastDocument of an
  // earlier page.
  MarketplaceWholesalerPage page(std::optional<backend::DocumentSnapshot> cursor = std::nullopt,
                                 const QString& search = "") {
    return runTask(market()->getWholesalersPage("kirana", std::nullopt, std::nullopt, 20, search, "recently_active",
                                                std::nullopt, std::nullopt, cursor));
  }
  // Ids run x00, x01 and so on, and each card is dated one day after the one before, from 1
  // January 2026. Distinct dates give the pages a definite order; n up to 31 stays within January.
  void addWholesalers(int n) {
    for (int i = 0; i < n; ++i) {
      BusinessProfile w = test::sampleBusiness(QString("x%1").arg(i, 2, 10, QChar('0')), "ux", "wholesaler",
                                               QString("Extra %1").arg(i), "Pune");
      MarketplaceBusiness card = test::approvedCard(w);
      card.updatedAt = DateTime::utc(2026, 1, 1 + i);
      adminSet("marketplace_businesses/" + w.businessId, card.toJson());
    }
  }
};

// The store holds 21 matching cards: 19 extra ones, the retailer's own, and the one the test world
// brings. A page of 20 therefore leaves one for the second page.
TEST_F(MarketplaceDirectoryTest, FullPagesSayMoreAndTheOwnCardIsLeftOut) {
  addWholesalers(19);
  // The retailer's own card is on the full page but never listed.
  BusinessProfile own = retailer;
  // With the type of a wholesaler, the card can be left out only for being the reader's own.
  own.businessType = "wholesaler";
  MarketplaceBusiness ownCard = test::approvedCard(own);
  // The newest date puts the own card on the first page, where it takes one of the 20 places.
  ownCard.updatedAt = DateTime::utc(2027, 1, 1);
  adminSet("marketplace_businesses/r1", ownCard.toJson());

  const MarketplaceWholesalerPage first = page();
  EXPECT_EQ(first.businesses.size(), 19u);
  EXPECT_FALSE(idsOf(first.businesses).contains("r1"));
  // Only 19 cards are returned, yet there is more: the answer depends on the 20 cards read, not on
  // those left after filtering.
  EXPECT_TRUE(first.hasMore);
  const MarketplaceWholesalerPage second = page(first.lastDocument);
  EXPECT_EQ(second.businesses.size(), 1u);
  EXPECT_FALSE(second.hasMore);
  const MarketplaceWholesalerPage past = page(second.lastDocument);
  EXPECT_TRUE(past.businesses.empty());
  // An empty page hands back the cursor it was given, so a caller can store lastDocument without
  // losing its place.
  EXPECT_EQ(past.lastDocument->id, second.lastDocument->id);

  EXPECT_TRUE(page(std::nullopt, "no such shop").businesses.empty());
  // The search is applied to the cards already read, so a page can be empty while later pages
  // remain. A caller must go by hasMore, not by an empty list.
  EXPECT_TRUE(page(std::nullopt, "no such shop").hasMore);

  // Offline the cached cards answer, without paging further.
  retailerApp->setOnline(false);
  const MarketplaceWholesalerPage cached = page(first.lastDocument);
  EXPECT_TRUE(cached.isFromCache);
  EXPECT_FALSE(cached.hasMore);
  EXPECT_FALSE(cached.businesses.empty());
}

// Nothing is read before the connection goes, so the mirror has no cards. The result is an
// ordinary empty page marked as cached, not an error.
TEST_F(MarketplaceDirectoryTest, OfflineWithNothingCachedIsAnEmptyPage) {
  retailerApp->setOnline(false);
  const MarketplaceWholesalerPage offline = page();
  EXPECT_TRUE(offline.businesses.empty());
  EXPECT_TRUE(offline.isFromCache);
  EXPECT_FALSE(offline.hasMore);
}

}  // namespace
}  // namespace zk
