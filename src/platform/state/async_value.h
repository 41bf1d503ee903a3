// The state of a value that arrives asynchronously (a stream of backend
// snapshots, a one-time load): loading, data, or error.
#pragma once

#include "platform/async/completer.h"
#include "platform/error_text.h"
#include "platform/state/observable.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <concepts>
#include <exception>
#include <memory>
#include <stdexcept>
#include <variant>

namespace zk {

template <typename T>
class AsyncValue {
 public:
  AsyncValue() = default;  // loading
  static AsyncValue loading() { return AsyncValue(); }
  static AsyncValue data(T value) {
    AsyncValue v;
    v.state_.template emplace<1>(std::move(value));
    return v;
  }
  static AsyncValue error(std::exception_ptr error) {
    AsyncValue v;
    v.state_.template emplace<2>(error ? error : std::make_exception_ptr(std::logic_error("unknown error")));
    return v;
  }

  bool isLoading() const { return state_.index() == 0; }
  bool hasValue() const { return state_.index() == 1; }
  bool hasError() const { return state_.index() == 2; }

  // The data; rethrows the error; std::logic_error while loading.
  const T& value() const {
    if (hasError()) std::rethrow_exception(std::get<2>(state_));
    if (isLoading()) throw std::logic_error("AsyncValue is still loading");
    return std::get<1>(state_);
  }
  const T* valueOrNull() const { return hasValue() ? &std::get<1>(state_) : nullptr; }
  T valueOr(T fallback) const { return hasValue() ? std::get<1>(state_) : std::move(fallback); }

  std::exception_ptr error() const { return hasError() ? std::get<2>(state_) : nullptr; }
  // The error's what() text (empty without an error); the error handler of
  // the application turns error() into a user-facing failure.
  QString errorText() const {
    if (!hasError()) return {};
    return zk::errorText(std::get<2>(state_));
  }

  // Picks one of three callbacks: onData(const T&), onError(std::exception_ptr), onLoading().
  template <typename D, typename E, typename L>
  auto when(D&& onData, E&& onError, L&& onLoading) const {
    if (hasValue()) return onData(std::get<1>(state_));
    if (hasError()) return onError(std::get<2>(state_));
    return onLoading();
  }

  // Equal: both loading, equal data, or the very same error object.
  friend bool operator==(const AsyncValue& a, const AsyncValue& b)
    requires std::equality_comparable<T>
  {
    return a.state_ == b.state_;
  }

 private:
  std::variant<std::monostate, T, std::exception_ptr> state_;
};

// An observable AsyncValue: what a stream or future provider holds.
template <typename T>
using AsyncState = StateController<AsyncValue<T>>;

// An AsyncState that is loading until task ends, then holds its value or its
// error. If the state is dropped first, the late outcome goes nowhere.
template <typename T>
std::shared_ptr<AsyncState<T>> asyncStateOf(QCoro::Task<T> task) {
  auto state = std::make_shared<AsyncState<T>>();
  [](QCoro::Task<T> running, std::weak_ptr<AsyncState<T>> target) -> QCoro::Task<> {
    AsyncValue<T> outcome;
    try {
      outcome = AsyncValue<T>::data(co_await running);
    } catch (...) {
      outcome = AsyncValue<T>::error(std::current_exception());
    }
    if (auto live = target.lock()) live->setState(std::move(outcome));
  }(std::move(task), state);
  return state;
}

}  // namespace zk
