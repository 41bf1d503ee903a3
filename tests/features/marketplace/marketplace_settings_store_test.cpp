// A wholesaler's marketplace settings through the real store with the access
// rules on: defaults taken from the business and its card, saves that keep
// the settings, the business and the public card in step, the live view,
// and the operator's approval.
#include <gtest/gtest.h>

#include "features/marketplace/data/services/marketplace_approval_admin.h"
#include "features/marketplace/presentation/providers/marketplace_settings_providers.h"
#include "features/orders/orders_test_world.h"

namespace zk {
namespace {

using test::runTask;

// Each test runs through the wholesaler's own program as business w1 and user "uw", while the
// admin helpers read and change the same documents from outside it. That split lets a test put the
// settings, the business and the card out of step and then see what the repository does about it.
class MarketplaceSettingsStoreTest : public test::TradeWorld {
 protected:
  std::shared_ptr<MarketplaceSettingsRepository> settingsRepo() {
    return wholesalerApp->read(marketplaceSettingsRepositoryProvider);
  }
  // Reads the whole business document, replaces one key and writes it all back, so the other
  // fields survive. The settings document and the card are left alone, which is how the tests make
  // the three disagree.
  void setBusinessField(const QString& key, Value value) {
    ValueMap b = adminGet("businesses/w1");
    b.insert(key, std::move(value));
    adminSet("businesses/w1", b);
  }
  // Acts on the backend folder directly instead of through the wholesaler's program, so the
  // approval reaches that program as a change made by someone else.
  void approve(bool approved = true, const QString& reason = {}) {
    runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w1", approved, reason));
  }
  // Returns the stored settings, creating them when there are none. On later calls it also brings
  // the approval status into line and writes the card again, as the resync test shows, so it is
  // not a plain read.
  MarketplaceSettings ensured() { return runTask(settingsRepo()->getOrCreateDefaultSettings("w1", "uw", std::nullopt)); }
  // The first value the live view delivers.
  std::vector<MarketplaceSettings> watch(int wantAtLeast = 1) {
    // Declared ahead of the subscription because the handler keeps a reference to it: locals are
    // destroyed in reverse order, so the list outlives the subscription that fills it.
    std::vector<MarketplaceSettings> seen;
    MarketplaceSettingsStreamHandlers h;
    h.onData = [&seen](const MarketplaceSettings& s) { seen.push_back(s); };
    Subscription sub = settingsRepo()->watchSettings("w1", h);
    test::waitUntil([&] { return static_cast<int>(seen.size()) >= wantAtLeast; });
    // Gives further deliveries a short time to arrive after the wanted number, so that back() is
    // the settled value and a wrong early or late value also ends up in the list.
    QTest::qWait(50);
    return seen;
  }
};

TEST_F(MarketplaceSettingsStoreTest, DefaultsComeFromTheBusinessAndItsCard) {
  ValueMap card = adminGet("marketplace_businesses/w1");
  // A charge on the card switches the matching option on: 40 becomes an enabled fixed delivery
  // charge of 40, and 15 an enabled other charge of 15 under the name "Other charges".
  card.insert("deliveryCharge", 40.0);
  card.insert("otherCharges", 15.0);
  card.insert("approvalStatus", "pending");
  // With no delivery type on the card, the default has to come from deliveryEnabled, and false
  // gives "self_pickup".
  card.remove("deliveryType");
  card.insert("deliveryEnabled", false);
  adminSet("marketplace_businesses/w1", card);
  // The business must be pending as well as the card, since the approval status of the settings
  // follows the business.
  setBusinessField("approvalStatus", "pending");

  // The live view shows the defaults and writes nothing.
  const std::vector<MarketplaceSettings> seen = watch();
  // Stops the test here when nothing was delivered, because back() on an empty vector is
  // undefined.
  ASSERT_FALSE(seen.empty());
  const MarketplaceSettings& d = seen.back();
  EXPECT_TRUE(d.deliveryChargeEnabled);
  EXPECT_EQ(d.fixedDeliveryCharge, 40);
  EXPECT_TRUE(d.otherChargeEnabled);
  EXPECT_EQ(d.otherChargeName, "Other charges");
  EXPECT_EQ(d.otherChargeAmount, 15);
  EXPECT_EQ(d.deliveryType, "self_pickup");
  EXPECT_FALSE(d.marketplaceVisible);  // pending, though the card said visible
  EXPECT_EQ(d.approvalStatus, "pending");
  EXPECT_FALSE(adminExists("businesses/w1/marketplace_settings/main"));

  // Creating the settings is the step that writes: it stores the document the live view left
  // absent and also updates the card.
  const MarketplaceSettings created = ensured();
  EXPECT_EQ(created.createdAt, created.updatedAt);
  EXPECT_EQ(created.updatedBy, "uw");
  EXPECT_EQ(created.minimumOrderAmount, 0);
  ValueMap stored = adminGet("businesses/w1/marketplace_settings/main");
  EXPECT_EQ(stored.value("otherChargeName").toString(), "Other charges");
  const ValueMap cardAfter = adminGet("marketplace_businesses/w1");
  // The field removed from the card above is back, now holding the derived default, and the card
  // has lost its visible flag because the business is still pending.
  EXPECT_EQ(cardAfter.value("deliveryType").toString(), "self_pickup");
  EXPECT_FALSE(cardAfter.value("marketplaceVisible").toBool());
}

TEST_F(MarketplaceSettingsStoreTest, ASaveWritesTheSettingsTheBusinessAndTheCard) {
  ValueMap b = adminGet("businesses/w1");
  // Has to go before approve(), so that the approval is the first write to count up from a missing
  // version.
  b.remove("version");
  adminSet("businesses/w1", b);
  approve();
  ValueMap card = adminGet("marketplace_businesses/w1");
  // These two fields do not belong to the settings. They must still be there after the save, which
  // shows that the card is merged and not replaced.
  card.insert("productsCount", 7);
  card.insert("rating", 4.5);
  adminSet("marketplace_businesses/w1", card);

  // Fetching the settings does not raise the business version: it is 2 after the approval and 3
  // after the single save below.
  MarketplaceSettings s = ensured();
  s.marketplaceVisible = true;
  // The values are untidy on purpose. Saving trims and lowercases them, so "  HOME Delivery "
  // becomes "delivery" and "PERCENTAGE" becomes "percentage", while an unknown weekday falls back
  // to "none".
  s.deliveryType = "  HOME Delivery ";
  s.packingChargeType = "PERCENTAGE";
  s.packingChargeValue = 5;
  s.weeklyOffDay = "someday";
  s.minimumOrderAmount = 500;
  // The returned settings replace the local copy because they carry the cleaned values, and the
  // second save further down starts from them.
  s = runTask(settingsRepo()->updateSettings("w1", s));
  EXPECT_EQ(s.deliveryType, "delivery");

  const ValueMap stored = adminGet("businesses/w1/marketplace_settings/main");
  EXPECT_EQ(stored.value("deliveryType").toString(), "delivery");
  EXPECT_EQ(stored.value("packingChargeType").toString(), "percentage");
  EXPECT_EQ(stored.value("weeklyOffDay").toString(), "none");
  EXPECT_TRUE(stored.value("marketplaceVisible").toBool());
  const ValueMap business = adminGet("businesses/w1");
  EXPECT_EQ(business.value("version").toInt(), 3);  // none read as 1, the approval made it 2
  EXPECT_TRUE(business.value("marketplaceVisible").toBool());
  card = adminGet("marketplace_businesses/w1");
  EXPECT_TRUE(card.value("marketplaceVisible").toBool());
  EXPECT_TRUE(card.value("acceptOrders").toBool());
  EXPECT_EQ(card.value("minimumOrderAmount").toDouble(), 500);
  EXPECT_EQ(card.value("productsCount").toInt(), 7);
  EXPECT_EQ(card.value("rating").toDouble(), 4.5);
  EXPECT_TRUE(card.value("distanceKm").isNull());

  // Approved but inactive: the settings and business say visible, the card does not.
  setBusinessField("isActive", false);
  // The same settings are saved again with only the business changed, and the version still goes
  // from 3 to 4.
  runTask(settingsRepo()->updateSettings("w1", s));
  EXPECT_EQ(adminGet("businesses/w1").value("version").toInt(), 4);
  card = adminGet("marketplace_businesses/w1");
  EXPECT_FALSE(card.value("marketplaceVisible").toBool());
  EXPECT_FALSE(card.value("isActive").toBool());
  // The card turns orders off together with visibility, so an inactive business can be neither
  // found nor ordered from, while the seller's wish to be visible stays in the business document.
  EXPECT_FALSE(card.value("acceptOrders").toBool());
  EXPECT_TRUE(adminGet("businesses/w1").value("marketplaceVisible").toBool());
}

TEST_F(MarketplaceSettingsStoreTest, FirstSaveWithoutSettingsStampsBothTimesAlike) {
  ValueMap b = adminGet("businesses/w1");
  b.remove("version");
  adminSet("businesses/w1", b);
  // These settings exist only in memory and ensured() is not called, so updateSettings itself has
  // to create the document.
  MarketplaceSettings s = MarketplaceSettings::defaultSettings("w1", "uw", std::nullopt, DateTime::utc(2020, 1, 1));
  runTask(settingsRepo()->updateSettings("w1", s));
  const ValueMap stored = adminGet("businesses/w1/marketplace_settings/main");
  EXPECT_EQ(stored.value("createdAt"), stored.value("updatedAt"));
  // A missing version counts as 1 and this one save makes it 2, with no approval in between.
  EXPECT_EQ(adminGet("businesses/w1").value("version").toInt(), 2);
}

TEST_F(MarketplaceSettingsStoreTest, GuardsRefuseBeforeWriting) {
  MarketplaceSettings s = ensured();
  const ValueMap before = adminGet("businesses/w1/marketplace_settings/main");
  // Asking to be visible while the business is pending is what gets refused. The status is changed
  // after ensured(), so the stored document itself is in order beforehand.
  s.marketplaceVisible = true;
  setBusinessField("approvalStatus", "pending");
  EXPECT_EQ(codeOf([&] { runTask(settingsRepo()->updateSettings("w1", s)); }), "marketplace-not-approved");
  // Compares the whole document, so a refusal that had changed even one field or a time stamp
  // would fail here.
  EXPECT_EQ(adminGet("businesses/w1/marketplace_settings/main"), before);

  MarketplaceSettings other = s;
  other.businessId = "w2";
  // Being offline shows the order of the checks. The mismatched business is still reported as
  // such, so that check comes before the connection. The matching settings then give
  // "network-offline" although they also ask for visibility while pending, so the connection is
  // checked before the approval.
  wholesalerApp->setOnline(false);
  EXPECT_EQ(messageOf([&] { runTask(settingsRepo()->updateSettings("w1", other)); }),
            "Marketplace settings business does not match.");
  EXPECT_EQ(codeOf([&] { runTask(settingsRepo()->updateSettings("w1", s)); }), "network-offline");
  wholesalerApp->setOnline(true);
  // These refusals are thrown by the call itself, before any subscription exists, so codeOf can
  // catch them without running a task.
  EXPECT_EQ(codeOf([&] { (void)settingsRepo()->watchSettings("w2", {}); }), "invalid-business-context");
  EXPECT_EQ(codeOf([&] { (void)settingsRepo()->watchSettings("", {}); }), "missing-business-context");
  // The business is right but the user id is not the signed-in wholesaler's "uw", and that alone
  // is enough to be refused.
  EXPECT_EQ(codeOf([&] { runTask(settingsRepo()->getOrCreateDefaultSettings("w1", "ur", std::nullopt)); }),
            "permission-denied");

  // A retailer gets "not-wholesaler" from the live view and from both writes.
  auto retailerSettings = retailerApp->read(marketplaceSettingsRepositoryProvider);
  QString streamCode;
  MarketplaceSettingsStreamHandlers h;
  // The error arrives as an exception pointer, so it is thrown again inside codeOf to turn it into
  // the code the other checks compare.
  h.onError = [&](std::exception_ptr e) { streamCode = codeOf([&] { std::rethrow_exception(e); }); };
  Subscription sub = retailerSettings->watchSettings("r1", h);
  // Here the refusal comes through onError and not from the call, so the test has to wait for it.
  EXPECT_TRUE(test::waitUntil([&] { return !streamCode.isEmpty(); }));
  EXPECT_EQ(streamCode, "not-wholesaler");
  EXPECT_EQ(codeOf([&] { runTask(retailerSettings->getOrCreateDefaultSettings("r1", "ur", std::nullopt)); }),
            "not-wholesaler");
  // Built for r1 so that the business matches and the retailer's role is what the save is refused
  // for.
  MarketplaceSettings r = MarketplaceSettings::defaultSettings("r1", "ur");
  EXPECT_EQ(codeOf([&] { runTask(retailerSettings->updateSettings("r1", r)); }), "not-wholesaler");
}

TEST_F(MarketplaceSettingsStoreTest, ResyncMirrorsTheApprovalAndKeepsTheStamps) {
  setBusinessField("approvalStatus", "pending");
  const MarketplaceSettings created = ensured();
  EXPECT_EQ(created.approvalStatus, "pending");
  // Approved outside while the settings document still says pending.
  setBusinessField("approvalStatus", "approved");
  // The live view takes the status from the business, so it already says "approved" while the
  // stored settings still say "pending".
  EXPECT_EQ(watch().front().approvalStatus, "approved");
  const MarketplaceSettings synced = ensured();
  const ValueMap stored = adminGet("businesses/w1/marketplace_settings/main");
  EXPECT_EQ(stored.value("approvalStatus").toString(), "approved");
  // Copying the status across does not count as an edit by the seller: updatedAt keeps its old
  // value to the microsecond, and updatedBy stays as it was.
  EXPECT_EQ(synced.updatedAt.microsecondsSinceEpoch(), created.updatedAt.microsecondsSinceEpoch());
  EXPECT_EQ(stored.value("updatedBy").toString(), "uw");
  // A consistent document is not written again; the card is.
  const ValueMap card = adminGet("marketplace_businesses/w1");
  ensured();
  EXPECT_EQ(adminGet("businesses/w1/marketplace_settings/main"), stored);
  EXPECT_NE(adminGet("marketplace_businesses/w1").value("updatedAt"), card.value("updatedAt"));
}

TEST_F(MarketplaceSettingsStoreTest, TheLiveViewWaitsForTheStoredSettings) {
  MarketplaceSettings s = ensured();
  // The default minimum is 0, so 750 tells a stored value from a default that slipped out first.
  s.minimumOrderAmount = 750;
  runTask(settingsRepo()->updateSettings("w1", s));
  // Never the defaults first: every value carries what was stored.
  const std::vector<MarketplaceSettings> seen = watch();
  ASSERT_FALSE(seen.empty());
  for (const MarketplaceSettings& v : seen) EXPECT_EQ(v.minimumOrderAmount, 750);

  // Through the provider, and live: an approval from outside arrives.
  AsyncValue<MarketplaceSettings> last;
  Subscription live = wholesalerApp->container->listen(
      marketplaceSettingsProvider("w1"), [&](const AsyncValue<MarketplaceSettings>& v) { last = v; }, Fire::Immediately);
  ASSERT_TRUE(test::waitUntil([&] { return last.hasValue(); }));
  // Approving only after the first value has arrived means the new status can reach the listener
  // only as a live update.
  approve();
  EXPECT_TRUE(test::waitUntil([&] { return last.hasValue() && last.value().approvalStatus == "approved"; }));
}

TEST_F(MarketplaceSettingsStoreTest, TheOperatorApprovesAndRejects) {
  setBusinessField("approvalStatus", "pending");
  ensured();
  ValueMap card = adminGet("marketplace_businesses/w1");
  // Hides the card before the first count, so that the listing seen later is the result of the
  // approval.
  card.insert("marketplaceVisible", false);
  adminSet("marketplace_businesses/w1", card);
  // Runs the directory query from the retailer's program. A card must be approved, visible and
  // active to be counted, so the number goes from 0 to 1 on approval and back to 0 on rejection.
  const auto listed = [&] {
    return runTask(retailerApp->store()
                       ->collection("marketplace_businesses")
                       .where("approvalStatus", "==", "approved")
                       .where("marketplaceVisible", "==", true)
                       .where("isActive", "==", true)
                       .get())
        .size();
  };
  EXPECT_EQ(listed(), 0);
  approve();
  EXPECT_EQ(listed(), 1);
  ValueMap business = adminGet("businesses/w1");
  EXPECT_EQ(business.value("approvalStatus").toString(), "approved");
  EXPECT_TRUE(business.value("approvedAt").isTimestamp());
  // Approval also switches visibility on, in the business, in the settings and on the card,
  // without a save by the seller.
  EXPECT_TRUE(business.value("marketplaceVisible").toBool());
  EXPECT_TRUE(adminGet("businesses/w1/marketplace_settings/main").value("marketplaceVisible").toBool());
  EXPECT_TRUE(adminGet("marketplace_businesses/w1").value("acceptOrders").toBool());

  // The reason is stored trimmed, so " Incomplete address " loses its outer spaces.
  approve(false, " Incomplete address ");
  EXPECT_EQ(listed(), 0);
  business = adminGet("businesses/w1");
  EXPECT_EQ(business.value("approvalStatus").toString(), "rejected");
  EXPECT_EQ(business.value("rejectionReason").toString(), "Incomplete address");
  EXPECT_FALSE(adminGet("marketplace_businesses/w1").value("marketplaceVisible").toBool());
  EXPECT_FALSE(adminGet("marketplace_businesses/w1").value("acceptOrders").toBool());
  EXPECT_EQ(adminGet("businesses/w1/marketplace_settings/main").value("approvalStatus").toString(), "rejected");
  EXPECT_EQ(codeOf([&] { runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w9", true)); }),
            "business-not-found");
}

}  // namespace
}  // namespace zk
