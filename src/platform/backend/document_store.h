// The document store the program keeps its records in: documents addressed by
// path, collections and sub-collections, queries, live listeners, transactions
// and write batches. Feature code talks only to this interface; the embedded
// implementation (embedded_document_store.h) is the program's default.
//
// Every operation is asynchronous (QCoro::Task). Listeners deliver through the
// Qt event loop, never from inside the call that caused the change. Errors are
// zk::BackendException with the platform's codes (see ErrorCode below).
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/value/value.h"

namespace zk::backend {

// The codes a DocumentStore reports in BackendException::code().
namespace ErrorCode {
inline const QString NotFound = QStringLiteral("not-found");
inline const QString AlreadyExists = QStringLiteral("already-exists");
inline const QString FailedPrecondition = QStringLiteral("failed-precondition");
inline const QString Aborted = QStringLiteral("aborted");
inline const QString PermissionDenied = QStringLiteral("permission-denied");
inline const QString Unavailable = QStringLiteral("unavailable");
inline const QString InvalidArgument = QStringLiteral("invalid-argument");
inline const QString DeadlineExceeded = QStringLiteral("deadline-exceeded");
}  // namespace ErrorCode

// Throws BackendException(code, message) with the document store's component.
[[noreturn]] void throwStoreError(const QString& code, const QString& message);

inline constexpr int kMaxWritesPerBatch = 500;
// Maps and lists nest at most this deep inside a document (a field holding a
// map of scalars is one level): a write of anything deeper, and a query on a
// value deeper, fails with "invalid-argument".
inline constexpr int kMaxNestingDepth = 20;
inline constexpr int kMaxTransactionAttempts = 5;

// Where a read is answered from. The embedded store is its own cache: Cache
// answers from it marked fromCache; Server fails with "unavailable" while the
// store is offline; Default falls back to the cache when offline.
enum class Source { Default, Server, Cache };

// A path to a field inside a document: "a.b" is field b of map a. The special
// path documentId() names the document itself (its id, or its full path in a
// collection-group query).
class FieldPath {
 public:
  FieldPath() = default;
  FieldPath(const QString& dotted);  // NOLINT: "a.b" reads as a path
  FieldPath(const char* dotted) : FieldPath(QString::fromUtf8(dotted)) {}
  static FieldPath fromSegments(QStringList segments);
  static FieldPath documentId();

  bool isDocumentId() const { return documentId_; }
  bool isEmpty() const { return !documentId_ && segments_.isEmpty(); }
  const QStringList& segments() const { return segments_; }
  QString toString() const;  // dotted; "__name__" for the document id

  friend bool operator==(const FieldPath& a, const FieldPath& b) {
    return a.documentId_ == b.documentId_ && a.segments_ == b.segments_;
  }
  friend bool operator<(const FieldPath& a, const FieldPath& b);

 private:
  QStringList segments_;
  bool documentId_ = false;
};

// The value at a field path inside a map, or nullptr when missing.
const Value* lookupField(const ValueMap& data, const QStringList& segments);

// Field transforms. Put them into the data of set, set-with-merge or update;
// the store replaces them with their result when it commits:
//   serverTimestamp: the commit time (the same for every write of one commit);
//   increment: adds to a number (int + int stays int), or sets the operand
//              when the field is missing or not a number;
//   arrayUnion: appends the elements not yet present (a non-array becomes []);
//   arrayRemove: removes every element equal to one given;
//   deleteField: removes the field (merge and update only).
// They are marked maps with one reserved key, so a stored document never
// holds that key.
namespace FieldValue {
Value serverTimestamp();
Value increment(std::int64_t by);
Value increment(int by);
Value increment(double by);
Value arrayUnion(ValueList elements);
Value arrayRemove(ValueList elements);
Value deleteField();

enum class Kind { None, ServerTimestamp, Increment, ArrayUnion, ArrayRemove, Delete };
Kind kindOf(const Value& v);
// The same for a map (a document's data, say), without wrapping it in a value.
Kind kindOf(const ValueMap& m);
// The operand of an increment, or the elements of an array transform.
const Value& operandOf(const Value& v);
}  // namespace FieldValue

struct SnapshotMetadata {
  bool fromCache = false;
  bool hasPendingWrites = false;
  friend bool operator==(const SnapshotMetadata&, const SnapshotMetadata&) = default;
};

// One document as read. A missing document is a snapshot with exists false
// (and empty data), never an error.
struct DocumentSnapshot {
  DocumentSnapshot() = default;  // not an aggregate: {value} means a cursor's values

  QString id;
  QString path;
  bool exists = false;
  ValueMap data;
  SnapshotMetadata metadata;
  // The store's change counter of the document when it was read (0 when
  // missing). Used for transactions and change detection.
  std::int64_t revision = 0;

  // The value at a field path (dotted), or null when missing.
  const Value& get(const FieldPath& field) const;
  // The collection path the document lives in.
  QString parentPath() const;
};

enum class DocumentChangeType { Added, Modified, Removed };

struct DocumentChange {
  DocumentChangeType type = DocumentChangeType::Added;
  DocumentSnapshot doc;
  int oldIndex = -1;  // -1 for added
  int newIndex = -1;  // -1 for removed
};

// One document of a query's answer for a reader that decodes it itself: the
// record a store keeps (the storage form of store/value_codec.h, which
// RecordReader reads in place), or, from a store that keeps no such record,
// the decoded data. Valid only during the call it is handed to.
struct StoredDocument {
  const QString& id;
  const QString& path;
  QByteArrayView record;          // empty when data is given
  const ValueMap* data = nullptr;
};
using StoredDocumentReader = std::function<void(const StoredDocument&)>;

struct QuerySnapshot {
  std::vector<DocumentSnapshot> docs;
  // What changed since the previous snapshot delivered to the same listener;
  // for a one-off read (and a listener's first snapshot) every document is
  // "added".
  std::vector<DocumentChange> docChanges;
  SnapshotMetadata metadata;

  int size() const { return static_cast<int>(docs.size()); }
  bool empty() const { return docs.empty(); }
};

enum class FilterOp {
  Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual,
  In, NotIn, ArrayContains, ArrayContainsAny
};
// "==", "!=", "<", "<=", ">", ">=", "in", "not-in", "array-contains",
// "array-contains-any"; throws "invalid-argument" for anything else.
FilterOp filterOpFromString(const QString& op);

struct QueryFilter {
  FieldPath field;
  FilterOp op = FilterOp::Equal;
  Value value;
};

struct QueryOrder {
  FieldPath field;
  bool descending = false;
};

// A start or end position: either values for the leading orderings, or a
// document snapshot (its values for every ordering, then its path).
struct QueryCursor {
  ValueList values;
  std::optional<DocumentSnapshot> snapshot;
  bool inclusive = true;  // startAt / endAt; false for startAfter / endBefore
};

// Everything a query says, independent of any store.
struct QueryPlan {
  QString collectionPath;   // for a collection query
  QString collectionGroup;  // for a collection-group query (then path is empty)
  std::vector<QueryFilter> filters;
  std::vector<QueryOrder> orders;
  std::optional<int> limit;
  bool limitToLast = false;
  std::optional<QueryCursor> start;
  std::optional<QueryCursor> end;
  // Asked by the store's owner for itself: see WriteOp::unchecked.
  bool unchecked = false;

  bool isGroup() const { return !collectionGroup.isEmpty(); }
};

// Keeps a live listener alive; dropping it (or calling remove) cancels it,
// and a cancelled listener delivers nothing more.
class ListenerRegistration {
 public:
  ListenerRegistration() = default;
  explicit ListenerRegistration(std::function<void()> remover) : remover_(std::move(remover)) {}
  ~ListenerRegistration() { remove(); }
  ListenerRegistration(const ListenerRegistration&) = delete;
  ListenerRegistration& operator=(const ListenerRegistration&) = delete;
  ListenerRegistration(ListenerRegistration&& other) noexcept : remover_(std::move(other.remover_)) {
    other.remover_ = nullptr;
  }
  ListenerRegistration& operator=(ListenerRegistration&& other) noexcept {
    if (this != &other) {
      remove();
      remover_ = std::move(other.remover_);
      other.remover_ = nullptr;
    }
    return *this;
  }
  void remove() {
    if (auto r = std::move(remover_)) {
      remover_ = nullptr;
      r();
    }
  }
  bool isActive() const { return static_cast<bool>(remover_); }

 private:
  std::function<void()> remover_;
};

using DocumentListener = std::function<void(const DocumentSnapshot&)>;
using QueryListener = std::function<void(const QuerySnapshot&)>;
// A listener that reports an error is finished: it delivers nothing after.
using ErrorListener = std::function<void(const BackendException&)>;

struct SetOptions {
  bool merge = false;
  static SetOptions mergeAll() { return SetOptions{true}; }
};

// One write of a batch, a transaction or a single call.
struct WriteOp {
  enum class Kind { Set, Merge, Update, Delete };
  Kind kind = Kind::Set;
  QString path;
  ValueMap data;  // for Update: keys are dotted field paths
  // Made by the store's owner for itself, beside what a caller asked (the
  // server's records of the answers it gave): no access rule judges it. What
  // a caller sends (a request on the wire) never sets it, and a store that
  // only passes requests on to another that judges them cannot honour it.
  bool unchecked = false;
};

class DocumentStore;
class CollectionReference;

class DocumentReference {
 public:
  DocumentReference() = default;
  DocumentReference(DocumentStore* store, QString path);

  const QString& path() const { return path_; }
  QString id() const;
  CollectionReference parent() const;
  CollectionReference collection(const QString& relativePath) const;
  DocumentStore* store() const { return store_; }

  QCoro::Task<DocumentSnapshot> get(Source source = Source::Default) const;
  QCoro::Task<void> set(ValueMap data, SetOptions options = {}) const;
  QCoro::Task<void> update(ValueMap fields) const;
  QCoro::Task<void> remove() const;
  ListenerRegistration onSnapshot(DocumentListener onNext, ErrorListener onError = {}) const;

  friend bool operator==(const DocumentReference& a, const DocumentReference& b) {
    return a.path_ == b.path_;
  }

 private:
  DocumentStore* store_ = nullptr;
  QString path_;
};

class Query {
 public:
  Query() = default;
  Query(DocumentStore* store, QueryPlan queryPlan) : store_(store), plan_(std::move(queryPlan)) {}

  Query where(const FieldPath& field, FilterOp op, Value value) const;
  Query where(const FieldPath& field, const QString& op, Value value) const {
    return where(field, filterOpFromString(op), std::move(value));
  }
  Query where(const FieldPath& field, const char* op, Value value) const {
    return where(field, filterOpFromString(QString::fromUtf8(op)), std::move(value));
  }
  Query orderBy(const FieldPath& field, bool descending = false) const;
  Query limit(int n) const;
  Query limitToLast(int n) const;
  Query startAt(ValueList values) const;
  Query startAt(const DocumentSnapshot& snapshot) const;
  Query startAfter(ValueList values) const;
  Query startAfter(const DocumentSnapshot& snapshot) const;
  Query endAt(ValueList values) const;
  Query endAt(const DocumentSnapshot& snapshot) const;
  Query endBefore(ValueList values) const;
  Query endBefore(const DocumentSnapshot& snapshot) const;
  // The same query asked by the store's owner for itself (QueryPlan::unchecked).
  Query unchecked() const;

  QCoro::Task<QuerySnapshot> get(Source source = Source::Default) const;
  // The answer's documents handed to read as the store keeps them
  // (DocumentStore::readStoredDocuments).
  QCoro::Task<void> readStored(StoredDocumentReader read, Source source = Source::Default) const;
  // The count aggregate: how many documents the query matches (limit
  // included), without reading them.
  QCoro::Task<std::int64_t> count() const;
  ListenerRegistration onSnapshot(QueryListener onNext, ErrorListener onError = {}) const;

  const QueryPlan& queryPlan() const { return plan_; }
  DocumentStore* store() const { return store_; }

 protected:
  DocumentStore* store_ = nullptr;
  QueryPlan plan_;
};

class CollectionReference : public Query {
 public:
  CollectionReference() = default;
  CollectionReference(DocumentStore* store, QString path);

  const QString& path() const { return plan_.collectionPath; }
  QString id() const;
  // A document of this collection; without an id, a new 20-character one.
  DocumentReference doc(const QString& relativePath) const;
  DocumentReference doc() const;
  // Stores data in a new document with an automatic id.
  QCoro::Task<DocumentReference> add(ValueMap data) const;
};

// Collects writes and commits them atomically (at most 500).
class WriteBatch {
 public:
  explicit WriteBatch(DocumentStore* store) : store_(store) {}
  WriteBatch& set(const DocumentReference& ref, ValueMap data, SetOptions options = {});
  WriteBatch& update(const DocumentReference& ref, ValueMap fields);
  WriteBatch& remove(const DocumentReference& ref);
  int size() const { return static_cast<int>(writes_.size()); }
  // "invalid-argument" with more than 500 writes; nothing is written then.
  QCoro::Task<void> commit();

 private:
  DocumentStore* store_;
  std::vector<WriteOp> writes_;
  bool committed_ = false;
};

// The handle a transaction body reads and writes through. All reads come
// before all writes: a read after a write fails with "invalid-argument".
class Transaction {
 public:
  explicit Transaction(DocumentStore* store) : store_(store) {}
  QCoro::Task<DocumentSnapshot> get(const DocumentReference& ref);
  // The documents together, in the order given: on a shared server one round
  // trip for all of them instead of one each.
  QCoro::Task<std::vector<DocumentSnapshot>> getAll(std::vector<DocumentReference> refs);
  Transaction& set(const DocumentReference& ref, ValueMap data, SetOptions options = {});
  Transaction& update(const DocumentReference& ref, ValueMap fields);
  Transaction& remove(const DocumentReference& ref);
  // A read and a write of the store's owner for itself (WriteOp::unchecked):
  // the read takes part in the transaction as any other does.
  QCoro::Task<DocumentSnapshot> getUnchecked(const DocumentReference& ref);
  Transaction& setUnchecked(const DocumentReference& ref, ValueMap data);

  struct Read {
    QString path;
    std::int64_t revision = 0;
  };
  const std::vector<Read>& reads() const { return reads_; }
  const std::vector<WriteOp>& writes() const { return writes_; }

 private:
  DocumentStore* store_;
  std::vector<Read> reads_;
  std::vector<WriteOp> writes_;
};

namespace detail {
template <typename T>
struct TaskValue;
template <typename T>
struct TaskValue<QCoro::Task<T>> {
  using type = T;
};
}  // namespace detail

class DocumentStore {
 public:
  virtual ~DocumentStore() = default;

  CollectionReference collection(const QString& path) { return CollectionReference(this, path); }
  DocumentReference doc(const QString& path) { return DocumentReference(this, path); }
  // Every collection whose last path segment is collectionId.
  Query collectionGroup(const QString& collectionId);
  WriteBatch batch() { return WriteBatch(this); }

  // Runs body in a transaction: its reads are checked again at commit, and
  // when a document it read changed meanwhile the body runs again (at most 5
  // attempts, then "aborted"). A store that can lock out other writers runs
  // the last attempt under that lock, so it cannot lose to them. An exception
  // from the body aborts with no writes and reaches the caller unchanged.
  // body: (Transaction&) -> Task<R>.
  template <typename F,
            typename R = typename detail::TaskValue<std::invoke_result_t<F&, Transaction&>>::type>
  QCoro::Task<R> runTransaction(F body) {
    if constexpr (std::is_void_v<R>) {
      co_await runTransactionBody(
          [&body](Transaction& tx) -> QCoro::Task<void> { co_await body(tx); });
    } else {
      std::optional<R> result;
      co_await runTransactionBody([&body, &result](Transaction& tx) -> QCoro::Task<void> {
        result.emplace(co_await body(tx));
      });
      co_return std::move(*result);
    }
  }

  // Who is asking: the signed-in user's uid, empty when signed out. Set by
  // the sign-in layer; every read and write is checked against it.
  void setCurrentUserProvider(std::function<QString()> provider) {
    currentUser_ = std::move(provider);
  }
  QString currentUserId() const { return currentUser_ ? currentUser_() : QString(); }

  // A new 20-character document id.
  static QString autoId();

  // One document read by the store's owner for itself (QueryPlan::unchecked),
  // from the server's side.
  QCoro::Task<DocumentSnapshot> getDocumentUnchecked(QString path);

  // ---- Operations behind the references (implementations provide them) ----
  virtual QCoro::Task<DocumentSnapshot> getDocument(QString path, Source source) = 0;
  // Several documents, in the order asked; a store that answers over the
  // network reads them in one call. By default one getDocument each.
  virtual QCoro::Task<std::vector<DocumentSnapshot>> getDocuments(std::vector<QString> paths, Source source);
  virtual QCoro::Task<QuerySnapshot> runQuery(QueryPlan queryPlan, Source source) = 0;
  // The documents of the query's answer handed to read one at a time, in the
  // answer's order, each judged by the access rules as runQuery judges them
  // (one refused refuses the answer before any is handed over). A store that
  // keeps records hands them over undecoded, so that a reader that wants a
  // few fields decodes no more; by default the documents of runQuery.
  virtual QCoro::Task<void> readStoredDocuments(QueryPlan queryPlan, Source source, StoredDocumentReader read);
  virtual QCoro::Task<std::int64_t> runCount(QueryPlan queryPlan) = 0;
  virtual QCoro::Task<void> commitWrites(std::vector<WriteOp> writes) = 0;
  virtual ListenerRegistration listenDocument(const QString& path, DocumentListener onNext,
                                              ErrorListener onError) = 0;
  virtual ListenerRegistration listenQuery(const QueryPlan& queryPlan, QueryListener onNext,
                                           ErrorListener onError) = 0;

 protected:
  // Commits the transaction's writes when none of its reads changed since;
  // false on contention (the body is then run again).
  virtual QCoro::Task<bool> commitTransaction(std::vector<Transaction::Read> reads,
                                              std::vector<WriteOp> writes) = 0;
  // Takes the store's write lock for a transaction's last attempt: no other
  // writer commits until that attempt ends, so what it reads cannot change
  // before it commits. False when the store has no such lock (the attempt
  // then runs like the others). While it is held, the attempt commits
  // through commitLockedTransaction, and unlockTransaction ends it when the
  // body fails instead.
  virtual QCoro::Task<bool> lockForTransaction() { co_return false; }
  virtual QCoro::Task<bool> commitLockedTransaction(std::vector<Transaction::Read> reads,
                                                    std::vector<WriteOp> writes) {
    QCoro::Task<bool> commit = commitTransaction(std::move(reads), std::move(writes));
    co_return co_await commit;
  }
  virtual void unlockTransaction() {}

 private:
  QCoro::Task<void> runTransactionBody(std::function<QCoro::Task<void>(Transaction&)> body);

  std::function<QString()> currentUser_;
};

// Path helpers: "a/b/c/d" -> segments; validation throws "invalid-argument".
QStringList splitPath(const QString& path);
void validateDocumentPath(const QString& path);
void validateCollectionPath(const QString& path);

}  // namespace zk::backend
