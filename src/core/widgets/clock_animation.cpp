#include "core/widgets/clock_animation.h"

#include <algorithm>

#include "core/theme/theme_controller.h"

namespace zk {

namespace {
// About one frame of a 60 Hz screen.
constexpr std::chrono::milliseconds kFrame{16};
}  // namespace

void ClockAnimation::start(std::chrono::milliseconds duration, QEasingCurve easing, std::function<void(double)> onStep,
                           std::function<void()> onDone) {
  timer_.cancel();
  if (!appAnimationsEnabled()) {
    // Animations off: the end at once, one step and no frames between.
    if (onStep) onStep(1.0);
    if (onDone) onDone();
    return;
  }
  if (!switch_) {
    switch_ = QObject::connect(&ThemeController::instance(), &ThemeController::animationsEnabledChanged,
                               [this](bool on) {
                                 if (!on && isRunning()) finishNow();
                               });
  }
  startMicros_ = clock_.nowMicros();
  durationMicros_ = std::max<std::int64_t>(1, std::chrono::microseconds(duration).count());
  easing_ = easing;
  onStep_ = std::move(onStep);
  onDone_ = std::move(onDone);
  if (onStep_) onStep_(easing_.valueForProgress(0));
  scheduleNext();
}

void ClockAnimation::scheduleNext() {
  // The last frame falls on the end itself.
  const std::int64_t left = startMicros_ + durationMicros_ - clock_.nowMicros();
  const auto wait = std::chrono::milliseconds(std::clamp<std::int64_t>((left + 999) / 1000, 0, kFrame.count()));
  timer_ = clock_.singleShot(wait, [this] { step(); });
}

ClockAnimation::~ClockAnimation() { QObject::disconnect(switch_); }

void ClockAnimation::stop() { timer_.cancel(); }

void ClockAnimation::finishNow() {
  timer_.cancel();
  // As the last frame would: the callbacks may start this again or destroy its owner.
  std::function<void()> done = std::move(onDone_);
  std::function<void(double)> stepFn = onStep_;
  if (stepFn) stepFn(1.0);
  if (done) done();
}

void ClockAnimation::step() {
  const double progress =
      std::clamp(static_cast<double>(clock_.nowMicros() - startMicros_) / static_cast<double>(durationMicros_), 0.0, 1.0);
  const bool last = progress >= 1.0;
  // The callbacks may start this animation again or destroy its owner: take
  // what the step needs first.
  std::function<void()> done = last ? std::move(onDone_) : std::function<void()>();
  if (!last) scheduleNext();
  if (onStep_) {
    std::function<void(double)> stepFn = onStep_;
    stepFn(last ? 1.0 : easing_.valueForProgress(progress));
  }
  if (done) done();
}

}  // namespace zk
