/*
 * Runs the root window, the splash, the content gate and the router against a fake environment
 * whose fields stand for the application's state. A test sets fields and emits the matching
 * signal, and the window or gate then reads the state again and picks a page. Time comes from a
 * virtual clock, so the splash's minimum duration is stepped through exactly and without waiting.
 * Waits on the real event loop remain only where a coroutine or a dialog has to resume.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>

#include "app.h"
#include "core/layouts/app_control_views.h"
#include "core/layouts/main_navigation_shell.h"
#include "core/layouts/shell_context.h"
#include "core/navigation/exit_app_handler.h"
#include "core/routing/app_content_gate.h"
#include "core/routing/fixed_startup_status.h"
#include "core/routing/placeholder_screen.h"
#include "core/widgets/app_button.h"
#include "core/widgets/modal_overlay.h"
#include "features/splash/presentation/splash_screen.h"
#include "platform/async/completer.h"
#include "platform/async/virtual_clock.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Answers the application's questions from plain fields and counts what it is asked to do.
// Changing a field alone tells nobody; the matching signal has to follow.
class FakeEnvironment : public AppEnvironment {
 public:
  FixedStartupStatus status{StartupStatus::Phase::loading};
  ShellContext shell;
  ContentGateState gate;
  bool signedIn = false;
  bool ready = false;
  bool returning = false;
  int generation = 0;
  RouteFeatureGuards guards;
  int bootstrapStarts = 0;
  int retries = 0;
  QStringList opened;
  QStringList screenViews;
  Completer<void> warmup;

  StartupStatus* startup() override { return &status; }
  bool shouldWarmDashboard() const override { return returning; }
  QCoro::Task<void> warmDashboard() override {
    // The copy shares its state with the field, so completing env.warmup wakes a coroutine that
    // waits on this one.
    auto w = warmup;
    co_await w;
  }
  ContentGateState gateState() const override { return gate; }
  void retryApplicationControl() override { ++retries; }
  void openUpdateTarget(const QString& url) override { opened << url; }
  void startBootstraps() override { ++bootstrapStarts; }
  AppRouterInputs routerInputs() override {
    AppRouterInputs in;
    // Sign-in is asked again at each call, while ready, generation and guards are copied as they
    // are now. A change of those is seen only through new inputs.
    in.isSignedIn = [this] { return signedIn; };
    in.accountSessionReady = ready;
    in.accountSessionGeneration = generation;
    in.hasCompleteLocalSession = signedIn;
    in.activeBusinessId = QStringLiteral("b1");
    in.environment.guards = guards;
    ShellContext* s = &shell;
    in.environment.shellBuilder = [s](const routing::RouteState&) { return new MainNavigationShell(s); };
    in.logScreenView = [this](const QString& name) { screenViews << name; };
    return in;
  }
  ShellContext* shellContext() override { return &shell; }
  void setGate(ContentGateState next) {
    // The state is stored before the signal, because listeners call gateState() while it is being
    // emitted.
    gate = std::move(next);
    Q_EMIT gateChanged();
  }
  void changeRouterInputs() { Q_EMIT routerInputsChanged(); }
};

class AppRootTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  // Declared after the clock it refers to, so the override is taken back before the clock is
  // destroyed.
  ScopedClockOverride useClock{clock};
  FakeEnvironment env;
};

// What waits for more than a new user's login screen (the fallback faces) runs once: when start-up
// is done with someone signed in, at a sign-in, at a change of language or for the server's message,
// and never before.
TEST_F(AppRootTest, RunsOnceSignedInOrRetranslated) {
  // One trigger per case: then() does the single thing that should cause the run. It is empty for
  // the first case, where the end of start-up is itself the trigger.
  struct Case {
    const char* name;
    bool signedInAtStart;
    std::function<void(FakeEnvironment&, QWidget&)> then;
  };
  const std::vector<Case> cases{
      {"a session found at start", true, [](FakeEnvironment&, QWidget&) {}},
      {"a sign-in", false,
       [](FakeEnvironment& env, QWidget&) {
         env.signedIn = true;
         Q_EMIT env.authStateChanged();
       }},
      {"a change of language", false,
       [](FakeEnvironment&, QWidget& window) {
         QEvent change(QEvent::LanguageChange);
         // sendEvent delivers before it returns, so the count can be checked straight afterwards.
         QCoreApplication::sendEvent(&window, &change);
       }},
      {"the maintenance page", false,
       [](FakeEnvironment& env, QWidget&) {
         ContentGateState maintenance;
         maintenance.maintenanceModeEnabled = true;
         env.setGate(maintenance);
       }},
  };
  for (const Case& c : cases) {
    // A new environment and window for each case, since the callback may run only once for each
    // pair.
    FakeEnvironment environment;
    environment.signedIn = c.signedInAtStart;
    QWidget window;
    int runs = 0;
    runOnceSignedInOrRetranslated(window, environment, [&] { ++runs; });
    environment.changeRouterInputs();
    EXPECT_EQ(runs, 0) << c.name << ": start-up is still loading";
    environment.status.setPhase(StartupStatus::Phase::done);
    EXPECT_EQ(runs, c.signedInAtStart ? 1 : 0) << c.name;
    // New router inputs without a sign-in are no trigger, so the count must come from then()
    // alone.
    environment.changeRouterInputs();
    c.then(environment, window);
    EXPECT_EQ(runs, 1) << c.name;
    // Fires a sign-in and a language change after the run; neither may cause a second one.
    environment.signedIn = true;
    Q_EMIT environment.authStateChanged();
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&window, &change);
    EXPECT_EQ(runs, 1) << c.name << ": once only";
  }
}

TEST_F(AppRootTest, WindowAndSplashGate) {
  ZorviKavroApp app(&env, clock);
  EXPECT_EQ(app.minimumSize(), QSize(600, 800));
  EXPECT_EQ(app.windowTitle(), "ZorviKavro");
  ASSERT_NE(app.splash(), nullptr);
  env.status.setPhase(StartupStatus::Phase::done);
  // Start-up is already done, so only the minimum time holds the splash: nothing at 1099 ms, the
  // gate at 1100 ms.
  clock.advance(std::chrono::milliseconds(1099));
  EXPECT_EQ(app.contentGate(), nullptr);
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_NE(app.contentGate(), nullptr);
  ASSERT_NE(app.router(), nullptr);
  EXPECT_EQ(app.router()->currentLocation(), "/login");
  // The first page is logged exactly once, so building the router must not report it twice.
  EXPECT_EQ(env.screenViews, QStringList({"login"}));
}

TEST_F(AppRootTest, FailedStartupDoesNotHoldTheSplash) {
  ZorviKavroApp app(&env, clock);
  // The minimum time has passed but start-up is still loading, so the splash stays. The failure
  // then opens the gate at once, without another step of the clock.
  clock.advance(std::chrono::milliseconds(1100));
  EXPECT_EQ(app.contentGate(), nullptr);
  env.status.setPhase(StartupStatus::Phase::failed);
  EXPECT_NE(app.contentGate(), nullptr);
}

TEST_F(AppRootTest, ReturningUserWaitsForTheWarmup) {
  env.returning = true;
  ZorviKavroApp app(&env, clock);
  env.status.setPhase(StartupStatus::Phase::done);
  clock.advance(std::chrono::milliseconds(1100));
  // Start-up and minimum time are both done here, so only the dashboard warm-up still holds the
  // splash for a returning user.
  EXPECT_EQ(app.contentGate(), nullptr);
  env.warmup.complete();
  // The waiting coroutine resumes through the event loop, which the virtual clock does not drive,
  // hence a real wait.
  ASSERT_TRUE(test::waitUntil([&] { return app.contentGate() != nullptr; }));
}

TEST_F(AppRootTest, RouteSplashMovesOnAfterTheMinimumTime) {
  // The root's splash never navigates; the "/splash" route's does, at 1100 ms or when start-up ends.
  FixedStartupStatus status(StartupStatus::Phase::done);
  AppRouteEnvironment routeEnv;
  // The lambda refers to status, which is declared before the router and so outlives the screens
  // the router builds.
  routeEnv.splashBuilder = [&status, this](const routing::RouteState&) {
    return new SplashScreen(&status, true, SplashScreen::kMinimumDuration, clock);
  };
  routing::RouterConfig config;
  config.routes = AppRouter::routes(routeEnv);
  config.initialLocation = QStringLiteral("/splash");
  config.redirect = [](const routing::RouteState& s) { return appRedirect(false, false, s.location); };
  routing::Router router(std::move(config));
  // 1000 ms falls short of the minimum and the next 100 ms reach it; a status that is done from
  // the start does not shorten the time.
  clock.advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(router.currentLocation(), "/splash");
  clock.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(router.currentLocation(), "/login");

  FixedStartupStatus failing(StartupStatus::Phase::failed);
  SplashScreen splash(&failing, true, SplashScreen::kMinimumDuration, clock);
  clock.advance(std::chrono::milliseconds(2000));
  EXPECT_TRUE(splash.showsError());
  // The growth slows towards the end: 0.25 between 500 and 774, then only 0.1 up to full size at
  // 1000.
  EXPECT_DOUBLE_EQ(SplashScreen::scaleFor(500), 0.65);
  EXPECT_DOUBLE_EQ(SplashScreen::scaleFor(774), 0.9);
  EXPECT_DOUBLE_EQ(SplashScreen::scaleFor(1000), 1.0);
}

TEST_F(AppRootTest, GateFaces) {
  using F = AppContentGate::Face;
  // Each step adds to the same state without clearing the earlier ones, so the results show the
  // order of precedence: maintenance, then a required update, then the check for one, then the
  // application.
  ContentGateState s;
  EXPECT_EQ(AppContentGate::faceFor(s), F::application);
  s.forceUpdateEnabled = true;
  EXPECT_EQ(AppContentGate::faceFor(s), F::checkingUpdate);
  s.forceUpdate = ContentGateState::ForceUpdate{true, "Update", "https://x.example/u"};
  EXPECT_EQ(AppContentGate::faceFor(s), F::forceUpdate);
  s.maintenanceModeEnabled = true;
  EXPECT_EQ(AppContentGate::faceFor(s), F::maintenance);

  // Maintenance at the first build starts no bootstrap.
  env.gate.maintenanceModeEnabled = true;
  env.gate.maintenanceMessage = "Back soon";
  // The gate picks its first face while it is constructed, so the environment has to be filled in
  // before.
  AppContentGate gate(&env);
  EXPECT_EQ(gate.face(), F::maintenance);
  EXPECT_EQ(env.bootstrapStarts, 0);
  auto* view = gate.findChild<MaintenanceModeView*>();
  ASSERT_NE(view, nullptr);
  view->actionButton()->click();
  EXPECT_EQ(env.retries, 1);
  ContentGateState busy = env.gate;
  busy.refreshing = true;
  env.setGate(busy);
  // The view is looked up again because the earlier pointer need not outlive a change of state.
  EXPECT_TRUE(gate.findChild<MaintenanceModeView*>()->actionButton()->isLoading());
  // Forced update due, then the version known: the progress page never comes back.
  ContentGateState update;
  update.forceUpdateEnabled = true;
  // This state has no maintenance flag, so the same signal ends maintenance and moves on to the
  // update check.
  env.setGate(update);
  EXPECT_EQ(gate.face(), F::checkingUpdate);
  update.forceUpdate = ContentGateState::ForceUpdate{true, "Please update", "https://x.example/u"};
  env.setGate(update);
  EXPECT_EQ(gate.face(), F::forceUpdate);
  gate.findChild<ForceUpdateView*>()->actionButton()->click();
  EXPECT_EQ(env.opened, QStringList({"https://x.example/u"}));
  // An update that is known but not required lets the application through, although
  // forceUpdateEnabled is still set.
  update.forceUpdate->isRequired = false;
  env.setGate(update);
  EXPECT_EQ(gate.face(), F::application);
  // The bootstraps wait for the first time the application is shown, through maintenance and
  // update pages alike.
  EXPECT_EQ(env.bootstrapStarts, 1);
  // faceFor alone would answer checkingUpdate for this state, as it did above. The gate remembers
  // that the check was once answered and keeps the application open.
  update.forceUpdate.reset();
  env.setGate(update);
  EXPECT_EQ(gate.face(), F::application);
}

TEST_F(AppRootTest, OnlyARealChangeRebuildsTheRouter) {
  env.signedIn = true;
  env.ready = true;
  AppContentGate gate(&env);
  ASSERT_NE(gate.router(), nullptr);
  EXPECT_EQ(gate.router()->currentLocation(), "/dashboard");
  // Leaves the start page on purpose: a rebuilt router would begin at the dashboard and lose this
  // address with its draftId.
  gate.router()->go("/billing/create?draftId=d1");
  // A new announcement makes new inputs with the same switches: the page stays.
  env.changeRouterInputs();
  EXPECT_EQ(gate.routerBuilds(), 1);
  EXPECT_EQ(gate.router()->currentLocation(), "/billing/create?draftId=d1");
  // A guard decides which routes are open, so this counts as a real change: the second router
  // starts over at the dashboard.
  env.guards.marketplaceEnabled = false;
  env.changeRouterInputs();
  EXPECT_EQ(gate.routerBuilds(), 2);
  EXPECT_EQ(gate.router()->currentLocation(), "/dashboard");
}

TEST_F(AppRootTest, ASessionChangeThatStillAllowsThePageKeepsIt) {
  env.signedIn = true;
  AppContentGate gate(&env);
  // Signed in but not ready: the session is still being prepared, so only the processing page is
  // open.
  ASSERT_EQ(gate.router()->currentLocation(), "/auth-processing");
  QWidget* page = gate.router()->view()->findChild<PlaceholderScreen*>();
  ASSERT_NE(page, nullptr);
  // A new attempt begins: the processing page goes on as it is.
  env.generation = 1;
  env.changeRouterInputs();
  EXPECT_EQ(gate.routerBuilds(), 1);
  // Comparing pointers proves that the page was not built again, which an equal address alone
  // would not show.
  EXPECT_EQ(gate.router()->view()->findChild<PlaceholderScreen*>(), page);
  // Ready: the processing page is no longer allowed, and a new router lands on the dashboard.
  env.ready = true;
  env.changeRouterInputs();
  EXPECT_EQ(gate.routerBuilds(), 2);
  EXPECT_EQ(gate.router()->currentLocation(), "/dashboard");
}

TEST_F(AppRootTest, CloseAsksTheExitQuestionOnce) {
  // The handler's state is static and shared by all tests in the process, so it is reset here and
  // again at the end.
  ExitAppHandler::resetForTesting();
  int exits = 0;
  // Replaces the real exit, which would end the test run, with a counter.
  ExitAppHandler::setExitAction([&] { ++exits; });
  env.status.setPhase(StartupStatus::Phase::done);
  ZorviKavroApp app(&env, clock);
  app.show();
  clock.advance(std::chrono::milliseconds(1100));
  QCloseEvent close;
  QApplication::sendEvent(&app, &close);
  // The window refuses the close event itself; leaving is up to the answer to the question, which
  // appears later through the event loop.
  EXPECT_FALSE(close.isAccepted());
  ASSERT_TRUE(test::waitUntil([&] { return ModalOverlay::topOverlay(&app) != nullptr; }));
  app.onWindowClose();  // pressed again while the question is open
  // The second request must not stack another dialog on the open one.
  EXPECT_EQ(app.findChildren<ExitConfirmationDialog*>().size(), 1);
  // Finishing the overlay with 1 is the answer that leads to the exit action.
  ModalOverlay::topOverlay(&app)->finish(1);
  ASSERT_TRUE(test::waitUntil([&] { return exits == 1; }));
  // The flag is cleared after the answer, so a later close can ask again.
  EXPECT_FALSE(app.isHandlingClose());
  // The action refers to the local counter, so it has to be removed before this test returns.
  ExitAppHandler::setExitAction({});
  ExitAppHandler::resetForTesting();
}

}  // namespace
}  // namespace zk
