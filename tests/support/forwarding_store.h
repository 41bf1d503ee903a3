// A document store that answers through another one: tests derive from it to
// change one answer (refuse a commit, fail the server's reads) and leave the
// rest to the store inside.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/backend/document_store.h"

namespace zk::test {

// Shares ownership of the inner store, which must not be null because calls go through it
// unchecked. The public overrides pass their arguments straight on; only commitTransaction has to
// rebuild its work.
class ForwardingStore : public backend::DocumentStore {
 public:
  explicit ForwardingStore(std::shared_ptr<backend::DocumentStore> inner) : inner_(std::move(inner)) {}

  QCoro::Task<backend::DocumentSnapshot> getDocument(QString path, backend::Source source) override {
    return inner_->getDocument(std::move(path), source);
  }
  QCoro::Task<backend::QuerySnapshot> runQuery(backend::QueryPlan plan, backend::Source source) override {
    return inner_->runQuery(std::move(plan), source);
  }
  QCoro::Task<std::int64_t> runCount(backend::QueryPlan plan) override { return inner_->runCount(std::move(plan)); }
  QCoro::Task<void> commitWrites(std::vector<backend::WriteOp> writes) override {
    return inner_->commitWrites(std::move(writes));
  }
  // The registration handed back is the inner store's own, so nothing about listeners is kept
  // here.
  backend::ListenerRegistration listenDocument(const QString& path, backend::DocumentListener onNext,
                                               backend::ErrorListener onError) override {
    return inner_->listenDocument(path, std::move(onNext), std::move(onError));
  }
  backend::ListenerRegistration listenQuery(const backend::QueryPlan& plan, backend::QueryListener onNext,
                                            backend::ErrorListener onError) override {
    return inner_->listenQuery(plan, std::move(onNext), std::move(onError));
  }

 protected:
  // The inner store checks the reads again inside its own transaction.
  QCoro::Task<bool> commitTransaction(std::vector<backend::Transaction::Read> reads,
                                      std::vector<backend::WriteOp> writes) override {
    // A protected member cannot be called through a base pointer, so the commit is replayed
    // through the public runTransaction. The coroutine reaches its captures through the closure,
    // so body is a named local that outlives the await below.
    auto body = [reads, writes](backend::Transaction& tx) -> QCoro::Task<bool> {
      for (const backend::Transaction::Read& read : reads) {
        const backend::DocumentSnapshot now = co_await tx.get(backend::DocumentReference(nullptr, read.path));
        // One changed revision ends the replay before any write is queued: a document read at
        // revision 3 and now at 4 gives false.
        if (now.revision != read.revision) co_return false;
      }
      for (const backend::WriteOp& w : writes) {
        const backend::DocumentReference ref(nullptr, w.path);
        // Writes keep their order. Kinds other than Delete and Update become a set, which merges
        // only for Merge and otherwise replaces the document.
        if (w.kind == backend::WriteOp::Kind::Delete) tx.remove(ref);
        else if (w.kind == backend::WriteOp::Kind::Update) tx.update(ref, w.data);
        else tx.set(ref, w.data, backend::SetOptions{w.kind == backend::WriteOp::Kind::Merge});
      }
      co_return true;
    };
    const bool committed = co_await inner_->runTransaction(body);
    co_return committed;
  }

  // Lets a derived store or a test reach the inner store directly, past any answer the derived
  // class changes.
  const std::shared_ptr<backend::DocumentStore>& inner() const { return inner_; }

 private:
  std::shared_ptr<backend::DocumentStore> inner_;
};

}  // namespace zk::test
