// Starting a task nobody awaits without losing its exception.
#pragma once

#include <qcoro/qcorotask.h>

#include <QDebug>
#include <QString>

#include <exception>
#include <functional>

namespace zk {

namespace detail {
void logDetachedFailure(const QString& what, std::exception_ptr error);
}

// Lets task run on by itself. An exception it ends with is logged with
// qWarning, naming what, instead of vanishing with the dropped task.
template <typename T>
void fireAndForget(QCoro::Task<T> task, QString what = QStringLiteral("Background task")) {
  [](QCoro::Task<T> running, QString label) -> QCoro::Task<> {
    try {
      co_await running;
    } catch (...) {
      detail::logDetachedFailure(label, std::current_exception());
    }
  }(std::move(task), std::move(what));
}

// The same, handing the exception to onError (which must not throw) instead
// of the log.
template <typename T>
void fireAndForget(QCoro::Task<T> task, std::function<void(std::exception_ptr)> onError) {
  [](QCoro::Task<T> running, std::function<void(std::exception_ptr)> handler) -> QCoro::Task<> {
    try {
      co_await running;
    } catch (...) {
      auto error = std::current_exception();
      try {
        handler(error);
      } catch (...) {
        detail::logDetachedFailure(QStringLiteral("Error handler of a background task"), std::current_exception());
      }
    }
  }(std::move(task), std::move(onError));
}

}  // namespace zk
