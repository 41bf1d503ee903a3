/*
 * Checks how notifications are turned into routes, counts, day groups, tiles and a screen. The
 * controller tests run on a fake repository whose count readings are completed by hand, which lets
 * them fix the order of optimistic changes, late answers and failures. The screen tests instead
 * use a signed-in program over an embedded backend and seed it through an admin store. Common to
 * both is the rule that a local change shows at once and is later confirmed by the backend or
 * taken back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include "core/widgets/notification_settings_controls.h"
#include "features/notifications/presentation/providers/notification_controller.h"
#include "features/notifications/presentation/screens/notifications_screen.h"
#include "features/notifications/presentation/utils/notification_route_resolver.h"
#include "features/notifications/presentation/widgets/notification_badges.h"
#include "features/notifications/presentation/widgets/notification_tile.h"
#include "platform/backend/auth/task_runner.h"
#include "support/program_instance.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

// The title and body are derived from the id, and the fixed default time keeps results independent
// of the clock. Tests about the present day pass their own time.
AppNotification notice(const QString& id, const QString& type, const DateTime& at = DateTime::utc(2025, 1, 1),
                       bool read = false) {
  AppNotification n;
  n.notificationId = id;
  n.type = type;
  n.title = "T " + id;
  n.body = "B " + id;
  n.isRead = read;
  n.createdAt = at;
  return n;
}

TEST(NotificationRoutes, StructuredDataFirstThenSafeTargets) {
  AppNotification order = notice("n1", "order_accepted");
  order.orderId = "o1";
  order.receiverBusinessId = "b1";
  // An outside address is set here to show that it does no harm while the order data is enough to
  // build the route.
  order.targetScreen = "https://evil.example";
  order.setData(ValueMap{{"viewType", "wholesaler"}});
  EXPECT_EQ(notificationRouteFor(order), "/orders/o1?businessId=b1&viewType=wholesaler");
  // With the direct fields gone, the order id comes from the data map, and the business falls back
  // from the receiver to businessId.
  order.orderId.reset();
  order.receiverBusinessId.reset();
  order.businessId = "b2";
  order.setData(ValueMap{{"viewType", "retailer"}, {"orderId", "o2"}});
  EXPECT_EQ(notificationRouteFor(order), "/orders/o2?businessId=b2&viewType=retailer");
  // "admin" is not an accepted view type, so the order id beside it is not used and the route
  // comes from targetScreen.
  order.setData(ValueMap{{"viewType", "admin"}, {"orderId", "o2"}});
  order.targetScreen = "/orders/my";
  EXPECT_EQ(notificationRouteFor(order), "/orders/my");
  AppNotification stock = notice("n2", "low_stock");
  stock.setData(ValueMap{{"productId", "p9"}});
  EXPECT_EQ(notificationRouteFor(stock), "/inventory/p9");
  // An empty product id counts as no id, otherwise the route would end in a bare slash.
  stock.setData(ValueMap{{"productId", ""}});
  stock.targetScreen = "/inventory";
  EXPECT_EQ(notificationRouteFor(stock), "/inventory");

  // A target needs a single leading slash and a known path. A query is kept for the marketplace
  // but dropped for a product, and a closing slash is accepted after "/dashboard" but not after a
  // product id. "add" and "settings" must not be taken for product ids.
  const std::vector<std::pair<QString, std::optional<QString>>> targets = {
      {"https://x.y/dashboard", std::nullopt},
      {"//host/dashboard", std::nullopt},
      {"dashboard", std::nullopt},
      {"/dashboard/", "/dashboard"},
      {"/", std::nullopt},
      {"/marketplace?tab=1", "/orders/marketplace?tab=1"},
      {"/inventory/p1?from=x", "/inventory/p1"},
      {"/inventory/add", std::nullopt},
      {"/inventory/settings", std::nullopt},
      {"/inventory/p1/", std::nullopt},
      {"/orders/my", "/orders/my"},
      {"/orders/purchase-history", std::nullopt},
      {"/orders/create/w1", std::nullopt},
      {"/orders/w1/o1", "/orders/w1/o1"},
      {"/khata-ledger/c1/transactions", "/khata-ledger/c1/transactions"},
      {"/khata-ledger/c1", std::nullopt},
      {"/reports", std::nullopt},
      {"  ", std::nullopt},
  };
  for (const auto& [target, expected] : targets) EXPECT_EQ(safeNotificationRoute(target), expected) << target.toStdString();
}

class FakeCountRepository : public NotificationRepository {
 public:
  QCoro::Task<void> createNotification(AppNotification, QString, bool) override { co_return; }
  QCoro::Task<void> sendLocalNotification(QString, QString, std::optional<QString>, std::int64_t) override { co_return; }
  backend::ListenerRegistration watchNotifications(int, NotificationListListener next, NotificationErrorListener,
                                                   std::function<void()>) override {
    // Keeps the listener so that a test can play the backend and deliver a list whenever it wants.
    onList = next;
    return {};
  }
  QCoro::Task<NotificationPage> getNotificationsPage(int, std::optional<backend::DocumentSnapshot>) override {
    pages++;
    co_return page;
  }
  QCoro::Task<std::int64_t> watchUnreadCount() override {
    // Each call waits on a completer of its own, and the list keeps a copy sharing its result. So
    // readings[0] answers the first refresh and readings[1] the second, in any order.
    Completer<std::int64_t> reading;
    readings.push_back(reading);
    const std::int64_t n = co_await reading;
    co_return n;
  }
  QCoro::Task<void> markAsRead(QString id) override {
    // Recorded before the possible failure, so marked lists every attempt and an empty list proves
    // that nothing was sent.
    marked.push_back(id);
    if (failMarks) throw AppException("Could not mark", "x");
    co_return;
  }
  QCoro::Task<void> markAllAsRead() override {
    marked.push_back("*");
    co_return;
  }
  QCoro::Task<void> clearNotifications() override { co_return; }
  QCoro::Task<NotificationSettings> getSettings() override { co_return NotificationSettings{}; }
  QCoro::Task<void> saveSettings(NotificationSettings) override { co_return; }
  backend::ListenerRegistration watchSettings(std::function<void(const NotificationSettings&)>,
                                              NotificationErrorListener) override {
    return {};
  }
  std::vector<Completer<std::int64_t>> readings;
  std::vector<QString> marked;
  NotificationPage page;
  NotificationListListener onList;
  int pages = 0;
  bool failMarks = false;
};

// The shown count is the last remote count less the reads still pending. A later reading that has
// dropped is taken to include as many of those reads as it dropped by.
TEST(UnreadCount, OptimisticReadsReconcileWithReadings) {
  auto repo = std::make_shared<FakeCountRepository>();
  UnreadNotificationsCountController c(repo);
  c.markReadOptimistically(1);  // before any count: only pending
  EXPECT_TRUE(c.state().isLoading());
  // The read made before any count is still pending, so 5 shows as 4, and the next read makes it
  // 3.
  c.applyRemoteCount(5);
  EXPECT_EQ(c.shownCount(), 4);
  c.markReadOptimistically(1);
  EXPECT_EQ(c.shownCount(), 3);
  // The reading fell from 5 to 3, a drop of 2, which uses up both pending reads. Without that they
  // would be taken off twice and 1 would show.
  c.applyRemoteCount(3);  // both reads credited
  EXPECT_EQ(c.shownCount(), 3);
  EXPECT_EQ(c.pendingOptimisticReads(), 0);
  c.markReadOptimistically(1);
  // The reading has not moved, so the one pending read is kept and 3 still shows as 2.
  c.applyRemoteCount(3);  // the reading does not reflect the read yet
  EXPECT_EQ(c.shownCount(), 2);
  EXPECT_EQ(c.pendingOptimisticReads(), 1);
  c.revertOptimisticRead(1);
  EXPECT_EQ(c.shownCount(), 3);
  // Five reads against a count of 3 stop at 0 and do not go negative.
  c.markReadOptimistically(5);
  EXPECT_EQ(c.shownCount(), 0);
}

TEST(UnreadCount, ASupersededRefreshCompletesAndIsIgnored) {
  auto repo = std::make_shared<FakeCountRepository>();
  auto c = std::make_shared<UnreadNotificationsCountController>(repo);
  bool firstDone = false;
  // Takes the controller and the flag as parameters because a coroutine copies its parameters into
  // its own frame, whereas captures would live in the lambda object.
  auto first = [](std::shared_ptr<UnreadNotificationsCountController> ctl, bool* done) -> QCoro::Task<void> {
    co_await ctl->refresh();
    *done = true;
  };
  auto running = first(c, &firstDone);
  // Starting a second refresh completes the first one for its caller at once, although its reading
  // is still open.
  const auto second = c->refresh();
  EXPECT_TRUE(firstDone);  // never left hanging
  // The first reading belongs to a refresh that was replaced, so 7 is thrown away and the state
  // goes on loading until the second reading brings 2.
  repo->readings[0].complete(7);
  EXPECT_TRUE(c->state().isLoading());
  repo->readings[1].complete(2);
  EXPECT_EQ(c->shownCount(), 2);
  const auto third = c->refresh();
  c->dispose();  // the pending refresh completes too
  EXPECT_TRUE(const_cast<QCoro::Task<void>&>(third).isReady());
}

TEST(NotificationBadgeText, Limits) {
  EXPECT_EQ(notificationBadgeText(0), "");
  EXPECT_EQ(notificationBadgeText(1), "1");
  EXPECT_EQ(notificationBadgeText(99), "99");
  EXPECT_EQ(notificationBadgeText(100), "99+");
  EXPECT_EQ(notificationBadgeText(250), "99+");
}

TEST(NotificationList, AdminBroadcastsHiddenWhileSwitchedOff) {
  AppNotification update = notice("a", "app_update");
  update.priority = 3;
  // An app update is hidden up to priority 3 and let through at 4, even with broadcasts switched
  // off.
  EXPECT_TRUE(NotificationController::isBlockedAdminBroadcast(update, false));
  update.priority = 4;
  EXPECT_FALSE(NotificationController::isBlockedAdminBroadcast(update, false));
  AppNotification campaign = notice("b", "new_order");
  // A campaign id makes a notice a broadcast whatever its type says, and an empty id counts as
  // none.
  campaign.campaignId = "c1";
  EXPECT_TRUE(NotificationController::isBlockedAdminBroadcast(campaign, false));
  campaign.campaignId = "";
  EXPECT_FALSE(NotificationController::isBlockedAdminBroadcast(campaign, false));
  update.priority = 2;
  EXPECT_FALSE(NotificationController::isBlockedAdminBroadcast(update, true));
}

TEST(NotificationList, DayGroupsByTheLocalCalendar) {
  // The two zones lie on opposite sides of UTC, so grouping by the UTC date instead of the local
  // one would go wrong in at least one of them.
  for (const char* zone : {"Asia/Kolkata", "America/New_York"}) {
    ScopedTimeZone tz(zone);
    const QDateTime now(QDate(2025, 2, 10), QTime(9, 0), Qt::LocalTime);
    auto at = [](int day, int h, int m) { return DateTime(QDateTime(QDate(2025, 2, day), QTime(h, m), Qt::LocalTime)); };
    EXPECT_EQ(getNotificationGroup(at(10, 0, 1), now), "Today");
    // This is only 9 hours and 1 minute before now, yet it is yesterday, because the calendar day
    // decides and not the hours passed.
    EXPECT_EQ(getNotificationGroup(at(9, 23, 59), now), "Yesterday");
    EXPECT_EQ(getNotificationGroup(at(4, 9, 0), now), "This Week");
    // The end of the week goes by time passed: noon on the 3rd is 6 days and 21 hours ago and
    // still counts, while midnight of the same date is 7 days and 9 hours ago and does not.
    EXPECT_EQ(getNotificationGroup(at(3, 12, 0), now), "This Week");
    EXPECT_EQ(getNotificationGroup(at(3, 0, 0), now), "Earlier") << zone;
    EXPECT_EQ(getNotificationGroup(at(2, 0, 0), now), "Earlier");
    // The older notice is passed first, and its group still comes out last.
    const auto groups = groupNotifications({notice("e", "x", at(1, 1, 0)), notice("t", "x", at(10, 8, 0))}, now);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].first, "Earlier");
  }
}

TEST(NotificationList, AFailedReadPutsTheListBackAndTheCountToo) {
  auto repo = std::make_shared<FakeCountRepository>();
  repo->page.notifications = {notice("a", "order_accepted"), notice("b", "low_stock")};
  repo->failMarks = true;
  std::vector<std::int64_t> read, reverted;
  NotificationCallbacks callbacks;
  callbacks.onNotificationsRead = [&](std::int64_t n) { read.push_back(n); };
  callbacks.onNotificationsReadFailed = [&](std::int64_t n) { reverted.push_back(n); };
  NotificationController c(repo, true, callbacks);
  runTask(c.loadInitial());
  runTask(c.markAsRead("zzz"));  // not in the list: nothing sent
  EXPECT_TRUE(repo->marked.empty());
  runTask(c.markAsRead("a"));
  // The read is reported before the backend has answered. When the backend fails, the same number
  // is reported again as reverted, so that a count kept elsewhere can be put right.
  EXPECT_EQ(read, std::vector<std::int64_t>{1});
  EXPECT_EQ(reverted, std::vector<std::int64_t>{1});
  EXPECT_FALSE(c.state().notifications[0].isRead);
  ASSERT_TRUE(c.state().error);
  EXPECT_EQ(c.state().error->message, "Could not mark");
  // A live delivery keeps what it omits and replaces what changed.
  AppNotification readA = notice("a", "order_accepted", DateTime::utc(2025, 1, 1), true);
  // The delivery holds only "a". It replaces the row with the same id, "b" stays in the list, and
  // the earlier error is cleared.
  repo->onList({readA});
  EXPECT_EQ(c.state().notifications.size(), 2u);
  EXPECT_TRUE(c.state().notifications[0].isRead);
  EXPECT_FALSE(c.state().error);
}

class NotificationsScreenTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    backendFolder = file("backend");
    // Opened on the same folder as the program, so whatever is seeded here is what the signed-in
    // user's screen loads.
    admin = adminStore(backendFolder);
    app = std::make_unique<ProgramInstance>(backendFolder, file("app"));
    app->signIn("u1", "Asha", "asha@example.in");
    app->openBusiness(sampleBusiness("b1", "u1", "retailer", "Asha General Store", "Pune"));
  }
  void seed(AppNotification n) {
    // The uid has to match the user in the path below, so it is set here for every seeded notice.
    n.uid = "u1";
    runTask(admin->doc("users/u1/notifications/" + n.notificationId).set(n.toJson()));
  }
  QString backendFolder;
  std::shared_ptr<backend::EmbeddedDocumentStore> admin;
  std::unique_ptr<ProgramInstance> app;
};

TEST_F(NotificationsScreenTest, MarkAllReadIsOfferedOverTheWholeListWhateverTheFilter) {
  const DateTime now(QDateTime::currentDateTimeUtc());
  AppNotification order = notice("o1_order_accepted", "order_accepted", now, true);
  seed(order);
  seed(notice("low_stock_b1_p1", "low_stock", now));
  NotificationsScreen screen(*app->container);
  screen.resize(1024, 800);
  screen.show();
  ASSERT_TRUE(waitUntil([&] { return screen.controller()->state().notifications.size() == 2; }));
  // The only unread notice is the low stock one, which this filter hides. The button must still be
  // offered, since it works on the whole list.
  screen.controller()->setFilter(QString("orders"));
  EXPECT_TRUE(waitUntil([&] { return screen.findChild<QPushButton*>("markAllReadButton") != nullptr; }));
  screen.findChild<QPushButton*>("markAllReadButton")->click();
  EXPECT_TRUE(waitUntil([&] { return screen.controller()->state().unreadCount() == 0; }));
  // Once nothing is unread, the button to clear the list appears.
  EXPECT_TRUE(waitUntil([&] { return screen.findChild<QPushButton*>("clearAllButton") != nullptr; }));
  // Every notice is read by now, so this filter leaves nothing and the empty view takes the place
  // of the group headers.
  screen.controller()->setFilter(QString("unread"));
  EXPECT_TRUE(waitUntil([&] { return screen.findChild<QWidget*>("EmptyNotificationsView") != nullptr; }));
  EXPECT_EQ(screen.findChild<QWidget*>("notificationGroupHeader"), nullptr);
  EXPECT_TRUE(screen.isWide());
  // 767 is already on the narrow side, and the layout has to follow a resize of a screen that is
  // open.
  screen.resize(767, 800);
  EXPECT_TRUE(waitUntil([&] { return !screen.isWide(); }));
}

TEST(NotificationSettingControls, TilesAndDividers) {
  std::vector<bool> changes;
  NotificationSettingTile on(0xe7f4, "Orders", "New orders", true, [&](bool v) { changes.push_back(v); });
  // The last argument disables the tile: the click on it reports nothing, so the only change
  // recorded is the first tile going from on to off.
  NotificationSettingTile off(0xe7f4, "Orders", "New orders", true, [&](bool v) { changes.push_back(v); }, true);
  on.resize(400, 60);
  off.resize(400, 60);
  QTest::mouseClick(&on, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(&off, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(changes, std::vector<bool>{false});
  EXPECT_NE(off.graphicsEffect(), nullptr);
  NotificationCategoryCard one("A", {new QLabel("x")});
  NotificationCategoryCard three("B", {new QLabel("x"), new QLabel("y"), new QLabel("z")});
  // Dividers stand only between rows, so one row has none and three rows have two.
  EXPECT_EQ(one.dividerCount(), 0);
  EXPECT_EQ(three.dividerCount(), 2);
}

TEST(NotificationTileLook, IconsDotsAndBodies) {
  EXPECT_EQ(notificationLookFor("payment_due", 4).foreground, QColor(0xC62828));
  // The look depends on type and priority together. A due payment has its own colour at priority
  // 4, and at 3 it shows this other icon.
  EXPECT_EQ(notificationLookFor("payment_due", 3).icon, 0xe7f4);
  EXPECT_EQ(notificationStatusDotColor("payment_due", 4), QColor(0xD32F2F));
  EXPECT_EQ(notificationStatusDotColor("payment_due", 3), QColor(0xF57C00));
  EXPECT_EQ(notificationStatusDotColor("payment_due", 2), QColor(0x0D47A1));
  EXPECT_EQ(notificationLookFor("system_update", 3).icon, 0xe8e5);
  // Priority 4 on a system update gives the dot colour that a due payment has at 3, so a high
  // priority alone does not make the dot red.
  EXPECT_EQ(notificationStatusDotColor("system_update", 4), QColor(0xF57C00));
  // Text between double asterisks becomes bold. The title picks the colour of an amount, green for
  // a received payment and red for an overdue one, while a name keeps the normal text colour.
  const QString received = buildStyledBody("Got **₹500** from **Ravi**", "Payment Received", Qt::black, Qt::gray);
  EXPECT_TRUE(received.contains("<b style=\"color:#2e7d32\">₹500</b>"));
  EXPECT_TRUE(received.contains("<b style=\"color:#000000\">Ravi</b>"));
  EXPECT_TRUE(buildStyledBody("Due **₹5**", "Overdue", Qt::black, Qt::gray).contains("#d32f2f"));
  EXPECT_FALSE(buildStyledBody("plain", "x", Qt::black, Qt::gray).contains("<b"));
  // A marker that is never closed makes the rest of the text bold, and the asterisks themselves
  // are not shown.
  const QString single = buildStyledBody("a **b", "x", Qt::black, Qt::gray);
  EXPECT_TRUE(single.contains("<b style=\"color:#000000\">b</b>"));
  EXPECT_FALSE(single.contains("**"));
}

// The DISABLED_ prefix makes GoogleTest skip this unless disabled tests are asked for. It saves
// pictures and checks nothing.
TEST_F(NotificationsScreenTest, DISABLED_Screenshots) {
  ScopedTimeZone zone("Asia/Kolkata");
  const DateTime now(QDateTime::currentDateTimeUtc());
  AppNotification a = notice("o1_new_marketplace_order", "new_marketplace_order", now);
  a.title = "New order received";
  a.body = "Ravi Stores placed order **ORD-2025-000001** with 3 items.";
  a.priority = 3;
  seed(a);
  AppNotification b = notice("low_stock_b1_p1", "low_stock", now.addMicroseconds(-3600LL * 1000000));
  b.title = "Low stock: Basmati Rice";
  b.body = "4 kg left. Minimum alert is 5.";
  b.priority = 3;
  seed(b);
  // 30 hours back is never today, whatever the time of the run, so the pictures show more than one
  // day group.
  AppNotification c = notice("o2_order_delivered", "order_delivered", now.addMicroseconds(-30LL * 3600 * 1000000), true);
  c.title = "Order delivered";
  c.body = "Wasim Traders marked your order ORD-2025-000002 as delivered.";
  seed(c);
  for (int width : {1280, 767, 599}) {
    NotificationsScreen screen(*app->container);
    screen.resize(width, 800);
    screen.show();
    // Lets the list load and paint before the picture is taken, since a grab right after show()
    // could catch an unfinished screen.
    runEventsFor(900);
    screen.grab().save(QStringLiteral("%1/notifications_%2.png").arg(test::screenshotFolder()).arg(width));
  }
}

}  // namespace
}  // namespace zk::test
