// A document listener whose snapshots each need further reads before they can
// be delivered: the snapshots are mapped one at a time, in the order they
// came, and nothing is delivered once the registration is removed.
#pragma once

#include <qcoro/qcorotask.h>

#include <deque>
#include <exception>
#include <functional>
#include <memory>

#include "platform/async/fire_and_forget.h"
#include "platform/backend/document_store.h"
#include "platform/errors.h"
#include "shared/models/app_exception.h"

namespace zk {

template <typename T>
class OrderedSnapshotWatch : public std::enable_shared_from_this<OrderedSnapshotWatch<T>> {
 public:
  using Mapper = std::function<QCoro::Task<T>(backend::DocumentSnapshot)>;

  static backend::ListenerRegistration start(const backend::DocumentReference& ref, Mapper map,
                                             std::function<void(const T&)> onNext, backend::ErrorListener onError) {
    auto watch = std::make_shared<OrderedSnapshotWatch<T>>(std::move(map), std::move(onNext), std::move(onError));
    std::weak_ptr<OrderedSnapshotWatch<T>> weak = watch;
    auto inner = std::make_shared<backend::ListenerRegistration>(ref.onSnapshot(
        [weak](const backend::DocumentSnapshot& snapshot) {
          if (auto live = weak.lock()) live->push(snapshot);
        },
        [weak](const BackendException& error) {
          if (auto live = weak.lock(); live && live->active_ && live->onError_) live->onError_(error);
        }));
    return backend::ListenerRegistration([watch, inner] {
      watch->active_ = false;
      inner->remove();
    });
  }

  OrderedSnapshotWatch(Mapper map, std::function<void(const T&)> onNext, backend::ErrorListener onError)
      : map_(std::move(map)), onNext_(std::move(onNext)), onError_(std::move(onError)) {}

 private:
  void push(const backend::DocumentSnapshot& snapshot) {
    if (!active_) return;
    pending_.push_back(snapshot);
    if (draining_) return;
    draining_ = true;
    fireAndForget(drain(this->shared_from_this()), QStringLiteral("Settings snapshot delivery"));
  }

  static QCoro::Task<> drain(std::shared_ptr<OrderedSnapshotWatch<T>> self) {
    while (self->active_ && !self->pending_.empty()) {
      backend::DocumentSnapshot next = self->pending_.front();
      self->pending_.pop_front();
      std::optional<T> value;
      std::exception_ptr failure;
      try {
        QCoro::Task<T> mapping = self->map_(next);
        value = co_await mapping;
      } catch (...) {
        failure = std::current_exception();
      }
      if (!self->active_) break;
      if (value) {
        self->onNext_(*value);
      } else if (self->onError_) {
        self->onError_(asBackendError(failure));
      }
    }
    self->draining_ = false;
  }

  // The listener's error channel carries backend errors; other failures are
  // wrapped with their code and message.
  static BackendException asBackendError(const std::exception_ptr& failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const BackendException& e) {
      return e;
    } catch (const AppException& e) {
      return BackendException(e.code().value_or(QStringLiteral("unknown")), e.message());
    } catch (const std::exception& e) {
      return BackendException(QStringLiteral("unknown"), QString::fromUtf8(e.what()));
    } catch (...) {
      return BackendException(QStringLiteral("unknown"), QString());
    }
  }

  Mapper map_;
  std::function<void(const T&)> onNext_;
  backend::ErrorListener onError_;
  std::deque<backend::DocumentSnapshot> pending_;
  bool draining_ = false;
  bool active_ = true;
};

}  // namespace zk
