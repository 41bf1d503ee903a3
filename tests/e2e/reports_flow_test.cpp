// A signed-in shop opens Reports from the sidebar, picks a custom range on the calendar, opens the
// sales report and exports it, then opens the saved PDF through the launcher.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include "app.h"
#include "app_pages.h"
#include "core/routing/provider_app_environment.h"
#include "core/services/link_launcher.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "features/reports/presentation/screens/reports_screen.h"
#include "features/reports/presentation/screens/sales_report_screen.h"
#include "features/reports/presentation/widgets/report_date_range_selector.h"
#include "platform/routing/router.h"
#include "support/fake_link_launcher.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Each test gets a whole program in a temporary folder, already signed in with a business open and
// its window showing. The tests find widgets by object name or type and wait with waitUntil, since
// pages and dialogs appear only after events have been processed. The helpers return an empty
// value or null while something is not there yet, so they can be polled from the first moment.
class ReportsFlowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::vector<Override> overrides = test::windowOverrides(path());
    // The fixture keeps its own pointer to the fake, so a test can read which files were opened
    // after the overrides have been moved into the program.
    links = std::make_shared<test::FakeLinkLauncher>();
    overrides.push_back(override(linkLauncherProvider, std::shared_ptr<LinkLauncher>(links)));
    shop = std::make_unique<test::ProgramInstance>(file("backend"), file("shop"), std::move(overrides));
    const AuthUser user = shop->signInOnThisDevice("owner-1", "Asha Rao", "asha@example.in", "shop-1");
    shop->openBusiness(test::sampleBusiness("shop-1", user.uid, "retailer", "Asha Stores", "Pune", "kirana"));
    environment = std::make_unique<ProviderAppEnvironment>(*shop->container, buildAppPages(*shop->container));
    window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
  }
  // The window holds a raw pointer to the environment, which was built from the program's
  // container, so each goes before what it depends on.
  void TearDown() override {
    window.reset();
    environment.reset();
    shop.reset();
  }

  routing::Router* router() const { return window->router(); }
  QString location() const { return router() ? router()->currentLocation() : QString(); }
  template <typename W>
  W* page() const {
    // Null also when the current page is of another type, so waiting for a non-null result is
    // waiting for the navigation to finish.
    return router() ? qobject_cast<W*>(router()->currentPage()) : nullptr;
  }
  template <typename W>
  W* visible(const QString& name = {}) const {
    // The default null name matches widgets of any name. Hidden ones are passed over, since a test
    // should click only what a user could see.
    for (W* w : window->findChildren<W*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }

  std::shared_ptr<test::FakeLinkLauncher> links;
  std::unique_ptr<test::ProgramInstance> shop;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
};

TEST_F(ReportsFlowTest, CustomRangeThenSalesReportExportedAndOpened) {
  ASSERT_TRUE(test::waitUntil([&] { return location() == "/dashboard"; }, 20000)) << location().toStdString();
  QAbstractButton* entry = nullptr;
  // The lambda stores the widget as it polls, so entry holds the match from the poll that
  // succeeded.
  ASSERT_TRUE(test::waitUntil([&] { return (entry = visible<QAbstractButton>("navItem_Reports")) != nullptr; }));
  entry->click();
  ASSERT_TRUE(test::waitUntil([&] { return page<ReportsScreen>() != nullptr; })) << location().toStdString();
  ReportsScreen* home = page<ReportsScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return home->pageName() == "data"; }, 15000)) << home->pageName().toStdString();

  // Custom range: today alone, tapped on the calendar and applied.
  auto* selector = home->findChild<ReportDateRangeSelector*>();
  ASSERT_NE(selector, nullptr);
  selector->selectRange(ReportRangeOption::custom);
  ModalOverlay* overlay = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (overlay = ModalOverlay::topOverlay(window.get())) != nullptr; }));
  auto* dialog = overlay->findChild<PremiumDateRangePickerDialog*>();
  ASSERT_NE(dialog, nullptr);
  // A single tap on today is the whole selection before Apply, so the range must start at today's
  // local midnight, the value checked below.
  dialog->calendar()->handleInteraction(reportToday(), false, false);
  QTest::mouseClick(overlay->findChild<QPushButton*>("rangePickerApply"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return home->rangeOption() == ReportRangeOption::custom; }));
  EXPECT_EQ(home->filter().startDate, reportLocalMidnightUtc(reportToday()));
  // A changed range can make the page load again, so the data state is awaited a second time
  // before its tiles are used.
  ASSERT_TRUE(test::waitUntil([&] { return home->pageName() == "data"; }, 15000));

  // The sales report from the quick reports.
  QWidget* tile = nullptr;
  // The tiles share one object name, so the route property tells them apart.
  for (QWidget* w : home->findChildren<QWidget*>("reportsShortcut"))
    if (w->property("route").toString() == "/reports/sales") tile = w;
  ASSERT_NE(tile, nullptr);
  // The tile is handled as a plain QWidget, which has no click(), so a real press and release is
  // sent 10 pixels in from its corner.
  QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(test::waitUntil([&] { return page<SalesReportScreen>() != nullptr; })) << location().toStdString();
  SalesReportScreen* sales = page<SalesReportScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return sales->pageName() == "data"; }, 15000));
  auto* exportButton = sales->findChild<QPushButton*>("salesExportButton");
  ASSERT_NE(exportButton, nullptr);
  exportButton->click();
  SnackBar* saved = nullptr;
  // Other snack bars may be showing, so the message prefix picks out the one that reports the
  // finished export.
  ASSERT_TRUE(test::waitUntil([&] {
    for (auto* s : window->findChildren<SnackBar*>())
      if (s->message().startsWith("Report saved to: ")) saved = s;
    return saved != nullptr;
  }, 20000));
  EXPECT_TRUE(saved->message().contains("ZorviKavro_Sales_Report_"));
  EXPECT_TRUE(saved->message().endsWith(".pdf"));
  auto* open = saved->findChild<QAbstractButton*>();
  ASSERT_NE(open, nullptr);
  open->click();
  // There is no wait after the click, so the launcher has to be called within it. Asserting the
  // count first also keeps first() from being called on an empty list.
  ASSERT_EQ(links->files.size(), 1);
  EXPECT_TRUE(QFileInfo(links->files.first()).fileName().startsWith("ZorviKavro_Sales_Report_"));
  EXPECT_TRUE(QFileInfo::exists(links->files.first()));
}

}  // namespace
}  // namespace zk
