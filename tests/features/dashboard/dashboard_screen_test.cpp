#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/order_screen_banners.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "features/cross_platform_promo/presentation/providers/cross_platform_promo_provider.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"
#include "features/dashboard/presentation/widgets/dashboard_home_widgets.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"
#include "providers/local_cache_provider.h"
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

// The cards' shadow is blurred once for each size from the card's rounded shape, and looks as the
// drop shadow Qt blurs from the card's pixels: at first, after the card's content changed and after
// it grew. In a shadow far darker than the cards' a channel differs by a few levels at most (a wrong
// blur, offset or corner by 15 or more).
TEST(DashboardCardShadow, DrawsWhatTheDropShadowDraws) {
  const auto card = [](QWidget* holder, QGraphicsEffect* effect) {
    auto* frame = new QFrame(holder);
    frame->setObjectName("card");
    frame->setStyleSheet("#card { background: #FFFFFF; border: 1px solid #E2E8F0; border-radius: 14px; }");
    frame->setGeometry(24, 20, 180, 96);
    frame->setGraphicsEffect(effect);
    auto* label = new QLabel("Total Sales", frame);
    label->move(12, 12);
    return frame;
  };
  const QColor color(0, 0, 0, 200);
  QWidget ours, qts;
  for (QWidget* holder : {&ours, &qts}) {
    holder->resize(240, 150);
    holder->setStyleSheet("background: #F1F5F9;");
  }
  QFrame* oursCard = card(&ours, cardShadowEffect(color));
  auto* drop = new QGraphicsDropShadowEffect;
  drop->setBlurRadius(16);
  drop->setOffset(0, 3);
  drop->setColor(color);
  QFrame* qtsCard = card(&qts, drop);
  // Qt's effect shows a change once it has repainted.
  const auto same = [&] {
    const QImage a = ours.grab().toImage(), b = qts.grab().toImage();
    if (a.size() != b.size()) return false;
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                         std::abs(qBlue(p) - qBlue(q))});
      }
    }
    return most <= 6;
  };
  for (QWidget* holder : {&ours, &qts}) holder->show();
  EXPECT_TRUE(waitUntil(same));
  for (QFrame* c : {oursCard, qtsCard}) c->findChild<QLabel*>()->setText("Outstanding");
  EXPECT_TRUE(waitUntil(same));
  for (QFrame* c : {oursCard, qtsCard}) c->resize(200, 110);
  EXPECT_TRUE(waitUntil(same));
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
  // A bill of one manual line at `price`, `paid` of it received.
  Bill sale(const QString& id, double price, double paid, const QString& mode, const DateTime& at) {
    Bill b = bill(id, 0, "finalized", "unpaid", mode, at);
    b.items = {manualBillLine(id, "Basmati Rice 5kg", price)};
    b.paidAmount = paid;
    return b.recalculated();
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

// However many old bills changed after it (a khata payment settles many), the newest bill made
// leads the list: the mirror's list of the 500 latest changed is not where the panel looks.
TEST_F(DashboardScreenTest, TheNewestBillLeadsHoweverManyOldBillsChangedAfterIt) {
  auto app = open("retailer");
  app->setOnline(false);  // the mirror alone
  LocalCacheManager cache = app->read(localCacheProvider);
  const DateTime now(QDateTime::currentDateTimeUtc());
  const auto minutesAgo = [&](int m) { return now.addMicroseconds(-std::int64_t(m) * 60 * 1'000'000); };
  Bill newest = bill("new", 100, "finalized", "unpaid", "standard", minutesAgo(60));
  runTask(cache.upsertBill(newest));
  std::vector<Bill> settled;
  for (int i = 0; i < LocalCacheManager::maxBillsListed; ++i) {
    Bill b = bill(QStringLiteral("old-%1").arg(i, 3, 10, QLatin1Char('0')), 10, "finalized", "paid", "standard",
                  minutesAgo(10'000 + i));
    b.updatedAt = minutesAgo(30);
    settled.push_back(b);
  }
  runTask(cache.cacheBills(settled));
  const auto firstIds = [](const std::vector<Bill>& bills) {
    QStringList out;
    for (const Bill& b : bills) out << b.billId;
    return out;
  };
  const QStringList expected{"new", "old-000", "old-001", "old-002", "old-003", "old-004"};
  QStringList live;
  Subscription panel = app->container->listen(
      recentBillsProvider,
      [&](const AsyncValue<std::vector<Bill>>& value) { live = value.hasValue() ? firstIds(value.value()) : QStringList(); },
      Fire::Immediately);
  EXPECT_TRUE(waitUntil([&] { return live == expected; })) << live.join(",").toStdString();
  auto cached = app->read(cachedRecentBillsProvider);
  ASSERT_TRUE(waitUntil([&] { return cached->state().hasValue(); }));
  EXPECT_EQ(firstIds(cached->state().value()), expected);
}

// A bill made on another counter while this one was closed, with payments on older bills after it,
// never came through the sync's window of latest changes; the panel reads the newest bills from
// the backend into the mirror, and lists it.
TEST_F(DashboardScreenTest, ANewestBillMissingFromTheMirrorIsReadIntoIt) {
  auto app = open("retailer");
  LocalCacheManager cache = app->read(localCacheProvider);
  const DateTime now(QDateTime::currentDateTimeUtc());
  const auto minutesAgo = [&](int m) { return now.addMicroseconds(-std::int64_t(m) * 60 * 1'000'000); };
  for (int i = 1; i <= 3; ++i) {
    Bill b = bill(QString::number(i), 100 * i, "finalized", "paid", "standard", minutesAgo(600 - i));
    runTask(cache.upsertBill(b));
    ValueMap data = b.toJson();
    data.insert("isDeleted", false);
    runTask(admin->doc("businesses/b1/bills/" + b.billId).set(data));
  }
  Bill elsewhere = bill("9", 900, "finalized", "unpaid", "standard", minutesAgo(60));
  ValueMap data = elsewhere.toJson();
  data.insert("isDeleted", false);
  runTask(admin->doc("businesses/b1/bills/9").set(data));
  QStringList ids;
  Subscription panel = app->container->listen(
      recentBillsProvider,
      [&](const AsyncValue<std::vector<Bill>>& value) {
        ids.clear();
        if (value.hasValue())
          for (const Bill& b : value.value()) ids << b.billId;
      },
      Fire::Immediately);
  EXPECT_TRUE(waitUntil([&] { return ids == QStringList({"9", "3", "2", "1"}); })) << ids.join(",").toStdString();
  EXPECT_TRUE(runTask(cache.getCachedBill("9")).has_value());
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

// Each write to the cache reads the latest invoices again: the rows show the new list in place, and
// a row is made anew only where the fast-bill chip comes or goes.
TEST_F(DashboardScreenTest, RecentRowsFollowTheCacheInPlace) {
  auto app = open("retailer");
  LocalCacheManager cache = app->read(localCacheProvider);
  const DateTime now(QDateTime::currentDateTimeUtc());
  const auto minutesAgo = [&](int m) { return now.addMicroseconds(-std::int64_t(m) * 60 * 1'000'000); };
  for (int i = 1; i <= 6; ++i) runTask(cache.upsertBill(bill(QString::number(i), 100 * i, "finalized", "paid", "standard", minutesAgo(60 - i))));
  RecentActivityPanel panel(*app->container, RecentActivityPanel::Kind::invoices);
  panel.resize(900, 600);
  panel.show();
  const auto rows = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QWidget*> out = panel.findChildren<QWidget*>("recentActivityRow");
    std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return out;
  };
  const auto titles = [&] {
    QStringList out;
    for (QWidget* row : rows()) out << row->findChildren<QLabel*>().value(1)->text();
    return out;
  };
  ASSERT_TRUE(waitUntil([&] { return titles().size() == 6; })) << titles().join(",").toStdString();
  const QList<QWidget*> before = rows();
  runTask(cache.upsertBill(bill("7", 700, "finalized", "unpaid", "standard", minutesAgo(1))));
  EXPECT_TRUE(waitUntil([&] { return titles().value(0) == "INV-7"; })) << titles().join(",").toStdString();
  EXPECT_EQ(titles(), QStringList({"INV-7", "INV-6", "INV-5", "INV-4", "INV-3", "INV-2"}));
  EXPECT_EQ(rows(), before);
  EXPECT_EQ(panel.currentKey(), "recent-invoices-data");
  // The newest now unpaid: its status, in its colour.
  const QStringList firstRow = [&] {
    QStringList out;
    for (QLabel* l : rows().value(0)->findChildren<QLabel*>()) out << l->text();
    return out;
  }();
  EXPECT_TRUE(firstRow.contains("Unpaid")) << firstRow.join(",").toStdString();
  EXPECT_TRUE(firstRow.contains("Customer 7"));
  // A fast bill at the top: that row has the chip, the others stay.
  runTask(cache.upsertBill(bill("8", 800, "finalized", "paid", "fast_bill", minutesAgo(0))));
  EXPECT_TRUE(waitUntil([&] { return titles().value(0) == "INV-8"; })) << titles().join(",").toStdString();
  EXPECT_EQ(rows().value(0)->findChildren<QLabel*>("fastBillChip").size(), 1);
  EXPECT_EQ(rows().mid(1), before.mid(1));
}

// A dashboard shown again reads its figures again, in place: the cards keep the old figures
// until the new ones replace them, and never fall back to the stored ones or to "--" between.
TEST_F(DashboardScreenTest, AShowingAgainReadsTheFiguresInPlace) {
  auto app = open("retailer");
  Bill draft = sale("1", 500, 0, "standard", DateTime(QDateTime::currentDateTimeUtc()));
  draft.invoiceNumber.reset();
  draft.status = "draft";
  auto bills = app->read(billingRepositoryProvider);
  const Bill finalised = runTask(bills->finalizeBill(draft));
  const auto outstanding = [](QWidget& screen) {
    auto* cards = screen.findChild<SummaryCardsWidget*>();
    auto* card = cards ? cards->findChild<QWidget*>("summaryCard3") : nullptr;
    auto* value = card ? card->findChild<QLabel*>("summaryCardValue") : nullptr;
    return cards && cards->currentKey() == "summary-cards-live" && value ? value->text() : QString();
  };
  DashboardScreen screen(*app->container);
  screen.resize(1280, 800);
  screen.show();
  ASSERT_TRUE(waitUntil([&] { return outstanding(screen) == CurrencyUtils::formatStatsAmount(500); }, 5000))
      << outstanding(screen).toStdString();
  QStringList keys;
  Subscription seen = app->container->listen(dashboardStatsProvider, [&](const AsyncValue<DashboardStats>& v) {
    keys << (v.isLoading() ? "loading" : v.hasValue() ? "data" : "error");
  });
  runTask(bills->recordInvoicePayment(finalised.billId, QString(), "cash", 500));
  screen.hide();
  screen.show();
  EXPECT_TRUE(waitUntil([&] { return outstanding(screen) == CurrencyUtils::formatStatsAmount(0); }, 5000))
      << outstanding(screen).toStdString();
  EXPECT_EQ(keys, QStringList{"data"});
}

// A wholesaler's dashboard shown again reads its pending orders again: the reminder counts the
// order that came in while the dashboard was covered, not only the statistics do.
TEST_F(DashboardScreenTest, AShowingAgainCountsThePendingOrdersAgain) {
  auto app = open("wholesaler");
  const auto pendingOrder = [&](const QString& id) {
    runTask(admin->doc("businesses/b1/incoming_orders/" + id)
                .set(ValueMap{{"orderId", id}, {"retailerBusinessId", "r1"}, {"wholesalerBusinessId", "b1"},
                              {"status", "pending"}, {"isDeleted", false},
                              {"createdAt", DateTime(QDateTime::currentDateTimeUtc()).toTimestamp()}}));
  };
  pendingOrder("o1");
  DashboardScreen screen(*app->container);
  screen.resize(1280, 800);
  screen.show();
  const auto reminded = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* banner = screen.findChild<PendingOrderReminderBanner*>();
    return banner && banner->isVisible() ? banner->count() : 0;
  };
  ASSERT_TRUE(waitUntil([&] { return reminded() == 1; }, 5000)) << reminded();
  pendingOrder("o2");
  screen.hide();
  screen.show();
  EXPECT_TRUE(waitUntil([&] { return reminded() == 2; }, 5000)) << reminded();
}

// The cards are made again for new figures only: a new width sizes the same cards.
TEST_F(DashboardScreenTest, SummaryCardsKeepTheirCardsAcrossWidths) {
  auto app = open("retailer");
  SummaryCardsWidget cards(*app->container);
  cards.resize(1000, 132);
  cards.show();
  ASSERT_TRUE(waitUntil([&] { return cards.currentKey() == "summary-cards-live"; }));
  QApplication::processEvents();
  const QList<QFrame*> before = cards.findChildren<QFrame*>(QRegularExpression("^summaryCard\\d$"));
  ASSERT_EQ(before.size(), 4);
  for (const auto& [width, cardWidth] : {std::pair{600, 144}, std::pair{300, 108}, std::pair{1000, 244}}) {
    cards.resize(width, 132);
    QApplication::processEvents();
    EXPECT_EQ(cards.findChildren<QFrame*>(QRegularExpression("^summaryCard\\d$")), before) << width;
    for (QFrame* card : before) EXPECT_EQ(card->width(), cardWidth) << width;
  }
}

// A new theme makes the cards again, and the resize that asks for them can come while the application
// restyles every widget it holds: the old cards must outlive that walk, going on the loop's next turn.
TEST_F(DashboardScreenTest, SummaryCardsMadeAgainInAResizeLeaveTheOldOnesForTheLoop) {
  auto app = open("retailer");
  SummaryCardsWidget cards(*app->container);
  cards.resize(1000, 132);
  cards.show();
  ASSERT_TRUE(waitUntil([&] { return cards.currentKey() == "summary-cards-live"; }));
  QPointer<QFrame> old = cards.findChild<QFrame*>(QStringLiteral("summaryCard0"));
  ASSERT_TRUE(old);
  ThemeController::instance().setMode(AppThemeMode::dark);
  cards.resize(900, 132);
  EXPECT_TRUE(old) << "deleted inside the resize";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(old);
  EXPECT_EQ(cards.findChildren<QFrame*>(QRegularExpression("^summaryCard\\d$")).size(), 4);
  ThemeController::instance().setMode(AppThemeMode::light);
}

// The spinner turns over the card, not inside it: its frames never paint the card again (and so
// never blur the card's shadow again). It stands where the card's column puts it, above the text.
TEST(DashboardRecentPlaceholder, SpinnerFramesLeaveTheCardAlone) {
  RecentSectionLoadingPlaceholder placeholder;
  placeholder.resize(800, 150);
  placeholder.show();
  auto* spinner = placeholder.findChild<CircularProgress*>();
  ASSERT_TRUE(spinner);
  ASSERT_FALSE(placeholder.card()->isAncestorOf(spinner));
  struct PaintCount : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++count;
      return false;
    }
  } cardPaints, spinnerPaints;
  placeholder.card()->installEventFilter(&cardPaints);
  spinner->installEventFilter(&spinnerPaints);
  ASSERT_TRUE(waitUntil([&] { return spinnerPaints.count > 0; }));
  cardPaints.count = 0;
  spinnerPaints.count = 0;
  EXPECT_TRUE(waitUntil([&] { return spinnerPaints.count >= 3; }));
  EXPECT_EQ(cardPaints.count, 0);
  const QRect at(spinner->mapTo(&placeholder, QPoint(0, 0)), spinner->size());
  auto* text = placeholder.card()->findChild<QLabel*>();
  EXPECT_EQ(at.center().x(), placeholder.rect().center().x());
  EXPECT_LE(at.bottom(), text->mapTo(&placeholder, QPoint(0, 0)).y());
  EXPECT_GE(at.top(), 20);
}

TEST_F(DashboardScreenTest, DISABLED_RendersForReview) {
  ScopedTimeZone zone("Asia/Kolkata");
  auto app = open("retailer");
  LocalCacheManager cache = app->read(localCacheProvider);
  const DateTime now(QDateTime::currentDateTimeUtc());
  std::vector<Bill> bills = {sale("1", 1250, 1250, "standard", now),
                             sale("2", 480.5, 80.5, "fast_bill", now.addMicroseconds(-3600LL * 1000000)),
                             sale("3", 99999, 0, "standard", now.addMicroseconds(-26LL * 3600 * 1000000))};
  for (Bill& b : bills) {
    runTask(cache.upsertBill(b));
    ValueMap data = b.toJson();
    data.insert("isDeleted", false);
    runTask(admin->doc("businesses/b1/bills/" + b.billId).set(data));
  }
  // The invitation to the other editions, due at the third opening, would cover the third look.
  runTask(app->read(crossPlatformPromoProvider)->dontShowAgain());
  shootForReview("dashboard", [&] { return std::make_unique<DashboardScreen>(*app->container); },
                 [](QWidget&) { runEventsFor(650); });
  shootForReview("dashboard_recent_loading", [] {
    auto holder = std::make_unique<QWidget>();
    holder->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(holder.get());
    layout->addWidget(new RecentSectionLoadingPlaceholder);
    layout->addStretch();
    return holder;
  });
}

}  // namespace
}  // namespace zk::test
