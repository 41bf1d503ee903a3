/*
 * Drives back presses through a router and the real shell in a shown window, and checks where each
 * one leads: to a parent route, a closed drawer, a popped page or the exit question. The fixture
 * swaps the exit action for a counter, so leaving can be observed. A press is started without
 * waiting for its end, and the tests then wait for its visible result.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>

#include "core/layouts/app_shell.h"
#include "core/layouts/main_navigation_shell.h"
#include "core/layouts/shell_context.h"
#include "core/navigation/app_back_navigation.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/navigation/exit_app_handler.h"
#include "core/routing/app_router.h"
#include "core/widgets/modal_overlay.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"
#include "support/test_support.h"

namespace zk {
namespace {

class FixedShellContext : public ShellContext {
 public:
  std::optional<QString> type = QStringLiteral("retailer");
  std::optional<QString> businessType() const override { return type; }
  QString businessName() const override { return QStringLiteral("Asha Stores"); }
};

// A signed-in, ready router with the real shell in a window.
class ShellWindow {
 public:
  explicit ShellWindow(int width, QString initial = QStringLiteral("/dashboard")) {
    AppRouteEnvironment env;
    // The builder keeps this plain pointer, so the context must outlive the shell. It is declared
    // before the window and the router and is therefore destroyed after them.
    FixedShellContext* ctx = &context;
    env.shellBuilder = [ctx](const routing::RouteState&) { return new MainNavigationShell(ctx); };
    routing::RouterConfig config;
    config.routes = AppRouter::routes(env);
    config.initialLocation = initial;
    config.redirect = [](const routing::RouteState& s) { return appRedirect(true, true, s.location); };
    router = std::make_unique<routing::Router>(std::move(config));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router->view());
    window.resize(width, 800);
    window.show();
    QApplication::processEvents();
  }
  ~ShellWindow() {
    // Runs before the members are destroyed, so overlays still open go away while the router and
    // the context exist.
    for (QWidget* w : window.findChildren<ModalOverlay*>()) delete w;
  }
  MainNavigationShell* shell() const { return window.findChild<MainNavigationShell*>(); }
  ModalOverlay* overlay() const { return ModalOverlay::topOverlay(&window); }
  // The handling is left running because it may stop at the exit question until someone answers;
  // waiting for it here would block the test. Callers use waitUntil for what a single round of
  // events does not settle.
  void rootBack() {
    fireAndForget(AppBackNavigation::handleRootBack(router.get(), &window), QStringLiteral("test back"));
    QApplication::processEvents();
  }

  FixedShellContext context;
  QWidget window;
  std::unique_ptr<routing::Router> router;
};

class BackNavigationWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler's state is static and outlives a test, so it is reset on both sides.
    ExitAppHandler::resetForTesting();
    ExitAppHandler::setExitAction([this] { ++exits; });
  }
  void TearDown() override {
    // The action captures this fixture, so it has to be removed before the fixture is gone.
    ExitAppHandler::setExitAction({});
    ExitAppHandler::resetForTesting();
  }
  int exits = 0;
};

TEST_F(BackNavigationWidgetTest, BackChainThroughTheShellEndsInTheExitQuestion) {
  ShellWindow w(900, "/settings/security/account-deletion");
  ASSERT_NE(w.shell(), nullptr);
  const char* chain[] = {"/settings/security", "/settings", "/dashboard"};
  for (const char* expected : chain) {
    w.rootBack();
    ASSERT_TRUE(test::waitUntil([&] { return w.router->currentLocation() == expected; })) << expected;
  }
  // Arriving at the dashboard asks nothing yet; only the next press, made there, does.
  EXPECT_EQ(w.overlay(), nullptr);
  w.rootBack();
  ASSERT_TRUE(test::waitUntil([&] { return w.overlay() != nullptr; }));
  EXPECT_NE(w.overlay()->findChild<ExitConfirmationDialog*>(), nullptr);
  // Asking again while the question is open opens no second one.
  auto* first = w.overlay();
  fireAndForget(AppBackNavigation::confirmExitFromDashboard(w.router->currentPage()), QStringLiteral("again"));
  QApplication::processEvents();
  EXPECT_EQ(w.window.findChildren<ExitConfirmationDialog*>().size(), 1);
  // "Cancel" keeps the application open.
  first->finish(0);
  // A question counts as open until this flag clears, and a press before that would be taken as a
  // repeat and open nothing.
  ASSERT_TRUE(test::waitUntil([] { return !AppBackNavigation::isExitDialogOpen(); }));
  EXPECT_EQ(exits, 0);
  // "Exit" leaves.
  w.rootBack();
  ASSERT_TRUE(test::waitUntil([&] { return w.overlay() != nullptr; }));
  w.overlay()->finish(1);
  ASSERT_TRUE(test::waitUntil([&] { return exits == 1; }));
}

TEST_F(BackNavigationWidgetTest, OpenDrawerIsClosedFirst) {
  ShellWindow w(900, "/settings");
  AppShell* shell = w.shell()->appShell();
  // Guards the premise that a width of 900 still gives the narrow layout.
  ASSERT_FALSE(shell->isWide());
  shell->openDrawer();
  ASSERT_TRUE(shell->isDrawerOpen());
  w.rootBack();
  EXPECT_TRUE(test::waitUntil([&] { return !shell->isDrawerOpen(); }));
  // The drawer used up the press; otherwise /settings would have led to /dashboard, as in the
  // chain test.
  EXPECT_EQ(w.router->currentLocation(), "/settings");
}

TEST_F(BackNavigationWidgetTest, FastBillAndPushedPagesPopThemselves) {
  ShellWindow w(900, "/dashboard");
  w.router->push("/help-support");
  // The dashboard lies under the pushed page, so back can pop and needs no parent route.
  ASSERT_EQ(w.router->depth(), 2);
  w.rootBack();
  EXPECT_TRUE(test::waitUntil([&] { return w.router->currentLocation() == "/dashboard"; }));
  // The shell lets the fast bill's own back through: with nothing to pop, the policy's parent.
  w.router->go("/fast-bill");
  w.rootBack();
  EXPECT_TRUE(test::waitUntil([&] { return w.router->currentLocation() == "/dashboard"; }));
}

TEST_F(BackNavigationWidgetTest, BackButtonAndWithSource) {
  ShellWindow w(1280, "/billing");
  RouteBackSource::pushWithSource(w.router->currentPage(), "/billing/b1");
  EXPECT_EQ(w.router->currentLocation(), "/billing/b1?_from=%2Fbilling");
  // The inner query is encoded too: %3F and %3D become "?" and "=" only after the value of _from
  // is taken out, so status=pending is not read as a part of the outer query.
  w.router->go("/orders/o1?_from=%2Forders%2Fmy%3Fstatus%3Dpending");
  auto* button = w.window.findChild<AppRouteBackButton*>();
  ASSERT_NE(button, nullptr);
  button->click();
  // Checked without waiting, so the button has to navigate within click() itself.
  EXPECT_EQ(w.router->currentLocation(), "/orders/my?status=pending");
}

}  // namespace
}  // namespace zk
