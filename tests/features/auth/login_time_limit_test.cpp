// The login attempt's steps, held up in turn, over the embedded backend and
// its local identity provider with the test playing the browser: a step the
// attempt needs ends it at its limit with the message under the footer and
// the button back, and the next tap gets through to "/auth-processing".
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "core/platform/firebase_service.h"
#include "features/auth/domain/sign_in_time_limits.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "features/auth/sign_in_gates.h"
#include "platform/async/task_probe.h"
#include "support/loopback_browser.h"

namespace zk {
namespace {

using namespace std::chrono_literals;

// The backend's own sign-in, behind the gate of its credential step.
class GatedCredentials : public AuthBackend {
 public:
  GatedCredentials(std::shared_ptr<AuthBackend> inner, std::shared_ptr<test::StepGates> gates)
      : inner_(std::move(inner)), gates_(std::move(gates)) {}
  QCoro::Task<AuthUser> signInWithCredential(QString idToken, QString accessToken) override {
    // While this gate is shut the real backend has not been asked, so an attempt that runs out of
    // time here has signed nobody in.
    QCoro::Task<void> wait = gates_->pass(QStringLiteral("sign in with credential"));
    co_await wait;
    QCoro::Task<AuthUser> signingIn = inner_->signInWithCredential(idToken, accessToken);
    AuthUser user = co_await signingIn;
    co_return user;
  }
  std::optional<AuthUser> currentUser() const override { return inner_->currentUser(); }
  QCoro::Task<void> signOut() override { return inner_->signOut(); }

 private:
  std::shared_ptr<AuthBackend> inner_;
  std::shared_ptr<test::StepGates> gates_;
};

// A complete login stack in one folder, with a real backend service, repository and screen, and
// fakes or gates around them. Its lambdas hold `this`, so the object has to stay where it was
// built.
struct LoginWorld {
  explicit LoginWorld(const QString& folder)
      : firebase(std::make_shared<FirebaseService>(FirebaseService::Options{folder})) {
    // The OAuth service keeps the settings lambda, and a weak pointer there does not prolong the
    // backend's life. lock() relies on the firebase member still holding it.
    std::weak_ptr<FirebaseService> backend = firebase;
    WindowsGoogleOAuthService::Options oauth;
    oauth.settings = [backend] { return backend.lock()->identityProviderSettings(); };
    oauth.openUrl = [this](const QUrl& url, WindowsGoogleOAuthService::LaunchMode) {
      // The first page opened makes the account, later ones choose it. Held at the credential
      // step, the first attempt creates it and the second tap picks it; held at the online check,
      // the second tap creates it.
      if (accountMade) {
        browser.chooseAccountAndReturn(url);
      } else {
        browser.createAccountAndReturn(url, QStringLiteral("Asha Rao"), QStringLiteral("asha@example.in"));
        accountMade = true;
      }
      return true;
    };
    AuthRepository::Dependencies d;
    d.auth = std::make_shared<GatedCredentials>(firebase->auth(), gates);
    d.store = firebase->documentStore();
    d.localState = std::make_shared<test::FakeLocalState>();
    d.cleanup = std::make_shared<test::GatedCleanup>(gates);
    d.deviceInfo = std::make_shared<test::FakeDeviceInfo>();
    d.oauth = std::make_shared<const WindowsGoogleOAuthService>(oauth);
    // The repository and the screen get the same clock, so one advance moves the time limits of
    // both.
    d.clock = &clock;
    repository = std::make_shared<AuthRepository>(d);

    LoginScreen::Dependencies s;
    s.repository = repository;
    s.accountSession = session;
    s.isOnline = [this]() -> QCoro::Task<bool> {
      // The gate names must match the step names in the test's table exactly; with a different
      // name the test would wait for a step that is not reached.
      QCoro::Task<void> wait = gates->pass(QStringLiteral("online check"));
      co_await wait;
      co_return true;
    };
    s.stopPreviousAccount = [this]() -> QCoro::Task<void> {
      QCoro::Task<void> wait = gates->pass(QStringLiteral("stop previous account"));
      co_await wait;
    };
    s.signedIn = [this](std::optional<QString>) -> QCoro::Task<void> {
      QCoro::Task<void> wait = gates->pass(QStringLiteral("identify"));
      co_await wait;
    };
    s.go = [this](const QString& route) { routes << route; };
    s.showSnackBar = [](const QString&, bool) {};
    s.clock = &clock;
    screen = std::make_unique<LoginScreen>(s);
  }

  // Declared first because gates is built from it. Members are destroyed in reverse order, so the
  // screen and the repository go before the clock they point to.
  VirtualClock clock;
  std::shared_ptr<test::StepGates> gates = std::make_shared<test::StepGates>(clock);
  std::shared_ptr<FirebaseService> firebase;
  test::LoopbackBrowser browser;
  bool accountMade = false;
  std::shared_ptr<test::TestAccountSession> session = std::make_shared<test::TestAccountSession>();
  std::shared_ptr<AuthRepository> repository;
  std::unique_ptr<LoginScreen> screen;
  QStringList routes;
};

using LoginTimeLimitTest = test::TempDirTest;

TEST_F(LoginTimeLimitTest, EachStepHeldUpEndsTheAttemptAtItsLimitAndTheNextTapGetsThrough) {
  struct Case {
    const char* step;
    // False for a step whose delay must not undo the sign-in: after its limit the attempt goes on
    // to the next route.
    bool needed;
  };
  const Case cases[] = {
      {"online check", true},
      {"stop previous account", true},
      {"stop sync", true},  // the repository's clean-up before the browser
      {"sign in with credential", true},
      {"identify", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // A new folder for each row, "/case1", "/case2" and so on, so no account or sign-in is carried
    // over.
    LoginWorld w(path() + QStringLiteral("/case%1").arg(++n));
    const QString step = QString::fromLatin1(c.step);
    w.gates->hold(step);
    // The attempt is started without waiting for its end, which leaves the test free to move the
    // clock while the step is held.
    auto attempt = probe(w.screen->continueWithGoogle());
    // The browser's part runs on real time; the limits on the test's clock.
    ASSERT_TRUE(test::waitUntil([&] { return w.gates->reached(step); }, 20000))
        << w.gates->passed().join(", ").toStdString();
    const std::chrono::milliseconds limit = c.needed ? kSignInStepLimit : kSignInFollowUpLimit;
    // One millisecond short of the limit the attempt must still be running, and the next one must
    // end it, which pins the limit from both sides. The clock stood still until now, however long
    // the browser's part took.
    w.clock.advance(limit - 1ms);
    EXPECT_TRUE(w.screen->isBusy());
    w.clock.advance(1ms);
    ASSERT_TRUE(attempt.isDone());
    EXPECT_FALSE(w.screen->isBusy());
    if (!c.needed) {
      EXPECT_EQ(w.routes, QStringList{"/auth-processing"});
      EXPECT_TRUE(w.screen->errorMessage().isEmpty());
      // This attempt has already got through, so there is no second tap to try.
      continue;
    }
    EXPECT_TRUE(w.routes.isEmpty());
    EXPECT_EQ(w.screen->errorMessage(),
              "Signing in is taking too long. Please check your connection and try again.");
    EXPECT_EQ(w.session->phase(), SignInAccountSession::Phase::signedOut);

    // Also lets go of the step the first attempt was held at. Its late return must not add a route
    // of its own, which the exact comparison below would show.
    w.gates->releaseAll();
    w.screen->findChild<QAbstractButton*>(QStringLiteral("googleSignInButton"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !w.routes.isEmpty(); }, 20000));
    EXPECT_EQ(w.routes, QStringList{"/auth-processing"});
    EXPECT_FALSE(w.screen->isBusy());
    EXPECT_TRUE(w.screen->errorMessage().isEmpty());
  }
}

}  // namespace
}  // namespace zk
