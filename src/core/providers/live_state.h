// Providers that follow something changing (a live backend document, a one-time load) hand out an
// AsyncState; these helpers build one and wait for its first settled value.
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "platform/async/completer.h"
#include "platform/backend/document_store.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"

namespace zk {

// An AsyncState fed by a live listener that `start` opens with the two callbacks it is given. The
// listener ends with the build that made it; a listener that cannot be opened leaves the error.
template <typename T>
std::shared_ptr<AsyncState<T>> liveAsyncState(
    Ref& ref,
    const std::function<backend::ListenerRegistration(std::function<void(const T&)>, backend::ErrorListener)>& start) {
  auto state = std::make_shared<AsyncState<T>>();
  std::weak_ptr<AsyncState<T>> weak = state;
  try {
    auto registration = std::make_shared<backend::ListenerRegistration>(start(
        [weak](const T& value) {
          if (auto live = weak.lock()) live->setState(AsyncValue<T>::data(value));
        },
        [weak](const BackendException& error) {
          if (auto live = weak.lock()) live->setState(AsyncValue<T>::error(std::make_exception_ptr(error)));
        }));
    ref.onDispose([registration] { registration->remove(); });
  } catch (...) {
    state->setState(AsyncValue<T>::error(std::current_exception()));
  }
  return state;
}

// An AsyncState that already holds its error (a provider whose inputs are not there yet).
template <typename T>
std::shared_ptr<AsyncState<T>> failedAsyncState(std::exception_ptr error) {
  auto state = std::make_shared<AsyncState<T>>();
  state->setState(AsyncValue<T>::error(std::move(error)));
  return state;
}

// The first value the state settles on: its data, or its error thrown. Completes at once when the
// state is no longer loading.
template <typename T>
QCoro::Task<T> firstSettled(std::shared_ptr<AsyncState<T>> state) {
  if (state->state().isLoading()) {
    Completer<void> settled;
    Subscription watch = state->subscribe([settled](const AsyncValue<T>& value) mutable {
      if (!value.isLoading()) settled.complete();
    });
    co_await settled;
  }
  co_return state->state().value();
}

}  // namespace zk
