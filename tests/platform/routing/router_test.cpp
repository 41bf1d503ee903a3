#include "platform/routing/router.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "platform/async/task_probe.h"

namespace zk::routing {
namespace {

// A page that shows its route's name and parameters, like a placeholder screen.
QWidget* labelPage(const RouteState& s) {
  QStringList parts{s.name};
  // Path parameters are written as key=value and query parameters as key?value, so one string
  // shows which group a value came from: /billing/b1?source=list gives "billDetails billId=b1
  // source?list".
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
  // Shared by all shells in the process, so a test that checks it has to set it back to zero
  // before it creates its router.
  static inline int built = 0;
  CountingShell() { ++built; }
  QString lastLocation;

 protected:
  // Keeps the last location reported to the shell, which lets a test see that a surviving shell is
  // told about page changes inside it.
  void shellLocationChanged(const RouteState& s) override { lastLocation = s.location; }
};

class RefusingScope : public PopScope {
 public:
  using PopScope::PopScope;
  bool refuse = true;
  int refused = 0;
  bool canPopBySelf() const override { return !refuse; }
  void onPopInvoked(bool didPop) override {
    // Counts only the attempts that were refused; a pop that went through also reaches this hook
    // but leaves the count alone.
    if (!didPop) ++refused;
  }
};

// The redirect lambda keeps a pointer to this object, so a test declares it before the router,
// which is then destroyed first.
struct World {
  bool signedIn = false;
};

RouterConfig config(World* world, QString initial = "/login") {
  RouterConfig c;
  c.initialLocation = std::move(initial);
  c.routes.push_back(RouteNode::page("/login", "login", labelPage));
  c.routes.push_back(RouteNode::page("/guarded", "guarded", [](const RouteState&) {
    auto* page = new QWidget;
    // Made a child of the page so that findChild can reach it by object name and it is deleted
    // along with the page.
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
  // Order matters: the two loop paths are tested before the sign-in rules, so they bounce between
  // each other whether or not anyone is signed in. An empty result means the location stands,
  // which is what ends a chain: signed out, /dashboard goes to /login, and /login stays.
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
  // The initial location passes through the redirect as well, so a signed-out start at /dashboard
  // already ends on the login page.
  Router router(config(&world, "/dashboard"));
  EXPECT_EQ(router.currentLocation(), "/login");
  ASSERT_TRUE(router.currentPage());
  EXPECT_EQ(router.currentPage()->objectName(), "page_login");

  router.go("/billing/b1");  // still signed out
  EXPECT_EQ(router.currentLocation(), "/login");

  world.signedIn = true;
  // Attached after the start-up navigation, so the single entry expected below comes from refresh
  // alone.
  QSignalSpy changed(&router, &Router::locationChanged);
  // Runs the redirect again for the current location: /login with the flag now set leads to
  // /dashboard.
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
  // The second call must have no effect; the signal is expected once. Later go and push calls then
  // leave both the location and the page object as they were.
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
  // /loop and /loop2 redirect to each other without end, so the router has to give up by itself
  // and report an error state.
  router.go("/loop");
  ASSERT_TRUE(router.currentState().error);
  EXPECT_EQ(router.currentPage()->objectName(), "routerErrorPage");
}

TEST(Router, UnknownPathShowsTheErrorPage) {
  World world{true};
  Router router(config(&world, "/dashboard"));
  router.go("/nowhere?x=1");
  // The location that failed is kept with its query, so the error page stands for the address that
  // was asked for.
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

  // Swaps the top entry only: the depth stays at 3, and the pop that follows uncovers /billing,
  // not the replaced b1 page.
  router.replace("/billing/b2");
  EXPECT_EQ(router.depth(), 3);
  EXPECT_EQ(router.currentLocation(), "/billing/b2");
  EXPECT_TRUE(router.pop());
  EXPECT_EQ(router.currentLocation(), "/billing");
  // Unlike push, go discards the stack, leaving one entry and nothing to pop.
  router.go("/dashboard");
  EXPECT_EQ(router.depth(), 1);
  EXPECT_FALSE(router.canPop());
  EXPECT_FALSE(router.pop());
}

TEST(Router, ShellStaysWhileItsPagesChange) {
  World world{true};
  CountingShell::built = 0;
  Router router(config(&world, "/dashboard"));
  // CountingShell has no Q_OBJECT macro, which qobject_cast relies on, so dynamic_cast identifies
  // it. The router's view is a stacked widget, and its current widget is the shell, not the page.
  auto* shell = dynamic_cast<CountingShell*>(
      qobject_cast<QStackedWidget*>(router.view())->currentWidget());
  ASSERT_TRUE(shell);
  EXPECT_EQ(shell->shellChild(), router.currentPage());
  router.go("/billing");
  router.push("/billing/b9");
  // /dashboard, /billing and /billing/b9 lie under the same shell node, so one shell instance
  // serves all three, whether reached by go or by push.
  EXPECT_EQ(CountingShell::built, 1);
  EXPECT_EQ(shell->lastLocation, "/billing/b9");
  EXPECT_EQ(shell->shellChild(), router.currentPage());
  EXPECT_EQ(Router::of(router.currentPage()), &router);
  EXPECT_EQ(router.stateOf(router.currentPage())->name, "billDetails");

  // Leaving the shell drops it; coming back builds a new one.
  world.signedIn = false;
  router.refresh();
  EXPECT_EQ(router.currentLocation(), "/login");
  // Widgets released with deleteLater are destroyed only when such events are delivered; no event
  // loop is running here, so they are delivered by hand.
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
  // A back request asks the scope on the page first. The refusal returns false, leaves the page on
  // top and is reported to the scope once.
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
    // self is still null while the router is constructed, so the first build of /a does not
    // navigate. The build caused by the later go("/a") does, and that request must wait until /a
    // is in place.
    if (self) self->go("/b");
    return labelPage(s);
  }));
  c.routes.push_back(RouteNode::page("/b", "b", labelPage));
  Router router(std::move(c));
  self = &router;
  router.go("/a");
  EXPECT_EQ(router.currentLocation(), "/a");
  // Runs the postponed go("/b"); before this the location has to be /a.
  QCoreApplication::processEvents();
  EXPECT_EQ(router.currentLocation(), "/b");
}

TEST(Router, PushForResultCompletesWithThePoppedValueOrNone) {
  World world{true};
  Router router(config(&world, "/dashboard"));

  // Popped with a value: the waiter gets it once the page below is back on top.
  auto saved = probe(router.pushFor<QString>("/billing"));
  EXPECT_EQ(router.currentLocation(), "/billing");
  EXPECT_TRUE(router.topAwaitsResult());
  EXPECT_FALSE(saved.isDone());
  // The value is wrapped as a QString on purpose: a bare literal would be stored as const char*,
  // which is a different type for the typed wait.
  EXPECT_TRUE(router.pop(std::any(QStringLiteral("bill-7"))));
  ASSERT_TRUE(saved.isDone());
  EXPECT_EQ(saved.value(), "bill-7");
  EXPECT_EQ(router.currentLocation(), "/dashboard");

  // A back request, a plain pop, a replace and a go over the page each give none.
  auto back = probe(router.pushForResult("/billing"));
  EXPECT_TRUE(router.maybePop());
  ASSERT_TRUE(back.isDone());
  EXPECT_FALSE(back.value().has_value());

  auto plain = probe(router.pushForResult("/billing"));
  router.pop();
  EXPECT_FALSE(plain.value().has_value());

  auto replaced = probe(router.pushForResult("/billing"));
  router.replace("/billing/b2");
  ASSERT_TRUE(replaced.isDone());
  EXPECT_FALSE(replaced.value().has_value());
  // The page put in by replace does not inherit the wait; that wait ended with the page it was
  // opened for.
  EXPECT_FALSE(router.topAwaitsResult());
  router.pop();

  auto cleared = probe(router.pushForResult("/billing"));
  router.go("/dashboard");
  EXPECT_FALSE(cleared.value().has_value());

  // A value of another type reads as none for a typed wait; a plain push waits for nothing.
  auto typed = probe(router.pushFor<int>("/billing"));
  router.pop(std::any(QStringLiteral("text")));
  EXPECT_FALSE(typed.value().has_value());
  router.push("/billing");
  EXPECT_FALSE(router.topAwaitsResult());
  // A value handed to a page that nobody waits for is dropped, and the pop itself still succeeds.
  EXPECT_TRUE(router.pop(std::any(1)));
}

TEST(Router, AResultWaitEndsWithTheRouterAndOnARetiredOne) {
  World world{true};
  // Declared outside the block so that the probe outlives the router and can show that destroying
  // the router completes the wait with no value.
  std::optional<TaskProbe<std::optional<std::any>>> pending;
  {
    Router router(config(&world, "/dashboard"));
    pending = probe(router.pushForResult("/billing"));
    EXPECT_FALSE(pending->isDone());
  }
  ASSERT_TRUE(pending->isDone());
  EXPECT_FALSE(pending->value().has_value());

  Router router(config(&world, "/dashboard"));
  router.retire();
  // A retired router opens no page, so the wait must end at once; otherwise its caller would hang
  // forever.
  auto refused = probe(router.pushForResult("/billing"));
  ASSERT_TRUE(refused.isDone());
  EXPECT_FALSE(refused.value().has_value());
  EXPECT_EQ(router.depth(), 1);
}

TEST(Router, APushForResultFromInsideABuilderWaitsForItsPage) {
  World world{true};
  RouterConfig c = config(&world, "/dashboard");
  std::optional<TaskProbe<std::optional<std::any>>> fromBuilder;
  Router* self = nullptr;
  c.routes.insert(c.routes.begin(), RouteNode::page("/opener", "opener", [&](const RouteState& s) {
    // Dereferences self without a check: the router starts at /dashboard, so this builder first
    // runs after self has been set.
    fromBuilder = probe(self->pushForResult("/billing"));
    return labelPage(s);
  }));
  Router router(std::move(c));
  self = &router;
  router.go("/opener");
  ASSERT_TRUE(fromBuilder.has_value());
  // The push has been postponed, yet its task already exists and must stay pending until the
  // /billing page is opened and popped.
  EXPECT_FALSE(fromBuilder->isDone());
  QCoreApplication::processEvents();
  EXPECT_EQ(router.currentLocation(), "/billing");
  router.pop(std::any(3));
  ASSERT_TRUE(fromBuilder->isDone());
  // The star unwraps the optional, and any_cast throws if the value inside is not an int, so the
  // type is checked along with the number.
  EXPECT_EQ(std::any_cast<int>(*fromBuilder->value()), 3);
}

}  // namespace
}  // namespace zk::routing
