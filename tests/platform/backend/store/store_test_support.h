// Helpers for the document store tests: run a task to its end on the event
// loop, and check the code of a store error.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <exception>
#include <optional>

#include "platform/backend/document_store.h"

#ifndef ZK_TEST_QSTRING_PRINTERS
#define ZK_TEST_QSTRING_PRINTERS
#include <QStringList>
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
#endif

namespace zk::backend::test {

// Runs the event loop until the task is done; rethrows its exception.
template <typename T>
T await(QCoro::Task<T> task) {
  std::optional<T> result;
  std::exception_ptr error;
  bool done = false;
  auto runner = [&]() -> QCoro::Task<void> {
    try {
      result.emplace(co_await std::move(task));
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
  };
  auto running = runner();
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

// Runs the task as far as it goes without waiting; `done` is set once it has
// ended, `error` to its exception.
inline QCoro::Task<void> runUntilItWaits(QCoro::Task<void> task, bool& done, std::exception_ptr& error) {
  try {
    co_await std::move(task);
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
}

inline void await(QCoro::Task<void> task) {
  std::exception_ptr error;
  bool done = false;
  auto running = runUntilItWaits(std::move(task), done, error);
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (error) std::rethrow_exception(error);
}

// The code of the BackendException the call throws ("" when it succeeds).
template <typename F>
QString errorCodeOf(F&& call) {
  try {
    call();
  } catch (const BackendException& e) {
    return e.code();
  }
  return QString();
}

}  // namespace zk::backend::test
