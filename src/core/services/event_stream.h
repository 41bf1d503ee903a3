// A broadcast of events to whoever listens at the moment: the session
// events, the connectivity states. Listening gives a Subscription; dropping it
// ends delivery. Single-threaded (the UI thread).
#pragma once

#include "platform/state/subscription.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zk {

template <typename T>
class EventStream {
 public:
  using Listener = std::function<void(const T&)>;

  EventStream() : state_(std::make_shared<State>()) {}
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;

  // Calls fn with every later event until the handle goes or the stream closes.
  Subscription listen(Listener fn) {
    if (state_->closed) return {};
    const int id = state_->nextId++;
    state_->listeners.emplace(id, std::move(fn));
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, id] {
      if (auto state = weak.lock()) state->listeners.erase(id);
    });
  }

  // Delivers to the listeners present now; nothing once closed.
  void add(const T& event) {
    if (state_->closed) return;
    auto keep = state_;
    std::vector<int> ids;
    for (const auto& [id, fn] : keep->listeners) ids.push_back(id);
    for (int id : ids) {
      auto it = keep->listeners.find(id);
      if (it == keep->listeners.end()) continue;
      auto fn = it->second;  // the listener may cancel itself while it runs
      fn(event);
    }
  }

  void close() {
    state_->closed = true;
    state_->listeners.clear();
  }
  bool isClosed() const { return state_->closed; }
  bool hasListeners() const { return !state_->listeners.empty(); }

 private:
  struct State {
    std::map<int, Listener> listeners;
    int nextId = 0;
    bool closed = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace zk
