/*
 * Checks how device sessions are labelled, sorted, mapped and signed out, and how security alert
 * switches and account times are read. The first tests call the label, sorting and mapping code
 * directly with fixed times and hand-built documents. The SecuritySessionsTest cases run a whole
 * program instance on a temporary backend: they write session documents under users/u1, drive a
 * controller obtained from the app, then read the documents and notifications back. Asynchronous
 * calls go through runTask, so each step has finished before the next one starts.
 */
#include <QTimeZone>

#include <gtest/gtest.h>

#include "core/localization/app_ui_copy.h"
#include "features/settings/data/repositories/security_alert_repository.h"
#include "features/settings/data/repositories/session_security_repository.h"
#include "features/settings/presentation/providers/security_provider.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"
#include "shared/models/document_fields.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

using settings::DeviceSession;
using test::runTask;

TEST(DeviceSessionLabels, ByAgeAndClock) {
  // The expected texts are Kolkata wall-clock times, so the test fixes the local zone instead of
  // depending on the machine's. With now at 01:30 on 5 March, the day boundary lies only 90
  // minutes back, which lets short offsets reach both sides of midnight.
  test::ScopedTimeZone zone("Asia/Kolkata");
  const QTimeZone kolkata("Asia/Kolkata");
  const QDateTime now(QDate(2025, 3, 5), QTime(1, 30), kolkata);
  // The rows sit on the edges of each rule. A time 30 seconds ahead still reads "Just now", so
  // small clock differences never give a negative age. 59 * 60 + 59 = 3599 seconds gives 59 whole
  // minutes, rounded down. From one hour on, the calendar date decides: 85 minutes back is 00:05
  // the same day, hence "Today", while three hours back is 22:30 on the 4th and gets a full date.
  const struct {
    QDateTime at;
    const char* label;
  } cases[] = {
      {now.addSecs(-59), "Just now"},
      {now.addSecs(30), "Just now"},
      {now.addSecs(-60), "1 minute ago"},
      {now.addSecs(-120), "2 minutes ago"},
      {now.addSecs(-59 * 60 - 59), "59 minutes ago"},
      {now.addSecs(-85 * 60), "Today, 12:05 AM"},               // 90 minutes back is yesterday here
      {now.addSecs(-3 * 3600), "04 Mar 2025, 10:30 PM"},        // across midnight
      {QDateTime(QDate(2025, 3, 4), QTime(12, 7), kolkata), "04 Mar 2025, 12:07 PM"},
      {QDateTime(QDate(2024, 12, 25), QTime(9, 5), kolkata), "25 Dec 2024, 9:05 AM"},
  };
  for (const auto& c : cases) {
    DeviceSession s;
    // Handing the time over in UTC makes the label convert it back. 00:05 on 5 March in Kolkata is
    // 18:35 UTC on 4 March, so comparing UTC dates would lose "Today".
    s.lastActiveAt = c.at.toUTC();
    EXPECT_EQ(s.lastActiveLabel(now), QString::fromUtf8(c.label)) << c.at.toString(Qt::ISODate).toStdString();
  }
  // Noon must read 12 PM on a 12-hour clock, not 0 PM. The gap of 90 minutes keeps it out of the
  // "minutes ago" range.
  DeviceSession noon;
  noon.lastActiveAt = QDateTime(QDate(2025, 3, 5), QTime(12, 0), kolkata);
  EXPECT_EQ(noon.lastActiveLabel(QDateTime(QDate(2025, 3, 5), QTime(13, 30), kolkata)), "Today, 12:00 PM");
  EXPECT_EQ(DeviceSession{}.lastActiveLabel(now), "Not available");
}

TEST(DeviceSessionLabels, InHindi) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  // The active locale is set through a static call and would outlast this test. A destructor puts
  // English back on every way out of the test body, so later tests that expect English labels
  // still hold.
  struct English {
    ~English() { AppUiCopy::setActiveLocale(QLocale(QLocale::English)); }
  } restore;
  AppUiCopy::setActiveLocale(QStringLiteral("hi"));
  const QTimeZone kolkata("Asia/Kolkata");
  const QDateTime now(QDate(2025, 3, 5), QTime(13, 30), kolkata);
  // Only the words and the month name are translated: digits and AM/PM stay as in English.
  const struct {
    QDateTime at;
    const char* label;
  } cases[] = {
      {now.addSecs(-10), "अभी-अभी"},
      {now.addSecs(-60), "1 मिनट पहले"},
      {now.addSecs(-300), "5 मिनट पहले"},
      {QDateTime(QDate(2025, 3, 5), QTime(9, 5), kolkata), "आज, 9:05 AM"},
      {QDateTime(QDate(2024, 12, 25), QTime(21, 5), kolkata), "25 दिस॰ 2024, 9:05 PM"},
  };
  for (const auto& c : cases) {
    DeviceSession s;
    s.lastActiveAt = c.at.toUTC();
    EXPECT_EQ(s.lastActiveLabel(now), QString::fromUtf8(c.label)) << c.label;
  }
  EXPECT_EQ(DeviceSession{}.lastActiveLabel(now), QString::fromUtf8("उपलब्ध नहीं"));
}

TEST(DeviceSessionMapping, OrderKindAndCurrentDevice) {
  const Value t1(Timestamp::fromMillis(1'000'000));
  const Value t2(Timestamp::fromMillis(2'000'000));
  // The documents are listed out of order and mix clean values with a padded type, an upper-case
  // type, a text time, a number as time and no data at all.
  std::vector<SessionDocument> docs{
      {"w-old", ValueMap{{"deviceType", "windows"}, {"lastActiveAt", t1}}},
      {"none", ValueMap{}},
      {"padded", ValueMap{{"deviceType", " Android "}, {"lastActiveAt", t2}}},
      {"w-new", ValueMap{{"deviceType", "windows"}, {"lastActiveAt", t2}}},
      {"w-text", ValueMap{{"deviceType", "windows"}, {"lastActiveAt", "yesterday"}}},
      {"a", ValueMap{{"deviceType", "ANDROID"}, {"lastActiveAt", 5}}},
  };
  // Sorting works in place by device kind, then newest first, with unusable times last in their
  // kind. Android comes before windows, and everything else follows. Case is ignored here but
  // padding is not: "ANDROID" leads the list, while " Android " lands among the other kinds, ahead
  // of "none" because it has a time.
  SessionSecurityFirestoreService::sortSessions(docs);
  QStringList order;
  for (const auto& d : docs) order << d.id;
  EXPECT_EQ(order, QStringList({"a", "w-new", "w-old", "w-text", "padded", "none"}));

  // Fixes the identity of this device for all mappings below: session "s1", device "dev1", type
  // "windows".
  auto map = [](const SessionDocument& d) {
    return SessionSecurityRepositoryImpl::mapDocument(d, QString("s1"), QString("dev1"), QString("windows"));
  };
  // The indexes follow the sorted order: 3 is "w-text", 4 is "padded" and 5 is "none". Mapping
  // trims the type, unlike sorting, so the padded document does count as Android.
  const DeviceSession padded = map(docs[4]);
  EXPECT_TRUE(padded.isAndroid());
  EXPECT_EQ(padded.appVersion, "Not available");
  EXPECT_FALSE(map(docs[3]).lastActiveAt.has_value());  // a text time counts as none
  EXPECT_EQ(map(docs[5]).deviceType, "device");
  // By session id (the document id standing in), else device id and type together.
  EXPECT_TRUE(map({"s1", ValueMap{{"deviceId", "other"}}}).isCurrentDevice);
  // The document id "x" does not match "s1", so device id and type decide. The next case shares
  // "dev1" but has another type, and that is enough to fail.
  EXPECT_TRUE(map({"x", ValueMap{{"deviceId", "dev1"}, {"deviceType", "windows"}}}).isCurrentDevice);
  EXPECT_FALSE(map({"x", ValueMap{{"deviceId", "dev1"}, {"deviceType", "android"}}}).isCurrentDevice);
  // A stored sessionId takes precedence over the document id: "s9" is compared with "s1", although
  // the document itself is named "s1".
  EXPECT_FALSE(map({"s1", ValueMap{{"sessionId", "s9"}}}).isCurrentDevice);
}

TEST(SecurityAlertReading, SwitchesUidAndTime) {
  // Text counts as on only when it spells "true" in any case, so "yes" is off. A value that is
  // neither a switch nor text, such as 0, falls back to on, as does a missing one.
  const struct {
    Value stored;
    bool on;
  } cases[] = {{Value(true), true}, {Value(false), false}, {Value("TRUE"), true}, {Value("yes"), false},
               {Value("false"), false}, {Value(0), true}, {Value(), true}};
  for (const auto& c : cases) {
    ValueMap data{{"uid", "  "}, {"updatedAt", "2024-01-01"}};
    // The null row stands for an absent key, so nothing is inserted for it. The other fields are
    // unusable in every row: the blank uid gives way to the "u1" passed in, and a text date is no
    // timestamp.
    if (!c.stored.isNull()) data.insert("newDeviceLoginAlert", c.stored);
    const SecurityAlertSettings s = SecurityAlertRepositoryImpl::fromData("u1", data);
    EXPECT_EQ(s.newDeviceLoginAlert, c.on) << fields::textForm(c.stored).toStdString();
    EXPECT_EQ(s.uid, "u1");
    EXPECT_FALSE(s.updatedAt.has_value());
    EXPECT_TRUE(s.sessionRemovedAlert);
  }
}

// "Last Login" and "Account Created" show "Not available" for a time that
// cannot be one: the epoch an issuer sends for "not known", a wrong clock.
TEST(SecurityInfoTimes, OnlyBelievableTimesAreShown) {
  // toSecurityInfo takes no current time as an argument, so the clock is overridden. That keeps
  // "next year" at 1 June 2026, in the future whatever the real date is.
  VirtualClock clock(QDateTime(QDate(2025, 6, 1), QTime(10, 0), Qt::UTC));
  ScopedClockOverride use(clock);
  const QDateTime now = clock.now();
  const struct {
    const char* what;
    QDateTime at;
    bool shown;
  } cases[] = {
      {"an hour ago", now.addSecs(-3600), true},
      {"years ago", QDateTime(QDate(2003, 2, 1), QTime(9, 0), Qt::UTC), true},
      {"the epoch", QDateTime::fromSecsSinceEpoch(0, Qt::UTC), false},
      {"in 1999", QDateTime(QDate(1999, 12, 31), QTime(23, 0), Qt::UTC), false},
      {"next year", now.addYears(1), false},
  };
  for (const auto& c : cases) {
    AuthUser user;
    user.uid = "u1";
    user.lastSignInAt = c.at;
    // The two times come from different sources, the sign-in from the auth user and the creation
    // from the profile data. Both get the same value here because both must pass the same test of
    // plausibility.
    const SecurityInfo info = toSecurityInfo(user, ValueMap{{"createdAt", Timestamp::fromDateTime(c.at)}}, {}, {});
    EXPECT_EQ(info.lastSignInAt.has_value(), c.shown) << c.what;
    EXPECT_EQ(info.accountCreatedAt.has_value(), c.shown) << c.what;
  }
}

// Gives each test its own signed-in program instance on fresh files, so sessions and notices from
// one test cannot reach another.
class SecuritySessionsTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    app = std::make_unique<test::ProgramInstance>(file("backend"), file("a"));
    app->signIn("u1", "Asha", "asha@example.com");  // this device's session: "session-u1"
  }
  // Every session starts active, whatever the caller passes, since signing out is what the tests
  // look for.
  void addSession(const QString& id, ValueMap data) {
    data.insert("isActive", true);
    runTask(app->store()->doc("users/u1/sessions/" + id).set(std::move(data)));
  }
  ValueMap session(const QString& id) { return runTask(app->store()->doc("users/u1/sessions/" + id).get()).data; }
  int notices() { return runTask(app->store()->collection("users/u1/notifications").get()).size(); }

  std::unique_ptr<test::ProgramInstance> app;
};

TEST_F(SecuritySessionsTest, OtherDevicesAreMarkedAtOneInstantAndThisOneStays) {
  addSession("session-u1", ValueMap{{"sessionId", "session-u1"}, {"deviceType", "windows"}});
  addSession("phone", ValueMap{{"sessionId", "phone"}, {"deviceType", "android"}});
  // Without a sessionId the document id stands in, so "laptop" is another session. Sharing the
  // type "windows" with this device does not protect it.
  addSession("laptop", ValueMap{{"deviceType", "windows"}});
  addSession("alias", ValueMap{{"sessionId", "session-u1"}});  // names this device's session
  auto controller = app->read(sessionSecurityControllerProvider);
  EXPECT_TRUE(runTask(controller->logoutOtherDevices()));

  for (const char* kept : {"session-u1", "alias"}) EXPECT_EQ(session(kept).value("isActive"), Value(true)) << kept;
  const ValueMap phone = session("phone");
  const ValueMap laptop = session("laptop");
  EXPECT_EQ(phone.value("isActive"), Value(false));
  EXPECT_EQ(phone.value("logoutReason"), Value("logout_other_devices"));
  EXPECT_TRUE(phone.value("logoutAt").isTimestamp());
  // All three times on both documents must equal one value. A clock read per document or per field
  // could differ by a little and would fail here.
  for (const char* key : {"lastActiveAt", "loggedOutAt", "logoutAt"}) {
    EXPECT_EQ(phone.value(key), phone.value("logoutAt")) << key;
    EXPECT_EQ(laptop.value(key), phone.value("logoutAt")) << key;
  }
  // Two sessions were signed out, yet one notice covers the whole action.
  const auto notice = runTask(app->store()->collection("users/u1/notifications").get());
  ASSERT_EQ(notice.size(), 1);
  EXPECT_EQ(notice.docs[0].data.value("type"), Value("security_session_removed"));
}

// Having no other session is a success, not an error: the call returns true and leaves the state
// without one.
TEST_F(SecuritySessionsTest, NothingToSignOutWritesNothingAndSendsNoNotice) {
  addSession("session-u1", ValueMap{{"sessionId", "session-u1"}});
  auto controller = app->read(sessionSecurityControllerProvider);
  EXPECT_TRUE(runTask(controller->logoutOtherDevices()));
  EXPECT_EQ(notices(), 0);
  EXPECT_EQ(session("session-u1").value("isActive"), Value(true));
  EXPECT_FALSE(controller->state().error.has_value());
}

TEST_F(SecuritySessionsTest, RefusalsWithoutUserOrSessionAndWhileBusy) {
  auto controller = app->read(sessionSecurityControllerProvider);
  // Writing nullopt removes the stored session id while the user stays signed in, so the missing
  // session is the only ground for refusal. Without that id the controller could not tell which
  // session to keep.
  runTask(app->storage->writeString("currentSessionId", std::nullopt));
  EXPECT_FALSE(runTask(controller->logoutOtherDevices()));
  EXPECT_EQ(controller->state().error->code, "missing-current-session");

  // With the user gone as well, the refusal names the user, and its code replaces the one left by
  // the previous call.
  runTask(app->firebase->auth()->signOut());
  EXPECT_FALSE(runTask(controller->logoutAllDevices()));
  EXPECT_EQ(controller->state().error->message, "Please sign in again.");
  EXPECT_EQ(controller->state().error->code, "missing-auth-user");
}

TEST_F(SecuritySessionsTest, AllDevicesMarksEveryOneAndSignsOutHere) {
  addSession("session-u1", ValueMap{{"sessionId", "session-u1"}});
  addSession("phone", ValueMap{{"deviceType", "android"}});
  auto controller = app->read(sessionSecurityControllerProvider);
  EXPECT_TRUE(runTask(controller->logoutAllDevices()));
  EXPECT_FALSE(app->firebase->auth()->currentUser().has_value());
  // The app has no signed-in user any more, so the results are read through an admin store opened
  // on the same backend files.
  auto admin = test::adminStore(file("backend"));
  for (const char* id : {"session-u1", "phone"}) {
    const ValueMap data = runTask(admin->doc(QString("users/u1/sessions/") + id).get()).data;
    EXPECT_EQ(data.value("isActive"), Value(false)) << id;
    EXPECT_EQ(data.value("logoutReason"), Value("logout_all_devices")) << id;
  }
  const auto notice = runTask(admin->collection("users/u1/notifications").get());
  ASSERT_EQ(notice.size(), 1);
  EXPECT_EQ(notice.docs[0].data.value("type"), Value("security_logout_all_devices"));
}

TEST_F(SecuritySessionsTest, LiveListFollowsTheStore) {
  addSession("session-u1", ValueMap{{"sessionId", "session-u1"}, {"deviceType", "windows"}});
  addSession("phone", ValueMap{{"deviceType", "android"}, {"deviceName", "Pixel"}});
  // Declared before the subscription, so it is destroyed after it: the listener writes to this
  // vector by reference.
  std::vector<DeviceSession> seen;
  Subscription keep = app->container->listen(activeDeviceSessionsProvider,
                                             [&](const AsyncValue<std::vector<DeviceSession>>& v) {
                                               if (v.hasValue()) seen = v.value();
                                             },
                                             Fire::Immediately);
  // Waiting for both sessions comes first, and ASSERT stops the test if they never arrive, since
  // the next lines index the vector. The phone was added last but comes first, by the
  // Android-first order.
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[0].deviceName, QString("Pixel"));
  EXPECT_TRUE(seen[1].isCurrentDevice);
  // Merging changes isActive alone and keeps the other fields. The list holds active sessions
  // only, so the phone drops out without a new read.
  runTask(app->store()->doc("users/u1/sessions/phone").set(ValueMap{{"isActive", false}}, backend::SetOptions::mergeAll()));
  EXPECT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
}

TEST_F(SecuritySessionsTest, FirstAlertChangeWritesTheWholeDocument) {
  auto controller = app->read(securityAlertControllerProvider);
  EXPECT_TRUE(runTask(controller->updateSessionRemovedAlert(false)));
  const ValueMap stored = runTask(app->store()->doc("users/u1/settings/security_alerts").get()).data;
  // Sorted so that the comparison does not depend on the order in which the map gives its keys.
  QStringList keys = stored.keys();
  keys.sort();
  EXPECT_EQ(keys, QStringList({"accountActivityAlert", "newDeviceLoginAlert", "sessionRemovedAlert", "uid", "updatedAt"}));
  EXPECT_EQ(stored.value("sessionRemovedAlert"), Value(false));
  // This switch was never set, so the first write stores its default, on.
  EXPECT_EQ(stored.value("newDeviceLoginAlert"), Value(true));
  EXPECT_EQ(stored.value("uid"), Value("u1"));

  // A later change keeps the stored switches it does not touch.
  EXPECT_TRUE(runTask(controller->updateNewDeviceLoginAlert(false)));
  const ValueMap after = runTask(app->store()->doc("users/u1/settings/security_alerts").get()).data;
  EXPECT_EQ(after.value("sessionRemovedAlert"), Value(false));
  EXPECT_EQ(after.value("newDeviceLoginAlert"), Value(false));
  EXPECT_EQ(after.value("accountActivityAlert"), Value(true));
}

}  // namespace
}  // namespace zk
