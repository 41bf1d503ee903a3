// Pages registered by route name take the place of the placeholders; a change of language reaches
// the page on screen at once, in place or by building it again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "core/localization/app_language_switch.h"
#include "core/localization/app_ui_copy.h"
#include "core/routing/app_content_gate.h"
#include "core/routing/app_router.h"
#include "core/routing/fixed_startup_status.h"
#include "core/routing/placeholder_screen.h"
#include "core/widgets/feature_disabled_view.h"
#include "core/widgets/ui_text.h"
#include "platform/routing/router.h"

namespace zk {
namespace {

using routing::RouteState;

// Builds a router for a signed-in, ready session, so what appears depends on the registry and the
// guards alone. The registry is shared as const: the router reads it, while the test keeps its own
// pointer to add pages.
std::unique_ptr<routing::Router> routerOver(std::shared_ptr<const PageRegistry> pages, RouteFeatureGuards guards = {},
                                            QString initial = QStringLiteral("/dashboard")) {
  AppRouteEnvironment env;
  env.guards = guards;
  env.pages = std::move(pages);
  routing::RouterConfig config;
  config.routes = AppRouter::routes(env);
  config.initialLocation = std::move(initial);
  config.redirect = [](const RouteState& s) { return appRedirect(true, true, s.location); };
  return std::make_unique<routing::Router>(std::move(config));
}

QLabel* labelPage(const QString& text, const QString& name) {
  auto* page = new QLabel(text);
  page->setObjectName(name);
  return page;
}

// Walks one registry through four situations: a registered route, an unregistered one, a
// registered one behind a closed guard, and a name registered twice.
TEST(PageRegistrationTest, ARegisteredPageReplacesItsPlaceholderOnly) {
  auto pages = std::make_shared<PageRegistry>();
  QStringList seen;
  // The builder receives the route state, so a page can read its own parameters; "/billing/b7"
  // arrives here with billId "b7".
  pages->add(QStringLiteral("billDetails"), [&seen](const RouteState& s) -> QWidget* {
    seen << s.pathParameter(QStringLiteral("billId")).value_or(QString());
    return labelPage(QStringLiteral("bill"), QStringLiteral("billDetailsScreen"));
  });
  pages->add(QStringLiteral("marketplace"), [](const RouteState&) -> QWidget* {
    return labelPage(QStringLiteral("market"), QStringLiteral("marketplaceScreen"));
  });
  // Registration goes by exact route name: "billDetails" says nothing about "billing", although
  // their paths share a prefix.
  EXPECT_TRUE(pages->contains(QStringLiteral("billDetails")));
  EXPECT_FALSE(pages->contains(QStringLiteral("billing")));

  auto router = routerOver(pages);
  router->go(QStringLiteral("/billing/b7"));
  ASSERT_NE(router->currentPage(), nullptr);
  EXPECT_EQ(router->currentPage()->objectName(), "billDetailsScreen");
  // Comparing the whole list also proves that the builder ran once for this navigation.
  EXPECT_EQ(seen, QStringList{"b7"});

  // Unregistered: the placeholder, showing the page's title and nothing else.
  router->go(QStringLiteral("/billing"));
  auto* placeholder = qobject_cast<PlaceholderScreen*>(router->currentPage());
  ASSERT_NE(placeholder, nullptr);
  QStringList texts;
  for (QLabel* l : placeholder->findChildren<QLabel*>()) texts << l->text();
  // The full list of label texts is compared, so an extra label on the placeholder would fail the
  // test.
  EXPECT_EQ(texts, QStringList{"Invoices"});
  EXPECT_EQ(placeholder->screen(), "BillingScreen");

  // Registered and open; registered behind a switch that is off: the disabled view.
  router->go(QStringLiteral("/orders/marketplace"));
  EXPECT_EQ(router->currentPage()->objectName(), "marketplaceScreen");
  // Same registry, with the marketplace switch off and the other two on. The guard takes
  // precedence over the registered builder.
  auto guarded = routerOver(pages, RouteFeatureGuards{false, true, true});
  guarded->go(QStringLiteral("/orders/marketplace"));
  EXPECT_NE(qobject_cast<FeatureDisabledView*>(guarded->currentPage()), nullptr);

  // A later registration of one name replaces the first.
  pages->add(QStringLiteral("billDetails"), [](const RouteState&) -> QWidget* {
    return labelPage(QStringLiteral("bill 2"), QStringLiteral("secondBillDetails"));
  });
  // This router starts on the bill itself, so its very first page has to come from the second
  // builder.
  auto replaced = routerOver(pages, {}, QStringLiteral("/billing/b1"));
  EXPECT_EQ(replaced->currentPage()->objectName(), "secondBillDetails");
}

// The content gate's environment, reduced to one router over the given pages.
class PagesEnvironment : public AppEnvironment {
 public:
  explicit PagesEnvironment(std::shared_ptr<const PageRegistry> pages) : pages_(std::move(pages)) {}
  // Startup is reported as finished from the beginning, so the test can take the gate's router
  // right after showing the window.
  FixedStartupStatus status{StartupStatus::Phase::done};
  StartupStatus* startup() override { return &status; }
  bool shouldWarmDashboard() const override { return false; }
  // A bare co_return makes this a coroutine with no work to wait for.
  QCoro::Task<void> warmDashboard() override { co_return; }
  ContentGateState gateState() const override { return {}; }
  void retryApplicationControl() override {}
  void openUpdateTarget(const QString&) override {}
  void startBootstraps() override {}
  // Apart from a fresh callback that gives the same answer, repeated calls return equal values.
  // They therefore describe the same router, and the language test can hold on to one router
  // pointer throughout.
  AppRouterInputs routerInputs() override {
    AppRouterInputs in;
    in.isSignedIn = [] { return true; };
    in.accountSessionReady = true;
    in.hasCompleteLocalSession = true;
    in.activeBusinessId = QStringLiteral("b1");
    in.environment.pages = pages_;
    return in;
  }
  ShellContext* shellContext() override { return nullptr; }

 private:
  std::shared_ptr<const PageRegistry> pages_;
};

// The language is application-wide state. Setting English on both sides keeps a test from
// inheriting Hindi or passing it on, and TearDown also runs when an ASSERT has ended the test
// early.
class LanguageSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override { applyAppLanguage(QLocale(QLocale::English)); }
  void TearDown() override { applyAppLanguage(QLocale(QLocale::English)); }
};

// Puts one page of each kind on the stack, switches to Hindi and back, and checks both the texts
// and which widgets survived.
TEST_F(LanguageSwitchTest, TheVisibleTextsTurnHindiWithoutARestart) {
  int inventoryBuilds = 0;
  auto pages = std::make_shared<PageRegistry>();
  // A page that re-reads its own texts keeps itself; one that does not is built again.
  pages->add(QStringLiteral("dashboard"), [](const RouteState&) -> QWidget* {
    auto* page = labelPage(uiText("Dashboard"), QStringLiteral("selfTranslating"));
    // Having this handler is what lets the page keep its widget. Without it the page would be
    // built again, and the pointer to it taken below would be cleared.
    onAppLanguageChange(page, [page] { page->setText(uiText("Dashboard")); });
    return page;
  });
  pages->add(QStringLiteral("inventory"), [&inventoryBuilds](const RouteState&) -> QWidget* {
    ++inventoryBuilds;
    return labelPage(uiText("Inventory"), QStringLiteral("builtOnce"));
  });
  // Declared before the window, so it outlives the gate: the gate holds a pointer to it and is
  // destroyed with the window.
  PagesEnvironment env(pages);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* gate = new AppContentGate(&env);
  layout->addWidget(gate);
  // A widget counts as visible only when its window is shown, which the later isVisible() check
  // depends on.
  window.show();
  routing::Router* router = gate->router();
  ASSERT_NE(router, nullptr);
  // A QPointer becomes null when its widget is deleted, so a live pointer after the switch proves
  // that the dashboard was kept rather than rebuilt.
  QPointer<QWidget> dashboard = router->currentPage();
  // push() leaves the dashboard underneath, so the switch has to deal with a covered page as well
  // as the one on top.
  router->push(QStringLiteral("/inventory"));
  EXPECT_EQ(qobject_cast<QLabel*>(router->currentPage())->text(), "Inventory");
  EXPECT_EQ(QApplication::font().families().value(0), "Roboto");

  // The event loop does not run between this call and the checks below, so fonts, texts and the
  // rebuilt page must be in place when it returns. True means the language really changed; the
  // region is dropped, so "hi_IN" becomes "hi".
  EXPECT_TRUE(applyAppLanguage(QLocale(QStringLiteral("hi_IN"))));
  EXPECT_EQ(AppUiCopy::activeLanguageCode(), "hi");
  EXPECT_EQ(QApplication::font().families().value(0), "Noto Sans Devanagari");
  // The page on top was built again, in Hindi, at the same place of the stack.
  auto* inventory = qobject_cast<QLabel*>(router->currentPage());
  ASSERT_NE(inventory, nullptr);
  // One build came from the push and one from the switch.
  EXPECT_EQ(inventoryBuilds, 2);
  EXPECT_EQ(inventory->text(), AppUiCopy::active(QStringLiteral("Inventory")));
  // If the Hindi text were missing and the lookup fell back to English, the equality above could
  // still hold; this line rules that out.
  EXPECT_NE(inventory->text(), "Inventory");
  EXPECT_EQ(router->stackLocations(), (std::vector<QString>{"/dashboard", "/inventory"}));
  EXPECT_TRUE(inventory->isVisible());
  // The page below changed its text in place.
  ASSERT_TRUE(dashboard);
  EXPECT_EQ(qobject_cast<QLabel*>(dashboard.data())->text(), AppUiCopy::active(QStringLiteral("Dashboard")));
  EXPECT_NE(qobject_cast<QLabel*>(dashboard.data())->text(), "Dashboard");

  // The same language again changes nothing; back to English turns everything back.
  EXPECT_FALSE(applyAppLanguage(QLocale(QStringLiteral("hi"))));
  // Still 2: asking for "hi" after "hi_IN" is no change, so no page is built again.
  EXPECT_EQ(inventoryBuilds, 2);
  EXPECT_TRUE(applyAppLanguage(QLocale(QLocale::English)));
  // The page is fetched from the router again, because the switch back rebuilds it and the earlier
  // inventory pointer no longer refers to the page on screen.
  EXPECT_EQ(qobject_cast<QLabel*>(router->currentPage())->text(), "Inventory");
  router->pop();
  // The very same widget returns after two language changes.
  EXPECT_EQ(router->currentPage(), dashboard.data());
  EXPECT_EQ(qobject_cast<QLabel*>(dashboard.data())->text(), "Dashboard");
}

}  // namespace
}  // namespace zk
