/*
 * Builds provider values on demand, records which element reads which, and carries changes through
 * that graph. A read goes through valueFor, which builds an unbuilt element and links it to its
 * reader. An invalidation or a change of watched state enters through markDirty, and drain then
 * rebuilds elements that something listens to, disposes the rest, and calls listeners once no
 * element is left dirty. Elements refer to each other by raw pointer while elements_ owns them, so
 * code that may outlive an element holds a weak pointer from weakOf.
 */
#include "platform/state/provider_container.h"

#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace zk {

namespace detail {

struct ProviderElement {
  const ProviderBase* provider = nullptr;
  std::uint64_t seq = 0;  // creation order: ties in the rebuild order, and teardown order
  std::any value;
  std::exception_ptr error;
  bool built = false;
  bool busy = false;  // being built or disposed
  // Stamps keep-alive links with the build that made them. A link from build 3 released after
  // build 4 is ignored, so it cannot take away a hold of the newer build.
  std::uint64_t buildCount = 0;
  // 0 without dependencies; with dependencies at depths 0 and 2 it is 3.
  int depth = 0;  // 1 + the deepest dependency, as of the last build
  std::set<ProviderElement*> dependencies;
  std::set<ProviderElement*> dependents;
  std::vector<std::function<void()>> disposers;
  std::vector<std::shared_ptr<void>> owned;
  std::vector<QMetaObject::Connection> stateConnections;
  std::vector<std::shared_ptr<ListenerRecord>> listeners;
  int keepAliveHolds = 0;
};

}  // namespace detail

namespace {

// Needs a non-null error, since a null one cannot be rethrown.
QString describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("non-standard exception");
  }
}

}  // namespace

// ---- Ref ----------------------------------------------------------------------

void Ref::onDispose(std::function<void()> fn) { element_.disposers.push_back(std::move(fn)); }

// Released in runDisposers after the onDispose callbacks, newest first, so those callbacks can
// still use the resource.
void Ref::ownShared(std::shared_ptr<void> resource) { element_.owned.push_back(std::move(resource)); }

// The link may be released after the container or the element is gone, so it tests alive_ before
// it touches the container and then locks the element. Releasing the last hold may dispose the
// element at once.
KeepAliveLink Ref::keepAlive() {
  ++element_.keepAliveHolds;
  return KeepAliveLink([container = &container_, alive = std::weak_ptr<bool>(container_.alive_),
                        weak = container_.weakOf(element_), build = element_.buildCount] {
    if (alive.expired()) return;
    auto element = weak.lock();
    if (!element || element->buildCount != build) return;
    --element->keepAliveHolds;
    container->maybeAutoDispose(*element);
  });
}

// ---- ProviderContainer ----------------------------------------------------------

ProviderContainer::ProviderContainer(std::vector<Override> overrides)
    : context_(std::make_unique<QObject>()), alive_(std::make_shared<bool>(true)) {
  // When two overrides name the same target, the later one wins.
  for (auto& o : overrides) overrides_[o.target] = std::move(o.builder);
}

ProviderContainer::~ProviderContainer() {
  // Set before any disposer runs: from here valueFor throws and markDirty does nothing, so a
  // disposer can neither build a value nor start a rebuild.
  tearingDown_ = true;
  alive_.reset();
  dirty_.clear();
  // Dependents go before what they depend on; among equals, the newest first.
  std::vector<std::shared_ptr<Element>> all;
  all.reserve(elements_.size());
  for (auto& [provider, element] : elements_) all.push_back(element);
  // Depth 2 goes before depth 1; at equal depth, seq 7 goes before seq 4.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
    return a->depth != b->depth ? a->depth > b->depth : a->seq > b->seq;
  });
  for (auto& element : all) {
    for (auto& listener : element->listeners) {
      listener->active = false;
      QObject::disconnect(listener->stateConnection);
    }
    runDisposers(*element);
  }
  for (auto& element : all) {
    element->dependencies.clear();
    element->dependents.clear();
  }
  elements_.clear();
  all.clear();
  // Ends the connections and pending zero timers that use context_ as their receiver and capture
  // this container.
  context_.reset();
}

const std::any* ProviderContainer::overrideFor(const void* target) const {
  auto it = overrides_.find(target);
  return it == overrides_.end() ? nullptr : &it->second;
}

// Empty when the map no longer holds this very element, for example after it was erased and
// another was created for the same provider.
std::weak_ptr<detail::ProviderElement> ProviderContainer::weakOf(Element& element) const {
  auto it = elements_.find(element.provider);
  if (it == elements_.end() || it->second.get() != &element) return {};
  return it->second;
}

// False also for an element that exists but is unbuilt, such as one that has only had a listener
// attached.
bool ProviderContainer::contains(const ProviderBase& provider) const {
  auto it = elements_.find(&provider);
  return it != elements_.end() && it->second->built;
}

detail::ProviderElement& ProviderContainer::elementFor(const ProviderBase& provider) {
  auto& slot = elements_[&provider];
  if (!slot) {
    slot = std::make_shared<Element>();
    slot->provider = &provider;
    slot->seq = nextSeq_++;
  }
  return *slot;
}

const std::any& ProviderContainer::valueFor(const ProviderBase& provider, Element* dependent,
                                            bool scheduleDisposal) {
  if (tearingDown_) throw std::logic_error("The provider container is being destroyed");
  Element& element = elementFor(provider);
  // An element is busy while its builder or disposers run, so reaching it again here means a
  // cycle, direct or through other providers.
  if (element.busy) {
    throw std::logic_error(QStringLiteral("Provider \"%1\" depends on itself").arg(provider.name()).toStdString());
  }
  if (!element.built) build(element);
  // The link is made before a stored error is rethrown. A dependent that fails because of this
  // error is therefore still queued when this provider is rebuilt.
  if (dependent) {
    dependent->dependencies.insert(&element);
    element.dependents.insert(dependent);
  } else if (scheduleDisposal && provider.isAutoDispose()) {
    scheduleAutoDisposeCheck(element);
  }
  if (element.error) std::rethrow_exception(element.error);
  return element.value;
}

// Runs the recipe and stores its value or its exception; either way the element counts as built,
// so later reads rethrow the same error without running the recipe again. The old dependencies are
// set aside so that the new build records just what it reads.
void ProviderContainer::build(Element& element) {
  auto keep = weakOf(element).lock();
  auto previous = std::move(element.dependencies);
  element.dependencies.clear();
  element.busy = true;
  ++element.buildCount;
  element.keepAliveHolds = 0;
  {
    Ref ref(*this, element);
    try {
      element.value = element.provider->buildValue(ref);
      element.error = nullptr;
    } catch (...) {
      element.value.reset();
      element.error = std::current_exception();
    }
  }
  element.busy = false;
  element.built = true;
  int depth = 0;
  for (auto* d : element.dependencies) depth = std::max(depth, d->depth + 1);
  element.depth = depth;
  // Dependencies the new build no longer watches let go of it only now, so
  // that an auto-dispose value watched again is kept, not rebuilt.
  for (auto* d : previous) {
    if (element.dependencies.count(d)) continue;
    d->dependents.erase(&element);
    maybeAutoDispose(*d);
  }
}

// Answers whether dependents and listeners need to hear of it: false only when both the old and
// the new build succeeded and the values compare equal. The old value is moved out first because
// runDisposers clears the element's value.
bool ProviderContainer::rebuild(Element& element) {
  const bool wasBuilt = element.built;
  const bool hadError = element.error != nullptr;
  std::any old = std::move(element.value);  // kept until compared
  element.busy = true;
  runDisposers(element);
  element.busy = false;
  build(element);
  if (!wasBuilt || hadError || element.error) return true;
  return !element.provider->sameValue(old, element.value);
}

// Returns the element to the unbuilt state. State connections go first, so that a change made by a
// disposer does not mark this element dirty. Callbacks run in reverse order of registration, and
// one that throws is logged without stopping the others.
void ProviderContainer::runDisposers(Element& element) {
  for (auto& connection : element.stateConnections) QObject::disconnect(connection);
  element.stateConnections.clear();
  auto disposers = std::move(element.disposers);
  element.disposers.clear();
  for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) {
    try {
      (*it)();
    } catch (...) {
      qWarning().noquote() << "onDispose of provider" << element.provider->name()
                           << "failed:" << describe(std::current_exception());
    }
  }
  while (!element.owned.empty()) element.owned.pop_back();
  element.value.reset();
  element.error = nullptr;
  element.built = false;
}

void ProviderContainer::dispose(Element& element) {
  auto keep = weakOf(element).lock();
  element.busy = true;
  runDisposers(element);
  auto dependencies = std::move(element.dependencies);
  element.dependencies.clear();
  for (auto* d : dependencies) d->dependents.erase(&element);
  element.busy = false;
  for (auto* d : dependencies) {
    if (auto live = weakOf(*d).lock()) maybeAutoDispose(*live);
  }
  // A KeepAlive element stays in the map unbuilt, ready for the next read. The local keep holds an
  // erased element alive until this function returns.
  if (keep && element.provider->isAutoDispose() && element.listeners.empty() && element.dependents.empty()) {
    elements_.erase(element.provider);
  }
}

// Disposes everything built on this element before the element itself. Staying busy meanwhile
// stops maybeAutoDispose from disposing it early, when its last dependent lets go.
void ProviderContainer::disposeDeep(Element& element) {
  auto keep = weakOf(element).lock();
  element.busy = true;
  std::vector<std::weak_ptr<Element>> dependents;
  for (auto* d : element.dependents) dependents.push_back(weakOf(*d));
  for (auto& weak : dependents) {
    if (auto d = weak.lock()) disposeDeep(*d);
  }
  element.busy = false;
  dispose(element);
}

// True when the element or anything that depends on it, directly or not, has a listener.
// Keep-alive holds do not count: a changed value with only a hold is disposed and built again on
// the next read. An element already in seen can answer false, because a true result would have
// ended the search.
bool ProviderContainer::isHot(const Element& element, std::set<const Element*>& seen) const {
  if (!seen.insert(&element).second) return false;
  if (!element.listeners.empty()) return true;
  return std::any_of(element.dependents.begin(), element.dependents.end(),
                     [&](const Element* d) { return isHot(*d, seen); });
}

void ProviderContainer::maybeAutoDispose(Element& element) {
  if (tearingDown_ || element.busy || !element.provider->isAutoDispose()) return;
  if (!element.listeners.empty() || !element.dependents.empty() || element.keepAliveHolds > 0) return;
  dispose(element);
}

// Waits for the event loop, so a value read without a watcher survives the current call and can
// still gain a listener or dependent.
void ProviderContainer::scheduleAutoDisposeCheck(Element& element) {
  QTimer::singleShot(0, context_.get(), [this, weak = weakOf(element)] {
    if (auto element = weak.lock()) maybeAutoDispose(*element);
  });
}

void ProviderContainer::invalidate(const ProviderBase& provider) {
  auto it = elements_.find(&provider);
  if (it == elements_.end() || !it->second->built) return;
  markDirty(*it->second);
}

void ProviderContainer::markDirty(Element& element) {
  if (tearingDown_) return;
  // Ordered by depth, so dependencies are rebuilt first. If c (depth 2) reads a (0) and b (1), a
  // change of a queues both, and b is rebuilt before c reads it.
  dirty_.emplace(std::make_pair(element.depth, element.seq), weakOf(element));
  drain();
}

// Runs one loop at a time; nested calls only add to the queues. A listener that invalidates a
// provider and reads it at once therefore still gets the old value, as the rebuild waits until the
// current round of notifications ends.
void ProviderContainer::drain() {
  if (draining_) return;  // the loop below picks up what was added
  draining_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{draining_};

  while (!dirty_.empty() || !toNotify_.empty()) {
    while (!dirty_.empty()) {
      auto element = dirty_.extract(dirty_.begin()).mapped().lock();
      if (!element || !element->built || element->busy || tearingDown_) continue;
      std::set<const Element*> seen;
      if (isHot(*element, seen)) {
        // An equal result stops here: dependents are not queued and listeners are not called.
        if (rebuild(*element)) {
          for (auto* d : element->dependents) dirty_.emplace(std::make_pair(d->depth, d->seq), weakOf(*d));
          toNotify_.push_back(element);
        }
      } else {
        disposeDeep(*element);
      }
    }
    // Taken out before the callbacks run, since they may queue more work; the outer loop handles
    // that in its next round.
    auto notify = std::move(toNotify_);
    toNotify_.clear();
    for (auto& weak : notify) {
      auto element = weak.lock();
      if (!element) continue;
      auto listeners = element->listeners;  // a listener may cancel itself or others
      for (auto& listener : listeners) {
        if (listener->active) listener->onRebuilt();
      }
    }
  }
}

// Makes a change inside the observable count as a change of the watcher. runDisposers drops these
// connections, so rebuilds do not pile them up.
void ProviderContainer::connectStateChanges(Element& watcher, const ObservableBase* observable) {
  watcher.stateConnections.push_back(
      QObject::connect(observable, &ObservableBase::changed, context_.get(), [this, weak = weakOf(watcher)] {
        if (auto element = weak.lock()) markDirty(*element);
      }));
}

// Registers the record without building the provider. The listener ends when the owner is
// destroyed or the returned function is called; calling both is harmless.
std::function<void()> ProviderContainer::attachListener(const ProviderBase& provider,
                                                        std::shared_ptr<detail::ListenerRecord> record,
                                                        QObject* owner) {
  Element& element = elementFor(provider);
  element.listeners.push_back(record);
  auto weakElement = weakOf(element);
  std::weak_ptr<detail::ListenerRecord> weakRecord = record;
  auto remove = [this, weakElement, weakRecord] {
    if (tearingDown_) return;
    auto element = weakElement.lock();
    auto record = weakRecord.lock();
    if (element && record) removeListener(*element, record);
  };
  if (owner) QObject::connect(owner, &QObject::destroyed, context_.get(), remove);
  // The returned function can outlive the container, so it checks alive before remove touches
  // this.
  return [alive = std::weak_ptr<bool>(alive_), remove] {
    if (!alive.expired()) remove();
  };
}

void ProviderContainer::removeListener(Element& element, const std::shared_ptr<detail::ListenerRecord>& record) {
  // Cleared as well as erased, because drain may be walking a copy of the list that still holds
  // this record.
  record->active = false;
  QObject::disconnect(record->stateConnection);
  auto& listeners = element.listeners;
  listeners.erase(std::remove(listeners.begin(), listeners.end(), record), listeners.end());
  maybeAutoDispose(element);
}

void ProviderContainer::logListenerError(const ProviderBase& provider, std::exception_ptr error) {
  qWarning().noquote() << "Listener of provider" << provider.name() << "got an error:" << describe(error);
}

}  // namespace zk
