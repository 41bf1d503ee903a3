/*
 * Drives LoginScreen through its dependencies, with a scripted repository instead of a real
 * sign-in and callbacks that write down routes, events and snack bars. An attempt checks the
 * connection, asks the repository, identifies the user and then asks for the next route. Test and
 * screen share the repository object, so a test steers the next attempt by changing its fields.
 * Results are read from the recorded lists and from child widgets found by object name. Theme and
 * language belong to the whole application, so tests that change them put them back.
 */
#include "features/auth/presentation/screens/login_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

#include "features/auth/auth_fakes.h"

#include "core/theme/theme_controller.h"
#include "core/localization/app_language_switch.h"
#include "features/auth/domain/sign_in_failures.h"
#include "features/auth/domain/sign_in_time_limits.h"
#include "features/auth/presentation/screens/google_sign_in_icon.h"
#include "platform/async/completer.h"
#include "platform/backend/auth/task_runner.h"
#include "support/fake_link_launcher.h"
#include "support/screenshots.h"

namespace zk {
namespace {

// Overrides the two calls without using the base class's dependencies, which stay empty. Within an
// attempt the order is fixed: count, wait at the gate, then fail or succeed.
class ScriptedRepository : public AuthRepository {
 public:
  QCoro::Task<AuthUser> signInWithGoogle() override {
    // Counted before the gate, so a test can tell that an attempt has arrived while it is still
    // held.
    ++calls;
    if (gated) {
      // The attempt waits on its own copy, which completes together with the member it was copied
      // from. The test can put a new gate in the member afterwards without touching this wait.
      Completer<void> g = gate;
      co_await g;
    }
    // Read after the gate, so a failure set while the attempt is held still decides how it ends.
    // Null means success.
    if (failure) std::rethrow_exception(failure);
    // Set on success alone; a failed attempt leaves currentUser() as it was.
    user = AuthUser{"u1"};
    AuthUser copy = *user;
    co_return copy;
  }
  std::optional<AuthUser> currentUser() const override { return user; }
  std::exception_ptr failure;
  std::optional<AuthUser> user;
  bool gated = false;
  // Serves one wait. A test that holds several attempts puts a new Completer here before each.
  Completer<void> gate;
  int calls = 0;
};

struct Snack {
  QString message;
  // Tells an error from a plain notice, such as the one shown when offline.
  bool isError;
};

class LoginScreenTest : public ::testing::Test {
 protected:
  // The callbacks hold a pointer to the fixture, so a screen must not outlive it; the tests keep
  // theirs as locals. Two screens built in one test write to the same lists.
  LoginScreen::Dependencies deps() {
    LoginScreen::Dependencies d;
    d.repository = repository;
    d.accountSession = session;
    // Reads `online` when the check runs, so a test may change it after the screen is built. The
    // coroutine reaches its capture through the stored lambda, which has to live until the check
    // is over.
    d.isOnline = [this]() -> QCoro::Task<bool> { co_return online; };
    d.go = [this](const QString& r) { routes << r; };
    d.showSnackBar = [this](const QString& m, bool e) { snacks.push_back({m, e}); };
    d.logEvent = [this](const QString& e) { events << e; };
    d.signedIn = [this](std::optional<QString> uid) -> QCoro::Task<void> {
      // A missing user id would show up as "signedIn:-".
      events << "signedIn:" + uid.value_or("-");
      co_return;
    };
    return d;
  }
  // findChild gives null when no child has that object name, so these names must match the ones
  // the screen sets.
  QAbstractButton* button(LoginScreen& s) { return s.findChild<QAbstractButton*>("googleSignInButton"); }
  QLabel* errorLabel(LoginScreen& s) { return s.findChild<QLabel*>("loginError"); }

  std::shared_ptr<ScriptedRepository> repository = std::make_shared<ScriptedRepository>();
  std::shared_ptr<test::TestAccountSession> session = std::make_shared<test::TestAccountSession>();
  bool online = true;
  QStringList routes;
  QStringList events;
  std::vector<Snack> snacks;
};

TEST_F(LoginScreenTest, ASuccessfulSignInReplacesTheRouteAfterIdentifyingTheUser) {
  LoginScreen screen(deps());
  test::runTask(screen.continueWithGoogle());
  EXPECT_EQ(routes, QStringList{"/auth-processing"});
  // The comparison fixes the order, and shows that the id returned by signInWithGoogle reaches
  // signedIn.
  EXPECT_EQ(events, (QStringList{"login_started", "signedIn:u1"}));
  EXPECT_FALSE(screen.isBusy());
  EXPECT_TRUE(snacks.empty());
}

TEST_F(LoginScreenTest, TapsWhileAnAttemptRunsStartNothingAndANewAttemptClearsTheOldError) {
  repository->failure = std::make_exception_ptr(AppException("Google login was cancelled.", QString("sign-in-cancelled")));
  LoginScreen screen(deps());
  test::runTask(screen.continueWithGoogle());
  // The screen is not shown in this test, so isVisible() would be false for the label either way.
  // isHidden() reports whether the label itself was hidden.
  ASSERT_FALSE(errorLabel(screen)->isHidden());

  repository->failure = nullptr;
  // Holding the second attempt open makes a stretch of time in which to tap again.
  repository->gated = true;
  button(screen)->click();
  // The failed attempt was call 1 and this one is call 2. The click does not wait for its attempt,
  // so the test waits until the repository has been reached.
  ASSERT_TRUE(test::waitUntil([&] { return repository->calls == 2; }));
  EXPECT_TRUE(screen.isBusy());
  EXPECT_TRUE(errorLabel(screen)->isHidden());  // gone as soon as the attempt starts
  EXPECT_TRUE(screen.errorMessage().isEmpty());
  button(screen)->click();
  button(screen)->click();
  // The gate is still shut, so a call that waited for the running attempt would not come back
  // here.
  test::runTask(screen.continueWithGoogle());  // returns at once while busy
  EXPECT_EQ(repository->calls, 2);

  repository->gate.complete();
  ASSERT_TRUE(test::waitUntil([&] { return !screen.isBusy(); }));
  // A single route shows that the extra taps were dropped and not queued up for later.
  EXPECT_EQ(routes, QStringList{"/auth-processing"});
}

TEST_F(LoginScreenTest, FailuresShowTheirMessageUnderTheFooterAndInAnErrorSnackBar) {
  struct Case {
    std::exception_ptr error;
    QString shown;
  };
  // An AppException's message is shown as it is, even where two share a code. Any other exception
  // gets the general sentence, so "listener stop failed" stays out of sight.
  const std::vector<Case> cases{
      {std::make_exception_ptr(AppException("Google login was cancelled.", QString("sign-in-cancelled"))),
       "Google login was cancelled."},
      {std::make_exception_ptr(AppException("Google login was cancelled or timed out.", QString("sign-in-cancelled"))),
       "Google login was cancelled or timed out."},
      {std::make_exception_ptr(std::runtime_error("listener stop failed")), "Something went wrong. Please try again."},
  };
  // One screen serves all the rows, so each row also shows that the screen is ready for a new
  // attempt after the failure before it.
  LoginScreen screen(deps());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    repository->failure = c.error;
    // Cleared per row, so "login_failed" has to come from this attempt. The snack bars are not
    // cleared, which is why the last one is looked at.
    events.clear();
    test::runTask(screen.continueWithGoogle());
    EXPECT_EQ(screen.errorMessage(), c.shown);
    EXPECT_EQ(errorLabel(screen)->text(), c.shown);
    EXPECT_FALSE(errorLabel(screen)->isHidden());
    ASSERT_FALSE(snacks.empty());
    EXPECT_EQ(snacks.back().message, c.shown);
    EXPECT_TRUE(snacks.back().isError);
    EXPECT_TRUE(events.contains("login_failed"));
    EXPECT_EQ(session->phase(), SignInAccountSession::Phase::signedOut);
    EXPECT_FALSE(screen.isBusy());
  }
  EXPECT_TRUE(routes.isEmpty());
}

TEST_F(LoginScreenTest, OfflineShowsOnlyThePlainNoticeAndLeavesTheSessionAuthenticating) {
  online = false;
  LoginScreen screen(deps());
  test::runTask(screen.continueWithGoogle());
  // The connection check comes before the repository, which is not asked at all.
  EXPECT_EQ(repository->calls, 0);
  ASSERT_EQ(snacks.size(), 1u);
  EXPECT_EQ(snacks[0].message, "Internet is required for Google login.");
  EXPECT_FALSE(snacks[0].isError);
  EXPECT_TRUE(screen.errorMessage().isEmpty());
  EXPECT_TRUE(errorLabel(screen)->isHidden());
  EXPECT_FALSE(events.contains("login_failed"));
  // A failed attempt ends at signedOut, but an offline one leaves the phase as it is here; the
  // button is free again all the same.
  EXPECT_EQ(session->phase(), SignInAccountSession::Phase::authenticating);
  EXPECT_FALSE(screen.isBusy());
}

TEST_F(LoginScreenTest, ALinkThatWillNotOpenIsTriedInTheDefaultWayAndNeverShowsAMessage) {
  auto links = std::make_shared<test::FakeLinkLauncher>();
  // With this answer the launcher reports that nothing was opened, which makes the screen go on to
  // its second way.
  links->external = test::FakeLinkLauncher::Answer::no;
  links->platformDefault = test::FakeLinkLauncher::Answer::no;
  auto d = deps();
  d.termsOfServiceUrl = QUrl("https://example.invalid/terms");
  d.privacyPolicyUrl = QUrl("https://example.invalid/privacy");
  d.links = links;
  // The screen gets a copy, so d still holds the addresses for the comparisons below.
  LoginScreen screen(d);
  auto* footer = screen.findChild<QLabel*>("footerLinks");
  ASSERT_NE(footer, nullptr);
  using Tried = QList<std::pair<QUrl, LinkLaunchMode>>;
  // Emitting the signal stands for a click on the link; "terms" is the link's target in the label,
  // which the screen turns into the configured address.
  Q_EMIT footer->linkActivated("terms");
  EXPECT_EQ(links->opened, (Tried{{d.termsOfServiceUrl, LinkLaunchMode::externalApplication},
                                  {d.termsOfServiceUrl, LinkLaunchMode::platformDefault}}));
  links->opened.clear();
  // Both tries throwing is logged, never shown.
  links->external = test::FakeLinkLauncher::Answer::fail;
  links->platformDefault = test::FakeLinkLauncher::Answer::fail;
  Q_EMIT footer->linkActivated("privacy");
  // The second way is tried even after the first has thrown, not just after it has answered no.
  EXPECT_EQ(links->opened, (Tried{{d.privacyPolicyUrl, LinkLaunchMode::externalApplication},
                                  {d.privacyPolicyUrl, LinkLaunchMode::platformDefault}}));
  EXPECT_TRUE(snacks.empty());
}


TEST_F(LoginScreenTest, TheLineUnderTheFooterNamesTheBackendInUse) {
  LoginScreen builtIn(deps());
  ASSERT_NE(builtIn.findChild<QLabel*>("backendInUse"), nullptr);
  // With no server address set, the data is described as kept on this computer.
  EXPECT_EQ(builtIn.findChild<QLabel*>("backendInUse")->text(), "Your shop's data is kept on this computer");
  LoginScreen::Dependencies shared = deps();
  shared.backendInUse.serverAddress = "backend.shop.example:8443";
  LoginScreen screen(std::move(shared));
  EXPECT_EQ(screen.findChild<QLabel*>("backendInUse")->text(), "Your shop's data is kept on the shared server at backend.shop.example:8443");
}

// The shared server's sentence is said in the language the screen shows, its
// address and all.
TEST_F(LoginScreenTest, TheSharedServersSentenceIsShownInTheActiveLanguage) {
  repository->failure = std::make_exception_ptr(sharedServerUnreachable("backend.shop.example:8443"));
  applyAppLanguage(QLocale(QStringLiteral("hi")));
  LoginScreen screen(deps());
  test::runTask(screen.continueWithGoogle());
  // Back to English before anything is checked, so a failed ASSERT cannot leave Hindi behind. The
  // label keeps the sentence it was given during the attempt.
  applyAppLanguage(QLocale(QLocale::English));
  EXPECT_EQ(errorLabel(screen)->text(),
            "साझा सर्वर backend.shop.example:8443 से संपर्क नहीं हो पा रहा। इस कंप्यूटर का उससे कनेक्शन जाँचें और फिर से "
            "साइन इन करके देखें।");
  ASSERT_FALSE(snacks.empty());
  EXPECT_EQ(snacks.back().message, errorLabel(screen)->text());
}

// The line under the footer, built-in and shared with a misplaced file, for review.
TEST_F(LoginScreenTest, DISABLED_TheBackendLineForReview) {
  ThemeController::instance().attach(qApp);
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (const int width : {1280, 599}) {
      for (const bool shared : {false, true}) {
        LoginScreen::Dependencies d = deps();
        if (shared) {
          d.backendInUse.serverAddress = "backend.shop.example:8443";
        } else {
          d.backendInUse.problem =
              "backend.json is in /home/asha/.local/share/ZorviKavro/ZorviKavro, where it is not read; move it into "
              "/home/asha/.local/share/ZorviKavro/ZorviKavro/backend.";
        }
        LoginScreen screen(std::move(d));
        screen.resize(width, 800);
        screen.show();
        test::runEventsFor(300);
        // The first arg call fills %1 to %3 in one go and the second fills %4, giving
        // "login_backend_shared_", the look's name and "_1280.png". State, look and width are all
        // in the name, so no picture overwrites another.
        screen.grab().save(QStringLiteral("%1/login_backend_%2_%3_%4.png")
                               .arg(test::screenshotFolder(), shared ? "shared" : "misplaced", look.name)
                               .arg(width));
      }
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

// Renders the screen's states for a person to look at (scripts/screenshots.sh).
TEST_F(LoginScreenTest, DISABLED_RendersItsStatesForReview) {
  const QString folder = test::screenshotFolder();
  ThemeController::instance().attach(qApp);
  GoogleSignInIcon large(160);
  large.grab().save(folder + "/google_icon_160.png");
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    for (const QSize& size : test::reviewSizes()) {
      const QString suffix = QStringLiteral("_%1_%2x%3").arg(look.name).arg(size.width()).arg(size.height());
      auto shoot = [&](QWidget& w, const QString& name) {
        // Lets events run for a moment, so that layout and painting have caught up before the
        // picture is taken.
        test::runEventsFor(300);
        w.grab().save(folder + "/" + name + suffix + ".png");
      };
      LoginScreen screen(deps());
      screen.resize(size);
      screen.show();
      shoot(screen, "login_idle");
      repository->gated = true;
      // The gate of the round before is already complete and would let this attempt straight
      // through, so a new one goes in before the click.
      repository->gate = Completer<void>();
      button(screen)->click();
      shoot(screen, "login_busy");
      // The attempt is waiting at the gate and has not looked at the failure yet, so setting it
      // now makes this same attempt end in an error.
      repository->failure =
          std::make_exception_ptr(AppException("Google login was cancelled.", QString("sign-in-cancelled")));
      repository->gate.complete();
      test::waitUntil([&] { return !screen.isBusy(); });
      shoot(screen, "login_error");
      // The longest of them: a step that ran past its limit.
      repository->gated = false;
      // From here on attempts are no longer held; each click runs straight into its failure and
      // replaces the message on the same screen.
      repository->failure = std::make_exception_ptr(signInTimedOut());
      button(screen)->click();
      test::waitUntil([&] { return !screen.isBusy(); });
      shoot(screen, "login_timeout");
      // Longer still: the shared server by its address.
      repository->failure = std::make_exception_ptr(sharedServerUnreachable("backend.shop.example:8443"));
      button(screen)->click();
      test::waitUntil([&] { return !screen.isBusy(); });
      shoot(screen, "login_server_unreachable");
      // The repository is shared by the rounds, so the next screen starts without this failure.
      repository->failure = nullptr;
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
  applyAppLanguage(QLocale(QLocale::English));
}

}  // namespace
}  // namespace zk
