// A value running from 0 to 1 over a duration, stepped by the injectable
// clock's timers, so a test moves an animation with the virtual clock instead
// of waiting for it.
#pragma once

#include <QEasingCurve>
#include <QMetaObject>

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/async/clock.h"

namespace zk {

class ClockAnimation {
 public:
  explicit ClockAnimation(Clock& clock = defaultClock()) : clock_(clock) {}
  ~ClockAnimation();
  ClockAnimation(const ClockAnimation&) = delete;
  ClockAnimation& operator=(const ClockAnimation&) = delete;

  // Starts again from 0 (a running one is replaced without its onDone).
  // onStep gets the eased value, first at once with 0, last with 1; onDone
  // runs after that last step. With animations off the last step and onDone
  // come at once, or when they are switched off while it runs.
  void start(std::chrono::milliseconds duration, QEasingCurve easing, std::function<void(double)> onStep,
             std::function<void()> onDone = {});
  // Stops where it is, without a last step or onDone.
  void stop();
  bool isRunning() const { return timer_.isActive(); }

 private:
  void step();
  void scheduleNext();
  void finishNow();

  Clock& clock_;
  std::int64_t startMicros_ = 0;
  std::int64_t durationMicros_ = 0;
  QEasingCurve easing_;
  std::function<void(double)> onStep_;
  std::function<void()> onDone_;
  TimerHandle timer_;
  QMetaObject::Connection switch_;
};

}  // namespace zk
