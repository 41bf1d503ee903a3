// A clock for tests: time stands still until the test moves it, and moving it
// fires the timers and resumes the delays that fall due, in time order.
#pragma once

#include "platform/async/clock.h"

#include <QDateTime>

#include <chrono>
#include <memory>
#include <optional>

namespace zk {

// Timers that fall due at the same moment run in the order they were
// scheduled. A callback runs with now() equal to its due time and may
// schedule more timers; those fire within the same advance when they fall
// due before its end. Everything runs synchronously inside advance().
class VirtualClock : public Clock {
 public:
  // Starts at 2024-01-01T00:00:00Z unless told otherwise.
  explicit VirtualClock(const QDateTime& start = defaultStart());
  ~VirtualClock() override;
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  static QDateTime defaultStart();

  std::int64_t nowMicros() const override;
  TimerHandle singleShot(std::chrono::milliseconds delay, std::function<void()> fn) override;
  TimerHandle periodic(std::chrono::milliseconds interval, std::function<void()> fn) override;

  // Moves time forward by duration (advance(0ms) runs what is due now).
  void advance(std::chrono::milliseconds duration);
  // Moves time forward to the given moment; a moment in the past only runs
  // what is due now.
  void advanceTo(const QDateTime& moment);

  // Timers (including pending delays) that have not fired or been cancelled.
  int pendingTimers() const;
  // When the next timer falls due, if any.
  std::optional<QDateTime> nextDue() const;

 private:
  struct Impl;
  void advanceToMicros(std::int64_t target);
  std::shared_ptr<Impl> impl_;
};

}  // namespace zk
