// Every awaited step of the account processing, held up in turn: a step the
// sign-in needs ends the run at its limit in the failed state with its retry,
// and the retry then gets through; a follow-up (a notice, the heartbeat, the
// profile refresh) is dropped at its limit and the run goes on.
#include <gtest/gtest.h>

#include "features/auth/domain/sign_in_time_limits.h"
#include "features/auth/presentation/providers/auth_processing_controller.h"
#include "features/auth/sign_in_gates.h"
#include "platform/async/task_probe.h"
#include "platform/backend/auth/task_runner.h"

namespace zk {
namespace {

using namespace std::chrono_literals;

// The processing run over an embedded store in a folder, every step gated,
// on a clock of its own.
struct ProcessingWorld {
  explicit ProcessingWorld(const QString& folder)
      : embedded(test::openTestStore(folder)), store(std::make_shared<test::GatedStore>(embedded, gates)) {
    AuthRepository::Dependencies d =
        test::fakeRepositoryDependencies(auth, store, state, cleanup, device, notices, &sessions);
    d.clock = &clock;
    repository = std::make_shared<AuthRepository>(d);

    AuthProcessingController::Dependencies p;
    p.repository = repository;
    p.localState = state;
    p.cleanup = cleanup;
    p.accountStatus = [this](QString) -> QCoro::Task<AccountStatusSnapshot> {
      QCoro::Task<void> wait = gates->pass(QStringLiteral("account status"));
      co_await wait;
      AccountStatusSnapshot copy = status;
      co_return copy;
    };
    p.businessScopeChanged = [this](QString, std::optional<QString>) -> QCoro::Task<void> {
      QCoro::Task<void> wait = gates->pass(QStringLiteral("business scope"));
      co_await wait;
    };
    p.startSync = [this](QString, QString businessId, QString) -> QCoro::Task<void> {
      QCoro::Task<void> wait = gates->pass(QStringLiteral("start sync"));
      co_await wait;
      synced << businessId;
    };
    p.accountSession = session;
    p.clock = &clock;
    controller = std::make_unique<AuthProcessingController>(p);
    auth->current = AuthUser{"u1", QStringLiteral("asha@example.in")};
  }

  void put(const QString& docPath, ValueMap data) { test::runTask(embedded->doc(docPath).set(std::move(data))); }

  // A user who set up a business on another computer.
  void withBusiness() {
    put("businesses/b1", test::retailerBusinessDoc("b1", "u1"));
    put("users/u1", test::userDoc("u1", {{"isBusinessProfileCompleted", true}, {"activeBusinessId", "b1"}}));
  }

  // First: what waits on it is never resumed once the rest has gone.
  VirtualClock clock;
  std::shared_ptr<test::StepGates> gates = std::make_shared<test::StepGates>(clock);
  std::shared_ptr<backend::EmbeddedDocumentStore> embedded;
  std::shared_ptr<test::GatedStore> store;
  std::shared_ptr<test::GatedAuthBackend> auth = std::make_shared<test::GatedAuthBackend>(gates);
  std::shared_ptr<test::GatedLocalState> state = std::make_shared<test::GatedLocalState>(gates);
  std::shared_ptr<test::GatedCleanup> cleanup = std::make_shared<test::GatedCleanup>(gates);
  std::shared_ptr<test::GatedDeviceInfo> device = std::make_shared<test::GatedDeviceInfo>(gates);
  std::shared_ptr<test::GatedNotices> notices = std::make_shared<test::GatedNotices>(gates);
  std::shared_ptr<test::TestAccountSession> session = std::make_shared<test::TestAccountSession>();
  std::shared_ptr<AuthRepository> repository;
  std::unique_ptr<AuthProcessingController> controller;
  AccountStatusSnapshot status;
  QStringList synced;
  int sessions = 0;
};

using SignInTimeLimitTest = test::TempDirTest;

TEST_F(SignInTimeLimitTest, EachStepHeldUpEndsAtItsLimitAndTheRetryGetsThrough) {
  struct Case {
    const char* step;
    int nth;            // which call of that step
    bool returning;     // a user with a business, else a first run
    bool needed;        // the run fails without it; else it goes on without it
  };
  const Case cases[] = {
      {"get users", 1, false, true},                // the profile
      {"commit users", 1, false, true},             // the new profile
      {"account status", 1, false, true},
      {"get users", 2, false, true},                // the setup status
      {"device info", 1, false, true},
      {"query sessions", 1, false, true},           // this device's active sessions
      {"query sessions", 2, false, true},           // its ended ones
      {"commit sessions", 1, false, true},          // the session batch
      {"bind device session", 1, false, true},
      {"new device notice", 1, false, false},
      {"save auth session", 1, false, true},
      {"commit sessions", 2, false, false},         // the heartbeat
      {"clear business context", 1, false, true},
      {"commit users", 1, true, false},             // the profile refresh
      {"get businesses", 1, true, true},
      {"business scope", 1, true, true},
      {"save business context", 1, true, true},
      {"start sync", 1, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " #" + std::to_string(c.nth) + (c.returning ? " (returning)" : " (first run)"));
    ProcessingWorld w(path() + QStringLiteral("/case%1").arg(++n));
    auto& gates = w.gates;
    auto& clock = w.clock;
    auto& controller = w.controller;
    if (c.returning) w.withBusiness();
    const QString done = c.returning ? QStringLiteral("/dashboard") : QStringLiteral("/business-setup");
    const std::chrono::milliseconds limit = c.needed ? kSignInStepLimit : kSignInFollowUpLimit;

    gates->hold(QString::fromLatin1(c.step), c.nth);
    auto run = probe(controller->processCurrentUser());
    ASSERT_TRUE(gates->reached(QString::fromLatin1(c.step))) << gates->passed().join(", ").toStdString();
    clock.advance(limit - 1ms);
    EXPECT_FALSE(run.isDone());
    EXPECT_TRUE(controller->state().isLoading);
    clock.advance(1ms);
    ASSERT_TRUE(run.isDone());
    const AuthProcessingState ended = controller->state();
    EXPECT_FALSE(ended.isLoading);
    if (!c.needed) {
      EXPECT_EQ(ended.successRoute, done);
      EXPECT_FALSE(ended.error);
      continue;
    }
    ASSERT_TRUE(ended.error);
    EXPECT_EQ(ended.error->code, kSignInTimeoutCode);
    EXPECT_EQ(ended.error->message,
              "Signing in is taking too long. Please check your connection and try again.");
    EXPECT_EQ(ended.currentMessage, "Authentication could not be completed.");
    EXPECT_FALSE(ended.successRoute);
    EXPECT_EQ(w.session->phase(), SignInAccountSession::Phase::failed);

    // "Try Reconnecting" once the step answers again.
    gates->releaseAll();
    controller->reset();
    auto retry = probe(controller->processCurrentUser());
    ASSERT_TRUE(retry.isDone());
    EXPECT_EQ(controller->state().successRoute, done);
    EXPECT_FALSE(controller->state().error);
  }
}

TEST_F(SignInTimeLimitTest, AFailedRunWhoseCleanUpHangsStillShowsItsFailure) {
  ProcessingWorld w(path());
  w.status.accountStatus = QStringLiteral("blocked");
  w.put("users/u1", test::userDoc("u1"));
  w.gates->hold(QStringLiteral("stop sync"));
  auto run = probe(w.controller->processCurrentUser());
  ASSERT_TRUE(w.gates->reached(QStringLiteral("stop sync")));
  w.clock.advance(kSignInFollowUpLimit);
  ASSERT_TRUE(run.isDone());
  ASSERT_TRUE(w.controller->state().error);
  EXPECT_EQ(w.controller->state().error->code, QString("user-blocked"));
  EXPECT_FALSE(w.controller->state().isLoading);
}

}  // namespace
}  // namespace zk
