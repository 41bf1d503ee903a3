/*
 * Checks, on plain strings and without a window, where a back press leads and how the place the
 * user came from travels in the _from query. A usable _from comes first, then the rules for order
 * details and the cart, then the parent of the route. Some tests ask for this final destination
 * through the back helper, others ask the parent table or the source helper directly. An empty
 * optional stands for no destination.
 */
#include <gtest/gtest.h>

#include "core/navigation/app_back_navigation.h"
#include "core/navigation/app_back_route_policy.h"
#include "core/navigation/route_back_source.h"

namespace zk {
namespace {

// Gives no fallback, so an empty result means that neither the location nor the inputs led
// anywhere. The inputs are the business type and then the cart's wholesaler, as in {"wholesaler",
// {}} and {std::nullopt, "w7"}.
std::optional<QString> back(const QString& location, BackNavigationInputs inputs = {}) {
  return AppBackNavigation::routeBackDestination(location, std::nullopt, inputs);
}

TEST(BackPolicyTest, ChainFromAccountDeletionEndsOnTheDashboard) {
  EXPECT_EQ(back("/settings/security/account-deletion"), QString("/settings/security"));
  EXPECT_EQ(back("/settings/security"), QString("/settings"));
  EXPECT_EQ(back("/settings"), QString("/dashboard"));
  EXPECT_EQ(back("/dashboard"), std::nullopt);
  // The closing slash does not count, so this is still the dashboard and has no way back.
  EXPECT_EQ(back("/dashboard/"), std::nullopt);
}

// A parent is not simply the path without its last segment: /marketplace/coupons/edit/c9 goes up
// two segments, and /orders/create/w1 carries its id over to /marketplace/wholesaler/w1. The query
// plays no part in the match. Fixed names have to win over ids, since /billing/create has the same
// shape as /billing/b1.
TEST(BackPolicyTest, ParentTable) {
  const std::vector<std::pair<QString, std::optional<QString>>> cases = {
      {"/settings/printer-connection", "/settings"},
      {"/templates", "/dashboard"},
      {"/templates/classic/preview", "/templates"},
      {"/reports/profit-loss/entries?range=today", "/reports/profit-loss"},
      {"/reports/gst", "/reports"},
      {"/marketplace/manage", "/settings"},
      {"/marketplace/coupons", "/marketplace/manage"},
      {"/marketplace/coupons/create", "/marketplace/coupons"},
      {"/marketplace/coupons/edit/c9", "/marketplace/coupons"},
      {"/marketplace/wholesaler/w1", "/orders/marketplace"},
      {"/billing/create?draftId=d1", "/billing"},
      {"/billing/preview/b1", "/billing"},
      {"/billing/b1", "/billing"},
      {"/billing/b1/thermal-preview", "/billing/b1"},
      {"/fast-bill", "/dashboard"},
      {"/inventory/add", "/inventory"},
      {"/inventory/p1/edit", "/inventory"},
      {"/customers/c1/edit", "/customers"},
      {"/khata-ledger/c1/transactions", "/khata-ledger"},
      {"/orders/create/w1", "/marketplace/wholesaler/w1"},
      {"/settings/", std::nullopt},
      {"/inventory", std::nullopt},
      {"/help-support/faqs", std::nullopt},
  };
  for (const auto& [location, parent] : cases) {
    // This asks for the parent alone. The fallback and the inputs are arguments of
    // routeBackDestination, so an empty result here does not yet mean that back has nowhere to go.
    EXPECT_EQ(AppBackRoutePolicy::parentFallbackLocation(location), parent) << location.toStdString();
  }
}

TEST(BackPolicyTest, HandledLocationsAndShellException) {
  // Pins the size of the list, so adding or removing a handled location means changing this number
  // as well.
  EXPECT_EQ(AppBackRoutePolicy::handledLocations().size(), 38);
  EXPECT_TRUE(AppBackRoutePolicy::shouldHandleRouteBack("/orders/o1"));
  EXPECT_TRUE(AppBackRoutePolicy::shouldHandleRouteBack("/marketplace/wholesaler/w1"));
  EXPECT_FALSE(AppBackRoutePolicy::shouldHandleRouteBack("/help-support/faqs"));
  EXPECT_FALSE(AppBackRoutePolicy::shouldHandleRouteBack("/login"));
  EXPECT_TRUE(AppBackRoutePolicy::shouldHandleRouteBack("/fast-bill"));
  // The same path gets two answers: the route handles its back, while the shell leaves it alone.
  EXPECT_FALSE(AppBackRoutePolicy::shouldHandleShellRouteBack("/fast-bill"));
  // Not handled and no parent: nothing unless a fallback is given.
  EXPECT_EQ(back("/help-support/faqs"), std::nullopt);
  EXPECT_EQ(AppBackNavigation::routeBackDestination("/help-support/faqs", QString("/help-support"), {}),
            QString("/help-support"));
}

TEST(BackPolicyTest, OrderDetails) {
  EXPECT_TRUE(AppBackRoutePolicy::isOrderDetailsPath("/orders/o1"));
  EXPECT_TRUE(AppBackRoutePolicy::isOrderDetailsPath("/orders/w1/o1"));
  // These have the shape of an order's path but are pages of their own: "my" stands where an id
  // such as o1 would, and create/w1 looks like w1/o1.
  for (const char* p : {"/orders", "/orders/my", "/orders/incoming", "/orders/purchase-history",
                        "/orders/marketplace", "/orders/create/w1"}) {
    EXPECT_FALSE(AppBackRoutePolicy::isOrderDetailsPath(p)) << p;
  }
  EXPECT_EQ(back("/orders/o1?source=purchase-history"), QString("/orders/purchase-history"));
  EXPECT_EQ(back("/orders/o1?viewType=wholesaler"), QString("/orders/incoming"));
  EXPECT_EQ(back("/orders/o1?viewType=retailer"), QString("/orders/my"));
  // Without a query the business type decides between the incoming and the own orders, and without
  // a type the plain order list is the answer.
  EXPECT_EQ(back("/orders/o1", {QString("wholesaler"), {}}), QString("/orders/incoming"));
  EXPECT_EQ(back("/orders/o1", {QString("retailer"), {}}), QString("/orders/my"));
  EXPECT_EQ(back("/orders/o1"), QString("/orders"));
  // A back target with its own query wins over the source, query included.
  const QString from = RouteBackSource::withSourceFrom(QString("/orders/my?status=pending"),
                                                       "/orders/o1?source=purchase-history");
  EXPECT_EQ(back(from), QString("/orders/my?status=pending"));
}

TEST(BackPolicyTest, CartGoesToItsWholesalerOrTheMarketplace) {
  EXPECT_EQ(back("/marketplace/cart", {std::nullopt, "w7"}), QString("/marketplace/wholesaler/w7"));
  EXPECT_EQ(back("/marketplace/cart"), QString("/orders/marketplace"));
  // The source is tried before the wholesaler, so w7 is given here and still not used.
  EXPECT_EQ(back("/marketplace/cart?_from=%2Fdashboard", {std::nullopt, "w7"}), QString("/dashboard"));
}

// A source is kept only as a path inside the program. It needs one leading slash, because
// "//host/dashboard" names another host in URL syntax. The login and setup pages are refused even
// with a query. Spaces around the path and a closing slash are removed, and a _from inside the
// source is dropped while its other queries stay.
TEST(RouteBackSourceTest, SanitisesUnsafeTargets) {
  const std::vector<std::pair<QString, std::optional<QString>>> cases = {
      {"/billing", "/billing"},
      {"  /billing/  ", "/billing"},
      {"/login", std::nullopt},
      {"/login?x=1", std::nullopt},
      {"/business-setup", std::nullopt},
      {"https://evil.example/dashboard", std::nullopt},
      {"//evil.example/dashboard", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"billing", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"/orders/my?status=pending&_from=%2Fsettings", "/orders/my?status=pending"},
  };
  for (const auto& [source, expected] : cases) {
    // The second argument is where the user is and the third where they are going. Both are empty
    // here, so only the form of the source itself counts.
    EXPECT_EQ(RouteBackSource::sanitizedSource(source, std::nullopt, std::nullopt), expected)
        << source.toStdString();
  }
  // Never where the user is or is going.
  EXPECT_EQ(RouteBackSource::sanitizedSource(QString("/billing"), QString("/billing/"), std::nullopt),
            std::nullopt);
  // Locations are compared by path: /billing?x=1 counts as /billing, so the source would lead to
  // the page being opened.
  EXPECT_EQ(RouteBackSource::sanitizedSource(QString("/billing"), std::nullopt, QString("/billing?x=1")),
            std::nullopt);
}

TEST(RouteBackSourceTest, WithSource) {
  const QString to = RouteBackSource::withSourceFrom(QString("/billing"), "/billing/b1");
  EXPECT_EQ(to, QString("/billing/b1?_from=%2Fbilling"));
  // Reading decodes the value again, so %2Fbilling comes back as /billing.
  EXPECT_EQ(RouteBackSource::sourceFromLocation(to), QString("/billing"));
  // Pushing the current location adds nothing.
  EXPECT_EQ(RouteBackSource::withSourceFrom(QString("/billing"), "/billing"), QString("/billing"));
  // An existing "_from" is replaced, other queries kept.
  EXPECT_EQ(RouteBackSource::withSourceFrom(QString("/reports"), "/reports/sales?x=1&_from=%2Fabout"),
            QString("/reports/sales?x=1&_from=%2Freports"));
  // An override that equals the current location is refused unless allowed.
  EXPECT_EQ(RouteBackSource::withSourceFrom(QString("/settings"), "/marketplace/manage", QString("/settings")),
            QString("/marketplace/manage"));
  // The last argument lifts the refusal, and the same input now gains its _from.
  EXPECT_EQ(RouteBackSource::withSourceFrom(QString("/settings"), "/marketplace/manage", QString("/settings"), true),
            QString("/marketplace/manage?_from=%2Fsettings"));
  // The inner "_from" of a nested back target is lost.
  const QString nested = RouteBackSource::withSourceFrom(QString("/orders/my?_from=%2Fdashboard"), "/orders/o1");
  // Back from /orders/o1 therefore leads to /orders/my, which no longer knows about /dashboard: a
  // location remembers one step only.
  EXPECT_EQ(RouteBackSource::sourceFromLocation(nested), QString("/orders/my"));
  // A target pointing at the page itself is ignored and the parent applies.
  EXPECT_EQ(back("/billing/b1?_from=%2Fbilling%2Fb1"), QString("/billing"));
  // A refused source is no error; the result is the same as without any _from. The check works on
  // the decoded value, so %2Flogin is recognised as /login.
  EXPECT_EQ(back("/billing/b1?_from=%2Flogin"), QString("/billing"));
  EXPECT_EQ(back("/billing/b1?_from=https%3A%2F%2Fx.example%2F"), QString("/billing"));
}

}  // namespace
}  // namespace zk
