/*
 * Shows the notification, sync and settings hub screens as real widgets over an embedded backend,
 * clicks them and checks both what they display and what they store. The fixture signs a user in
 * and builds each screen from the app's provider container. The tests then find widgets by object
 * name, wait for a snack bar or a widget state, and read the stored document back past the screen.
 * The connectivity probes share one flag, so a test can go offline in the middle of a run.
 */
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "core/connectivity/connectivity_platform.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/services/local_storage_service.h"
#include "core/sync/local_cache_manager.h"
#include "core/widgets/app_button.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/notification_settings_controls.h"
#include "core/widgets/snack_bar.h"
#include "features/settings/presentation/screens/notification_settings_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/screens/sync_settings_screen.h"
#include "platform/backend/auth/task_runner.h"
#include "shared/local_models/local_bill_draft.h"
#include "shared/local_models/local_record_rows.h"
#include "support/program_instance.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;

// A signed-in owner of b1 whose connectivity the test switches.
class NotificationSyncSettingsTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The network reader and the reachability checker both ask this lambda, and it reads the
    // member on each call. Flipping `online` therefore changes both answers together, without
    // rebuilding the service.
    auto reachable = [this] { return online; };
    network = std::make_shared<NetworkStatusService>(
        std::make_shared<ConnectivityService>(std::make_shared<EmbeddedBackendNetworkReader>(reachable),
                                              std::make_shared<EmbeddedBackendReachabilityChecker>(reachable)));
    auto overrides = test::windowOverrides(file("a"));
    // Puts the test's own service into the app, so that calling checkStatus() on `network` acts on
    // the object the screens watch. It has to be added before the list is moved into the
    // ProgramInstance.
    overrides.push_back(override(networkStatusServiceProvider, network));
    app = std::make_unique<test::ProgramInstance>(file("backend"), file("a"), std::move(overrides));
    app->signIn("u1", "Asha", "asha@example.com");
    app->openBusiness(test::sampleBusiness("b1", "u1", "retailer", "Asha Stores", "Pune"));
  }
  void TearDown() override {
    // The screen was built from the container that app owns, so it has to go before app does.
    screen.reset();
    app.reset();
  }

  template <typename T>
  T& open(int width = 1280) {
    // The new screen is built before the assignment deletes the old one, so both exist for a
    // moment. A reference returned by an earlier open() dangles after this line.
    screen = std::make_unique<T>(*app->container);
    screen->resize(width, 800);
    screen->show();
    return static_cast<T&>(*screen);
  }
  template <typename T = QWidget>
  T* find(const QString& name) {
    // Looks through each top-level window, so a widget in a separate window is found too. A hidden
    // widget counts as absent, which lets a test wait for find() to turn null when a banner goes
    // away. Only the first match in each window is looked at, so a hidden one masks a visible one
    // of the same name there.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = top->findChild<T*>(name); w && w->isVisible()) return w;
    return nullptr;
  }
  // Counts the bars that exist under the screen's window, shown or not. Two saves with the same
  // text therefore give 2 while the first bar still exists.
  int snacksShowing(const QString& text) {
    int count = 0;
    for (auto* bar : screen->window()->findChildren<SnackBar*>())
      if (bar->message() == text) ++count;
    return count;
  }
  // A document that does not exist gives an empty map, so isEmpty() on the result serves as proof
  // that nothing was saved.
  ValueMap stored(const QString& path) {
    const auto snapshot = runTask(app->store()->doc(path).get());
    return snapshot.exists ? snapshot.data : ValueMap{};
  }
  // Each call makes a new manager over the app's database, so what one call saves reaches the next
  // only through that database.
  LocalCacheManager cache() { return LocalCacheManager(*app->database, "b1", "u1"); }
  // Stores one bill draft and one order draft for b1, which is why the tests expect the pending
  // drafts label to read "2".
  void saveDrafts() {
    Bill bill;
    bill.billId = "draft-bill";
    bill.businessId = "b1";
    bill.createdBy = "u1";
    bill.createdAt = DateTime::utc(2024, 5, 1, 6, 0);
    bill.updatedAt = bill.createdAt;
    runTask(cache().saveBillDraft(bill));
    Order order;
    order.orderId = "draft-order";
    order.retailerBusinessId = "b1";
    runTask(cache().saveOrderDraft(order));
  }
  // An absent or hidden label gives a null string, so waiting for a text also waits for the label
  // to appear.
  QString labelText(const QString& name) {
    auto* label = find<QLabel>(name);
    return label ? label->text() : QString();
  }

  bool online = true;
  std::shared_ptr<NetworkStatusService> network;
  std::unique_ptr<test::ProgramInstance> app;
  std::unique_ptr<QWidget> screen;
};

// Returns null until the tile has been built, so callers wait for it before they use it. Unlike
// find(), it also returns hidden tiles.
NotificationSettingTile* tile(QWidget& screen, const char* name) {
  return screen.findChild<NotificationSettingTile*>(QString::fromLatin1(name));
}

// No settings document exists at the start, so the values checked first are the defaults: all
// eight switches on.
TEST_F(NotificationSyncSettingsTest, NotificationSwitchesStartOnAndEachRowTapSavesTheWholeRecord) {
  auto& s = open<NotificationSettingsScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return tile(s, "newOrderAlertsTile") != nullptr; }));
  for (const char* name : {"newOrderAlertsTile", "orderStatusAlertsTile", "marketplaceAlertsTile", "adminAnnouncementsTile",
                           "pushEnabledTile", "soundEnabledTile", "vibrationEnabledTile", "inAppEnabledTile"}) {
    EXPECT_TRUE(tile(s, name)->value()) << name;
    EXPECT_FALSE(tile(s, name)->isDisabled()) << name;
  }
  EXPECT_EQ(s.findChildren<NotificationCategoryCard*>().size(), 5);

  // A tap on the row's text, not on the switch.
  QTest::mouseClick(tile(s, "newOrderAlertsTile")->findChildren<QLabel*>().back(), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snacksShowing("Notification settings saved.") == 1; }));
  ASSERT_TRUE(test::waitUntil([&] { return tile(s, "newOrderAlertsTile") && !tile(s, "newOrderAlertsTile")->value(); }));
  // Only the new order row was tapped. The two true values below can be stored only if the save
  // writes the untouched switches as well.
  const ValueMap saved = stored("users/u1/settings/notifications");
  EXPECT_EQ(saved.value("newOrderAlerts"), Value(false));
  EXPECT_EQ(saved.value("pushEnabled"), Value(true));
  EXPECT_EQ(saved.value("inAppEnabled"), Value(true));

  // A second save reports again.
  ASSERT_TRUE(test::waitUntil([&] { return tile(s, "soundEnabledTile") && !tile(s, "soundEnabledTile")->isDisabled(); }));
  // This click lands on the switch itself, while the first one landed on the row's text; both ways
  // have to save.
  QTest::mouseClick(tile(s, "soundEnabledTile")->toggle(), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snacksShowing("Notification settings saved.") == 2; }));
  EXPECT_EQ(stored("users/u1/settings/notifications").value("soundEnabled"), Value(false));
}

TEST_F(NotificationSyncSettingsTest, OfflineTheBannerShowsAndEveryTileIsInert) {
  // Set before the screen opens, so its first connectivity answer is already offline.
  online = false;
  auto& s = open<NotificationSettingsScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return find("notificationSettingsOfflineBanner") != nullptr; }));
  ASSERT_TRUE(test::waitUntil([&] { return tile(s, "pushEnabledTile") != nullptr; }));
  for (auto* t : s.findChildren<NotificationSettingTile*>()) EXPECT_TRUE(t->isDisabled()) << t->objectName().toStdString();
  QTest::mouseClick(tile(s, "pushEnabledTile"), Qt::LeftButton);
  // A save that must not happen gives nothing to wait for, so events simply run for 200 ms before
  // the store is checked.
  test::runEventsFor(200);
  // Also shows that opening the screen does not write the defaults.
  EXPECT_TRUE(stored("users/u1/settings/notifications").isEmpty());

  online = true;
  // Changing the flag notifies nobody. The explicit check makes the service ask again, and the
  // open screen then has to drop the banner and enable its tiles.
  runTask(network->connectivity()->checkStatus());
  ASSERT_TRUE(test::waitUntil([&] { return find("notificationSettingsOfflineBanner") == nullptr; }));
  ASSERT_TRUE(test::waitUntil([&] { return tile(s, "pushEnabledTile") && !tile(s, "pushEnabledTile")->isDisabled(); }));
}

TEST_F(NotificationSyncSettingsTest, HubPushSwitchChangesOnlyItsOwnKey) {
  // Seeds a partial record with two keys, so that a save which filled in the other switches would
  // show up in the key list.
  runTask(app->store()->doc("users/u1/settings/notifications")
              .set(ValueMap{{"soundEnabled", false}, {"newOrderAlerts", false}}));
  open<SettingsScreen>();
  ASSERT_TRUE(test::waitUntil([&] {
    auto* push = find<NeumorphicToggleSwitch>("settingsPushSwitch");
    // The click waits for an interactive switch, since one made earlier could be ignored.
    return push && push->isInteractive();
  }));
  QTest::mouseClick(find<NeumorphicToggleSwitch>("settingsPushSwitch"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return stored("users/u1/settings/notifications").value("pushEnabled") == Value(false); }));
  const ValueMap saved = stored("users/u1/settings/notifications");
  // The comparison depends on order: the two seeded keys come first, then the two the save adds. A
  // key such as inAppEnabled must not appear, unlike after a save on the notification screen.
  EXPECT_EQ(saved.keys(), (QStringList{"soundEnabled", "newOrderAlerts", "pushEnabled", "updatedAt"}));
  EXPECT_EQ(saved.value("soundEnabled"), Value(false));

  // No checkStatus() follows, and the switch stays interactive, so the tap below gets as far as
  // the guard.
  online = false;
  ASSERT_TRUE(test::waitUntil([&] {
    auto* push = find<NeumorphicToggleSwitch>("settingsPushSwitch");
    return push && push->isInteractive() && !push->value();
  }));
  // Offline the hub's switch meets the same guard as the notification
  // settings screen's switches: nothing is tried, and it shows the stored value.
  const ValueMap before = stored("users/u1/settings/notifications");
  QTest::mouseClick(find<NeumorphicToggleSwitch>("settingsPushSwitch"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snacksShowing("Go online to update notification settings.") == 1; }));
  ASSERT_TRUE(test::waitUntil([&] {
    auto* push = find<NeumorphicToggleSwitch>("settingsPushSwitch");
    return push && !push->value();
  }));
  // Compares the whole record, updatedAt included.
  EXPECT_EQ(stored("users/u1/settings/notifications"), before);
  // This is the text a refused save would have produced. Its absence shows that the guard stopped
  // the tap before a save was tried.
  EXPECT_EQ(snacksShowing("Failed to update notification settings: Internet is required to save notification settings."), 0);
}

TEST_F(NotificationSyncSettingsTest, ASyncSwitchStoredAsTextReadsOnAndTheFirstSaveWritesBothBooleans) {
  // A new business has no sync document, so what the screen reads comes from the next line alone.
  ASSERT_TRUE(runTask(app->store()->doc("businesses/b1/settings/sync").get()).exists == false);
  runTask(app->store()->doc("businesses/b1/settings/sync").set(ValueMap{{"showSyncStatus", "no"}, {"autoSyncOnAppOpen", false}}));
  open<SyncSettingsScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return find("showSyncStatusSwitch") != nullptr; }));
  // The text "no" is not a boolean, so the switch falls back to on, while the real false of the
  // other key is respected.
  EXPECT_TRUE(find<NeumorphicToggleSwitch>("showSyncStatusSwitch")->value());
  EXPECT_FALSE(find<NeumorphicToggleSwitch>("autoSyncOnAppOpenSwitch")->value());
  EXPECT_EQ(labelText("syncStatusValue"), "Sync is idle.");
  EXPECT_EQ(labelText("syncLastSyncedValue"), "Not synced yet");
  EXPECT_EQ(labelText("syncPendingQueueValue"), "0");

  QTest::mouseClick(find("autoSyncOnAppOpenSwitch"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snacksShowing("Sync settings saved.") == 1; }));
  // The save writes what both switches show, so "no" becomes true although only the other switch
  // was clicked. The exact match also rules out further keys.
  EXPECT_EQ(stored("businesses/b1/settings/sync"), (ValueMap{{"showSyncStatus", true}, {"autoSyncOnAppOpen", true}}));
  ASSERT_TRUE(test::waitUntil([&] { return find<NeumorphicToggleSwitch>("autoSyncOnAppOpenSwitch")->value(); }));

  online = false;
  ASSERT_TRUE(test::waitUntil([&] { return find<NeumorphicToggleSwitch>("showSyncStatusSwitch")->isInteractive(); }));
  QTest::mouseClick(find("showSyncStatusSwitch"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snacksShowing("Internet is required to save sync settings.") == 1; }));
  EXPECT_EQ(stored("businesses/b1/settings/sync").value("showSyncStatus"), Value(true));
}

TEST_F(NotificationSyncSettingsTest, ClearingRemovesOnlyThisBusinessesKeysAndKeepsTheDrafts) {
  saveDrafts();
  auto storage = app->storage;
  // Three of these keys end in the business id. The last has no id in it and must be cleared all
  // the same.
  const QStringList gone{"dashboard_summary_b1", "dashboard_stats_b1", "invoice_template_default_b1",
                         "defaultInvoiceTemplateId"};
  // b12 starts with b1: its keys are another business's.
  const QStringList kept{"dashboard_summary_b12", "dashboard_stats_b12", "invoice_template_default_b12",
                         "dashboard_summary_b1_extra"};
  // Only the presence of the keys is checked later, so the stored text does not matter.
  for (const QString& key : gone + kept) runTask(storage->writeString(key, QStringLiteral("x")));
  Product product;
  product.productId = "p1";
  product.businessId = "b1";
  product.name = "Tea";
  runTask(cache().cacheProducts({product}));
  // Checked before clearing, so that the empty list at the end proves a removal.
  ASSERT_EQ(runTask(cache().getCachedProducts()).size(), 1u);

  open<SyncSettingsScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return labelText("syncPendingDraftsValue") == "2"; }));
  QTest::mouseClick(find("syncClearCacheButton"), Qt::LeftButton);
  AppButton* confirm = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    // The confirm button is found by its visible label, because the click on the first button only
    // opens the question.
    for (auto* b : screen->window()->findChildren<AppButton*>())
      if (b->isVisible() && b->label() == "Clear cache") confirm = b;
    return confirm != nullptr;
  }));
  QTest::mouseClick(confirm, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snacksShowing("Local cache cleared.") == 1; }));
  for (const QString& key : gone) EXPECT_FALSE(storage->readString(key).has_value()) << key.toStdString();
  for (const QString& key : kept) EXPECT_TRUE(storage->readString(key).has_value()) << key.toStdString();
  // The signed-in user is kept in the same storage and must survive the clearing.
  EXPECT_EQ(storage->currentUserId(), QString("u1"));
  EXPECT_TRUE(runTask(cache().getCachedProducts()).empty());
  // Both drafts are unsynced work, so the count has to be 2 again after the cache is gone.
  ASSERT_TRUE(test::waitUntil([&] { return labelText("syncPendingDraftsValue") == "2"; }));
}

TEST_F(NotificationSyncSettingsTest, AnUnreadableDraftShowsUnavailable) {
  saveDrafts();
  LocalBillDraft broken;
  broken.businessId = "b1";
  broken.billId = "broken";
  broken.payload = "not a bill";
  broken.createdAt = DateTime::utc(2024, 5, 2, 6, 0);
  broken.updatedAt = broken.createdAt;
  // Puts the row straight into the collection, as saveBillDraft() takes a Bill and could not
  // produce this payload. Two readable drafts are already there, so the label must say
  // "Unavailable" and not a partial count of 2.
  app->database->openDatabase()->put(localrecords::billDraftCollection, localrecords::toRow(broken));
  open<SyncSettingsScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return labelText("syncPendingDraftsValue") == "Unavailable"; }));
}

// GoogleTest skips tests with the DISABLED_ prefix unless told to run them. This one asserts
// nothing and only writes pictures: six for each look, from two widths with two notification shots
// and one sync shot each.
TEST_F(NotificationSyncSettingsTest, DISABLED_NotificationAndSyncScreensForReview) {
  saveDrafts();
  ThemeController::instance().attach(qApp);
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (const int width : {1280, 599}) {
      for (const bool offline : {false, true}) {
        online = !offline;
        // The check runs before the screen opens, so the picture shows the wanted state from the
        // start.
        runTask(network->connectivity()->checkStatus());
        open<NotificationSettingsScreen>(width);
        test::waitUntil([&] { return screen->findChild<QWidget*>("newOrderAlertsTile") != nullptr; });
        test::runEventsFor(300);
        // At width 599 and offline, the name becomes notification_settings_offline_, then the
        // look's name, then _599x800.png.
        screen->grab().save(QStringLiteral("%1/notification_settings%2_%3_%4x800.png")
                                .arg(test::screenshotFolder(), offline ? "_offline" : "", look.name)
                                .arg(width));
      }
      // The inner loop ends offline, so the network is switched back before the sync screen is
      // pictured.
      online = true;
      runTask(network->connectivity()->checkStatus());
      open<SyncSettingsScreen>(width);
      test::waitUntil([&] { return labelText("syncPendingDraftsValue") == "2"; });
      test::runEventsFor(300);
      screen->grab().save(
          QStringLiteral("%1/sync_settings_%2_%3x800.png").arg(test::screenshotFolder(), look.name).arg(width));
    }
  }
  // The theme controller and the language belong to the whole process, so they are put back for
  // tests that run later.
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

}  // namespace
}  // namespace zk
