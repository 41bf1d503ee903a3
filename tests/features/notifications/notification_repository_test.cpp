/*
 * Exercises notification storage, queueing, settings, toasts and wording, judging them by stored
 * documents, local storage strings and captured toasts. The repository tests run a signed-in
 * program over an embedded backend in a temporary directory, while a separate admin store seeds
 * and inspects the same documents even when the program is offline. Offline actions become JSON
 * records in local storage, and flushQueuedActions later replays, drops or retries them. The
 * notice-service tests put a recording fake in place of the repository and drive time by a virtual
 * clock, so counts and dates are exact. The active locale is shared by the whole process, so tests
 * that switch to Hindi must set English again before they end.
 */
#include <gtest/gtest.h>

#include "core/localization/app_ui_copy.h"
#include "core/notifications/notice_text.h"
#include "core/notifications/notification_data_providers.h"
#include "core/platform/device_info_service.h"
#include "core/notifications/notification_service.h"
#include "core/sync/cache_scope.h"
#include "platform/backend/auth/task_runner.h"
#include <QSet>
#include <QTimeZone>

#include "platform/async/virtual_clock.h"
#include "platform/value/json.h"
#include "shared/models/app_exception.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

// Toasts are appended in the order shown and not cleared between steps, so a size checked late in
// a test is the running total since SetUp.
class CapturingToasts : public ToastSink {
 public:
  void initialize(const QString&) override { ++initialized; }
  void show(const DesktopToast& toast) override { shown.push_back(toast); }
  int initialized = 0;
  std::vector<DesktopToast> shown;
};

// Building the document through AppNotification::toJson gives seeded notices the field names and
// value types the model itself writes. The uid is fixed at u1, which matches the inbox path used
// by seed().
ValueMap noticeDoc(const QString& id, const DateTime& at, bool read = false) {
  AppNotification n;
  n.notificationId = id;
  n.uid = "u1";
  n.type = "order_accepted";
  n.title = "Order accepted";
  n.body = "Body " + id;
  n.isRead = read;
  n.createdAt = at;
  return n.toJson();
}

// One user's inbox seen from two sides: the program under test and the admin store open the same
// backend directory. Because admin is separate from the program, seed() and exists() still work
// after setOnline(false), which the offline tests rely on.
class NotificationRepositoryTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const QString backend = file("backend");
    admin = adminStore(backend);
    toasts = std::make_shared<CapturingToasts>();
    // The override hands the program the sink that the tests inspect. Its lambda captures the
    // fixture, so the program must not outlive it.
    program = std::make_unique<ProgramInstance>(backend, file("p"),
                                                std::vector<Override>{override(toastSinkProvider, [this](Ref&) {
                                                  return std::static_pointer_cast<ToastSink>(toasts);
                                                })});
    program->signIn("u1", "Uma", "uma@example.in");
    program->openBusiness(sampleBusiness("b1", "u1", "retailer", "Uma Stores", "Pune"));
    // The cast reaches the concrete class because the tests call flushQueuedActions, which they
    // need in order to replay the queue on demand. If the provider returned another
    // implementation, repo would be null and the first use of it would crash.
    repo = std::dynamic_pointer_cast<NotificationRepositoryImpl>(program->read(notificationRepositoryProvider));
    service = program->read(notificationFirestoreServiceProvider);
  }
  void seed(const QString& id, const DateTime& at, bool read = false) {
    runTask(admin->doc("users/u1/notifications/" + id).set(noticeDoc(id, at, read)));
  }
  // Returns the stored records in their stored order. An absent key and a stored empty list both
  // come back as an empty vector, so a test that cares about the difference must read the key
  // itself.
  std::vector<ValueMap> queue() const {
    const auto text = program->storage->readString(CacheKeys::notificationQueue("u1"));
    std::vector<ValueMap> out;
    if (!text) return out;
    const Value decoded = json::decode(*text);
    for (const Value& v : decoded.asList()) out.push_back(v.asMap());
    return out;
  }
  bool exists(const QString& id) { return runTask(admin->doc("users/u1/notifications/" + id).get()).exists; }

  // Members are destroyed in reverse order, so service and repo let go first, then the program,
  // and the toast sink and admin store last. Keep toasts declared before program, since the
  // program's override refers to it.
  std::shared_ptr<backend::EmbeddedDocumentStore> admin;
  std::shared_ptr<CapturingToasts> toasts;
  std::unique_ptr<ProgramInstance> program;
  std::shared_ptr<NotificationRepositoryImpl> repo;
  std::shared_ptr<NotificationFirestoreService> service;
};

// The thirty seeded notices are one minute apart, with demo_0 and demo_1 the oldest of them, and
// the broken document is older still at one microsecond after the epoch. Newest first, a page of
// 30 documents therefore takes in all the seeded ones and leaves the broken one for the second
// page.
TEST_F(NotificationRepositoryTest, PagesLeaveOutDemoNoticesAndSkipUnreadableOnes) {
  for (int i = 0; i < 30; ++i)
    seed((i < 2 ? "demo_" : "n") + QString::number(i), DateTime::utc(2025, 1, 1, 0, i));
  // A document without a title is logged and skipped, never fails the page.
  runTask(admin->doc("users/u1/notifications/broken").set(ValueMap{{"type", "x"}, {"createdAt", Value(Timestamp::fromMicros(1))}}));
  const NotificationPage first = runTask(service->getNotificationsPage("u1", std::nullopt));
  // 30 documents read minus 2 demo notices gives 28. hasMore is still true, so it follows the
  // documents read and not the notices left after filtering.
  EXPECT_EQ(first.notifications.size(), 28u);
  EXPECT_TRUE(first.hasMore);
  const NotificationPage second = runTask(service->getNotificationsPage("u1", first.lastDocument));
  EXPECT_TRUE(second.notifications.empty());  // only the unreadable one is left
  EXPECT_FALSE(second.hasMore);
  const NotificationPage third = runTask(service->getNotificationsPage("u1", second.lastDocument));
  EXPECT_TRUE(third.notifications.empty());
  // Past the end, the page hands back the cursor it was given. An empty cursor would make the next
  // request start at the top again, as std::nullopt does for the first page.
  EXPECT_EQ(third.lastDocument->id, second.lastDocument->id);
  // The count includes the demo notices that the page hides: 28 + 2 = 30.
  EXPECT_EQ(runTask(service->getUnreadCount("u1")), 30);  // the broken one has no isRead
}

TEST_F(NotificationRepositoryTest, MarkingAGoneNoticeCreatesNothingAndBatchesCoverLargeInboxes) {
  // Marking must not write to an absent document, because a merging set would create one that
  // holds hardly more than the read flag.
  runTask(service->markAsRead("gone", "u1"));
  EXPECT_FALSE(exists("gone"));
  backend::WriteBatch batch = admin->batch();
  // One batch commits 500 notices and "last" brings the inbox to 501, so marking or clearing that
  // stopped after a single round of 500 would leave one behind and fail the zero checks below.
  for (int i = 0; i < 500; ++i)
    batch.set(admin->doc(QStringLiteral("users/u1/notifications/m%1").arg(i)), noticeDoc("m" + QString::number(i), DateTime::utc(2025, 1, 1)));
  runTask(batch.commit());
  seed("last", DateTime::utc(2025, 1, 2));
  runTask(service->markAllAsRead("u1"));
  EXPECT_EQ(runTask(service->getUnreadCount("u1")), 0);
  runTask(service->clearNotifications("u1"));
  EXPECT_EQ(runTask(admin->collection("users/u1/notifications").get()).size(), 0);
}

TEST_F(NotificationRepositoryTest, OfflineActionsQueueOncePerKeyAndReplayInOrder) {
  seed("a", DateTime::utc(2025, 1, 1));
  runTask(repo->getNotificationsPage(30, std::nullopt));  // fills the cache
  EXPECT_EQ(runTask(repo->watchUnreadCount()), 1);
  program->setOnline(false);
  // Both calls produce the key mark_read:a, so the second does not add another record. The cached
  // unread count drops from 1 to 0 at once, without waiting for a replay.
  runTask(repo->markAsRead("a"));
  runTask(repo->markAsRead("a"));
  EXPECT_EQ(queue().size(), 1u);
  EXPECT_EQ(runTask(repo->watchUnreadCount()), 0);
  runTask(repo->markAllAsRead());
  runTask(repo->clearNotifications());
  // The queue holds mark_read, mark_all_read, clear before this call. Repeating mark_all_read
  // removes the earlier record and appends a new one, giving mark_read, clear, mark_all_read. Had
  // the record kept its old place, clear would be last and the replay would not follow the user's
  // latest order.
  runTask(repo->markAllAsRead());
  const auto q = queue();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].value("idempotencyKey").toString(), "mark_read:a");
  EXPECT_EQ(q[1].value("type").toString(), "clear");
  EXPECT_EQ(q[2].value("type").toString(), "mark_all_read");
  EXPECT_EQ(q[2].value("id").toString(), "u1_mark_all_read");
  EXPECT_EQ(q[2].value("retryCount").toInt(), 0);
}

// A clear covers the notices up to the moment it was asked for, not those present when it is
// replayed. "old" dates from 2024 and goes, while "new" is stamped 60,000,000 microseconds, one
// minute, after the current time and stays.
TEST_F(NotificationRepositoryTest, AReplayedClearSparesNoticesThatArrivedAfterIt) {
  seed("old", DateTime::utc(2024, 1, 1));
  program->setOnline(false);
  runTask(repo->clearNotifications());
  // Arrives while this device is still offline, after the clear.
  seed("new", DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros() + 60'000'000, true));
  program->setOnline(true);
  // The flush is awaited here, so the checks below see its finished result.
  runTask(repo->flushQueuedActions("u1"));
  EXPECT_FALSE(exists("old"));
  EXPECT_TRUE(exists("new"));
  EXPECT_TRUE(queue().empty());
  // A drained queue removes its key instead of storing "[]". queue() reads both as empty, hence
  // this direct look at storage.
  EXPECT_FALSE(program->storage->readString(CacheKeys::notificationQueue("u1")).has_value());
}

TEST_F(NotificationRepositoryTest, AFailingRecordIsTriedThreeTimesThenLeftFailed) {
  // The records are written by hand to reach states the normal calls don't produce: a foreign
  // owner with its count stored as text, a mark_read without a notice id, and an unknown type with
  // a fractional count.
  ValueList records{Value(ValueMap{{"type", "mark_read"}, {"notificationId", "x"}, {"ownerUserId", "someone"},
                                   {"retryCount", "1"}}),
                    Value(ValueMap{{"type", "mark_read"}, {"ownerUserId", "u1"}}),
                    Value(ValueMap{{"type", "archive"}, {"ownerUserId", "u1"}, {"retryCount", 1.9}})};
  runTask(program->storage->writeString(CacheKeys::notificationQueue("u1"), json::encodeToString(Value(records))));
  runTask(repo->flushQueuedActions("u1"));
  auto q = queue();
  // An assertion that stops the test is needed here, because q[0] and q[1] are read next.
  ASSERT_EQ(q.size(), 2u);  // the mark_read without an id is dropped
  // The text "1" is parsed as 1 and the failed attempt adds one, giving 2. That is below the limit
  // of 3, so the record stays pending.
  EXPECT_EQ(q[0].value("retryCount").toInt(), 2);
  EXPECT_EQ(q[0].value("status").toString(), "pending");
  // A record whose owner is not the user being flushed counts as a failed attempt; it is not run
  // under u1.
  EXPECT_EQ(q[0].value("lastError").toString(), "owner-scope-mismatch");
  EXPECT_EQ(q[1].value("lastError").toString(), "missing-executor");
  // The first of these flushes takes the counts from 2 to 3 and marks the records failed. The
  // second must leave them alone: another attempt would show as 4.
  runTask(repo->flushQueuedActions("u1"));
  runTask(repo->flushQueuedActions("u1"));
  q = queue();
  EXPECT_EQ(q[0].value("retryCount").toInt(), 3);
  EXPECT_EQ(q[0].value("status").toString(), "failed");
  EXPECT_EQ(q[1].value("retryCount").toInt(), 3);
  EXPECT_EQ(q[1].value("status").toString(), "failed");
}

TEST(NotificationQueueRecords, RetryCountsAndErrorTexts) {
  EXPECT_EQ(NotificationRepositoryImpl::parseRetryCount(Value("2")), 2);
  // The fraction is cut off, not rounded, since rounding 1.9 would give 2. Text that is no number
  // and an empty value both count as 0, so a damaged record starts its tries afresh.
  EXPECT_EQ(NotificationRepositoryImpl::parseRetryCount(Value(1.9)), 1);
  EXPECT_EQ(NotificationRepositoryImpl::parseRetryCount(Value("two")), 0);
  EXPECT_EQ(NotificationRepositoryImpl::parseRetryCount(Value()), 0);
  // Each repeat has 12 characters, 360 in all. Collapsing the whitespace leaves 9 per repeat,
  // about 269, which is then cut to 160. Cutting before collapsing would leave far fewer than 160,
  // so the size check also fixes the order of the two steps.
  const QString longError = QString("line one\n\n  ").repeated(30);
  const QString cleaned = NotificationRepositoryImpl::cleanedErrorText(longError);
  EXPECT_EQ(cleaned.size(), 160);
  EXPECT_FALSE(cleaned.contains('\n'));
  EXPECT_FALSE(cleaned.contains("  "));
}

TEST_F(NotificationRepositoryTest, CreatingForTheUserCountsNewUnreadNoticesOnceAndOfflineToastsOnce) {
  runTask(repo->watchUnreadCount());  // caches 0
  AppNotification n = AppNotification::fromJson(noticeDoc("x1", DateTime::utc(2025, 1, 1)));
  program->setOnline(false);
  // Creating the same notice twice raises the unread count once, because the id is already known
  // the second time, but each call shows its own toast: count 1, toasts 2.
  runTask(repo->createNotification(n, "u1"));
  runTask(repo->createNotification(n, "u1"));
  EXPECT_EQ(runTask(repo->watchUnreadCount()), 1);
  EXPECT_EQ(toasts->shown.size(), 2u);
  // The third argument turns the toast off for this call, so the total stays at 2.
  runTask(repo->createNotification(n, "u1", false));
  EXPECT_EQ(toasts->shown.size(), 2u);
  // A demo_ id leaves the cached unread count unchanged at 1.
  n.notificationId = "demo_1";
  runTask(repo->createNotification(n, "u1"));
  EXPECT_EQ(runTask(repo->watchUnreadCount()), 1);
  // Notices can be created just for the signed-in user; another uid is refused with an exception
  // and not silently ignored.
  EXPECT_THROW(runTask(repo->createNotification(n, "someone")), AppException);
}

TEST_F(NotificationRepositoryTest, SettingsComeFromTheUserThenTheBusinessAndSaveOnlyOnline) {
  // The user has no settings document yet, so this business document is the fallback. Its
  // enableLowStockAlerts value surfaces as marketplaceAlerts, and pushEnabled, which it lacks,
  // takes its default of true.
  runTask(admin->doc("businesses/b1/settings/notifications").set(ValueMap{{"enableLowStockAlerts", false}}));
  const NotificationSettings legacy = runTask(repo->getSettings());
  EXPECT_FALSE(legacy.marketplaceAlerts);
  EXPECT_TRUE(legacy.pushEnabled);
  // Reading through the fallback doesn't copy the settings into the user's document, but it does
  // keep a local copy, which the offline read below depends on.
  EXPECT_FALSE(runTask(admin->doc("users/u1/settings/notifications").get()).exists);
  EXPECT_TRUE(program->storage->readString(CacheKeys::notificationSettings("u1")).has_value());

  program->setOnline(false);
  NotificationSettings changed;
  changed.soundEnabled = false;
  // Unlike marking or clearing, a save is not queued when offline. It throws and leaves the local
  // copy as it was, so the caller must tell the user that nothing was saved.
  EXPECT_THROW(runTask(repo->saveSettings(changed)), AppException);
  EXPECT_FALSE(runTask(repo->getSettings()).marketplaceAlerts);  // the local copy
  program->setOnline(true);
  runTask(repo->saveSettings(changed));
  const auto doc = runTask(admin->doc("users/u1/settings/notifications").get());
  // The fallback passed to toBool is true, so an absent field fails this check just as a stored
  // true would.
  EXPECT_FALSE(doc.data.value("soundEnabled").toBool(true));
  EXPECT_TRUE(doc.data.value("updatedAt").isTimestamp());
}

TEST_F(NotificationRepositoryTest, SignOutMarksTheStoredTokenInactiveAndForgetsIt) {
  auto tokens = program->read(fcmTokenServiceProvider);
  runTask(tokens->markCurrentTokenInactive());  // nothing stored: nothing written
  EXPECT_EQ(runTask(admin->collection("users/u1/fcmTokens").get()).size(), 0);
  runTask(program->storage->writeString(LocalStorageKeys::currentFcmTokenId, "t1"));
  runTask(program->storage->writeString(LocalStorageKeys::currentFcmToken, "tok"));
  // The document t1 does not exist beforehand, so marking it inactive also creates it.
  runTask(tokens->markCurrentTokenInactive());
  const auto doc = runTask(admin->doc("users/u1/fcmTokens/t1").get());
  EXPECT_FALSE(doc.data.value("isActive").toBool(true));
  // Both fields carry the same moment, so they must come from a single reading of the time.
  EXPECT_EQ(doc.data.value("updatedAt"), doc.data.value("lastSeenAt"));
  // Dropping both local keys is what makes a later call find nothing stored, as in the first step
  // of this test.
  EXPECT_FALSE(program->storage->readString(LocalStorageKeys::currentFcmTokenId).has_value());
  EXPECT_FALSE(program->storage->readString(LocalStorageKeys::currentFcmToken).has_value());
  // A blank token id is ignored and adds no document, so the collection still holds just t1.
  runTask(tokens->markTokenInactive("  ", "u1"));
  EXPECT_EQ(runTask(admin->collection("users/u1/fcmTokens").get()).size(), 1);
}

// A program nobody has signed in to: its start reads the unread count before anyone signs in.
class NotificationRepositoryWithoutUserTest : public TempDirTest {};

// Reading and acting differ when there is no user: the count must answer 0 because start-up asks
// for it before sign-in, while an action has no inbox to work on and must throw.
TEST_F(NotificationRepositoryWithoutUserTest, CountsNoUnreadNoticesAndStillCannotActOnThem) {
  ProgramInstance program(file("backend"), file("p"));
  std::shared_ptr<NotificationRepository> repo = program.read(notificationRepositoryProvider);
  EXPECT_EQ(runTask(repo->watchUnreadCount()), 0);
  EXPECT_THROW(runTask(repo->markAllAsRead()), AppException);
}

// ---- the notices of the user's own work ----

class RecordingRepository : public NotificationRepository {
 public:
  // The exception is raised inside the coroutine, so it reaches the caller when the task is
  // awaited, not at the call. It comes before push_back, so a failed create leaves no trace in
  // created.
  QCoro::Task<void> createNotification(AppNotification n, QString uid, bool) override {
    if (failCreate) throw std::runtime_error("backend down");
    created.push_back(n);
    co_return;
  }
  // The bare co_return is what turns this body into a coroutine. Without it the function would end
  // without returning its Task.
  QCoro::Task<void> sendLocalNotification(QString, QString, std::optional<QString>, std::int64_t) override { co_return; }
  backend::ListenerRegistration watchNotifications(int, NotificationListListener, NotificationErrorListener,
                                                   std::function<void()>) override {
    return {};
  }
  QCoro::Task<NotificationPage> getNotificationsPage(int, std::optional<backend::DocumentSnapshot>) override {
    co_return NotificationPage{};
  }
  QCoro::Task<std::int64_t> watchUnreadCount() override { co_return 0; }
  QCoro::Task<void> markAsRead(QString) override { co_return; }
  QCoro::Task<void> markAllAsRead() override { co_return; }
  QCoro::Task<void> clearNotifications() override { co_return; }
  // Settings are read at each call, so a test can flip a switch between two steps and the next
  // notice sees it.
  QCoro::Task<NotificationSettings> getSettings() override { co_return settings; }
  QCoro::Task<void> saveSettings(NotificationSettings) override { co_return; }
  backend::ListenerRegistration watchSettings(std::function<void(const NotificationSettings&)>,
                                              NotificationErrorListener) override {
    return {};
  }
  // A list and not a map by id: writing the same notice twice shows as two entries, which lets the
  // tests tell one create from a repeated one.
  std::vector<AppNotification> created;
  NotificationSettings settings;
  bool failCreate = false;
};

// The service gets real local storage and a real toast service, but a fake repository, a captured
// sink and a virtual clock. Local storage holds what the service remembers between calls, so tests
// read its keys directly.
class NoticeServiceTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    storage = std::make_shared<LocalStorageService>(path());
    runTask(storage->initialize());
    // These two ids tell the service whose notices to write and for which business. They must be
    // stored after initialize() and before a test calls the service.
    runTask(storage->writeString(LocalStorageKeys::currentUserId, "u1"));
    runTask(storage->writeString(LocalStorageKeys::activeBusinessId, "b1"));
    sink = std::make_shared<CapturingToasts>();
    toasts = std::make_shared<LocalNotificationService>(sink, &clock);
    service = std::make_shared<NotificationService>(repo, storage, toasts, nullptr, &clock);
  }
  // The product id and business stay p1 and b1, so successive calls describe the same product at
  // different stock levels.
  Product product(std::int64_t stock, std::int64_t minimum) {
    Product p = sampleProduct("p1", "b1", "Rice", 50, stock);
    p.minimumStockAlert = minimum;
    return p;
  }
  // 23:00 UTC is one hour before the date changes, so a short advance reaches the next day. The
  // services hold a raw pointer to this clock; being declared first, it is destroyed last.
  VirtualClock clock{QDateTime(QDate(2025, 3, 1), QTime(23, 0), QTimeZone::utc())};
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<RecordingRepository> repo = std::make_shared<RecordingRepository>();
  std::shared_ptr<CapturingToasts> sink;
  std::shared_ptr<LocalNotificationService> toasts;
  std::shared_ptr<NotificationService> service;
};

TEST_F(NoticeServiceTest, LowStockIsNoticedOnceUntilRestockedAndOnlyOnceRecorded) {
  // With the create failing, there is neither a toast nor a remembered alert. Remembering the
  // alert first would silence the product although its notice had not been recorded.
  repo->failCreate = true;
  runTask(service->handleProductStockSnapshot(product(5, 5)));
  EXPECT_TRUE(sink->shown.empty());
  EXPECT_FALSE(storage->readString("low_stock_alerted_b1").has_value());  // tried again next time
  repo->failCreate = false;
  // Stock equal to the minimum already counts as low: 5 of 5 raises the notice. The fall to 0 that
  // follows adds nothing, because p1 is remembered as alerted.
  runTask(service->handleProductStockSnapshot(product(5, 5)));
  runTask(service->handleProductStockSnapshot(product(0, 5)));
  ASSERT_EQ(repo->created.size(), 1u);
  EXPECT_EQ(repo->created[0].notificationId, "low_stock_b1_p1");
  EXPECT_EQ(repo->created[0].body, "5 pcs left. Minimum alert is 5.");
  EXPECT_EQ(sink->shown.size(), 1u);
  // 6 is above the minimum of 5, so p1 leaves the alerted list and the next low level may be
  // noticed again.
  runTask(service->handleProductStockSnapshot(product(6, 5)));
  EXPECT_EQ(storage->readString("low_stock_alerted_b1"), "[]");
  // Switching push off stops the toast but not the stored notice: created goes to 2 while shown
  // stays at 1. A minimum of 0 still alerts at stock 0.
  repo->settings.pushEnabled = false;
  runTask(service->handleProductStockSnapshot(product(0, 0)));
  EXPECT_EQ(repo->created.size(), 2u);
  EXPECT_EQ(sink->shown.size(), 1u);
  // The marketplace switch is not the low-stock one.
  repo->settings.marketplaceAlerts = false;
  runTask(service->handleProductStockSnapshot(product(9, 0)));
  EXPECT_EQ(storage->readString("low_stock_alerted_b1"), "[]");
  runTask(service->handleProductStockSnapshot(product(0, 0)));
  EXPECT_EQ(repo->created.size(), 3u);
  // With low-stock alerts off, the snapshot is not acted on, so even a restock to 9 leaves p1 in
  // the alerted list.
  repo->settings.lowStockAlerts = false;
  runTask(service->handleProductStockSnapshot(product(9, 0)));
  EXPECT_EQ(storage->readString("low_stock_alerted_b1"), "[\"p1\"]");
}

TEST_F(NoticeServiceTest, SyncIssuesOncePerUtcDayAndClearedBySynced) {
  runTask(service->notifySyncIssue("Server busy", "Persistent_Technical Error", "unavailable"));
  runTask(service->notifySyncIssue("Server busy", "Persistent_Technical Error", "unavailable"));
  ASSERT_EQ(repo->created.size(), 1u);
  EXPECT_EQ(repo->created[0].data().value("details").toString(), "Server busy");
  // Rebuilds the key from the same inputs as the calls above. The time passed is the virtual
  // clock's starting hour, since the key ends in the UTC date.
  const QString key = NotificationService::syncIssueSignatureKey("Persistent_Technical Error", "unavailable", "u1", "b1",
                                                                  DateTime::utc(2025, 3, 1, 23));
  EXPECT_TRUE(key.startsWith("sync_issue_notified_syncmanager_persistent-technical-error_unavailable_"));
  EXPECT_TRUE(key.endsWith("_20250301"));
  EXPECT_TRUE(storage->readString(key).has_value());
  // The notice id is derived from the key, so the same issue on the same day maps to one id and a
  // new day to another.
  EXPECT_EQ(repo->created[0].notificationId, NotificationService::syncIssueNoticeId(key));
  // 23:00 plus two hours is 01:00 on 2 March, so the key changes and the issue is noticed again.
  clock.advance(std::chrono::hours(2));  // the next UTC day
  runTask(service->notifySyncIssue("Server busy", "Persistent_Technical Error", "unavailable"));
  ASSERT_EQ(repo->created.size(), 2u);
  EXPECT_NE(repo->created[1].notificationId, repo->created[0].notificationId);

  SyncStatusState error;
  error.status = SyncStatus::error;
  SyncStatusState synced;
  synced.status = SyncStatus::synced;
  handleSyncStatusChange(service, error, synced);
  // handleSyncStatusChange gives nothing to await, so the result is polled for. The key is the one
  // from 1 March although the clock shows 2 March, so clearing must reach earlier days too.
  EXPECT_TRUE(waitUntil([&] { return !storage->readString(key).has_value(); }));
}

TEST(SyncIssueNotice, DetailsAndTokens) {
  // A detail containing a link or running past 80 characters is replaced whole by the code, not
  // shortened; exactly 80 characters still pass.
  EXPECT_EQ(NotificationService::safeSyncIssueDetail("see https://x.y", "c"), "c");
  EXPECT_EQ(NotificationService::safeSyncIssueDetail(QString(81, 'a'), "c"), "c");
  EXPECT_EQ(NotificationService::safeSyncIssueDetail(QString(80, 'a'), "c"), QString(80, 'a'));
  EXPECT_EQ(NotificationService::safeSyncIssueDetail("  two\n  words ", "c"), "two words");
  // The text is trimmed and lowercased, then each run of other characters becomes one hyphen:
  // "a__b c!!" gives "a-b-c-". The trailing "!!" keeps its hyphen, while the outer spaces leave
  // none.
  EXPECT_EQ(NotificationService::safeToken(" A__b c!! "), "a-b-c-");
}

TEST_F(NoticeServiceTest, SessionEndedIsToastedEvenWithoutABusiness) {
  // Without an active business the service stores no notice here, but the user must still learn to
  // sign in again, so the toast goes out with /login as its target.
  runTask(storage->writeString(LocalStorageKeys::activeBusinessId, std::nullopt));
  runTask(service->notifySessionInvalid());
  EXPECT_TRUE(repo->created.empty());
  ASSERT_EQ(sink->shown.size(), 1u);
  EXPECT_EQ(sink->shown[0].payload, "/login");
  EXPECT_GT(sink->shown[0].id, 0);
}

// A notice is stored in English; a Hindi owner reads it, and its toast, in Hindi.
TEST_F(NoticeServiceTest, InHindiTheStoredEnglishNoticesAreToastedInHindi) {
  AppUiCopy::setActiveLocale(QLocale(QLocale::Hindi));
  runTask(service->handleProductStockSnapshot(product(3, 5)));
  runTask(service->notifySessionInvalid());
  // English is restored before the assertions, because a failing ASSERT_EQ leaves the test at once
  // and would hand Hindi to the tests that follow.
  AppUiCopy::setActiveLocale(QLocale(QLocale::English));
  ASSERT_EQ(repo->created.size(), 2u);
  EXPECT_EQ(repo->created[0].title, "Low stock: Rice");
  ASSERT_EQ(sink->shown.size(), 2u);
  EXPECT_EQ(sink->shown[0].title, "कम स्टॉक: Rice");
  EXPECT_EQ(sink->shown[0].body, "3 पीस बचा है। कम स्टॉक अलर्ट की सीमा 5 है।");
  EXPECT_EQ(sink->shown[1].title, "सेशन खत्म हुआ");
  EXPECT_FALSE(sink->shown[1].body.contains("session"));
}

// For low stock, data carries just the product name, so the amount, unit and limit in the Hindi
// sentence must be read out of the stored English body. Changing the English wording therefore
// affects the translation as well.
TEST(NoticeTextTest, HindiNamesTheUnitAndThePlatformTheNoticeNames) {
  const auto notice = [](const char* type, const char* title, const char* body, ValueMap data) {
    AppNotification n;
    n.type = type;
    n.title = title;
    n.body = body;
    n.setData(std::move(data));
    return n;
  };
  // For device notices the system named in the body wins over deviceType: "windows" with a Linux
  // body reads Linux. When the body names none, a windows session takes this machine's system
  // name, so the last expected text depends on where the test runs.
  const struct {
    AppNotification n;
    QString title;
    QString body;
  } cases[] = {
      {notice("low_stock", "Low stock: Toor dal", "2 kg left. Minimum alert is 10.", {{"productName", "Toor dal"}}),
       "कम स्टॉक: Toor dal", "2 किलो बचा है। कम स्टॉक अलर्ट की सीमा 10 है।"},
      // A unit the program has no word for stays as stored.
      {notice("low_stock", "Low stock: Ghee", "4 tin left. Minimum alert is 4.", {{"productName", "Ghee"}}),
       "कम स्टॉक: Ghee", "4 tin बचा है। कम स्टॉक अलर्ट की सीमा 4 है।"},
      // A desktop session is stored as "windows"; its body names the system it ran on.
      {notice("security_new_device_login", "New device login", "Your account was opened on a new Linux device.",
              {{"deviceType", "windows"}}),
       "नए डिवाइस से लॉगिन", "आपका अकाउंट एक नए Linux डिवाइस पर खोला गया।"},
      {notice("security_session_replaced", "Session replaced", "An older Windows device session was replaced by a new login.",
              {{"deviceType", "windows"}}),
       "सेशन बदला गया", "एक पुराने Windows डिवाइस का सेशन नए लॉगिन से बदल दिया गया।"},
      {notice("security_new_device_login", "New device login", "Your account was opened on a new Android device.",
              {{"deviceType", "android"}}),
       "नए डिवाइस से लॉगिन", "आपका अकाउंट एक नए Android डिवाइस पर खोला गया।"},
      {notice("security_new_device_login", "New device login", "Your account was opened on a new device.",
              {{"deviceType", "windows"}}),
       "नए डिवाइस से लॉगिन", "आपका अकाउंट एक नए " + thisMachine().system + " डिवाइस पर खोला गया।"},
  };
  AppUiCopy::setActiveLocale(QLocale(QLocale::Hindi));
  // EXPECT is used inside the loop so that a failing case neither hides the others nor skips the
  // return to English. The body is printed to show which case failed.
  for (const auto& c : cases) {
    const NoticeText shown = noticeText(c.n);
    EXPECT_EQ(shown.title, c.title) << c.n.body.toStdString();
    EXPECT_EQ(shown.body, c.body) << c.n.body.toStdString();
  }
  AppUiCopy::setActiveLocale(QLocale(QLocale::English));
  // In English the stored body is passed through unchanged, including the one that names no
  // system.
  for (const auto& c : cases) EXPECT_EQ(noticeText(c.n).body, c.n.body);
}

TEST_F(NoticeServiceTest, EveryToastHasAnIdOfItsOwn) {
  // Two at one moment, and one exactly 100 seconds later: ids taken from the
  // clock's milliseconds would repeat in both cases.
  runTask(toasts->show("Low stock: Rice", "2 kg left.", std::nullopt, 3));
  runTask(toasts->show("Low stock: Dal", "1 kg left.", std::nullopt, 3));
  clock.advance(std::chrono::seconds(100));
  runTask(toasts->show("Low stock: Salt", "0 kg left.", std::nullopt, 3));
  ASSERT_EQ(sink->shown.size(), 3u);
  // Equal ids would collapse into one set entry, so a size of 3 means they all differ.
  const QSet<int> ids{sink->shown[0].id, sink->shown[1].id, sink->shown[2].id};
  EXPECT_EQ(ids.size(), 3);
}

TEST(ArrivedOrderNoticesTest, OnlyUnreadOrderNoticesNewToTheLiveList) {
  const DateTime since = DateTime::utc(2025, 3, 10, 9);
  auto notice = [&](const QString& id, const QString& type, int minutes, bool read = false) {
    AppNotification n;
    n.notificationId = id;
    n.type = type;
    n.isRead = read;
    // 60LL makes the product 64-bit. In 32-bit arithmetic, microseconds would overflow after about
    // 35 minutes.
    n.createdAt = since.addMicroseconds(minutes * 60LL * 1000 * 1000);
    return n;
  };
  auto ids = [](const std::vector<AppNotification>& list) {
    QStringList out;
    for (const AppNotification& n : list) out << n.notificationId;
    return out;
  };
  // take() is given the whole live list each time and returns the entries that are unread order
  // notices, dated after the start moment and absent from the list before.
  ArrivedOrderNotices arrivals(since);
  EXPECT_EQ(ids(arrivals.take({notice("o1_new_order", "new_order", 1), notice("o0_new_order", "new_order", -1)})),
            QStringList{"o1_new_order"});
  // Just o2 passes: low_p1 is no order notice, o3 is already read, o4 is five minutes before the
  // start, and o1 was in the previous list.
  EXPECT_EQ(ids(arrivals.take({notice("o2_order_accepted", "order_accepted", 2), notice("low_p1", "low_stock", 2),
                               notice("o3_order_rejected", "order_rejected", 2, true),
                               notice("o4_order_delivered", "order_delivered", -5), notice("o1_new_order", "new_order", 1)})),
            QStringList{"o2_order_accepted"});
  // A notice cleared and written again is new once more.
  EXPECT_TRUE(arrivals.take({}).empty());
  EXPECT_EQ(ids(arrivals.take({notice("o1_new_order", "new_order", 9)})), QStringList{"o1_new_order"});
}

}  // namespace
}  // namespace zk::test
