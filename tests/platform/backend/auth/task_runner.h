// Runs a QCoro task to completion on the test's event loop and hands back its
// value or rethrows its exception with its own type.
#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "support/test_support.h"

namespace zk::test {

namespace detail {
template <typename T>
struct TaskOutcome {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
};
struct Nothing {};

template <typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> out) {
  try {
    out->value = co_await task;
  } catch (...) {
    out->error = std::current_exception();
  }
  out->done = true;
}

inline QCoro::Task<void> capture(QCoro::Task<void> task, std::shared_ptr<TaskOutcome<Nothing>> out) {
  try {
    co_await task;
    out->value = Nothing{};
  } catch (...) {
    out->error = std::current_exception();
  }
  out->done = true;
}
}  // namespace detail

template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 10000) {
  using Stored = std::conditional_t<std::is_void_v<T>, detail::Nothing, T>;
  auto out = std::make_shared<detail::TaskOutcome<Stored>>();
  auto runner = detail::capture(std::move(task), out);
  if (!waitUntil([&] { return out->done; }, timeoutMs)) throw std::runtime_error("task did not finish");
  if (out->error) std::rethrow_exception(out->error);
  if constexpr (!std::is_void_v<T>) return std::move(*out->value);
}

}  // namespace zk::test
