/*
 * Steps widget and one-shot animations frame by frame rather than in real time, and checks what
 * they show with animations on and off. A SteppedAnimationDriver has to exist before the animation
 * starts, and its run() calls then carry the animation forward. AnimationsOff works for as long as
 * its object lives, so the block it stands in decides when motion comes back. PaintMeter counts
 * repaints, which tells a real standstill from one that merely looks still. The clock animation
 * test needs no driver, because its timers would sit on a VirtualClock.
 */
#include "core/widgets/app_animation.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/circular_progress.h"
#include "core/widgets/clock_animation.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "platform/async/virtual_clock.h"
#include "support/animation_test_support.h"
#include "support/test_support.h"

namespace zk {
namespace {

TEST(AppAnimations, TheToggleSlidesWithAnimationsOnAndJumpsWithThemOff) {
  test::SteppedAnimationDriver driver;
  QWidget window;
  window.resize(200, 100);
  auto* sw = new NeumorphicToggleSwitch(false, [](bool) {}, false, true, &window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  sw->setValue(true);
  // Stops part of the way, so both bounds are strict. The next run brings the total to 350, by
  // which time the slide must have reached exactly 1.0.
  driver.run(150, 16, [] {});
  EXPECT_GT(sw->progress(), 0.0);
  EXPECT_LT(sw->progress(), 1.0);
  driver.run(200, 16, [] {});
  EXPECT_DOUBLE_EQ(sw->progress(), 1.0);

  test::AnimationsOff off;
  // Attached after the slide and before setValue(false), so it counts only what the jump paints.
  // The later run of 350 would add paints if frames were still being played.
  test::PaintMeter meter(*sw);
  sw->setValue(false);
  EXPECT_DOUBLE_EQ(sw->progress(), 0.0);
  EXPECT_DOUBLE_EQ(sw->thumbLeft(), 3.0);
  EXPECT_DOUBLE_EQ(sw->offLabelOpacity(), 1.0);
  driver.run(350, 16, [] {});
  EXPECT_EQ(meter.paints, 1);  // the end, once
}

TEST(AppAnimations, LoadersTurnOnlyWhileSeenRepaintOnlyThemselvesAndStandStillWithAnimationsOff) {
  // Both loaders pass through QWidget so that one loop can check them. turning casts back without
  // a check, so it may only be given the widget that make of the same row returned.
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    std::function<bool(QWidget*)> turning;
  };
  const Case cases[] = {
      {"circular progress", [](QWidget* p) { return new CircularProgress(36, 4, std::nullopt, p); },
       [](QWidget* w) { return static_cast<CircularProgress*>(w)->isSpinning(); }},
      {"shimmer box", [](QWidget* p) { return new ShimmerBox(120, 16, 8, p); },
       [](QWidget* w) { return static_cast<ShimmerBox*>(w)->isShimmering(); }},
  };
  for (const Case& c : cases) {
    test::SteppedAnimationDriver driver;
    QWidget window;
    window.resize(300, 200);
    auto* page = new QWidget(&window);
    page->resize(300, 200);
    QWidget* loader = c.make(page);
    loader->move(100, 80);
    // Gives queued events a chance to start the loader, so that the check below means more than
    // that nothing was handled yet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(c.turning(loader)) << c.name << ": the window was never shown";

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(c.turning(loader)) << c.name;
    // Each frame repaints the loader's square; the page under it is painted there only.
    test::PaintMeter meter(*page);
    // 200 in steps of 16 is about 12 frames, so asking for more than 5 paints leaves room for
    // merged repaints.
    driver.run(200, 16, [] {});
    EXPECT_GT(meter.paints, 5) << c.name;
    EXPECT_TRUE(loader->geometry().adjusted(-1, -1, 1, 1).contains(meter.reach)) << c.name;

    page->hide();
    EXPECT_FALSE(c.turning(loader)) << c.name << ": its page is hidden";
    page->show();
    EXPECT_TRUE(c.turning(loader)) << c.name;
    {
      test::AnimationsOff off;
      EXPECT_FALSE(c.turning(loader)) << c.name << ": animations are off";
      // The meter already holds the paints of the earlier run, so only the difference counts here.
      const int before = meter.paints;
      driver.run(200, 16, [] {});
      EXPECT_LE(meter.paints - before, 1) << c.name << ": the still frame, once";
    }
    // The block has ended and animations are on again; the loader must resume without being hidden
    // and shown.
    EXPECT_TRUE(c.turning(loader)) << c.name;
  }
}

TEST(AppAnimations, WithAnimationsOffAOneShotEndsAtOnceWithItsLastValueAndFinish) {
  test::SteppedAnimationDriver driver;
  QObject target;
  int finished = 0;
  // Resets the level and the count, so each call starts afresh. The finished handler is connected
  // before playing, because with animations off the signal comes during the call itself. The
  // animation deletes itself, hence the QPointer.
  auto play = [&target, &finished] {
    target.setProperty("level", 0.0);
    finished = 0;
    auto* fade = new QPropertyAnimation(&target, "level");
    fade->setDuration(300);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QObject::connect(fade, &QAbstractAnimation::finished, [&finished] { ++finished; });
    playAppAnimation(*fade, QAbstractAnimation::DeleteWhenStopped);
    return QPointer<QPropertyAnimation>(fade);
  };
  {
    test::AnimationsOff off;
    QPointer<QPropertyAnimation> fade = play();
    EXPECT_DOUBLE_EQ(target.property("level").toDouble(), 1.0);
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped);
    // DeleteWhenStopped deletes through a posted event, which is why the checks above can still
    // use the object. No event loop runs here, so the event is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fade.isNull());  // deleted as asked
  }
  QPointer<QPropertyAnimation> fade = play();
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
  driver.run(320, 16, [] {});
  EXPECT_DOUBLE_EQ(target.property("level").toDouble(), 1.0);
  EXPECT_EQ(finished, 1);

  // Switched off half way, it ends there and then.
  fade = play();
  // Half of the 300 duration. play() has set the count back to 0, so the 1 below belongs to this
  // run alone.
  driver.run(150, 16, [] {});
  EXPECT_LT(target.property("level").toDouble(), 1.0);
  test::AnimationsOff off;
  EXPECT_DOUBLE_EQ(target.property("level").toDouble(), 1.0);
  EXPECT_EQ(finished, 1);
}

TEST(AppAnimations, AClockAnimationWithAnimationsOffTakesItsLastStepAtOnce) {
  VirtualClock clock;
  ClockAnimation fade(clock);
  std::vector<double> steps;
  bool done = false;
  test::AnimationsOff off;
  fade.start(std::chrono::milliseconds(220), QEasingCurve::Linear, [&](double t) { steps.push_back(t); },
             [&] { done = true; });
  // The clock is never advanced, so everything happened inside start(): a single step of 1.0 with
  // nothing before it, and no timer left behind.
  EXPECT_EQ(steps, std::vector<double>{1.0});
  EXPECT_TRUE(done);
  EXPECT_FALSE(fade.isRunning());
  EXPECT_EQ(clock.pendingTimers(), 0);
}

}  // namespace
}  // namespace zk
