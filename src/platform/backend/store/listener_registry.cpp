/*
 * Keeps a store's listeners and decides when each reads its answer again and whether it hears the
 * result. A new entry goes into the map at once, but its first evaluation waits for the event
 * loop; later, changed picks the entries a write concerns and runs the same evaluate on them.
 * evaluate compares the fresh answer with the one stored in the entry, and stores the new one
 * before calling back, so a callback that triggers another round is compared with what it has just
 * heard. Entries are shared pointers, so one removed during its own callback lives until that call
 * returns.
 */
#include "platform/backend/store/listener_registry.h"

#include <QPointer>
#include <QTimer>
#include <QtDebug>

#include "platform/backend/store/query_matcher.h"

namespace zk::backend::store {

// isQuery decides which half is in use: docPath, onDoc and lastDoc, or queryPlan, onQuery and
// lastDocs. The last answer means something only once delivered is true.
struct ListenerRegistry::Entry {
  int id = 0;
  bool isQuery = false;
  QString docPath;
  QueryPlan queryPlan;
  DocumentListener onDoc;
  QueryListener onQuery;
  ErrorListener onError;
  // Cleared by removal and by a failed read. A round that has already copied the entry sees this
  // and skips it.
  bool active = true;
  bool delivered = false;
  bool lastFromCache = false;
  DocumentSnapshot lastDoc;
  std::vector<DocumentSnapshot> lastDocs;
};

namespace {

template <typename F>
void deliverSafely(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    qWarning() << "A document store listener threw:" << e.what();
  } catch (...) {
    qWarning() << "A document store listener threw.";
  }
}

}  // namespace

ListenerRegistry::ListenerRegistry(Readers readers) : readers_(std::move(readers)) {}

ListenerRegistry::~ListenerRegistry() {
  context_.reset();  // pending first answers go first
}

ListenerRegistration ListenerRegistry::listenDocument(const QString& path, DocumentListener onNext,
                                                      ErrorListener onError) {
  auto entry = std::make_shared<Entry>();
  entry->docPath = path;
  entry->onDoc = std::move(onNext);
  entry->onError = std::move(onError);
  return add(std::move(entry));
}

ListenerRegistration ListenerRegistry::listenQuery(const QueryPlan& plan, QueryListener onNext, ErrorListener onError) {
  auto entry = std::make_shared<Entry>();
  entry->isQuery = true;
  entry->queryPlan = plan;
  entry->onQuery = std::move(onNext);
  entry->onError = std::move(onError);
  return add(std::move(entry));
}

ListenerRegistration ListenerRegistry::add(std::shared_ptr<Entry> entry) {
  entry->id = nextId_++;
  if (readers_.onAdd) readers_.onAdd();
  listeners_.emplace(entry->id, entry);
  std::weak_ptr<Entry> weak = entry;
  // The timer is bound to context_, which the destructor resets first, so the captured this is
  // valid whenever it fires. The weak pointer covers a listener removed before its turn.
  QTimer::singleShot(0, context_.get(), [this, weak] {
    if (auto e = weak.lock()) {
      if (!e->delivered) evaluate(e);
    }
  });
  QPointer<QObject> alive = context_.get();
  return ListenerRegistration([this, weak, alive] {
    auto e = weak.lock();
    if (!e) return;
    e->active = false;
    if (!alive) return;
    listeners_.erase(e->id);
    if (listeners_.empty() && readers_.onEmpty) readers_.onEmpty();
  });
}

void ListenerRegistry::changed(const QSet<QString>& paths, const QSet<QString>& parents, bool everything) {
  if (listeners_.empty()) return;
  // Callbacks may add or remove listeners, so the round walks its own copy rather than the map.
  std::vector<std::shared_ptr<Entry>> affected;
  for (const auto& [id, entry] : listeners_) {
    // An entry still waiting for its first answer is left out: its timer will read the state as it
    // is by then.
    if (!entry->active || !entry->delivered) continue;
    bool hit = everything;
    if (!hit && !entry->isQuery) hit = paths.contains(entry->docPath);
    if (!hit && entry->isQuery) {
      for (const QString& p : parents) {
        if (inScope(entry->queryPlan, p)) {
          hit = true;
          break;
        }
      }
    }
    if (hit) affected.push_back(entry);
  }
  // A listener may close the store from its callback: stop then.
  QPointer<QObject> alive = context_.get();
  for (const auto& entry : affected) {
    evaluate(entry);
    if (!alive) return;
  }
}

void ListenerRegistry::finishWithError(const std::shared_ptr<Entry>& entry, const BackendException& e) {
  // Ended and erased before the callback, so an onError that registers a new listener finds this
  // one already gone.
  entry->active = false;
  listeners_.erase(entry->id);
  if (entry->onError) deliverSafely([&] { entry->onError(e); });
}

void ListenerRegistry::evaluate(const std::shared_ptr<Entry>& entry) {
  if (!entry->active) return;
  const bool fromCache = readers_.fromCache && readers_.fromCache();
  if (!entry->isQuery) {
    DocumentSnapshot snap;
    try {
      snap = readers_.document(entry->docPath, fromCache);
    } catch (const BackendException& e) {
      finishWithError(entry, e);
      return;
    }
    // An unchanged revision is still delivered when the answer has moved between cache and store,
    // since the listener is told which one it came from.
    if (entry->delivered && snap.revision == entry->lastDoc.revision && fromCache == entry->lastFromCache) return;
    entry->delivered = true;
    entry->lastFromCache = fromCache;
    entry->lastDoc = snap;
    deliverSafely([&] { entry->onDoc(snap); });
    return;
  }
  QuerySnapshot snap;
  try {
    snap.docs = readers_.query(entry->queryPlan, fromCache);
  } catch (const BackendException& e) {
    finishWithError(entry, e);
    return;
  }
  snap.metadata.fromCache = fromCache;
  snap.docChanges = diffResults(entry->delivered ? entry->lastDocs : std::vector<DocumentSnapshot>{}, snap.docs);
  if (entry->delivered && snap.docChanges.empty() && fromCache == entry->lastFromCache) return;
  entry->delivered = true;
  entry->lastFromCache = fromCache;
  entry->lastDocs = snap.docs;
  deliverSafely([&] { entry->onQuery(snap); });
}

}  // namespace zk::backend::store
