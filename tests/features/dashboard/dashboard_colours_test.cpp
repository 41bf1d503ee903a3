// The dashboard's fixed colours as painted: in the light theme exactly those its looks give, in
// the dark one forms that read on the dark cards (4.5:1 for text, 3:1 for icons).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "core/theme/theme_controller.h"
#include "core/widgets/order_screen_banners.h"
#include "core/widgets/painted_looks.h"
#include "features/dashboard/presentation/widgets/dashboard_home_widgets.h"
#include "platform/backend/auth/task_runner.h"
#include "providers/local_cache_provider.h"
#include "support/painted_contrast.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

// Each test runs against its own program instance, built on the paths given by file() and signed
// in as u1 with the retailer business b1 open. The widgets under test are made from that
// instance's container.
class DashboardColoursTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    app = std::make_unique<ProgramInstance>(file("backend"), file("app"));
    app->signIn("u1", "Asha", "asha@example.in");
    app->openBusiness(sampleBusiness("b1", "u1", "retailer", "Asha General Store", "Pune"));
    runTask(app->storage->writeString("currentUserId", "u1"));
  }
  void TearDown() override {
    // The theme controller is a single object for the whole process, so a test that ends in the
    // dark mode, or leaves early on a failed ASSERT, would otherwise hand that mode to the next
    // one.
    ThemeController::instance().setMode(AppThemeMode::light);
    // The program goes before the base's teardown, because it was built on paths the base
    // supplies.
    app.reset();
    TempDirTest::TearDown();
  }
  std::unique_ptr<ProgramInstance> app;
};

// One pass of a test's loop; the name serves only to mark the pass in failure messages.
struct Mode {
  const char* name;
  AppThemeMode mode;
  bool dark() const { return mode == AppThemeMode::dark; }
};
const Mode kModes[] = {{"light", AppThemeMode::light}, {"dark", AppThemeMode::dark}};

TEST_F(DashboardColoursTest, StatusBadgesOfTheLatestInvoices) {
  LocalCacheManager cache = app->read(localCacheProvider);
  const DateTime now(QDateTime::currentDateTimeUtc());
  const char* const statuses[] = {"paid", "partial", "unpaid"};
  for (int i = 0; i < 3; ++i) {
    Bill b;
    b.billId = QString::number(i);
    b.businessId = "b1";
    b.createdBy = "u1";
    b.invoiceNumber = "INV-" + b.billId;
    b.status = "finalized";
    b.items = {manualBillLine(b.billId, "Basmati Rice 5kg", 100)};
    // Against the one line of 100 this pays all, then 40 with 60 left, then nothing, which makes
    // the three statuses in the order listed.
    b.paidAmount = i == 0 ? 100 : i == 1 ? 40 : 0;
    // Each bill is a minute older than the one before, so no two share a creation time.
    b.createdAt = now.addMicroseconds(-std::int64_t(i) * 60'000'000);
    b.updatedAt = b.createdAt;
    // The payment status is worked out from the lines and the amount paid, not set by hand. The
    // ASSERT after it stops the test if the seeds don't cover the three statuses, since the
    // colours would then be checked against the wrong badges.
    b = b.recalculated();
    ASSERT_EQ(b.paymentStatus, statuses[i]);
    runTask(cache.upsertBill(b));
  }
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ThemeController::instance().setMode(mode.mode);
    // The tokens are read after the mode is set, because they follow the theme in force.
    const AppThemeExtension t = appThemeTokens();
    const std::map<QString, QColor> given = {{"Paid", t.success}, {"Partial", t.primary}, {"Unpaid", t.error}};
    RecentActivityPanel panel(*app->container, RecentActivityPanel::Kind::invoices);
    panel.resize(900, 500);
    panel.show();
    // Looked up afresh at each call, since the rows appear only once the panel has its bills.
    const auto badges = [&] { return panel.findChildren<QLabel*>("recentRowStatus"); };
    ASSERT_TRUE(waitUntil([&] { return badges().size() == 3; }));
    QStringList texts;
    for (QLabel* badge : badges()) texts << badge->text();
    // Sorted because the check is about which statuses are shown, not about the order of the rows.
    texts.sort();
    EXPECT_EQ(texts, QStringList({"Paid", "Partial", "Unpaid"}));
    for (QLabel* badge : badges()) {
      SCOPED_TRACE(badge->text().toStdString());
      // Stops before given.at() below could throw on a badge text the map lacks.
      ASSERT_TRUE(given.count(badge->text()));
      const PaintedInk label = paintedInk(&panel, rectIn(badge, &panel));
      // The row's receipt symbol is drawn in the same colour on the same wash.
      const QWidget* row = badge->parentWidget();
      // The symbol has no object name to go by: it is taken as the first label among the row's
      // children, so a label put ahead of it would be measured in its place.
      const QLabel* tile = row->findChildren<QLabel*>().value(0);
      const PaintedInk symbol = paintedInk(&panel, rectIn(tile, &panel));
      if (mode.dark()) {
        EXPECT_GE(label.contrast(), kTextContrast) << label.ink.name().toStdString() << " on " << label.ground.name().toStdString();
        EXPECT_GE(symbol.contrast(), kIconContrast) << symbol.ink.name().toStdString();
      } else {
        EXPECT_TRUE(label.shows(given.at(badge->text()))) << label.ink.name().toStdString();
        EXPECT_TRUE(symbol.shows(given.at(badge->text()))) << symbol.ink.name().toStdString();
      }
    }
    const PaintedInk viewAll = paintedInk(&panel, rectIn(panel.findChild<QWidget*>("recentViewAllButton"), &panel));
    if (mode.dark()) EXPECT_GE(viewAll.contrast(), kTextContrast) << viewAll.ink.name().toStdString() << " on " << viewAll.ground.name().toStdString();
    else EXPECT_TRUE(viewAll.shows(t.primary)) << viewAll.ink.name().toStdString();
  }
}

TEST_F(DashboardColoursTest, QuickActionIconsAndSummaryCards) {
  runTask(app->storage->writeString("businessType", "retailer"));
  // The accents the looks give the five actions and the four cards.
  const QColor actions[] = {QColor(0x0D47A1), QColor(0x2E7D32), QColor(0x7B1FA2), QColor(0xE65100), QColor(0x0D47A1)};
  // Both arrays go by position: entry i is held against the widget named quickAction or
  // summaryCard with that number, so a new order of widgets needs the same order here. QColor
  // ignores the alpha of such a value, so these are opaque.
  const QColor cards[] = {QColor(0x0D47A1), QColor(0x16A34A), QColor(0x7C3AED), QColor(0xFF5E00)};
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ThemeController::instance().setMode(mode.mode);
    QuickActionsWidget quick(*app->container);
    quick.resize(900, 200);
    quick.show();
    // The layout has to run first, as the tiles' widths and positions are read right below.
    QApplication::processEvents();
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      auto* tile = quick.findChild<QWidget*>(QStringLiteral("quickAction%1").arg(i));
      ASSERT_NE(tile, nullptr);
      ASSERT_GE(tile->width(), 112);  // the roomy form, with its 52-wide circle
      // The circle is found by arithmetic: centred across the tile and 8 below its top. In a tile
      // 160 wide it starts at (160 - 52) / 2 = 54. A change to the tile's padding or circle size
      // must be followed here, or the sample misses the icon.
      const QRect circle(tile->mapTo(&quick, QPoint((tile->width() - 52) / 2, 8)), QSize(52, 52));
      const PaintedInk icon = paintedInk(&quick, circle);
      if (mode.dark()) EXPECT_GE(icon.contrast(), kIconContrast) << icon.ink.name().toStdString() << " on " << icon.ground.name().toStdString();
      else EXPECT_TRUE(icon.shows(actions[i])) << icon.ink.name().toStdString();
    }
    SummaryCardsWidget summary(*app->container);
    summary.resize(1000, 132);
    summary.show();
    // Measuring waits for the live set, because the cards shown before it are replaced when the
    // figures arrive.
    ASSERT_TRUE(waitUntil([&] { return summary.currentKey() == "summary-cards-live"; }));
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      auto* card = summary.findChild<QWidget*>(QStringLiteral("summaryCard%1").arg(i));
      ASSERT_NE(card, nullptr);
      const PaintedInk symbol = paintedInk(card, rectIn(card->findChild<QLabel*>("summaryCardSymbol"), card));
      // No change yet: "0%" under an up arrow, in the success colour.
      const PaintedInk change = paintedInk(card, rectIn(card->findChild<QLabel*>("summaryCardChange"), card));
      if (mode.dark()) {
        EXPECT_GE(symbol.contrast(), kIconContrast) << symbol.ink.name().toStdString();
        EXPECT_GE(change.contrast(), kTextContrast) << change.ink.name().toStdString();
      } else {
        EXPECT_TRUE(symbol.shows(cards[i])) << symbol.ink.name().toStdString();
        EXPECT_TRUE(change.shows(appThemeTokens().success)) << change.ink.name().toStdString();
      }
    }
  }
}

// The wholesaler's reminder: pale orange in the light theme, an orange wash on the dark card in the
// dark one, with its text, action and icon reading on it.
TEST_F(DashboardColoursTest, PendingOrdersReminder) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ThemeController::instance().setMode(mode.mode);
    QWidget card;
    // Stands in for the dashboard card under the banner, painted in the surface colour of the mode
    // just set, so that a wash is measured over the right ground.
    paintRoundedBackground(&card, {appThemeTokens().surface, {}, 0, 0, {}});
    card.resize(900, 100);
    // The card owns the banner as its child and deletes it at the end of each pass.
    auto* banner = new PendingOrderReminderBanner(3, &card);
    banner->setGeometry(10, 10, 880, 60);
    card.show();
    QApplication::processEvents();
    const PaintedInk text = paintedInk(&card, rectIn(banner->findChild<QLabel*>("pendingOrderReminderText"), &card));
    const PaintedInk action = paintedInk(&card, rectIn(banner->findChild<QWidget*>("viewPendingOrdersButton"), &card));
    // Trims 8 pixels from each side of the icon's label, so that only its middle is measured.
    const PaintedInk icon =
        paintedInk(&card, rectIn(banner->findChild<QLabel*>("pendingOrderReminderIcon"), &card).adjusted(8, 8, -8, -8));
    if (mode.dark()) {
      // Contrast alone would also pass with dark text on the light theme's pale ground. Lightness
      // runs from 0 to 255, and that pale orange has (255 + 237) / 2 = 246, far above the limit.
      EXPECT_LT(text.ground.lightness(), 100) << text.ground.name().toStdString();
      EXPECT_GE(text.contrast(), kTextContrast) << text.ink.name().toStdString();
      EXPECT_GE(action.contrast(), kTextContrast) << action.ink.name().toStdString();
      EXPECT_GE(icon.contrast(), kIconContrast) << icon.ink.name().toStdString();
    } else {
      EXPECT_EQ(text.ground.name(), QColor(0xFFF7ED).name());
      EXPECT_TRUE(text.shows(QColor(0x7C2D12))) << text.ink.name().toStdString();
      EXPECT_TRUE(action.shows(QColor(0xEA580C))) << action.ink.name().toStdString();
      EXPECT_TRUE(icon.shows(QColor(0xEA580C))) << icon.ink.name().toStdString();
    }
  }
}

}  // namespace
}  // namespace zk::test
