/*
 * Runs SecurityNotificationService against an embedded document store in a temporary folder and
 * reads back the notices it writes under users/<uid>/notifications. Before most notices the user's
 * settings document, users/<uid>/settings/security_alerts, decides whether anything is written.
 * Two pieces of shared state steer the tests: signedIn, which the store consults as the current
 * user and which must match the uid being written, and the virtual clock, which supplies the
 * creation time and the number in the notice id.
 */
#include "features/settings/data/services/security_notification_service.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include "core/platform/device_info_service.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/backend/embedded_document_store.h"
#include "shared/models/app_exception.h"
#include "shared/models/app_notification.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;

class SecurityNotificationServiceTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    backend::EmbeddedDocumentStore::Options options;
    options.dataFolder = path();
    store = std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
    // The lambda reads the member when it is called, so a test switches user just by assigning
    // signedIn, with no need to rebuild the store.
    store->setCurrentUserProvider([this] { return signedIn; });
    service = std::make_unique<SecurityNotificationService>(store, &clock);
  }

  // Writes through the same store as the service, so signedIn should already be this uid when it
  // is called.
  void setAlerts(const QString& uid, ValueMap settings) {
    runTask(store->doc("users/" + uid + "/settings/security_alerts").set(std::move(settings)));
  }
  std::vector<backend::DocumentSnapshot> notices(const QString& uid) {
    return runTask(store->collection("users/" + uid + "/notifications").get()).docs;
  }
  // Sorted, so comparisons do not depend on the order in which the store returns documents.
  // Duplicates are kept, so a notice written twice under different ids shows up as an extra entry.
  QStringList noticeTypes(const QString& uid) {
    QStringList types;
    for (const auto& doc : notices(uid)) types << doc.data.value("type").toString();
    types.sort();
    return types;
  }

  QString signedIn = "u1";
  // Declared before service, which holds a pointer to it, and therefore destroyed later.
  VirtualClock clock{QDateTime(QDate(2024, 6, 10), QTime(6, 13, 20), QTimeZone::utc())};
  std::shared_ptr<backend::EmbeddedDocumentStore> store;
  std::unique_ptr<SecurityNotificationService> service;
};

TEST_F(SecurityNotificationServiceTest, NewDeviceNoticeIsStoredWithEveryField) {
  // Moves the clock after the service was built, so a time captured in the constructor would not
  // match. Counted in microseconds from 1970, 06:13:20.005 is 1718000000005000, the number that
  // ends the id.
  clock.advance(std::chrono::milliseconds(5));
  const std::int64_t micros = clock.nowMicros();
  runTask(service->notifyNewDeviceLogin("Windows", "u1"));

  const auto docs = notices("u1");
  ASSERT_EQ(docs.size(), 1u);
  const QString id = "security_new_device_login_" + QString::number(micros);
  EXPECT_EQ(docs[0].id, id);
  const ValueMap& d = docs[0].data;
  EXPECT_EQ(d.value("notificationId"), Value(id));
  EXPECT_TRUE(d.value("uid").isNull());
  EXPECT_EQ(d.value("type"), Value("security_new_device_login"));
  EXPECT_EQ(d.value("title"), Value("New device login"));
  // The body names the system this machine runs, while the data map below keeps the device type
  // that was passed in.
  EXPECT_EQ(d.value("body"), Value("Your account was opened on a new " + thisMachine().system + " device."));
  EXPECT_EQ(d.value("data"), Value(ValueMap{{"deviceType", "Windows"}}));
  EXPECT_EQ(d.value("isRead"), Value(false));
  EXPECT_EQ(d.value("createdAt"), Value(Timestamp::fromMicros(micros)));
  EXPECT_EQ(d.value("businessId"), Value(""));
  EXPECT_EQ(d.value("targetScreen"), Value("/settings/security"));
  // The explicit 64-bit type makes the comparison one between integer values.
  EXPECT_EQ(d.value("priority"), Value(std::int64_t{3}));
  for (const char* key : {"orderId", "senderBusinessId", "receiverBusinessId", "campaignId"}) {
    // Both checks are needed: the key has to be present and it has to hold null.
    ASSERT_TRUE(d.contains(key)) << key;
    EXPECT_TRUE(d.value(key).isNull()) << key;
  }
  // The notification list reads it like any other notice.
  const AppNotification read = AppNotification::fromJson(d);
  EXPECT_EQ(read.businessId, "");
  EXPECT_FALSE(read.isRead);
}

TEST_F(SecurityNotificationServiceTest, DeviceLabelsAndSessionReplacedText) {
  struct Case {
    const char* deviceType;
    const char* label;
  };
  // The desktop's sessions are of the "windows" kind, named by the system it runs.
  const QByteArray desktop = (thisMachine().system + " device").toUtf8();
  // Matching ignores case, as the three spellings of "android" show. An unknown or empty type
  // falls back to plain "device".
  for (const Case& c : {Case{"android", "Android device"}, Case{"ANDROID", "Android device"},
                        Case{"Android", "Android device"}, Case{"windows", desktop.constData()},
                        Case{"linux", "device"}, Case{"", "device"}})
    EXPECT_EQ(SecurityNotificationService::deviceLabel(c.deviceType), c.label) << c.deviceType;

  runTask(service->notifySessionReplaced("ANDROID", "u1"));
  const auto docs = notices("u1");
  ASSERT_EQ(docs.size(), 1u);
  // Just the prefix is compared here; the clock number that follows is covered by the new-device
  // test.
  EXPECT_TRUE(docs[0].id.startsWith("security_session_replaced_"));
  EXPECT_EQ(docs[0].data.value("title"), Value("Session replaced"));
  EXPECT_EQ(docs[0].data.value("body"), Value("An older Android device session was replaced by a new login."));
  // The caller's text is kept as it was given.
  EXPECT_EQ(docs[0].data.value("data"), Value(ValueMap{{"deviceType", "ANDROID"}}));
}

TEST_F(SecurityNotificationServiceTest, AlertSettingsGateTheNewDeviceNotice) {
  struct Case {
    const char* name;
    std::optional<ValueMap> settings;  // none: no settings document
    bool written;
  };
  // The notice is on by default: a missing document, a missing key, null or a number leaves it on,
  // even the number 0. A boolean counts as it is. Text switches it on only when it reads "true" in
  // any case, so "yes" means off.
  const std::vector<Case> cases = {
      {"no document", std::nullopt, true},
      {"empty document", ValueMap{}, true},
      {"key missing", ValueMap{{"sessionRemovedAlert", false}}, true},
      {"true", ValueMap{{"newDeviceLoginAlert", true}}, true},
      {"false", ValueMap{{"newDeviceLoginAlert", false}}, false},
      {"text true", ValueMap{{"newDeviceLoginAlert", "true"}}, true},
      {"text TRUE", ValueMap{{"newDeviceLoginAlert", "TRUE"}}, true},
      {"text false", ValueMap{{"newDeviceLoginAlert", "false"}}, false},
      {"text FALSE", ValueMap{{"newDeviceLoginAlert", "FALSE"}}, false},
      {"other text", ValueMap{{"newDeviceLoginAlert", "yes"}}, false},
      {"number 0", ValueMap{{"newDeviceLoginAlert", std::int64_t{0}}}, true},
      {"null", ValueMap{{"newDeviceLoginAlert", Value()}}, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Every case gets its own user, from user0 upward, so notices and settings of one case cannot
    // affect the count in the next. signedIn has to change before the settings are written.
    const QString uid = QStringLiteral("user%1").arg(n++);
    signedIn = uid;
    if (c.settings) setAlerts(uid, *c.settings);
    // The rule is checked twice, first directly through the static function and then through a
    // real notice, so a service that ignored its own rule would fail.
    EXPECT_EQ(SecurityNotificationService::isAllowed(c.settings, SecurityAlertPreference::newDeviceLogin), c.written)
        << c.name;
    runTask(service->notifyNewDeviceLogin("windows", uid));
    EXPECT_EQ(notices(uid).size(), c.written ? 1u : 0u) << c.name;
  }
}

TEST_F(SecurityNotificationServiceTest, EachNoticeFollowsItsOwnSwitch) {
  // The sessionRemovedAlert key is left out and so counts as on. Of the six calls below, the
  // new-device notice is stopped by its own switch, and the two deletion notices and the logout
  // notice by accountActivityAlert.
  setAlerts("u1", ValueMap{{"newDeviceLoginAlert", false}, {"accountActivityAlert", "FALSE"}});
  runTask(service->notifyNewDeviceLogin("windows", "u1"));
  runTask(service->notifySessionReplaced("windows", "u1"));
  runTask(service->notifyAccountDeletionRequested("r1", "u1"));
  runTask(service->notifyAccountDeletionCancelled("r1", "u1"));
  runTask(service->notifyLogoutAllDevices("u1"));
  clock.advance(std::chrono::milliseconds(1));
  runTask(service->notifySessionRemoved("u1"));
  EXPECT_EQ(noticeTypes("u1"), QStringList({"security_session_removed", "security_session_replaced"}));

  // Now the switches are turned round: 0 is not a boolean or text, so account activity is allowed
  // again, while session notices are off.
  setAlerts("u1", ValueMap{{"sessionRemovedAlert", false}, {"accountActivityAlert", std::int64_t{0}}});
  runTask(service->notifyAccountDeletionRequested("r1", "u1"));
  clock.advance(std::chrono::milliseconds(1));
  runTask(service->notifyAccountDeletionCancelled("r1", "u1"));
  runTask(service->notifyLogoutAllDevices("u1"));
  runTask(service->notifySessionReplaced("windows", "u1"));
  // The second replaced call ran at a later clock time and would have had a new id, so the single
  // security_session_replaced entry shows that sessionRemovedAlert governs that notice too.
  EXPECT_EQ(noticeTypes("u1"), QStringList({"account_deletion_cancelled", "account_deletion_requested",
                                             "security_logout_all_devices", "security_session_removed",
                                             "security_session_replaced"}));
}

TEST_F(SecurityNotificationServiceTest, DeletionAndSignOutNotices) {
  // No settings document exists and the clock stands still, so all four notices are allowed and
  // share one instant. The count of 4 below shows that their ids still differ.
  runTask(service->notifyAccountDeletionRequested("req-7", "u1"));
  runTask(service->notifyAccountDeletionCancelled("req-7", "u1"));
  runTask(service->notifyLogoutAllDevices("u1"));
  runTask(service->notifySessionRemoved("u1"));
  struct Expected {
    const char* title;
    const char* body;
    const char* target;
    std::int64_t priority;
    bool hasRequest;
  };
  // Keyed by type, so each stored document finds its own row whatever order the store returns.
  const QMap<QString, Expected> expected = {
      {"account_deletion_requested",
       {"Account deletion request submitted", "Your request has been submitted and is pending admin review.",
        "/settings/security/account-deletion", 3, true}},
      {"account_deletion_cancelled",
       {"Account deletion request cancelled", "Your account deletion request has been cancelled.",
        "/settings/security/account-deletion", 2, true}},
      {"security_logout_all_devices",
       {"All devices logged out", "Your account was logged out from all devices.", "/settings/security", 3, false}},
      {"security_session_removed",
       {"Device logged out", "A device session was removed from your account.", "/settings/security", 3, false}},
  };
  const auto docs = notices("u1");
  ASSERT_EQ(docs.size(), 4u);
  for (const auto& doc : docs) {
    const QString type = doc.data.value("type").toString();
    // Must stop the test here: looking up an unknown key in a const QMap gives a default entry,
    // whose text pointers are null.
    ASSERT_TRUE(expected.contains(type)) << type.toStdString();
    // The lookup on a const QMap returns a copy, and binding it to a const reference keeps that
    // copy alive for this pass of the loop.
    const Expected& e = expected[type];
    EXPECT_EQ(doc.data.value("title"), Value(e.title));
    EXPECT_EQ(doc.data.value("body"), Value(e.body));
    EXPECT_EQ(doc.data.value("targetScreen"), Value(e.target));
    EXPECT_EQ(doc.data.value("priority"), Value(e.priority)) << type.toStdString();
    // A notice without a request carries an empty map, not null.
    EXPECT_EQ(doc.data.value("data"), e.hasRequest ? Value(ValueMap{{"requestId", "req-7"}}) : Value(ValueMap{}));
  }
}

TEST_F(SecurityNotificationServiceTest, FailuresReachTheCaller) {
  // Another user's list is refused by the store.
  signedIn = "u2";
  try {
    runTask(service->notifyNewDeviceLogin("windows", "u1"));
    FAIL() << "wrote into another user's notifications";
  } catch (const BackendException& e) {
    // The store's own exception arrives with its code intact, so the service neither swallows nor
    // replaces it.
    EXPECT_EQ(e.code(), "permission-denied");
  }
  // A uid that is not one path segment never becomes a path.
  for (const QString& uid : {QString(), QStringLiteral("u2/settings/x")}) {
    try {
      runTask(service->notifySessionRemoved(uid));
      FAIL() << uid.toStdString();
    } catch (const AppException& e) {
      EXPECT_EQ(e.codeOr(), "invalid-argument");
    }
  }
  // Signing in as the owner again leaves the lost connection as the sole reason for the next
  // failure.
  signedIn = "u1";
  store->setOnline(false);
  try {
    runTask(service->notifyLogoutAllDevices("u1"));
    FAIL() << "an offline write succeeded";
  } catch (const BackendException& e) {
    EXPECT_EQ(e.code(), "unavailable");
  }
  // Back online before reading, so the empty list reflects what is stored: none of the failed
  // calls left a notice for u1.
  store->setOnline(true);
  EXPECT_TRUE(notices("u1").empty());
}

}  // namespace
}  // namespace zk
