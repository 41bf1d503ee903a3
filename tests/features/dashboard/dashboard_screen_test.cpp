#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>

#include "core/utils/currency_utils.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"
#include "features/dashboard/presentation/widgets/dashboard_home_widgets.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"
#include "shared/providers/local_cache_provider.h"
#include "support/program_instance.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

TEST(DashboardSummaryCards, CardSetByLiveAndCachedStatistics) {
  const DashboardStats cached{1, 2, 3, 4, 0, 0, 0, 0};
  const auto failed = AsyncValue<DashboardStats>::error(std::make_exception_ptr(std::runtime_error("x")));
  EXPECT_EQ(summaryCardsKey(summaryCardsSetFor(AsyncValue<DashboardStats>::data({}), cached)), "summary-cards-live");
  EXPECT_EQ(summaryCardsKey(summaryCardsSetFor(AsyncValue<DashboardStats>::loading(), cached)), "summary-cards-cached");
  EXPECT_EQ(summaryCardsKey(summaryCardsSetFor(AsyncValue<DashboardStats>::loading(), std::nullopt)),
            "summary-cards-placeholder");
  EXPECT_EQ(summaryCardsKey(summaryCardsSetFor(failed, cached)), "summary-cards-cached-error");
  EXPECT_EQ(summaryCardsKey(summaryCardsSetFor(failed, std::nullopt)), "summary-cards-error");
  EXPECT_EQ(summaryChangeText(-25.4, false), "25%");
  EXPECT_EQ(summaryChangeText(12.5, false), "13%");
  EXPECT_EQ(summaryChangeText(100, true), "0%");
}

TEST(DashboardRecentTime, TodayYesterdayAndEarlier) {
  ScopedTimeZone zone("Asia/Kolkata");
  const QDateTime now(QDate(2025, 3, 10), QTime(9, 0), Qt::LocalTime);
  EXPECT_EQ(formatRecentActivityTime(DateTime(QDateTime(QDate(2025, 3, 10), QTime(8, 5), Qt::LocalTime)), now),
            "Today, 08:05 am");
  EXPECT_EQ(formatRecentActivityTime(DateTime(QDateTime(QDate(2025, 3, 9), QTime(23, 50), Qt::LocalTime)), now),
            "Yesterday, 11:50 pm");
  EXPECT_EQ(formatRecentActivityTime(DateTime(QDateTime(QDate(2025, 3, 7), QTime(16, 0), Qt::LocalTime)), now),
            "07 Mar, 04:00 pm");
}

class DashboardScreenTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    backendFolder = file("backend");
    admin = adminStore(backendFolder);
  }
  std::unique_ptr<ProgramInstance> open(const QString& type) {
    auto app = std::make_unique<ProgramInstance>(backendFolder, file("app"));
    app->signIn("u1", "Asha", "asha@example.in");
    app->openBusiness(sampleBusiness("b1", "u1", type, "Asha General Store", "Pune"));
    runTask(app->storage->writeString("currentUserId", "u1"));
    return app;
  }
  Bill bill(const QString& id, double total, const QString& status, const QString& payment, const QString& mode,
            const DateTime& at) {
    Bill b;
    b.billId = id;
    b.businessId = "b1";
    b.createdBy = "u1";
    b.invoiceNumber = "INV-" + id;
    b.customerName = id == "3" ? std::optional<QString>() : std::optional<QString>("Customer " + id);
    b.grandTotal = total;
    b.status = status;
    b.paymentStatus = payment;
    b.billMode = mode;
    b.createdAt = at;
    b.updatedAt = at;
    return b;
  }
  QString backendFolder;
  std::shared_ptr<backend::EmbeddedDocumentStore> admin;
};

TEST_F(DashboardScreenTest, BreakpointsAndRecentPanelByBusinessType) {
  auto app = open("retailer");
  DashboardScreen screen(*app->container);
  struct Case {
    int width;
    const char* layout;
    int margin;
  };
  for (const Case& c : std::vector<Case>{{1025, "desktop", 32}, {1024, "compact", 24}, {600, "compact", 24},
                                          {599, "compact", 16}}) {
    screen.resize(c.width, 800);
    screen.show();
    QApplication::processEvents();
    EXPECT_EQ(screen.layoutName(), c.layout) << c.width;
    EXPECT_EQ(screen.sideMargin(), c.margin) << c.width;
  }
  ASSERT_TRUE(waitUntil([&] { return screen.findChild<RecentActivityPanel*>() != nullptr; }));
  EXPECT_EQ(screen.findChild<RecentActivityPanel*>()->objectName(), "recentInvoices");
  auto* cards = screen.findChild<SummaryCardsWidget*>();
  ASSERT_TRUE(cards);
  EXPECT_TRUE(waitUntil([&] { return cards->currentKey() == "summary-cards-live"; }));
}

// The latest invoices are the newest made: a payment recorded on an old bill changes it last, but
// does not lift it above the bills made after it.
TEST_F(DashboardScreenTest, RecentInvoicesAreTheNewestMadeFirst) {
  auto app = open("retailer");
  LocalCacheManager cache = app->read(localCacheProvider);
  const DateTime now(QDateTime::currentDateTimeUtc());
  const auto hoursAgo = [&](int h) { return now.addMicroseconds(-std::int64_t(h) * 3600 * 1'000'000); };
  for (const auto& [id, made, changed] : {std::tuple{"000001", 3, 0}, std::tuple{"000003", 2, 2}, std::tuple{"000005", 1, 1}}) {
    Bill b = bill(id, 100, "finalized", "paid", "standard", hoursAgo(made));
    b.updatedAt = hoursAgo(changed);
    runTask(cache.upsertBill(b));
  }
  auto recent = app->read(recentBillsProvider);
  const auto ids = [&] {
    QStringList out;
    if (recent->state().hasValue())
      for (const Bill& b : recent->state().value()) out << b.billId;
    return out;
  };
  EXPECT_TRUE(waitUntil([&] { return ids() == QStringList({"000005", "000003", "000001"}); }))
      << ids().join(",").toStdString();
  // The first paint's snapshot lists them the same way.
  auto cached = app->read(cachedRecentBillsProvider);
  ASSERT_TRUE(waitUntil([&] { return cached->state().hasValue(); }));
  QStringList fromSnapshot;
  for (const Bill& b : cached->state().value()) fromSnapshot << b.billId;
  EXPECT_EQ(fromSnapshot, QStringList({"000005", "000003", "000001"}));
}

TEST_F(DashboardScreenTest, LiveFiguresForAShopAndTheSameFromTheCacheOffline) {
  auto app = open("retailer");
  const DateTime now(QDateTime::currentDateTimeUtc());
  Bill paid = bill("1", 1250, "finalized", "paid", "standard", now);
  Bill partial = bill("2", 480.5, "finalized", "partial", "standard", now);
  partial.paidAmount = 80.5;
  partial.dueAmount = 400;
  for (const Bill& b : {paid, partial}) {
    ValueMap data = b.toJson();
    data.insert("isDeleted", false);
    runTask(admin->doc("businesses/b1/bills/" + b.billId).set(data));
  }
  runTask(admin->doc("businesses/w1/orders/o1")
              .set(ValueMap{{"orderId", "o1"}, {"retailerBusinessId", "b1"}, {"wholesalerBusinessId", "w1"},
                            {"status", "pending"}, {"isDeleted", false}, {"createdAt", now.toTimestamp()}}));
  const QStringList expected{CurrencyUtils::formatStatsCount(1), CurrencyUtils::formatStatsAmount(1730.5),
                             CurrencyUtils::formatStatsCount(2), CurrencyUtils::formatStatsAmount(400)};
  auto figures = [](QWidget& screen) {
    QStringList out;
    auto* cards = screen.findChild<SummaryCardsWidget*>();
    if (!cards || cards->currentKey() != "summary-cards-live") return out;
    for (QLabel* value : cards->findChildren<QLabel*>("summaryCardValue"))
      if (!value->isHidden()) out << value->text();
    return out;
  };
  {
    DashboardScreen screen(*app->container);
    screen.resize(1280, 800);
    screen.show();
    EXPECT_TRUE(waitUntil([&] { return figures(screen) == expected; }, 5000)) << figures(screen).join('|').toStdString();
  }
  // Offline the figures come from what the live load stored.
  app->setOnline(false);
  DashboardScreen offline(*app->container);
  offline.resize(1280, 800);
  offline.show();
  EXPECT_TRUE(waitUntil([&] { return figures(offline) == expected; }, 5000)) << figures(offline).join('|').toStdString();
}

TEST_F(DashboardScreenTest, DISABLED_Screenshots) {
  ScopedTimeZone zone("Asia/Kolkata");
  auto app = open("retailer");
  LocalCacheManager cache = app->read(localCacheProvider);
  const DateTime now(QDateTime::currentDateTimeUtc());
  std::vector<Bill> bills = {bill("1", 1250, "finalized", "paid", "standard", now),
                             bill("2", 480.5, "finalized", "partial", "fast_bill", now.addMicroseconds(-3600LL * 1000000)),
                             bill("3", 99999, "finalized", "unpaid", "standard", now.addMicroseconds(-26LL * 3600 * 1000000))};
  for (Bill& b : bills) {
    runTask(cache.upsertBill(b));
    ValueMap data = b.toJson();
    data.insert("isDeleted", false);
    runTask(admin->doc("businesses/b1/bills/" + b.billId).set(data));
  }
  for (int width : {1025, 1024, 599}) {
    DashboardScreen screen(*app->container);
    screen.resize(width, 800);
    screen.show();
    runEventsFor(800);
    screen.grab().save(QStringLiteral("%1/dashboard_%2.png").arg(test::screenshotFolder()).arg(width));
  }
}

}  // namespace
}  // namespace zk::test
