#include "platform/routing/router.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zk::routing {
namespace {

// A page that shows its route's name and parameters, like a placeholder screen.
QWidget* labelPage(const RouteState& s) {
  QStringList parts{s.name};
  for (auto it = s.pathParameters.begin(); it != s.pathParameters.end(); ++it) {
    parts << it.key() + "=" + it.value();
  }
  for (const auto& [k, v] : s.queryParameters) parts << k + "?" + v;
  auto* l = new QLabel(parts.join(' '));
  l->setObjectName("page_" + s.name);
  return l;
}

class CountingShell : public ShellHost {
 public:
  static inline int built = 0;
  CountingShell() { ++built; }
  QString lastLocation;

 protected:
  void shellLocationChanged(const RouteState& s) override { lastLocation = s.location; }
};

class RefusingScope : public PopScope {
 public:
  using PopScope::PopScope;
  bool refuse = true;
  int refused = 0;
  bool canPopBySelf() const override { return !refuse; }
  void onPopInvoked(bool didPop) override {
    if (!didPop) ++refused;
  }
};

struct World {
  bool signedIn = false;
};

RouterConfig config(World* world, QString initial = "/login") {
  RouterConfig c;
  c.initialLocation = std::move(initial);
  c.routes.push_back(RouteNode::page("/login", "login", labelPage));
  c.routes.push_back(RouteNode::page("/guarded", "guarded", [](const RouteState&) {
    auto* page = new QWidget;
    auto* scope = new RefusingScope(page);
    scope->setObjectName("scope");
    return page;
  }));
  std::vector<RouteNode> shell;
  shell.push_back(RouteNode::page("/dashboard", "dashboard", labelPage));
  shell.push_back(RouteNode::page("/billing", "billing", labelPage));
  shell.push_back(RouteNode::page("/billing/:billId", "billDetails", labelPage));
  c.routes.push_back(RouteNode::shell(
      "mainShell", [](const RouteState&) { return new CountingShell; }, std::move(shell)));
  c.redirect = [world](const RouteState& s) -> std::optional<QString> {
    if (s.path == "/loop") return QStringLiteral("/loop2");
    if (s.path == "/loop2") return QStringLiteral("/loop");
    if (!world->signedIn && s.path != "/login") return QStringLiteral("/login");
    if (world->signedIn && s.path == "/login") return QStringLiteral("/dashboard");
    return std::nullopt;
  };
  return c;
}

TEST(Router, RedirectsDecideInitialAndLaterLocations) {
  World world;
  Router router(config(&world, "/dashboard"));
  EXPECT_EQ(router.currentLocation(), "/login");
  ASSERT_TRUE(router.currentPage());
  EXPECT_EQ(router.currentPage()->objectName(), "page_login");

  router.go("/billing/b1");  // still signed out
  EXPECT_EQ(router.currentLocation(), "/login");

  world.signedIn = true;
  QSignalSpy changed(&router, &Router::locationChanged);
  router.refresh();
  EXPECT_EQ(router.currentLocation(), "/dashboard");
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toString(), "/dashboard");
}

TEST(Router, ARetiredRouterBuildsNoMorePages) {
  World world;
  world.signedIn = true;
  Router router(config(&world, "/dashboard"));
  QWidget* page = router.currentPage();
  QSignalSpy retired(&router, &Router::retired);
  router.retire();
  router.retire();
  EXPECT_EQ(retired.size(), 1);
  EXPECT_TRUE(router.isRetired());
  router.go("/billing/b1");
  router.push("/billing/b2");
  EXPECT_EQ(router.currentLocation(), "/dashboard");
  EXPECT_EQ(router.currentPage(), page);
}

TEST(Router, RedirectLoopEndsOnTheErrorPage) {
  World world{true};
  Router router(config(&world, "/dashboard"));
  router.go("/loop");
  ASSERT_TRUE(router.currentState().error);
  EXPECT_EQ(router.currentPage()->objectName(), "routerErrorPage");
}

TEST(Router, UnknownPathShowsTheErrorPage) {
  World world{true};
  Router router(config(&world, "/dashboard"));
  router.go("/nowhere?x=1");
  EXPECT_EQ(router.currentLocation(), "/nowhere?x=1");
  EXPECT_TRUE(router.currentState().error);
  EXPECT_EQ(router.currentPage()->objectName(), "routerErrorPage");
}

TEST(Router, PushPopReplaceAndGoKeepTheStack) {
  World world{true};
  Router router(config(&world, "/dashboard"));
  router.push("/billing");
  router.push("/billing/b1?source=list");
  EXPECT_EQ(router.depth(), 3);
  EXPECT_EQ(router.currentState().pathParameter("billId"), "b1");
  EXPECT_EQ(router.currentState().queryParameter("source"), "list");
  EXPECT_EQ(qobject_cast<QLabel*>(router.currentPage())->text(), "billDetails billId=b1 source?list");

  router.replace("/billing/b2");
  EXPECT_EQ(router.depth(), 3);
  EXPECT_EQ(router.currentLocation(), "/billing/b2");
  EXPECT_TRUE(router.pop());
  EXPECT_EQ(router.currentLocation(), "/billing");
  router.go("/dashboard");
  EXPECT_EQ(router.depth(), 1);
  EXPECT_FALSE(router.canPop());
  EXPECT_FALSE(router.pop());
}

TEST(Router, ShellStaysWhileItsPagesChange) {
  World world{true};
  CountingShell::built = 0;
  Router router(config(&world, "/dashboard"));
  auto* shell = dynamic_cast<CountingShell*>(
      qobject_cast<QStackedWidget*>(router.view())->currentWidget());
  ASSERT_TRUE(shell);
  EXPECT_EQ(shell->shellChild(), router.currentPage());
  router.go("/billing");
  router.push("/billing/b9");
  EXPECT_EQ(CountingShell::built, 1);
  EXPECT_EQ(shell->lastLocation, "/billing/b9");
  EXPECT_EQ(shell->shellChild(), router.currentPage());
  EXPECT_EQ(Router::of(router.currentPage()), &router);
  EXPECT_EQ(router.stateOf(router.currentPage())->name, "billDetails");

  // Leaving the shell drops it; coming back builds a new one.
  world.signedIn = false;
  router.refresh();
  EXPECT_EQ(router.currentLocation(), "/login");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  world.signedIn = true;
  router.go("/dashboard");
  EXPECT_EQ(CountingShell::built, 2);
}

TEST(Router, PopScopeRefusesBackRequestsButNotExplicitPops) {
  World world{true};
  Router router(config(&world, "/dashboard"));
  router.push("/guarded");
  auto* scope = router.currentPage()->findChild<RefusingScope*>("scope");
  ASSERT_TRUE(scope);
  EXPECT_FALSE(router.maybePop());
  EXPECT_EQ(scope->refused, 1);
  EXPECT_EQ(router.currentLocation(), "/guarded");
  scope->refuse = false;
  EXPECT_TRUE(router.maybePop());
  EXPECT_EQ(router.currentLocation(), "/dashboard");
  EXPECT_FALSE(router.maybePop());  // nothing left to pop
}

TEST(Router, NavigationFromInsideABuilderRunsAfterwards) {
  RouterConfig c;
  c.initialLocation = "/a";
  Router* self = nullptr;
  c.routes.push_back(RouteNode::page("/a", "a", [&self](const RouteState& s) {
    if (self) self->go("/b");
    return labelPage(s);
  }));
  c.routes.push_back(RouteNode::page("/b", "b", labelPage));
  Router router(std::move(c));
  self = &router;
  router.go("/a");
  EXPECT_EQ(router.currentLocation(), "/a");
  QCoreApplication::processEvents();
  EXPECT_EQ(router.currentLocation(), "/b");
}

}  // namespace
}  // namespace zk::routing
