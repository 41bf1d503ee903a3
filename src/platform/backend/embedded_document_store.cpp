// Tables:
//   documents(parent, id, data, version, created, updated): one row per
//     document; parent is its collection path, data the storage encoding,
//     version the change counter of its last write.
//   field_index(parent, field, value, id): one row per field (nested map
//     fields too, field path segments joined by U+001F) with the value's sort
//     key, so an equality or range on a field and an ordering by it are index
//     walks within one collection.
//   array_index(parent, field, value, id): one row per distinct array element,
//     for array-contains and array-contains-any.
//   collections(parent, group_id): every collection path, for collection
//     groups.
//   changes(seq, parent, id): a log of committed writes. A document's version
//     is the seq of its last change; listeners (in this and in other
//     processes) read the log to know what to re-run.
#include "platform/backend/embedded_document_store.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <set>

#include "platform/backend/store/query_matcher.h"
#include "platform/private_files.h"
#include "platform/backend/store/value_codec.h"

namespace zk::backend {

using namespace store;

namespace {

constexpr int kMaxDocumentBytes = 1'048'576;
// An equality source with at most this many entries is read whole; a larger
// one is probed while walking the ordering's index instead.
constexpr int kSmallSourceLimit = 400;
// How many change-log rows are kept for slower readers.
constexpr std::int64_t kChangeLogKeep = 20'000;

const QChar kFieldSeparator(0x1F);

std::atomic<int> gConnectionCounter{0};

QString fieldName(const QStringList& segments) { return segments.join(kFieldSeparator); }

std::pair<QString, QString> splitDocPath(const QString& path) {
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return {path.left(slash), path.mid(slash + 1)};
}

QString groupOf(const QString& parent) { return parent.mid(parent.lastIndexOf(QLatin1Char('/')) + 1); }

[[noreturn]] void permissionDenied() {
  throwStoreError(ErrorCode::PermissionDenied, QStringLiteral("Missing or insufficient permissions."));
}

[[noreturn]] void tooDeep(const QString& path) {
  throwStoreError(ErrorCode::InvalidArgument,
                  QStringLiteral("The document %1 nests maps and lists deeper than %2 levels.")
                      .arg(path)
                      .arg(kMaxNestingDepth));
}

// Refuses, before anything walks it, incoming data that cannot fit the
// nesting limit once written. A field transform adds one level of its own
// (its marker map) and a dotted update key adds its segments.
void checkIncomingDepth(const WriteOp& op) {
  constexpr int allowed = kMaxNestingDepth + 1;
  if (op.kind != WriteOp::Kind::Update) {
    if (nestingDepth(op.data, allowed) > allowed) tooDeep(op.path);
    return;
  }
  for (const auto& [key, v] : op.data) {
    const int extra = static_cast<int>(key.count(QLatin1Char('.')));
    if (extra > allowed || extra + nestingDepth(v, allowed) > allowed) tooDeep(op.path);
  }
}

[[noreturn]] void offline() {
  throwStoreError(ErrorCode::Unavailable,
                  QStringLiteral("The service is currently unavailable: the backend cannot be reached."));
}

struct StoredDoc {
  ValueMap data;
  std::int64_t version = 0;
};

using IndexEntry = std::pair<QString, QByteArray>;  // field, index key

void collectEntries(const ValueMap& m, const QString& prefix, std::set<IndexEntry>& fields,
                    std::set<IndexEntry>& arrays) {
  for (const auto& [k, v] : m) {
    const QString path = prefix.isEmpty() ? k : prefix + kFieldSeparator + k;
    fields.emplace(path, indexKey(sortKey(v)));
    if (v.isMap()) {
      collectEntries(v.asMap(), path, fields, arrays);
    } else if (v.isList()) {
      for (const Value& e : v.asList()) arrays.emplace(path, indexKey(sortKey(e)));
    }
  }
}

// ---- applying writes to a document ---------------------------------------------

bool containsSentinel(const Value& v) {
  if (FieldValue::kindOf(v) != FieldValue::Kind::None) return true;
  if (v.isList()) {
    return std::any_of(v.asList().begin(), v.asList().end(), containsSentinel);
  }
  if (v.isMap()) {
    for (const auto& e : v.asMap()) {
      if (containsSentinel(e.second)) return true;
    }
  }
  return false;
}

Value applyTransform(const Value& sentinel, const Value* existing, const Timestamp& now) {
  const Value& operand = FieldValue::operandOf(sentinel);
  switch (FieldValue::kindOf(sentinel)) {
    case FieldValue::Kind::ServerTimestamp:
      return Value(now);
    case FieldValue::Kind::Increment: {
      if (!existing || !existing->isNumber()) return operand;
      if (existing->isInt() && operand.isInt()) {
        std::int64_t out = 0;
        if (__builtin_add_overflow(existing->toInt(), operand.toInt(), &out)) {
          out = operand.toInt() > 0 ? std::numeric_limits<std::int64_t>::max()
                                    : std::numeric_limits<std::int64_t>::min();
        }
        return Value(out);
      }
      return Value(existing->toDouble() + operand.toDouble());
    }
    case FieldValue::Kind::ArrayUnion: {
      ValueList out = existing && existing->isList() ? existing->asList() : ValueList{};
      QSet<QByteArray> present;
      for (const Value& e : out) present.insert(sortKey(normalizeForStorage(e)));
      for (const Value& e : operand.asList()) {
        if (!present.contains(sortKey(normalizeForStorage(e)))) {
          present.insert(sortKey(normalizeForStorage(e)));
          out.push_back(e);
        }
      }
      return Value(std::move(out));
    }
    case FieldValue::Kind::ArrayRemove: {
      ValueList out;
      QSet<QByteArray> removed;
      for (const Value& e : operand.asList()) removed.insert(sortKey(normalizeForStorage(e)));
      if (existing && existing->isList()) {
        for (const Value& e : existing->asList()) {
          if (!removed.contains(sortKey(normalizeForStorage(e)))) out.push_back(e);
        }
      }
      return Value(std::move(out));
    }
    default:
      return Value();
  }
}

// The value to store for incoming data at a place whose stored value is
// existing: transforms are applied, maps resolved key by key. nullopt: remove.
std::optional<Value> resolve(const Value& incoming, const Value* existing, const Timestamp& now,
                             bool allowDelete) {
  const FieldValue::Kind kind = FieldValue::kindOf(incoming);
  if (kind == FieldValue::Kind::Delete) {
    if (!allowDelete) {
      throwStoreError(ErrorCode::InvalidArgument,
                      QStringLiteral("deleteField can only be used with update and set with merge."));
    }
    return std::nullopt;
  }
  if (kind != FieldValue::Kind::None) return applyTransform(incoming, existing, now);
  if (incoming.isList()) {
    if (containsSentinel(incoming)) {
      throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("Field transforms cannot be used inside arrays."));
    }
    return incoming;
  }
  if (incoming.isMap()) {
    ValueMap out;
    const ValueMap* old = existing && existing->isMap() ? &existing->asMap() : nullptr;
    for (const auto& [k, v] : incoming.asMap()) {
      std::optional<Value> r = resolve(v, old ? old->find(k) : nullptr, now, allowDelete);
      if (r) out.insert(k, std::move(*r));
    }
    return Value(std::move(out));
  }
  return incoming;
}

void mergeInto(ValueMap& target, const ValueMap& incoming, const Timestamp& now) {
  for (const auto& [k, v] : incoming) {
    if (v.isMap() && !v.asMap().isEmpty() && FieldValue::kindOf(v) == FieldValue::Kind::None) {
      Value& slot = target.ref(k);
      if (!slot.isMap()) slot = Value(ValueMap{});
      mergeInto(slot.asMap(), v.asMap(), now);
      continue;
    }
    std::optional<Value> r = resolve(v, target.find(k), now, true);
    if (r) {
      target.insert(k, std::move(*r));
    } else {
      target.remove(k);
    }
  }
}

void setAtPath(ValueMap& m, const QStringList& segments, int i, Value v) {
  if (i + 1 == segments.size()) {
    m.insert(segments[i], std::move(v));
    return;
  }
  Value& child = m.ref(segments[i]);
  if (!child.isMap()) child = Value(ValueMap{});
  setAtPath(child.asMap(), segments, i + 1, std::move(v));
}

void removeAtPath(ValueMap& m, const QStringList& segments, int i) {
  if (i + 1 == segments.size()) {
    m.remove(segments[i]);
    return;
  }
  Value* child = m.find(segments[i]);
  if (child && child->isMap()) removeAtPath(child->asMap(), segments, i + 1);
}

ValueMap applyWrite(const WriteOp& op, const std::optional<StoredDoc>& old, const Timestamp& now) {
  switch (op.kind) {
    case WriteOp::Kind::Set: {
      std::optional<Value> r = resolve(Value(op.data), nullptr, now, false);
      return normalizeForStorage(r->asMap());
    }
    case WriteOp::Kind::Merge: {
      ValueMap out = old ? old->data : ValueMap{};
      mergeInto(out, op.data, now);
      return normalizeForStorage(out);
    }
    case WriteOp::Kind::Update: {
      if (!old) {
        throwStoreError(ErrorCode::NotFound, QStringLiteral("No document to update: %1").arg(op.path));
      }
      ValueMap out = old->data;
      for (const auto& [key, v] : op.data) {
        const FieldPath field(key);  // throws for an empty segment
        if (field.isDocumentId()) {
          throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("Invalid field path: %1").arg(key));
        }
        std::optional<Value> r = resolve(v, lookupField(old->data, field.segments()), now, true);
        if (r) {
          setAtPath(out, field.segments(), 0, std::move(*r));
        } else {
          removeAtPath(out, field.segments(), 0);
        }
      }
      return normalizeForStorage(out);
    }
    case WriteOp::Kind::Delete:
      break;
  }
  return {};
}

Timestamp systemNow() { return Timestamp::fromMicros(QDateTime::currentMSecsSinceEpoch() * 1000); }

// ---- listeners ------------------------------------------------------------------

struct ListenerEntry {
  int id = 0;
  bool isQuery = false;
  QString docPath;
  QuerySpec querySpec;
  DocumentListener onDoc;
  QueryListener onQuery;
  ErrorListener onError;
  bool active = true;
  bool delivered = false;
  bool lastFromCache = false;
  DocumentSnapshot lastDoc;
  std::vector<DocumentSnapshot> lastDocs;
};

}  // namespace

// ---- the store --------------------------------------------------------------------

struct EmbeddedDocumentStore::Impl {
  EmbeddedDocumentStore* self = nullptr;
  Options options;
  QString connectionName;
  QString path;
  QSqlDatabase db;
  QHash<QString, QSqlQuery*> statements;
  bool online = true;

  std::unique_ptr<QObject> context = std::make_unique<QObject>();
  QTimer* pollTimer = nullptr;
  std::map<int, std::shared_ptr<ListenerEntry>> listeners;
  int nextListenerId = 1;
  std::int64_t lastSeq = 0;
  qint64 lastDataVersion = -1;
  bool processingQueued = false;

  using Memo = QHash<QString, std::optional<ValueMap>>;

  ~Impl() {
    context.reset();  // no timer or queued delivery runs after this
    for (QSqlQuery* q : statements) delete q;
    statements.clear();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
  }

  // ---- SQL helpers -------------------------------------------------------------

  [[noreturn]] void sqlFailure(const QSqlError& e) const {
    throwStoreError(ErrorCode::Unavailable, QStringLiteral("The document database failed: %1").arg(e.text()));
  }

  QSqlQuery& stmt(const QString& sql) {
    auto it = statements.find(sql);
    if (it != statements.end()) return **it;
    auto* q = new QSqlQuery(db);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
      const QSqlError e = q->lastError();
      delete q;
      sqlFailure(e);
    }
    statements.insert(sql, q);
    return *q;
  }

  // Runs a cached statement with positional values.
  QSqlQuery& run(const QString& sql, const QVariantList& values) {
    QSqlQuery& q = stmt(sql);
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) {
      const QSqlError e = q.lastError();
      q.finish();
      sqlFailure(e);
    }
    return q;
  }

  void execPlain(const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) sqlFailure(q.lastError());
  }

  void open() {
    // The shop's documents are for the user running the program alone.
    makePrivateFolder(options.dataFolder);
    path = QDir(options.dataFolder).filePath(options.fileName);
    makePrivateFile(path);
    makePrivateFile(path + QStringLiteral("-wal"), false);
    makePrivateFile(path + QStringLiteral("-shm"), false);
    connectionName = QStringLiteral("zk_document_store_%1").arg(++gConnectionCounter);
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) sqlFailure(db.lastError());
    execPlain(QStringLiteral("PRAGMA journal_mode=WAL"));
    // WAL with NORMAL keeps the file consistent through any crash; a power cut
    // can lose the last commits (FULL costs a disk flush of ~5 ms per commit).
    execPlain(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Reads come from memory-mapped pages instead of one system call per page.
    execPlain(QStringLiteral("PRAGMA mmap_size=1073741824"));
    execPlain(QStringLiteral("PRAGMA cache_size=-32768"));
    execPlain(QStringLiteral("PRAGMA foreign_keys=OFF"));
    execPlain(QStringLiteral("BEGIN IMMEDIATE"));
    try {
      execPlain(QStringLiteral(
          "CREATE TABLE IF NOT EXISTS documents (parent TEXT NOT NULL, id TEXT NOT NULL, data BLOB NOT NULL,"
          " version INTEGER NOT NULL, created INTEGER NOT NULL, updated INTEGER NOT NULL,"
          " PRIMARY KEY (parent, id)) WITHOUT ROWID"));
      execPlain(QStringLiteral(
          "CREATE TABLE IF NOT EXISTS field_index (parent TEXT NOT NULL, field TEXT NOT NULL,"
          " value BLOB NOT NULL, id TEXT NOT NULL, PRIMARY KEY (parent, field, value, id)) WITHOUT ROWID"));
      execPlain(QStringLiteral(
          "CREATE TABLE IF NOT EXISTS array_index (parent TEXT NOT NULL, field TEXT NOT NULL,"
          " value BLOB NOT NULL, id TEXT NOT NULL, PRIMARY KEY (parent, field, value, id)) WITHOUT ROWID"));
      execPlain(QStringLiteral(
          "CREATE TABLE IF NOT EXISTS collections (parent TEXT PRIMARY KEY, group_id TEXT NOT NULL) WITHOUT ROWID"));
      execPlain(QStringLiteral("CREATE INDEX IF NOT EXISTS collections_by_group ON collections(group_id)"));
      execPlain(QStringLiteral(
          "CREATE TABLE IF NOT EXISTS changes (seq INTEGER PRIMARY KEY AUTOINCREMENT, parent TEXT NOT NULL,"
          " id TEXT NOT NULL)"));
      execPlain(QStringLiteral("PRAGMA user_version=1"));
      execPlain(QStringLiteral("COMMIT"));
    } catch (...) {
      QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
      throw;
    }
  }

  Timestamp now() const { return options.clock ? options.clock() : systemNow(); }

  // ---- documents -----------------------------------------------------------------

  std::optional<StoredDoc> loadDoc(const QString& parent, const QString& id) {
    QSqlQuery& q = run(QStringLiteral("SELECT data, version FROM documents WHERE parent = ? AND id = ?"),
                       {parent, id});
    std::optional<StoredDoc> out;
    if (q.next()) out = StoredDoc{decodeDocument(q.value(0).toByteArray()), q.value(1).toLongLong()};
    q.finish();
    return out;
  }

  std::optional<StoredDoc> loadDoc(const QString& docPath) {
    const auto [parent, id] = splitDocPath(docPath);
    return loadDoc(parent, id);
  }

  std::int64_t currentVersion(const QString& docPath) {
    const auto [parent, id] = splitDocPath(docPath);
    QSqlQuery& q = run(QStringLiteral("SELECT version FROM documents WHERE parent = ? AND id = ?"), {parent, id});
    const std::int64_t v = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return v;
  }

  DocumentSnapshot snapshotOf(const QString& docPath, std::optional<StoredDoc> stored, bool fromCache) {
    DocumentSnapshot s;
    s.path = docPath;
    s.id = splitDocPath(docPath).second;
    s.metadata.fromCache = fromCache;
    if (stored) {
      s.exists = true;
      s.data = std::move(stored->data);
      s.revision = stored->version;
    }
    return s;
  }

  // ---- access rules ----------------------------------------------------------------

  bool allowed(AccessRequest& r, Memo& memo) {
    r.uid = self->currentUserId();
    r.getDocument = [this, &memo](const QString& p) -> std::optional<ValueMap> {
      auto it = memo.find(p);
      if (it != memo.end()) return *it;
      std::optional<ValueMap> data;
      if (std::optional<StoredDoc> d = loadDoc(p)) data = std::move(d->data);
      memo.insert(p, data);
      return data;
    };
    return options.rules.allows(r);
  }

  void check(AccessOp op, const QString& docPath, const ValueMap* resource, const ValueMap* newData,
             Memo& memo) {
    if (options.uncheckedAdminAccess) return;
    AccessRequest r = AccessRequest::forDocument(op, docPath);
    r.resource = resource;
    r.newData = newData;
    if (!allowed(r, memo)) permissionDenied();
  }

  // A list or count is judged by what the query asks, before it runs, so its
  // answer never tells what it would have found.
  void checkQuery(const QuerySpec& querySpec, Memo& memo) {
    if (options.uncheckedAdminAccess) return;
    ValueMap fixed;
    AccessRequest r = AccessRequest::forQuery(querySpec, fixed);
    if (!allowed(r, memo)) permissionDenied();
  }

  // Every document a judged query returns must pass the rules as well; a rule
  // that passed the query but refuses one of its documents refuses the whole
  // answer.
  void checkResult(const QuerySpec& querySpec, const QString& docPath, const ValueMap& data, Memo& memo) {
    if (options.uncheckedAdminAccess) return;
    AccessRequest r = AccessRequest::forDocument(AccessOp::List, docPath);
    r.resource = &data;
    r.query = &querySpec;
    if (!allowed(r, memo)) permissionDenied();
  }

  // ---- reads -------------------------------------------------------------------------

  DocumentSnapshot readDocument(const QString& docPath, Source source) {
    validateDocumentPath(docPath);
    if (!online && source == Source::Server) offline();
    std::optional<StoredDoc> stored = loadDoc(docPath);
    Memo memo;
    check(AccessOp::Get, docPath, stored ? &stored->data : nullptr, nullptr, memo);
    return snapshotOf(docPath, std::move(stored), source == Source::Cache || !online);
  }

  struct Row {
    std::vector<QByteArray> keys;
    DocumentSnapshot snap;  // data decoded only once the row is in the result
    QByteArray blob;
  };

  struct Collector {
    const NormalizedQuery& q;
    std::vector<Row> rows;
    bool fromCache = false;

    // Whether the candidate was accepted.
    bool offer(const QString& parent, const QString& id, const QByteArray& blob, std::int64_t version) {
      const QString docPath = parent + QLatin1Char('/') + id;
      const ValueMap fields = decodeFields(blob, q.fieldsUsed);
      if (!matchesFilters(q, docPath, fields)) return false;
      std::optional<std::vector<QByteArray>> keys = orderKeys(q, docPath, fields);
      if (!keys || !withinCursors(q, *keys)) return false;
      Row row;
      row.keys = std::move(*keys);
      row.blob = blob;
      row.snap.path = docPath;
      row.snap.id = id;
      row.snap.exists = true;
      row.snap.revision = version;
      row.snap.metadata.fromCache = fromCache;
      rows.push_back(std::move(row));
      return true;
    }
  };

  // The filters that can drive or probe an index lookup.
  struct IndexSource {
    const ResolvedFilter* filter;
    bool array;
    std::vector<QByteArray> keys;  // index keys
  };

  static std::vector<IndexSource> sourcesOf(const NormalizedQuery& q) {
    std::vector<IndexSource> out;
    for (const ResolvedFilter& r : q.filters) {
      if (r.filter.field.isDocumentId()) continue;
      switch (r.filter.op) {
        case FilterOp::Equal: out.push_back({&r, false, {indexKey(r.key)}}); break;
        case FilterOp::ArrayContains: out.push_back({&r, true, {indexKey(r.key)}}); break;
        case FilterOp::In:
        case FilterOp::ArrayContainsAny: {
          IndexSource s{&r, r.filter.op == FilterOp::ArrayContainsAny, {}};
          QSet<QByteArray> seen;
          for (const QByteArray& k : r.keySet) {
            const QByteArray ik = indexKey(k);
            if (!seen.contains(ik)) {
              seen.insert(ik);
              s.keys.push_back(ik);
            }
          }
          std::sort(s.keys.begin(), s.keys.end());
          out.push_back(std::move(s));
          break;
        }
        default: break;
      }
    }
    return out;
  }

  static QString placeholders(size_t n) {
    QStringList p;
    for (size_t i = 0; i < n; ++i) p << QStringLiteral("?");
    return p.join(QLatin1Char(','));
  }

  // "AND EXISTS (...)" probes for every source, against the row alias.
  static void appendProbes(const std::vector<IndexSource>& sources, const IndexSource* skip, const QString& alias,
                           QString& sql, QVariantList& values) {
    for (const IndexSource& s : sources) {
      if (&s == skip) continue;
      sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 p WHERE p.parent = %2.parent AND p.field = ?"
                            " AND p.value IN (%3) AND p.id = %2.id)")
                 .arg(s.array ? QStringLiteral("array_index") : QStringLiteral("field_index"), alias,
                      placeholders(s.keys.size()));
      values << fieldName(s.filter->filter.field.segments());
      for (const QByteArray& k : s.keys) values << k;
    }
  }

  int estimate(const QString& parent, const IndexSource& s, int cap) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE parent = ? AND field = ?"
                                 " AND value IN (%2) LIMIT %3)")
                      .arg(s.array ? QStringLiteral("array_index") : QStringLiteral("field_index"),
                           placeholders(s.keys.size()))
                      .arg(cap);
    QVariantList values{parent, fieldName(s.filter->filter.field.segments())};
    for (const QByteArray& k : s.keys) values << k;
    QSqlQuery& q = run(sql, values);
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
  }

  // Candidates of one collection, offered to the collector. Stops early when
  // the walk order guarantees the rest cannot make it into the result.
  void collectFrom(const NormalizedQuery& q, const QString& parent, Collector& c) {
    const std::vector<IndexSource> sources = sourcesOf(q);
    const QueryOrder& first = q.orders.front();
    const std::optional<int> limit = q.limit;
    const size_t startRows = c.rows.size();
    auto enough = [&] { return limit && c.rows.size() - startRows >= static_cast<size_t>(*limit); };

    // Document-id equality or membership: direct lookups.
    for (const ResolvedFilter& r : q.filters) {
      if (!r.filter.field.isDocumentId()) continue;
      if (r.filter.op != FilterOp::Equal && r.filter.op != FilterOp::In) continue;
      const ValueList ids = r.filter.op == FilterOp::Equal ? ValueList{r.filter.value} : r.filter.value.asList();
      QSet<QString> seen;
      for (const Value& idv : ids) {
        QString p = idv.toString();
        if (!q.querySpec.isGroup() && !p.contains(QLatin1Char('/'))) p = parent + QLatin1Char('/') + p;
        const auto [docParent, id] = splitDocPath(p);
        if (docParent != parent || seen.contains(id)) continue;
        seen.insert(id);
        QSqlQuery& s = run(QStringLiteral("SELECT data, version FROM documents WHERE parent = ? AND id = ?"),
                           {parent, id});
        if (s.next()) {
          const QByteArray blob = s.value(0).toByteArray();
          const std::int64_t version = s.value(1).toLongLong();
          s.finish();
          c.offer(parent, id, blob, version);
        } else {
          s.finish();
        }
      }
      return;
    }

    const IndexSource* best = nullptr;
    int bestCount = 0;
    for (const IndexSource& s : sources) {
      const int n = estimate(parent, s, kSmallSourceLimit + 1);
      if (!best || n < bestCount) {
        best = &s;
        bestCount = n;
      }
      if (n == 0) break;
    }

    QString sql;
    QVariantList values;
    if (best && bestCount <= kSmallSourceLimit) {
      // A small equality source: read it whole.
      sql = QStringLiteral("SELECT s.id, d.data, d.version FROM %1 s CROSS JOIN documents d"
                           " ON d.parent = s.parent AND d.id = s.id"
                           " WHERE s.parent = ? AND s.field = ? AND s.value IN (%2)")
                .arg(best->array ? QStringLiteral("array_index") : QStringLiteral("field_index"),
                     placeholders(best->keys.size()));
      values << parent << fieldName(best->filter->filter.field.segments());
      for (const QByteArray& k : best->keys) values << k;
      appendProbes(sources, best, QStringLiteral("s"), sql, values);
      QSqlQuery& r = run(sql, values);
      std::vector<std::tuple<QString, QByteArray, std::int64_t>> found;
      QSet<QString> seen;
      while (r.next()) {
        const QString id = r.value(0).toString();
        if (seen.contains(id)) continue;
        seen.insert(id);
        found.emplace_back(id, r.value(1).toByteArray(), r.value(2).toLongLong());
      }
      r.finish();
      for (const auto& [id, blob, version] : found) c.offer(parent, id, blob, version);
      return;
    }

    if (!first.field.isDocumentId()) {
      // Walk the index of the first ordering, in its direction, probing the
      // equality filters; ties on the walked key are completed before stopping.
      const QString field = fieldName(first.field.segments());
      std::optional<QByteArray> lower, upper;
      auto raiseLower = [&](const QByteArray& k) { if (!lower || k > *lower) lower = k; };
      auto reduceUpper = [&](const QByteArray& k) { if (!upper || k < *upper) upper = k; };
      for (const ResolvedFilter& r : q.filters) {
        if (!(r.filter.field == first.field)) continue;
        const QByteArray type(1, static_cast<char>(r.typeClass));
        const QByteArray nextType(1, static_cast<char>(r.typeClass + 1));
        switch (r.filter.op) {
          case FilterOp::Equal: raiseLower(indexKey(r.key)); reduceUpper(indexKey(r.key)); break;
          case FilterOp::Greater:
          case FilterOp::GreaterOrEqual: raiseLower(indexKey(r.key)); reduceUpper(nextType); break;
          case FilterOp::Less:
          case FilterOp::LessOrEqual: raiseLower(type); reduceUpper(indexKey(r.key)); break;
          case FilterOp::In: {
            QByteArray lo, hi;
            bool firstKey = true;
            for (const QByteArray& k : r.keySet) {
              if (firstKey || k < lo) lo = k;
              if (firstKey || k > hi) hi = k;
              firstKey = false;
            }
            raiseLower(indexKey(lo));
            reduceUpper(indexKey(hi));
            break;
          }
          default: break;
        }
      }
      if (q.start && !q.start->keys.empty()) {
        const QByteArray k = indexKey(q.start->keys.front());
        first.descending ? reduceUpper(k) : raiseLower(k);
      }
      if (q.end && !q.end->keys.empty()) {
        const QByteArray k = indexKey(q.end->keys.front());
        first.descending ? raiseLower(k) : reduceUpper(k);
      }
      sql = QStringLiteral("SELECT o.value, o.id, d.data, d.version FROM field_index o CROSS JOIN documents d"
                           " ON d.parent = o.parent AND d.id = o.id WHERE o.parent = ? AND o.field = ?");
      values << parent << field;
      if (lower) {
        sql += QStringLiteral(" AND o.value >= ?");
        values << *lower;
      }
      if (upper) {
        sql += QStringLiteral(" AND o.value <= ?");
        values << *upper;
      }
      appendProbes(sources, nullptr, QStringLiteral("o"), sql, values);
      sql += first.descending ? QStringLiteral(" ORDER BY o.value DESC, o.id DESC")
                              : QStringLiteral(" ORDER BY o.value, o.id");
      QSqlQuery& r = run(sql, values);
      QByteArray lastAcceptedKey;
      bool haveAccepted = false;
      while (r.next()) {
        const QByteArray walked = r.value(0).toByteArray();
        if (enough() && haveAccepted && walked != lastAcceptedKey) break;
        if (c.offer(parent, r.value(1).toString(), r.value(2).toByteArray(), r.value(3).toLongLong())) {
          lastAcceptedKey = walked;
          haveAccepted = true;
        }
      }
      r.finish();
      return;
    }

    // Ordered by the document name only: walk the collection by id.
    sql = QStringLiteral("SELECT d.id, d.data, d.version FROM documents d WHERE d.parent = ?");
    values << parent;
    appendProbes(sources, nullptr, QStringLiteral("d"), sql, values);
    sql += first.descending ? QStringLiteral(" ORDER BY d.id DESC") : QStringLiteral(" ORDER BY d.id");
    QSqlQuery& r = run(sql, values);
    while (r.next()) {
      if (enough()) break;
      c.offer(parent, r.value(0).toString(), r.value(1).toByteArray(), r.value(2).toLongLong());
    }
    r.finish();
  }

  QStringList parentsOf(const QuerySpec& querySpec) {
    if (!querySpec.isGroup()) return {querySpec.collectionPath};
    QStringList out;
    QSqlQuery& q = run(QStringLiteral("SELECT parent FROM collections WHERE group_id = ? ORDER BY parent"),
                       {querySpec.collectionGroup});
    while (q.next()) out << q.value(0).toString();
    q.finish();
    return out;
  }

  std::vector<DocumentSnapshot> execute(const QuerySpec& querySpec, bool fromCache) {
    if (!querySpec.isGroup()) validateCollectionPath(querySpec.collectionPath);
    const NormalizedQuery q = normalizeQuery(querySpec);
    Memo memo;
    checkQuery(querySpec, memo);
    Collector c{q, {}, fromCache};
    for (const QString& parent : parentsOf(querySpec)) collectFrom(q, parent, c);
    std::stable_sort(c.rows.begin(), c.rows.end(),
                     [&](const Row& a, const Row& b) { return compareOrderKeys(q, a.keys, b.keys) < 0; });
    if (q.limit && c.rows.size() > static_cast<size_t>(*q.limit)) c.rows.resize(static_cast<size_t>(*q.limit));
    if (q.reverseResult) std::reverse(c.rows.begin(), c.rows.end());
    std::vector<DocumentSnapshot> docs;
    docs.reserve(c.rows.size());
    for (Row& row : c.rows) {
      row.snap.data = decodeDocument(row.blob);
      checkResult(querySpec, row.snap.path, row.snap.data, memo);
      docs.push_back(std::move(row.snap));
    }
    return docs;
  }

  std::int64_t count(const QuerySpec& querySpec) {
    if (!querySpec.isGroup()) validateCollectionPath(querySpec.collectionPath);
    const NormalizedQuery q = normalizeQuery(querySpec);
    // Plain equality filters with short values on one collection are counted
    // from the index alone.
    bool indexOnly = !querySpec.isGroup() && querySpec.orders.empty() && !querySpec.start && !querySpec.end;
    for (const ResolvedFilter& r : q.filters) {
      if (r.filter.field.isDocumentId() || r.filter.op != FilterOp::Equal || r.key.size() >= kIndexKeyLimit) {
        indexOnly = false;
      }
    }
    if (!indexOnly) return static_cast<std::int64_t>(execute(querySpec, !online).size());

    Memo memo;
    checkQuery(querySpec, memo);
    const std::vector<IndexSource> sources = sourcesOf(q);
    QString sql;
    QVariantList values;
    if (sources.empty()) {
      sql = QStringLiteral("SELECT COUNT(*) FROM documents d WHERE d.parent = ?");
      values << querySpec.collectionPath;
    } else {
      const IndexSource& driver = sources.front();
      sql = QStringLiteral("SELECT COUNT(*) FROM field_index s WHERE s.parent = ? AND s.field = ? AND s.value = ?");
      values << querySpec.collectionPath << fieldName(driver.filter->filter.field.segments()) << driver.keys.front();
      appendProbes(sources, &driver, QStringLiteral("s"), sql, values);
    }
    QSqlQuery& r = run(sql, values);
    std::int64_t n = r.next() ? r.value(0).toLongLong() : 0;
    r.finish();
    if (querySpec.limit) n = std::min<std::int64_t>(n, *querySpec.limit);
    return n;
  }

  // ---- writes ------------------------------------------------------------------------

  void writeIndex(const QString& parent, const QString& id, const ValueMap* oldData, const ValueMap* newData) {
    std::set<IndexEntry> oldFields, oldArrays, newFields, newArrays;
    if (oldData) collectEntries(*oldData, QString(), oldFields, oldArrays);
    if (newData) collectEntries(*newData, QString(), newFields, newArrays);
    auto sync = [&](const std::set<IndexEntry>& before, const std::set<IndexEntry>& after, const QString& table) {
      const QString del = QStringLiteral("DELETE FROM %1 WHERE parent = ? AND field = ? AND value = ? AND id = ?").arg(table);
      const QString ins = QStringLiteral("INSERT OR REPLACE INTO %1 (parent, field, value, id) VALUES (?, ?, ?, ?)").arg(table);
      for (const IndexEntry& e : before) {
        if (!after.count(e)) run(del, {parent, e.first, e.second, id}).finish();
      }
      for (const IndexEntry& e : after) {
        if (!before.count(e)) run(ins, {parent, e.first, e.second, id}).finish();
      }
    };
    sync(oldFields, newFields, QStringLiteral("field_index"));
    sync(oldArrays, newArrays, QStringLiteral("array_index"));
  }

  void applyOne(const WriteOp& op, const Timestamp& commitTime, Memo& memo) {
    validateDocumentPath(op.path);
    const auto [parent, id] = splitDocPath(op.path);
    std::optional<StoredDoc> old = loadDoc(parent, id);
    if (op.kind == WriteOp::Kind::Delete) {
      check(AccessOp::Delete, op.path, old ? &old->data : nullptr, nullptr, memo);
      if (!old) return;  // deleting a missing document changes nothing
    }
    ValueMap next;
    if (op.kind != WriteOp::Kind::Delete) {
      next = applyWrite(op, old, commitTime);
      if (nestingDepth(next, kMaxNestingDepth) > kMaxNestingDepth) tooDeep(op.path);
      check(old ? AccessOp::Update : AccessOp::Create, op.path, old ? &old->data : nullptr, &next, memo);
    }
    QSqlQuery& log = run(QStringLiteral("INSERT INTO changes (parent, id) VALUES (?, ?)"), {parent, id});
    const std::int64_t seq = log.lastInsertId().toLongLong();
    log.finish();
    const std::int64_t micros = commitTime.toMicros();
    if (op.kind == WriteOp::Kind::Delete) {
      run(QStringLiteral("DELETE FROM documents WHERE parent = ? AND id = ?"), {parent, id}).finish();
      writeIndex(parent, id, &old->data, nullptr);
    } else {
      const QByteArray blob = encodeDocument(next);
      if (blob.size() > kMaxDocumentBytes) {
        throwStoreError(ErrorCode::InvalidArgument,
                        QStringLiteral("The document %1 is larger than 1 MiB.").arg(op.path));
      }
      if (old) {
        run(QStringLiteral("UPDATE documents SET data = ?, version = ?, updated = ? WHERE parent = ? AND id = ?"),
            {blob, QVariant::fromValue<qint64>(seq), QVariant::fromValue<qint64>(micros), parent, id})
            .finish();
      } else {
        run(QStringLiteral("INSERT INTO documents (parent, id, data, version, created, updated)"
                           " VALUES (?, ?, ?, ?, ?, ?)"),
            {parent, id, blob, QVariant::fromValue<qint64>(seq), QVariant::fromValue<qint64>(micros),
             QVariant::fromValue<qint64>(micros)})
            .finish();
        run(QStringLiteral("INSERT OR IGNORE INTO collections (parent, group_id) VALUES (?, ?)"),
            {parent, groupOf(parent)})
            .finish();
      }
      writeIndex(parent, id, old ? &old->data : nullptr, &next);
    }
    memo.remove(op.path);
    if (seq % 1000 == 0) {
      run(QStringLiteral("DELETE FROM changes WHERE seq <= ?"), {QVariant::fromValue<qint64>(seq - kChangeLogKeep)})
          .finish();
    }
  }

  // Commits atomically; false when a read of the transaction changed since.
  bool commit(const std::vector<WriteOp>& writes, const std::vector<Transaction::Read>* reads) {
    if (!online) offline();
    if (writes.size() > static_cast<size_t>(kMaxWritesPerBatch)) {
      throwStoreError(ErrorCode::InvalidArgument,
                      QStringLiteral("At most %1 writes can be committed together.").arg(kMaxWritesPerBatch));
    }
    for (const WriteOp& op : writes) {
      validateDocumentPath(op.path);
      checkIncomingDepth(op);
    }
    {
      QSqlQuery& begin = stmt(QStringLiteral("BEGIN IMMEDIATE"));
      if (!begin.exec()) {
        const QSqlError e = begin.lastError();
        begin.finish();
        if (reads) return false;  // another program holds the write lock: try again
        sqlFailure(e);
      }
      begin.finish();
    }
    try {
      if (reads) {
        for (const Transaction::Read& r : *reads) {
          if (currentVersion(r.path) != r.revision) {
            execPlain(QStringLiteral("ROLLBACK"));
            return false;
          }
        }
      }
      const Timestamp commitTime = Timestamp::fromMicros(now().toMicros());
      Memo memo;
      for (const WriteOp& op : writes) applyOne(op, commitTime, memo);
      QSqlQuery& end = stmt(QStringLiteral("COMMIT"));
      if (!end.exec()) {
        const QSqlError e = end.lastError();
        end.finish();
        sqlFailure(e);
      }
      end.finish();
    } catch (...) {
      QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
      throw;
    }
    if (!writes.empty()) scheduleProcessing();
    return true;
  }

  // ---- listeners ------------------------------------------------------------------------

  std::int64_t maxSeq() {
    QSqlQuery& q = run(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM changes"), {});
    const std::int64_t v = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return v;
  }

  qint64 dataVersion() {
    QSqlQuery& q = run(QStringLiteral("PRAGMA data_version"), {});
    const qint64 v = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return v;
  }

  void scheduleProcessing() {
    if (listeners.empty() || processingQueued) return;
    processingQueued = true;
    QTimer::singleShot(0, context.get(), [this] {
      processingQueued = false;
      processChanges(false);
    });
  }

  void startPolling() {
    if (!pollTimer) {
      pollTimer = new QTimer(context.get());
      pollTimer->setInterval(options.pollIntervalMs);
      QObject::connect(pollTimer, &QTimer::timeout, context.get(), [this] { poll(); });
    }
    if (!pollTimer->isActive()) {
      lastSeq = maxSeq();
      lastDataVersion = dataVersion();
      pollTimer->start();
    }
  }

  void poll() {
    try {
      const qint64 v = dataVersion();
      if (v == lastDataVersion) return;
      lastDataVersion = v;
      processChanges(false);
    } catch (const BackendException& e) {
      qWarning() << "Document store poll failed:" << e.message();
    }
  }

  void processChanges(bool everything) {
    if (listeners.empty()) return;
    QSet<QString> paths;
    QSet<QString> parents;
    try {
      QSqlQuery& q = run(QStringLiteral("SELECT seq, parent, id FROM changes WHERE seq > ? ORDER BY seq"),
                         {QVariant::fromValue<qint64>(lastSeq)});
      bool firstRow = true;
      while (q.next()) {
        const std::int64_t seq = q.value(0).toLongLong();
        if (firstRow && seq != lastSeq + 1) everything = true;  // the log was pruned past us
        firstRow = false;
        lastSeq = seq;
        const QString parent = q.value(1).toString();
        parents.insert(parent);
        paths.insert(parent + QLatin1Char('/') + q.value(2).toString());
      }
      q.finish();
    } catch (const BackendException& e) {
      qWarning() << "Document store change log failed:" << e.message();
      return;
    }
    if (!everything && paths.isEmpty()) return;
    std::vector<std::shared_ptr<ListenerEntry>> affected;
    for (const auto& [id, entry] : listeners) {
      if (!entry->active || !entry->delivered) continue;
      bool hit = everything;
      if (!hit && !entry->isQuery) hit = paths.contains(entry->docPath);
      if (!hit && entry->isQuery) {
        for (const QString& p : parents) {
          if (inScope(entry->querySpec, p)) {
            hit = true;
            break;
          }
        }
      }
      if (hit) affected.push_back(entry);
    }
    // A listener may close the store from its callback: stop then.
    QPointer<QObject> alive = context.get();
    for (const auto& entry : affected) {
      evaluate(entry);
      if (!alive) return;
    }
  }

  void finishWithError(const std::shared_ptr<ListenerEntry>& entry, const BackendException& e) {
    entry->active = false;
    listeners.erase(entry->id);
    if (entry->onError) deliver([&] { entry->onError(e); });
  }

  template <typename F>
  static void deliver(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      qWarning() << "A document store listener threw:" << e.what();
    } catch (...) {
      qWarning() << "A document store listener threw.";
    }
  }

  void evaluate(const std::shared_ptr<ListenerEntry>& entry) {
    if (!entry->active) return;
    const bool fromCache = !online;
    if (!entry->isQuery) {
      DocumentSnapshot snap;
      try {
        std::optional<StoredDoc> stored = loadDoc(entry->docPath);
        Memo memo;
        check(AccessOp::Get, entry->docPath, stored ? &stored->data : nullptr, nullptr, memo);
        snap = snapshotOf(entry->docPath, std::move(stored), fromCache);
      } catch (const BackendException& e) {
        finishWithError(entry, e);
        return;
      }
      if (entry->delivered && snap.revision == entry->lastDoc.revision && fromCache == entry->lastFromCache) return;
      entry->delivered = true;
      entry->lastFromCache = fromCache;
      entry->lastDoc = snap;
      deliver([&] { entry->onDoc(snap); });
      return;
    }
    QuerySnapshot snap;
    try {
      snap.docs = execute(entry->querySpec, fromCache);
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
    deliver([&] { entry->onQuery(snap); });
  }

  ListenerRegistration addListener(std::shared_ptr<ListenerEntry> entry) {
    entry->id = nextListenerId++;
    startPolling();
    listeners.emplace(entry->id, entry);
    std::weak_ptr<ListenerEntry> weak = entry;
    QTimer::singleShot(0, context.get(), [this, weak] {
      if (auto e = weak.lock()) {
        if (!e->delivered) evaluate(e);
      }
    });
    QPointer<QObject> alive = context.get();
    return ListenerRegistration([this, weak, alive] {
      auto e = weak.lock();
      if (!e) return;
      e->active = false;
      if (!alive) return;
      listeners.erase(e->id);
      if (listeners.empty() && pollTimer) pollTimer->stop();
    });
  }
};

EmbeddedDocumentStore::EmbeddedDocumentStore(Options options) : d(std::make_unique<Impl>()) {
  d->self = this;
  d->options = std::move(options);
  d->open();
}

EmbeddedDocumentStore::~EmbeddedDocumentStore() = default;

AccessRules& EmbeddedDocumentStore::accessRules() { return d->options.rules; }

void EmbeddedDocumentStore::setOnline(bool online) {
  if (d->online == online) return;
  d->online = online;
  // Listeners tell the new state through their snapshots' fromCache.
  if (!d->listeners.empty()) {
    QTimer::singleShot(0, d->context.get(), [impl = d.get()] { impl->processChanges(true); });
  }
}

bool EmbeddedDocumentStore::isOnline() const { return d->online; }

QString EmbeddedDocumentStore::databasePath() const { return d->path; }

QCoro::Task<DocumentSnapshot> EmbeddedDocumentStore::getDocument(QString path, Source source) {
  co_return d->readDocument(path, source);
}

QCoro::Task<QuerySnapshot> EmbeddedDocumentStore::runQuery(QuerySpec querySpec, Source source) {
  if (!d->online && source == Source::Server) offline();
  QuerySnapshot snap;
  snap.metadata.fromCache = source == Source::Cache || !d->online;
  snap.docs = d->execute(querySpec, snap.metadata.fromCache);
  snap.docChanges = diffResults({}, snap.docs);
  co_return snap;
}

QCoro::Task<std::int64_t> EmbeddedDocumentStore::runCount(QuerySpec querySpec) {
  if (!d->online) offline();  // an aggregate is answered by the server only
  co_return d->count(querySpec);
}

QCoro::Task<void> EmbeddedDocumentStore::commitWrites(std::vector<WriteOp> writes) {
  d->commit(writes, nullptr);
  co_return;
}

QCoro::Task<bool> EmbeddedDocumentStore::commitTransaction(std::vector<Transaction::Read> reads,
                                                           std::vector<WriteOp> writes) {
  co_return d->commit(writes, &reads);
}

ListenerRegistration EmbeddedDocumentStore::listenDocument(const QString& path, DocumentListener onNext,
                                                           ErrorListener onError) {
  validateDocumentPath(path);
  auto entry = std::make_shared<ListenerEntry>();
  entry->docPath = path;
  entry->onDoc = std::move(onNext);
  entry->onError = std::move(onError);
  return d->addListener(std::move(entry));
}

ListenerRegistration EmbeddedDocumentStore::listenQuery(const QuerySpec& querySpec, QueryListener onNext,
                                                        ErrorListener onError) {
  if (!querySpec.isGroup()) validateCollectionPath(querySpec.collectionPath);
  normalizeQuery(querySpec);  // an invalid query fails here, not in the listener
  auto entry = std::make_shared<ListenerEntry>();
  entry->isQuery = true;
  entry->querySpec = querySpec;
  entry->onQuery = std::move(onNext);
  entry->onError = std::move(onError);
  return d->addListener(std::move(entry));
}

}  // namespace zk::backend
