// A value that changes over time and says so: the holder of a controller's
// immutable state, of a stream's latest AsyncValue, of a plain setting.
#pragma once

#include "platform/state/subscription.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <concepts>
#include <memory>
#include <utility>

namespace zk {

// The non-template part, so that every Observable<T> has one `changed` signal.
class ObservableBase : public QObject {
  Q_OBJECT
 public:
  explicit ObservableBase(QObject* parent = nullptr) : QObject(parent) {}

 Q_SIGNALS:
  // After every change of the state; read it with state().
  void changed();
};

// Holds a T that is only ever replaced whole. setState notifies only when
// the new state differs from the old one if T can be compared with ==;
// for a T without == every setState notifies.
//
// A controller derives from it and keeps setState for itself:
//   class BillListController : public Observable<BillListState> { ... };
// Anyone may set a StateController<T>.
template <typename T>
class Observable : public ObservableBase {
 public:
  using State = T;

  explicit Observable(T initial = T{}, QObject* parent = nullptr)
      : ObservableBase(parent), state_(std::move(initial)) {}

  const T& state() const { return state_; }
  const T& value() const { return state_; }

  // Calls onChange(const T&) after every change until owner is destroyed.
  template <typename F>
  void subscribe(QObject* owner, F onChange, Fire fire = Fire::OnChange) const {
    QObject::connect(this, &ObservableBase::changed, owner, [this, onChange]() mutable { deliver(onChange); });
    if (fire == Fire::Immediately) deliver(onChange);
  }

  // Calls onChange(const T&) after every change until the handle goes (or
  // this observable is destroyed).
  template <typename F>
  Subscription subscribe(F onChange, Fire fire = Fire::OnChange) const {
    auto connection =
        QObject::connect(this, &ObservableBase::changed, [this, onChange]() mutable { deliver(onChange); });
    if (fire == Fire::Immediately) deliver(onChange);
    return Subscription([connection] { QObject::disconnect(connection); });
  }

 protected:
  // Replaces the state; true when it changed and `changed` was emitted.
  bool setState(T next) {
    if constexpr (std::equality_comparable<T>) {
      if (state_ == next) return false;
    }
    state_ = std::move(next);
    Q_EMIT changed();
    return true;
  }

 private:
  template <typename F>
  void deliver(F& onChange) const {
    // A copy: the callback may set a new state while it still looks at this one.
    const T current = state_;
    onChange(current);
  }

  T state_;
};

// An Observable whose state anyone may set (a plain changing value).
template <typename T>
class StateController : public Observable<T> {
 public:
  using Observable<T>::Observable;
  using Observable<T>::setState;

  template <typename F>
  bool update(F&& change) {
    return setState(std::forward<F>(change)(this->state()));
  }
};

// A std::shared_ptr to an Observable: the value of an observable provider.
template <typename T>
concept ObservablePointer = requires {
  typename T::element_type;
  typename T::element_type::State;
} && std::same_as<T, std::shared_ptr<typename T::element_type>> &&
                            std::derived_from<typename T::element_type, ObservableBase>;

}  // namespace zk
