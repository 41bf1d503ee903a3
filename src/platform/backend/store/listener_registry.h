// The live listeners of one document store, kept the same way by every
// implementation: a listener hears its first answer on the next turn of the
// event loop, then every change of its answer the store reports, until it is
// removed or its read fails (it then hears the error once and ends). The
// store says how to read an answer and which paths changed; the registry
// decides who re-reads and what is delivered. A listener that throws is
// logged and kept; a listener that destroys the store from its callback
// ends the round.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/backend/document_store.h"

namespace zk::backend::store {

class ListenerRegistry {
 public:
  struct Readers {
    // A document or a query's documents as the listener's user may see them
    // now; a BackendException ends the listener with it.
    std::function<DocumentSnapshot(const QString& path, bool fromCache)> document;
    std::function<std::vector<DocumentSnapshot>(const QueryPlan& plan, bool fromCache)> query;
    // Whether answers are from the cache now (the store is offline).
    std::function<bool()> fromCache;
    // Called as each listener is added, and once the last one is removed.
    std::function<void()> onAdd;
    std::function<void()> onEmpty;
  };

  explicit ListenerRegistry(Readers readers);
  ~ListenerRegistry();
  ListenerRegistry(const ListenerRegistry&) = delete;
  ListenerRegistry& operator=(const ListenerRegistry&) = delete;

  ListenerRegistration listenDocument(const QString& path, DocumentListener onNext, ErrorListener onError);
  ListenerRegistration listenQuery(const QueryPlan& plan, QueryListener onNext, ErrorListener onError);

  bool empty() const { return listeners_.empty(); }

  // Documents at paths (in the collections parents) were written, or any
  // document may have changed (everything): every listener they may concern
  // reads its answer again, and hears it when it differs from the last one.
  void changed(const QSet<QString>& paths, const QSet<QString>& parents, bool everything);

 private:
  struct Entry;
  ListenerRegistration add(std::shared_ptr<Entry> entry);
  void evaluate(const std::shared_ptr<Entry>& entry);
  void finishWithError(const std::shared_ptr<Entry>& entry, const BackendException& e);

  Readers readers_;
  std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
  std::map<int, std::shared_ptr<Entry>> listeners_;
  int nextId_ = 1;
};

}  // namespace zk::backend::store
