/*
 * Runs a DeviceSessionMonitor against an embedded document store, local storage in a temporary
 * directory, and fakes for sign-in and device information. The monitor compares the locally stored
 * ids with the session document, writes a heartbeat into it, and reports trouble as events that
 * the fixture collects. Time has two sources: heartbeats follow the virtual clock, moved by
 * advance(), while store work completes on the real event loop, so tests also wait with waitUntil
 * or runEventsFor. SetUp prepares matching data before the monitor exists, and each test calls
 * start() itself.
 */
#include "core/security/device_session_monitor.h"

#include <QTimer>

#include <gtest/gtest.h>

#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "core/security/session_test_support.h"
#include "support/test_support.h"

namespace zk {
namespace {

using namespace std::chrono_literals;

class DeviceSessionMonitorTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    store = test::makeAdminStore(file("backend"));
    auth->user = AuthUser{"u1"};
    storage = std::make_shared<LocalStorageService>(file("docs"));
    // User, session, device and device type, in that order. They have to agree with the document
    // written next, or the session would be invalid from the start.
    blockingWait(storage->saveAuthSession("u1", "s1", "d1", "windows"));
    writeSession("s1", ValueMap{{"isActive", true}, {"deviceId", "d1"}, {"deviceType", "windows"}});
    monitor = std::make_shared<DeviceSessionMonitor>(store, auth, storage, std::make_shared<DeviceInfoService>(device),
                                                     clock);
    sub = monitor->events([this](const SessionSecurityEvent& e) { events.push_back(e); });
  }

  // Replaces the whole document, fields left out included. The validity test depends on this: its
  // first row has no isActive, and the true written by SetUp must not survive.
  void writeSession(const QString& id, ValueMap data) {
    blockingWait(store->doc("users/u1/sessions/" + id).set(std::move(data)));
  }
  backend::DocumentSnapshot session(const QString& id) {
    return blockingWait(store->doc("users/u1/sessions/" + id).get());
  }
  // Counts sign-out requests alone, because events also receives failures that leave the session
  // running.
  int signOutEvents() const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](auto& e) { return e.requiresSignOut; }));
  }

  // Declared first and so destroyed last: the monitor, which runs its timers on this clock, is
  // gone before it.
  VirtualClock clock;
  std::shared_ptr<backend::EmbeddedDocumentStore> store;
  // Shared with the monitor, so a test can change the signed-in user, or the device below, after
  // the monitor has been built.
  std::shared_ptr<test::FakeAuthBackend> auth = std::make_shared<test::FakeAuthBackend>();
  std::shared_ptr<test::FakeDeviceInfoReader> device = std::make_shared<test::FakeDeviceInfoReader>();
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<DeviceSessionMonitor> monitor;
  std::vector<SessionSecurityEvent> events;
  // Declared after events, so the subscription ends before the vector it fills is destroyed.
  Subscription sub;
};

TEST_F(DeviceSessionMonitorTest, HeartbeatAtStartAndEveryFiveMinutes) {
  blockingWait(monitor->start());
  // Virtual time stands still during start(), so the first heartbeat carries exactly the current
  // timestamp.
  EXPECT_EQ(session("s1").get("lastActiveAt"), Value(clock.nowTimestamp()));
  clock.advance(299s);
  EXPECT_NE(session("s1").get("lastActiveAt"), Value(clock.nowTimestamp()));
  // 299 s plus 1 s makes the 300 s interval; one second earlier the document still held the older
  // time.
  clock.advance(1s);
  // Advancing the clock fires the timer, but the write it starts may need the event loop to
  // finish.
  ASSERT_TRUE(test::waitUntil([&] { return session("s1").get("lastActiveAt") == Value(clock.nowTimestamp()); }));
  EXPECT_TRUE(blockingWait(monitor->validateNow()));
  EXPECT_EQ(signOutEvents(), 0);
}

// Starting again takes over the newly stored session id. A timer left from the first run would
// keep "s1" looking alive after the switch.
TEST_F(DeviceSessionMonitorTest, AnOldRunsTimerWritesNothingAfterASwitch) {
  blockingWait(monitor->start());
  const Value firstBeat = session("s1").get("lastActiveAt");
  writeSession("s2", ValueMap{{"isActive", true}, {"deviceId", "d1"}, {"deviceType", "windows"}});
  // Changes the session id alone; user and device stay as stored, so the second document must name
  // the same device.
  blockingWait(storage->writeString("currentSessionId", QString("s2")));
  blockingWait(monitor->start());
  clock.advance(300s);
  ASSERT_TRUE(test::waitUntil([&] { return session("s2").get("lastActiveAt") == Value(clock.nowTimestamp()); }));
  // Checked after the new session's beat has arrived, when the tick at 300 s has certainly fired.
  EXPECT_EQ(session("s1").get("lastActiveAt"), firstBeat);
}

TEST_F(DeviceSessionMonitorTest, ADeletedSessionAnnouncesOneSignOut) {
  blockingWait(monitor->start());
  ASSERT_TRUE(test::waitUntil([&] { return !events.empty() || true; }, 100));
  blockingWait(store->doc("users/u1/sessions/s1").remove());
  ASSERT_TRUE(test::waitUntil([&] { return signOutEvents() == 1; }));
  // Writes a second invalid state, an inactive session, which would ask for another sign-out if
  // the monitor were still reacting.
  writeSession("s1", ValueMap{{"isActive", false}});
  // An absence cannot be waited for, so the event loop gets a fixed time in which a second event
  // could appear.
  test::runEventsFor(200);
  EXPECT_EQ(signOutEvents(), 1);
  EXPECT_EQ(events.back().uid, "u1");
  EXPECT_EQ(events.back().message, SessionSecurityEvent::kSessionEndedMessage);
  // No heartbeat after the announcement.
  const Value beat = session("s1").get("lastActiveAt");
  // The document written above has no lastActiveAt, so any late heartbeat would show as a
  // difference.
  clock.advance(300s);
  test::runEventsFor(100);
  EXPECT_EQ(session("s1").get("lastActiveAt"), beat);
}

TEST_F(DeviceSessionMonitorTest, OnlyTheBooleanTrueAndTheStoredDeviceCountAsValid) {
  // In turn: isActive missing, isActive as the text "true", and a document that belongs to another
  // device.
  const ValueMap invalid[] = {
      {{"deviceId", "d1"}, {"deviceType", "windows"}},
      {{"isActive", "true"}, {"deviceId", "d1"}, {"deviceType", "windows"}},
      {{"isActive", true}, {"deviceId", "other"}, {"deviceType", "windows"}},
  };
  for (const ValueMap& data : invalid) {
    // Stopping before the write keeps a running listener from reacting to the new data ahead of
    // the fresh start. On the first pass nothing is running yet, so stop() must also work on an
    // idle monitor.
    monitor->stop();
    writeSession("s1", data);
    blockingWait(monitor->start());
    EXPECT_FALSE(blockingWait(monitor->validateNow()));
  }
  // The document matches, but this machine's id is no longer the stored one.
  monitor->stop();
  writeSession("s1", ValueMap{{"isActive", true}, {"deviceId", "d1"}, {"deviceType", "windows"}});
  // Storage and document both still say "d1"; the reader now says "d2", which alone makes the
  // session invalid.
  device->deviceId = "d2";
  blockingWait(monitor->start());
  EXPECT_FALSE(blockingWait(monitor->validateNow()));
}

TEST_F(DeviceSessionMonitorTest, DeviceInformationErrorsAreFailuresNotSignOuts) {
  device->throws = true;
  blockingWait(monitor->start());
  // Not being able to read the device proves nothing about the session, so it stays valid. The
  // failure is still announced, as an event that asks for no sign-out.
  EXPECT_TRUE(blockingWait(monitor->validateNow()));
  EXPECT_EQ(signOutEvents(), 0);
  ASSERT_FALSE(events.empty());
  EXPECT_FALSE(events.back().requiresSignOut);
}

// With neither a user nor stored ids, start() returns without monitoring, and validation answers
// false rather than throwing.
TEST_F(DeviceSessionMonitorTest, NothingHappensWithoutStoredIds) {
  auth->user.reset();
  blockingWait(storage->clearAuthData());
  blockingWait(monitor->start());
  EXPECT_FALSE(monitor->isMonitoring());
  EXPECT_FALSE(blockingWait(monitor->validateNow()));
}

// A backend that refuses every call with one code, the way a shared server
// answers a session it no longer accepts (or one that cannot be reached).
class RefusingStore final : public backend::DocumentStore {
 public:
  explicit RefusingStore(QString code) : code_(std::move(code)) {}
  QCoro::Task<backend::DocumentSnapshot> getDocument(QString, backend::Source) override { refuse(); }
  QCoro::Task<backend::QuerySnapshot> runQuery(backend::QueryPlan, backend::Source) override { refuse(); }
  QCoro::Task<std::int64_t> runCount(backend::QueryPlan) override { refuse(); }
  QCoro::Task<void> commitWrites(std::vector<backend::WriteOp>) override { refuse(); }
  backend::ListenerRegistration listenDocument(const QString&, backend::DocumentListener,
                                               backend::ErrorListener onError) override {
    // The zero timer delivers the error from the event loop, after the caller has its
    // registration. The code is copied into the callback, so the callback does not need the store
    // to be alive.
    QTimer::singleShot(0, [onError, code = code_] { onError(BackendException(code, QStringLiteral("refused"))); });
    return {};
  }
  backend::ListenerRegistration listenQuery(const backend::QueryPlan&, backend::QueryListener,
                                            backend::ErrorListener) override {
    return {};
  }

 protected:
  QCoro::Task<bool> commitTransaction(std::vector<backend::Transaction::Read>, std::vector<backend::WriteOp>) override {
    refuse();
  }

 private:
  // Being noreturn lets the overrides above end without a return value. They are plain functions,
  // not coroutines, so the exception leaves the call itself before any task exists.
  [[noreturn]] void refuse() const { throw BackendException(code_, QStringLiteral("refused")); }
  QString code_;
};

// The refusal code decides: "unauthenticated" means the session is over, "unavailable" means no
// answer was possible. Heartbeat and listener are both refused, yet the first case must give one
// sign-out, not two.
TEST_F(DeviceSessionMonitorTest, ASessionTheBackendNoLongerAcceptsEndsItButAnUnreachableOneDoesNot) {
  struct Case {
    const char* code;
    int signOuts;
  };
  for (const Case& c : {Case{"unauthenticated", 1}, Case{"unavailable", 0}}) {
    // The fixture's own monitor is never started here, so whatever lands in this list comes from
    // the monitor built in the loop.
    events.clear();
    auto refusing = std::make_shared<RefusingStore>(QString::fromLatin1(c.code));
    auto watched = std::make_shared<DeviceSessionMonitor>(refusing, auth, storage,
                                                          std::make_shared<DeviceInfoService>(device), clock);
    Subscription s = watched->events([this](const SessionSecurityEvent& e) { events.push_back(e); });
    blockingWait(watched->start());  // its heartbeat is refused at once, its listener a moment later
    test::runEventsFor(50);
    EXPECT_EQ(signOutEvents(), c.signOuts) << c.code;
    EXPECT_FALSE(events.empty()) << c.code;
    if (c.signOuts) { EXPECT_EQ(events.front().uid, std::optional<QString>("u1")); }
  }
}

}  // namespace
}  // namespace zk
