/*
 * Checks the two steps that follow session monitoring. SessionSecurityService takes the monitor's
 * sign-out event, notifies the user, signs out through AuthRepository and passes the event on; the
 * fixture wires these to real storage and a fake sign-in backend. AuthenticatedSessionBootstrapper
 * decides which checks and sync work run for the current session; its harness supplies every
 * operation as a callback that records its name, so tests compare the exact order of calls.
 */
#include "core/security/session_security_service.h"

#include <gtest/gtest.h>

#include "core/security/session_test_support.h"
#include "features/auth/data/auth_service_adapters.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "platform/async/completer.h"
#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "support/test_support.h"

namespace zk {
namespace {

// The logout clean-up of the sign-out path: the stored session keys go.
class ClearingCleanup : public AuthCleanup {
 public:
  explicit ClearingCleanup(std::shared_ptr<LocalStorageService> storage) : storage_(std::move(storage)) {}
  QCoro::Task<void> stopSync() override { co_return; }
  QCoro::Task<void> prepareForUserLogout(std::optional<QString>, SignInCleanupReason, QString, bool) override {
    // The sign-out test sees this effect through hasActiveSession(), because the repository and
    // the monitor share one storage object.
    co_await storage_->clearAuthData();
  }

 private:
  std::shared_ptr<LocalStorageService> storage_;
};

class RecordingNotifications : public NotificationService {
 public:
  RecordingNotifications() : NotificationService(nullptr, nullptr) {}
  int calls = 0;
  QCoro::Task<void> notifySessionInvalid() override {
    // Counted before the throw, so a test can tell that the notification was attempted although it
    // failed.
    ++calls;
    throw std::runtime_error("toast failed");  // ignored by the service
    // Never reached, but it makes the function a coroutine: the exception is then held by the task
    // and reaches whoever awaits it, instead of leaving the call directly.
    co_return;
  }
};

class SessionSecurityServiceTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    store = test::makeAdminStore(file("backend"));
    auth->user = AuthUser{"u1"};
    storage = std::make_shared<LocalStorageService>(file("docs"));
    blockingWait(storage->saveAuthSession("u1", "s1", "d1", "windows"));
    blockingWait(store->doc("users/u1/sessions/s1").set(ValueMap{{"isActive", true}, {"deviceId", "d1"}, {"deviceType", "windows"}}));
    monitor = std::make_shared<DeviceSessionMonitor>(store, auth, storage,
                                                     std::make_shared<DeviceInfoService>(std::make_shared<test::FakeDeviceInfoReader>()), clock);
    AuthRepository::Dependencies deps;
    deps.auth = auth;
    deps.store = store;
    deps.localState = std::make_shared<LocalStorageAuthState>(storage);
    deps.cleanup = std::make_shared<ClearingCleanup>(storage);
    // A plain pointer, so the clock has to outlive the repository; it is the first member declared
    // and therefore the last destroyed.
    deps.clock = &clock;
    repository = std::make_shared<AuthRepository>(std::move(deps));
    service = std::make_shared<SessionSecurityService>(monitor, repository, notifications);
    // The service is attached before any test starts it, so an event raised during start() already
    // finds it listening.
    service->attach();
    sub = service->events([this](const SessionSecurityEvent& e) { events.push_back(e); });
  }

  VirtualClock clock;
  std::shared_ptr<backend::EmbeddedDocumentStore> store;
  std::shared_ptr<test::FakeAuthBackend> auth = std::make_shared<test::FakeAuthBackend>();
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<DeviceSessionMonitor> monitor;
  std::shared_ptr<AuthRepository> repository;
  std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
  std::shared_ptr<SessionSecurityService> service;
  std::vector<SessionSecurityEvent> events;
  Subscription sub;
};

TEST_F(SessionSecurityServiceTest, AnEndedSessionSignsOutOnceWithoutTouchingTheSessionDocument) {
  blockingWait(service->start());
  // Changes the flag alone. The device fields still match, so the inactive flag is the one reason
  // for the session to end.
  blockingWait(store->doc("users/u1/sessions/s1").update(ValueMap{{"isActive", false}}));
  ASSERT_TRUE(test::waitUntil([&] { return !events.empty(); }));
  // The first event has arrived; the extra time would let a duplicate show up before the counts
  // are read.
  test::runEventsFor(150);
  // Must stop the test on a mismatch, since the next line reads the first element.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].requiresSignOut);
  EXPECT_EQ(notifications->calls, 1);
  // The sign-out went ahead although the notification threw.
  EXPECT_EQ(auth->signOuts, 1);
  EXPECT_FALSE(storage->hasActiveSession());
  const auto doc = blockingWait(store->doc("users/u1/sessions/s1").get());
  // A session ended from elsewhere is already closed in the store, so this sign-out must not write
  // its own reason into the document.
  EXPECT_FALSE(doc.data.contains("logoutReason"));
}

TEST_F(SessionSecurityServiceTest, ASignOutEventOfAnotherUserIsDropped) {
  blockingWait(service->start());
  // The user changes after monitoring has begun for "u1". The event then raised names "u1", and
  // acting on it would sign out the wrong person.
  auth->user = AuthUser{"someone-else"};
  blockingWait(store->doc("users/u1/sessions/s1").remove());
  test::runEventsFor(200);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(auth->signOuts, 0);
}

// ---- the bootstrapper ------------------------------------------------------------

struct BootstrapHarness {
  // The callbacks read these fields when they run, so a test changes the session by assigning to
  // them between refreshes. The callbacks hold the harness's address, so it must stay in place
  // while the bootstrapper is in use.
  QString uid = "u1", sessionId = "s1", businessId = "b1";
  bool ready = true;
  bool valid = true;
  std::vector<QString> calls;
  std::optional<Completer<void>> gate;  // holds startSessionChecks while set

  AuthenticatedSessionBootstrapper::Operations ops() {
    AuthenticatedSessionBootstrapper::Operations o;
    o.readUserId = [this] { return uid; };
    o.readSessionId = [this] { return sessionId; };
    o.readBusinessId = [this] { return businessId; };
    o.isSessionReady = [this] { return ready; };
    o.startSessionChecks = [this]() -> QCoro::Task<void> {
      // Recorded before the wait, so a check that is being held already shows in the list.
      calls.push_back("checks");
      if (gate) co_await gate->wait();
    };
    o.validateSession = [this]() -> QCoro::Task<bool> {
      calls.push_back("validate");
      co_return valid;
    };
    o.stopSessionChecks = [this]() -> QCoro::Task<void> {
      calls.push_back("stopChecks");
      co_return;
    };
    // The ids are taken by value, so the coroutine owns them. They are logged as user, business
    // and session: "sync u1/b1/s1".
    o.startSync = [this](QString u, QString b, QString s) -> QCoro::Task<void> {
      calls.push_back("sync " + u + "/" + b + "/" + s);
      co_return;
    };
    o.startCustomerSync = [this]() -> QCoro::Task<void> {
      calls.push_back("customers");
      co_return;
    };
    o.stopSync = [this]() -> QCoro::Task<void> {
      calls.push_back("stopSync");
      co_return;
    };
    // An error adds an entry too, so a test that compares the whole list also proves that none was
    // reported.
    o.reportError = [this](std::exception_ptr) { calls.push_back("error"); };
    return o;
  }
};

// The second start() adds nothing to the list. No operation suspends here, so the whole sequence
// has finished when the first start() returns.
TEST(AuthenticatedSessionBootstrapperTest, ReadyWithABusinessStartsChecksThenSync) {
  BootstrapHarness h;
  auto b = std::make_shared<AuthenticatedSessionBootstrapper>(h.ops());
  b->start();
  b->start();
  EXPECT_EQ(h.calls, (std::vector<QString>{"checks", "validate", "sync u1/b1/s1", "customers"}));
}

TEST(AuthenticatedSessionBootstrapperTest, EmptyBusinessOrFailedValidationStopsTheSync) {
  BootstrapHarness h;
  h.businessId.clear();
  auto b = std::make_shared<AuthenticatedSessionBootstrapper>(h.ops());
  // Without a business the session is still checked and validated; it is the sync that is stopped.
  blockingWait(b->refresh());
  EXPECT_EQ(h.calls, (std::vector<QString>{"checks", "validate", "stopSync"}));
  h.calls.clear();
  // The business is restored first, so the failed validation is the sole reason for stopping the
  // sync this time.
  h.businessId = "b1";
  h.valid = false;
  blockingWait(b->refresh());
  EXPECT_EQ(h.calls, (std::vector<QString>{"checks", "validate", "stopSync"}));
  h.calls.clear();
  h.ready = false;
  blockingWait(b->refresh());
  // A session that is not ready is not validated at all: its checks are stopped, then the sync.
  EXPECT_EQ(h.calls, (std::vector<QString>{"stopChecks", "stopSync"}));
}

// Requests made during a running refresh are merged: however many arrive, one more round picks up
// the latest state.
TEST(AuthenticatedSessionBootstrapperTest, ChangesDuringARefreshCauseExactlyOneMore) {
  BootstrapHarness h;
  h.gate = Completer<void>();
  auto b = std::make_shared<AuthenticatedSessionBootstrapper>(h.ops());
  // The probe starts the refresh without waiting for it. Blocking here would hang, because the
  // gate is opened further down in this same test.
  auto first = probe(b->refresh());
  // These two return while the first refresh is still held, and the list shows that neither began
  // checks of its own.
  blockingWait(b->refresh());
  blockingWait(b->refresh());
  EXPECT_EQ(h.calls, std::vector<QString>{"checks"});
  // The copy shares its state with the completer being awaited, so completing it releases the held
  // check. The member is emptied first, so the repeated round finds no gate.
  auto gate = *h.gate;
  h.gate.reset();
  gate.complete();
  ASSERT_TRUE(first.isDone());
  // Two rounds for three requests: the held one, and a single repeat for both calls made
  // meanwhile. Both are finished when complete() returns.
  EXPECT_EQ(std::count(h.calls.begin(), h.calls.end(), QString("checks")), 2);
  EXPECT_FALSE(b->isRefreshing());
}

}  // namespace
}  // namespace zk
