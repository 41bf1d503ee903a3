#include "features/splash/presentation/splash_screen.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <memory>
#include <tuple>

#include <gtest/gtest.h>

#include "core/routing/fixed_startup_status.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/ui_text.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/store/store_damage.h"
#include "support/animation_test_support.h"
#include "support/screenshots.h"

namespace zk {
namespace {

class SplashScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ThemeController::instance().attach(qApp); }
  void TearDown() override { ThemeController::instance().setMode(AppThemeMode::light); }
  std::unique_ptr<SplashScreen> shownSplash() {
    auto splash = std::make_unique<SplashScreen>(nullptr, false, SplashScreen::kMinimumDuration, clock);
    splash->resize(1280, 860);
    splash->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(splash.get()));
    return splash;
  }
  VirtualClock clock;
};

TEST_F(SplashScreenTest, EachFrameRepaintsOnlyWhatMovesAndTheScreenEndsAsAFullPaint) {
  for (AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    ThemeController::instance().setMode(mode);
    test::SteppedAnimationDriver driver;
    auto splash = shownSplash();
    QCoreApplication::processEvents();
    const qint64 window = qint64(splash->width()) * splash->height();
    // The entrance in frames of 60 a second: what each frame repaints, as a share of the window.
    auto entrance = [&](qint64 ms) {
      test::PaintMeter meter(*splash);
      qint64 before = 0;
      qint64 largest = 0;
      driver.run(ms, 16, [&] {
        largest = std::max(largest, meter.area - before);
        before = meter.area;
      });
      return std::tuple{meter.paints, double(largest) / window, double(meter.area) / window};
    };
    // The start-up's part: the logo, then the card coming in. Repainting the column they stand in
    // took 0.46 of the window a frame, 31 windows in all.
    const auto [startFrames, startLargest, startAll] = entrance(1100);
    EXPECT_GT(startFrames, 40);
    EXPECT_LT(startLargest, 0.2);
    EXPECT_LT(startAll, 8);
    EXPECT_EQ(test::onScreen(*splash), test::fullPaint(*splash));
    // The rest, with the storefront rising and the loader turning.
    const auto [restFrames, restLargest, restAll] = entrance(1500);
    EXPECT_GT(restFrames, 60);
    EXPECT_LT(restLargest, 0.3);
    EXPECT_LT(restAll, 25);
    EXPECT_DOUBLE_EQ(splash->entranceProgress(), 1.0);
    EXPECT_EQ(test::onScreen(*splash), test::fullPaint(*splash));
  }
}

TEST_F(SplashScreenTest, WithAnimationsOffItStandsAtItsEndRunsNoAnimationAndStillWaitsItsTime) {
  auto off = std::make_unique<test::AnimationsOff>();
  test::SteppedAnimationDriver driver;
  auto splash = shownSplash();
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(splash->entranceProgress(), 1.0);
  test::PaintMeter meter(*splash);
  driver.run(500, 16, [] {});
  EXPECT_EQ(meter.paints, 0);
  // The minimum time is the start-up's, not an animation's.
  clock.advance(std::chrono::milliseconds(1099));
  EXPECT_FALSE(splash->minimumElapsed());
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(splash->minimumElapsed());

  // Switched on again, the loop under the loader turns.
  off.reset();
  driver.run(200, 16, [] {});
  EXPECT_GT(meter.paints, 5);

  // Switched off half way through its entrance, the splash stands at its end.
  off.reset();
  auto entering = shownSplash();
  driver.run(500, 16, [] {});
  EXPECT_LT(entering->entranceProgress(), 1.0);
  off = std::make_unique<test::AnimationsOff>();
  EXPECT_DOUBLE_EQ(entering->entranceProgress(), 1.0);
  test::PaintMeter still(*entering);
  QCoreApplication::processEvents();
  const int settled = still.paints;
  driver.run(300, 16, [] {});
  EXPECT_EQ(still.paints, settled);
}

TEST_F(SplashScreenTest, DISABLED_RendersItsEntranceForReview) {
  const QString folder = test::screenshotFolder();
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    test::SteppedAnimationDriver driver;
    auto splash = shownSplash();
    qint64 at = 0;
    for (qint64 shot : {400, 1000, 1600, 2600}) {
      driver.run(shot - at, 16, [] {});
      at = shot;
      test::onScreen(*splash).save(QStringLiteral("%1/splash_%2_%3ms.png").arg(folder, look.name).arg(shot));
    }
  }
  applyAppLanguage(QLocale(QLocale::English));
}

TEST_F(SplashScreenTest, DISABLED_ShowsADataFileOnADiskThatCannotBeWrittenForReview) {
  const QString database =
      QDir::toNativeSeparators(QStringLiteral("/media/asha/SHOP/ZorviKavro/ZorviKavro/backend/documents.db"));
  test::shootForReview(
      QStringLiteral("splash_data_file_read_only_disk"),
      [&]() -> std::unique_ptr<QWidget> {
        using backend::store::StoreDamage;
        // A start that stopped over the shop's data file, with the sentence
        // that names the file and what to do.
        auto* startup = new FixedStartupStatus(
            StartupStatus::Phase::failed, uiText(backend::store::storeDamageTemplate(StoreDamage::ReadOnlyDisk)).arg(database));
        auto splash = std::make_unique<SplashScreen>(startup, false, SplashScreen::kMinimumDuration, clock);
        startup->setParent(splash.get());
        return splash;
      },
      [&](QWidget&) { clock.advance(std::chrono::milliseconds(2000)); });
}

}  // namespace
}  // namespace zk
