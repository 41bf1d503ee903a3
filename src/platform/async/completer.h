// A result that is set once and awaited by any number of coroutines: the
// bridge between callbacks (timers, signals, listeners) and QCoro tasks.
#pragma once

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace zk {

namespace detail {

template <typename T>
struct CompleterState {
  using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
  std::optional<Stored> value;
  std::exception_ptr error;
  std::vector<std::function<void()>> continuations;

  bool done() const { return value.has_value() || error != nullptr; }

  void settle() {
    // Resuming a waiter may complete other work or drop the last handle to
    // this state, so take the list first and keep the state alive meanwhile.
    auto pending = std::move(continuations);
    continuations.clear();
    for (auto& next : pending) next();
  }
};

}  // namespace detail

// A handle: copies share one result. The first complete() or fail() wins;
// later ones are ignored (they return false). Waiters resume synchronously,
// inside the call that completes the result, in the order they began waiting.
// Every waiter receives a copy of the value, so T must be copyable.
template <typename T = void>
class Completer {
 public:
  Completer() : state_(std::make_shared<detail::CompleterState<T>>()) {}

  template <typename U = T>
    requires(!std::is_void_v<U>)
  bool complete(U value) {
    if (state_->done()) return false;
    state_->value.emplace(std::move(value));
    keepAlive()->settle();
    return true;
  }

  bool complete()
    requires std::is_void_v<T>
  {
    if (state_->done()) return false;
    state_->value.emplace(true);
    keepAlive()->settle();
    return true;
  }

  bool fail(std::exception_ptr error) {
    if (state_->done()) return false;
    if (!error) error = std::make_exception_ptr(std::logic_error("Completer failed without an error"));
    state_->error = std::move(error);
    keepAlive()->settle();
    return true;
  }

  template <typename E>
  bool failWith(E exception) {
    return fail(std::make_exception_ptr(std::move(exception)));
  }

  bool isCompleted() const { return state_->done(); }
  bool hasError() const { return state_->error != nullptr; }
  std::exception_ptr error() const { return state_->error; }

  // The value of a completed result; rethrows its error. Throws
  // std::logic_error before completion.
  T get() const {
    if (!state_->done()) throw std::logic_error("Completer::get before completion");
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return *state_->value;
  }

  // Runs fn once the result is set (at once when it already is).
  void whenDone(std::function<void()> fn) const {
    if (state_->done()) {
      fn();
    } else {
      state_->continuations.push_back(std::move(fn));
    }
  }

  auto operator co_await() const noexcept {
    struct Awaiter {
      std::shared_ptr<detail::CompleterState<T>> state;
      bool await_ready() const noexcept { return state->done(); }
      void await_suspend(std::coroutine_handle<> waiter) {
        state->continuations.push_back([waiter] { waiter.resume(); });
      }
      T await_resume() const {
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) return *state->value;
      }
    };
    return Awaiter{state_};
  }

  // The same as co_await on the completer, as a task.
  QCoro::Task<T> wait() const {
    auto self = *this;
    co_return co_await self;
  }

 private:
  std::shared_ptr<detail::CompleterState<T>> keepAlive() const { return state_; }

  std::shared_ptr<detail::CompleterState<T>> state_;
};

// Awaits task and settles completer with its value or its exception. Runs on
// its own (the returned task may be dropped): the usual way to start a task
// whose result several parties want.
template <typename T>
QCoro::Task<> settleInto(QCoro::Task<T> task, Completer<T> completer) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
      completer.complete();
    } else {
      completer.complete(co_await task);
    }
  } catch (...) {
    completer.fail(std::current_exception());
  }
}

}  // namespace zk
