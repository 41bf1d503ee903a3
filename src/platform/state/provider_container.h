// The provider container: builds provider values on first read, caches them,
// tracks who watches whom, rebuilds what depends on a changed value, and
// disposes what nobody needs any more. Single-threaded (the UI thread).
//
// The rules:
// - read(p) builds p once and then gives the cached value. A builder that
//   throws leaves p in error: every read and watch rethrows the exception
//   until p is rebuilt. Dependencies watched before the throw still count,
//   so p is rebuilt when one of them changes.
// - Inside a builder, ref.watch(q) gives q's value and makes p depend on q;
//   ref.watchState(q) (q provides an Observable) gives q's current state and
//   also makes p depend on every change of that state; ref.read(q) only reads.
// - When a value changes (invalidate(q), refresh(q), or a watched state
//   changed) every dependent is disposed. Those that someone listens to,
//   directly or through their own dependents, are rebuilt at once in
//   dependency order, and their listeners are called when the rebuilt value
//   differs from the old one (values compared with == where T has it; always
//   "changed" otherwise). The others are rebuilt on their next read.
// - Disposal runs the build's onDispose callbacks (last registered first) and
//   releases what the build owns.
// - An auto-dispose provider is disposed when its last dependent, listener and
//   keep-alive link go. Read but never watched, it goes at the next turn of
//   the event loop.
// - Builders must not change observables or invalidate providers; a Ref is
//   valid only during its build (capture ref.container() for later work).
#pragma once

#include "platform/state/observable.h"
#include "platform/state/provider.h"
#include "platform/state/subscription.h"

#include <QDebug>
#include <QObject>
#include <QPointer>

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace zk {

namespace detail {

struct ProviderElement;

struct ListenerRecord {
  std::function<void(bool fire)> start;  // after attaching: connect, and deliver when fire
  std::function<void()> onRebuilt;       // after the provider's value changed
  QMetaObject::Connection stateConnection;
  QPointer<QObject> owner;
  bool ownerBound = false;
  bool active = true;
  bool ownerAlive() const { return !ownerBound || !owner.isNull(); }
};

}  // namespace detail

// What a builder gets: the way to its dependencies and its own lifecycle.
class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  template <typename T>
  T watch(const Provider<T>& provider);
  template <typename T>
  T read(const Provider<T>& provider);
  // For a provider of an Observable: its current state, and a rebuild of
  // this provider after every change of that state.
  template <ObservablePointer T>
  typename T::element_type::State watchState(const Provider<T>& provider);

  // Runs fn when this build's value is disposed (rebuild, invalidation,
  // auto-dispose, container destruction).
  void onDispose(std::function<void()> fn);
  // Keeps resource (a Subscription, a listener registration, a TimerHandle)
  // alive until this build is disposed.
  template <typename R>
  void own(R resource) {
    ownShared(std::make_shared<R>(std::move(resource)));
  }
  // Holds this auto-dispose value alive without a watcher; the link of one
  // build does nothing to the next.
  KeepAliveLink keepAlive();

  ProviderContainer& container() const { return container_; }

 private:
  friend class ProviderContainer;
  Ref(ProviderContainer& container, detail::ProviderElement& element) : container_(container), element_(element) {}
  void ownShared(std::shared_ptr<void> resource);

  ProviderContainer& container_;
  detail::ProviderElement& element_;
};

class ProviderContainer {
 public:
  explicit ProviderContainer(std::vector<Override> overrides = {});
  ~ProviderContainer();
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;

  template <typename T>
  T read(const Provider<T>& provider) {
    return std::any_cast<T>(valueFor(provider, nullptr, true));
  }

  // Disposes the value now; it is rebuilt at once when listened to, else on
  // its next read. Dependents follow as when any value changes.
  void invalidate(const ProviderBase& provider);
  // Invalidates and reads again.
  template <typename T>
  T refresh(const Provider<T>& provider) {
    invalidate(provider);
    return read(provider);
  }

  // Whether the container holds a built value (or error) of provider.
  bool contains(const ProviderBase& provider) const;

  // Calls onChange whenever the provider's value changes, until owner (not
  // null) is destroyed; the listener keeps an auto-dispose provider alive. For a
  // provider of an Observable, onChange(const State&) follows the state
  // (also across rebuilds, which move the listener to the new observable);
  // otherwise onChange(const T&) follows the value. Errors of the provider
  // are logged; read() rethrows them.
  template <typename T, typename F>
  void listen(const Provider<T>& provider, QObject* owner, F onChange, Fire fire = Fire::OnChange) {
    auto record = makeListener(provider, std::move(onChange), owner);
    attachListener(provider, record, owner);
    record->start(fire == Fire::Immediately);
  }
  // The same, for as long as the returned handle lives.
  template <typename T, typename F>
  Subscription listen(const Provider<T>& provider, F onChange, Fire fire = Fire::OnChange) {
    auto record = makeListener(provider, std::move(onChange), nullptr);
    Subscription handle(attachListener(provider, record, nullptr));
    record->start(fire == Fire::Immediately);
    return handle;
  }

 private:
  friend class Ref;
  template <typename T>
  friend class Provider;
  template <typename T, typename Key>
  friend class ProviderFamily;
  using Element = detail::ProviderElement;

  const std::any& valueFor(const ProviderBase& provider, Element* dependent, bool scheduleDisposal);
  const std::any* overrideFor(const void* target) const;
  QObject* context() const { return context_.get(); }
  std::weak_ptr<Element> weakOf(Element& element) const;

  Element& elementFor(const ProviderBase& provider);
  void build(Element& element);
  bool rebuild(Element& element);
  void runDisposers(Element& element);
  void dispose(Element& element);
  void disposeDeep(Element& element);
  bool isHot(const Element& element, std::set<const Element*>& seen) const;
  void maybeAutoDispose(Element& element);
  void scheduleAutoDisposeCheck(Element& element);
  void markDirty(Element& element);
  void drain();
  void connectStateChanges(Element& watcher, const ObservableBase* observable);

  // Adds the listener; removes it when owner dies. Returns what removes it.
  std::function<void()> attachListener(const ProviderBase& provider,
                                       std::shared_ptr<detail::ListenerRecord> record, QObject* owner);
  void removeListener(Element& element, const std::shared_ptr<detail::ListenerRecord>& record);
  static void logListenerError(const ProviderBase& provider, std::exception_ptr error);

  template <typename T, typename F>
  std::shared_ptr<detail::ListenerRecord> makeListener(const Provider<T>& provider, F onChange, QObject* owner);

  std::unique_ptr<QObject> context_;  // receiver of queued work and connections; dies with the container
  std::shared_ptr<bool> alive_;       // handles that outlive the container test this
  std::unordered_map<const void*, std::any> overrides_;
  std::unordered_map<const ProviderBase*, std::shared_ptr<Element>> elements_;
  std::map<std::pair<int, std::uint64_t>, std::weak_ptr<Element>> dirty_;
  std::vector<std::weak_ptr<Element>> toNotify_;
  std::uint64_t nextSeq_ = 0;
  bool draining_ = false;
  bool tearingDown_ = false;
};

// ---- template definitions ---------------------------------------------------

template <typename T>
std::any Provider<T>::buildValue(Ref& ref) const {
  if (const std::any* replacement = ref.container().overrideFor(this)) {
    return std::any(std::any_cast<const std::function<T(Ref&)>&>(*replacement)(ref));
  }
  return std::any(builder_(ref));
}

template <typename T, typename Key>
T ProviderFamily<T, Key>::build(Ref& ref, const Key& key) const {
  if (const std::any* replacement = ref.container().overrideFor(this)) {
    return std::any_cast<const std::function<T(Ref&, const Key&)>&>(*replacement)(ref, key);
  }
  return builder_(ref, key);
}

template <typename T>
T Ref::watch(const Provider<T>& provider) {
  return std::any_cast<T>(container_.valueFor(provider, &element_, false));
}

template <typename T>
T Ref::read(const Provider<T>& provider) {
  return std::any_cast<T>(container_.valueFor(provider, nullptr, true));
}

template <ObservablePointer T>
typename T::element_type::State Ref::watchState(const Provider<T>& provider) {
  T observable = watch(provider);
  container_.connectStateChanges(element_, observable.get());
  return observable->state();
}

template <typename T, typename F>
std::shared_ptr<detail::ListenerRecord> ProviderContainer::makeListener(const Provider<T>& provider, F onChange,
                                                                       QObject* owner) {
  auto record = std::make_shared<detail::ListenerRecord>();
  record->owner = owner;
  record->ownerBound = owner != nullptr;
  std::weak_ptr<detail::ListenerRecord> weakRecord = record;
  auto callback = std::make_shared<F>(std::move(onChange));
  const Provider<T>* p = &provider;

  if constexpr (ObservablePointer<T>) {
    using Object = typename T::element_type;
    auto deliver = [weakRecord, callback](const T& observable) {
      auto r = weakRecord.lock();
      if (!r || !r->active || !r->ownerAlive()) return;
      const auto state = observable->state();
      (*callback)(state);
    };
    auto follow = [this, p, weakRecord, deliver](bool fire) {
      auto r = weakRecord.lock();
      if (!r || !r->active) return;
      QObject::disconnect(r->stateConnection);
      try {
        T observable = std::any_cast<T>(valueFor(*p, nullptr, false));
        r->stateConnection = QObject::connect(observable.get(), &ObservableBase::changed, context(),
                                              [weak = std::weak_ptr<Object>(observable), deliver] {
                                                if (auto live = weak.lock()) deliver(live);
                                              });
        if (fire) deliver(observable);
      } catch (...) {
        logListenerError(*p, std::current_exception());
      }
    };
    record->start = follow;
    record->onRebuilt = [follow] { follow(true); };
  } else {
    auto deliver = [this, p, weakRecord, callback] {
      auto r = weakRecord.lock();
      if (!r || !r->active || !r->ownerAlive()) return;
      try {
        const T value = std::any_cast<T>(valueFor(*p, nullptr, false));
        (*callback)(value);
      } catch (...) {
        logListenerError(*p, std::current_exception());
      }
    };
    record->start = [this, p, deliver](bool fire) {
      if (fire) {
        deliver();
      } else {
        try {
          valueFor(*p, nullptr, false);  // build it, so that changes can be seen
        } catch (...) {
          logListenerError(*p, std::current_exception());
        }
      }
    };
    record->onRebuilt = deliver;
  }
  return record;
}

}  // namespace zk
