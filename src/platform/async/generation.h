// Generation counters and the guard a coroutine checks after every co_await,
// so that the late answer of a superseded call or of a dead owner is dropped.
#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>

namespace zk {

// A token names one generation. It stays valid (and simply stops being
// current) when its Generation is destroyed, so a coroutine may keep it
// across waits without caring who outlives whom.
class GenerationToken {
 public:
  GenerationToken() = default;
  std::uint64_t value() const { return value_; }
  bool isCurrent() const {
    auto counter = counter_.lock();
    return counter && *counter == value_;
  }

 private:
  friend class Generation;
  GenerationToken(std::weak_ptr<const std::uint64_t> counter, std::uint64_t value)
      : counter_(std::move(counter)), value_(value) {}
  std::weak_ptr<const std::uint64_t> counter_;
  std::uint64_t value_ = 0;
};

// A counter that only grows: next() starts a new generation and makes every
// earlier token stale. Starts at 0.
class Generation {
 public:
  Generation() : counter_(std::make_shared<std::uint64_t>(0)) {}
  Generation(const Generation&) = delete;
  Generation& operator=(const Generation&) = delete;

  GenerationToken next() {
    ++*counter_;
    return token();
  }
  // A token for the generation now current (without starting a new one).
  GenerationToken token() const { return GenerationToken(counter_, *counter_); }
  std::uint64_t current() const { return *counter_; }
  bool isCurrent(const GenerationToken& token) const { return token.isCurrent() && token.counter_.lock() == counter_; }

 private:
  std::shared_ptr<std::uint64_t> counter_;
};

// The check after a co_await in a coroutine that belongs to a QObject (a
// screen, a controller):
//
//   QCoro::Task<> BillListController::load() {
//     const AsyncGuard guard(this, loadGeneration_.next());
//     auto page = co_await repository_->fetchPage();
//     if (!guard) co_return;   // the controller is gone, or a newer load began
//     setState(...);
//   }
//
// The guard holds a QPointer to the owner, never a pointer to its members,
// so it is safe to test after the owner died. Test it after every co_await
// before touching `this`.
class AsyncGuard {
 public:
  explicit AsyncGuard(const QObject* owner) : owner_(const_cast<QObject*>(owner)) {}
  AsyncGuard(const QObject* owner, GenerationToken token)
      : owner_(const_cast<QObject*>(owner)), token_(std::move(token)), checksGeneration_(true) {}

  // The owner lives and (when a token was given) its generation is current.
  bool isValid() const { return !owner_.isNull() && (!checksGeneration_ || token_.isCurrent()); }
  explicit operator bool() const { return isValid(); }

 private:
  QPointer<QObject> owner_;
  GenerationToken token_;
  bool checksGeneration_ = false;
};

}  // namespace zk
