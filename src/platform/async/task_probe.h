// Looking into a running task from plain code: tests that drive coroutines
// with a VirtualClock, and a blocking wait for tools and tests on real time.
#pragma once

#include "platform/async/completer.h"
#include "platform/async/timeout_exception.h"

#include <qcoro/qcorotask.h>

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace zk {

// The outcome of a started task, readable at any moment:
//   auto call = probe(controller.load());
//   clock.advance(350ms);
//   ASSERT_TRUE(call.isDone());
//   EXPECT_EQ(call.value(), ...);   // rethrows the task's exception
template <typename T>
class TaskProbe {
 public:
  explicit TaskProbe(Completer<T> outcome) : outcome_(std::move(outcome)) {}
  bool isDone() const { return outcome_.isCompleted(); }
  bool hasError() const { return outcome_.hasError(); }
  std::exception_ptr error() const { return outcome_.error(); }
  // The value (or, for Task<>, nothing); rethrows the task's exception;
  // std::logic_error while it still runs.
  T value() const { return outcome_.get(); }

 private:
  Completer<T> outcome_;
};

template <typename T>
TaskProbe<T> probe(QCoro::Task<T> task) {
  Completer<T> outcome;
  settleInto(std::move(task), outcome);
  return TaskProbe<T>(outcome);
}

// Runs a nested Qt event loop until task ends and returns its value or
// rethrows its exception; throws TimeoutException when it has not ended
// within limit of real time. Not for the application's own code paths.
template <typename T>
T blockingWait(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  Completer<T> outcome;
  settleInto(std::move(task), outcome);
  if (!outcome.isCompleted()) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The outcome may arrive long after a timed-out wait has returned.
    outcome.whenDone([running = QPointer<QEventLoop>(&loop)] {
      if (running) running->quit();
    });
    deadline.start(limit);
    loop.exec();
    if (!outcome.isCompleted()) throw TimeoutException(limit);
  }
  return outcome.get();
}

}  // namespace zk
