/*
 * Turns Qt timer events into cancellable callbacks and awaitable delays. Starting a timer
 * registers an entry with the dispatcher under a Qt timer id, and the caller's handle shares that
 * entry's control block, whose cancel function leads back to the dispatcher by id. On a tick, a
 * one-shot entry is retired before its callback runs, while a periodic one stays until it is
 * stopped. Callers of the default clock get the latest override still in force, or else one
 * process-wide real clock.
 */
#include "platform/async/clock.h"

#include "platform/async/completer.h"

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QTimerEvent>

#include <unordered_map>

namespace zk {

namespace {

Clock* g_override = nullptr;

void runGuarded(const std::function<void()>& fn) {
  // A timer callback runs from the event loop, where an exception has
  // nowhere to go: report it instead of terminating the program.
  try {
    fn();
  } catch (const std::exception& e) {
    qWarning().noquote() << "Timer callback failed:" << e.what();
  } catch (...) {
    qWarning() << "Timer callback failed with a non-standard exception";
  }
}

}  // namespace

void TimerHandle::cancel() {
  if (!control_) return;
  // The handle is emptied and the cancel function taken out before it runs, because stopping can
  // destroy the callback and whatever it captured. A repeated call then finds nothing left to do.
  auto control = std::move(control_);
  control->active = false;
  auto stop = std::move(control->cancel);
  control->cancel = nullptr;
  if (stop) stop();
}

QDateTime Clock::now() const {
  const std::int64_t micros = nowMicros();
  std::int64_t millis = micros / 1000;
  // Division truncates toward zero, so moments before 1970 are lowered to the earlier millisecond:
  // -1500 µs gives -1, then -2.
  if (micros % 1000 < 0) millis -= 1;
  return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
}

QCoro::Task<> Clock::delay(std::chrono::milliseconds duration) {
  Completer<> elapsed;
  // The handle must stay a named local in the coroutine frame: if it were dropped here, the timer
  // would be cancelled and the wait would never end.
  TimerHandle timer = singleShot(duration, [elapsed]() mutable { elapsed.complete(); });
  co_await elapsed;
}

// One QObject per RealClock; each timer is a Qt timer id on it, so a
// cancelled timer needs no QObject of its own.
class RealClock::Dispatcher : public QObject {
 public:
  struct Entry {
    std::shared_ptr<detail::TimerControl> control;
    std::shared_ptr<std::function<void()>> fn;
    bool periodic = false;
  };

  int add(std::chrono::milliseconds delay, Entry entry) {
    const int id = startTimer(delay, Qt::PreciseTimer);
    if (id != 0) entries_.emplace(id, std::move(entry));
    return id;
  }

  void stop(int id) {
    if (entries_.erase(id) > 0) killTimer(id);
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    const int id = event->timerId();
    auto it = entries_.find(id);
    if (it == entries_.end()) {
      killTimer(id);
      return;
    }
    auto fn = it->second.fn;  // the callback may cancel (and so erase) its own entry
    if (!it->second.periodic) {
      // Retired before the callback runs, so the callback already sees its handle as inactive and
      // can schedule a replacement through it.
      it->second.control->active = false;
      it->second.control->cancel = nullptr;
      killTimer(id);
      entries_.erase(it);
    }
    runGuarded(*fn);
  }

 private:
  std::unordered_map<int, Entry> entries_;
};

RealClock::RealClock() : dispatcher_(new Dispatcher) {}

RealClock::~RealClock() { delete dispatcher_; }

std::int64_t RealClock::nowMicros() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

TimerHandle RealClock::singleShot(std::chrono::milliseconds delay, std::function<void()> fn) {
  return start(std::max(delay, std::chrono::milliseconds(0)), std::move(fn), false);
}

TimerHandle RealClock::periodic(std::chrono::milliseconds interval, std::function<void()> fn) {
  return start(std::max(interval, std::chrono::milliseconds(1)), std::move(fn), true);
}

TimerHandle RealClock::start(std::chrono::milliseconds delay, std::function<void()> fn, bool periodic) {
  auto control = std::make_shared<detail::TimerControl>();
  const int id = dispatcher_->add(
      delay, {control, std::make_shared<std::function<void()>>(std::move(fn)), periodic});
  if (id == 0) {
    qWarning() << "RealClock: could not start a timer";
    control->active = false;
    return TimerHandle(control);
  }
  // A handle may outlive the clock; the guarded pointer then reads null and cancelling does
  // nothing.
  control->cancel = [dispatcher = QPointer<QObject>(dispatcher_), id] {
    if (dispatcher) static_cast<Dispatcher*>(dispatcher.data())->stop(id);
  };
  return TimerHandle(control);
}

Clock& defaultClock() {
  if (g_override) return *g_override;
  // Never destroyed: timers may still be cancelled while the program exits.
  static RealClock* real = new RealClock;
  return *real;
}

ScopedClockOverride::ScopedClockOverride(Clock& clock) : previous_(g_override) { g_override = &clock; }

ScopedClockOverride::~ScopedClockOverride() { g_override = previous_; }

}  // namespace zk
