/*
 * Follows a location from the redirect rule to the page on screen. The rule and the start location
 * are first checked as plain functions, then the route table is run inside a real Router.
 * RouterHarness builds that router with chosen guards and a session state frozen into its
 * redirect; tests call go() and read back the state, the location or the page. The harness
 * registers no pages, so an open route ends in a PlaceholderScreen that exposes the parsed
 * parameters, and a route that is switched off ends in a FeatureDisabledView. The closing test
 * covers when two sets of router inputs count as the same.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "core/routing/app_router.h"
#include "core/routing/app_router_factory.h"
#include "core/routing/placeholder_screen.h"
#include "core/widgets/feature_disabled_view.h"
#include "platform/routing/router.h"

namespace zk {
namespace {

using routing::Router;
using routing::RouterConfig;

TEST(AppRedirectTest, Rules) {
  struct Case {
    bool signedIn;
    bool ready;
    const char* location;
    // An empty target means the location stands; a value is where the user is sent instead.
    std::optional<QString> target;
  };
  // Rows go from signed out, to signed in but not ready, to ready. The same path can change
  // meaning between them: "/business-setup" stands while the session is not ready, but leads to
  // "/dashboard" once it is. Two rows pin the matching itself: the query in
  // "/login?next=%2Fdashboard" does not hide the login path, and the trailing slash of
  // "/auth-processing/" still counts as that page.
  const Case cases[] = {
      {false, false, "/dashboard", "/login"},
      {false, false, "/splash", std::nullopt},
      {false, false, "/login?next=%2Fdashboard", std::nullopt},
      {false, false, "/account-deleted", "/login"},
      {true, false, "/account-deleted", std::nullopt},
      {true, true, "/account-deleted", std::nullopt},
      {true, false, "/business-setup", std::nullopt},
      {true, false, "/auth-processing", std::nullopt},
      {true, false, "/dashboard", "/auth-processing"},
      {true, false, "/login", "/auth-processing"},
      {true, true, "/business-setup", "/dashboard"},
      {true, true, "/login", "/dashboard"},
      {true, true, "/splash", "/dashboard"},
      {true, true, "/auth-processing/", "/dashboard"},
      {true, true, "/settings?x=1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(appRedirect(c.signedIn, c.ready, c.location), c.target) << c.location;
  }
}

// The conditions are ranked. Being signed out wins even with a ready session and business "b1"; an
// unready session comes next; the business decides between dashboard and setup after both have
// passed.
TEST(AppRedirectTest, InitialLocation) {
  EXPECT_EQ(appInitialLocation(false, true, QString("b1")), "/login");
  EXPECT_EQ(appInitialLocation(true, false, QString("b1")), "/auth-processing");
  EXPECT_EQ(appInitialLocation(true, true, QString("b1")), "/dashboard");
  EXPECT_EQ(appInitialLocation(true, true, QString("")), "/business-setup");
  EXPECT_EQ(appInitialLocation(true, true, std::nullopt), "/business-setup");
}

// The defaults describe a signed-in, ready session, so the redirect leaves ordinary pages alone
// and a test sees the route table's own answer.
struct RouterHarness {
  explicit RouterHarness(RouteFeatureGuards guards = {}, bool signedIn = true, bool ready = true,
                         QString initial = QStringLiteral("/dashboard")) {
    AppRouteEnvironment env;
    env.guards = guards;
    RouterConfig config;
    config.routes = AppRouter::routes(env);
    config.initialLocation = initial;
    // The flags are captured by value because the router keeps this callback and runs it on later
    // go() calls, when the constructor's arguments are gone. A test that needs another session
    // state builds another harness.
    config.redirect = [signedIn, ready](const routing::RouteState& s) {
      return appRedirect(signedIn, ready, s.location);
    };
    router = std::make_unique<Router>(std::move(config));
    window.resize(900, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(router->view());
  }
  // Gives null when the current page is of another type, such as the disabled view, so callers
  // check it before reading parameters.
  PlaceholderScreen* placeholder() const { return qobject_cast<PlaceholderScreen*>(router->currentPage()); }
  // Members are destroyed in reverse order: the router goes first, while the window that holds its
  // view still exists.
  QWidget window;
  std::unique_ptr<Router> router;
};

// Many paths fit two patterns, and the fixed word has to win over the parameter. "/orders/my" must
// not become an order with the id "my", nor "/orders/create/w1" a legacy order "w1" from a
// wholesaler called "create". A reordered route table fails here by route name.
TEST(AppRouterTest, MatchingOrderAndParameters) {
  RouterHarness h;
  struct Case {
    const char* location;
    const char* name;
    // Just the listed parameters are compared; others on the page go unnoticed. The text "none" is
    // what the page reports for an optional value that was not given.
    std::vector<std::pair<QString, QString>> params;
  };
  // Bad query values fall back instead of failing: range=nope becomes "thisMonth". A custom range
  // with a start but no end keeps "custom", while customRange is "none".
  const Case cases[] = {
      {"/orders/create/w1?draftId=d1", "createOrder", {{"wholesalerBusinessId", "w1"}, {"draftId", "d1"}}},
      {"/orders/w1/o1", "orderDetailsLegacy", {{"wholesalerBusinessId", "w1"}, {"orderId", "o1"}}},
      {"/orders/my", "myOrders", {{"viewType", "retailer"}, {"title", "My Orders"}, {"status", "none"}}},
      {"/orders/incoming?status=new", "incomingOrders", {{"status", "new"}, {"viewType", "wholesaler"}}},
      {"/orders/o9?viewType=retailer", "orderDetails", {{"orderId", "o9"}, {"viewType", "retailer"}, {"source", "none"}}},
      {"/inventory/add?barcode=890", "addProduct", {{"barcode", "890"}, {"productId", "none"}}},
      {"/inventory/p1", "productDetails", {{"productId", "p1"}}},
      {"/inventory/p1/edit", "editProduct", {{"productId", "p1"}}},
      {"/customers/add", "addCustomer", {{"customerId", "none"}}},
      {"/customers/c1/edit", "editCustomer", {{"customerId", "c1"}}},
      {"/customers/c1", "customerDetails", {{"customerId", "c1"}}},
      {"/billing/create", "createBill", {{"draftId", "none"}}},
      {"/billing/preview/b1", "billPreview", {{"billId", "b1"}}},
      {"/billing/b1", "billDetails", {{"billId", "b1"}}},
      {"/billing/b1/thermal-preview", "thermalPrintPreview", {{"billId", "b1"}}},
      {"/reports/profit-loss/entries?range=nope", "profitAndLossEntries", {{"range", "thisMonth"}}},
      {"/reports/profit-loss/entries?range=custom&start=2024-01-01T00:00:00", "profitAndLossEntries",
       {{"range", "custom"}, {"customRange", "none"}}},
      {"/help-support/faqs", "faqs", {}},
  };
  for (const Case& c : cases) {
    // One router serves all rows, so each row also navigates away from the page of the row before
    // it.
    h.router->go(c.location);
    ASSERT_EQ(h.router->currentState().name, QString(c.name)) << c.location;
    PlaceholderScreen* page = h.placeholder();
    ASSERT_NE(page, nullptr) << c.location;
    for (const auto& [k, v] : c.params) EXPECT_EQ(page->parameter(k), v) << c.location << " " << k.toStdString();
  }
}

// Settings pages sit inside the shell, while a customer's details do not. The first page is looked
// up together with the shell so that the later absence means something.
TEST(AppRouterTest, ShellHoldsTheWorkingPagesOnly) {
  RouterHarness h;
  h.router->go("/settings/security");
  EXPECT_NE(h.router->currentPage()->parentWidget(), nullptr);
  EXPECT_NE(h.window.findChild<routing::ShellHost*>(AppRouter::kShellName), nullptr);
  h.router->go("/help-support");
  EXPECT_EQ(h.router->currentState().name, "helpSupport");
  h.router->go("/customers/c1");
  // The customer's details fill the window, outside the shell.
  auto* shell = h.window.findChild<routing::ShellHost*>(AppRouter::kShellName);
  // Both outcomes are accepted: the shell may be gone, or still exist without holding the current
  // page.
  EXPECT_TRUE(shell == nullptr || !shell->isAncestorOf(h.router->currentPage()));
}

TEST(AppRouterTest, FeatureGuards) {
  // Switches off marketplace, invoice templates and thermal printing together, so one harness
  // covers all rows.
  RouterHarness h({false, false, false});
  struct Case {
    const char* location;
    const char* message;
    const char* fallback;
  };
  // The guard follows the feature, not the path prefix: "/orders/marketplace" falls back to
  // "/dashboard" like the marketplace pages, and the thermal preview under "/billing/b1" has the
  // printing message but returns to "/billing".
  const Case cases[] = {
      {"/marketplace/cart", "Marketplace is temporarily unavailable.", "/dashboard"},
      {"/orders/marketplace", "Marketplace is temporarily unavailable.", "/dashboard"},
      {"/marketplace/coupons/edit/c1", "Marketplace is temporarily unavailable.", "/dashboard"},
      {"/templates/t1/preview", "Invoice templates are temporarily unavailable.", "/billing"},
      {"/settings/printer-connection", "Thermal printing is temporarily unavailable.", "/settings"},
      {"/billing/b1/thermal-preview", "Thermal printing is temporarily unavailable.", "/billing"},
  };
  for (const Case& c : cases) {
    h.router->go(c.location);
    auto* view = qobject_cast<FeatureDisabledView*>(h.router->currentPage());
    ASSERT_NE(view, nullptr) << c.location;
    EXPECT_EQ(view->fallbackRoute(), QString(c.fallback));
    bool found = false;
    // A prefix is compared, so a label may carry more text after the message.
    for (QLabel* l : view->findChildren<QLabel*>()) found = found || l->text().startsWith(QString(c.message));
    EXPECT_TRUE(found) << c.location;
  }
  // Routes without a guard stay open.
  h.router->go("/billing/b1");
  // The same bill's thermal preview was closed in the last row, yet its details still open.
  EXPECT_NE(h.placeholder(), nullptr);
}

// The redirect applies to the initial location as well as to go(), which is why the first check in
// each block comes before any navigation.
TEST(AppRouterTest, RedirectsThroughTheRouter) {
  {
    RouterHarness h({}, false, false, "/dashboard");
    EXPECT_EQ(h.router->currentLocation(), "/login");
    h.router->go("/account-deleted");
    EXPECT_EQ(h.router->currentLocation(), "/login");
  }
  {
    // A complete local session without a business starts at the setup; a ready session moves on.
    RouterHarness h({}, true, true, appInitialLocation(true, true, QString()));
    // appInitialLocation answers "/business-setup" here, and the redirect of a ready session turns
    // that into "/dashboard".
    EXPECT_EQ(h.router->currentLocation(), "/dashboard");
  }
  {
    RouterHarness h({}, true, false, "/settings");
    EXPECT_EQ(h.router->currentLocation(), "/auth-processing");
    h.router->go("/business-setup");
    EXPECT_EQ(h.router->currentLocation(), "/business-setup");
  }
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

TEST(AppRouterInputsTest, OnlyARealChangeNeedsANewRouter) {
  AppRouterInputs a;
  a.isSignedIn = [] { return true; };
  a.accountSessionReady = true;
  a.accountSessionPhase = 3;
  a.accountSessionGeneration = 2;
  a.activeBusinessId = QStringLiteral("b1");
  // Starting from a copy, and resetting b to a between checks, means each comparison differs in
  // one input, so a failure points at that input.
  AppRouterInputs b = a;
  // New callbacks (a new application-control document gives new ones) change nothing.
  b.environment.onDeletedAccountLogout = [] {};
  EXPECT_TRUE(a.sameRouterAs(b));
  b.environment.guards.thermalPrintEnabled = false;
  EXPECT_FALSE(a.sameRouterAs(b));
  b = a;
  b.accountSessionGeneration = 3;
  EXPECT_FALSE(a.sameRouterAs(b));
  b = a;
  // Callables cannot be compared with each other, so what matters is the answer: a different
  // lambda returning false makes a different router.
  b.isSignedIn = [] { return false; };
  EXPECT_FALSE(a.sameRouterAs(b));
}

}  // namespace
}  // namespace zk
