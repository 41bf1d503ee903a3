/*
 * Drives the real processing screen with a real controller, repository and logout over the fakes.
 * Each deps() call builds a fresh controller and turns the screen's callbacks into entries in
 * calls and recorded, so a test can check what happened and in which order. A run starts by itself
 * once the screen is up; tests hold it at the gated device step or make it fail through the status
 * fields, then wait on events for the outcome. The last test is disabled by default and saves
 * pictures instead of checking anything.
 */
#include "features/auth/presentation/screens/auth_processing_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "features/auth/auth_fakes.h"
#include "core/localization/app_language_switch.h"
#include "core/theme/theme_controller.h"
#include "features/auth/domain/sign_in_time_limits.h"
#include "platform/async/completer.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/backend/remote/remote_http.h"
#include "platform/errors.h"
#include "platform/routing/router.h"
#include "support/animation_test_support.h"
#include "support/screenshots.h"

namespace zk {
namespace {

using Status = AuthProcessingScreen::StepStatus;

// Device information that waits until released, so a run can be held at
// "Validating device session...".
class ScreenGatedDevice : public SignInDeviceInfoSource {
 public:
  QCoro::Task<SignInDeviceInfo> loadDeviceInfo() override {
    ++calls;
    // Open unless a test asks for the gate, since most tests here want the run to go through.
    if (gated) {
      Completer<void> g = gate;
      co_await g;
    }
    co_return SignInDeviceInfo{"pc-1", "PC", "windows", "windows", "1.0.0+1"};
  }
  bool gated = false;
  Completer<void> gate;
  int calls = 0;
};

class AuthProcessingScreenTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    world = std::make_unique<test::AuthWorld>(path());
    AuthRepository::Dependencies r;
    r.auth = world->auth;
    r.store = world->store;
    r.localState = world->state;
    r.cleanup = world->cleanup;
    r.deviceInfo = device;
    // The unconfirmed sign-in message names this address, so the Hindi text expected further down
    // contains it.
    r.serverAddress = QStringLiteral("backend.shop.example:8443");
    repository = std::make_shared<AuthRepository>(r);
    LogoutController::Dependencies l;
    l.repository = repository;
    // The logout and the controllers share one session, so a logout from the screen shows in
    // session->phase().
    l.accountSession = session;
    logout = std::make_shared<LogoutController>(l);
  }

  // A fresh controller for each screen: a screen that goes takes its controller's runs with it.
  std::shared_ptr<AuthProcessingController> makeController() {
    AuthProcessingController::Dependencies p;
    p.repository = repository;
    p.localState = world->state;
    p.cleanup = world->cleanup;
    p.accountStatus = [this](QString) -> QCoro::Task<AccountStatusSnapshot> {
      // The sources are tried in this order: statusFailure, statusTimesOut, statusError, then the
      // plain status. A test that wants a later one must leave the earlier ones unset.
      if (!statusFailure.isEmpty()) throw AppException(statusFailure, QString("status-failed"));
      if (statusTimesOut) throw signInTimedOut();
      if (statusError) std::rethrow_exception(statusError);
      auto copy = status;
      co_return copy;
    };
    p.startSync = [](QString, QString, QString) -> QCoro::Task<void> { co_return; };
    p.accountSession = session;
    return std::make_shared<AuthProcessingController>(p);
  }

  AuthProcessingScreen::Dependencies deps() {
    AuthProcessingScreen::Dependencies d;
    // The fixture keeps a share of the newest controller, so its state can still be read after the
    // screen is gone. A second call replaces it here.
    controller = makeController();
    d.controller = controller;
    d.logout = logout;
    d.go = [this](const QString& r) { calls << "go:" + r; };
    d.prepareSignedInServices = [this]() -> QCoro::Task<void> {
      // Goes into the same list as the routes, which lets a test check that the preparation comes
      // before the route.
      calls << "prepare";
      co_return;
    };
    // An entry reads "reason:message", for example "auth_processing_failed:Status unavailable.".
    d.recordNonFatal = [this](const QString& m, const QString& reason) { recorded << reason + ":" + m; };
    d.reportUnhandled = [this](std::exception_ptr) { calls << "unhandled"; };
    return d;
  }
  void signedInUser() {
    world->auth->current = AuthUser{"u1"};
    // The document has no completed setup, which is why an undisturbed run in these tests ends at
    // /business-setup.
    test::runTask(world->store->doc("users/u1").set(test::userDoc("u1")));
  }
  static QAbstractButton* button(AuthProcessingScreen& s, const char* name) {
    // Looks the button up by its object name; findChild gives null when there is none.
    return s.findChild<QAbstractButton*>(name);
  }

  std::unique_ptr<test::AuthWorld> world;
  std::shared_ptr<ScreenGatedDevice> device = std::make_shared<ScreenGatedDevice>();
  std::shared_ptr<AuthRepository> repository;
  std::shared_ptr<test::TestAccountSession> session = std::make_shared<test::TestAccountSession>();
  std::shared_ptr<AuthProcessingController> controller;
  std::shared_ptr<LogoutController> logout;
  AccountStatusSnapshot status;
  QString statusFailure;
  bool statusTimesOut = false;
  std::exception_ptr statusError;
  QStringList calls;
  QStringList recorded;
};

TEST(AuthProcessingScreenSteps, MessagesSelectTheirStepAndTheStepsAroundIt) {
  // Steps count from 0. A message that matches no step, such as the failure text, falls back to 0,
  // and "Profile sync" gets 3 through "sync" because the match on "profile" minds the case.
  const std::vector<std::pair<QString, int>> table{
      {"Signing you in...", 0},           {"Checking business profile...", 1},
      {"Validating device session...", 2}, {"Syncing essential data...", 3},
      {"Preparing dashboard...", 4},       {"Ready to verify your account...", 4},
      {"Authentication could not be completed.", 0},
      {"Profile sync", 3},  // "profile" is lower-case only
  };
  for (const auto& [message, step] : table) EXPECT_EQ(AuthProcessingScreen::currentStep(message), step) << message.toStdString();
  // The first argument is the step asked about, the second the current one: steps before it are
  // completed, the current one is active, later ones are pending.
  EXPECT_EQ(AuthProcessingScreen::stepStatus(1, 2), Status::completed);
  EXPECT_EQ(AuthProcessingScreen::stepStatus(2, 2), Status::active);
  EXPECT_EQ(AuthProcessingScreen::stepStatus(3, 2), Status::pending);
  // The last step has nothing after it that could turn it completed, so it stays active at the
  // end.
  EXPECT_EQ(AuthProcessingScreen::stepStatus(4, 4), Status::active);
}

TEST_F(AuthProcessingScreenTest, WhileTheDeviceSessionIsCheckedTheThirdStepIsActiveAtSixtyPercent) {
  signedInUser();
  device->gated = true;
  AuthProcessingScreen screen(deps());
  // The run now stands at the gate, so the checks below see a state that does not change under
  // them.
  ASSERT_TRUE(test::waitUntil([&] { return device->calls == 1; }, 5000));
  // Step 2 is the third of five: 3 / 5 is 60 percent. The last step gives 5 / 5, the 100 expected
  // after the gate opens.
  EXPECT_EQ(screen.progressPercent(), 60);
  const std::vector<Status> expected{Status::completed, Status::completed, Status::active, Status::pending,
                                     Status::pending};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(screen.shownStatus(i), expected[static_cast<size_t>(i)]) << i;
  EXPECT_FALSE(screen.showsError());

  device->gate.complete();
  ASSERT_TRUE(test::waitUntil([&] { return calls.contains("go:/business-setup"); }, 5000));
  // Compares the whole list, so the services are prepared before the route opens and each happens
  // once.
  EXPECT_EQ(calls, (QStringList{"prepare", "go:/business-setup"}));
  EXPECT_EQ(screen.progressPercent(), 100);
  EXPECT_EQ(screen.shownStatus(4), Status::active);  // the last step never shows completed
}

TEST_F(AuthProcessingScreenTest, ItsFramesRepaintOnlyTheTurningPartsAndWithAnimationsOffNothingMoves) {
  signedInUser();
  device->gated = true;
  test::SteppedAnimationDriver driver;
  // Animations stay off for as long as this object lives; resetting it further down turns them on
  // again within the same test.
  auto off = std::make_unique<test::AnimationsOff>();
  AuthProcessingScreen screen(deps());
  screen.resize(1280, 800);
  screen.show();
  // A window that is not yet exposed gets no paints, and the count of zero below would then prove
  // nothing.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
  ASSERT_TRUE(test::waitUntil([&] { return device->calls == 1; }, 5000));
  // Created after the screen is exposed and the run is held at the gate, so it does not count the
  // first full paint.
  test::PaintMeter meter(screen);
  driver.run(500, 16, [] {});
  EXPECT_EQ(meter.paints, 0);

  // On: the indicator turns and the active step's marker ripples, each in its own square.
  off.reset();
  driver.run(500, 16, [] {});
  // The limit below is 124 * 124 * 13 / 10 = 19988 pixels per paint, 30 percent above the
  // indicator's own 15376. Repainting whole step rows would go past it.
  EXPECT_GT(meter.paints, 20);
  // The indicator's 124 px square and the marker's: not the rows of the steps.
  EXPECT_LT(meter.area / meter.paints, 124 * 124 * 13 / 10);
  // The small repaints must add up to the same picture as one full paint; a part left out of the
  // update region would show here as a difference.
  EXPECT_EQ(test::onScreen(screen), test::fullPaint(screen));
  // Lets the held run end while the screen and the fixture still exist.
  device->gate.complete();
  ASSERT_TRUE(test::waitUntil([&] { return calls.contains("go:/business-setup"); }, 5000));
}

TEST_F(AuthProcessingScreenTest, ADeletedAccountOpensItsRouteWithoutPreparingTheSignedInServices) {
  signedInUser();
  status.isDeleted = true;
  AuthProcessingScreen screen(deps());
  ASSERT_TRUE(test::waitUntil([&] { return !calls.isEmpty(); }, 5000));
  // The wait above ends at the first entry. These extra 50 ms give an unwanted "prepare" time to
  // appear before the list is compared.
  test::runEventsFor(50);
  EXPECT_EQ(calls, QStringList{"go:/account-deleted"});
}

TEST_F(AuthProcessingScreenTest, AFailureIsShownAndReportedOncePerDistinctMessageAndRetryRunsAgain) {
  signedInUser();
  // Makes the account status step throw, which is the quickest way to the error view.
  statusFailure = "Status unavailable.";
  AuthProcessingScreen screen(deps());
  ASSERT_TRUE(test::waitUntil([&] { return screen.showsError(); }, 5000));
  // Looked up once and read again after the retries, so the screen has to change the text of this
  // label and not replace it.
  auto* message = screen.findChild<QLabel*>("processingErrorMessage");
  EXPECT_EQ(message->text(), "Status unavailable.");
  EXPECT_EQ(recorded, QStringList{"auth_processing_failed:Status unavailable."});

  // The same failure again is not reported again; a different one is.
  test::runTask(screen.retry());
  EXPECT_TRUE(screen.showsError());
  // The second failure carried the same message, so the list did not grow.
  EXPECT_EQ(recorded.size(), 1);
  // Must be emptied first: while it holds text, the status step throws it and does not look at
  // accountStatus.
  statusFailure.clear();
  status.accountStatus = QStringLiteral("blocked");
  button(screen, "retryButton")->click();
  // A click only starts the retry, so the test waits for the second report before it reads the
  // label.
  ASSERT_TRUE(test::waitUntil([&] { return recorded.size() == 2; }, 5000));
  EXPECT_EQ(message->text(), "Your account is blocked. Please contact ZorviKavro support.");

  // Fixed: a retry reaches the wizard.
  status.accountStatus = QStringLiteral("active");
  button(screen, "retryButton")->click();
  ASSERT_TRUE(test::waitUntil([&] { return calls.contains("go:/business-setup"); }, 5000));
  EXPECT_FALSE(screen.showsError());
  // Four runs took place, three of them failed, and only the last opened a route.
  EXPECT_TRUE(calls.filter("go:").size() == 1);
}

TEST_F(AuthProcessingScreenTest, ASignInTheSharedServerDidNotConfirmIsSaidInTheActiveLanguage) {
  signedInUser();
  // Given as a ready-made exception, so the status step throws exactly this type and message, as a
  // backend call would.
  statusError = std::make_exception_ptr(
      BackendException(QStringLiteral("deadline-exceeded"), backend::remote::kChangeUnconfirmedMessage));
  applyAppLanguage(QLocale(QStringLiteral("hi")));
  AuthProcessingScreen screen(deps());
  // Kept in a variable and checked later. The language applies to the whole application, and an
  // assertion that returned here would leave Hindi on for the tests that follow.
  const bool shown = test::waitUntil([&] { return screen.showsError(); }, 5000);
  const QString text = screen.findChild<QLabel*>("processingErrorMessage")->text();
  applyAppLanguage(QLocale(QLocale::English));
  ASSERT_TRUE(shown);
  EXPECT_EQ(text,
            "साझा सर्वर backend.shop.example:8443 ने आपके साइन इन की पुष्टि नहीं की। हो सकता है यह दर्ज हुआ हो, हो सकता "
            "है न हुआ हो: कृपया फिर से कोशिश करें।");
}

TEST_F(AuthProcessingScreenTest, BackToSignInLogsOutThenOpensLoginAndAFailedLogoutStays) {
  signedInUser();
  statusFailure = "Status unavailable.";
  {
    // The inner block destroys this screen before the second one is built, so the two do not add
    // to calls at the same time.
    AuthProcessingScreen screen(deps());
    ASSERT_TRUE(test::waitUntil([&] { return screen.showsError(); }, 5000));
    world->auth->failSignOut = true;
    test::runTask(screen.logoutAndReturnToLogin());
    // The fake counts the attempt before it throws, so the failed logout is the 1 here and the
    // button's logout makes it 2 below.
    EXPECT_EQ(world->auth->signOuts, 1);
    // The failure reached reportUnhandled and no route was opened: the user stays on the error
    // view.
    EXPECT_EQ(calls, QStringList{"unhandled"});
    EXPECT_TRUE(screen.showsError());
  }
  calls.clear();
  world->auth->failSignOut = false;
  world->auth->current = AuthUser{"u1"};
  AuthProcessingScreen screen(deps());
  ASSERT_TRUE(test::waitUntil([&] { return screen.showsError(); }, 5000));
  button(screen, "backToSignInButton")->click();
  ASSERT_TRUE(test::waitUntil([&] { return calls.contains("go:/login"); }, 5000));
  EXPECT_EQ(world->auth->signOuts, 2);
  // The session ends signed out, not failed, although the run before it had failed.
  EXPECT_EQ(session->phase(), SignInAccountSession::Phase::signedOut);
}

TEST_F(AuthProcessingScreenTest, LeavingTheScreenWhileTheRunWaitsOpensNoRoute) {
  signedInUser();
  device->gated = true;
  auto screen = std::make_unique<AuthProcessingScreen>(deps());
  ASSERT_TRUE(test::waitUntil([&] { return device->calls == 1; }, 5000));
  // Destroys the screen while its run is suspended at the gate. When the gate opens next, the run
  // must not touch the screen that is gone.
  screen.reset();
  device->gate.complete();
  // Something that must not happen cannot be waited for, so events run for a fixed time before the
  // list is checked.
  test::runEventsFor(100);
  EXPECT_TRUE(calls.isEmpty());
  // The controller outlives the screen through the fixture's share, but it took no route from the
  // abandoned run.
  EXPECT_FALSE(controller->state().successRoute);
  EXPECT_NE(session->phase(), SignInAccountSession::Phase::ready);
}

// Analytics, crash reporting, notifications or the session checks that never
// answer do not keep the user on this screen past their limit.
TEST_F(AuthProcessingScreenTest, SignedInServicesThatNeverAnswerStillLetTheRouteOpen) {
  signedInUser();
  // Declared before the screen, which holds its address through d.clock, so that it is destroyed
  // after the screen.
  VirtualClock clock;
  AuthProcessingScreen::Dependencies d = deps();
  // Not completed anywhere in this test, so the preparation below stays suspended and only the
  // time limit can end the wait.
  Completer<void> never;
  d.prepareSignedInServices = [this, never]() -> QCoro::Task<void> {
    calls << "prepare";
    Completer<void> wait = never;
    co_await wait;
  };
  d.clock = &clock;
  AuthProcessingScreen screen(std::move(d));
  ASSERT_TRUE(test::waitUntil([&] { return calls.contains("prepare"); }, 5000));
  // Goes to 1 ms before the limit, where the route must still be closed. The next single
  // millisecond reaches the limit exactly and opens it, without any real waiting.
  clock.advance(kSignInFollowUpLimit - std::chrono::milliseconds(1));
  EXPECT_EQ(calls, QStringList{"prepare"});
  clock.advance(std::chrono::milliseconds(1));
  // Checked without running events first: the advance itself has to carry the screen on to its
  // route.
  EXPECT_EQ(calls, (QStringList{"prepare", "go:/business-setup"}));
}

// After a sign-in the redirect opens the processing route and the login page goes there too: the
// second page replaces the first before either has started, and only the page on screen runs.
TEST_F(AuthProcessingScreenTest, APageReplacedBeforeItStartsRunsNothing) {
  signedInUser();
  // Holds the page's run at the device step, so a second run would show as a second call and not
  // be hidden by a finished first one.
  device->gated = true;
  routing::RouterConfig config;
  config.routes.push_back(routing::RouteNode::page("/login", "login", [](const routing::RouteState&) { return new QWidget; }));
  config.routes.push_back(routing::RouteNode::page("/auth-processing", "authProcessing",
                                                   [this](const routing::RouteState&) -> QWidget* {
                                                     // Each page built gets its own controller from
                                                     // deps(), so a replaced page cannot hand its run to
                                                     // the next one.
                                                     return new AuthProcessingScreen(deps());
                                                   }));
  config.initialLocation = "/login";
  routing::Router router(std::move(config));
  // No events run between the two calls, so the first page is replaced before its run has had a
  // chance to start.
  router.go("/auth-processing");
  router.go("/auth-processing");
  ASSERT_TRUE(test::waitUntil([&] { return device->calls == 1; }, 5000));
  // Gives a second run 200 ms to reach the device before the count is checked.
  test::runEventsFor(200);
  EXPECT_EQ(device->calls, 1);
  device->gate.complete();
}

// Renders the screen's states for a person to look at (scripts/screenshots.sh).
TEST_F(AuthProcessingScreenTest, DISABLED_RendersItsStatesForReview) {
  // GoogleTest skips a test whose name starts with DISABLED_ unless it is told to run those too.
  // The waits here ignore their results, so a state that does not arrive still yields a picture of
  // whatever is on the screen.
  const QString folder = test::screenshotFolder();
  ThemeController::instance().attach(qApp);
  auto shoot = [&folder](QWidget& w, const QString& name) {
    // Leaves 800 ms for layout and animations before the picture is taken.
    test::runEventsFor(800);
    // The size is part of the file name, as in processing_done_dark_1280x800.png, so two sizes of
    // one state do not overwrite each other.
    w.grab().save(folder + "/" + name + QStringLiteral("_%1x%2.png").arg(w.width()).arg(w.height()));
  };
  signedInUser();
  for (AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    ThemeController::instance().setMode(mode);
    const QString suffix = mode == AppThemeMode::dark ? "_dark" : "_light";
    device->gated = true;
    // The light pass completes its gate, and a completed one would let the dark pass run past the
    // device step. The count is set back for the same reason: the wait below looks for exactly 1.
    device->gate = Completer<void>();
    device->calls = 0;
    statusFailure.clear();
    {
      AuthProcessingScreen screen(deps());
      screen.resize(1280, 800);
      screen.show();
      test::waitUntil([&] { return device->calls == 1; }, 5000);
      shoot(screen, "processing_device_step" + suffix);
      device->gate.complete();
      test::waitUntil([&] { return calls.contains("go:/business-setup"); }, 5000);
      shoot(screen, "processing_done" + suffix);
    }
    statusFailure = "Your account is blocked. Please contact ZorviKavro support.";
    {
      AuthProcessingScreen screen(deps());
      screen.resize(1280, 800);
      screen.show();
      test::waitUntil([&] { return screen.showsError(); }, 5000);
      shoot(screen, "processing_error" + suffix);
      screen.resize(800, 900);
      shoot(screen, "processing_error" + suffix);
    }
    // A step past its limit, and a write the shared server did not confirm,
    // in English and in Hindi.
    statusFailure.clear();
    // statusFailure was emptied above because it would win over both of these. Only one of the two
    // remaining sources is set in each round.
    for (const char* failure : {"timeout", "unconfirmed"}) {
      const bool late = failure == std::string("timeout");
      statusTimesOut = late;
      statusError = late ? nullptr
                         : std::make_exception_ptr(BackendException(QStringLiteral("deadline-exceeded"),
                                                                    backend::remote::kChangeUnconfirmedMessage));
      for (const char* language : {"en", "hi"}) {
        // Set before the screen is built, so its fixed labels and its error text are both in the
        // chosen language.
        applyAppLanguage(QLocale(QString::fromLatin1(language)));
        AuthProcessingScreen screen(deps());
        screen.resize(1280, 800);
        screen.show();
        test::waitUntil([&] { return screen.showsError(); }, 5000);
        const QString name = QStringLiteral("processing_%1_%2").arg(QString::fromLatin1(failure), QString::fromLatin1(language));
        shoot(screen, name + suffix);
        screen.resize(800, 900);
        shoot(screen, name + suffix);
      }
    }
    // Language and status sources go back to their defaults before the next theme, whose first
    // pictures need a run that succeeds in English.
    applyAppLanguage(QLocale(QLocale::English));
    statusTimesOut = false;
    statusError = nullptr;
    // Without this the dark pass would find the light pass's "go:/business-setup" at once and take
    // its picture of the finished state too early.
    calls.clear();
  }
  // The theme controller is shared by the whole process, so the dark mode of the last pass would
  // otherwise carry over into later tests.
  ThemeController::instance().setMode(AppThemeMode::light);
}

}  // namespace
}  // namespace zk
