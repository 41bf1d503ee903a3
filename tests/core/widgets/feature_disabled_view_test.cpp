/*
 * Checks the page shown in place of a switched-off feature: its text, and where its buttons and
 * the system's back lead. A small router with two plain pages and one disabled page lets each test
 * choose what lies under the disabled page. The buttons return to the page below if there is one
 * and otherwise go to the fallback, while the system's back goes to the fallback either way.
 */
#include "core/widgets/feature_disabled_view.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

namespace zk {
namespace {

using namespace routing;

// The caller owns the router. The fallback and /settings are separate routes, so a test can tell
// going back from falling back.
Router* makeRouter(const QString& initial) {
  RouterConfig c;
  c.initialLocation = initial;
  auto plain = [](const RouteState& s) { return new QLabel(s.name); };
  c.routes.push_back(RouteNode::page("/dashboard", "dashboard", plain));
  c.routes.push_back(RouteNode::page("/settings", "settings", plain));
  c.routes.push_back(RouteNode::page("/marketplace/cart", "marketplaceCart", [](const RouteState&) {
    return new FeatureDisabledView("Feature Temporarily", "Unavailable",
                                   "Marketplace is temporarily unavailable.", "/dashboard");
  }));
  return new Router(std::move(c));
}

TEST(FeatureDisabledView, TryAgainLineUnlessTheMessageSaysSo) {
  EXPECT_TRUE(FeatureDisabledViewCard::showsTryAgainLine("Marketplace is temporarily unavailable."));
  EXPECT_FALSE(FeatureDisabledViewCard::showsTryAgainLine("Off for now. Please try again later."));
  // A message that asks to try again without "Please" still gets the extra line.
  EXPECT_TRUE(FeatureDisabledViewCard::showsTryAgainLine("Off for now. Try again later."));

  FeatureDisabledView view("Feature Temporarily", "Unavailable",
                           "Thermal printing is temporarily unavailable.", "/billing");
  auto* message = view.findChild<QLabel*>("featureDisabledMessage");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text(),
            "Thermal printing is temporarily unavailable.\nPlease try again later.");
  EXPECT_EQ(view.findChild<QLabel*>("featureDisabledHighlight")->text(), "Unavailable");
}

TEST(FeatureDisabledView, OkayGoesBackOrToTheFallback) {
  std::unique_ptr<Router> direct(makeRouter("/marketplace/cart"));
  // The router started on this page, so there is nothing below it to return to.
  direct->currentPage()->findChild<QAbstractButton*>("featureDisabledOkay")->click();
  EXPECT_EQ(direct->currentLocation(), "/dashboard");

  std::unique_ptr<Router> onTop(makeRouter("/settings"));
  onTop->push("/marketplace/cart");
  onTop->currentPage()->findChild<QAbstractButton*>("featureDisabledClose")->click();
  EXPECT_EQ(onTop->currentLocation(), "/settings");
}

TEST(FeatureDisabledView, SystemBackAlwaysGoesToTheFallback) {
  std::unique_ptr<Router> router(makeRouter("/settings"));
  router->push("/marketplace/cart");
  // The answer is false although the location changes: the page refuses the pop and leads to the
  // fallback itself.
  EXPECT_FALSE(router->maybePop());
  EXPECT_EQ(router->currentLocation(), "/dashboard");
  // /settings is no longer underneath, so the fallback is the only page on the stack.
  EXPECT_EQ(router->depth(), 1);
}

}  // namespace
}  // namespace zk
