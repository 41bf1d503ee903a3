/*
 * Runs the controller that takes a signed-in user to their first route, over a real repository, an
 * embedded store in a temporary folder and fakes for the rest. The fixture wires these together,
 * and a test sets the backend user, the stored documents and the account status before it starts a
 * run. What came of it is read from the controller's state, the account session's phase and the
 * local values. The device information waits at a gate, which lets a test act in the middle of a
 * run. The last test covers logout over the same repository and session.
 */
#include "features/auth/presentation/providers/auth_processing_controller.h"

#include <gtest/gtest.h>

#include "features/auth/auth_fakes.h"
#include "features/auth/domain/providers/logout_controller.h"
#include "platform/async/completer.h"
#include "platform/backend/auth/task_runner.h"

namespace zk {
namespace {

// A device information source that waits until released.
class GatedDevice : public SignInDeviceInfoSource {
 public:
  QCoro::Task<SignInDeviceInfo> loadDeviceInfo() override {
    // Counted before the wait, so calls == 1 tells a test that a run has arrived at the gate.
    ++calls;
    // Copies of a Completer share one completion, so completing gate releases this one. A gate
    // that is already complete lets later calls straight through.
    Completer<void> g = gate;
    co_await g;
    co_return SignInDeviceInfo{"pc-1", "PC", "windows", "windows", "1.0.0+1"};
  }
  Completer<void> gate;
  int calls = 0;
};

class AuthProcessingTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Building the world also points its clean-up at its local state. The world's own repository
    // stays idle here; the one built below uses the gated device instead.
    world = std::make_unique<test::AuthWorld>(path());
    AuthRepository::Dependencies d;
    d.auth = world->auth;
    d.store = world->store;
    d.localState = world->state;
    d.cleanup = world->cleanup;
    d.deviceInfo = device;
    repository = std::make_shared<AuthRepository>(d);
    AuthProcessingController::Dependencies p;
    p.repository = repository;
    p.localState = world->state;
    p.cleanup = world->cleanup;
    // Reads status when it is called, so a test can change the account between two runs of one
    // controller.
    p.accountStatus = [this](QString) -> QCoro::Task<AccountStatusSnapshot> {
      auto copy = status;
      co_return copy;
    };
    p.startSync = [this](QString, QString businessId, QString) -> QCoro::Task<void> {
      synced << businessId;
      co_return;
    };
    p.accountSession = session;
    controller = std::make_unique<AuthProcessingController>(p);
    // As the cache life cycle's clean-up does first.
    world->cleanup->invalidateSession = [this] {
      // The check avoids a second sign-out of a session that is already out. An extra one during
      // the clean-up counts as the user leaving and makes the run stale, as the blocked-account
      // test shows.
      if (session->phase() != SignInAccountSession::Phase::signedOut) session->markSignedOut();
    };
  }
  void put(const QString& path, ValueMap data) { test::runTask(world->store->doc(path).set(std::move(data))); }
  void run() {
    // Opened before the run starts, so the run passes the device step without stopping. It stays
    // open for later runs in the same test.
    device->gate.complete();
    test::runTask(controller->processCurrentUser());
  }

  std::unique_ptr<test::AuthWorld> world;
  std::shared_ptr<GatedDevice> device = std::make_shared<GatedDevice>();
  std::shared_ptr<AuthRepository> repository;
  std::shared_ptr<test::TestAccountSession> session = std::make_shared<test::TestAccountSession>();
  std::unique_ptr<AuthProcessingController> controller;
  AccountStatusSnapshot status;
  QStringList synced;
};

TEST_F(AuthProcessingTest, WithoutABackendUserTheRouteIsLogin) {
  // Left over from an earlier user; the run must remove it on its way to the login route.
  world->state->values["currentUserId"] = "old";
  run();
  EXPECT_EQ(controller->state().successRoute, QString("/login"));
  EXPECT_EQ(controller->state().currentMessage, "Please sign in to continue.");
  EXPECT_TRUE(world->state->values.isEmpty());
}

TEST_F(AuthProcessingTest, ACompletedSetupWithItsBusinessReachesTheDashboardAndReady) {
  world->auth->current = AuthUser{"u1"};
  // The user document below names b1 as the active business, and this document is what makes that
  // name good. Without it the run ends in the setup instead, as the next test shows.
  put("businesses/b1", test::retailerBusinessDoc("b1", "u1"));
  put("users/u1", test::userDoc("u1", {{"isBusinessProfileCompleted", true}, {"activeBusinessId", "b1"}}));
  run();
  EXPECT_EQ(controller->state().successRoute, QString("/dashboard"));
  EXPECT_FALSE(controller->state().isLoading);
  EXPECT_EQ(session->phase(), SignInAccountSession::Phase::ready);
  EXPECT_EQ(synced, QStringList{"b1"});
  EXPECT_EQ(world->state->values.value("activeBusinessId"), "b1");
}

TEST_F(AuthProcessingTest, AMissingActiveBusinessLeadsToSetupAndADeletedAccountIsSentAway) {
  world->auth->current = AuthUser{"u1"};
  // No document exists at businesses/gone, so the finished setup does not count. The run must also
  // drop the same id from the local values.
  put("users/u1", test::userDoc("u1", {{"isBusinessProfileCompleted", true}, {"activeBusinessId", "gone"}}));
  world->state->values["activeBusinessId"] = "gone";
  run();
  EXPECT_EQ(controller->state().successRoute, QString("/business-setup"));
  EXPECT_EQ(session->phase(), SignInAccountSession::Phase::initializing);
  EXPECT_FALSE(world->state->values.contains("activeBusinessId"));

  controller->reset();
  status.isDeleted = true;
  test::runTask(controller->processCurrentUser());
  // The clean-up signs the account session out itself; the run still reaches its ending.
  EXPECT_EQ(controller->state().successRoute, QString("/account-deleted"));
  EXPECT_FALSE(controller->state().isLoading);
  // The reason stands between colons in the recorded entry, as in "logout:u1:-:3:clearDrafts".
  EXPECT_TRUE(world->cleanup->calls.last().contains(":3:"));  // accountDeleted
}

TEST_F(AuthProcessingTest, ASignOutDuringTheRunLeavesItStaleAndASecondCallIsDropped) {
  world->auth->current = AuthUser{"u1"};
  put("users/u1", test::userDoc("u1"));
  auto first = controller->processCurrentUser();
  auto second = controller->processCurrentUser();  // dropped while the first runs
  // Waits until the first run stands at the gate, so that the sign-out below lands in the middle
  // of it and not before it.
  ASSERT_TRUE(test::waitUntil([this] { return device->calls == 1; }, 5000));
  session->markSignedOut();
  device->gate.complete();
  test::runTask(std::move(first));
  test::runTask(std::move(second));
  // Still one: the second call ended without reaching the device step.
  EXPECT_EQ(device->calls, 1);
  EXPECT_FALSE(controller->state().successRoute);
  EXPECT_TRUE(controller->state().isLoading);  // left as it was
  EXPECT_EQ(session->phase(), SignInAccountSession::Phase::signedOut);
}

TEST_F(AuthProcessingTest, ABlockedAccountFailsTheRunAndMarksTheSessionFailed) {
  world->auth->current = AuthUser{"u1"};
  put("users/u1", test::userDoc("u1"));
  status.accountStatus = QStringLiteral("blocked");
  run();
  ASSERT_TRUE(controller->state().error);
  EXPECT_EQ(controller->state().error->code, QString("user-blocked"));
  EXPECT_EQ(controller->state().currentMessage, "Authentication could not be completed.");
  EXPECT_FALSE(controller->state().isLoading);
  // The clean-up has signed the session out by now, and the run then marks it failed. That one
  // sign-out does not make the run stale.
  EXPECT_EQ(session->phase(), SignInAccountSession::Phase::failed);

  // A sign-out while the clean-up runs still makes the run stale.
  controller->reset();
  // Replaces the guarded version from SetUp. One sign-out is the clean-up's own and the run goes
  // on to its error; the second makes the run stale, so it writes no error and leaves isLoading
  // true.
  world->cleanup->invalidateSession = [this] {
    session->markSignedOut();  // the clean-up's own
    session->markSignedOut();  // and the user's
  };
  test::runTask(controller->processCurrentUser());
  EXPECT_TRUE(controller->state().isLoading);
  EXPECT_FALSE(controller->state().error);
  EXPECT_EQ(session->phase(), SignInAccountSession::Phase::signedOut);
}

TEST_F(AuthProcessingTest, LogoutSignsTheSessionOutFirstAndSurvivesTheTokenStep) {
  world->auth->current = AuthUser{"u1"};
  // Moves the session out of its signed-out phase, so that the phase seen in the token step can
  // come from the logout alone.
  session->beginInitialization();
  // Stays -1 if the token step is not run, which then fails the comparison below.
  int phaseAtTokenStep = -1;
  LogoutController::Dependencies d;
  d.repository = repository;
  d.accountSession = session;
  d.markPushTokenInactive = [&]() -> QCoro::Task<void> {
    phaseAtTokenStep = static_cast<int>(session->phase());
    throw std::runtime_error("no token");
    // Not reached, but it makes the lambda a coroutine. Without it the exception would leave the
    // call itself instead of the task that the logout awaits.
    co_return;
  };
  d.hasLocalDrafts = []() -> QCoro::Task<bool> { co_return true; };
  LogoutController logout(d);
  test::runTask(logout.call());
  EXPECT_EQ(phaseAtTokenStep, static_cast<int>(SignInAccountSession::Phase::signedOut));
  // The backend sign-out still took place after the token step threw.
  EXPECT_EQ(world->auth->signOuts, 1);
  EXPECT_TRUE(test::runTask(logout.hasLocalDrafts()));
}

}  // namespace
}  // namespace zk
