// A time limit on one awaited call.
#pragma once

#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/async/timeout_exception.h"

#include <qcoro/qcorotask.h>

#include <chrono>

namespace zk {

// Awaits task for at most limit on clock. In time: its value, or its
// exception. Too late: throws TimeoutException; the call itself cannot be
// stopped, it runs on and whatever it ends with later is dropped. A call that
// ends exactly at the limit counts as in time. The clock must outlive the wait.
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit, Clock& clock = defaultClock()) {
  Completer<T> outcome;
  settleInto(std::move(task), outcome);
  TimerHandle deadline =
      clock.singleShot(limit, [outcome, limit]() mutable { outcome.failWith(TimeoutException(limit)); });
  co_return co_await outcome;
}

}  // namespace zk
