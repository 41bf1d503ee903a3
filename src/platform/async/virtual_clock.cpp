/*
 * Simulates time with a queue ordered by due time, which moves only when a caller advances it.
 * Scheduling adds an entry and returns a handle whose cancel function finds that entry again by
 * timer id. Advancing takes due entries one at a time, sets the time to each one's due moment and
 * runs its callback, so timers added or cancelled by a callback are taken into account before the
 * next is picked.
 */
#include "platform/async/virtual_clock.h"

#include <QDebug>
#include <QTimeZone>

#include <map>
#include <unordered_map>
#include <utility>

namespace zk {

struct VirtualClock::Impl {
  struct Entry {
    std::uint64_t id = 0;
    std::int64_t intervalMicros = 0;  // 0 for a one-shot timer
    std::shared_ptr<std::function<void()>> fn;
    std::shared_ptr<detail::TimerControl> control;
  };
  using Key = std::pair<std::int64_t, std::uint64_t>;  // due time, order of scheduling

  std::int64_t now = 0;
  std::uint64_t nextSeq = 1;
  std::uint64_t nextId = 1;
  std::map<Key, Entry> queue;
  std::unordered_map<std::uint64_t, Key> keys;  // timer id -> its place in the queue

  void schedule(std::int64_t due, Entry entry) {
    // The sequence number breaks ties: two timers due at the same microsecond get keys such as
    // (5000, 1) and (5000, 2) and fire in that order.
    const Key key{due, nextSeq++};
    keys[entry.id] = key;
    queue.emplace(key, std::move(entry));
  }

  void cancel(std::uint64_t id) {
    auto it = keys.find(id);
    if (it == keys.end()) return;
    queue.erase(it->second);
    keys.erase(it);
  }
};

VirtualClock::VirtualClock(const QDateTime& start) : impl_(std::make_shared<Impl>()) {
  impl_->now = start.toMSecsSinceEpoch() * 1000;
}

VirtualClock::~VirtualClock() {
  // Handles may still hold these control blocks, so each is marked inactive here.
  for (auto& [key, entry] : impl_->queue) {
    entry.control->active = false;
    entry.control->cancel = nullptr;
  }
}

QDateTime VirtualClock::defaultStart() { return QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC); }

std::int64_t VirtualClock::nowMicros() const { return impl_->now; }

TimerHandle VirtualClock::singleShot(std::chrono::milliseconds delay, std::function<void()> fn) {
  auto control = std::make_shared<detail::TimerControl>();
  const std::uint64_t id = impl_->nextId++;
  const std::int64_t due = impl_->now + std::max<std::int64_t>(delay.count(), 0) * 1000;
  impl_->schedule(due, {id, 0, std::make_shared<std::function<void()>>(std::move(fn)), control});
  control->cancel = [weak = std::weak_ptr<Impl>(impl_), id] {
    if (auto impl = weak.lock()) impl->cancel(id);
  };
  return TimerHandle(control);
}

TimerHandle VirtualClock::periodic(std::chrono::milliseconds interval, std::function<void()> fn) {
  auto control = std::make_shared<detail::TimerControl>();
  const std::uint64_t id = impl_->nextId++;
  const std::int64_t step = std::max<std::int64_t>(interval.count(), 1) * 1000;
  impl_->schedule(impl_->now + step, {id, step, std::make_shared<std::function<void()>>(std::move(fn)), control});
  control->cancel = [weak = std::weak_ptr<Impl>(impl_), id] {
    if (auto impl = weak.lock()) impl->cancel(id);
  };
  return TimerHandle(control);
}

void VirtualClock::advance(std::chrono::milliseconds duration) {
  advanceToMicros(impl_->now + std::max<std::int64_t>(duration.count(), 0) * 1000);
}

void VirtualClock::advanceTo(const QDateTime& moment) {
  advanceToMicros(std::max<std::int64_t>(impl_->now, moment.toMSecsSinceEpoch() * 1000));
}

void VirtualClock::advanceToMicros(std::int64_t target) {
  // Copying the shared pointer also keeps the weak references in cancel functions usable until the
  // loop ends.
  auto impl = impl_;  // a callback may destroy the clock; finish with the state we hold
  while (!impl->queue.empty() && impl->queue.begin()->first.first <= target) {
    auto node = impl->queue.extract(impl->queue.begin());
    Impl::Entry entry = std::move(node.mapped());
    // Time never runs backwards, even if a callback advanced the clock further by itself.
    impl->now = std::max(impl->now, node.key().first);
    if (entry.intervalMicros > 0) {
      // Queued again before the callback runs, so that a cancel from inside it finds and removes
      // the next tick. The step counts from the due time, not from the target: a 100 ms timer
      // advanced by 250 ms fires at 100 and 200 and is next due at 300.
      impl->schedule(node.key().first + entry.intervalMicros, entry);
    } else {
      impl->keys.erase(entry.id);
      entry.control->active = false;
      entry.control->cancel = nullptr;
    }
    try {
      (*entry.fn)();
    } catch (const std::exception& e) {
      qWarning().noquote() << "Timer callback failed:" << e.what();
    } catch (...) {
      qWarning() << "Timer callback failed with a non-standard exception";
    }
  }
  impl->now = std::max(impl->now, target);
}

int VirtualClock::pendingTimers() const { return static_cast<int>(impl_->queue.size()); }

std::optional<QDateTime> VirtualClock::nextDue() const {
  if (impl_->queue.empty()) return std::nullopt;
  // The division is exact, since the start, delays and intervals are all whole milliseconds times
  // 1000.
  return QDateTime::fromMSecsSinceEpoch(impl_->queue.begin()->first.first / 1000, Qt::UTC);
}

}  // namespace zk
