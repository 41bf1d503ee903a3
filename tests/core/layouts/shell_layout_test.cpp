/*
 * Drives the real navigation shell, router and route table in an off-the-page window, with a fake
 * context supplying account, business and server state. A test builds a Harness at a width and a
 * start location, changes fields of the fake context, calls emitChanged() to announce them, and
 * then reads widgets by object name or asks the router for its location. Parts of the chrome
 * rebuild later than the signal, so many checks poll with waitUntil instead of reading at once.
 * The DISABLED_ tests save pictures and assert nothing; they change the process-wide theme and
 * language and set light mode and English again at their end.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "core/connectivity/connectivity_providers.h"
#include "core/constants/external_links.h"
#include "core/layouts/account_deleted_view.h"
#include "core/layouts/app_bottom_navigation_bar.h"
#include "core/layouts/app_control_views.h"
#include "core/layouts/app_shell.h"
#include "core/layouts/business_profile_avatar.h"
#include "core/layouts/dashboard_navigation_panel.h"
#include "core/layouts/dashboard_topbar.h"
#include "core/layouts/main_navigation_shell.h"
#include "core/layouts/no_internet_banner.h"
#include "core/layouts/responsive_scaffold.h"
#include "core/layouts/shell_context.h"
#include "core/layouts/shared_server_banner.h"
#include "core/navigation/exit_app_handler.h"
#include "core/routing/app_router.h"
#include "core/services/network_image_cache.h"
#include "core/widgets/app_button.h"
#include "core/widgets/snack_bar.h"
#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "platform/routing/router.h"
#include "platform/backend/remote/remote_http.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Answers the shell's questions from plain public fields. Writing a field tells nobody: the shell
// learns of it when emitChanged() is called, or when it next asks for another reason.
class TestShellContext : public ShellContext {
 public:
  std::optional<QString> type = QStringLiteral("retailer");
  bool marketplace = true;
  AnnouncementContent announcementValue;
  QString target;
  ShellAccountStatus status = ShellAccountStatus::usable;
  std::optional<QString> businessType() const override { return type; }
  bool marketplaceEnabled() const override { return marketplace; }
  AnnouncementContent announcement() const override { return announcementValue; }
  QString announcementTargetScreen() const override { return target; }
  ShellAccountStatus accountStatus() const override { return status; }
  QString businessName() const override { return name; }
  std::optional<QString> businessId() const override { return id; }
  QString businessLogoUrl() const override { return logo; }
  std::shared_ptr<NetworkImageCache> imageCache() const override { return images; }
  int unreadNotificationCount() const override { return unread; }
  bool cartBelongsElsewhere() const override { return foreignCart; }
  // Lowering the flag makes the cart count as the user's own again, and the counter lets a test
  // prove that it was cleared exactly once.
  void clearCartForScopeChange() override { foreignCart = false; ++cartClears; }
  QCoro::Task<bool> hasLocalDrafts() override { co_return drafts; }
  // Records the reason instead of signing out, so a test can check both that a logout happened and
  // that none did.
  void logout(const QString& reason) override { logouts << reason; }
  std::shared_ptr<backend::ServerReachability> sharedServerReachability() const override { return serverReachable; }
  // None: the built-in backend.
  std::shared_ptr<backend::ServerReachability> serverReachable;
  std::shared_ptr<AsyncState<ConnectivityState>> connectivityStates() const override { return connectivity; }
  std::shared_ptr<AsyncState<ConnectivityState>> connectivity;
  QString name;
  std::optional<QString> id;
  QString logo;
  std::shared_ptr<NetworkImageCache> images;
  int unread = 0;
  bool foreignCart = false;
  int cartClears = 0;
  bool drafts = false;
  QStringList logouts;
  void emitChanged() { Q_EMIT changed(); }
};

// The newest shown widget of that name (a rebuilt part leaves its old copy until it is deleted).
template <typename T>
T* shown(QWidget* root, const char* name) {
  // Stays null when no match is visible, so tests use it to assert absence too. A widget counts as
  // visible only if its ancestors are shown as well, hence the Harness shows its window first.
  T* found = nullptr;
  for (T* w : root->findChildren<T*>(QString::fromLatin1(name)))
    if (w->isVisible()) found = w;
  return found;
}

// Member order matters. Members are destroyed in reverse, so the router goes first, then the
// window, and the context last; the shell holds a raw pointer to the context and must not outlive
// it.
struct Harness {
  Harness(int width, QString initial, std::shared_ptr<backend::ServerReachability> serverReachable = {},
          std::shared_ptr<AsyncState<ConnectivityState>> connectivity = {}) {
    // Both are stored before the router is made, so a shell built for the initial location already
    // finds them. The other fields are changed after construction and announced with
    // emitChanged().
    context.serverReachable = std::move(serverReachable);
    context.connectivity = std::move(connectivity);
    AppRouteEnvironment env;
    TestShellContext* ctx = &context;
    env.shellBuilder = [ctx](const routing::RouteState&) { return new MainNavigationShell(ctx); };
    routing::RouterConfig config;
    config.routes = AppRouter::routes(env);
    config.initialLocation = initial;
    router = std::make_unique<routing::Router>(std::move(config));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router->view());
    window.resize(width, 800);
    window.show();
    // Lets the pending show, resize and layout events run, so that tests start from settled
    // geometry.
    QApplication::processEvents();
  }
  // Looked up afresh on each call because the shell can be replaced or absent, for example on a
  // route outside it. The result can be null, and so can that of bar().
  MainNavigationShell* shell() const { return window.findChild<MainNavigationShell*>(); }
  AppBottomNavigationBar* bar() const { return window.findChild<AppBottomNavigationBar*>(); }
  TestShellContext context;
  QWidget window;
  std::unique_ptr<routing::Router> router;
};

TEST(ShellLayoutTest, SidebarAboveTheBreakpointDrawerAndBarAtOrBelow) {
  // The widths sit around the limit: 1024 still counts as narrow and 1025 is the first wide one.
  for (int width : {900, 1024, 1025, 1280}) {
    Harness h(width, "/dashboard");
    AppShell* shell = h.shell()->appShell();
    const bool wide = width > 1024;
    EXPECT_EQ(shell->isWide(), wide) << width;
    EXPECT_EQ(h.window.findChild<DashboardSidebar*>() != nullptr, wide) << width;
    auto* topbar = h.window.findChild<DashboardTopbar*>();
    ASSERT_NE(topbar, nullptr);
    EXPECT_EQ(topbar->showsMenuButton(), !wide) << width;
    EXPECT_FALSE(topbar->showsBackButton());
    // A wide layout may either have no bar at all or keep a hidden one; both pass.
    EXPECT_EQ(h.bar() != nullptr && h.bar()->isVisible(), !wide) << width;
  }
}

TEST(ShellLayoutTest, ResizingAcrossTheBreakpointSwitchesLayouts) {
  Harness h(1280, "/billing");
  EXPECT_TRUE(h.shell()->appShell()->isWide());
  // Going from 1280 to 1000 crosses the limit of 1024 on a living shell. The selected slot and the
  // current page must survive the switch, so the new bar has to take its slot from the location
  // rather than start at the first.
  h.window.resize(1000, 800);
  QApplication::processEvents();
  EXPECT_FALSE(h.shell()->appShell()->isWide());
  ASSERT_NE(h.bar(), nullptr);
  EXPECT_EQ(h.bar()->selectedSlot(), 3);
  EXPECT_TRUE(h.router->currentPage()->isVisible());
}

TEST(ShellLayoutTest, BottomBarFollowsTheLocation) {
  Harness h(900, "/dashboard");
  ASSERT_NE(h.bar(), nullptr);
  EXPECT_TRUE(h.bar()->showsCenterAction());
  EXPECT_EQ(h.bar()->selectedSlot(), 0);
  // Slot numbers are not indexes into items(): there are four items, yet the marketplace below
  // selects slot 4.
  EXPECT_EQ(h.bar()->items().size(), 4u);
  h.router->go("/orders/marketplace");
  EXPECT_EQ(h.bar()->selectedSlot(), 4);
  EXPECT_TRUE(h.shell()->appShell()->bottomNavigationShown());
  h.router->go("/settings");
  EXPECT_FALSE(h.shell()->appShell()->bottomNavigationShown());
  h.router->go("/billing");
  ASSERT_NE(h.bar()->centerAction(), nullptr);
  // The centre action leads to a location that hides the bar, so the bar disappears as a result of
  // its own click.
  h.bar()->centerAction()->click();
  EXPECT_EQ(h.router->currentLocation(), "/fast-bill");
  EXPECT_FALSE(h.shell()->appShell()->bottomNavigationShown());
  // No business type known: never a bar.
  h.context.type.reset();
  h.router->go("/dashboard");
  // The type was dropped without a signal, so this call makes the shell look again at a location
  // where the bar was shown before.
  h.context.emitChanged();
  EXPECT_FALSE(h.shell()->appShell()->bottomNavigationShown());
}

TEST(ShellLayoutTest, SidebarShowsTheBuildsVersionAndHighlightsTheItem) {
  // A location deep below /inventory must still mark the Inventory item, and clicking that active
  // item must lead up to /inventory itself.
  Harness h(1280, "/inventory/p1/edit");
  auto* sidebar = h.window.findChild<DashboardSidebar*>();
  ASSERT_NE(sidebar, nullptr);
  auto* version = sidebar->findChild<QLabel*>("navVersion");
  ASSERT_NE(version, nullptr);
  // ZK_VERSION has to be a string literal macro, since QStringLiteral accepts nothing else. The
  // label is thus compared with the version this test was built with.
  EXPECT_EQ(version->text(), QStringLiteral("Version ") + QStringLiteral(ZK_VERSION));
  auto* inventory = sidebar->findChild<QAbstractButton*>("navItem_Inventory");
  ASSERT_NE(inventory, nullptr);
  EXPECT_TRUE(inventory->property("active").toBool());
  inventory->click();
  EXPECT_TRUE(test::waitUntil([&] { return h.router->currentLocation() == "/inventory"; }));
}

TEST(ShellLayoutTest, TheSidebarCountsUnreadNoticesAndTakesTheFirstCharacterAsRead) {
  Harness h(1280, "/dashboard");
  // The name opens with a conjunct of several code points. Whether it counts as one grapheme or
  // splits after the joining sign depends on the text segmentation rules in use, so the check
  // below accepts both forms, but never the bare first code point.
  h.context.name = QStringLiteral("क्षितिज Traders");
  h.context.unread = 120;
  h.context.emitChanged();
  auto* sidebar = h.window.findChild<DashboardSidebar*>();
  ASSERT_NE(sidebar, nullptr);
  // The panel rebuilds after the change has been told.
  EXPECT_TRUE(test::waitUntil([&] {
    // Old and new copies of the entry can exist side by side during a rebuild, so one match is
    // enough. The property carries the full count of 120.
    for (auto* entry : sidebar->findChildren<QAbstractButton*>("navItem_Notifications"))
      if (entry->property("badgeCount").toInt() == 120) return true;
    return false;
  }));
  EXPECT_TRUE(test::waitUntil([&] {
    for (QLabel* label : sidebar->findChildren<QLabel*>())
      if (label->text() == QStringLiteral("क्") || label->text() == QStringLiteral("क्षि")) return true;
    return false;
  }));
}

TEST(ShellLayoutTest, AnnouncementTargets) {
  // Targets are trimmed and then mapped: "  /marketplace " becomes /orders/marketplace. An in-app
  // path can still be refused, as /inventory is, and an empty target gives no route.
  EXPECT_EQ(MainNavigationShell::safeAnnouncementRoute("  /marketplace "), QString("/orders/marketplace"));
  EXPECT_EQ(MainNavigationShell::safeAnnouncementRoute("/inventory"), std::nullopt);
  EXPECT_EQ(MainNavigationShell::safeAnnouncementRoute(""), std::nullopt);
  Harness h(1280, "/settings");
  // The fields are the enabled flag, title, body and type, in that order. The target below has
  // spaces around it on purpose, so the click also proves the trimming on the way to the router.
  h.context.announcementValue = {true, "Sale", "Big sale", "warning"};
  h.context.target = " /orders/my ";
  h.context.emitChanged();
  AppAnnouncementBanner* banner = h.shell()->announcementBanner();
  ASSERT_TRUE(banner->isShowing());
  QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(60, 30));
  EXPECT_EQ(h.router->currentLocation(), "/orders/my");
  banner->dismiss();
  EXPECT_FALSE(banner->isShowing());
  // The same announcement again stays dismissed; a changed body shows.
  h.context.emitChanged();
  EXPECT_FALSE(banner->isShowing());
  // What was dismissed is remembered by title and body, so "Sale" with "Bigger sale" counts as a
  // new announcement although the title is the same.
  h.context.announcementValue.body = "Bigger sale";
  h.context.emitChanged();
  EXPECT_TRUE(banner->isShowing());
}

TEST(ShellLayoutTest, AccountStatusGuardReplacesTheShell) {
  Harness h(1280, "/dashboard");
  // A null status view means that the account is usable and the shell shows its normal content.
  // Going to blocked and back must remove the view again, not just hide it.
  EXPECT_EQ(h.shell()->accountStatusView(), nullptr);
  h.context.status = ShellAccountStatus::blocked;
  h.context.emitChanged();
  ASSERT_NE(h.shell()->accountStatusView(), nullptr);
  EXPECT_EQ(h.shell()->accountStatusView()->title(), "Account disabled");
  h.context.status = ShellAccountStatus::usable;
  h.context.emitChanged();
  EXPECT_EQ(h.shell()->accountStatusView(), nullptr);
}

TEST(ShellLayoutTest, AnnouncementBannerRules) {
  // An announcement needs the enabled flag and a body. The second argument is the key of the one
  // dismissed last, title and body joined by a bar: "Title|Body" suppresses this one,
  // "Title|Other" does not.
  EXPECT_FALSE(AppAnnouncementBanner::shouldShow({true, "Title", "", "info"}, {}));
  EXPECT_FALSE(AppAnnouncementBanner::shouldShow({false, "Title", "Body", "info"}, {}));
  EXPECT_FALSE(AppAnnouncementBanner::shouldShow({true, "Title", "Body", "info"}, "Title|Body"));
  EXPECT_TRUE(AppAnnouncementBanner::shouldShow({true, "Title", "Body", "info"}, "Title|Other"));
  // An unknown type takes the accent of info, so a new type from the server still gets usable
  // colours.
  EXPECT_EQ(AnnouncementBannerColors::forType("promo").accent, AnnouncementBannerColors::forType("info").accent);
  EXPECT_NE(AnnouncementBannerColors::forType("error").accent, AnnouncementBannerColors::forType("info").accent);
}

TEST(ShellLayoutTest, ResponsiveScaffoldBodies) {
  using F = ResponsiveScaffold::Form;
  // The second argument matters in the middle range: 1024 with true gives tablet, while 800 with
  // false gives mobile. At 500 even true gives mobile.
  EXPECT_EQ(ResponsiveScaffold::formFor(1025, true), F::desktop);
  EXPECT_EQ(ResponsiveScaffold::formFor(1024, true), F::tablet);
  EXPECT_EQ(ResponsiveScaffold::formFor(800, false), F::mobile);
  EXPECT_EQ(ResponsiveScaffold::formFor(500, true), F::mobile);

  auto* body = new QLabel("body");
  ResponsiveScaffoldOptions options;
  // With this option a 1600 pixel window leaves the body at 1280; the second scaffold, with
  // default options, lets its body fill all 1600.
  options.constrainContent = true;
  ResponsiveScaffold scaffold(body, options);
  scaffold.resize(1600, 700);
  scaffold.show();
  QApplication::processEvents();
  EXPECT_EQ(scaffold.currentBody(), body);
  EXPECT_EQ(body->width(), 1280);
  ResponsiveScaffoldOptions wideOptions;
  auto* body2 = new QLabel("body");
  ResponsiveScaffold full(body2, wideOptions);
  full.resize(1600, 700);
  full.show();
  QApplication::processEvents();
  EXPECT_EQ(body2->width(), 1600);
}

TEST(ShellLayoutTest, ADrawerItemAt800PixelsLandsOnItsRoute) {
  Harness h(800, "/dashboard");
  // One harness serves the three items, so each round also proves that the drawer can be opened
  // again after the previous navigation.
  for (const char* item : {"navItem_Customers", "navItem_Reports", "navItem_HelpSupport"}) {
    h.shell()->appShell()->openDrawer();
    auto* drawer = h.window.findChild<DashboardDrawer*>();
    ASSERT_NE(drawer, nullptr) << item;
    auto* button = drawer->findChild<QAbstractButton*>(QString::fromLatin1(item));
    ASSERT_NE(button, nullptr) << item;
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked before any further events run: the drawer must close within the click. The null
    // check covers a click that has already taken the shell away.
    EXPECT_FALSE(h.shell() && h.shell()->appShell()->isDrawerOpen()) << item;
    QApplication::processEvents();
    QApplication::processEvents();
    if (QString::fromLatin1(item) == "navItem_HelpSupport") {
      // Help lies outside the shell, on top of the page.
      EXPECT_EQ(h.router->currentLocation(), "/help-support");
      EXPECT_EQ(h.router->depth(), 2);
      // Help was put on top of the stack, so popping it reveals the Reports page from the round
      // before, which the last check relies on.
      h.router->pop();
    }
  }
  EXPECT_EQ(h.router->currentLocation(), "/reports");
}

TEST(ShellLayoutTest, TheHeaderShowsTheBusinessCodeAndStandsInWithoutAProfile) {
  // The code is the first seven characters in capitals: ten letters "abcdefghij" give "ABCDEFG",
  // and a shorter id is used whole. Without an id the word BUSINESS stands in.
  EXPECT_EQ(businessCodeText(QString("b1x")), "B1X");
  EXPECT_EQ(businessCodeText(QString("abcdefg")), "ABCDEFG");
  EXPECT_EQ(businessCodeText(QString("abcdefghij")), "ABCDEFG");
  EXPECT_EQ(businessCodeText(std::nullopt), "BUSINESS");
  Harness h(1280, "/dashboard");
  auto* sidebar = h.window.findChild<DashboardSidebar*>();
  ASSERT_NE(sidebar, nullptr);
  h.context.type.reset();
  h.context.emitChanged();
  // Returns an empty string while no such label is visible, which lets it be polled in the middle
  // of a rebuild without a null dereference.
  auto text = [&](const char* name) {
    auto* label = shown<QLabel>(sidebar, name);
    return label ? label->text() : QString();
  };
  ASSERT_TRUE(test::waitUntil([&] { return text("navBusinessType") == "Business"; }));
  EXPECT_EQ(text("navBusinessCode"), "BUSINESS");
  EXPECT_EQ(text("navBusinessName"), "Your Business");
  EXPECT_EQ(text("businessAvatarInitial"), "Y");
  EXPECT_EQ(text("navBusinessType"), "Business");
  h.context.type = QStringLiteral("wholesaler");
  h.context.id = QStringLiteral("w1abcdefgh");
  h.context.name = QStringLiteral("Wasim Traders");
  h.context.emitChanged();
  // The id w1abcdefgh is cut to seven characters and put in capitals, giving W1ABCDE; the type is
  // shown as it is stored.
  ASSERT_TRUE(test::waitUntil([&] { return text("navBusinessCode") == "W1ABCDE"; }));
  EXPECT_EQ(text("navBusinessName"), "Wasim Traders");
  EXPECT_EQ(text("navBusinessType"), "wholesaler");
  EXPECT_EQ(text("businessAvatarInitial"), "W");
}

// Images from memory: one known link gives a wide red picture, every other link fails.
class MemoryImages : public NetworkImageCache {
 public:
  static inline const QString known = QStringLiteral("https://img.example/logo.png");
  QCoro::Task<std::optional<QByteArray>> fetch(QUrl url) override {
    // An empty optional is how this cache reports a failed load; nothing is thrown.
    if (url.toString() != known) co_return std::nullopt;
    // Twice as wide as high on purpose, so that fitting it into a circle leaves bands above and
    // below that the pixel check can find.
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes into bytes, and it must be open for writing before the picture is encoded
    // into it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    co_return bytes;
  }
};

TEST(ShellLayoutTest, TheHeaderAvatarShowsTheLogoAndFallsBackToTheInitial) {
  struct Case {
    QString link;
    bool logo;
    const char* label;
  };
  // The accessible name follows the link, not the outcome of the load: a link that fails keeps
  // "Business logo" although the initial is drawn. A link of blanks counts as none and gives
  // "Business initial".
  for (const Case& c : {Case{MemoryImages::known, true, "Business logo"},
                        Case{QStringLiteral("https://img.example/gone.png"), false, "Business logo"},
                        Case{QStringLiteral("   "), false, "Business initial"}}) {
    Harness h(1280, "/dashboard");
    h.context.name = QStringLiteral("asha Stores");
    h.context.images = std::make_shared<MemoryImages>();
    h.context.logo = c.link;
    h.context.emitChanged();
    auto* avatar = h.window.findChild<BusinessProfileAvatar*>();
    ASSERT_NE(avatar, nullptr) << c.link.toStdString();
    // A logo that arrives can be waited for, but one that must not appear gives no signal, so the
    // other cases run events for a fixed time and then look.
    if (c.logo)
      test::waitUntil([&] { return avatar->showsLogo(); });
    else
      test::runEventsFor(200);
    EXPECT_EQ(avatar->showsLogo(), c.logo) << c.link.toStdString();
    EXPECT_EQ(shown<QLabel>(avatar, "businessAvatarInitial") != nullptr, !c.logo) << c.link.toStdString();
    EXPECT_EQ(avatar->initial(), "A");
    EXPECT_EQ(avatar->accessibleName(), c.label);
    if (!c.logo) continue;
    // Once faded in, the picture fits inside the circle: red in the middle, white above and below it.
    QImage drawn;
    // Polls the drawn pixels because showsLogo() can already be true while the picture is still
    // fading in.
    test::waitUntil([&] {
      drawn = avatar->grab().toImage();
      return drawn.pixelColor(24, 24) == QColor(Qt::red);
    });
    EXPECT_EQ(drawn.pixelColor(24, 24), QColor(Qt::red));
    // Fitted to a width of 48, the 64 by 32 picture is 24 high and reaches 12 rows to either side
    // of row 24. Row 6 lies 18 rows above the middle, so the background must show there.
    EXPECT_EQ(drawn.pixelColor(24, 6), QColor(Qt::white));
  }
}

TEST(ShellLayoutTest, TheAvatarInitialIsTheFirstGraphemeInCapitals) {
  const std::pair<QString, QString> cases[] = {
      {"", "S"}, {"   ", "S"}, {"sharma", "S"}, {" asha", "A"}, {"नमस्ते", "न"}, {"दुकान", "दु"}, {"😀 Toys", "😀"}};
  for (const auto& [text, initial] : cases) EXPECT_EQ(avatarInitialOf(text), initial) << text.toStdString();
}

TEST(ShellLayoutTest, TheShareTextHasItsSevenBlocksWithTheLinks) {
  // Blocks are separated by a blank line, while a single line break stays inside a block between
  // heading and link. The size is asserted first because the indexes below go up to 6.
  const QStringList blocks = appShareText().split("\n\n");
  ASSERT_EQ(blocks.size(), 7);
  EXPECT_EQ(blocks[0], "🚀 Grow Your Business with ZorviKavro!");
  EXPECT_EQ(blocks[2], "📲 Android App\n" + ExternalLinks::storeListing);
  EXPECT_EQ(blocks[5], "🌐 Website\n" + ExternalLinks::webSite);
  EXPECT_TRUE(blocks[6].startsWith("ZorviKavro abhi download karein"));
}

TEST(ShellLayoutTest, LogoutWarnsAboutDraftsAndOnlyALogoutAnswerSignsOut) {
  Harness h(1280, "/inventory");
  h.context.drafts = true;
  auto* sidebar = h.window.findChild<DashboardSidebar*>();
  ASSERT_NE(sidebar, nullptr);
  // Finds the sidebar again on each call, as it may have been rebuilt since, then clicks Logout
  // and reports whether the question came up.
  auto ask = [&] {
    sidebar = h.window.findChild<DashboardSidebar*>();
    QTest::mouseClick(shown<QAbstractButton>(sidebar, "navItem_Logout"), Qt::LeftButton);
    return test::waitUntil([&] { return shown<QLabel>(&h.window, "dangerConfirmMessage") != nullptr; });
  };
  ASSERT_TRUE(ask());
  EXPECT_EQ(shown<QLabel>(&h.window, "dangerConfirmMessage")->text(),
            "You have local drafts. They will be deleted from this device on logout.");
  QTest::mouseClick(shown<AppButton>(&h.window, "dangerConfirmCancel"), Qt::LeftButton);
  // The first dialog must be gone before the second question, or ask() would find the old message
  // and return at once.
  ASSERT_TRUE(test::waitUntil([&] { return shown<QLabel>(&h.window, "dangerConfirmMessage") == nullptr; }));
  EXPECT_TRUE(h.context.logouts.isEmpty());
  EXPECT_EQ(h.router->currentLocation(), "/inventory");

  // The drafts are looked up anew for each question, so the same shell now shows the plain
  // wording.
  h.context.drafts = false;
  ASSERT_TRUE(ask());
  EXPECT_EQ(shown<QLabel>(&h.window, "dangerConfirmMessage")->text(),
            "You will be signed out from this device.\nYou can login again anytime.");
  QTest::mouseClick(shown<AppButton>(&h.window, "dangerConfirmButton"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return h.router->currentLocation() == "/login"; }));
  // One entry in the list shows that cancelling logged nothing and that confirming signed out
  // once, with this reason.
  EXPECT_EQ(h.context.logouts, QStringList{"user_logout"});
}

TEST(ShellLayoutTest, TheTopBarSearchesOnTheNotificationsPageAndEmptiesAForeignCart) {
  Harness h(1280, "/inventory");
  QWidget* w = &h.window;
  EXPECT_EQ(shown<QToolButton>(w, "topbarSearch"), nullptr);
  EXPECT_NE(shown<QToolButton>(w, "topbarCart"), nullptr);
  h.context.foreignCart = true;
  h.context.emitChanged();
  // The top bar empties the foreign cart by itself, with no click. The fake lowers its flag in the
  // same call, so the next change does not clear again.
  ASSERT_TRUE(test::waitUntil([&] { return h.context.cartClears == 1; }));
  QTest::mouseClick(shown<QToolButton>(w, "topbarNotifications"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return h.router->currentLocation().startsWith("/notifications"); }));
  // The page that was left travels along in the query, percent-encoded: /inventory becomes
  // %2Finventory.
  EXPECT_EQ(h.router->currentLocation(), "/notifications?_from=%2Finventory");

  // On this page search takes the place of the cart, the reverse of the state checked at the
  // start.
  ASSERT_TRUE(test::waitUntil([&] { return shown<QToolButton>(w, "topbarSearch") != nullptr; }));
  EXPECT_EQ(shown<QToolButton>(w, "topbarCart"), nullptr);
  QTest::mouseClick(shown<QToolButton>(w, "topbarSearch"), Qt::LeftButton);
  bool told = false;
  for (auto* bar : h.window.findChildren<SnackBar*>())
    told = told || bar->message() == "Search through your notifications using the categories below.";
  EXPECT_TRUE(told);
  // Pressing the bell while already on the page must neither stack a second copy nor overwrite the
  // remembered origin, so depth and full location are compared.
  const QString location = h.router->currentLocation();
  const int depth = h.router->depth();
  QTest::mouseClick(shown<QToolButton>(w, "topbarNotifications"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(h.router->depth(), depth);
  EXPECT_EQ(h.router->currentLocation(), location);
}

// The chrome with a known business at the widest and the narrowest widths, on the dashboard and
// on the notifications page (its search button), the drawer open when narrow.
TEST(ShellLayoutTest, TheServerStripShowsWhileTheSharedServerDoesNotAnswer) {
  // The clock is declared before its override and the harness, so it outlives both. Virtual time
  // is never advanced here, so a strip that relied on a timer of this clock would not change and
  // the checks would fail.
  VirtualClock clock;
  ScopedClockOverride useClock(clock);
  {
    // Without a reachability object the strip is not even created, as opposed to created and
    // hidden.
    Harness builtIn(1280, "/dashboard");
    EXPECT_EQ(builtIn.window.findChild<SharedServerBanner*>(), nullptr);
  }
  auto reachability = std::make_shared<backend::ServerReachability>();
  Harness h(1280, "/dashboard", reachability);
  auto* banner = h.window.findChild<SharedServerBanner*>("sharedServerBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->isVisible());
  // It follows the store's signal at once: no time passes, no timer runs.
  reachability->setReachable(false);
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->textLabel()->text(), backend::remote::kServerUnreachableMessage);
  // Above the page.
  QApplication::processEvents();
  // Positions are mapped to the window because the two widgets may have different parents. The
  // events were run first so that the layout has made room for the strip.
  EXPECT_LT(banner->mapTo(&h.window, QPoint(0, 0)).y(),
            h.shell()->contentArea()->mapTo(&h.window, QPoint(0, 0)).y());
  reachability->setReachable(true);
  EXPECT_FALSE(banner->isVisible());
  // A server that answers but cannot reach its records shows the same
  // strip, with its own sentence; not answering at all says more.
  reachability->setServing(false);
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->textLabel()->text(), backend::remote::kServerNotServingMessage);
  // Both conditions are now bad, and the unreachable sentence wins over the not-serving one.
  reachability->setReachable(false);
  EXPECT_EQ(banner->textLabel()->text(), backend::remote::kServerUnreachableMessage);
  reachability->setReachable(true);
  // The strip goes away only when both are good again; after the line above, the server is
  // reachable but still not serving.
  reachability->setServing(true);
  EXPECT_FALSE(banner->isVisible());
}

// The no-internet strip stands over the pages while the connectivity service says offline or
// unstable; checking, online and no state yet show nothing.
TEST(ShellLayoutTest, TheNoInternetStripFollowsTheConnectivityService) {
  using S = ConnectivityState;
  using V = AsyncValue<ConnectivityState>;
  EXPECT_FALSE(NoInternetBanner::shownFor(V::loading()));
  EXPECT_FALSE(NoInternetBanner::shownFor(V::data(S::checking())));
  EXPECT_FALSE(NoInternetBanner::shownFor(V::data(S::online("wifi"))));
  EXPECT_TRUE(NoInternetBanner::shownFor(V::data(S::offline())));
  // An unstable state shows the strip although it names a connection: wifi can be up with nothing
  // reachable behind it.
  EXPECT_TRUE(NoInternetBanner::shownFor(V::data(S::unstable("wifi", ConnectivityMessages::notReachable))));

  {
    Harness without(1280, "/dashboard");
    EXPECT_EQ(without.window.findChild<NoInternetBanner*>(), nullptr);
  }
  bool online = true;
  // The probe reads the local flag by reference, so flipping it changes what the next check finds.
  // The container must outlive the harnesses of both pages, which share its state.
  ProviderContainer container({override(backendOnlineProvider, std::function<bool()>([&online] { return online; }))});
  for (const char* page : {"/dashboard", "/inventory"}) {
    SCOPED_TRACE(page);
    Harness h(800, page, {}, container.read(appConnectivityStateProvider));
    auto* banner = h.window.findChild<NoInternetBanner*>("noInternetBanner");
    ASSERT_NE(banner, nullptr);
    // Runs the check to its end before going on, so the strip can be read straight afterwards.
    // Flipping the flag alone changes nothing until a check has run.
    blockingWait(container.read(appConnectivityServiceProvider)->checkStatus());
    EXPECT_FALSE(banner->isVisible());
    online = false;
    blockingWait(container.read(appConnectivityServiceProvider)->checkStatus());
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->textLabel()->text(), "No internet connection. Some actions are disabled.");
    QApplication::processEvents();
    EXPECT_LT(banner->mapTo(&h.window, QPoint(0, 0)).y(),
              h.shell()->contentArea()->mapTo(&h.window, QPoint(0, 0)).y());
    // Going back online also resets the shared state, so the second page starts without the strip.
    online = true;
    blockingWait(container.read(appConnectivityServiceProvider)->checkStatus());
    EXPECT_FALSE(banner->isVisible());
  }
}

// The shell while the shared server does not answer, for review.
TEST(ShellLayoutTest, DISABLED_ServerStripForReview) {
  // GoogleTest skips tests with the DISABLED_ prefix unless told to run them as well. The theme is
  // attached to the whole application, so the mode chosen for a look affects all windows that
  // follow.
  ThemeController::instance().attach(qApp);
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (const int width : {1280, 599}) {
      // Picks between two kinds of outage rather than good and bad: false means no answer, true
      // means an answer from a server that is not serving.
      for (const bool reachable : {false, true}) {
        auto state = std::make_shared<backend::ServerReachability>();
        // Not answering at all, or answering without its database.
        if (reachable) state->setServing(false);
        else state->setReachable(false);
        Harness h(width, "/dashboard", state);
        test::runEventsFor(300);
        // A bar rebuilt while the window settled leaves its old copy until deferred deletes run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::runEventsFor(100);
        // The first arg() call fills %1 and %2, the next two fill %3 and %4 in that order,
        // although %4 stands earlier in the text. A narrow picture of the second outage is named
        // shell_server_strip_no_database_<look>_599x800.png.
        h.window.grab().save(QStringLiteral("%1/shell_server_strip%4_%2_%3x800.png")
                                 .arg(test::screenshotFolder(), look.name)
                                 .arg(width)
                                 .arg(reachable ? QStringLiteral("_no_database") : QString()));
      }
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

// The shell while offline, for review.
TEST(ShellLayoutTest, DISABLED_NoInternetStripForReview) {
  ThemeController::instance().attach(qApp);
  // A hand-made state instead of the service: nothing changes it, so a single object can serve the
  // windows of all looks and widths.
  auto offline = std::make_shared<AsyncState<ConnectivityState>>();
  offline->setState(AsyncValue<ConnectivityState>::data(ConnectivityState::offline()));
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (const int width : {1280, 800}) {
      Harness h(width, "/dashboard", {}, offline);
      test::runEventsFor(300);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      test::runEventsFor(100);
      h.window.grab().save(
          QStringLiteral("%1/shell_offline_strip_%2_%3x800.png").arg(test::screenshotFolder(), look.name).arg(width));
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

TEST(ShellLayoutTest, DISABLED_ShellChromeForReview) {
  ThemeController::instance().attach(qApp);
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (const char* location : {"/dashboard", "/notifications", "/orders/marketplace"}) {
      for (const int width : {1280, 599}) {
        Harness h(width, QString::fromLatin1(location));
        h.context.name = QStringLiteral("Asha General Stores");
        h.context.id = QStringLiteral("b1k29xq7ww");
        h.context.unread = 12;
        h.context.emitChanged();
        // Opens the drawer below the wide layout, after the change just announced has been worked
        // through, so that the picture shows the new name and count in it.
        if (width < 1025) {
          QApplication::processEvents();
          h.shell()->appShell()->openDrawer();
        }
        test::runEventsFor(300);
        // Slashes become underscores so that the location can be part of a file name:
        // /orders/marketplace gives shell_chrome_orders_marketplace_<look>_1280x800.png.
        h.window.grab().save(QStringLiteral("%1/shell_chrome%2_%3_%4x800.png")
                                 .arg(test::screenshotFolder(),
                                      QString::fromLatin1(location).replace('/', '_'), look.name)
                                 .arg(width));
      }
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

// The shell with a placeholder page, for review (scripts/screenshots.sh).
TEST(ShellLayoutTest, DISABLED_ShellForReview) {
  test::shootForReview(
      QStringLiteral("shell_dashboard"),
      [] {
        // The window is returned and outlives this function, so a Harness on the stack would not
        // do. Context and router are made on the heap and given the window as parent, which
        // deletes them with it.
        auto* context = new TestShellContext;
        context->announcementValue = {true, QStringLiteral("Scheduled maintenance"),
                                      QStringLiteral("ZorviKavro will be unavailable tonight."),
                                      QStringLiteral("info")};
        AppRouteEnvironment env;
        env.shellBuilder = [context](const routing::RouteState&) { return new MainNavigationShell(context); };
        routing::RouterConfig config;
        config.routes = AppRouter::routes(env);
        config.initialLocation = QStringLiteral("/dashboard");
        auto window = std::make_unique<QWidget>();
        context->setParent(window.get());
        auto* router = new routing::Router(std::move(config), window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router->view());
        return window;
      },
      [](QWidget& window) {
        // Runs on the finished window. A wide shell is left as it is, and a narrow one gets its
        // drawer opened once pending events have settled the layout.
        if (auto* shell = window.findChild<MainNavigationShell*>(); shell && !shell->appShell()->isWide()) {
          QApplication::processEvents();
          shell->appShell()->openDrawer();
        }
      });
}

// The maintenance and forced-update pages: the column, and so the button, takes the width up to 440.
TEST(ShellLayoutTest, TheAppControlButtonSpansItsColumn) {
  for (int width : {1280, 800, 400}) {
    ForceUpdateView update(QStringLiteral("Please update"), [] {});
    MaintenanceModeView maintenance(QString(), [] {}, false);
    // Both views must derive from AppControlPage, because the cast below is not checked at run
    // time. Keep to that when adding another view to this list.
    for (QWidget* view : {static_cast<QWidget*>(&update), static_cast<QWidget*>(&maintenance)}) {
      view->resize(width, 800);
      view->show();
      QApplication::processEvents();
      // The column leaves 48 pixels of the width free and stops at 440: widths 1280 and 800 give
      // 440, while 400 gives 352. One pixel of rounding is allowed.
      const int expected = std::min(440, width - 48);
      EXPECT_NEAR(static_cast<AppControlPage*>(view)->actionButton()->width(), expected, 1) << width;
    }
  }
  applyAppLanguage(QLocale(QLocale::Hindi));
  ForceUpdateView hindi(QStringLiteral("Please update"), [] {});
  // English is back before the label is read, so the Hindi text must have been taken when the view
  // was built.
  applyAppLanguage(QLocale(QLocale::English));
  EXPECT_EQ(hindi.actionButton()->label(), "ऐप अपडेट करें");
}

// The exit question reads in Hindi as one text with its line break, and neither caption is cut.
TEST(ShellLayoutTest, TheExitQuestionIsWholeInHindi) {
  QWidget host;
  host.resize(1280, 800);
  applyAppLanguage(QLocale(QLocale::Hindi));
  ExitConfirmationDialog dialog(&host);
  // The dialog took its texts while it was built, so the language can be set back at once, before
  // a failing check could leave Hindi behind for later tests.
  applyAppLanguage(QLocale(QLocale::English));
  // Nothing runs or lays out the dialog here, so it is sized by hand to its widest allowed width
  // and the height it asks for.
  dialog.resize(dialog.maximumWidth(), dialog.sizeHint().height());
  host.show();
  QApplication::processEvents();
  EXPECT_LE(dialog.width(), 340);
  EXPECT_EQ(dialog.findChild<QLabel*>("exitMessage")->text(),
            "क्या आप सच में ऐप बंद करना चाहते हैं?\nआपका सेशन साइन इन रहेगा, ताकि दोबारा खोलने पर आप वहीं से जारी रख सकें।");
  for (const char* name : {"exitCancelButton", "exitConfirmButton"}) {
    auto* button = dialog.findChild<AppButton*>(name);
    ASSERT_NE(button, nullptr);
    // The size hint is the width the button asks for its caption, so being narrower would mean cut
    // text.
    EXPECT_GE(button->width(), button->sizeHint().width()) << name << " " << button->label().toStdString();
  }
  EXPECT_EQ(dialog.findChild<AppButton*>("exitConfirmButton")->label(), "बाहर निकलें");
}

}  // namespace
}  // namespace zk
