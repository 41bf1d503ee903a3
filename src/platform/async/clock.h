// The injectable clock: the one source of "now", timers and delays. RealClock
// runs on QTimer; tests install a VirtualClock and move time by hand.
#pragma once

#include "platform/value/value.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace zk {

namespace detail {
struct TimerControl {
  bool active = true;
  std::function<void()> cancel;  // set by the clock; safe to call after the clock is gone
};
}  // namespace detail

// Owns one scheduled timer: destroying or reassigning the handle cancels it.
// An empty handle (default-constructed, moved from, cancelled) is inactive.
class [[nodiscard]] TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<detail::TimerControl> control) : control_(std::move(control)) {}
  TimerHandle(TimerHandle&& other) noexcept : control_(std::move(other.control_)) {}
  TimerHandle& operator=(TimerHandle&& other) noexcept {
    if (this != &other) {
      cancel();
      control_ = std::move(other.control_);
    }
    return *this;
  }
  TimerHandle(const TimerHandle&) = delete;
  TimerHandle& operator=(const TimerHandle&) = delete;
  ~TimerHandle() { cancel(); }

  // Stops the timer; its callback will not run again. Safe to call twice,
  // and from inside the timer's own callback.
  void cancel();
  // True while a one-shot timer has not fired yet, or a periodic timer runs.
  bool isActive() const { return control_ && control_->active; }

 private:
  std::shared_ptr<detail::TimerControl> control_;
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Microseconds since the Unix epoch.
  virtual std::int64_t nowMicros() const = 0;
  // The present moment in UTC (millisecond precision).
  QDateTime now() const;
  Timestamp nowTimestamp() const { return Timestamp::fromMicros(nowMicros()); }

  // Runs fn once after delay (negative delays count as zero).
  virtual TimerHandle singleShot(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
  // Runs fn every interval (at least 1 ms) until the handle goes.
  virtual TimerHandle periodic(std::chrono::milliseconds interval, std::function<void()> fn) = 0;

  // Resumes the awaiting coroutine after delay. The clock must outlive the
  // wait; a wait on a clock that is destroyed first never resumes.
  QCoro::Task<> delay(std::chrono::milliseconds duration);
};

// The wall clock, with timers on the Qt event loop of the UI thread.
class RealClock : public Clock {
 public:
  RealClock();
  ~RealClock() override;

  std::int64_t nowMicros() const override;
  TimerHandle singleShot(std::chrono::milliseconds delay, std::function<void()> fn) override;
  TimerHandle periodic(std::chrono::milliseconds interval, std::function<void()> fn) override;

 private:
  class Dispatcher;
  TimerHandle start(std::chrono::milliseconds delay, std::function<void()> fn, bool periodic);
  Dispatcher* dispatcher_;
};

// The clock everything uses unless it was handed another: the process's
// RealClock, or the clock a ScopedClockOverride installed.
Clock& defaultClock();

// Installs a clock as defaultClock() for the lifetime of the object (tests).
// Overrides nest; each restores the one before it.
class ScopedClockOverride {
 public:
  explicit ScopedClockOverride(Clock& clock);
  ~ScopedClockOverride();
  ScopedClockOverride(const ScopedClockOverride&) = delete;
  ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;

 private:
  Clock* previous_;
};

}  // namespace zk
