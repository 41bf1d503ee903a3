// The settings tab's draft: normalisation of every edit, the field-by-field
// validation of a save, and the save itself against the real store.
#include <gtest/gtest.h>

#include "features/marketplace/data/services/marketplace_approval_admin.h"
#include "features/marketplace/presentation/providers/manage_marketplace_settings_controller.h"
#include "features/orders/orders_test_world.h"

namespace zk {
namespace {

using test::runTask;
using Editor = ManageMarketplaceSettingsController;

// Checks the settings editor on two levels. The draft tests pass values built by this helper,
// approved and with a fixed date, straight through the controller's normalising and validating
// functions, with no store involved. The fixture tests run a controller through its cycle: load
// the settings, change the draft, save, then compare the controller's state with the stored
// documents. The loaded settings and the edited draft are kept apart in that state, which is what
// makes dirty checks, reset and the refusal of stale saves possible.
MarketplaceSettings base() {
  return MarketplaceSettings::defaultSettings("w1", "uw", QStringLiteral("approved"), DateTime::utc(2026, 3, 1));
}

TEST(MarketplaceSettingsDraft, EveryEditIsNormalised) {
  MarketplaceSettings s = base();
  // A pending business can be neither visible nor accept orders automatically, so both switches
  // set below must come back off.
  s.approvalStatus = "pending";
  s.marketplaceVisible = true;
  s.autoAcceptOrders = true;
  s.deliveryType = " Home Delivery ";
  // With GST off, the two options that depend on it are cleared as well, although the draft asks
  // for them.
  s.gstEnabled = false;
  s.pricesIncludeGst = true;
  s.showGstBreakup = true;
  MarketplaceSettings d = Editor::normalizeDraft(s);
  EXPECT_FALSE(d.marketplaceVisible);
  EXPECT_FALSE(d.autoAcceptOrders);
  EXPECT_EQ(d.deliveryType, "delivery");
  EXPECT_FALSE(d.pricesIncludeGst);
  EXPECT_FALSE(d.showGstBreakup);

  // Starting again from base restores the approved status, so visibility now survives. Self pickup
  // turns the delivery charge off but keeps the amount of 40, so the figure is not lost with the
  // switch.
  s = base();
  s.deliveryType = "self_pickup";
  s.deliveryChargeEnabled = true;
  s.fixedDeliveryCharge = 40;
  s.marketplaceVisible = true;
  d = Editor::normalizeDraft(s);
  EXPECT_FALSE(d.deliveryChargeEnabled);
  EXPECT_EQ(d.fixedDeliveryCharge, 40);
  EXPECT_TRUE(d.marketplaceVisible);

  s.otherChargeName = "  Loading  ";
  s.openingTime = " 09:00 ";
  // Free text is checked through normalizeForSave: the outer spaces of the name and the time are
  // removed before anything is stored.
  d = Editor::normalizeForSave(s);
  EXPECT_EQ(d.otherChargeName, "Loading");
  EXPECT_EQ(d.openingTime, "09:00");
}

// One row changes a fresh base and looks at a single key, so errors the change may cause under
// other keys do not affect it.
struct ValidationCase {
  const char* name;
  std::function<void(MarketplaceSettings&)> change;
  const char* key;
  const char* message;  // nullptr: the key passes
};

TEST(MarketplaceSettingsDraft, ValidationNamesTheFieldAndItsRule) {
  // Rows sit next to the limits they test. A radius of 0 fails when delivery is offered but passes
  // for pickup only, where just a negative one is refused. A percentage may be 12.5 but not 100.5,
  // a fixed charge of 12.345 has one decimal too many, and 51 and 2001 characters are each one
  // over the limit. The time "9:00" fails for its missing leading zero.
  const std::vector<ValidationCase> cases{
      {"radius 0 with both", [](auto& s) { s.deliveryRadiusKm = 0; }, "deliveryRadiusKm",
       "Delivery radius must be between 1 and 500 km."},
      {"radius 0 pickup only", [](auto& s) { s.deliveryRadiusKm = 0; s.deliveryType = "self_pickup"; },
       "deliveryRadiusKm", nullptr},
      {"radius -1 pickup only", [](auto& s) { s.deliveryRadiusKm = -1; s.deliveryType = "self_pickup"; },
       "deliveryRadiusKm", "Delivery radius cannot be negative."},
      {"12.5 %", [](auto& s) { s.packingChargeType = "percentage"; s.packingChargeValue = 12.5; },
       "packingChargeValue", nullptr},
      {"100.5 %", [](auto& s) { s.packingChargeType = "percentage"; s.packingChargeValue = 100.5; },
       "packingChargeValue", "Packing charge percentage must be between 0 and 100."},
      {"12.345 fixed", [](auto& s) { s.packingChargeValue = 12.345; }, "packingChargeValue",
       "Packing charge can have up to 2 decimal places."},
      {"blank other charge name", [](auto& s) { s.otherChargeEnabled = true; s.otherChargeName = "   "; },
       "otherChargeName", "Other charge name is required."},
      {"51-character name", [](auto& s) { s.otherChargeName = QString(51, 'x'); }, "otherChargeName",
       "Other charge name cannot exceed 50 characters."},
      {"quantity 0", [](auto& s) { s.minimumOrderQuantity = 0; }, "minimumOrderQuantity",
       "Minimum order quantity must be between 1 and 99999."},
      {"amount too big", [](auto& s) { s.minimumOrderAmount = 1000000; }, "minimumOrderAmount",
       "Minimum order amount cannot exceed ₹9,99,999.99."},
      {"opening 9:00", [](auto& s) { s.businessHoursEnabled = true; s.openingTime = "9:00"; s.closingTime = "18:00"; },
       "openingTime", "Opening time must use HH:mm format."},
      {"terms 2001", [](auto& s) { s.orderTerms = QString(2001, 't'); }, "orderTerms",
       "Order terms cannot exceed 2000 characters."},
  };
  for (const ValidationCase& c : cases) {
    MarketplaceSettings s = base();
    c.change(s);
    // Normalising comes first, so a name of three spaces reaches validation as empty text and
    // counts as missing.
    const MarketplaceFieldErrors errors = Editor::validate(Editor::normalizeForSave(s));
    if (c.message) {
      // The fallback "none" turns a missing error into a readable mismatch instead of an access to
      // an empty optional. The expected text is decoded as UTF-8 because one message contains the
      // rupee sign.
      EXPECT_EQ(errors.message(c.key).value_or("none"), QString::fromUtf8(c.message)) << c.name;
    } else {
      EXPECT_FALSE(errors.contains(c.key)) << c.name;
    }
  }
  // The settings' own rule repeats the blank name under "settings".
  MarketplaceSettings s = base();
  // A blank name is therefore reported twice, once under its own key and once under the general
  // one; code that counts errors must allow for that.
  s.otherChargeEnabled = true;
  s.otherChargeName = " ";
  EXPECT_EQ(Editor::validate(Editor::normalizeForSave(s)).message("settings").value_or(""),
            "Other charge name is required.");
}

class MarketplaceSettingsEditorTest : public test::TradeWorld {
 protected:
  std::shared_ptr<Editor> editor() { return wholesalerApp->read(manageMarketplaceSettingsControllerProvider); }
};

TEST_F(MarketplaceSettingsEditorTest, LoadEditSaveAndReset) {
  // Approval has to be in place before the settings are loaded, because a draft that is not
  // approved loses marketplaceVisible, which is switched on further down.
  runTask(MarketplaceApprovalAdmin::setApproval(backendFolder, "w1", true));
  auto e = editor();
  runTask(e->ensureDefaultSettings(std::nullopt, "w1", "uw"));
  ASSERT_TRUE(e->state().settings.has_value());
  // Edits must leave this number alone, while a successful save raises it by one.
  const int loaded = e->state().formRevision;
  EXPECT_FALSE(e->state().isDirty());

  // One valid change is mixed with two invalid ones, to show that a refused save reports both
  // errors yet puts only the radius in the message.
  e->updateDraft([](MarketplaceSettings s) {
    s.minimumOrderAmount = 300;
    s.deliveryRadiusKm = 0;
    s.packingChargeValue = 12.345;
    return s;
  });
  EXPECT_TRUE(e->state().isDirty());
  EXPECT_EQ(e->state().formRevision, loaded);
  // A refused save: the earliest row's message, every field kept.
  EXPECT_FALSE(runTask(e->save("w1")));
  EXPECT_EQ(e->state().errorMessage.value_or(""), "Delivery radius must be between 1 and 500 km.");
  EXPECT_TRUE(e->state().validationErrors.contains("packingChargeValue"));

  // Settings arriving while dirty are ignored; reset goes back to the loaded ones.
  MarketplaceSettings newer = *e->state().settings;
  // 999 differs from both the draft's 300 and the loaded 0, so the next two checks can tell which
  // settings the draft holds.
  newer.minimumOrderAmount = 999;
  e->hydrate(newer);
  EXPECT_EQ(e->state().editedSettings->minimumOrderAmount, 300);
  // Reset also drops the bad radius and packing charge; the save further down would otherwise fail
  // validation again.
  e->resetChanges();
  EXPECT_EQ(e->state().editedSettings->minimumOrderAmount, 0);

  // Offline changes nothing but the messages.
  e->updateDraft([](MarketplaceSettings s) { s.minimumOrderAmount = 250; s.marketplaceVisible = true; return s; });
  // The draft is edited before going offline and not touched afterwards. The later save storing
  // 250 proves that the refused one kept the edit.
  e->setOffline(true);
  EXPECT_FALSE(runTask(e->save("w1")));
  EXPECT_EQ(e->state().errorMessage.value_or(""), "Go online to update marketplace settings.");
  e->setOffline(false);
  const int before = e->state().formRevision;
  EXPECT_TRUE(runTask(e->save("w1")));
  EXPECT_EQ(e->state().successMessage.value_or(""), "Marketplace settings updated.");
  EXPECT_EQ(e->state().formRevision, before + 1);
  EXPECT_FALSE(e->state().isDirty());
  // One save has to reach two documents: the amount is read from the seller's settings and the
  // visibility from the public card.
  EXPECT_EQ(adminGet("businesses/w1/marketplace_settings/main").value("minimumOrderAmount").toDouble(), 250);
  EXPECT_TRUE(adminGet("marketplace_businesses/w1").value("marketplaceVisible").toBool());

  // A second save starts from what the first one stored.
  e->updateDraft([](MarketplaceSettings s) { s.minimumOrderAmount = 260; return s; });
  // Nothing is reloaded between the saves. If the controller still compared against the settings
  // it first loaded, its own earlier save would look like a change from another device and this
  // one would be refused.
  EXPECT_TRUE(runTask(e->save("w1"))) << e->state().errorMessage.value_or("").toStdString();
}

// Two editors of one wholesaler's settings (two windows or devices): the
// older draft never overwrites the newer save.
TEST_F(MarketplaceSettingsEditorTest, AStaleDraftDoesNotOverwriteANewerSave) {
  auto first = editor();
  runTask(first->ensureDefaultSettings(std::nullopt, "w1", "uw"));
  // Constructed directly, not read from the provider, so it has its own draft and its own loaded
  // settings over the same repository.
  ManageMarketplaceSettingsController second(wholesalerApp->read(marketplaceSettingsRepositoryProvider));
  runTask(second.ensureDefaultSettings(std::nullopt, "w1", "uw"));

  // Both editors have loaded by now, so this save makes the second one's starting point out of
  // date.
  first->updateDraft([](MarketplaceSettings s) { s.minimumOrderAmount = 700; return s; });
  ASSERT_TRUE(runTask(first->save("w1")));
  second.updateDraft([](MarketplaceSettings s) { s.minimumOrderAmount = 100; return s; });
  EXPECT_FALSE(runTask(second.save("w1")));
  EXPECT_EQ(second.state().errorMessage.value_or(""),
            "The marketplace settings were changed on another device while you edited them. Reload them and save "
            "again.");
  EXPECT_EQ(second.state().editedSettings->minimumOrderAmount, 100);  // the user's edit is kept
  // The refusal must also leave the store alone: the first editor's 700 stays.
  EXPECT_EQ(adminGet("businesses/w1/marketplace_settings/main").value("minimumOrderAmount").toDouble(), 700);

  // Once reloaded, the second editor saves over the newer settings.
  second.hydrate(runTask(wholesalerApp->read(marketplaceSettingsRepositoryProvider)
                             ->getOrCreateDefaultSettings("w1", "uw", std::nullopt)),
                 true);
  // The true passed to hydrate replaced the draft although it was dirty with 100; without it the
  // fresh settings would have been ignored. The edit to 150 therefore starts from the settings
  // holding 700.
  second.updateDraft([](MarketplaceSettings s) { s.minimumOrderAmount = 150; return s; });
  EXPECT_TRUE(runTask(second.save("w1"))) << second.state().errorMessage.value_or("").toStdString();
  EXPECT_EQ(adminGet("businesses/w1/marketplace_settings/main").value("minimumOrderAmount").toDouble(), 150);
}

TEST_F(MarketplaceSettingsEditorTest, AStoreRefusalBecomesTheMessage) {
  auto e = editor();
  runTask(e->ensureDefaultSettings(std::nullopt, "w1", "uw"));
  // Not approved: the draft cannot switch visibility on, and a forced
  // visible save is refused by the store.
  e->updateDraft([](MarketplaceSettings s) { s.marketplaceVisible = true; return s; });
  // The edit itself succeeds, but normalising the draft turns the switch straight back off, so
  // nothing visible could be saved this way.
  EXPECT_FALSE(e->state().editedSettings->marketplaceVisible);
  MarketplaceSettings forced = *e->state().editedSettings;
  // The copy claims to be approved so that normalising leaves visibility on and the save gets as
  // far as the store, which does not accept the claim.
  forced.approvalStatus = "approved";
  forced.marketplaceVisible = true;
  forced.minimumOrderAmount = 10;
  e->hydrate(forced, true);
  // A forced load makes the draft clean; an edit gives something to save.
  e->updateDraft([](MarketplaceSettings s) { s.minimumOrderAmount = 20; return s; });
  EXPECT_FALSE(runTask(e->save("w1")));
  EXPECT_EQ(e->state().errorMessage.value_or(""), "Marketplace visibility can be changed after approval.");
  // The saving flag must be cleared on failure too, or the editor would stay busy after a refusal.
  EXPECT_FALSE(e->state().isSaving);
}

}  // namespace
}  // namespace zk
