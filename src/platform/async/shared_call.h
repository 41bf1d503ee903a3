// One call in flight shared by every concurrent caller (a stop that must not
// run twice, a batch sync that later callers join).
#pragma once

#include "platform/async/completer.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

// run(start) starts the call unless one is in flight; every caller awaits the
// same outcome: the same value (a copy each) or the same exception. The call
// is forgotten the moment it ends, before its callers resume, so a caller that
// reacts by calling run() again starts a fresh call. Destroying the SharedCall
// does not stop a call in flight; its callers still get its outcome.
template <typename T = void>
class SharedCall {
 public:
  SharedCall() : slot_(std::make_shared<Slot>()) {}
  SharedCall(const SharedCall&) = delete;
  SharedCall& operator=(const SharedCall&) = delete;

  QCoro::Task<T> run(std::function<QCoro::Task<T>()> start) {
    if (slot_->inflight) return awaitOutcome(*slot_->inflight);
    Completer<T> outcome;
    slot_->inflight = outcome;
    try {
      drive(start(), outcome, slot_);  // may end at once, without suspending
    } catch (...) {                    // start() threw before it had a task to give
      slot_->inflight.reset();
      outcome.fail(std::current_exception());
    }
    return awaitOutcome(outcome);
  }

  bool isRunning() const { return slot_->inflight.has_value(); }

 private:
  struct Slot {
    std::optional<Completer<T>> inflight;
  };

  static QCoro::Task<T> awaitOutcome(Completer<T> outcome) { co_return co_await outcome; }

  static QCoro::Task<> drive(QCoro::Task<T> task, Completer<T> outcome, std::weak_ptr<Slot> weak) {
    Completer<T> result;
    co_await settleInto(std::move(task), result);
    if (auto slot = weak.lock()) slot->inflight.reset();
    if (result.hasError()) {
      outcome.fail(result.error());
    } else if constexpr (std::is_void_v<T>) {
      outcome.complete();
    } else {
      outcome.complete(result.get());
    }
  }

  std::shared_ptr<Slot> slot_;
};

}  // namespace zk
