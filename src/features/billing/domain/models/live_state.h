// A changing value fed by a live source (a backend listener, a watch of the
// local mirror): an observable AsyncValue that owns what feeds it, so the
// source stops when the last holder lets go. A source that ends after its
// last value marks it done.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/state/async_value.h"

namespace zk {

template <typename T>
class LiveState : public AsyncState<T> {
 public:
  // Keeps resource (a listener registration, a watch subscription) until this
  // value goes.
  template <typename R>
  void hold(R resource) {
    resources_.push_back(std::make_shared<R>(std::move(resource)));
  }
  // Stops the sources now; later deliveries are ignored by their senders.
  void release() { resources_.clear(); }

  void markDone() {
    done_ = true;
    release();
  }
  bool isDone() const { return done_; }

 private:
  std::vector<std::shared_ptr<void>> resources_;
  bool done_ = false;
};

}  // namespace zk
