// Every awaited step of the account processing, held up in turn: a step the
// sign-in needs ends the run at its limit in the failed state with its retry,
// and the retry then gets through; a follow-up (a notice, the heartbeat, the
// profile refresh) is dropped at its limit and the run goes on.
#include <gtest/gtest.h>

#include "features/auth/domain/sign_in_failures.h"
#include "features/auth/domain/sign_in_time_limits.h"
#include "features/auth/domain/providers/logout_controller.h"
#include "features/auth/presentation/providers/auth_processing_controller.h"
#include "features/auth/sign_in_gates.h"
#include "platform/async/task_probe.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/backend/remote/remote_http.h"
#include "platform/errors.h"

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
    d.serverAddress = QStringLiteral("backend.shop.example:8443");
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
  backend::DocumentSnapshot get(const QString& docPath) { return test::runTask(embedded->doc(docPath).get()); }

  // "Back to Sign In": the logout every logout button calls.
  QCoro::Task<void> backToSignIn() {
    LogoutController::Dependencies l;
    l.repository = repository;
    l.accountSession = session;
    l.clock = &clock;
    LogoutController logout(l);
    QCoro::Task<void> running = logout.call();
    co_await running;
  }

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

// The session batch of a sign-in that failed, whether or not it landed:
// "Back to Sign In" ends what may have been written, so no other device lists
// this one as signed in, and writes no record of a session that never was.
TEST_F(SignInTimeLimitTest, BackToSignInEndsTheSessionAFailedRunMayHaveWritten) {
  const auto storeError = [](const QString& code, const QString& message) {
    return std::make_exception_ptr(BackendException(code, message));
  };
  struct Case {
    const char* name;
    const char* step;  // held without an error
    std::exception_ptr error;
    QString code;
    bool written;
  };
  const Case cases[] = {
      {"the answer never comes", "answer commit sessions", nullptr, kSignInTimeoutCode, true},
      {"the server did not confirm it", "answer commit sessions",
       storeError("deadline-exceeded", backend::remote::kChangeUnconfirmedMessage), sign_in_failure_code::kUnconfirmed,
       true},
      {"the server was not reached", "commit sessions",
       storeError("unavailable", backend::remote::kServerUnreachableMessage),
       sign_in_failure_code::kServerUnreachable, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessingWorld w(path() + QStringLiteral("/case%1").arg(++n));
    const QString step = QString::fromLatin1(c.step);
    if (c.error) {
      w.gates->fail(step, c.error);
    } else {
      w.gates->hold(step);
    }
    auto run = probe(w.controller->processCurrentUser());
    w.clock.advance(kSignInStepLimit);
    ASSERT_TRUE(run.isDone());
    ASSERT_TRUE(w.controller->state().error);
    EXPECT_EQ(w.controller->state().error->code, c.code);
    EXPECT_FALSE(w.state->values.contains("currentSessionId"));
    const QString sessionPath = QStringLiteral("users/u1/sessions/session-1");
    EXPECT_EQ(w.get(sessionPath).exists, c.written);

    w.gates->releaseAll();
    auto logout = probe(w.backToSignIn());
    ASSERT_TRUE(logout.isDone());
    const backend::DocumentSnapshot session = w.get(sessionPath);
    ASSERT_EQ(session.exists, c.written);
    if (!c.written) continue;
    EXPECT_FALSE(session.data.value("isActive").toBool());
    EXPECT_EQ(session.data.value("logoutReason").toString(), logout_reason::kUserLogout);
    EXPECT_FALSE(w.auth->currentUser());
  }
}

// A clean-up step of the logout that never ends counts as failed at its
// limit: the logout goes on with the steps after it and ends, reporting it.
TEST_F(SignInTimeLimitTest, ALogoutCleanUpStepThatNeverEndsFailsAtItsLimitAndTheRestStillRuns) {
  struct Case {
    const char* step;
    bool signedIn;  // a user is known (one local clean-up), else the two steps without one
  };
  const Case cases[] = {
      {"local clean-up", true},
      {"stop sync", false},
      {"clear sign-in keys", false},
      {"sign out", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    ProcessingWorld w(path() + QStringLiteral("/case%1").arg(++n));
    const QString step = QString::fromLatin1(c.step);
    if (c.signedIn) {
      w.state->values = {{"currentUserId", "u1"}, {"currentSessionId", "s1"}};
      w.put("users/u1/sessions/s1", {{"isActive", true}});
    } else {
      w.auth->current.reset();
    }
    w.gates->hold(step);
    auto logout = probe(w.repository->logout(true));
    ASSERT_TRUE(w.gates->reached(step)) << w.gates->passed().join(", ").toStdString();
    w.clock.advance(kSignInStepLimit - 1ms);
    EXPECT_FALSE(logout.isDone());
    w.clock.advance(1ms);
    ASSERT_TRUE(logout.isDone());
    ASSERT_TRUE(logout.hasError());
    try {
      logout.value();
    } catch (const AppException& e) {
      EXPECT_EQ(e.codeOr(), kSignInTimeoutCode);
    }
    // Every step after the held one ran.
    EXPECT_TRUE(w.gates->passed().contains("sign out"));
    if (c.signedIn) {
      EXPECT_FALSE(w.get("users/u1/sessions/s1").data.value("isActive").toBool());
    }
  }
}

QStringList& capturedLog() {
  static QStringList lines;
  return lines;
}

// The log tells a run that finished from one that failed, ran out of time or
// was left behind, and names the step.
TEST_F(SignInTimeLimitTest, TheLogSaysWhereEachRunEnded) {
  struct Case {
    const char* name;
    const char* held;  // empty: nothing held
    bool signedOutMeanwhile;
    QStringList lines;
  };
  const Case cases[] = {
      {"finished", "", false, {"Auth processing run ended at /business-setup"}},
      {"out of time",
       "commit sessions",
       false,
       {"Auth processing failed during create device session: it ran out of time",
        "Auth processing run ended at the failure of create device session"}},
      {"left behind",
       "device info",
       true,
       {"Auth processing failed during create device session: it ran out of time",
        "Auth processing run stopped, no longer current, during create device session"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessingWorld w(path() + QStringLiteral("/case%1").arg(++n));
    if (*c.held) w.gates->hold(QString::fromLatin1(c.held));
    capturedLog().clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& line) {
          if (line.startsWith(QLatin1String("Auth processing"))) capturedLog() << line;
        });
    auto run = probe(w.controller->processCurrentUser());
    if (c.signedOutMeanwhile) w.session->markSignedOut();
    w.clock.advance(kSignInStepLimit);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(run.isDone());
    EXPECT_EQ(capturedLog(), c.lines);
  }
}

}  // namespace
}  // namespace zk
