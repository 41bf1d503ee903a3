/*
 * Drives a SyncStatusBanner through an overridden provider and a virtual clock, then checks what
 * it shows, how much room it takes and how it moves. The tests push a state with publish(), move
 * time with settle() or clock.advance(), and read the result back from strip(), stripOpacity(),
 * shownLines() and the widget's size. Transitions run on the virtual clock, so values in the
 * middle of a fade can be compared exactly. The theme controller is shared by the whole process,
 * so teardown sets light mode again.
 */
#include <QApplication>
#include <QEasingCurve>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "core/sync/sync_status_provider.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/order_screen_banners.h"
#include "platform/async/virtual_clock.h"
#include "support/animation_test_support.h"
#include "support/screenshots.h"

namespace zk {
namespace {

using std::chrono::milliseconds;

// An engaged but empty error differs from no error here: passing QString() yields an optional that
// holds an empty string, and one table case relies on that.
SyncStatusState syncState(SyncStatus status, const QString& message, int pending = 0,
                          std::optional<QString> error = std::nullopt) {
  SyncStatusState s;
  s.status = status;
  s.message = message;
  s.pendingQueueCount = pending;
  s.errorMessage = std::move(error);
  return s;
}

// The clock is declared first and therefore destroyed last, after the window whose banner runs its
// timers on it.
class SyncStatusBannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ThemeController::instance().attach(qApp);
    // The test and the container share this state, so publish() reaches the banner without a
    // provider lookup. It holds no value yet when the banner is built.
    status = std::make_shared<AsyncState<SyncStatusState>>();
    container = std::make_unique<ProviderContainer>(std::vector<Override>{override(syncStatusProvider, status)});
    window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    banner = new SyncStatusBanner(*container, window.get(), clock);
    column->addWidget(banner);
    // The stretch takes the spare part of the 400 px window. Without it the layout could hand that
    // space to the banner, and the height checks would measure the window instead.
    column->addStretch(1);
    resize(1280);
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window goes first because the banner inside it was built on the container. After this
    // line the raw banner pointer dangles.
    window.reset();
    container.reset();
    ThemeController::instance().setMode(AppThemeMode::light);
  }
  void publish(const SyncStatusState& s) { status->setState(AsyncValue<SyncStatusState>::data(s)); }
  // Pumps the event loop so that the resize and the new layout are in effect when this returns.
  // The virtual clock stands still meanwhile, so an easing started by the new width is still at
  // its beginning.
  void resize(int width) {
    window->resize(width, 400);
    QApplication::processEvents();
  }
  // Lets every transition finish.
  void settle() { clock.advance(SyncStatusBanner::kTransition); }

  VirtualClock clock;
  std::shared_ptr<AsyncState<SyncStatusState>> status;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QWidget> window;
  // Owned by the window through the Qt parent chain; never delete it here.
  SyncStatusBanner* banner = nullptr;
};

TEST_F(SyncStatusBannerTest, ShowsOnlyWhenThereIsSomethingToSayInTheColoursOfItsStatus) {
  const AppThemeExtension t = appThemeTokens();
  // A waiting count makes even a calm status visible: synced with 2 pending gives "Online and
  // synced - 2 pending", while synced with 0 gives no strip. An error text replaces the message
  // instead of being added to it.
  const struct {
    const char* what;
    SyncStatusState state;
    std::optional<QString> text;  // nothing: no strip
    QColor foreground;
    QColor background;
    char16_t icon;
  } cases[] = {
      {"calm synced", syncState(SyncStatus::synced, "Online and synced"), std::nullopt, {}, {}, 0},
      {"calm idle", syncState(SyncStatus::idle, "Sync is idle."), std::nullopt, {}, {}, 0},
      {"an empty error text is no error", syncState(SyncStatus::idle, "Sync is idle.", 0, QString()), std::nullopt,
       {}, {}, 0},
      {"synced with writes waiting", syncState(SyncStatus::synced, "Online and synced", 2),
       "Online and synced - 2 pending", t.success, withOpacity(t.success, 0.12), 0xe2bf},
      {"idle with one waiting", syncState(SyncStatus::idle, "Sync is idle.", 1), "Sync is idle. - 1 pending",
       t.textSecondary, t.surfaceVariant, 0xe2c2},
      {"syncing", syncState(SyncStatus::syncing, "Syncing..."), "Syncing...", t.primary, withOpacity(t.primary, 0.12),
       0xe627},
      {"offline", syncState(SyncStatus::offline, "Offline mode", 3), "Offline mode - 3 pending", t.warning,
       withOpacity(t.warning, 0.12), 0xe2c1},
      {"the error text wins", syncState(SyncStatus::error, "Sync temporarily paused", 0, "Permission denied"),
       "Permission denied", t.error, withOpacity(t.error, 0.12), 0xe002},
      {"conflict", syncState(SyncStatus::conflict, "Sync conflict", 0, "Session invalid"), "Session invalid", t.error,
       withOpacity(t.error, 0.12), 0xe000},
  };
  // All cases run on one banner, so each strip is reached from the state before it, and settling
  // ends that change before anything is measured.
  for (const auto& c : cases) {
    publish(c.state);
    settle();
    const auto strip = banner->strip();
    // Must be an ASSERT: the checks below dereference both optionals, which is only valid when
    // they agree.
    ASSERT_EQ(strip.has_value(), c.text.has_value()) << c.what;
    EXPECT_EQ(banner->isHidden(), !c.text.has_value()) << c.what;
    if (!strip) {
      // Without a strip the banner must ask for no height, or the layout would keep an empty band.
      EXPECT_EQ(banner->heightForWidth(1280), 0) << c.what;
      continue;
    }
    EXPECT_EQ(strip->text, *c.text) << c.what;
    EXPECT_EQ(strip->foreground, c.foreground) << c.what;
    EXPECT_EQ(strip->background, c.background) << c.what;
    EXPECT_EQ(strip->icon, c.icon) << c.what;
    EXPECT_EQ(banner->shownLines(), QStringList{*c.text}) << c.what;
    EXPECT_GT(banner->height(), 18) << c.what;
  }
}

TEST_F(SyncStatusBannerTest, AFailedStreamIsTheCalmInitialState) {
  // Starts from a visible strip, so the hidden banner at the end is the work of the error and not
  // just the starting state.
  publish(syncState(SyncStatus::offline, "Offline mode"));
  settle();
  ASSERT_FALSE(banner->isHidden());
  status->setState(AsyncValue<SyncStatusState>::error(std::make_exception_ptr(std::runtime_error("stream broke"))));
  settle();
  EXPECT_FALSE(banner->strip().has_value());
  EXPECT_TRUE(banner->isHidden());
}

TEST_F(SyncStatusBannerTest, ANewStatusOrCountCrossFadesOnTheClockAndANewTextAloneDoesNot) {
  publish(syncState(SyncStatus::syncing, "Syncing..."));
  // Shown at once, fading in over 220 ms.
  EXPECT_FALSE(banner->isHidden());
  EXPECT_DOUBLE_EQ(banner->stripOpacity(), 0.0);
  // Frames come every 16 ms of the clock: the seventh is at 112 ms.
  clock.advance(milliseconds(112));
  // 112 / 220 is about 0.509, so the fade is linear. A probe at 110 ms would still see the frame
  // of 96 ms.
  EXPECT_NEAR(banner->stripOpacity(), 112.0 / 220.0, 1e-9);
  // 112 + 108 = 220, which is no multiple of 16: frames fall at 208 and 224, yet the fade must be
  // complete at 220 exactly.
  clock.advance(milliseconds(108));
  EXPECT_DOUBLE_EQ(banner->stripOpacity(), 1.0);

  // Same status and count: the text changes in place.
  publish(syncState(SyncStatus::syncing, "Reconnecting..."));
  // Read without moving the clock; a restarted fade would show 0.0 here.
  EXPECT_DOUBLE_EQ(banner->stripOpacity(), 1.0);
  EXPECT_EQ(banner->strip()->text, "Reconnecting...");

  // One write more: a new strip.
  publish(syncState(SyncStatus::syncing, "Reconnecting...", 1));
  EXPECT_DOUBLE_EQ(banner->stripOpacity(), 0.0);
  EXPECT_EQ(banner->strip()->text, "Reconnecting... - 1 pending");
  settle();
  EXPECT_DOUBLE_EQ(banner->stripOpacity(), 1.0);

  // Calm again: the strip fades out, and only then gives its room back.
  publish(syncState(SyncStatus::synced, "Online and synced"));
  // strip() tells the target and empties at once, while visibility and height follow the fade and
  // change only at its end.
  EXPECT_FALSE(banner->strip().has_value());
  EXPECT_FALSE(banner->isHidden());
  EXPECT_GT(banner->heightForWidth(1280), 0);
  clock.advance(milliseconds(219));
  EXPECT_FALSE(banner->isHidden());
  clock.advance(milliseconds(1));
  EXPECT_TRUE(banner->isHidden());
  EXPECT_EQ(banner->heightForWidth(1280), 0);
}

TEST_F(SyncStatusBannerTest, TheIndicatorTurnsOnlyWhereSeenAndWithAnimationsOffNothingMoves) {
  publish(syncState(SyncStatus::syncing, "Syncing..."));
  settle();
  // The strip stands; what still ticks is the syncing indicator's turn.
  EXPECT_EQ(clock.pendingTimers(), 1);
  window->hide();
  // Hiding must stop the timer itself, not just the painting.
  EXPECT_EQ(clock.pendingTimers(), 0);
  window->show();
  QApplication::processEvents();
  EXPECT_EQ(clock.pendingTimers(), 1);

  // A fade under way ends where it is switched off.
  publish(syncState(SyncStatus::offline, "Offline mode", 1));
  EXPECT_DOUBLE_EQ(banner->stripOpacity(), 0.0);
  {
    // Animations are off until the end of this block, and the running fade has to jump to its end
    // without a tick of the clock.
    test::AnimationsOff off;
    EXPECT_DOUBLE_EQ(banner->stripOpacity(), 1.0);
    EXPECT_EQ(clock.pendingTimers(), 0);
    // A new strip stands at once: no fade, no turning.
    publish(syncState(SyncStatus::offline, "Offline mode", 2));
    EXPECT_DOUBLE_EQ(banner->stripOpacity(), 1.0);
    publish(syncState(SyncStatus::syncing, "Syncing...", 1));
    EXPECT_DOUBLE_EQ(banner->stripOpacity(), 1.0);
    EXPECT_EQ(banner->strip()->text, "Syncing... - 1 pending");
    EXPECT_EQ(clock.pendingTimers(), 0);
  }
  // With animations back on, the syncing strip turns again without a new publish. One timer means
  // that no fade was started late.
  EXPECT_EQ(clock.pendingTimers(), 1);
}

TEST_F(SyncStatusBannerTest, TheWindowWidthEasesThePaddingAndSetsTheLineLimit) {
  QString longText;
  // Each sentence has 50 characters with its space, so 30 of them make about 1500: enough to
  // overflow both the two-line and the four-line limit.
  for (int i = 0; i < 30; ++i) longText += QStringLiteral("The sync could not write a change to the backend. ");
  publish(syncState(SyncStatus::error, "Sync temporarily paused", 0, longText.trimmed()));
  settle();
  EXPECT_EQ(banner->sidePadding(), 16);
  EXPECT_EQ(banner->maxLines(), 2);
  QStringList lines = banner->shownLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines.last().endsWith(QStringLiteral("…"))) << lines.last().toStdString();
  const int wideHeight = banner->height();

  // 1024 is narrow already; the padding eases out, the line limit changes at once.
  resize(1024);
  EXPECT_EQ(banner->maxLines(), 4);
  EXPECT_DOUBLE_EQ(banner->sidePadding(), 16);
  clock.advance(milliseconds(112));
  // OutCubic at 0.509 is 1 - 0.491³, about 0.882, so the padding is near 12.47. A straight line
  // would only be at about 13.96, which the next check uses as its bound.
  EXPECT_NEAR(banner->sidePadding(), 16 - 4 * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(112.0 / 220.0),
              1e-9);
  EXPECT_LT(banner->sidePadding(), 16 - 4 * (112.0 / 220.0));  // eased out: ahead of a straight line
  clock.advance(milliseconds(108));
  EXPECT_DOUBLE_EQ(banner->sidePadding(), 12);
  lines = banner->shownLines();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines.last().endsWith(QStringLiteral("…")));
  // Lets the layout apply the taller strip before its height is compared with the two-line one.
  QApplication::processEvents();
  EXPECT_GT(banner->height(), wideHeight);

  // A short text keeps to its one line at any width.
  publish(syncState(SyncStatus::error, "Sync temporarily paused", 0, "Permission denied"));
  EXPECT_EQ(banner->shownLines(), QStringList{"Permission denied"});
  // 1025 is the first wide width, one above the 1024 that counted as narrow. Settling brings the
  // padding back from 12 to 16.
  resize(1025);
  settle();
  EXPECT_EQ(banner->sidePadding(), 16);
  EXPECT_EQ(banner->maxLines(), 2);
}

TEST_F(SyncStatusBannerTest, TheThemeEasesTheColoursOfTheStripInPlace) {
  publish(syncState(SyncStatus::idle, "Sync is idle.", 1));
  settle();
  const QColor lightBackground = banner->strip()->background;
  ThemeController::instance().setMode(AppThemeMode::dark);
  // Read after the switch, so this is the dark token.
  const QColor darkBackground = appThemeTokens().surfaceVariant;
  EXPECT_DOUBLE_EQ(banner->stripOpacity(), 1.0);
  // strip() gives the new theme's colour before the clock has moved, and the full opacity above
  // shows that no cross-fade was started.
  EXPECT_EQ(banner->strip()->background, darkBackground);
  settle();
  ThemeController::instance().setMode(AppThemeMode::light);
  EXPECT_EQ(banner->strip()->background, lightBackground);
}

// The strip's states, light and dark, wide and narrow (scripts/screenshots.sh).
TEST_F(SyncStatusBannerTest, DISABLED_StatesForReview) {
  QString longText;
  for (int i = 0; i < 12; ++i) longText += QStringLiteral("The sync could not write a change to the backend. ");
  const std::pair<const char*, SyncStatusState> states[] = {
      {"idle", syncState(SyncStatus::idle, "Sync is idle.", 1)},
      {"syncing", syncState(SyncStatus::syncing, "Syncing...")},
      {"synced", syncState(SyncStatus::synced, "Online and synced", 2)},
      {"offline", syncState(SyncStatus::offline, "Offline mode", 3)},
      {"error", syncState(SyncStatus::error, "Sync temporarily paused", 0, "Permission denied")},
      {"conflict", syncState(SyncStatus::conflict, "Sync conflict", 0, "Session invalid")},
      {"long", syncState(SyncStatus::error, "Sync temporarily paused", 0, longText.trimmed())},
  };
  for (const char* mode : {"light", "dark"}) {
    ThemeController::instance().setMode(QString(mode) == "dark" ? AppThemeMode::dark : AppThemeMode::light);
    for (const auto& [name, state] : states) {
      // One width on each side of the 1024 limit, so both paddings and line limits are pictured.
      for (int width : {1280, 800}) {
        resize(width);
        publish(state);
        settle();
        clock.advance(milliseconds(300));
        QApplication::processEvents();
        // Crops to the banner plus 20 px of the window below, so the lower edge of the strip is in
        // the picture.
        window->grab(QRect(0, 0, width, banner->height() + 20))
            .save(QStringLiteral("%1/sync_banner_%2_%3_%4.png").arg(test::screenshotFolder(), name, mode).arg(width));
      }
    }
  }
  ThemeController::instance().setMode(AppThemeMode::light);
}

}  // namespace
}  // namespace zk
