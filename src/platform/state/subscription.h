// RAII handles for things that must end when their holder goes: a
// subscription to a change, a keep-alive hold on a provider.
#pragma once

#include <functional>
#include <utility>

namespace zk {

// Whether a new listener is called at once with the current value, or only
// on the next change.
enum class Fire { OnChange, Immediately };

// Ends what it was made for when it is destroyed, reassigned or cancelled.
// Moving transfers that duty; an empty handle does nothing.
//
// Screens usually need no handle: the subscribe/listen overloads that take
// an owner QObject end the subscription when the owner is destroyed. Keep a
// Subscription member where the holder is not a QObject or must stop early.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }

  void cancel() {
    if (auto fn = std::exchange(cancel_, nullptr)) fn();
  }
  bool isActive() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// A hold that keeps an auto-dispose provider's value alive (Ref::keepAlive).
using KeepAliveLink = Subscription;

}  // namespace zk
