// An RAII registration of a watcher: dropping it (or calling cancel()) stops
// the callbacks; a cancelled watcher is never called again.
#pragma once

#include <QDebug>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zk::localdb {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }

  void cancel() {
    if (auto c = std::exchange(cancel_, {})) c();
  }
  bool isActive() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

namespace detail {

// Watchers keyed by a name (a collection, a box key). Safe against callbacks
// that add or cancel watchers while a notice is being delivered.
template <typename... Args>
class WatchList : public std::enable_shared_from_this<WatchList<Args...>> {
 public:
  using Callback = std::function<void(Args...)>;

  Subscription add(const QString& key, Callback cb) {
    const std::uint64_t id = next_++;
    entries_.push_back({id, key, std::make_shared<Callback>(std::move(cb))});
    std::weak_ptr<WatchList> weak = this->shared_from_this();
    return Subscription([weak, id] {
      if (auto self = weak.lock()) self->remove(id);
    });
  }

  bool has(const QString& key) const {
    for (const auto& e : entries_)
      if (e.key == key) return true;
    return false;
  }

  // Calls every watcher of `key` registered before the call began and still
  // registered when its turn comes. A watcher that throws is logged and the
  // others still run: the change it reports has already happened.
  void fire(const QString& key, Args... args) {
    std::vector<std::uint64_t> ids;
    for (const auto& e : entries_)
      if (e.key == key) ids.push_back(e.id);
    for (std::uint64_t id : ids) {
      std::shared_ptr<Callback> cb;
      for (const auto& e : entries_)
        if (e.id == id) cb = e.callback;
      if (!cb) continue;
      try {
        (*cb)(args...);
      } catch (const std::exception& ex) {
        qWarning() << "localdb: a watcher of" << key << "failed:" << ex.what();
      } catch (...) {
        qWarning() << "localdb: a watcher of" << key << "failed";
      }
    }
  }

 private:
  struct Entry {
    std::uint64_t id;
    QString key;
    std::shared_ptr<Callback> callback;
  };

  void remove(std::uint64_t id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }

  std::vector<Entry> entries_;
  std::uint64_t next_ = 1;
};

}  // namespace detail
}  // namespace zk::localdb
