#include <gtest/gtest.h>

#include <QTimeZone>

#include "core/connectivity/connectivity_providers.h"
#include "core/sync/cache_scope.h"
#include "features/dashboard/data/dashboard_cache_envelope.h"
#include "features/dashboard/data/dashboard_query_service.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/value/json.h"
#include "shared/models/app_exception.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

TEST(DashboardStatsCodec, RoundTripsAndReadsOddValuesAsZero) {
  DashboardStats s{12, 1500.5, 4, 300.25, 100, -25, 12.5, 0};
  const ValueMap json = s.toJson();
  EXPECT_EQ(json.keys(), QStringList({"totalOrders", "totalSales", "totalCustomers", "outstandingAmount",
                                      "ordersChangePercent", "salesChangePercent", "customersChangePercent",
                                      "outstandingChangePercent"}));
  EXPECT_TRUE(json.value("totalOrders").isInt());
  EXPECT_TRUE(json.value("totalSales").isDouble());
  EXPECT_EQ(DashboardStats::fromJson(json), s);

  const DashboardStats odd = DashboardStats::fromJson(
      ValueMap{{"totalOrders", 7.9}, {"totalSales", "12.5"}, {"totalCustomers", "x"}, {"outstandingAmount", true},
               {"ordersChangePercent", Value()}, {"salesChangePercent", " -3.5 "}});
  EXPECT_EQ(odd.totalOrders, 7);
  EXPECT_DOUBLE_EQ(odd.totalSales, 12.5);
  EXPECT_EQ(odd.totalCustomers, 0);
  EXPECT_DOUBLE_EQ(odd.outstandingAmount, 0);
  EXPECT_DOUBLE_EQ(odd.salesChangePercent, -3.5);
}

TEST(DashboardStatsCodec, ChangePercentRule) {
  EXPECT_DOUBLE_EQ(dashboardChangePercent(150, 200), -25);
  EXPECT_DOUBLE_EQ(dashboardChangePercent(5, 0), 100);
  EXPECT_DOUBLE_EQ(dashboardChangePercent(0, 0), 0);
  EXPECT_DOUBLE_EQ(dashboardChangePercent(300, 100), 200);
  EXPECT_DOUBLE_EQ(dashboardChangePercent(std::nan(""), 0), 100);
}

TEST(DashboardMonthWindowsTest, LocalMonthsInKolkataAndBehindUtc) {
  struct Case {
    const char* tz;
    QDateTime moment;  // UTC
    const char* previous;
    const char* current;
    const char* next;
  };
  const std::vector<Case> cases = {
      // 15 Jan in Kolkata: December of the year before, January, February.
      {"Asia/Kolkata", QDateTime(QDate(2025, 1, 15), QTime(6, 0), Qt::UTC), "2024-11-30T18:30:00.000Z",
       "2024-12-31T18:30:00.000Z", "2025-01-31T18:30:00.000Z"},
      // 31 Dec 20:00 UTC is already 1 Jan in Kolkata.
      {"Asia/Kolkata", QDateTime(QDate(2024, 12, 31), QTime(20, 0), Qt::UTC), "2024-11-30T18:30:00.000Z",
       "2024-12-31T18:30:00.000Z", "2025-01-31T18:30:00.000Z"},
      // 1 Jan 02:00 UTC is still December in New York; the month ends at its local midnight.
      {"America/New_York", QDateTime(QDate(2025, 1, 1), QTime(2, 0), Qt::UTC), "2024-11-01T04:00:00.000Z",
       "2024-12-01T05:00:00.000Z", "2025-01-01T05:00:00.000Z"},
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.tz);
    const DashboardMonthWindows w = DashboardMonthWindows::around(c.moment);
    EXPECT_EQ(json::formatIsoTimestamp(w.previousStart), c.previous) << c.tz;
    EXPECT_EQ(json::formatIsoTimestamp(w.currentStart), c.current) << c.tz;
    EXPECT_EQ(json::formatIsoTimestamp(w.nextStart), c.next) << c.tz;
  }
}

class DashboardEnvelopeTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    store = std::make_shared<LocalStorageService>(file("docs"));
    runTask(store->initialize());
  }
  void put(const QString& key, const QString& text) { runTask(store->writeString(key, text)); }
  std::optional<DashboardCacheEnvelope> read(const QString& business, std::optional<QString> user) {
    return runTask(readDashboardStatsCache(business, store, user));
  }
  std::optional<DashboardCacheEnvelope> readSummary(const QString& business, std::optional<QString> user) {
    return runTask(readDashboardSummaryCache(business, store, user));
  }
  std::shared_ptr<LocalStorageService> store;
};

TEST_F(DashboardEnvelopeTest, WritesAndReadsWithinScope) {
  runTask(writeDashboardStatsCache("b1", store, QStringLiteral(" u1 "), ValueMap{{"totalOrders", 3}}));
  const Value stored = json::decode(*store->readString("dashboard_stats_b1"));
  EXPECT_EQ(stored.asMap().keys(), QStringList({"schemaVersion", "businessId", "ownerUserId", "cachedAt", "payload"}));
  EXPECT_EQ(stored["ownerUserId"].toString(), "u1");
  ASSERT_TRUE(read("b1", QStringLiteral("u1")));
  EXPECT_EQ(read("b1", QStringLiteral("u1"))->payload.value("totalOrders").toInt(), 3);
  EXPECT_FALSE(read("b1", QStringLiteral("u2")));
  EXPECT_FALSE(read("b1", std::nullopt));

  // An empty payload leaves the stored value alone.
  runTask(writeDashboardStatsCache("b1", store, QStringLiteral("u1"), ValueMap{}));
  EXPECT_TRUE(read("b1", QStringLiteral("u1")));
  EXPECT_THROW(runTask(writeDashboardStatsCache(" ", store, QStringLiteral("u1"), ValueMap{{"a", 1}})), std::exception);
}

TEST_F(DashboardEnvelopeTest, StoredValuesThatReadAsNothingOrAsEnvelopes) {
  struct Case {
    const char* text;
    const char* user;  // nullptr: none stored
    bool usable;
    bool ownerless;
  };
  const std::vector<Case> cases = {
      {R"({"schemaVersion":2,"businessId":"b1","cachedAt":"2025-01-01T00:00:00.000Z","payload":{"a":1}})", "u9", true, true},
      {R"({"schemaVersion":1,"businessId":"b2","payload":{"a":1}})", "u1", false, false},
      {R"({"schemaVersion":1,"businessId":"b1","ownerUserId":"u1","payload":{"a":1}})", "u1", true, false},
      {R"({"schemaVersion":1,"businessId":"b1","ownerUserId":"u1","payload":{"a":1}})", "u2", false, false},
      {"not json", "u1", false, false},
      {"[1,2]", "u1", false, false},
      {"   ", "u1", false, false},
  };
  for (const Case& c : cases) {
    put("dashboard_stats_b1", QString::fromUtf8(c.text));
    const auto envelope = read("b1", c.user ? std::optional<QString>(QString::fromLatin1(c.user)) : std::nullopt);
    EXPECT_EQ(envelope.has_value(), c.usable) << c.text;
    if (envelope) { EXPECT_EQ(envelope->isOwnerless, c.ownerless) << c.text; }
  }
  // A missing cachedAt is the time of reading.
  put("dashboard_stats_b1", R"({"schemaVersion":1,"businessId":"b1","payload":{"a":1}})");
  VirtualClock clock(QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
  ScopedClockOverride use(clock);
  EXPECT_EQ(read("b1", QStringLiteral("u1"))->cachedAt.toIso8601String(), "2025-03-01T10:00:00.000Z");
  // Text that is not an envelope is left in place.
  put("dashboard_stats_b1", "not json");
  read("b1", QStringLiteral("u1"));
  EXPECT_EQ(*store->readString("dashboard_stats_b1"), "not json");
}

TEST_F(DashboardEnvelopeTest, LegacyValueBecomesAnOwnerlessEnvelopeForEveryUserOfTheBusiness) {
  put("dashboard_summary_b1", R"({"totalProducts":4,"lastUpdatedAt":"2025-02-01T10:00:00.000Z"})");
  const auto first = readSummary("b1", QStringLiteral("u1"));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isOwnerless);
  ASSERT_TRUE(first->sourceUpdatedAt);
  EXPECT_EQ(first->sourceUpdatedAt->toIso8601String(), "2025-02-01T10:00:00.000Z");
  EXPECT_EQ(first->payload.value("totalProducts").toInt(), 4);
  const Value migrated = json::decode(*store->readString("dashboard_summary_b1"));
  EXPECT_EQ(migrated["schemaVersion"].toInt(), 1);
  EXPECT_FALSE(migrated.contains("ownerUserId"));
  EXPECT_EQ(migrated["sourceUpdatedAt"].toString(), "2025-02-01T10:00:00.000Z");
  // The next user of the business still reads it.
  EXPECT_TRUE(readSummary("b1", QStringLiteral("u2")));
  // An envelope whose payload is not an object is a legacy value as a whole.
  put("dashboard_stats_b1", R"({"schemaVersion":1,"payload":5})");
  const auto whole = read("b1", QStringLiteral("u1"));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->payload.value("payload").toInt(), 5);
}

TEST(DashboardEnvelopeNormalize, DatesBecomeIsoTexts) {
  const Value v = normalizeForDashboardJson(Value(ValueMap{
      {"at", Timestamp::fromMillis(0)},
      {"list", Value::list({QDateTime(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC), 1})}}));
  EXPECT_EQ(v["at"].toString(), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(v["list"].asList()[0].toString(), "2025-01-02T03:04:00.000Z");
  EXPECT_EQ(v["list"].asList()[1].toInt(), 1);
}

// ---- statistics against the embedded backend -----------------------------------------

class DashboardQueryTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    backendFolder = file("backend");
    admin = adminStore(backendFolder);
  }

  std::unique_ptr<ProgramInstance> openAs(const QString& uid, const QString& businessId, const QString& type) {
    auto app = std::make_unique<ProgramInstance>(backendFolder, file(uid));
    app->signIn(uid, uid, uid + "@example.in");
    app->openBusiness(sampleBusiness(businessId, uid, type, "Shop " + businessId, "Pune"));
    return app;
  }

  void bill(const QString& businessId, const QString& id, const QDateTime& createdAt, double total, double due,
            const QString& status, const QString& paymentStatus, const Value& phone, const Value& name,
            bool deleted = false, bool textDate = false) {
    ValueMap data{{"billId", id},
                  {"businessId", businessId},
                  {"grandTotal", total},
                  {"dueAmount", due},
                  {"status", status},
                  {"paymentStatus", paymentStatus},
                  {"customerPhone", phone},
                  {"customerName", name},
                  {"isDeleted", deleted}};
    if (textDate) data.insert("createdAt", createdAt.toString(Qt::ISODate));
    else data.insert("createdAt", Timestamp::fromDateTime(createdAt));
    runTask(admin->doc("businesses/" + businessId + "/bills/" + id).set(data));
  }

  void order(const QString& path, const QString& retailer, const QString& wholesaler, const QDateTime& createdAt,
             const QString& status = "pending") {
    runTask(admin->doc(path).set(ValueMap{{"orderId", path.section('/', -1)},
                                          {"retailerBusinessId", retailer},
                                          {"wholesalerBusinessId", wholesaler},
                                          {"status", status},
                                          {"isDeleted", false},
                                          {"createdAt", Timestamp::fromDateTime(createdAt)}}));
  }

  static QDateTime local(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
  }

  QString backendFolder;
  std::shared_ptr<backend::EmbeddedDocumentStore> admin;
};

TEST_F(DashboardQueryTest, RetailerFiguresCustomersAndMonths) {
  ScopedTimeZone zone("Asia/Kolkata");
  VirtualClock clock(local(2025, 3, 10).toUTC());
  ScopedClockOverride use(clock);
  auto app = openAs("ur", "r1", "retailer");
  // Current month: 150 of sales; previous month: 200.
  bill("r1", "b1", local(2025, 3, 1, 0, 0), 100, 0, "finalized", "paid", " 98765 ", "Asha");
  bill("r1", "b2", local(2025, 3, 5), 50, 50, "finalized", "unpaid", "98765", "Asha K");
  bill("r1", "b3", local(2025, 2, 28, 23, 59), 200, 20, "finalized", "partial", Value(), " ravi ");
  bill("r1", "b4", local(2025, 2, 10), 0, 0, "finalized", "paid", Value(), "RAVI");
  bill("r1", "b5", local(2025, 3, 6), 70, 0, "finalized", "paid", Value(), Value());   // no customer
  bill("r1", "b6", local(2025, 3, 6), 500, 500, "finalized", "unpaid", "111", "X", true);  // deleted
  bill("r1", "b7", local(2025, 3, 7), 900, 40, "draft", "unpaid", "222", "Draft");  // counts as outstanding only
  bill("r1", "b8", local(2025, 1, 7), 30, 0, "finalized", "paid", "333", "Text", false, true);
  // Its orders, in the wholesaler's and a third collection called "orders".
  order("businesses/r1/orders/o1", "r1", "w1", local(2025, 3, 2));
  order("businesses/w9/orders/o2", "r1", "w9", local(2025, 3, 3));
  order("businesses/r1/orders/o3", "r1", "w1", local(2025, 2, 3), "delivered");
  order("businesses/r1/orders/o4", "r2", "w1", local(2025, 3, 3));

  auto service = app->read(_dashboardQueryServiceProvider);
  const DashboardStats s = runTask(service->loadStats());
  EXPECT_EQ(s.totalOrders, 3);
  EXPECT_DOUBLE_EQ(s.totalSales, 450);
  EXPECT_EQ(s.totalCustomers, 3);  // phone:98765, name:ravi, phone:333
  EXPECT_DOUBLE_EQ(s.outstandingAmount, 110);
  EXPECT_DOUBLE_EQ(s.salesChangePercent, (220.0 - 200) / 200 * 100);
  EXPECT_DOUBLE_EQ(s.ordersChangePercent, 100);  // 2 against 1
  EXPECT_DOUBLE_EQ(s.customersChangePercent, 0);  // 1 against 1; the text date is in no month
  EXPECT_DOUBLE_EQ(s.outstandingChangePercent, (90.0 - 20) / 20 * 100);
  EXPECT_EQ(runTask(service->loadPendingOrdersCount()), 2);
}

TEST_F(DashboardQueryTest, WholesalerCountsItsOwnAndIncomingOrders) {
  ScopedTimeZone zone("Asia/Kolkata");
  VirtualClock clock(local(2025, 3, 10).toUTC());
  ScopedClockOverride use(clock);
  auto app = openAs("uw", "w1", "wholesaler");
  order("businesses/w1/incoming_orders/o1", "r1", "w1", local(2025, 3, 2));
  order("businesses/w1/incoming_orders/o2", "r2", "w1", local(2025, 3, 4), "accepted");
  order("businesses/w1/orders/o3", "w1", "w5", local(2025, 2, 4));
  auto service = app->read(_dashboardQueryServiceProvider);
  const DashboardStats s = runTask(service->loadStats());
  EXPECT_EQ(s.totalOrders, 3);
  EXPECT_DOUBLE_EQ(s.ordersChangePercent, 100);
  EXPECT_EQ(s.totalCustomers, 0);
  EXPECT_EQ(runTask(service->loadPendingOrdersCount()), 2);
}

TEST_F(DashboardQueryTest, OfflineAnswersTheCachedFiguresOrACacheMiss) {
  auto app = openAs("ur", "r1", "retailer");
  runTask(app->storage->writeString("currentUserId", "ur"));
  auto service = app->read(_dashboardQueryServiceProvider);
  app->setOnline(false);
  QString code;
  try {
    runTask(service->loadStats());
  } catch (const AppException& e) {
    code = e.codeOr("");
  }
  EXPECT_EQ(code, "dashboard-cache-miss");
  const DashboardStats cached{5, 10, 1, 2, 0, 0, 0, 0};
  runTask(service->cacheStats(cached));
  EXPECT_EQ(runTask(service->loadStats()), cached);
}

TEST_F(DashboardQueryTest, OnlyFiguresComputedNowAreCachedAgain) {
  VirtualClock clock(QDateTime(QDate(2025, 3, 10), QTime(6, 0), QTimeZone::utc()));
  ScopedClockOverride use(clock);
  auto app = openAs("ur", "r1", "retailer");
  runTask(app->storage->writeString("currentUserId", "ur"));
  auto cachedAt = [&] {
    const std::optional<DashboardCacheEnvelope> envelope =
        runTask(readDashboardStatsCache("r1", app->storage, QStringLiteral("ur")));
    return envelope ? std::optional<std::int64_t>(envelope->cachedAt.microsecondsSinceEpoch()) : std::nullopt;
  };
  auto provided = [&] {
    auto stats = app->read(dashboardStatsProvider);
    EXPECT_TRUE(waitUntil([&] { return !stats->state().isLoading(); }));
    return stats->state().valueOr(DashboardStats{});
  };
  const DashboardStats stored{5, 10, 1, 2, 0, 0, 0, 0};
  runTask(app->read(_dashboardQueryServiceProvider)->cacheStats(stored));
  const std::optional<std::int64_t> first = cachedAt();
  ASSERT_TRUE(first);

  // Offline the stored figures are answered and keep the time they were cached at.
  clock.advance(std::chrono::hours(3));
  app->setOnline(false);
  EXPECT_EQ(provided(), stored);
  EXPECT_EQ(cachedAt(), first);

  // Online they are computed and cached with the time of computing.
  app->container->invalidate(dashboardStatsProvider);
  app->setOnline(true);
  EXPECT_EQ(provided(), DashboardStats{});
  EXPECT_EQ(cachedAt(), clock.nowMicros());
}

}  // namespace
}  // namespace zk::test
