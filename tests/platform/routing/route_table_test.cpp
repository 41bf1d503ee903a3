/*
 * Exercises path matching against route patterns and tables, then the splitting and rebuilding of
 * location strings. matchPattern is checked alone first; matchRoutes is then run over whole
 * tables, where the first fitting declaration wins and the result also lists the shells around the
 * page. Most table tests share ordersTable, so the order of its entries is part of what they
 * expect. The RouteLocation tests parse a location, match on its path alone and let stateFor join
 * the match with the query.
 */
#include "platform/routing/route_table.h"

#include <gtest/gtest.h>

namespace zk::routing {
namespace {

std::vector<RouteNode> ordersTable() {
  std::vector<RouteNode> shellChildren;
  shellChildren.push_back(RouteNode::page("/orders", "orders"));
  // Has to come before /orders/:orderId, which has the same segment count and would otherwise take
  // "my" as an order id.
  shellChildren.push_back(RouteNode::page("/orders/my", "myOrders"));
  shellChildren.push_back(RouteNode::page("/orders/:orderId", "orderDetails"));
  shellChildren.push_back(RouteNode::page("/orders/:wholesalerBusinessId/:orderId", "legacy"));
  std::vector<RouteNode> table;
  table.push_back(RouteNode::page("/login", "login"));
  // Declared ahead of the shell so that "create" is never read as a business id.
  table.push_back(RouteNode::page("/orders/create/:wholesalerBusinessId", "createOrder"));
  // The empty second argument is the shell's builder; these tests only match, so no widget is
  // needed.
  table.push_back(RouteNode::shell("mainShell", {}, std::move(shellChildren)));
  table.push_back(RouteNode::page("/customers/:customerId", "customerDetails"));
  return table;
}

TEST(MatchPattern, LiteralsParametersAndSegmentCounts) {
  // The rows fix the edge rules: one trailing slash is ignored, letter case counts, and a
  // parameter needs a non-empty segment. So "/billing/" does not give an empty billId, and
  // "/orders//o1" fails because :a would be empty.
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  } cases[] = {
      {"/dashboard", "/dashboard", true},
      {"/dashboard", "/dashboard/", true},
      {"/dashboard", "/Dashboard", false},
      {"/billing/:billId", "/billing", false},
      {"/billing/:billId", "/billing/", false},
      {"/billing/:billId", "/billing/b1/extra", false},
      {"/billing/:billId/thermal-preview", "/billing/b1/thermal-preview", true},
      {"/orders/:a/:b", "/orders//o1", false},
      {"/", "/", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchPattern(c.pattern, c.path).has_value(), c.matches) << c.pattern << " " << c.path;
  }
  // Captured values are percent-decoded: the segment c%201 reads as "c", then %20 as a space, then
  // "1".
  auto params = matchPattern("/khata-ledger/:customerId/transactions", "/khata-ledger/c%201/transactions");
  ASSERT_TRUE(params);
  EXPECT_EQ(params->value("customerId"), "c 1");
}

TEST(MatchRoutes, DeclarationOrderDecidesAndShellsAreEntered) {
  const auto table = ordersTable();
  auto m = matchRoutes(table, "/orders/my");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->route->name, "myOrders");
  ASSERT_EQ(m->shells.size(), 1u);
  EXPECT_EQ(m->shells[0]->shellName, "mainShell");

  m = matchRoutes(table, "/orders/o7");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->route->name, "orderDetails");
  EXPECT_EQ(m->pathParameters.value("orderId"), "o7");

  // Two segments after /orders rule out the one-parameter pattern, so matching goes on to the next
  // entry.
  m = matchRoutes(table, "/orders/w1/o1");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->route->name, "legacy");
  EXPECT_EQ(m->pathParameters.value("wholesalerBusinessId"), "w1");

  // This path also fits the legacy pattern, with "create" as business and "w1" as order. The page
  // declared earlier wins, and the empty shell list proves it was found outside the shell.
  m = matchRoutes(table, "/orders/create/w1");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->route->name, "createOrder");
  EXPECT_TRUE(m->shells.empty());
  EXPECT_EQ(m->pathParameters.value("wholesalerBusinessId"), "w1");

  m = matchRoutes(table, "/customers/c1");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->route->name, "customerDetails");
  EXPECT_TRUE(m->shells.empty());

  EXPECT_FALSE(matchRoutes(table, "/nowhere"));
}

TEST(MatchRoutes, LaterDeclarationLosesEvenWhenMoreSpecific) {
  std::vector<RouteNode> table;
  table.push_back(RouteNode::page("/inventory/:productId", "productDetails"));
  table.push_back(RouteNode::page("/inventory/add", "addProduct"));
  // "add" is captured as a productId by the first entry, so a literal route must be declared
  // before a parameter route of the same length.
  EXPECT_EQ(matchRoutes(table, "/inventory/add")->route->name, "productDetails");
}

TEST(MatchRoutes, NestedShellsAreListedOutermostFirst) {
  std::vector<RouteNode> inner;
  inner.push_back(RouteNode::page("/a/b", "ab"));
  std::vector<RouteNode> outer;
  outer.push_back(RouteNode::page("/a", "a"));
  outer.push_back(RouteNode::shell("inner", {}, std::move(inner)));
  std::vector<RouteNode> table;
  table.push_back(RouteNode::shell("outer", {}, std::move(outer)));
  auto m = matchRoutes(table, "/a/b");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->shells.size(), 2u);
  EXPECT_EQ(m->shells[0]->shellName, "outer");
  EXPECT_EQ(m->shells[1]->shellName, "inner");
}

TEST(RouteLocation, QueryIsDecodedKeptInOrderAndNeverMatched) {
  const auto table = ordersTable();
  // The pairs are split before they are decoded: in a+b%26c the plus becomes a space and %26 an
  // ampersand inside the value, so two pairs result and not three.
  const QString location = "/orders/create/w1?draftId=d1&note=a+b%26c";
  const RouteState s = stateFor(location, matchRoutes(table, RouteLocation::parse(location).path));
  EXPECT_EQ(s.name, "createOrder");
  EXPECT_EQ(s.path, "/orders/create/w1");
  EXPECT_EQ(s.queryParameter("draftId"), "d1");
  EXPECT_EQ(s.queryParameter("note"), "a b&c");
  EXPECT_FALSE(s.queryParameter("status"));
  ASSERT_EQ(s.queryParameters.size(), 2);
  EXPECT_EQ(s.queryParameters[0].first, "draftId");
}

TEST(RouteLocation, RoundTripsThroughFormEncoding) {
  RouteLocation loc = RouteLocation::parse("/orders/o1?status=pending");
  loc.setQueryValue("_from", "/orders/my?status=a b");
  // The nested location is escaped whole (/ as %2F, ? as %3F, = as %3D, space as +), so its own
  // query cannot be mistaken for pairs of the outer one.
  EXPECT_EQ(loc.toString(), "/orders/o1?status=pending&_from=%2Forders%2Fmy%3Fstatus%3Da+b");
  const RouteLocation back = RouteLocation::parse(loc.toString());
  EXPECT_EQ(back.queryValue("_from"), "/orders/my?status=a b");

  // Setting a key that exists replaces its value; a second status pair would show up in the string
  // checked below.
  loc.setQueryValue("status", "done");
  EXPECT_EQ(loc.queryValue("status"), "done");
  loc.removeQueryValue("_from");
  EXPECT_EQ(loc.toString(), "/orders/o1?status=done");

  EXPECT_EQ(RouteLocation::parse("").path, "/");
  // A key without "=" is present with an empty value, and the fragment after "#" does not become
  // part of it.
  EXPECT_EQ(RouteLocation::parse("/a?x#frag").queryValue("x"), "");
  // The rupee sign is three bytes in UTF-8, E2 82 B9, and each one is escaped separately.
  EXPECT_EQ(encodeQueryComponent("₹ 5"), "%E2%82%B9+5");
}

}  // namespace
}  // namespace zk::routing
