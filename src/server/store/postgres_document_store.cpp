#include "server/store/postgres_document_store.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include <qcoro/qcorofuture.h>

#include "platform/backend/store/apply_write.h"
#include "platform/backend/store/composite_plan.h"
#include "platform/backend/store/listener_registry.h"
#include "platform/backend/store/query_matcher.h"
#include "platform/backend/store/value_codec.h"
#include "server/store/document_json.h"
#include "server/store/postgres_database.h"

namespace zk::server {

using namespace backend;
using namespace backend::store;

// Named rather than anonymous: the store's Impl holds these types.
namespace postgres_store {

constexpr int kMaxDocumentBytes = 1'048'576;
// Index entries of PostgreSQL hold about 2.7 kB; a path stays well below.
constexpr int kMaxPathBytes = 1'500;
// A notification carries at most 8000 bytes.
constexpr int kMaxNotifiedPathBytes = 7'000;
// A walk of an ordered index first reads this many rows beyond the limit
// when the matcher may drop some of those it reads (filters, cursors).
constexpr int kWalkMargin = 8;
// A filter's key source of at most this many documents is read whole rather
// than walking the ordering's index.
constexpr int kSmallSource = 400;

struct Stored {
  std::int64_t revision = 0;
  ValueMap data;
};

std::pair<QString, QString> splitDocumentPath(const QString& path) {
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return {path.left(slash), path.mid(slash + 1)};
}

QString collectionIdOf(const QString& collectionPath) {
  return collectionPath.mid(collectionPath.lastIndexOf(QLatin1Char('/')) + 1);
}

[[noreturn]] void deniedAccess() {
  throwStoreError(ErrorCode::PermissionDenied, QStringLiteral("Missing or insufficient permissions."));
}

// Text the database can keep and index: no U+0000, not too long.
void checkStorableText(const QString& text, const char* what) {
  if (text.contains(QChar(0)) || text.toUtf8().size() > kMaxPathBytes) {
    throwStoreError(ErrorCode::InvalidArgument,
                    QStringLiteral("The %1 \"%2\" holds a NUL character or is too long.")
                        .arg(QString::fromLatin1(what), text.left(80)));
  }
}

Timestamp systemClock() { return Timestamp::fromMicros(QDateTime::currentMSecsSinceEpoch() * 1000); }

// One SQL statement being built: its text and its parameters.
struct Statement {
  QByteArray sql;
  pg::Params params;
  QByteArray text(const QString& s) { return params.text(s).last(); }
  QByteArray bytes(const QByteArray& b) { return params.bytes(b).last(); }
  QByteArray boolean(bool b) { return params.boolean(b).last(); }
  QByteArray int8(std::int64_t v) { return params.int8(v).last(); }
};

// What a query's filters on top-level fields ask of the key index: an
// equality or membership on a field (or on its list's elements).
struct KeySource {
  QString field;
  bool element = false;
  std::vector<QByteArray> keys;
};

// indexed: the fields whose keys the query's collection keeps (null: all);
// a filter on another is matched in memory only.
std::vector<KeySource> keySourcesOf(const NormalizedQuery& q, const QSet<QString>* indexed) {
  std::vector<KeySource> out;
  for (const ResolvedFilter& r : q.filters) {
    if (r.filter.field.isDocumentId() || r.filter.field.segments().size() != 1) continue;
    KeySource s;
    s.field = r.filter.field.segments().front();
    if (indexed && !indexed->contains(s.field)) continue;
    switch (r.filter.op) {
      case FilterOp::Equal: s.keys.push_back(indexKey(r.key)); break;
      case FilterOp::ArrayContains:
        s.element = true;
        s.keys.push_back(indexKey(r.key));
        break;
      case FilterOp::In:
      case FilterOp::ArrayContainsAny:
        s.element = r.filter.op == FilterOp::ArrayContainsAny;
        for (const QByteArray& k : r.keySet) s.keys.push_back(indexKey(k));
        break;
      default: continue;
    }
    std::sort(s.keys.begin(), s.keys.end());
    s.keys.erase(std::unique(s.keys.begin(), s.keys.end()), s.keys.end());
    out.push_back(std::move(s));
  }
  return out;
}

void appendKeyMatch(Statement& st, const KeySource& s, const char* alias);

void appendKeyProbes(Statement& st, const std::vector<KeySource>& sources) {
  for (const KeySource& s : sources) {
    st.sql += " AND EXISTS (SELECT 1 FROM zk_field_keys f WHERE f.path = d.path";
    appendKeyMatch(st, s, "f");
    st.sql += ')';
  }
}

// The document paths a document-id equality or membership names, when every
// value is a string; nullopt when the query has none.
std::optional<std::vector<QString>> namedPaths(const NormalizedQuery& q) {
  for (const ResolvedFilter& r : q.filters) {
    if (!r.filter.field.isDocumentId()) continue;
    if (r.filter.op != FilterOp::Equal && r.filter.op != FilterOp::In) continue;
    const ValueList values = r.filter.op == FilterOp::Equal ? ValueList{r.filter.value} : r.filter.value.asList();
    std::vector<QString> paths;
    for (const Value& v : values) {
      if (!v.isString()) return std::nullopt;
      QString p = v.toString();
      if (!q.queryPlan.isGroup() && !p.contains(QLatin1Char('/'))) p = q.queryPlan.collectionPath + QLatin1Char('/') + p;
      paths.push_back(p);
    }
    return paths;
  }
  return std::nullopt;
}

// The scope of a query in SQL: its collection, or every collection of its id.
void appendScope(Statement& st, const QueryPlan& plan, const char* alias) {
  if (plan.isGroup()) {
    st.sql += QByteArray(alias) + ".collection_id = " + st.text(plan.collectionGroup);
  } else {
    st.sql += QByteArray(alias) + ".parent = " + st.text(plan.collectionPath);
  }
}

// The SQL that finds a query's candidates. When walked, rows come in the
// order of the query's first ordering (by walkKey, the fourth column), so
// the walk may stop once the limit is reached.
// prepared: its plan does not depend on its values (a walk of one index to a
// fixed limit, documents by path), so that it is prepared and runs with the
// one plan the database keeps for it (pg::Connection::exec).
// keyedByFirstOrder: the fourth column is the first ordering's index key
// (a single top-level field), whole for most values (wholeIndexKey).
struct CandidateSql {
  Statement st;
  bool walked = false;
  bool prepared = false;
  bool keyedByFirstOrder = false;
};

// The limit of a walk. A prepared walk names it in its text: the database's
// one plan for it then knows how few rows it reads (our own number, never a
// caller's text).
void appendWalkLimit(CandidateSql& c, std::optional<int> fetchLimit) {
  if (!c.walked || !fetchLimit) {
    c.prepared = false;
    return;
  }
  c.st.sql += " LIMIT " + (c.prepared ? QByteArray::number(*fetchLimit) : c.st.int8(*fetchLimit));
}

void appendKeyMatch(Statement& st, const KeySource& s, const char* alias) {
  const QByteArray a(alias);
  st.sql += " AND " + a + ".field = " + st.text(s.field) + " AND " + a + ".element = " + st.boolean(s.element) + " AND " +
            a + ".key IN (";
  for (size_t i = 0; i < s.keys.size(); ++i) {
    if (i) st.sql += ',';
    st.sql += st.bytes(s.keys[i]);
  }
  if (s.keys.empty()) st.sql += "NULL";
  st.sql += ')';
}

// How many documents one key source holds, counted up to cap.
Statement sourceSizeSql(const QueryPlan& plan, const KeySource& s, int cap) {
  Statement st;
  st.sql = "SELECT COUNT(*) FROM (SELECT 1 FROM zk_field_keys s WHERE ";
  appendScope(st, plan, "s");
  appendKeyMatch(st, s, "s");
  st.sql += " LIMIT " + st.int8(cap) + ") AS t";
  return st;
}

// drive: the index of a small key source to read whole (then ordered in
// memory), or -1 to walk the first ordering's index.
CandidateSql candidateSql(const NormalizedQuery& q, const QSet<QString>* indexed, std::optional<int> fetchLimit,
                          int drive = -1) {
  CandidateSql c;
  Statement& st = c.st;
  const QueryPlan& plan = q.queryPlan;
  std::vector<KeySource> sources = keySourcesOf(q, indexed);
  const QueryOrder& first = q.orders.front();
  const bool byField = !first.field.isDocumentId() && first.field.segments().size() == 1 &&
                       (!indexed || indexed->contains(first.field.segments().front()));
  const bool byName = first.field.isDocumentId() && !plan.isGroup();
  const char* dir = first.descending ? " DESC" : "";

  if (std::optional<std::vector<QString>> named = namedPaths(q)) {
    st.sql = "SELECT d.path, d.revision, d.encoded, NULL::bytea FROM zk_documents d WHERE ";
    appendScope(st, plan, "d");
    st.sql += " AND d.path = ANY(" + st.params.textArray(*named).last() + "::text[])";
    c.prepared = sources.empty();
    appendKeyProbes(st, sources);
    return c;
  }

  // The rows come from the driving source's keys (s), or from the whole
  // scope; the ordered field's keys (o) give the order.
  std::optional<KeySource> driver;
  if (drive >= 0) {
    driver = sources[static_cast<size_t>(drive)];
    sources.erase(sources.begin() + drive);
  }
  const auto fromDriver = [&](const char* joined) {
    st.sql += QByteArray(" FROM zk_field_keys s") + joined + " JOIN zk_documents d ON d.path = s.path WHERE ";
    appendScope(st, plan, "s");
    appendKeyMatch(st, *driver, "s");
  };

  if (byField) {
    st.sql = "SELECT d.path, d.revision, d.encoded, o.key";
    if (driver) {
      fromDriver(" JOIN zk_field_keys o ON o.path = s.path");
    } else {
      st.sql += " FROM zk_field_keys o JOIN zk_documents d ON d.path = o.path WHERE ";
      appendScope(st, plan, "o");
    }
    st.sql += " AND o.field = " + st.text(first.field.segments().front()) + " AND o.element = false";
    // Ranges on the ordered field and the cursors bound the walk (loosely:
    // the matcher decides the edges).
    std::optional<QByteArray> lower, upper;
    auto raise = [&](const QByteArray& k) { if (!lower || k > *lower) lower = k; };
    auto reduce = [&](const QByteArray& k) { if (!upper || k < *upper) upper = k; };
    for (const ResolvedFilter& r : q.filters) {
      if (!(r.filter.field == first.field)) continue;
      const QByteArray type(1, static_cast<char>(r.typeClass));
      const QByteArray nextType(1, static_cast<char>(r.typeClass + 1));
      switch (r.filter.op) {
        case FilterOp::Equal: raise(indexKey(r.key)); reduce(indexKey(r.key)); break;
        case FilterOp::Greater:
        case FilterOp::GreaterOrEqual: raise(indexKey(r.key)); reduce(nextType); break;
        case FilterOp::Less:
        case FilterOp::LessOrEqual: raise(type); reduce(indexKey(r.key)); break;
        default: break;
      }
    }
    if (q.start && !q.start->keys.empty()) {
      const QByteArray k = indexKey(q.start->keys.front());
      first.descending ? reduce(k) : raise(k);
    }
    if (q.end && !q.end->keys.empty()) {
      const QByteArray k = indexKey(q.end->keys.front());
      first.descending ? raise(k) : reduce(k);
    }
    if (lower) st.sql += " AND o.key >= " + st.bytes(*lower);
    if (upper) st.sql += " AND o.key <= " + st.bytes(*upper);
    appendKeyProbes(st, sources);
    st.sql += QByteArray(" ORDER BY o.key") + dir + ", o.path" + dir;
    c.walked = true;
    c.keyedByFirstOrder = true;
  } else {
    st.sql = QByteArray("SELECT d.path, d.revision, d.encoded, ") + (byName ? "convert_to(d.id, 'UTF8')" : "NULL::bytea");
    if (driver) {
      fromDriver("");
    } else {
      st.sql += " FROM zk_documents d WHERE ";
      appendScope(st, plan, "d");
    }
    appendKeyProbes(st, sources);
    if (byName) {
      st.sql += QByteArray(" ORDER BY d.id") + dir;
      c.walked = true;
    }
  }
  // Filters probed row by row, or a source read whole, make the best plan
  // depend on how many documents match.
  c.prepared = !driver && sources.empty();
  appendWalkLimit(c, fetchLimit);
  return c;
}

// The SQL that walks a declared composite index: the key ranges that hold
// the query's documents, in the query's order when there is one range (an
// "in" makes several, read whole and ordered in memory). Keys and range
// starts are compared cut to the length the table keeps; the matcher drops
// what that lets through.
CandidateSql compositeSql(const QueryPlan& plan, const CompositeDef& def, bool descending,
                          const std::vector<std::pair<QByteArray, QByteArray>>& ranges, std::optional<int> fetchLimit) {
  CandidateSql c;
  Statement& st = c.st;
  st.sql = "SELECT d.path, d.revision, d.encoded, c.key FROM zk_composite_keys c JOIN zk_documents d ON d.path = c.path"
           " WHERE c.parent = " + st.text(plan.collectionPath) + " AND c.ix = " + st.int8(def.ix) + "::integer AND (";
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (i) st.sql += " OR ";
    st.sql += "(c.key >= " + st.bytes(ranges[i].first.left(PostgresDatabase::kMaxCompositeKeyBytes)) +
              " AND c.key < " + st.bytes(ranges[i].second) + ')';
  }
  if (ranges.empty()) st.sql += "false";
  st.sql += ')';
  c.walked = ranges.size() == 1;
  if (c.walked) {
    st.sql += QByteArray(" ORDER BY c.key") + (descending ? " DESC" : "") + ", c.path" + (descending ? " DESC" : "");
    c.prepared = true;
    appendWalkLimit(c, fetchLimit);
  }
  return c;
}

// A key the key index holds as the sort key itself: never cut, never only
// its type (so that one entry equals it exactly when the value equals).
bool plainIndexKey(const QByteArray& k) {
  return k.size() < kIndexKeyLimit && !k.isEmpty() && static_cast<unsigned char>(k.front()) < kSortArray;
}

// Whether the key probes of a walk (keySourcesOf) decide every filter of the
// query exactly: equalities and memberships of plain keys on indexed
// top-level fields, and nothing else.
bool keysDecideFilters(const NormalizedQuery& q, const QSet<QString>* indexed) {
  for (const ResolvedFilter& r : q.filters) {
    if (r.filter.field.isDocumentId() || r.filter.field.segments().size() != 1) return false;
    if (indexed && !indexed->contains(r.filter.field.segments().front())) return false;
    if (r.filter.op == FilterOp::Equal) {
      if (!plainIndexKey(r.key)) return false;
    } else if (r.filter.op == FilterOp::In) {
      for (const QByteArray& k : r.keySet) {
        if (!plainIndexKey(k)) return false;
      }
    } else {
      return false;
    }
  }
  return true;
}

// The top-level fields of the query's orderings from the given one on.
QSet<QString> orderedFields(const NormalizedQuery& q, size_t from) {
  QSet<QString> fields;
  for (size_t i = from; i < q.orders.size(); ++i) {
    if (!q.orders[i].field.isDocumentId()) fields.insert(q.orders[i].field.segments().front());
  }
  return fields;
}

// Whether the key index alone decides every filter of the query, so that
// SQL can count it.
bool countableInSql(const NormalizedQuery& q, const QSet<QString>* indexed) {
  if (q.start || q.end || !keysDecideFilters(q, indexed)) return false;
  // An ordering by a field leaves out the documents without it.
  for (const QueryOrder& o : q.orders) {
    if (!o.field.isDocumentId()) return false;
  }
  return true;
}

// Everything that decides a query's answer, as bytes.
QByteArray roundKey(const NormalizedQuery& q, bool fromCache) {
  QByteArray k;
  const auto add = [&k](const QByteArray& part) {
    k += QByteArray::number(part.size());
    k += ':';
    k += part;
  };
  const QueryPlan& plan = q.queryPlan;
  add(fromCache ? "c" : "s");
  add(plan.isGroup() ? "g" + plan.collectionGroup.toUtf8() : "p" + plan.collectionPath.toUtf8());
  for (const ResolvedFilter& r : q.filters) {
    add(r.filter.field.toString().toUtf8());
    add(QByteArray::number(static_cast<int>(r.filter.op)));
    add(r.key);
    add(sortKey(normalizeForStorage(r.filter.value)));
  }
  add("o");
  for (const QueryOrder& o : q.orders) add(o.field.toString().toUtf8() + (o.descending ? "-" : "+"));
  for (const std::optional<ResolvedCursor>* c : {&q.start, &q.end}) {
    if (!*c) {
      add("-");
      continue;
    }
    add((*c)->inclusive ? "i" : "x");
    for (const QByteArray& part : (*c)->keys) add(part);
  }
  add(q.limit ? QByteArray::number(*q.limit) : QByteArray("-"));
  add(q.reverseResult ? "r" : "f");
  return k;
}

}  // namespace postgres_store

using namespace postgres_store;

// ---- the store ----------------------------------------------------------------------

struct PostgresDocumentStore::Impl {
  PostgresDocumentStore* self = nullptr;
  std::shared_ptr<PostgresDatabase> db;
  Options options;
  int subscription = 0;
  std::unique_ptr<ListenerRegistry> listeners = std::make_unique<ListenerRegistry>(ListenerRegistry::Readers{
      [this](const QString& path, bool) { return readForListener(path); },
      [this](const QueryPlan& plan, bool) { return executeForListener(plan); },
      {},
      [this] {
        if (!subscription) {
          subscription = db->subscribe([this](const QStringList& paths, bool everything) { changed(paths, everything); });
        }
      },
      {}});
  // Operations running on the database's threads: the store waits for them
  // before it goes.
  std::mutex runningMutex;
  std::condition_variable runningDone;
  int running = 0;

  // A node map: the rules read its documents in place while they read more.
  using Memo = std::unordered_map<QString, std::optional<ValueMap>>;

  // A statement that travels with the first document the access rules read
  // for a query's check (the query's first reading of its candidates, known
  // before the check), so that the two cost one round trip to the database;
  // its answer waits here until the query, once allowed, takes it.
  struct Companion {
    pg::Connection::Statement statement;
    std::optional<pg::Result> answer;
  };
  // The companion of the operation running on this thread, if any.
  static inline thread_local Companion* tCompanion = nullptr;
  // Statements nested inside one operation (the access rules read documents
  // while a commit runs) never reconnect on their own: the operation does.
  static inline thread_local int tDepth = 0;
  // Set while this thread runs a commit's SQL transaction: what the access
  // rules read then is locked for it (see commitBody).
  static inline thread_local bool tCommitting = false;
  // Set while a read's work runs on the event loop around its one statement
  // (readOnLoop): any further statement throws NeedsThread, and the read is
  // then run whole on the database's threads.
  static inline thread_local bool tOnLoop = false;
  struct NeedsThread {};
  // f's result, or nullopt when it needed a statement.
  template <typename F>
  static auto onLoopOnly(F&& f) -> std::optional<std::invoke_result_t<F>> {
    struct OnLoop {
      OnLoop() { tOnLoop = true; }
      ~OnLoop() { tOnLoop = false; }
      OnLoop(const OnLoop&) = delete;
      OnLoop& operator=(const OnLoop&) = delete;
    } onLoop;
    try {
      return f();
    } catch (const NeedsThread&) {
      return std::nullopt;
    }
  }

  ~Impl() {
    {
      std::unique_lock lock(runningMutex);
      runningDone.wait(lock, [this] { return running == 0; });
    }
    listeners.reset();  // no first answer is delivered after this
    if (subscription) db->unsubscribe(subscription);
  }

  // The operation, counted as running from now until it has ended on a database thread.
  template <typename F>
  auto counted(F work) {
    {
      std::lock_guard lock(runningMutex);
      ++running;
    }
    return [this, work = std::move(work)]() mutable {
      struct Done {
        Impl* impl;
        ~Done() {
          {
            std::lock_guard lock(impl->runningMutex);
            --impl->running;
          }
          impl->runningDone.notify_all();
        }
      } done{this};
      return work();
    };
  }

  // Runs one operation on the database's threads (see PostgresDatabase::run).
  template <typename F>
  auto inPool(F work) {
    return db->run(counted(std::move(work)));
  }

  // As inPool, awaited by a coroutine of the store (PostgresDatabase::call).
  template <typename F>
  auto awaitInPool(F work) {
    return db->call(counted(std::move(work)));
  }

  Timestamp now() const { return options.clock ? options.clock() : systemClock(); }

  // Runs f with the connection; a connection found lost before anything was
  // committed is opened again and f runs once more.
  template <typename F>
  auto withConnection(F&& f) {
    if (tOnLoop) throw NeedsThread{};
    PostgresDatabase::Lease lease = db->lease();
    if (tDepth > 0) return f(lease.connection);
    struct Depth {
      Depth() { ++tDepth; }
      ~Depth() { --tDepth; }
    };
    try {
      Depth guard;
      return f(lease.connection);
    } catch (const pg::ConnectionLost&) {
      lease.reopen();  // throws "unavailable" while the server is down
    }
    Depth guard;
    return f(lease.connection);
  }

  // ---- documents ------------------------------------------------------------------

  static constexpr const char* kLoadSql = "SELECT revision, encoded FROM zk_documents WHERE path = $1";

  static std::optional<Stored> storedOf(const pg::Result& r) {
    if (r.rows() == 0) return std::nullopt;
    return Stored{r.int8(0, 0), decodeDocument(r.bytes(0, 1))};
  }

  std::optional<Stored> load(pg::Connection& c, const QString& path) {
    return storedOf(c.exec(kLoadSql, pg::Params().text(path), true));
  }

  // A document the access rules read, with the waiting companion statement
  // in the same round trip. Should the pair fail otherwise than by a lost
  // connection, the document is read alone: the companion's own failure, if
  // it has one, comes when its query runs it again after the check.
  std::optional<Stored> loadForRules(pg::Connection& c, const QString& path) {
    if (tCommitting) {
      // Held to the commit's end, so that no commit that changes what the
      // rules judged by lands in between (the read after it sees the latest).
      const std::vector<pg::Result> answers =
          c.pipeline({{kLockSql, pg::Params().int8Array({pathLockKey(path)}).booleanArray({false}), true},
                      {kLoadSql, pg::Params().text(path), true}});
      return storedOf(answers[1]);
    }
    if (!tCompanion || tCompanion->answer) return load(c, path);
    std::vector<pg::Result> answers;
    try {
      answers = c.pipeline({{kLoadSql, pg::Params().text(path), true}, tCompanion->statement});
    } catch (const pg::ConnectionLost&) {
      throw;
    } catch (const BackendException&) {
      return load(c, path);
    }
    tCompanion->answer = std::move(answers[1]);
    return storedOf(answers[0]);
  }

  DocumentSnapshot snapshotOf(const QString& path, std::optional<Stored> stored, bool fromCache) {
    DocumentSnapshot s;
    s.path = path;
    s.id = splitDocumentPath(path).second;
    s.metadata.fromCache = fromCache;
    if (stored) {
      s.exists = true;
      s.revision = stored->revision;
      s.data = std::move(stored->data);
    }
    return s;
  }

  // ---- access rules -----------------------------------------------------------------

  // pending: documents written earlier in the same commit (nullopt: deleted).
  bool allowed(AccessRequest& r, Memo& memo, const QHash<QString, std::optional<ValueMap>>* pending) {
    r.uid = self->currentUserId();
    r.time = now();
    r.getDocument = [this, &memo, pending](const QString& p) -> const ValueMap* {
      if (pending) {
        auto it = pending->constFind(p);
        if (it != pending->constEnd()) return *it ? &**it : nullptr;
      }
      auto it = memo.find(p);
      if (it == memo.end()) it = memo.emplace(p, ruleDocument(p)).first;
      return it->second ? &*it->second : nullptr;
    };
    return options.rules.allows(r);
  }

  // A document the access rules read: outside a commit, as the database
  // keeps it for the rules while no change to it is heard.
  std::optional<ValueMap> ruleDocument(const QString& path) {
    if (path.contains(QChar(0))) return std::nullopt;
    PostgresDatabase::KeptDocument kept;
    if (!tCommitting) {
      kept = db->keptDocument(path);
      if (kept.found) return std::move(kept.data);
    }
    if (tCommitting && tLocked && tLocked->paths.contains(path)) {
      const auto row = tLocked->rowOf.constFind(path);
      if (row == tLocked->rowOf.cend()) return std::nullopt;
      return decodeDocument(tLocked->rows->bytes(*row, 2));
    }
    std::optional<ValueMap> data;
    withConnection([&](pg::Connection& c) {
      if (std::optional<Stored> s = loadForRules(c, path)) data = std::move(s->data);
    });
    if (!tCommitting) db->keepDocument(path, data, kept.generation);
    return data;
  }

  void check(AccessOp op, const QString& path, RuleDocument resource, const ValueMap* newData, Memo& memo,
             const QHash<QString, std::optional<ValueMap>>* pending = nullptr) {
    if (options.uncheckedAdminAccess) return;
    AccessRequest r = AccessRequest::forDocument(op, path);
    r.resource = std::move(resource);
    r.newData = newData;
    if (!allowed(r, memo, pending)) deniedAccess();
  }

  // sendAlong: the query's first reading, sent with the first document the
  // rules read.
  void checkQuery(const QueryPlan& plan, Memo& memo, Companion* sendAlong = nullptr) {
    if (options.uncheckedAdminAccess || plan.unchecked) return;
    struct Along {
      Companion*& slot;
      ~Along() { slot = nullptr; }
    } along{tCompanion};
    tCompanion = sendAlong;
    ValueMap fixed;
    AccessRequest r = AccessRequest::forQuery(plan, fixed);
    if (!allowed(r, memo, nullptr)) deniedAccess();
  }

  void checkResult(const QueryPlan& plan, const QString& path, RuleDocument data, Memo& memo) {
    if (options.uncheckedAdminAccess || plan.unchecked) return;
    AccessRequest r = AccessRequest::forDocument(AccessOp::List, path);
    r.resource = std::move(data);
    r.query = &plan;
    if (!allowed(r, memo, nullptr)) deniedAccess();
  }

  // ---- reads ------------------------------------------------------------------------

  DocumentSnapshot readDocument(const QString& path, Source source) {
    validateDocumentPath(path);
    checkStorableText(path, "document path");
    std::optional<Stored> stored = withConnection([&](pg::Connection& c) { return load(c, path); });
    Memo memo;
    check(AccessOp::Get, path, stored ? &stored->data : nullptr, nullptr, memo);
    return snapshotOf(path, std::move(stored), source == Source::Cache);
  }

  // A document as the database holds it: its revision and record.
  struct Record {
    std::int64_t revision = 0;
    QByteArray record;
  };

  // Several documents in one statement, by path (the missing ones absent).
  static pg::Connection::Statement recordsStatement(const std::vector<QString>& paths) {
    for (const QString& path : paths) {
      validateDocumentPath(path);
      checkStorableText(path, "document path");
    }
    return {"SELECT path, revision, encoded FROM zk_documents WHERE path = ANY($1::text[])",
            pg::Params().textArray(paths), true};
  }
  static QHash<QString, Record> recordsOf(const pg::Result& r) {
    QHash<QString, Record> rows;
    for (int i = 0; i < r.rows(); ++i) rows.insert(r.text(i, 0), Record{r.int8(i, 1), r.bytes(i, 2).toByteArray()});
    return rows;
  }
  QHash<QString, Record> records(const std::vector<QString>& paths) {
    const pg::Connection::Statement st = recordsStatement(paths);
    return recordsOf(withConnection(
        [&](pg::Connection& c) { return c.exec(st.sql.constData(), st.params, st.prepared); }));
  }

  // Several documents in one statement, each checked as its own read (a
  // path asked twice is answered twice).
  std::vector<DocumentSnapshot> readDocuments(const std::vector<QString>& paths, Source source) {
    return checkedSnapshots(paths, records(paths), source);
  }
  std::vector<DocumentSnapshot> checkedSnapshots(const std::vector<QString>& paths, const QHash<QString, Record>& found,
                                                 Source source) {
    QHash<QString, ValueMap> decoded;
    std::vector<DocumentSnapshot> snaps;
    snaps.reserve(paths.size());
    Memo memo;
    for (const QString& path : paths) {
      std::optional<Stored> stored;
      if (auto it = found.constFind(path); it != found.constEnd()) {
        auto d = decoded.find(path);
        if (d == decoded.end()) d = decoded.insert(path, decodeDocument(it->record));
        stored = Stored{it->revision, *d};
      }
      check(AccessOp::Get, path, stored ? &stored->data : nullptr, nullptr, memo);
      snaps.push_back(snapshotOf(path, std::move(stored), source == Source::Cache));
    }
    return snaps;
  }

  // As readDocuments, each with its record, decoded only for a rule that
  // looks at it.
  std::vector<StoredDocument> readStored(const std::vector<QString>& paths) {
    return checkedStored(paths, records(paths));
  }
  std::vector<StoredDocument> checkedStored(const std::vector<QString>& paths, const QHash<QString, Record>& found) {
    std::vector<StoredDocument> out;
    out.reserve(paths.size());
    Memo memo;
    for (const QString& path : paths) {
      auto it = found.constFind(path);
      if (it == found.constEnd()) {
        check(AccessOp::Get, path, nullptr, nullptr, memo);
        out.push_back(StoredDocument{path, false, 0, QByteArray()});
        continue;
      }
      std::optional<ValueMap> data;
      check(AccessOp::Get, path, RuleDocument::onFirstLook([&data, &it] { return &data.emplace(decodeDocument(it->record)); }),
            nullptr, memo);
      out.push_back(StoredDocument{path, true, it->revision, it->record});
    }
    return out;
  }

  void validatePlan(const QueryPlan& plan) {
    if (plan.isGroup()) {
      checkStorableText(plan.collectionGroup, "collection group");
      if (plan.collectionGroup.contains(QLatin1Char('/'))) {
        throwStoreError(ErrorCode::InvalidArgument,
                        QStringLiteral("Invalid collection group: \"%1\".").arg(plan.collectionGroup));
      }
    } else {
      validateCollectionPath(plan.collectionPath);
      checkStorableText(plan.collectionPath, "collection path");
    }
  }

  // A candidate of a query: until it is kept, its data holds only the
  // fields the query looks at; the record is what the database holds.
  struct Row {
    std::vector<QByteArray> keys;
    QByteArray walkKey;
    DocumentSnapshot snap;
    QByteArray record;
    std::shared_ptr<const void> recordOwner;  // the answer record views, when it does
  };

  struct CompositeWalk {
    const CompositeDef* def = nullptr;
    bool descending = false;
    std::vector<std::pair<QByteArray, QByteArray>> ranges;
  };

  std::vector<DocumentSnapshot> execute(const QueryPlan& plan, bool fromCache) {
    validatePlan(plan);
    const NormalizedQuery q = normalizeQuery(plan);
    // While a round of changes is delivered, sessions listening to the same
    // query share one reading of it; each still checks its own access.
    const QByteArray key = roundKey(q, fromCache);
    std::shared_ptr<const std::vector<DocumentSnapshot>> found =
        std::static_pointer_cast<const std::vector<DocumentSnapshot>>(db->roundAnswer(key));
    Memo memo;
    std::optional<Companion> first = found ? std::nullopt : firstReadingOf(q);
    checkQuery(plan, memo, first ? &*first : nullptr);
    if (!found) {
      std::vector<Row> rows = matchingRows(q, fromCache, true, first ? &*first : nullptr);
      std::vector<DocumentSnapshot> docs;
      docs.reserve(rows.size());
      for (Row& row : rows) docs.push_back(std::move(row.snap));
      found = std::make_shared<const std::vector<DocumentSnapshot>>(std::move(docs));
      db->keepRoundAnswer(key, found);
    }
    for (const DocumentSnapshot& doc : *found) checkResult(plan, doc.path, &doc.data, memo);
    return *found;
  }

  // The documents a query finds, in its order, each checked for the user
  // (and decoded only for a rule that looks at it).
  std::vector<StoredDocument> executeStored(const QueryPlan& plan) {
    validatePlan(plan);
    const NormalizedQuery q = normalizeQuery(plan);
    Memo memo;
    std::optional<Companion> first = firstReadingOf(q);
    checkQuery(plan, memo, first ? &*first : nullptr);
    return checkedRows(plan, matchingRows(q, false, false, first ? &*first : nullptr), memo);
  }

  // A query read on the event loop (readOnLoop): the plan, checked, and
  // the statement of its first reading, sent when the access check needed
  // no statement of its own.
  struct LoopQuery {
    NormalizedQuery q;
    Memo memo;
    Companion first;
  };
  std::optional<LoopQuery> loopQueryOf(const QueryPlan& plan) {
    validatePlan(plan);
    LoopQuery l{normalizeQuery(plan), {}, {}};
    std::optional<Companion> first = firstReadingOf(l.q);
    if (!first || !onLoopOnly([&] { checkQuery(plan, l.memo); return true; })) return std::nullopt;
    l.first = std::move(*first);
    return l;
  }
  // The rest once the first reading's answer came; nullopt when it needs
  // another statement.
  std::optional<std::vector<StoredDocument>> finishLoopQuery(LoopQuery& l) {
    return onLoopOnly([&] { return checkedRows(l.q.queryPlan, matchingRows(l.q, false, false, &l.first), l.memo); });
  }
  std::optional<std::vector<StoredDocument>> finishLoopRead(const std::vector<QString>& paths,
                                                            const pg::Result& answer) {
    return onLoopOnly([&] { return checkedStored(paths, recordsOf(answer)); });
  }
  // Documents read by path on the event loop are decoded there: a few only,
  // so that a long list never holds the loop up.
  static constexpr size_t kMaxDecodedOnLoop = 32;
  std::optional<std::vector<DocumentSnapshot>> finishLoopSnapshots(const std::vector<QString>& paths,
                                                                   const pg::Result& answer, Source source) {
    return onLoopOnly([&] { return checkedSnapshots(paths, recordsOf(answer), source); });
  }

  std::vector<StoredDocument> checkedRows(const QueryPlan& plan, std::vector<Row> rows, Memo& memo) {
    std::vector<StoredDocument> out;
    out.reserve(rows.size());
    for (Row& row : rows) {
      std::optional<ValueMap> data;
      const QByteArray& record = row.record;
      checkResult(plan, row.snap.path, RuleDocument::onFirstLook([&data, &record] { return &data.emplace(decodeDocument(record)); }),
                  memo);
      out.push_back(StoredDocument{std::move(row.snap.path), true, row.snap.revision, std::move(row.record),
                                   std::move(row.recordOwner)});
    }
    return out;
  }

  // The fields whose keys a query's collection keeps (null: all).
  const QSet<QString>* indexedOf(const QueryPlan& plan) const {
    return db->indexedFieldsOf(plan.isGroup() ? plan.collectionGroup : collectionIdOf(plan.collectionPath));
  }

  // How a query's candidates are read: the declared index it walks, or the
  // key source it reads whole (-1: the first ordering's index), and how many
  // rows the first reading fetches.
  struct Reading {
    std::optional<CompositeWalk> composite;
    int drive = -1;
    std::optional<int> fetch;
    // What the SQL decides by itself for a row whose composite key it holds
    // whole (for a walk of single-field keys, for every row): every filter
    // (the row matches, and is read only for its ordering), and with it the
    // row's place (a walk of one composite range without cursors, in whose
    // order the rows come: the row is kept as it is, none of it read).
    bool filtersInSql = false;
    bool orderInSql = false;
  };

  // countSources: whether the key sources may be counted (statements) to
  // choose the one to read whole; without, nullopt when that choice is open.
  std::optional<Reading> readingOf(const NormalizedQuery& q, bool countSources) {
    Reading reading;
    reading.composite = compositeWalkFor(q);
    if (reading.composite) {
      // The ranges decide the filters whatever the cursors (which only
      // narrow them, loosely).
      NormalizedQuery filtersAlone;
      filtersAlone.filters = q.filters;
      reading.filtersInSql = compositeDecidesAll(filtersAlone, shapeOf(q));
      reading.orderInSql = reading.filtersInSql && !q.start && !q.end && reading.composite->ranges.size() == 1;
    } else {
      reading.filtersInSql = keysDecideFilters(q, indexedOf(q.queryPlan));
    }
    if (q.limit) {
      // Without filters or cursors every row read is kept: one more than the
      // limit tells whether the last kept row has ties beyond the page. A
      // walk whose rows are the answer as they come has no ties (its keys
      // end in the document's id).
      const bool keepsAll = q.filters.empty() && !q.start && !q.end;
      reading.fetch = *q.limit + (reading.orderInSql ? 0 : keepsAll ? 1 : kWalkMargin);
    }
    if (q.limit && !reading.composite) {
      if (!countSources && !keySourcesOf(q, indexedOf(q.queryPlan)).empty()) return std::nullopt;
      reading.drive = smallSource(q);
    }
    return reading;
  }

  CandidateSql candidatesOf(const NormalizedQuery& q, const Reading& reading) {
    return reading.composite ? compositeSql(q.queryPlan, *reading.composite->def, reading.composite->descending,
                                            reading.composite->ranges, reading.fetch)
                             : candidateSql(q, indexedOf(q.queryPlan), reading.fetch, reading.drive);
  }

  // A query's first reading of its candidates when it is known without
  // asking the database, to travel with the check's first read.
  std::optional<Companion> firstReadingOf(const NormalizedQuery& q) {
    if (options.uncheckedAdminAccess || q.queryPlan.unchecked) return std::nullopt;
    const std::optional<Reading> reading = readingOf(q, false);
    if (!reading) return std::nullopt;
    CandidateSql c = candidatesOf(q, *reading);
    return Companion{{std::move(c.st.sql), std::move(c.st.params), c.prepared}, std::nullopt};
  }

  // The rows of the documents a query finds, in its order: each candidate
  // is read by the fields the query looks at, and only the rows kept are
  // decoded whole (when decodeKept is set). first: the answer to the first
  // reading, when it came with the access check.
  std::vector<Row> matchingRows(const NormalizedQuery& q, bool fromCache, bool decodeKept, Companion* first = nullptr) {
    std::vector<Row> rows;
    Reading reading = *readingOf(q, true);
    std::optional<int>& fetch = reading.fetch;
    QSet<QString> seen;  // a document met through several of its list's elements
    // A candidate is read for the fields the query looks at, but for the
    // first ordering's when the index returned its key whole, and for none
    // that a filter alone looks at when the SQL decided the filters: a page
    // without filters, or with the ones the SQL decides, then reads none of
    // its records.
    const FieldSelection allFields(q.fieldsUsed);
    const FieldSelection otherFields(fieldsBesideFirstOrder(q));
    const FieldSelection orderFields(orderedFields(q, 0));
    const FieldSelection laterOrderFields(orderedFields(q, 1));
    // Whether the rows kept are the answer in its order as they came.
    bool inOrder = false;
    for (;;) {
      rows.clear();
      seen.clear();
      QByteArray lastRead;
      const CandidateSql c = candidatesOf(q, reading);
      std::optional<pg::Result> answer;
      if (first && first->answer && first->statement.sql == c.st.sql &&
          first->statement.params.values() == c.st.params.values()) {
        answer = std::exchange(first->answer, std::nullopt);
      } else {
        answer = withConnection(
            [&](pg::Connection& conn) { return conn.exec(c.st.sql.constData(), c.st.params, c.prepared); });
      }
      const pg::Result& r = *answer;
      const std::shared_ptr<const void> owner = r.owner();
      if (r.rows() > 0 && !r.isNull(r.rows() - 1, 3)) lastRead = r.bytes(r.rows() - 1, 3).toByteArray();
      // A composite key at the table's length may have been cut: only
      // shorter ones are the document's own.
      const auto wholeCompositeKey = [&r](int i) {
        return !r.isNull(i, 3) && r.bytes(i, 3).size() < PostgresDatabase::kMaxCompositeKeyBytes;
      };
      inOrder = reading.orderInSql && c.walked;
      for (int i = 0; inOrder && i < r.rows(); ++i) inOrder = wholeCompositeKey(i);
      for (int i = 0; i < r.rows(); ++i) {
        const QString path = r.text(i, 0);
        if (reading.drive >= 0) {
          if (seen.contains(path)) continue;
          seen.insert(path);
        }
        const QByteArrayView record = r.bytes(i, 2);
        const QByteArrayView walkKey = r.isNull(i, 3) ? QByteArrayView() : r.bytes(i, 3);
        std::optional<std::vector<QByteArray>> keys;
        if (inOrder) {
          keys.emplace();
        } else {
          const bool filtersDecided = reading.filtersInSql && (!reading.composite || wholeCompositeKey(i));
          const bool firstKeyKnown = c.keyedByFirstOrder && wholeIndexKey(walkKey);
          const FieldSelection& wanted = filtersDecided ? (firstKeyKnown ? laterOrderFields : orderFields)
                                                        : (firstKeyKnown ? otherFields : allFields);
          const ValueMap fields = wanted.size() > 0 ? decodeFields(record, wanted) : ValueMap();
          if (!filtersDecided && !matchesFilters(q, path, fields)) continue;
          keys = firstKeyKnown ? orderKeys(q, path, fields, walkKey) : orderKeys(q, path, fields);
          if (!keys || !withinCursors(q, *keys)) continue;
        }
        Row row;
        row.keys = std::move(*keys);
        row.walkKey = walkKey.toByteArray();
        row.snap.path = path;
        row.snap.id = splitDocumentPath(path).second;
        row.snap.exists = true;
        row.snap.revision = r.int8(i, 1);
        row.snap.metadata.fromCache = fromCache;
        // A view of the answer's bytes: a page's 100 KB of records are not
        // copied on their way to the program.
        row.record = QByteArray::fromRawData(record.data(), record.size());
        row.recordOwner = owner;
        rows.push_back(std::move(row));
      }
      const int fetched = r.rows();
      if (!c.walked || !fetch || fetched < *fetch) break;
      // The walk stopped at its row limit: enough when the limit was reached
      // and the last row read lies past every tie of the last one kept (rows
      // in the answer's order have none).
      const size_t limit = static_cast<size_t>(*q.limit);
      if (limit == 0 || (rows.size() >= limit && (inOrder || lastRead != rows[limit - 1].walkKey))) break;
      fetch = *fetch < (1 << 20) ? std::optional<int>(*fetch * 4) : std::nullopt;
    }
    if (!inOrder) {
      std::stable_sort(rows.begin(), rows.end(),
                       [&](const Row& a, const Row& b) { return compareOrderKeys(q, a.keys, b.keys) < 0; });
    }
    if (q.limit && rows.size() > static_cast<size_t>(*q.limit)) rows.resize(static_cast<size_t>(*q.limit));
    if (q.reverseResult) std::reverse(rows.begin(), rows.end());
    if (decodeKept) {
      for (Row& row : rows) row.snap.data = decodeDocument(row.record);
    }
    return rows;
  }


  // The declared index that serves a query of one collection, with its
  // ranges; nullopt when none does.
  std::optional<CompositeWalk> compositeWalkFor(const NormalizedQuery& q) {
    const QueryPlan& plan = q.queryPlan;
    if (plan.isGroup() || namedPaths(q)) return std::nullopt;
    const QueryShape shape = shapeOf(q);
    const CompositeDef* def = compositeFor(db->compositeIndexesOf(collectionIdOf(plan.collectionPath)), shape);
    if (!def) return std::nullopt;
    std::optional<std::vector<std::pair<QByteArray, QByteArray>>> ranges =
        compositeRanges(q, *def, shape, plan.collectionPath);
    if (!ranges) return std::nullopt;
    return CompositeWalk{def, shape.descending, std::move(*ranges)};
  }

  // The database's plan for the SQL that finds a query's candidates.
  QString explain(const QueryPlan& plan) {
    validatePlan(plan);
    const NormalizedQuery q = normalizeQuery(plan);
    const CandidateSql c = candidatesOf(q, *readingOf(q, true));
    return withConnection([&](pg::Connection& conn) {
      const pg::Result r = conn.explain({c.st.sql, c.st.params, c.prepared});
      QStringList lines;
      for (int i = 0; i < r.rows(); ++i) lines << r.text(i, 0);
      return lines.join(QLatin1Char('\n'));
    });
  }

  // The key source a limited query is best read from whole: one that holds
  // at most kSmallSource documents (the fewest); -1 when every source is
  // larger, and walking the ordering's index finds the page sooner.
  int smallSource(const NormalizedQuery& q) {
    const std::vector<KeySource> sources = keySourcesOf(q, indexedOf(q.queryPlan));
    int best = -1;
    std::int64_t bestSize = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
      const Statement st = sourceSizeSql(q.queryPlan, sources[i], kSmallSource + 1);
      const std::int64_t n = withConnection([&](pg::Connection& c) { return c.exec(st.sql.constData(), st.params).int8(0, 0); });
      if (n <= kSmallSource && (best < 0 || n < bestSize)) {
        best = static_cast<int>(i);
        bestSize = n;
      }
    }
    return best;
  }

  std::int64_t count(const QueryPlan& plan) {
    validatePlan(plan);
    const NormalizedQuery q = normalizeQuery(plan);
    Memo memo;
    checkQuery(plan, memo);
    const QSet<QString>* indexed = indexedOf(plan);
    if (!countableInSql(q, indexed)) return static_cast<std::int64_t>(execute(plan, false).size());
    Statement st;
    st.sql = "SELECT COUNT(*) FROM zk_documents d WHERE ";
    appendScope(st, plan, "d");
    appendKeyProbes(st, keySourcesOf(q, indexed));
    std::int64_t n = withConnection([&](pg::Connection& c) { return c.exec(st.sql.constData(), st.params).int8(0, 0); });
    if (plan.limit) n = std::min<std::int64_t>(n, *plan.limit);
    return n;
  }

  // ---- writes -------------------------------------------------------------------------

  // The one statement that brings every document a commit changed to its
  // new state (nullopt: deleted), rows and keys, and queues the commit's
  // notifications. Its text is the same whatever the commit holds (the
  // documents and their keys travel as arrays), so that it is prepared once
  // per connection and planned once rather than at every commit; one
  // statement in place of one per document spares the database a statement's
  // start and end for each, and the commit's keys go into each index together.
  // Every part sees the rows as they were before the statement: the keys
  // removed are the documents' old ones, those inserted the new.
  static constexpr const char* kWriteSql =
      "WITH gone AS (DELETE FROM zk_field_keys WHERE path = ANY($1::text[])),"
      " gone_c AS (DELETE FROM zk_composite_keys WHERE path = ANY($1::text[])),"
      " gone_d AS (DELETE FROM zk_documents WHERE path = ANY($2::text[])),"
      " comp AS (INSERT INTO zk_composite_keys (path, parent, ix, key)"
      " SELECT c.path, c.parent, c.ix::integer, c.key FROM unnest($5::text[], $6::text[], $7::bigint[], $8::bytea[])"
      " AS c(path, parent, ix, key)),"
      " doc AS (INSERT INTO zk_documents (path, parent, collection_id, id, data, encoded, revision, create_time,"
      " update_time) SELECT w.path, w.parent, w.collection_id, w.id, w.data, w.encoded, $3,"
      " 'epoch'::timestamptz + $4 * interval '1 microsecond', 'epoch'::timestamptz + $4 * interval '1 microsecond'"
      " FROM unnest($9::text[], $10::text[], $11::text[], $12::text[], $13::jsonb[], $14::bytea[])"
      " AS w(path, parent, collection_id, id, data, encoded)"
      " ON CONFLICT (path) DO UPDATE SET data = EXCLUDED.data, encoded = EXCLUDED.encoded,"
      " revision = EXCLUDED.revision, update_time = EXCLUDED.update_time),"
      " keys AS (INSERT INTO zk_field_keys (path, parent, collection_id, field, element, key)"
      " SELECT f.path, f.parent, f.collection_id, f.field, f.element, f.key"
      " FROM unnest($15::text[], $16::text[], $17::text[], $18::text[], $19::boolean[], $20::bytea[])"
      " AS f(path, parent, collection_id, field, element, key))"
      " SELECT count(pg_notify('zk_documents', n)) FROM unnest($21::text[]) AS n";

  // The commit's writes of kWriteSql: each changed document's state after
  // the commit, in the order they were first changed.
  struct CommitWrites {
    std::vector<QString> changed, deleted;
    std::vector<QString> compPaths, compParents;
    std::vector<std::int64_t> compIxs;
    std::vector<QByteArray> compKeys;
    std::vector<QString> docPaths, docParents, docCollections, docIds;
    std::vector<QByteArray> docJson, docEncoded;
    std::vector<QString> keyPaths, keyParents, keyCollections, keyFields;
    std::vector<bool> keyElements;
    std::vector<QByteArray> keys;
    std::vector<QString> notices;
  };

  void addWrite(CommitWrites& w, const QString& path, const std::optional<ValueMap>& data, std::int64_t revision) {
    w.changed.push_back(path);
    const QString notice = QString::number(revision) + QLatin1Char(' ') + path;
    w.notices.push_back(notice.toUtf8().size() > kMaxNotifiedPathBytes ? QStringLiteral("*") : notice);
    if (!data) {
      w.deleted.push_back(path);
      return;
    }
    const auto [parent, id] = splitDocumentPath(path);
    const QString collection = collectionIdOf(parent);
    QByteArray encoded = encodeDocument(*data);
    if (encoded.size() > kMaxDocumentBytes) {
      throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("The document %1 is larger than 1 MiB.").arg(path));
    }
    for (const CompositeDef& def : db->compositeIndexesOf(collection)) {
      const std::optional<QByteArray> key = compositeKey(def, id, *data);
      if (!key) continue;
      w.compPaths.push_back(path);
      w.compParents.push_back(parent);
      w.compIxs.push_back(def.ix);
      w.compKeys.push_back(key->left(PostgresDatabase::kMaxCompositeKeyBytes));
    }
    for (const FieldKey& k : fieldKeysOf(*data, db->indexedFieldsOf(collection))) {
      w.keyPaths.push_back(path);
      w.keyParents.push_back(parent);
      w.keyCollections.push_back(collection);
      w.keyFields.push_back(k.field);
      w.keyElements.push_back(k.element);
      w.keys.push_back(k.key);
    }
    w.docPaths.push_back(path);
    w.docParents.push_back(parent);
    w.docCollections.push_back(collection);
    w.docIds.push_back(id);
    w.docJson.push_back(documentJson(*data));
    w.docEncoded.push_back(std::move(encoded));
  }

  static pg::Connection::Statement writeStatement(const CommitWrites& w, std::int64_t revision,
                                                  const Timestamp& commitTime) {
    pg::Params params;
    params.textArray(w.changed)
        .textArray(w.deleted)
        .int8(revision)
        .int8(commitTime.toMicros())
        .textArray(w.compPaths)
        .textArray(w.compParents)
        .int8Array(w.compIxs)
        .bytesArray(w.compKeys)
        .textArray(w.docPaths)
        .textArray(w.docParents)
        .textArray(w.docCollections)
        .textArray(w.docIds)
        .jsonArray(w.docJson)
        .bytesArray(w.docEncoded)
        .textArray(w.keyPaths)
        .textArray(w.keyParents)
        .textArray(w.keyCollections)
        .textArray(w.keyFields)
        .booleanArray(w.keyElements)
        .bytesArray(w.keys)
        .textArray(w.notices);
    return {kWriteSql, std::move(params), true};
  }

  // Takes the transaction's lock of each key in turn, exclusive where
  // asked, shared elsewhere; held until COMMIT or ROLLBACK.
  static constexpr const char* kLockSql =
      "SELECT CASE WHEN l.exclusive THEN pg_advisory_xact_lock(l.key) ELSE pg_advisory_xact_lock_shared(l.key) END"
      " FROM unnest($1::bigint[], $2::boolean[]) AS l(key, exclusive)";

  // The lock key of a document path: the same in every server process
  // (FNV-1a of its UTF-8 bytes). Two paths that share one only wait for
  // each other now and then.
  static std::int64_t pathLockKey(const QString& path) {
    std::uint64_t h = 14695981039346656037ULL;
    for (const char ch : path.toUtf8()) {
      h ^= static_cast<unsigned char>(ch);
      h *= 1099511628211ULL;
    }
    return static_cast<std::int64_t>(h);
  }

  // Every path a commit writes (exclusive), only read or expects its rules
  // to read (shared), one lock each, in the order of their keys.
  static pg::Params lockParams(const std::vector<WriteOp>& writes, const std::vector<Transaction::Read>* reads,
                               const std::vector<QString>& hinted) {
    std::map<std::int64_t, bool> locks;
    for (const WriteOp& op : writes) locks[pathLockKey(op.path)] = true;
    if (reads) {
      for (const Transaction::Read& r : *reads) locks.try_emplace(pathLockKey(r.path), false);
    }
    for (const QString& path : hinted) locks.try_emplace(pathLockKey(path), false);
    std::vector<std::int64_t> keys;
    std::vector<bool> exclusive;
    for (const auto& [key, alone] : locks) {
      keys.push_back(key);
      exclusive.push_back(alone);
    }
    return pg::Params().int8Array(keys).booleanArray(exclusive);
  }

  // What the server's commit of a client's transaction adds to a commit's
  // own checks (commitForClient): the reads are judged by the access rules
  // too, and the record, when named, is answered if it exists.
  struct ClientChecks {
    QString recordPath;
    std::optional<DocumentSnapshot> found;
  };

  // A commit whose connection was lost once its COMMIT was on its way, and
  // what it wrote: whether it happened is asked of the database.
  struct LostWhileCommitting {
    QString transaction;  // its id (pg_current_xact_id), as text
    QStringList written;
  };

  // Commits atomically in one SQL transaction; false when a document a
  // transaction read changed since (or a concurrent commit conflicted).
  // The paths written (nullopt: a document read changed, nothing was
  // written); the caller announces them (announce) once back on its thread.
  std::optional<QStringList> commit(const std::vector<WriteOp>& writes, const std::vector<Transaction::Read>* reads,
                                    ClientChecks* client = nullptr) {
    if (writes.size() > static_cast<size_t>(kMaxWritesPerBatch)) {
      throwStoreError(ErrorCode::InvalidArgument,
                      QStringLiteral("At most %1 writes can be committed together.").arg(kMaxWritesPerBatch));
    }
    for (const WriteOp& op : writes) {
      validateDocumentPath(op.path);
      checkStorableText(op.path, "document path");
      checkIncomingDepth(op);
    }
    if (reads) {
      for (const Transaction::Read& r : *reads) checkStorableText(r.path, "document path");
    }
    // A commit the database refused (two commits waiting for each other's
    // locks) is tried again here; each attempt checks a transaction's reads
    // afresh, so its body runs again (nullopt) only when a document it read
    // did change, or when every attempt was refused. One whose connection
    // was lost is tried again on a fresh one once, when the database says
    // it did not commit.
    const int attempts = kMaxTransactionAttempts;
    bool lostOnce = false;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
      try {
        return withConnection([&](pg::Connection& c) { return commitOnce(c, writes, reads, client); });
      } catch (const pg::SerializationFailure&) {
        if (reads && attempt == attempts) return std::nullopt;
      } catch (const LostWhileCommitting& lost) {
        if (committed(lost.transaction)) return lost.written;
        if (std::exchange(lostOnce, true) || attempt == attempts) {
          throwStoreError(ErrorCode::Unavailable,
                          QStringLiteral("The connection to the document database was lost while committing."));
        }
      }
    }
    throwStoreError(ErrorCode::Aborted, QStringLiteral("The writes conflicted with other commits %1 times.").arg(attempts));
  }

  [[noreturn]] static void outcomeUnknown() {
    throwStoreError(ErrorCode::Unavailable,
                    QStringLiteral("The connection was lost while committing; the outcome is unknown."));
  }

  // Whether a transaction whose connection was lost committed, asked on
  // another connection. Its session may still be ending (the transaction in
  // progress for a moment); "unavailable" when the database cannot be
  // reached, no longer knows, or the session goes on without its client.
  bool committed(const QString& transaction) {
    constexpr std::chrono::seconds kAtMost{10};
    constexpr std::chrono::milliseconds kPause{10};
    const auto until = std::chrono::steady_clock::now() + kAtMost;
    for (;;) {
      QString status;
      try {
        status = withConnection([&](pg::Connection& c) {
          const pg::Result r = c.exec("SELECT pg_xact_status($1::text::xid8)", pg::Params().text(transaction));
          return r.rows() == 1 && !r.isNull(0, 0) ? r.text(0, 0) : QString();
        });
      } catch (const BackendException&) {
        outcomeUnknown();
      }
      if (status == QLatin1String("committed")) return true;
      if (status == QLatin1String("aborted")) return false;
      if (status.isEmpty() || std::chrono::steady_clock::now() >= until) outcomeUnknown();
      std::this_thread::sleep_for(kPause);
    }
  }

  // Listeners hear of a commit on the next turn of the event loop after its
  // caller has gone on, never inside the commit's own await.
  void announce(const std::optional<QStringList>& written) {
    if (!written || written->isEmpty()) return;
    db->forgetRoundAnswers();
    db->publishLocal(*written);
  }

  // Two round trips: the transaction's start with every read it needs, then
  // its writes with COMMIT (commitBody). A commit with nothing to write ends
  // with ROLLBACK, which lets its locks go as COMMIT would.
  std::optional<QStringList> commitOnce(pg::Connection& c, const std::vector<WriteOp>& writes,
                                        const std::vector<Transaction::Read>* reads, ClientChecks* client) {
    try {
      std::optional<QStringList> written = commitBody(c, writes, reads, client);
      if (!written || written->isEmpty()) c.script("ROLLBACK");
      return written;
    } catch (...) {
      try {
        if (c.isOpen()) c.script("ROLLBACK");
      } catch (const BackendException&) {
      }
      throw;
    }
  }

  // The documents the first round of a commit locked and read (its reads,
  // its writes and the hinted ones), by path: the access rules read those
  // from here during the commit, as loadForRules would have read them.
  struct LockedRows {
    const pg::Result* rows = nullptr;
    QHash<QString, int> rowOf;  // missing: absent from the database
    QSet<QString> paths;
  };
  static inline thread_local const LockedRows* tLocked = nullptr;

  // The documents the access rules read in this store's last commit that
  // read any: the next commit locks and reads them in its first round, so
  // that its rules most often need no statement of their own.
  static constexpr int kMaxRuleHints = 8;
  std::mutex hintsMutex;
  std::vector<QString> ruleHints;
  std::vector<QString> hintedPaths() {
    std::lock_guard lock(hintsMutex);
    return ruleHints;
  }
  void hintFrom(const Memo& memo) {
    std::vector<QString> paths;
    for (const auto& [path, data] : memo) {
      if (static_cast<int>(paths.size()) == kMaxRuleHints) break;
      if (!path.contains(QChar(0))) paths.push_back(path);
    }
    if (paths.empty()) return;
    std::lock_guard lock(hintsMutex);
    ruleHints = std::move(paths);
  }

  // Commits are isolated by locks on the documents' paths rather than by
  // serializable SQL transactions: the database judges those by the index
  // pages they touch, so commits of different shops whose documents share a
  // page refused each other. A commit takes, in the order of their keys
  // (so that two commits never wait for each other), an exclusive lock on
  // every path it writes and a shared one on every path it only read (and
  // on those its rules are expected to read), then the reads check their
  // revisions and the writes are made: between the locks and COMMIT no
  // other commit changes what it read or writes, nor creates one of those
  // documents. What the access rules read during the commit is read under
  // such a lock: from the first round, or locked shared before it is read
  // (loadForRules); two commits that each wait for the other's are refused
  // by the database (a deadlock) and tried again. Each statement sees every
  // commit made before it (READ COMMITTED), so the checks made after the
  // locks are of the latest documents.
  std::optional<QStringList> commitBody(pg::Connection& c, const std::vector<WriteOp>& writes,
                                        const std::vector<Transaction::Read>* reads, ClientChecks* client) {
    struct Committing {
      Committing() { tCommitting = true; }
      ~Committing() {
        tCommitting = false;
        tLocked = nullptr;
      }
    } committing;
    const std::vector<QString> hinted = writes.empty() ? std::vector<QString>() : hintedPaths();
    LockedRows locked;
    std::vector<QString> paths;
    const auto add = [&](const QString& path) {
      if (!locked.paths.contains(path)) {
        locked.paths.insert(path);
        paths.push_back(path);
      }
    };
    if (reads) {
      for (const Transaction::Read& r : *reads) add(r.path);
    }
    for (const WriteOp& op : writes) add(op.path);
    for (const QString& path : hinted) add(path);
    std::vector<pg::Connection::Statement> start;
    start.push_back({"BEGIN ISOLATION LEVEL READ COMMITTED", {}});
    start.push_back({kLockSql, lockParams(writes, reads, hinted), true});
    const bool checkReads = reads && !reads->empty();
    // The client's reads are judged by the rules on the documents' data.
    if (!writes.empty() || (client && checkReads)) {
      start.push_back({"SELECT path, revision, encoded FROM zk_documents WHERE path = ANY($1::text[])",
                       pg::Params().textArray(paths), true});
    }
    if (!writes.empty()) {
      start.push_back({"SELECT nextval('zk_revisions'), pg_current_xact_id()::text", {}, true});
    } else if (checkReads && !client) {
      start.push_back(
          {"SELECT path, revision FROM zk_documents WHERE path = ANY($1::text[])", pg::Params().textArray(paths), true});
    }
    const std::vector<pg::Result> answers = c.pipeline(start);
    if (answers.size() > 2) {
      locked.rows = &answers[2];
      for (int i = 0; i < locked.rows->rows(); ++i) locked.rowOf.insert(locked.rows->text(i, 0), i);
    }
    if (client && !client->recordPath.isEmpty()) {
      if (const auto row = locked.rowOf.constFind(client->recordPath); row != locked.rowOf.cend()) {
        client->found = snapshotOf(client->recordPath,
                                   Stored{locked.rows->int8(*row, 1), decodeDocument(locked.rows->bytes(*row, 2))}, false);
        return QStringList();
      }
    }
    Memo memo;
    if (checkReads && client) {
      tLocked = &locked;
      for (const Transaction::Read& read : *reads) {
        const auto row = locked.rowOf.constFind(read.path);
        if (row == locked.rowOf.cend()) {
          check(AccessOp::Get, read.path, nullptr, nullptr, memo);
          continue;
        }
        std::optional<ValueMap> data;
        check(AccessOp::Get, read.path, RuleDocument::onFirstLook([&] {
                return &data.emplace(decodeDocument(locked.rows->bytes(*row, 2)));
              }),
              nullptr, memo);
      }
    }
    if (checkReads) {
      for (const Transaction::Read& read : *reads) {
        const auto row = locked.rowOf.constFind(read.path);
        if ((row == locked.rowOf.cend() ? 0 : locked.rows->int8(*row, 1)) != read.revision) return std::nullopt;
      }
    }
    if (writes.empty()) return QStringList();
    tLocked = &locked;

    QHash<QString, std::optional<ValueMap>> state;  // after this commit's writes so far
    for (const WriteOp& op : writes) {
      if (state.contains(op.path)) continue;
      const auto row = locked.rowOf.constFind(op.path);
      state.insert(op.path, row == locked.rowOf.cend() ? std::nullopt
                                                       : std::optional<ValueMap>(decodeDocument(locked.rows->bytes(*row, 2))));
    }
    const std::int64_t revision = answers[3].int8(0, 0);
    const QString transaction = answers[3].text(0, 1);
    const Timestamp commitTime = Timestamp::fromMicros(now().toMicros());
    QStringList changed;
    for (const WriteOp& op : writes) {
      const std::optional<ValueMap> old = state.value(op.path);
      if (op.kind == WriteOp::Kind::Delete) {
        if (!op.unchecked) check(AccessOp::Delete, op.path, old ? &*old : nullptr, nullptr, memo, &state);
        if (!old) continue;  // deleting a missing document changes nothing
        state.insert(op.path, std::nullopt);
      } else {
        ValueMap after = applyWrite(op, old ? &*old : nullptr, commitTime);
        if (nestingDepth(after, kMaxNestingDepth) > kMaxNestingDepth) {
          throwStoreError(ErrorCode::InvalidArgument,
                          QStringLiteral("The document %1 nests maps and lists deeper than %2 levels.")
                              .arg(op.path)
                              .arg(kMaxNestingDepth));
        }
        if (!op.unchecked)
          check(old ? AccessOp::Update : AccessOp::Create, op.path, old ? &*old : nullptr, &after, memo, &state);
        state.insert(op.path, std::move(after));
      }
      if (!changed.contains(op.path)) changed << op.path;
    }
    hintFrom(memo);
    if (changed.isEmpty()) return changed;
    CommitWrites w;
    for (const QString& path : std::as_const(changed)) addWrite(w, path, state.value(path), revision);
    const int documents = static_cast<int>(changed.size());
    try {
      c.pipeline({writeStatement(w, revision, commitTime), {"COMMIT", {}}}, [&](int sent) {
        if (sent > 0) return;
        for (int written = 1; written <= documents; ++written) db->commitStep(written);
      });
    } catch (const pg::ConnectionLost&) {
      throw LostWhileCommitting{transaction, changed};
    }
    return changed;
  }

  // ---- listeners ------------------------------------------------------------------------

  // What the listeners ask for, each with how many ask it: a query under
  // its round key.
  QHash<QString, int> watchedDocuments;
  std::map<QByteArray, std::pair<QueryPlan, int>> watchedQueries;
  // A change's answers, read on the database's threads before the listeners
  // are told (so that the event loop never waits for the database while it
  // serves everyone else); a listener the round has no answer for reads its
  // own.
  struct Answer {
    std::optional<DocumentSnapshot> document;
    std::optional<std::vector<DocumentSnapshot>> documents;
    std::exception_ptr failure;
  };
  QHash<QString, Answer> readyDocuments;
  QHash<QByteArray, Answer> readyQueries;
  // Changes heard while a round's answers are read: the next round's.
  QSet<QString> changedPaths;
  bool changedEverything = false;
  bool reading = false;
  std::unique_ptr<QObject> context = std::make_unique<QObject>();

  static QByteArray listenKey(const QueryPlan& plan) { return roundKey(normalizeQuery(plan), false); }

  ListenerRegistration watch(ListenerRegistration registration, std::optional<QString> path, std::optional<QueryPlan> plan) {
    QByteArray key;
    if (path) {
      ++watchedDocuments[*path];
    } else {
      key = listenKey(*plan);
      auto [it, added] = watchedQueries.try_emplace(key, *plan, 0);
      ++it->second.second;
    }
    QPointer<QObject> alive = context.get();
    auto inner = std::make_shared<ListenerRegistration>(std::move(registration));
    return ListenerRegistration([this, alive, inner, path, key] {
      inner->remove();
      if (!alive) return;
      if (path) {
        if (--watchedDocuments[*path] <= 0) watchedDocuments.remove(*path);
      } else if (auto it = watchedQueries.find(key); it != watchedQueries.end() && --it->second.second <= 0) {
        watchedQueries.erase(it);
      }
    });
  }

  DocumentSnapshot readForListener(const QString& path) {
    const auto it = readyDocuments.constFind(path);
    if (it == readyDocuments.constEnd()) return readDocument(path, Source::Server);
    if (it->failure) std::rethrow_exception(it->failure);
    return *it->document;
  }

  std::vector<DocumentSnapshot> executeForListener(const QueryPlan& plan) {
    const auto it = readyQueries.constFind(listenKey(plan));
    if (it == readyQueries.constEnd()) return execute(plan, false);
    if (it->failure) std::rethrow_exception(it->failure);
    return *it->documents;
  }

  void changed(const QStringList& paths, bool everything) {
    if (listeners->empty()) return;
    for (const QString& p : paths) changedPaths.insert(p);
    changedEverything = changedEverything || everything;
    if (!reading) readChanged();
  }

  // Reads what the changes concern on the database's threads, then tells the
  // listeners, with those answers at hand.
  void readChanged() {
    const QSet<QString> paths = std::exchange(changedPaths, {});
    const bool everything = std::exchange(changedEverything, false);
    QSet<QString> parents;
    for (const QString& p : paths) parents.insert(splitDocumentPath(p).first);
    std::vector<QString> documents;
    for (auto it = watchedDocuments.cbegin(); it != watchedDocuments.cend(); ++it) {
      if (everything || paths.contains(it.key())) documents.push_back(it.key());
    }
    std::vector<std::pair<QByteArray, QueryPlan>> queries;
    for (const auto& [key, watched] : watchedQueries) {
      bool hit = everything;
      for (auto p = parents.cbegin(); !hit && p != parents.cend(); ++p) hit = inScope(watched.first, *p);
      if (hit) queries.emplace_back(key, watched.first);
    }
    if (documents.empty() && queries.empty()) return;
    reading = true;
    using Answers = std::pair<QHash<QString, Answer>, QHash<QByteArray, Answer>>;
    QFuture<Answers> read = inPool([impl = this, documents, queries] {
      Answers answers;
      for (const QString& path : documents) {
        Answer& a = answers.first[path];
        try {
          a.document = impl->readDocument(path, Source::Server);
        } catch (...) {
          a.failure = std::current_exception();
        }
      }
      for (const auto& [key, plan] : queries) {
        Answer& a = answers.second[key];
        try {
          a.documents = impl->execute(plan, false);
        } catch (...) {
          a.failure = std::current_exception();
        }
      }
      return answers;
    });
    auto* watcher = new QFutureWatcher<Answers>(context.get());
    QObject::connect(watcher, &QFutureWatcherBase::finished, context.get(), [this, watcher, paths, parents, everything] {
      watcher->deleteLater();
      Answers answers = watcher->result();
      readyDocuments = std::move(answers.first);
      readyQueries = std::move(answers.second);
      QPointer<QObject> alive = context.get();
      listeners->changed(paths, parents, everything);
      if (!alive) return;  // a listener let the store go
      readyDocuments.clear();
      readyQueries.clear();
      reading = false;
      if (!changedPaths.isEmpty() || changedEverything) readChanged();
    });
    watcher->setFuture(read);
  }
};

PostgresDocumentStore::PostgresDocumentStore(std::shared_ptr<PostgresDatabase> database)
    : PostgresDocumentStore(std::move(database), Options{}) {}

PostgresDocumentStore::PostgresDocumentStore(std::shared_ptr<PostgresDatabase> database, Options options)
    : d(std::make_unique<Impl>()) {
  d->self = this;
  d->db = std::move(database);
  d->options = std::move(options);
}

PostgresDocumentStore::~PostgresDocumentStore() = default;

AccessRules& PostgresDocumentStore::accessRules() { return d->options.rules; }

QString PostgresDocumentStore::explain(const QueryPlan& queryPlan) { return d->explain(queryPlan); }

// Every operation runs on the database's threads, but for the reads the
// event loop makes itself (below); the caller's coroutine resumes on its own
// thread once it is done.
QCoro::Task<DocumentSnapshot> PostgresDocumentStore::getDocument(QString path, Source source) {
  std::vector<QString> paths{std::move(path)};
  QCoro::Task<std::vector<DocumentSnapshot>> read = getDocuments(std::move(paths), source);
  std::vector<DocumentSnapshot> snaps = co_await read;
  co_return std::move(snaps.front());
}

// A few documents by path are read on the event loop (a transaction's reads
// among them), as the server's own reads are.
QCoro::Task<std::vector<DocumentSnapshot>> PostgresDocumentStore::getDocuments(std::vector<QString> paths,
                                                                              Source source) {
  if (d->db->readsOnLoop() && !paths.empty() && paths.size() <= Impl::kMaxDecodedOnLoop) {
    pg::Connection::Statement statement = Impl::recordsStatement(paths);
    QCoro::Task<std::optional<pg::Result>> read = d->db->readOnLoop(std::move(statement));
    const std::optional<pg::Result> answer = co_await read;
    if (answer) {
      std::optional<std::vector<DocumentSnapshot>> snaps = d->finishLoopSnapshots(paths, *answer, source);
      if (snaps) co_return std::move(*snaps);
    }
  }
  QCoro::Task<std::vector<DocumentSnapshot>> read =
      d->awaitInPool([impl = d.get(), paths = std::move(paths), source] { return impl->readDocuments(paths, source); });
  co_return co_await read;
}

QCoro::Task<QuerySnapshot> PostgresDocumentStore::runQuery(QueryPlan queryPlan, Source source) {
  const bool fromCache = source == Source::Cache;
  QCoro::Task<std::vector<DocumentSnapshot>> read =
      d->awaitInPool([impl = d.get(), plan = std::move(queryPlan), fromCache] { return impl->execute(plan, fromCache); });
  QuerySnapshot snap;
  snap.metadata.fromCache = fromCache;
  snap.docs = co_await read;
  snap.docChanges = diffResults({}, snap.docs);
  co_return snap;
}

// The two reads the server answers most are tried on the event loop first
// (PostgresDatabase::readOnLoop), and run on the database's threads when
// they need more than one statement or no connection is free.
QCoro::Task<std::vector<PostgresDocumentStore::StoredDocument>> PostgresDocumentStore::runQueryStored(
    QueryPlan queryPlan) {
  if (d->db->readsOnLoop()) {
    std::optional<Impl::LoopQuery> loop = d->loopQueryOf(queryPlan);
    if (loop) {
      QCoro::Task<std::optional<pg::Result>> read = d->db->readOnLoop(loop->first.statement);
      loop->first.answer = co_await read;
      if (loop->first.answer) {
        std::optional<std::vector<StoredDocument>> docs = d->finishLoopQuery(*loop);
        if (docs) co_return std::move(*docs);
      }
    }
  }
  QCoro::Task<std::vector<StoredDocument>> read =
      d->awaitInPool([impl = d.get(), plan = std::move(queryPlan)] { return impl->executeStored(plan); });
  co_return co_await read;
}

QCoro::Task<std::vector<PostgresDocumentStore::StoredDocument>> PostgresDocumentStore::getDocumentsStored(
    std::vector<QString> paths) {
  if (d->db->readsOnLoop()) {
    pg::Connection::Statement statement = Impl::recordsStatement(paths);
    QCoro::Task<std::optional<pg::Result>> read = d->db->readOnLoop(std::move(statement));
    const std::optional<pg::Result> answer = co_await read;
    if (answer) {
      std::optional<std::vector<StoredDocument>> docs = d->finishLoopRead(paths, *answer);
      if (docs) co_return std::move(*docs);
    }
  }
  QCoro::Task<std::vector<StoredDocument>> read =
      d->awaitInPool([impl = d.get(), paths = std::move(paths)] { return impl->readStored(paths); });
  co_return co_await read;
}

QCoro::Task<std::int64_t> PostgresDocumentStore::runCount(QueryPlan queryPlan) {
  QCoro::Task<std::int64_t> counted = d->awaitInPool([impl = d.get(), plan = std::move(queryPlan)] { return impl->count(plan); });
  co_return co_await counted;
}

QCoro::Task<void> PostgresDocumentStore::commitWrites(std::vector<WriteOp> writes) {
  QCoro::Task<std::optional<QStringList>> committed =
      d->awaitInPool([impl = d.get(), writes = std::move(writes)] { return impl->commit(writes, nullptr); });
  const std::optional<QStringList> written = co_await committed;
  d->announce(written);
}

QCoro::Task<bool> PostgresDocumentStore::commitTransaction(std::vector<Transaction::Read> reads,
                                                           std::vector<WriteOp> writes) {
  QCoro::Task<std::optional<QStringList>> committed = d->awaitInPool(
      [impl = d.get(), reads = std::move(reads), writes = std::move(writes)] { return impl->commit(writes, &reads); });
  const std::optional<QStringList> written = co_await committed;
  d->announce(written);
  co_return written.has_value();
}

QCoro::Task<PostgresDocumentStore::ClientCommitted> PostgresDocumentStore::commitForClient(ClientCommit commit) {
  if (!commit.recordPath.isEmpty()) {
    WriteOp record{WriteOp::Kind::Set, commit.recordPath, std::move(commit.recordFields)};
    record.unchecked = true;
    commit.writes.push_back(std::move(record));
  }
  struct Outcome {
    std::optional<QStringList> written;
    std::optional<DocumentSnapshot> record;
  };
  QCoro::Task<Outcome> committing = d->awaitInPool([impl = d.get(), commit = std::move(commit)] {
    Impl::ClientChecks client{commit.recordPath, std::nullopt};
    Outcome outcome;
    outcome.written = impl->commit(commit.writes, commit.reads.empty() ? nullptr : &commit.reads, &client);
    outcome.record = std::move(client.found);
    return outcome;
  });
  Outcome outcome = co_await committing;
  d->announce(outcome.written);
  ClientCommitted committed;
  committed.committed = outcome.written.has_value() && !outcome.record;
  committed.record = std::move(outcome.record);
  co_return committed;
}

ListenerRegistration PostgresDocumentStore::listenDocument(const QString& path, DocumentListener onNext,
                                                           ErrorListener onError) {
  validateDocumentPath(path);
  checkStorableText(path, "document path");
  return d->watch(d->listeners->listenDocument(path, std::move(onNext), std::move(onError)), path, std::nullopt);
}

ListenerRegistration PostgresDocumentStore::listenQuery(const QueryPlan& queryPlan, QueryListener onNext,
                                                        ErrorListener onError) {
  d->validatePlan(queryPlan);
  normalizeQuery(queryPlan);  // an invalid query fails here, not in the listener
  return d->watch(d->listeners->listenQuery(queryPlan, std::move(onNext), std::move(onError)), std::nullopt, queryPlan);
}

}  // namespace zk::server
