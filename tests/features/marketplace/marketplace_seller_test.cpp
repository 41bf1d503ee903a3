// The seller's side of the marketplace through the real store with the
// access rules on: the approval request transaction and its guards, the
// joined profile stream, product visibility and the management page.
#include <gtest/gtest.h>

#include "features/marketplace/data/repositories/marketplace_repository_impl.h"
#include "features/orders/orders_test_world.h"

namespace zk {
namespace {

using test::runTask;

// Drives the seller's marketplace repository against stored documents and checks what each call
// leaves behind. The fixture takes the repository from wholesalerApp, while the admin helpers
// write starting documents and read results directly, so a check does not depend on the repository
// reading back its own work. The business, its settings and the public card are separate documents
// describing one seller, and most tests check that a call keeps them in step. Refusals are
// compared by error code, with "ok" standing for a call that went through.
class MarketplaceSellerTest : public test::TradeWorld {
 protected:
  std::shared_ptr<MarketplaceRepository> seller() { return wholesalerApp->read(marketplaceRepositoryProvider); }
  // The id is passed apart from the profile so that a test can make the two disagree; by default
  // both mean w1.
  QString request(const BusinessProfile& profile, const QString& id = "w1") {
    return codeOf([&] { runTask(seller()->requestMarketplaceApproval(profile, id)); });
  }
  // A wholesaler that has never asked: no card, no settings.
  void forgetApproval() {
    // The card is removed rather than edited, so the request has to build a new one. The stored
    // version is set to 4 to differ from the version 1 copy a caller holds.
    runTask(admin->doc("marketplace_businesses/w1").remove());
    ValueMap business = adminGet("businesses/w1");
    business.insert("currencyCode", "USD");
    business.insert("version", std::int64_t{4});
    adminSet("businesses/w1", business);
  }
};

TEST_F(MarketplaceSellerTest, AFirstRequestMarksEverythingPendingInTheBusinessCurrency) {
  forgetApproval();
  // The result must be version 5, the stored 4 plus one. Counting from the caller's copy would
  // give 2 and move the version backwards.
  BusinessProfile caller = wholesaler;  // an older copy: version 1
  caller.currencyCode = "USD";
  ASSERT_EQ(request(caller), "ok");

  const ValueMap business = adminGet("businesses/w1");
  EXPECT_EQ(business.value("approvalStatus").toString(), "pending");
  EXPECT_EQ(business.value("version").toInt(), 5);
  EXPECT_FALSE(business.value("marketplaceVisible").toBool());

  const MarketplaceBusiness card = MarketplaceBusiness::fromJson(adminGet("marketplace_businesses/w1"));
  EXPECT_EQ(card.approvalStatus, "pending");
  EXPECT_EQ(card.currencyCode, "USD");
  EXPECT_FALSE(card.marketplaceVisible);
  EXPECT_FALSE(card.acceptOrders);
  EXPECT_EQ(card.otherChargesApplyTo, "all");
  EXPECT_TRUE(card.coupons.empty());
  EXPECT_EQ(card.productsCount, 2);  // p1 and p2 are shown, p3 is hidden

  ValueMap settingsData = adminGet("businesses/w1/marketplace_settings/main");
  // The id is put into the map before parsing, so fromJson is given one whatever the stored
  // document holds.
  settingsData.insert("businessId", "w1");
  const MarketplaceSettings settings = MarketplaceSettings::fromJson(settingsData);
  EXPECT_EQ(settings.approvalStatus, "pending");
  EXPECT_EQ(settings.deliveryType, "both");
  EXPECT_FALSE(settings.couponsEnabled);
  EXPECT_EQ(settings.updatedBy, "uw");
}

TEST_F(MarketplaceSellerTest, OnlyANewOrRejectedBusinessMayAsk) {
  // The fixture's wholesaler is approved: asking again would hide it.
  EXPECT_EQ(request(wholesaler), "approval-not-allowed");
  // The refused request must leave the card as it was; a write made before the guard would show
  // here as "pending".
  EXPECT_EQ(MarketplaceBusiness::fromJson(adminGet("marketplace_businesses/w1")).approvalStatus, "approved");

  // Card and settings are made to disagree on the delivery type: "delivery" on the card,
  // "self_pickup" in the settings. The result then shows which document wins for each field:
  // delivery values come from the card, while the order terms survive from the settings.
  ValueMap card = adminGet("marketplace_businesses/w1");
  card.insert("approvalStatus", "rejected");
  card.insert("deliveryCharge", 40.0);
  card.insert("deliveryType", "delivery");
  adminSet("marketplace_businesses/w1", card);
  MarketplaceSettings stored = MarketplaceSettings::defaultSettings("w1", "uw", QString("rejected"));
  stored.orderTerms = "Pay in 7 days";
  stored.deliveryType = "self_pickup";
  adminSet("businesses/w1/marketplace_settings/main", stored.toJson());
  ASSERT_EQ(request(wholesaler), "ok");
  const MarketplaceBusiness after = MarketplaceBusiness::fromJson(adminGet("marketplace_businesses/w1"));
  EXPECT_EQ(after.approvalStatus, "pending");
  EXPECT_EQ(after.deliveryCharge, 40.0);  // the stored settings have the charge off
  ValueMap settingsData = adminGet("businesses/w1/marketplace_settings/main");
  settingsData.insert("businessId", "w1");
  const MarketplaceSettings settings = MarketplaceSettings::fromJson(settingsData);
  EXPECT_EQ(settings.orderTerms, "Pay in 7 days");
  EXPECT_EQ(settings.deliveryType, "delivery");  // from the card
  // The request just accepted left the status pending, so a repeat is refused just as it is for an
  // approved business.
  EXPECT_EQ(request(wholesaler), "approval-not-allowed");
}

TEST_F(MarketplaceSellerTest, GuardsComeInOrder) {
  // Going offline first lets the next call break two rules at once. It reports the mismatched id
  // w2, which proves that the id is checked before the network; with the matching w1 the network
  // error appears.
  wholesalerApp->setOnline(false);
  EXPECT_EQ(request(wholesaler, "w2"), "invalid-business-context");
  EXPECT_EQ(request(wholesaler), "network-offline");
  EXPECT_EQ(messageOf([&] { runTask(seller()->requestMarketplaceApproval(wholesaler, "w1")); }),
            "Go online to manage marketplace visibility.");
  const auto retailerSide = retailerApp->read(marketplaceRepositoryProvider);
  // Only wholesalerApp was taken offline, and the retailer passes its own id r1, so neither a lost
  // connection nor a foreign id explains this refusal.
  EXPECT_EQ(codeOf([&] { runTask(retailerSide->requestMarketplaceApproval(retailer, "r1")); }), "not-wholesaler");
  // The exception must leave the call itself, before there is a subscription, so the empty
  // callbacks are enough.
  EXPECT_THROW(seller()->watchMarketplaceProfile("w2", {}, {}), AppException);
}

TEST_F(MarketplaceSellerTest, VisibilityChangesRecountTheCardAndRefuseDeletedProducts) {
  // The count starts at 2 (p1 and p2). Showing p3 makes it 3, and hiding p1 brings it back to 2
  // (p2 and p3).
  runTask(seller()->updateProductMarketplaceVisibility("w1", "p3", true));
  EXPECT_EQ(MarketplaceBusiness::fromJson(adminGet("marketplace_businesses/w1")).productsCount, 3);
  runTask(seller()->updateProductMarketplaceVisibility("w1", "p1", false));
  EXPECT_EQ(MarketplaceBusiness::fromJson(adminGet("marketplace_businesses/w1")).productsCount, 2);
  EXPECT_EQ(adminGet("businesses/w1/products/p1").value("updatedBy").toString(), "uw");
  // Buyers read the public copies, which follow the visibility in the same write.
  // A product no longer shown keeps only why it went: no price, no stock.
  const ValueMap hidden = adminGet("marketplace_businesses/w1/products/p1");
  // Comparing with a Value asks for a stored false, not merely for something that reads as false.
  EXPECT_EQ(hidden.value("marketplaceVisible"), Value(false));
  EXPECT_FALSE(hidden.contains("sellingPrice") || hidden.contains("currentStock"));
  const ValueMap shown = adminGet("marketplace_businesses/w1/products/p3");
  EXPECT_EQ(shown.value("productName").toString(), "Hidden Dal");
  // The seller's cost must not reach the copy that buyers read.
  EXPECT_FALSE(shown.contains("purchasePrice"));

  // The deleted product is asked to be hidden, not shown, so the refusal holds even for the change
  // that would expose nothing. p9 was never stored and gets a different code.
  ValueMap p2 = adminGet("businesses/w1/products/p2");
  p2.insert("isDeleted", true);
  adminSet("businesses/w1/products/p2", p2);
  EXPECT_EQ(codeOf([&] { runTask(seller()->updateProductMarketplaceVisibility("w1", "p2", false)); }),
            "product-deleted");
  EXPECT_EQ(codeOf([&] { runTask(seller()->updateProductMarketplaceVisibility("w1", "p9", true)); }),
            "product-not-found");
}

TEST_F(MarketplaceSellerTest, TheProfileStreamJoinsBusinessAndCard) {
  // The callbacks hold both vectors by reference, so they must outlive the subscription, which is
  // cancelled at the end.
  std::vector<MarketplaceProfile> seen;
  std::vector<QString> errors;
  Subscription sub = seller()->watchMarketplaceProfile(
      "w1", [&](const MarketplaceProfile& p) { seen.push_back(p); },
      [&](std::exception_ptr) { errors.push_back("error"); });
  // The empty check has to come first, because back() on an empty vector is undefined. Waiting for
  // the status, not for the first value, lets earlier emissions pass.
  test::waitUntil([&] { return !seen.empty() && seen.back().approvalStatus == "approved"; });
  EXPECT_EQ(seen.back().businessName, "Wasim Traders");
  EXPECT_TRUE(seen.back().marketplaceVisible);

  // Only the card is written here, so a new profile with the count 7 proves that the stream
  // follows the card without a change to the business.
  ValueMap card = adminGet("marketplace_businesses/w1");
  card.insert("productsCount", std::int64_t{7});
  adminSet("marketplace_businesses/w1", card);
  test::waitUntil([&] { return seen.back().productsCount == 7; });
  EXPECT_TRUE(errors.empty());
  sub.cancel();
}

TEST_F(MarketplaceSellerTest, TheManagementPageSearchesOnlineAndInTheMirror) {
  // The brand "Pricey" contains "ric" but the name "Oil 1L" does not, so this product is found
  // only if brands are searched too.
  Product pricey = test::sampleProduct("p4", "w1", "Oil 1L", 120, 5);
  pricey.brand = "Pricey";
  runTask(admin->doc("businesses/w1/products/p4").set(pricey.toJson()));
  // The padded capitals must still match "Rice 5kg" and "Pricey", so the search trims, ignores
  // case and looks inside words. Two hits are under the limit of 10, hence no further page.
  const auto page = runTask(seller()->getProductsForMarketplaceManagementPage("w1", 10, " RIC "));
  QStringList names;
  for (const Product& p : page.products) names << p.name;
  // Sorted because the test is about which products match, not about their order.
  names.sort();
  EXPECT_EQ(names, QStringList({"Oil 1L", "Rice 5kg"}));
  EXPECT_FALSE(page.hasMore);
  EXPECT_FALSE(page.isFromCache);
  // The page walks a declared index, never the whole product list.
  const QStringList missing = wholesalerApp->firebase->embeddedDocumentStore()->missingIndexes();
  EXPECT_TRUE(missing.filter("products").isEmpty()) << missing.join(" | ").toStdString();

  // The same search must give the same two products without a connection, and the page must say
  // that it came from the cache.
  wholesalerApp->setOnline(false);
  const auto offline = runTask(seller()->getProductsForMarketplaceManagementPage("w1", 10, "ric"));
  EXPECT_TRUE(offline.isFromCache);
  EXPECT_EQ(offline.products.size(), 2u);
}

}  // namespace
}  // namespace zk
