/*
 * Drives the settings screens as real widgets on top of a backend in the test's own folder, then
 * checks both what the window shows and what the store holds. The fixture signs in one account and
 * adds a phone session; a test opens a screen, waits for named widgets, acts on them and waits
 * again. Screens rebuild themselves when live values change, so widgets are usually looked up
 * afresh by object name instead of being held. Language and theme are shared by the whole process,
 * so tests that change them set them back. The DISABLED_ tests save pictures and assert nothing
 * about them.
 */
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QUrl>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include "core/connectivity/connectivity_platform.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/constants/external_links.h"
#include "core/localization/app_language_switch.h"
#include "core/platform/device_info_service.h"
#include "core/services/link_launcher.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/app_button.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/snack_bar.h"
#include "features/settings/presentation/screens/request_account_deletion_screen.h"
#include "features/settings/presentation/screens/security_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/screens/appearance_screen.h"
#include "features/settings/presentation/screens/language_screen.h"
#include "core/app_control/app_control_providers.h"
#include "features/settings/presentation/widgets/account_settings_widgets.h"
#include "platform/backend/auth/task_runner.h"
#include "core/layouts/shell_context.h"
#include "support/fake_link_launcher.h"
#include "support/program_instance.h"
#include "support/painted_contrast.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;

// Holds one program instance and at most one open screen. The screen is declared after the app it
// refers to, so even plain destruction in reverse order would remove the screen first, as TearDown
// does.
class AccountSettingsScreensTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    links = std::make_shared<test::FakeLinkLauncher>();
    // The lambda reads the member at every call, so a test goes offline just by assigning online =
    // false. Both the network reader and the reachability checker share it, so the two can't
    // disagree.
    auto reachable = [this] { return online; };
    network = std::make_shared<NetworkStatusService>(
        std::make_shared<ConnectivityService>(std::make_shared<EmbeddedBackendNetworkReader>(reachable),
                                              std::make_shared<EmbeddedBackendReachabilityChecker>(reachable)));
    auto overrides = test::windowOverrides(file("a"));
    // The pointer is converted to the interface type for the override, while links keeps the
    // fake's type so that tests can script its answers and read what was opened.
    overrides.push_back(override(linkLauncherProvider, std::shared_ptr<LinkLauncher>(links)));
    overrides.push_back(override(networkStatusServiceProvider, network));
    app = std::make_unique<test::ProgramInstance>(file("backend"), file("a"), std::move(overrides));
    // This sign-in gives the current device its own session, stored at
    // users/u1/sessions/session-u1; the sign-out test checks that it stays active.
    app->signInOnThisDevice("u1", "Asha", "asha@example.com", "b1");
    // A second active session, last seen 120000 ms ago, which the security screen words as "2
    // minutes ago". Without it there would be no other device to sign out and no row 1.
    runTask(app->store()->doc("users/u1/sessions/phone")
                .set(ValueMap{{"sessionId", "phone"}, {"isActive", true}, {"deviceType", "android"},
                              {"deviceName", "Pixel 7"}, {"appVersion", "2.1.0"},
                              {"lastActiveAt", Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch() - 120000)}}));
  }
  void TearDown() override {
    // The screen was built on a reference to the app's container, so it has to go before the app
    // does.
    screen.reset();
    app.reset();
  }

  template <typename T>
  T& open() {
    // The new screen is built before the assignment destroys the old one, so for a moment both
    // exist. A test that needs the old one gone first, for example to show that state outlives it,
    // calls screen.reset() itself.
    screen = std::make_unique<T>(*app->container);
    // 1280 is on the wide side of the 1024/1025 breakpoint, so tests see the desktop layout unless
    // they resize.
    screen->resize(1280, 800);
    screen->show();
    return static_cast<T&>(*screen);
  }
  template <typename T = QWidget>
  T* find(const QString& name) {
    // Looks through every top-level window, not just the screen, so widgets in a separate window
    // are found too. Only the first match in each window is considered: if that one is hidden, the
    // search moves on to the next window.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = top->findChild<T*>(name); w && w->isVisible()) return w;
    // Null means absent or not visible yet. Callers therefore wait for a widget before they
    // dereference the result.
    return nullptr;
  }
  bool snackShows(const QString& text) {
    // Needs an open screen, and compares the whole message. Visibility isn't checked, so a bar
    // that still exists in the window counts as shown.
    for (auto* bar : screen->window()->findChildren<SnackBar*>())
      if (bar->message() == text) return true;
    return false;
  }
  void confirmDialog() {
    // A failed ASSERT returns from this helper only, and the calling test carries on to its next
    // line. ASSERT macros also require the helper to return void.
    ASSERT_TRUE(test::waitUntil([&] { return find<AppButton>("dangerConfirmButton") != nullptr; }));
    QTest::mouseClick(find<AppButton>("dangerConfirmButton"), Qt::LeftButton);
  }
  // Reads the document straight from the store, so an expectation on it doesn't depend on what the
  // screen displays.
  ValueMap stored(const QString& path) { return runTask(app->store()->doc(path).get()).data; }

  bool online = true;
  std::shared_ptr<test::FakeLinkLauncher> links;
  std::shared_ptr<NetworkStatusService> network;
  std::unique_ptr<test::ProgramInstance> app;
  std::unique_ptr<QWidget> screen;
};

TEST_F(AccountSettingsScreensTest, SecurityListsDevicesFlipsAnAlertAndSignsOutTheOthers) {
  open<SecurityScreen>();
  // The first live values take a while under a memory checker.
  ASSERT_TRUE(test::waitUntil([&] { return find("securitySessionRow1") != nullptr; }, 10000));
  // The row can exist before it reacts to clicks, so the wait is for tappable and not just for
  // present. The null check covers the time before the row is built.
  ASSERT_TRUE(test::waitUntil([&] {
    auto* row = find<SettingsTapFrame>("logoutOtherDevicesRow");
    return row && row->isTappable();
  }));
  EXPECT_EQ(find<QLabel>("securitySessionRow0Title")->text(), "Android Device");
  // Only the start is compared, which leaves the rest of the subtitle free. The two minutes come
  // from the 120000 ms set in SetUp.
  EXPECT_TRUE(find<QLabel>("securitySessionRow0Subtitle")->text().startsWith("Pixel 7 • Active\nLast active: 2 minutes ago"));
  // The badge marks the session this program runs in, so row 0 is the phone and row 1 is this
  // device.
  EXPECT_NE(find("securitySessionRow1")->findChild<QLabel*>("securityCurrentBadge"), nullptr);
  EXPECT_EQ(find<QLabel>("securityStatusLine")->text(), "Not synced yet");
  // The status card says what is known, not that the account is secure.
  EXPECT_EQ(find<QLabel>("securityStatusHeading")->text(), "Signed in as asha@example.com");
  EXPECT_EQ(find<QLabel>("securityDevicesLine")->text(), "Signed in on 2 devices");

  auto* toggle = find<NeumorphicToggleSwitch>("sessionRemovedAlertSwitch");
  // The switch must already react, or the click below would do nothing and the wait for the snack
  // bar would time out.
  ASSERT_TRUE(toggle && toggle->isInteractive());
  QTest::mouseClick(toggle, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Security alert settings updated."); }));
  // Read only after the snack bar has reported success, since the save runs asynchronously. The
  // stored false also shows that the alert was on before the click.
  EXPECT_EQ(stored("users/u1/settings/security_alerts").value("sessionRemovedAlert"), Value(false));
  // Looked up again on each try because the earlier pointer may belong to a card that has since
  // been rebuilt.
  ASSERT_TRUE(test::waitUntil([&] {
    auto* t = find<NeumorphicToggleSwitch>("sessionRemovedAlertSwitch");
    return t && !t->value();
  }));

  QTest::mouseClick(find("logoutOtherDevicesRow"), Qt::LeftButton);
  confirmDialog();
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Other devices logged out successfully."); }));
  // Signing a device out keeps its document and turns isActive to false. The session of this
  // device has to stay true, or the user would have signed out themselves as well.
  EXPECT_EQ(stored("users/u1/sessions/phone").value("isActive"), Value(false));
  EXPECT_EQ(stored("users/u1/sessions/session-u1").value("isActive"), Value(true));
  // The list follows the store live: once the phone is inactive only row 0 is left, and the line
  // below changes from "2 devices" to "this device only".
  ASSERT_TRUE(test::waitUntil([&] { return find("securitySessionRow1") == nullptr; }));
  ASSERT_TRUE(test::waitUntil(
      [&] {
        auto* line = find<QLabel>("securityDevicesLine");  // gone for a moment while the card is rebuilt
        return line && line->text() == "Signed in on this device only";
      }));
}

TEST_F(AccountSettingsScreensTest, EachSessionIsNamedByTheSystemItRunsOn) {
  // A second counter on Linux, unnamed, and a desktop session written before the system was
  // recorded truly: every desktop then said "windows".
  const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
  // The two fields disagree on purpose: deviceType says windows, platform says linux, and the row
  // must be titled "Linux Device". There is no deviceName, so the subtitle falls back to "Linux
  // Desktop".
  runTask(app->store()->doc("users/u1/sessions/counter2")
              .set(ValueMap{{"sessionId", "counter2"}, {"isActive", true}, {"deviceType", "windows"},
                            {"platform", "linux"}, {"appVersion", "2.1.0"},
                            {"lastActiveAt", Timestamp::fromMillis(nowMs - 600000)}}));
  // Here both fields say windows, so the title is "Windows Device", and the recorded name
  // BACKOFFICE takes the place of the generic one. Last seen 20 minutes ago against 10 for
  // counter2, it is expected in the row after it.
  runTask(app->store()->doc("users/u1/sessions/older")
              .set(ValueMap{{"sessionId", "older"}, {"isActive", true}, {"deviceType", "windows"},
                            {"platform", "windows"}, {"deviceName", "BACKOFFICE"}, {"appVersion", "1.9.0"},
                            {"lastActiveAt", Timestamp::fromMillis(nowMs - 1200000)}}));
  open<SecurityScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return find("securitySessionRow3") != nullptr; }, 10000));
  // Both helpers dereference the label directly, so they may be called only after the wait for row
  // 3 has passed.
  const auto title = [&](int row) { return find<QLabel>(QStringLiteral("securitySessionRow%1Title").arg(row))->text(); };
  const auto subtitle = [&](int row) {
    return find<QLabel>(QStringLiteral("securitySessionRow%1Subtitle").arg(row))->text();
  };
  EXPECT_EQ(title(0), "Android Device");
  // The expected name is taken from the running machine, so the test holds on whichever desktop
  // system it is built for.
  EXPECT_EQ(title(1), thisMachine().system + " Device");
  EXPECT_EQ(title(2), "Linux Device");
  EXPECT_TRUE(subtitle(2).startsWith("Linux Desktop • Active")) << subtitle(2).toStdString();
  EXPECT_EQ(title(3), "Windows Device");
  EXPECT_TRUE(subtitle(3).startsWith("BACKOFFICE • Active")) << subtitle(3).toStdString();

  applyAppLanguage(QLocale(QLocale::Hindi));
  // The guard also runs when an ASSERT leaves the test early; otherwise the tests that follow in
  // this process would read Hindi text.
  const auto english = qScopeGuard([] { applyAppLanguage(QLocale(QLocale::English)); });
  // The screen is closed and built anew so that all its text is made under the new language. The
  // sessions in the store are the same as before.
  screen.reset();
  open<SecurityScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return find("securitySessionRow3") != nullptr; }, 10000));
  // System names stay in Latin letters and only the generic words around them are translated.
  EXPECT_EQ(title(0), "Android डिवाइस");
  EXPECT_EQ(title(1), thisMachine().system + " डिवाइस");
  EXPECT_EQ(title(2), "Linux डिवाइस");
  EXPECT_TRUE(subtitle(2).startsWith("Linux डेस्कटॉप • ")) << subtitle(2).toStdString();
  EXPECT_EQ(title(3), "Windows डिवाइस");
}

TEST_F(AccountSettingsScreensTest, LoginMethodShowsTheRecordedSignInAndTheAccountPictureOrTheProvidersLogo) {
  const auto signedInAt = app->firebase->auth()->currentUser()->lastSignInAt;
  // The value is dereferenced below, so a missing sign-in time has to end the test here.
  ASSERT_TRUE(signedInAt.has_value());
  open<SecurityScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return find("securityLastLoginRow") != nullptr; }, 10000));
  // The expected text goes through the same formatter and the same conversion to local time, so
  // the result doesn't depend on the time zone of the machine.
  EXPECT_EQ(find<QLabel>("securityLastLoginRowSubtitle")->text(),
            DateTimeUtils::formatDateTime(signedInAt->toLocalTime()));
  auto* logo = find<StoredImage>("securityProviderLogo");
  ASSERT_NE(logo, nullptr);
  // With no picture on the account the provider's logo is used. Only its source is compared, so
  // the image itself need not load.
  EXPECT_EQ(logo->source(), ExternalLinks::accountProviderLogo);

  // A picture that cannot be shown gives way to the provider's letter.
  runTask(app->store()->doc("users/u1").set(ValueMap{{"photoUrl", QUrl::fromLocalFile(file("gone.png")).toString()}},
                                            backend::SetOptions::mergeAll()));
  // The screen stays open and follows the user document. The merge adds photoUrl and leaves the
  // other fields alone, and gone.png is never created, so loading it fails and the letter takes
  // its place.
  ASSERT_TRUE(test::waitUntil([&] { return find("securityAccountGlyph") != nullptr; }));
  EXPECT_EQ(find("securityAccountPhoto"), nullptr);
}

TEST_F(AccountSettingsScreensTest, OfflineTheSignOutsAndSwitchesDoNotReactButTheAccountPageOpens) {
  // Set before the screen opens, so nothing in this test starts from an online state.
  online = false;
  open<SecurityScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return find("newDeviceLoginAlertSwitch") != nullptr && find("logoutAllDevicesRow"); }));
  // The rows can be built before the offline status reaches them, so the first check waits. The
  // plain checks after it rely on that wait.
  EXPECT_TRUE(test::waitUntil([&] { return !find<SettingsTapFrame>("logoutOtherDevicesRow")->isTappable(); }));
  EXPECT_FALSE(find<SettingsTapFrame>("logoutOtherDevicesRow")->isTappable());
  EXPECT_FALSE(find<SettingsTapFrame>("logoutAllDevicesRow")->isTappable());
  EXPECT_FALSE(find<NeumorphicToggleSwitch>("newDeviceLoginAlertSwitch")->isInteractive());

  // The external launch now answers no, which makes the code try a second time with the platform
  // default. That is why one click is expected to record two launches.
  links->external = test::FakeLinkLauncher::Answer::no;
  QTest::mouseClick(find("securityGoogleAccountRow"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return links->opened.size() == 2; }));
  EXPECT_EQ(links->opened[0].first.host(), "myaccount.google.com");
  // A refusal followed by a successful second try is not an error, so no message may appear.
  EXPECT_FALSE(snackShows("Could not open Google Account settings."));
  // The external answer is still no, and now the second try fails too. With both ways used up the
  // message has to show.
  links->platformDefault = test::FakeLinkLauncher::Answer::fail;
  QTest::mouseClick(find("securityGoogleAccountRow"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Could not open Google Account settings."); }));
}

TEST_F(AccountSettingsScreensTest, DeletionRequestIsSubmittedShownAndCancelled) {
  // Kept alive the way the security screen keeps it while the request screen comes and goes.
  Subscription keep = app->container->listen(accountDeletionControllerProvider, [](const AccountDeletionState&) {});
  open<RequestAccountDeletionScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return find("submitDeletionRequestButton") != nullptr; }));
  // Nothing is filled in yet: no reason, no confirmation.
  EXPECT_FALSE(find<AppButton>("submitDeletionRequestButton")->isEnabled());
  QTest::mouseClick(find("deletionReason6"), Qt::LeftButton);  // "Other"
  // Choosing "Other" makes the free text compulsory, and the label changes to say so. The label is
  // looked up twice because the form may be rebuilt at any moment.
  ASSERT_TRUE(test::waitUntil([&] { return find<QLabel>("deletionMessageLabel") &&
                                           find<QLabel>("deletionMessageLabel")->text() == "Message required"; }));
  find<QCheckBox>("deletionConfirmationCheck")->setChecked(true);
  ASSERT_TRUE(test::waitUntil([&] { return find<QCheckBox>("deletionConfirmationCheck") &&
                                           find<QCheckBox>("deletionConfirmationCheck")->isChecked(); }));
  // A reason and the tick are not enough for "Other"; the message is still empty, so submitting
  // stays blocked until the text is typed below.
  EXPECT_FALSE(find<AppButton>("submitDeletionRequestButton")->isEnabled());
  QTest::keyClicks(find<QPlainTextEdit>("deletionMessageField"), "Closing shop");
  ASSERT_TRUE(test::waitUntil([&] { return find<AppButton>("submitDeletionRequestButton")->isEnabled(); }));

  // Left and opened again while the form state lives: the field shows what a submit sends.
  screen.reset();
  open<RequestAccountDeletionScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return find("deletionMessageField") != nullptr; }));
  EXPECT_EQ(find<QPlainTextEdit>("deletionMessageField")->toPlainText(), "Closing shop");

  QTest::mouseClick(find("submitDeletionRequestButton"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Your account deletion request has been submitted."); }));
  // The submitted request comes back through live state, and the page swaps the form for a pending
  // card with its own cancel button.
  ASSERT_TRUE(test::waitUntil([&] { return find("cancelDeletionRequestButton") != nullptr; }));
  EXPECT_EQ(find("deletionForm"), nullptr);
  EXPECT_EQ(find<QLabel>("securityInfoCardTitle")->text(), "Account deletion request pending");

  QTest::mouseClick(find("cancelDeletionRequestButton"), Qt::LeftButton);
  // Cancelling asks first. The search below is limited to the overlay so that it can't hit a
  // button of the page beneath.
  ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topOverlay(screen->window()) != nullptr; }));
  auto buttons = ModalOverlay::topOverlay(screen->window())->findChildren<AppButton*>();
  for (AppButton* b : buttons)
    if (b->label() == "Cancel Request") QTest::mouseClick(b, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Your account deletion request has been cancelled."); }));
  ASSERT_TRUE(test::waitUntil([&] { return find("deletionForm") != nullptr; }));
  // After the cancellation the form starts empty. This differs from merely leaving the page, where
  // "Closing shop" was kept.
  EXPECT_EQ(find<QPlainTextEdit>("deletionMessageField")->toPlainText(), "");
}

TEST_F(AccountSettingsScreensTest, HubTilesFollowTheBusinessTypeAndSwitchesAndTheWidth) {
  // Each row pairs a business type and two switches with the exact tiles expected. The marketplace
  // tile needs both the switch and a wholesaler: the retailer row has the switch on and still
  // lacks it. Invoice Templates comes last, when its switch is on.
  const struct {
    const char* type;
    bool marketplace;
    bool templates;
    QStringList tiles;
  } cases[] = {
      {"retailer", true, true, {"Business Profile", "Payment Settings", "Inventory Settings", "Invoice Settings", "Invoice Templates"}},
      {"wholesaler", true, false,
       {"Business Profile", "Marketplace Settings", "Payment Settings", "Inventory Settings", "Invoice Settings"}},
      {"wholesaler", false, false, {"Business Profile", "Payment Settings", "Inventory Settings", "Invoice Settings"}},
  };
  for (const auto& c : cases) {
    screen.reset();
    FeatureFlags flags;
    flags.marketplaceEnabled = c.marketplace;
    flags.invoiceTemplatesEnabled = c.templates;
    // The folder name ends in 1 or 0 for the marketplace switch, as in hub_wholesaler1 and
    // hub_wholesaler0, so the two wholesaler cases don't share local data. The backend folder is
    // the same for all.
    test::ProgramInstance hub(file("backend"), file(QString("hub_") + c.type + QString::number(c.marketplace)),
                              {override(featureFlagsProvider, flags)});
    hub.signIn("u1", "Asha", "asha@example.com");
    hub.openBusiness(test::sampleBusiness("b1", "u1", c.type, "Asha Stores", "Pune"));
    screen = std::make_unique<SettingsScreen>(*hub.container);
    screen->resize(1024, 800);
    screen->show();
    ASSERT_TRUE(test::waitUntil([&] { return find("settingsOwnerCard") != nullptr; }));
    QStringList titles;
    // Titles are gathered in the order the labels are found, so the comparison checks the order of
    // the tiles as well as which ones are there.
    for (auto* label : find("settingsBusinessSection")->findChildren<QLabel*>()) {
      if (label->objectName().endsWith("TileTitle")) titles << label->text();
    }
    EXPECT_EQ(titles, c.tiles) << c.type;
    EXPECT_NE(find("settingsList"), nullptr);
    EXPECT_EQ(find<QLabel>("settingsAboutVersion")->text(), appVersionText());
    EXPECT_EQ(find<QLabel>("backendInUse")->text(), "Your shop's data is kept on this computer");
    // At 1024 the hub is a single list, checked above; one pixel more must switch it to the
    // desktop grid without reopening.
    screen->resize(1025, 800);
    EXPECT_TRUE(test::waitUntil([&] { return find("settingsDesktopGrid") != nullptr; }));
    // The hub instance ends with this pass of the loop, and the screen refers to its container, so
    // the screen goes first.
    screen.reset();
  }
}

TEST_F(AccountSettingsScreensTest, InHindiTheHubTileAndItsPageSayAppearanceInOneWord) {
  applyAppLanguage(QLocale(QLocale::Hindi));
  const auto english = qScopeGuard([] { applyAppLanguage(QLocale(QLocale::English)); });
  open<SettingsScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return find<QLabel>("settingsAppearanceTileTitle") != nullptr; }));
  // The text is copied because the label is destroyed with the screen on the next line.
  const QString tile = find<QLabel>("settingsAppearanceTileTitle")->text();
  screen.reset();
  open<AppearanceScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return find<QLabel>("appearanceTitle") != nullptr; }));
  EXPECT_EQ(tile, "दिखावट");
  EXPECT_EQ(find<QLabel>("appearanceTitle")->text(), tile);
}

// In the dark theme each theme option's icon, selected or not, reads on its card (3:1): the deep
// indigo moon and the blue of "System" take lighter forms there. The light theme keeps its accents.
TEST_F(AccountSettingsScreensTest, ThemeOptionIconsReadInTheDarkTheme) {
  ThemeController::instance().attach(qApp);
  // Restores the light theme even when an assertion ends the test early.
  const auto light = qScopeGuard([] { ThemeController::instance().setMode(AppThemeMode::light); });
  // Three selections times three icons give nine measurements, so each icon is measured both
  // selected and unselected.
  for (const QString selected : {"light", "dark", "system"}) {
    ThemeController::instance().setMode(AppThemeMode::dark);
    open<AppearanceScreen>();
    ASSERT_TRUE(test::waitUntil([&] { return find("themeOption_" + selected) != nullptr; }));
    QTest::mouseClick(find("themeOption_" + selected), Qt::LeftButton);
    // Selecting goes through the stored settings and comes back to the screen, so the option is
    // looked up again until it reports itself selected.
    ASSERT_TRUE(test::waitUntil([&] {
      QWidget* option = find("themeOption_" + selected);
      return option && option->property("selected").toBool();
    }, 5000));
    // The stored choice may carry the program's theme with it: the look under test comes back.
    ThemeController::instance().setMode(AppThemeMode::dark);
    // Gives the theme change time to be repainted before anything is measured; the next line makes
    // sure the selection survived it.
    test::runEventsFor(100);
    ASSERT_TRUE(find("themeOption_" + selected)->property("selected").toBool());
    for (const QString value : {"light", "dark", "system"}) {
      SCOPED_TRACE(testing::Message() << selected.toStdString() << " selected, icon of " << value.toStdString());
      QWidget* icon = find("themeOptionIcon_" + value);
      ASSERT_NE(icon, nullptr);
      // As the window shows it: the selected card's tint lies over the card below it.
      QWidget* window = icon->window();
      // The icon's rectangle is translated into window coordinates, because the measurement is
      // made on the painted window and not on the icon alone.
      EXPECT_GE(test::paintedInk(window, test::rectIn(icon, window)).contrast(), 3.0);
    }
  }
}

TEST(AccountSettingsLinks, ARefusalAndAThrowReadApart) {
  test::FakeLinkLauncher links;
  const QUrl url("https://zorvikavro.in/terms-and-conditions");
  links.external = test::FakeLinkLauncher::Answer::no;
  links.platformDefault = test::FakeLinkLauncher::Answer::yes;
  // No value means the link was opened: the external launch refused and the platform default took
  // it.
  EXPECT_FALSE(launchSettingsLink(links, url).has_value());
  links.platformDefault = test::FakeLinkLauncher::Answer::no;
  // Both ways answered no without failing, which gives the plain "could not open" text.
  EXPECT_EQ(launchSettingsLink(links, url), QString("Could not open link"));
  links.external = test::FakeLinkLauncher::Answer::fail;
  // The platform default still answers no here, yet the failure of the external launch decides the
  // text.
  EXPECT_EQ(launchSettingsLink(links, url), QString("Error launching link"));
  links.platformDefault = test::FakeLinkLauncher::Answer::fail;
  EXPECT_EQ(launchSettingsLink(links, url), QString("Error launching link"));
}

// Grabs the screen at the widths either side of the two-column breakpoint.
void shootAtBreakpoint(const QString& name, const std::function<std::unique_ptr<QWidget>()>& make,
                       const std::function<bool(QWidget&)>& ready) {
  // The look is set before make() is called, so the screen is built in that theme and language.
  // The callback is needed because each look gets a screen of its own.
  ThemeController::instance().attach(qApp);
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    std::unique_ptr<QWidget> screen = make();
    screen->show();
    // One screen is resized from 1025 to 1024, so the second picture shows the narrow layout after
    // a live switch.
    for (const int width : {1025, 1024}) {
      screen->resize(width, 800);
      // The result is not checked: when the wait times out, a picture is saved all the same and
      // shows the unready state. The pause after it lets the layout settle.
      test::waitUntil([&] { return ready(*screen); });
      test::runEventsFor(200);
      // The three-argument arg() fills the folder, name and look in one go, and the width then
      // takes the last place, as in security_<look>_1025x800.png.
      screen->grab().save(QStringLiteral("%1/%2_%3_%4x800.png").arg(test::screenshotFolder(), name, look.name).arg(width));
    }
  }
  // Later tests in the same process expect the light theme and English.
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

// The hub with its backend line at a wide and a narrow width, for review.
TEST_F(AccountSettingsScreensTest, DISABLED_BackendLineForReview) {
  // GoogleTest skips names that begin with DISABLED_ unless it is told to run them too, so normal
  // runs write no pictures.
  ThemeController::instance().attach(qApp);
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (const int width : {1280, 599}) {
      // A new hub for each width, so neither picture carries over a layout or scroll position from
      // the other.
      SettingsScreen hub(*app->container);
      hub.resize(width, 800);
      hub.show();
      test::waitUntil([&] { return hub.findChild<QWidget*>("backendInUse") != nullptr; });
      test::runEventsFor(200);
      // The line closes the list: the grab shows the list's end.
      for (auto* area : hub.findChildren<QScrollArea*>())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
      // Lets the scrolling be painted before the grab.
      test::runEventsFor(100);
      hub.grab().save(
          QStringLiteral("%1/settings_backend_%2_%3.png").arg(test::screenshotFolder(), look.name).arg(width));
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

TEST_F(AccountSettingsScreensTest, DISABLED_SecurityScreensForReview) {
  // A second counter of the shop, on Linux.
  runTask(app->store()->doc("users/u1/sessions/counter2")
              .set(ValueMap{{"sessionId", "counter2"}, {"isActive", true}, {"deviceType", "windows"},
                            {"platform", "linux"}, {"deviceName", "COUNTER-2"}, {"appVersion", "2.1.0"},
                            {"lastActiveAt", Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch() - 600000)}}));
  shootAtBreakpoint("security", [this] { return std::make_unique<SecurityScreen>(*app->container); },
                    [](QWidget& s) { return s.findChild<QWidget*>("securitySessionRow1") != nullptr; });
  // Holds the deletion state across the many screens created and destroyed below.
  Subscription keep = app->container->listen(accountDeletionControllerProvider, [](const AccountDeletionState&) {});
  shootAtBreakpoint("account_deletion_form",
                    [this] { return std::make_unique<RequestAccountDeletionScreen>(*app->container); },
                    [](QWidget& s) { return s.findChild<QWidget*>("deletionForm") != nullptr; });
  // The order of the pictures matters: the form can be shown only while there is no request, so
  // this pending one is written after the form pictures. It is put straight into the store instead
  // of being sent through the form.
  runTask(app->store()->doc("account_deletion_requests/r1")
              .set(ValueMap{{"uid", "u1"}, {"status", "pending"}, {"reason", "Business closed"},
                            {"message", "Closing the shop"}, {"createdAt", backend::FieldValue::serverTimestamp()}}));
  shootAtBreakpoint("account_deletion_pending",
                    [this] { return std::make_unique<RequestAccountDeletionScreen>(*app->container); },
                    [](QWidget& s) { return s.findChild<QWidget*>("cancelDeletionRequestButton") != nullptr; });
  shootAtBreakpoint("settings_hub", [this] { return std::make_unique<SettingsScreen>(*app->container); },
                    [](QWidget& s) { return s.findChild<QWidget*>("settingsAppSection") != nullptr; });
  shootAtBreakpoint("appearance", [this] { return std::make_unique<AppearanceScreen>(*app->container); },
                    [](QWidget& s) { return s.findChild<QWidget*>("appearanceThemeCard") != nullptr; });
  shootAtBreakpoint("language", [this] { return std::make_unique<LanguageScreen>(*app->container); },
                    [](QWidget& s) { return s.findChild<QWidget*>("languageOptionsCard") != nullptr; });
  // Comes last because it needs the pending request above; the ready check waits for the cancel
  // button that appears with it.
  shootAtBreakpoint("security_pending", [this] { return std::make_unique<SecurityScreen>(*app->container); },
                    [](QWidget& s) { return s.findChild<QWidget*>("cancelDeletionRequestButton") != nullptr; });
}

}  // namespace
}  // namespace zk
