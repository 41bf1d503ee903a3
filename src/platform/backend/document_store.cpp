/*
 * Implements the part of the document store that does not depend on how documents are kept: it
 * checks paths, builds query plans and writes, and passes them to the virtual methods of a
 * concrete DocumentStore. References, queries, batches and transactions hold a plain store
 * pointer, so the store must outlive them. Batches and transactions queue their writes and send
 * them together at commit. A transaction also notes the revision of what it reads, and
 * runTransactionBody hands those notes to the commit, running the body again when the commit
 * reports that a read document has changed.
 */
#include "platform/backend/document_store.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>

namespace zk::backend {

void throwStoreError(const QString& code, const QString& message) {
  throw BackendException(code, message, QStringLiteral("cloud_firestore"));
}

// ---- paths ------------------------------------------------------------------

QStringList splitPath(const QString& path) { return path.split(QLatin1Char('/')); }

namespace {

// Collections and documents alternate along a path, so the parity of the segment count tells them
// apart: "users/u1" has two segments and is a document, "users/u1/posts" has three and is a
// collection. Names such as "__x__" are refused, while "____" passes because it is not longer than
// four characters.
void validateSegments(const QString& path, bool document) {
  // Every segment of the path split on "/" (empty ones included), looked at
  // in place: every read and write checks its path.
  const QStringView view(path);
  bool ok = !path.isEmpty();
  qsizetype segments = 0;
  for (qsizetype start = 0;; ++segments) {
    const qsizetype slash = view.indexOf(u'/', start);
    const QStringView s = view.sliced(start, (slash < 0 ? view.size() : slash) - start);
    if (s.isEmpty() || s == u"." || s == u".." || (s.size() > 4 && s.startsWith(u"__") && s.endsWith(u"__"))) {
      ok = false;
    }
    // The break skips the loop's own increment, so the last segment is counted here. A trailing
    // slash leads to one more, empty segment, which has already cleared ok.
    if (slash < 0) {
      ++segments;
      break;
    }
    start = slash + 1;
  }
  if (ok) ok = document ? segments % 2 == 0 : segments % 2 == 1;
  if (!ok) {
    throwStoreError(ErrorCode::InvalidArgument,
                    (document ? QStringLiteral("Invalid document path: \"%1\".")
                              : QStringLiteral("Invalid collection path: \"%1\"."))
                        .arg(path));
  }
}

const QString kFieldValueKey = QStringLiteral("__zk_field_value__");
const QString kOperandKey = QStringLiteral("operand");

// Builds the marked map that kindOf recognises. increment(2) becomes a map with "increment" under
// the reserved key and 2 under "operand"; a transform without an argument carries a default Value
// there.
Value sentinel(const char* kind, Value operand = {}) {
  ValueMap m;
  m.insert(kFieldValueKey, QString::fromLatin1(kind));
  m.insert(kOperandKey, std::move(operand));
  return Value(std::move(m));
}

}  // namespace

void validateDocumentPath(const QString& path) { validateSegments(path, true); }
void validateCollectionPath(const QString& path) { validateSegments(path, false); }

QString DocumentStore::autoId() {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString id;
  id.reserve(20);
  auto* rng = QRandomGenerator::global();
  // The bound must equal the alphabet's length, 26 + 26 + 10 = 62; the array itself has one more
  // element, the closing NUL. Nothing checks whether an id is taken: 62 to the power of 20
  // possibilities make a clash negligible.
  for (int i = 0; i < 20; ++i) id.append(QLatin1Char(kAlphabet[rng->bounded(62)]));
  return id;
}

// The path is taken by value because the coroutine may be suspended after the caller's string is
// gone.
QCoro::Task<DocumentSnapshot> DocumentStore::getDocumentUnchecked(QString path) {
  validateDocumentPath(path);
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString id = path.mid(slash + 1);
  // A query by the document's name: the owner's own queries pass by the
  // access rules, so one document is read as the query that finds it.
  const Query byName =
      collection(path.left(slash)).where(FieldPath::documentId(), FilterOp::Equal, id).limit(1).unchecked();
  QCoro::Task<QuerySnapshot> reading = runQuery(byName.queryPlan(), Source::Server);
  QuerySnapshot found = co_await reading;
  if (!found.docs.empty()) co_return std::move(found.docs.front());
  // A query returns nothing for an absent document, so the snapshot is built here. exists stays
  // false and revision stays 0, which lets Transaction::getUnchecked record the absence like any
  // other read.
  DocumentSnapshot missing;
  missing.id = id;
  missing.path = path;
  missing.metadata = found.metadata;
  co_return missing;
}

// ---- FieldPath ----------------------------------------------------------------

FieldPath::FieldPath(const QString& dotted) {
  // The same text that toString writes for the document id, so the two convert back and forth. The
  // segments stay empty and the flag alone marks the path.
  if (dotted == QLatin1String("__name__")) {
    documentId_ = true;
    return;
  }
  // Empty parts are kept by the split, so "a..b", "a." and an empty text all reach the throw
  // below.
  segments_ = dotted.split(QLatin1Char('.'));
  for (const QString& s : segments_) {
    if (s.isEmpty()) throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("Invalid field path: \"%1\".").arg(dotted));
  }
}

// Takes the names unchecked, so one may itself contain a dot. Such a path does not survive
// toString and back: the single segment "a.b" would return as two.
FieldPath FieldPath::fromSegments(QStringList segments) {
  FieldPath p;
  p.segments_ = std::move(segments);
  return p;
}

FieldPath FieldPath::documentId() {
  FieldPath p;
  p.documentId_ = true;
  return p;
}

QString FieldPath::toString() const {
  return documentId_ ? QStringLiteral("__name__") : segments_.join(QLatin1Char('.'));
}

bool operator<(const FieldPath& a, const FieldPath& b) {
  // When just one side is the document id, that side sorts last: the result is true exactly when b
  // is the id.
  if (a.documentId_ != b.documentId_) return b.documentId_;
  return a.segments_ < b.segments_;
}

// Walks one map per segment: for "a.b" it finds a, steps into it and returns b. A value that is
// not a map before the last segment counts as missing, and so does an empty segment list. A field
// that stores null still gives a pointer, so callers can tell it from an absent one. The pointer
// refers into data and must not outlive it.
const Value* lookupField(const ValueMap& data, const QStringList& segments) {
  const ValueMap* map = &data;
  const Value* v = nullptr;
  for (int i = 0; i < segments.size(); ++i) {
    v = map->find(segments[i]);
    if (!v) return nullptr;
    if (i + 1 < segments.size()) {
      if (!v->isMap()) return nullptr;
      map = &v->asMap();
    }
  }
  return v;
}

// ---- FieldValue ---------------------------------------------------------------

namespace FieldValue {
Value serverTimestamp() { return sentinel("serverTimestamp"); }
Value increment(std::int64_t by) { return sentinel("increment", Value(by)); }
// Needed beside the other two: a plain int converts equally well to std::int64_t and to double, so
// without this overload increment(1) would be ambiguous.
Value increment(int by) { return sentinel("increment", Value(by)); }
Value increment(double by) { return sentinel("increment", Value(by)); }
Value arrayUnion(ValueList elements) { return sentinel("arrayUnion", Value(std::move(elements))); }
Value arrayRemove(ValueList elements) { return sentinel("arrayRemove", Value(std::move(elements))); }
Value deleteField() { return sentinel("delete"); }

Kind kindOf(const Value& v) { return v.isMap() ? kindOf(v.asMap()) : Kind::None; }

// The reserved key alone is not enough: a map whose text under it matches no known transform is
// treated as ordinary data. The texts must stay the same as those passed to sentinel above.
Kind kindOf(const ValueMap& m) {
  const Value* k = m.find(kFieldValueKey);
  if (!k) return Kind::None;
  const QString s = k->toString();
  if (s == QLatin1String("serverTimestamp")) return Kind::ServerTimestamp;
  if (s == QLatin1String("increment")) return Kind::Increment;
  if (s == QLatin1String("arrayUnion")) return Kind::ArrayUnion;
  if (s == QLatin1String("arrayRemove")) return Kind::ArrayRemove;
  if (s == QLatin1String("delete")) return Kind::Delete;
  return Kind::None;
}

// Ask kindOf first. The operand has a meaning just for increments and array transforms.
const Value& operandOf(const Value& v) { return v[kOperandKey]; }
}  // namespace FieldValue

// ---- snapshots ----------------------------------------------------------------

const Value& DocumentSnapshot::get(const FieldPath& field) const {
  // The method returns a reference, so a missing field needs an object that lives on after the
  // call. The document id gives null too, because it is not part of data; read the id member for
  // it.
  static const Value kNull;
  if (field.isDocumentId()) return kNull;
  const Value* v = lookupField(data, field.segments());
  return v ? *v : kNull;
}

QString DocumentSnapshot::parentPath() const {
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.left(slash);
}

FilterOp filterOpFromString(const QString& op) {
  static const std::pair<const char*, FilterOp> kOps[] = {
      {"==", FilterOp::Equal},          {"!=", FilterOp::NotEqual},
      {"<", FilterOp::Less},            {"<=", FilterOp::LessOrEqual},
      {">", FilterOp::Greater},         {">=", FilterOp::GreaterOrEqual},
      {"in", FilterOp::In},             {"not-in", FilterOp::NotIn},
      {"array-contains", FilterOp::ArrayContains},
      {"array-contains-any", FilterOp::ArrayContainsAny}};
  for (const auto& [name, value] : kOps) {
    if (op == QLatin1String(name)) return value;
  }
  // throwStoreError is declared noreturn, so the function needs no return value after the loop.
  throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("Unknown query operator \"%1\".").arg(op));
}

// ---- references ---------------------------------------------------------------

DocumentReference::DocumentReference(DocumentStore* store, QString path)
    : store_(store), path_(std::move(path)) {
  // Checking at construction lets the other methods use path_ without testing it again: a valid
  // document path has at least one slash, on which id and parent rely.
  validateDocumentPath(path_);
}

QString DocumentReference::id() const { return path_.mid(path_.lastIndexOf(QLatin1Char('/')) + 1); }

CollectionReference DocumentReference::parent() const {
  return CollectionReference(store_, path_.left(path_.lastIndexOf(QLatin1Char('/'))));
}

// relativePath may span several levels, and the new reference checks the joined path. From
// "users/u1", "posts/p1/notes" gives five segments and is accepted, while "posts/p1" gives four
// and throws.
CollectionReference DocumentReference::collection(const QString& relativePath) const {
  return CollectionReference(store_, path_ + QLatin1Char('/') + relativePath);
}

QCoro::Task<DocumentSnapshot> DocumentReference::get(Source source) const {
  return store_->getDocument(path_, source);
}

// A single write is sent as a list of one, through the same commitWrites that batches use, so a
// store has one entry point for writes outside transactions.
QCoro::Task<void> DocumentReference::set(ValueMap data, SetOptions options) const {
  std::vector<WriteOp> writes;
  writes.push_back(WriteOp{options.merge ? WriteOp::Kind::Merge : WriteOp::Kind::Set, path_,
                           std::move(data)});
  return store_->commitWrites(std::move(writes));
}

QCoro::Task<void> DocumentReference::update(ValueMap fields) const {
  std::vector<WriteOp> writes;
  writes.push_back(WriteOp{WriteOp::Kind::Update, path_, std::move(fields)});
  return store_->commitWrites(std::move(writes));
}

QCoro::Task<void> DocumentReference::remove() const {
  std::vector<WriteOp> writes;
  writes.push_back(WriteOp{WriteOp::Kind::Delete, path_, {}});
  return store_->commitWrites(std::move(writes));
}

ListenerRegistration DocumentReference::onSnapshot(DocumentListener onNext,
                                                   ErrorListener onError) const {
  return store_->listenDocument(path_, std::move(onNext), std::move(onError));
}

CollectionReference::CollectionReference(DocumentStore* store, QString path) {
  // The check comes first because the path is moved into the plan below and must not be read
  // afterwards.
  validateCollectionPath(path);
  store_ = store;
  plan_.collectionPath = std::move(path);
}

QString CollectionReference::id() const {
  return path().mid(path().lastIndexOf(QLatin1Char('/')) + 1);
}

DocumentReference CollectionReference::doc(const QString& relativePath) const {
  return DocumentReference(store_, path() + QLatin1Char('/') + relativePath);
}

DocumentReference CollectionReference::doc() const { return doc(DocumentStore::autoId()); }

// The reference is made before the write and kept in the coroutine, so the caller receives the
// very id that was written, and receives it only after the write has succeeded.
QCoro::Task<DocumentReference> CollectionReference::add(ValueMap data) const {
  DocumentReference ref = doc();
  co_await ref.set(std::move(data));
  co_return ref;
}

// A group is named by one path segment, hence no slash. collectionPath stays empty, and the filled
// collectionGroup is what makes isGroup true.
Query DocumentStore::collectionGroup(const QString& collectionId) {
  if (collectionId.isEmpty() || collectionId.contains(QLatin1Char('/'))) {
    throwStoreError(ErrorCode::InvalidArgument,
                    QStringLiteral("Invalid collection id: \"%1\".").arg(collectionId));
  }
  QueryPlan queryPlan;
  queryPlan.collectionGroup = collectionId;
  return Query(this, std::move(queryPlan));
}

// ---- query builder ------------------------------------------------------------

Query Query::where(const FieldPath& field, FilterOp op, Value value) const {
  // The document id path passes this test; what fails is a default FieldPath or one made from no
  // segments.
  if (field.isEmpty()) throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("Empty field path."));
  const bool listOp = op == FilterOp::In || op == FilterOp::NotIn || op == FilterOp::ArrayContainsAny;
  if (listOp && (!value.isList() || value.asList().empty() || value.asList().size() > 30)) {
    throwStoreError(ErrorCode::InvalidArgument,
                    QStringLiteral("A non-empty list of at most 30 values is required for '%1'.")
                        .arg(field.toString()));
  }
  // Each builder method changes a copy, so a base query can be kept and extended in several ways
  // without one affecting another.
  Query q = *this;
  q.plan_.filters.push_back(QueryFilter{field, op, std::move(value)});
  return q;
}

// Orderings are kept in the order of the calls, and a cursor's values are matched to them from the
// first on.
Query Query::orderBy(const FieldPath& field, bool descending) const {
  Query q = *this;
  q.plan_.orders.push_back(QueryOrder{field, descending});
  return q;
}

Query Query::limit(int n) const {
  if (n <= 0) throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("The limit must be positive."));
  Query q = *this;
  q.plan_.limit = n;
  // Clears the flag so that the later call wins: limitToLast(5).limit(3) asks for the first three.
  // For the same reason limitToLast must call limit before it sets the flag.
  q.plan_.limitToLast = false;
  return q;
}

Query Query::unchecked() const {
  Query q = *this;
  q.plan_.unchecked = true;
  return q;
}

Query Query::limitToLast(int n) const {
  Query q = limit(n);
  q.plan_.limitToLast = true;
  return q;
}


// Defines two overloads for each cursor method, one from values and one from a snapshot. isStart
// picks which end of the plan is assigned, and that assignment replaces an earlier cursor on the
// same side: startAt followed by startAfter leaves just the second. startAfter with the value 10
// puts 10 into start with inclusive false. A snapshot must exist because its field values give the
// position.
#define ZK_CURSOR_METHODS(name, isStart, isInclusive)                              \
  Query Query::name(ValueList values) const {                                      \
    Query q = *this;                                                               \
    QueryCursor c;                                                                 \
    c.values = std::move(values);                                                  \
    c.inclusive = isInclusive;                                                     \
    (isStart ? q.plan_.start : q.plan_.end) = std::move(c);                        \
    return q;                                                                      \
  }                                                                                \
  Query Query::name(const DocumentSnapshot& snapshot) const {                      \
    if (!snapshot.exists)                                                          \
      throwStoreError(ErrorCode::InvalidArgument,                                  \
                      QStringLiteral("A cursor needs an existing document."));     \
    Query q = *this;                                                               \
    QueryCursor c;                                                                 \
    c.snapshot = snapshot;                                                         \
    c.inclusive = isInclusive;                                                     \
    (isStart ? q.plan_.start : q.plan_.end) = std::move(c);                        \
    return q;                                                                      \
  }

ZK_CURSOR_METHODS(startAt, true, true)
ZK_CURSOR_METHODS(startAfter, true, false)
ZK_CURSOR_METHODS(endAt, false, true)
ZK_CURSOR_METHODS(endBefore, false, false)
#undef ZK_CURSOR_METHODS

QCoro::Task<QuerySnapshot> Query::get(Source source) const { return store_->runQuery(plan_, source); }
// Like get and count, this passes a copy of the plan to the store, so a query built as a temporary
// may be gone before the answer arrives.
QCoro::Task<void> Query::readStored(StoredDocumentReader read, Source source) const {
  return store_->readStoredDocuments(plan_, source, std::move(read));
}
QCoro::Task<std::int64_t> Query::count() const { return store_->runCount(plan_); }
ListenerRegistration Query::onSnapshot(QueryListener onNext, ErrorListener onError) const {
  return store_->listenQuery(plan_, std::move(onNext), std::move(onError));
}

// ---- batches and transactions -------------------------------------------------

WriteBatch& WriteBatch::set(const DocumentReference& ref, ValueMap data, SetOptions options) {
  // Only the path is taken from ref, so the write goes to the batch's own store, whichever store
  // ref came from. Nothing is sent before commit.
  writes_.push_back(WriteOp{options.merge ? WriteOp::Kind::Merge : WriteOp::Kind::Set, ref.path(),
                            std::move(data)});
  return *this;
}

WriteBatch& WriteBatch::update(const DocumentReference& ref, ValueMap fields) {
  writes_.push_back(WriteOp{WriteOp::Kind::Update, ref.path(), std::move(fields)});
  return *this;
}

WriteBatch& WriteBatch::remove(const DocumentReference& ref) {
  writes_.push_back(WriteOp{WriteOp::Kind::Delete, ref.path(), {}});
  return *this;
}

QCoro::Task<void> WriteBatch::commit() {
  if (committed_) {
    throwStoreError(ErrorCode::FailedPrecondition, QStringLiteral("This write batch was already committed."));
  }
  if (writes_.size() > static_cast<size_t>(kMaxWritesPerBatch)) {
    throwStoreError(ErrorCode::InvalidArgument,
                    QStringLiteral("A write batch can hold at most %1 writes; this one has %2.")
                        .arg(kMaxWritesPerBatch)
                        .arg(writes_.size()));
  }
  // Set before the wait, because the writes are moved out on the next line. A commit that fails in
  // the store therefore cannot be repeated with this batch, while one refused above for its size
  // leaves the batch unchanged.
  committed_ = true;
  co_await store_->commitWrites(std::move(writes_));
}

// Queued writes reach the store only at commit, so a read after one could not show it; that order
// is refused. The read asks for Source::Server rather than the cache. Its revision is noted for
// the commit, and a missing document is noted as well, with revision 0.
QCoro::Task<DocumentSnapshot> Transaction::get(const DocumentReference& ref) {
  if (!writes_.empty()) {
    throwStoreError(ErrorCode::InvalidArgument,
                    QStringLiteral("Every read of a transaction must come before its writes."));
  }
  DocumentSnapshot snap = co_await store_->getDocument(ref.path(), Source::Server);
  reads_.push_back(Read{snap.path, snap.revision});
  co_return snap;
}

QCoro::Task<std::vector<DocumentSnapshot>> Transaction::getAll(std::vector<DocumentReference> refs) {
  if (!writes_.empty()) {
    throwStoreError(ErrorCode::InvalidArgument,
                    QStringLiteral("Every read of a transaction must come before its writes."));
  }
  std::vector<QString> paths;
  paths.reserve(refs.size());
  for (const DocumentReference& ref : refs) paths.push_back(ref.path());
  QCoro::Task<std::vector<DocumentSnapshot>> read = store_->getDocuments(std::move(paths), Source::Server);
  std::vector<DocumentSnapshot> snaps = co_await read;
  // Recorded once the whole answer is there, so a failed read leaves no notes behind. Each
  // document is then checked at commit as if it had been read with get.
  for (const DocumentSnapshot& snap : snaps) reads_.push_back(Read{snap.path, snap.revision});
  co_return snaps;
}

// Reads one after another, which keeps the answer in the order of the paths. The first failure
// ends the call and the snapshots read so far are dropped.
QCoro::Task<std::vector<DocumentSnapshot>> DocumentStore::getDocuments(std::vector<QString> paths, Source source) {
  std::vector<DocumentSnapshot> snaps;
  snaps.reserve(paths.size());
  for (QString& path : paths) {
    QCoro::Task<DocumentSnapshot> read = getDocument(std::move(path), source);
    snaps.push_back(co_await read);
  }
  co_return snaps;
}

QCoro::Task<void> DocumentStore::readStoredDocuments(QueryPlan queryPlan, Source source, StoredDocumentReader read) {
  QCoro::Task<QuerySnapshot> query = runQuery(std::move(queryPlan), source);
  // The whole answer is awaited before the first document is handed over, so a query that fails
  // calls read not even once.
  const QuerySnapshot snapshot = co_await query;
  for (const DocumentSnapshot& doc : snapshot.docs) {
    // Points into the snapshot, with an empty record to tell the reader to use data. The reader
    // must copy what it wants to keep.
    const StoredDocument stored{doc.id, doc.path, QByteArrayView(), &doc.data};
    read(stored);
  }
}

Transaction& Transaction::set(const DocumentReference& ref, ValueMap data, SetOptions options) {
  writes_.push_back(WriteOp{options.merge ? WriteOp::Kind::Merge : WriteOp::Kind::Set, ref.path(),
                            std::move(data)});
  return *this;
}

QCoro::Task<DocumentSnapshot> Transaction::getUnchecked(const DocumentReference& ref) {
  if (!writes_.empty()) {
    throwStoreError(ErrorCode::InvalidArgument,
                    QStringLiteral("Every read of a transaction must come before its writes."));
  }
  QCoro::Task<DocumentSnapshot> read = store_->getDocumentUnchecked(ref.path());
  DocumentSnapshot snap = co_await read;
  reads_.push_back(Read{snap.path, snap.revision});
  co_return snap;
}

Transaction& Transaction::setUnchecked(const DocumentReference& ref, ValueMap data) {
  WriteOp op{WriteOp::Kind::Set, ref.path(), std::move(data)};
  // Marks this one write; the other writes of the same transaction keep the flag at false.
  op.unchecked = true;
  writes_.push_back(std::move(op));
  return *this;
}

Transaction& Transaction::update(const DocumentReference& ref, ValueMap fields) {
  writes_.push_back(WriteOp{WriteOp::Kind::Update, ref.path(), std::move(fields)});
  return *this;
}

Transaction& Transaction::remove(const DocumentReference& ref) {
  writes_.push_back(WriteOp{WriteOp::Kind::Delete, ref.path(), {}});
  return *this;
}

// Runs the body, then offers its reads and writes to the commit, up to kMaxTransactionAttempts
// times. A commit that returns false starts another attempt, whereas an exception from the body or
// the commit ends the loop at once. The body can run several times, so whatever it does outside
// the transaction must bear repeating.
QCoro::Task<void> DocumentStore::runTransactionBody(
    std::function<QCoro::Task<void>(Transaction&)> body) {
  for (int attempt = 1; attempt <= kMaxTransactionAttempts; ++attempt) {
    QElapsedTimer took;
    took.start();
    bool locked = false;
    // The lock is taken before the body makes its first read, since it protects only what is read
    // while it is held. A store without a lock answers false and the attempt commits in the usual
    // way.
    if (attempt == kMaxTransactionAttempts) {
      QCoro::Task<bool> lock = lockForTransaction();
      locked = co_await lock;
    }
    // A new handle for each attempt: reads kept from a failed one would carry outdated revisions
    // and make the next commit fail too.
    Transaction tx(this);
    bool done = false;
    try {
      co_await body(tx);  // an exception ends the transaction with nothing written
      if (tx.writes().size() > static_cast<size_t>(kMaxWritesPerBatch)) {
        throwStoreError(ErrorCode::InvalidArgument,
                        QStringLiteral("A transaction can hold at most %1 writes.").arg(kMaxWritesPerBatch));
      }
      if (locked) {
        QCoro::Task<bool> commit = commitLockedTransaction(tx.reads(), tx.writes());
        done = co_await commit;
      } else {
        QCoro::Task<bool> commit = commitTransaction(tx.reads(), tx.writes());
        done = co_await commit;
      }
    } catch (...) {
      // Reached for a failing body, for too many writes and also when commitLockedTransaction
      // throws, so a store's unlockTransaction must cope with that last case. It is a plain
      // function because C++ allows no co_await inside a catch block.
      if (locked) unlockTransaction();
      throw;
    }
    if (done) co_return;
    // Another writer changed what this one read. Retrying at once lets two
    // busy writers (two programs on one folder, or interleaved tasks) collide
    // again and again; a random pause that grows with each attempt lets one of
    // them through first. It is measured in attempts, not fixed milliseconds:
    // on a slow or busy machine an attempt takes longer, and a pause shorter
    // than an attempt separates nothing.
    if (attempt < kMaxTransactionAttempts) {
      // The lower bound keeps the range given to bounded above zero, and the upper one limits the
      // wait. A first attempt of 60 ms gives a ceiling of 60 << 1 = 120 and a pause of 1 to 120
      // ms; the longest, after the fourth attempt, is 250 << 4 = 4000 ms.
      const qint64 attemptMs = std::clamp<qint64>(took.elapsed(), 4, 250);
      const int ceilingMs = static_cast<int>(attemptMs << attempt);
      const std::chrono::milliseconds pauseFor(1 + QRandomGenerator::global()->bounded(ceilingMs));
      QCoro::Task<> pause = QCoro::sleepFor(pauseFor);
      co_await pause;
    }
  }
  // Reached when the last attempt's commit also returned false; success leaves through co_return
  // and exceptions through the rethrow.
  throwStoreError(ErrorCode::Aborted,
                  QStringLiteral("The transaction was aborted after %1 attempts because the documents "
                                 "it read kept changing.")
                      .arg(kMaxTransactionAttempts));
}

}  // namespace zk::backend
