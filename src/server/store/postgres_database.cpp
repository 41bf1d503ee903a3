#include "server/store/postgres_database.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <QtDebug>

#include <poll.h>

#include "platform/backend/store/value_codec.h"

namespace zk::server {

namespace {

// Held while the schema is created, so that processes starting together do
// not race on it.
constexpr std::int64_t kSchemaLock = 0x7a6b5f736368656dLL;
constexpr int kListenerRetryMs = 500;

const char* const kSchema =
    "CREATE SEQUENCE IF NOT EXISTS zk_revisions;"
    "CREATE TABLE IF NOT EXISTS zk_documents ("
    " path text COLLATE \"C\" PRIMARY KEY,"
    " parent text COLLATE \"C\" NOT NULL,"
    " collection_id text COLLATE \"C\" NOT NULL,"
    " id text COLLATE \"C\" NOT NULL,"
    " data jsonb NOT NULL,"
    " encoded bytea NOT NULL,"
    " revision bigint NOT NULL,"
    " create_time timestamptz NOT NULL,"
    " update_time timestamptz NOT NULL);"
    "CREATE INDEX IF NOT EXISTS zk_documents_by_parent ON zk_documents (parent, id);"
    "CREATE INDEX IF NOT EXISTS zk_documents_by_group ON zk_documents (collection_id, path);"
    "CREATE TABLE IF NOT EXISTS zk_field_keys ("
    " path text COLLATE \"C\" NOT NULL,"
    " parent text COLLATE \"C\" NOT NULL,"
    " collection_id text COLLATE \"C\" NOT NULL,"
    " field text COLLATE \"C\" NOT NULL,"
    " element boolean NOT NULL,"
    " key bytea NOT NULL);"
    "CREATE INDEX IF NOT EXISTS zk_field_keys_by_parent ON zk_field_keys (parent, field, element, key, path);"
    "CREATE INDEX IF NOT EXISTS zk_field_keys_by_group ON zk_field_keys (collection_id, field, element, key, path);"
    "CREATE INDEX IF NOT EXISTS zk_field_keys_by_path ON zk_field_keys (path, field, element, key);"
    "CREATE TABLE IF NOT EXISTS zk_composite_defs ("
    " ix serial PRIMARY KEY,"
    " collection_id text COLLATE \"C\" NOT NULL,"
    " fields text COLLATE \"C\" NOT NULL,"
    " UNIQUE (collection_id, fields));"
    "CREATE TABLE IF NOT EXISTS zk_composite_keys ("
    " path text COLLATE \"C\" NOT NULL,"
    " parent text COLLATE \"C\" NOT NULL,"
    " ix integer NOT NULL,"
    " key bytea NOT NULL);"
    "CREATE INDEX IF NOT EXISTS zk_composite_keys_by_parent ON zk_composite_keys (parent, ix, key, path);"
    "CREATE INDEX IF NOT EXISTS zk_composite_keys_by_path ON zk_composite_keys (path);"
    "CREATE TABLE IF NOT EXISTS zk_field_lists ("
    " collection_id text COLLATE \"C\" PRIMARY KEY,"
    " fields text COLLATE \"C\" NOT NULL);";

// A field list as zk_field_lists keeps it: the names sorted, joined by U+001F.
QString joinedList(const QStringList& sorted) { return sorted.join(QChar(0x1F)); }

}  // namespace

std::shared_ptr<PostgresDatabase> PostgresDatabase::open(const QString& connectionInfo,
                                                         const backend::IndexDeclarations& indexes, int threads) {
  std::shared_ptr<PostgresDatabase> db(new PostgresDatabase(connectionInfo, threads));
  db->createSchema(indexes);
  db->openListener();
  return db;
}

PostgresDatabase::PostgresDatabase(QString connectionInfo, int threads)
    : info_(std::move(connectionInfo)), maxConnections_(std::max(1, threads) + 1), context_(std::make_unique<QObject>()) {
  threads_.setMaxThreadCount(std::max(1, threads));
  // The first connection is made at once: a database that cannot be reached
  // fails the opening.
  connections_.push_back(std::make_unique<pg::Connection>(info_));
  free_.push_back(connections_.back().get());
  noteOpened(*connections_.back());
}

PostgresDatabase::~PostgresDatabase() {
  threads_.waitForDone();
  context_.reset();  // the notifier and queued deliveries go first
}

bool PostgresDatabase::onOwnThread() const { return context_ && context_->thread() == QThread::currentThread(); }

// ---- the pool ---------------------------------------------------------------------

namespace {
// The connections this thread holds, one per database, with how many leases
// of it are open.
struct Held {
  const PostgresDatabase* db;
  pg::Connection* connection;
  int leases;
};
thread_local std::vector<Held> tHeld;
}  // namespace

PostgresDatabase::Lease PostgresDatabase::lease() {
  for (Held& h : tHeld) {
    if (h.db != this) continue;
    ++h.leases;
    return Lease(this, *h.connection);
  }
  pg::Connection* connection = nullptr;
  {
    std::unique_lock lock(poolMutex_);
    poolFreed_.wait(lock, [this] { return !free_.empty() || static_cast<int>(connections_.size()) < maxConnections_; });
    if (!free_.empty()) {
      connection = free_.back();
      free_.pop_back();
    } else {
      // A place is taken for the new connection before it is made, unlocked.
      connections_.push_back(nullptr);
    }
  }
  if (!connection) {
    try {
      auto made = std::make_unique<pg::Connection>(info_);
      std::lock_guard lock(poolMutex_);
      connection = made.get();
      *std::find(connections_.begin(), connections_.end(), nullptr) = std::move(made);
    } catch (...) {
      std::lock_guard lock(poolMutex_);
      connections_.erase(std::find(connections_.begin(), connections_.end(), nullptr));
      poolFreed_.notify_one();
      throw;
    }
  }
  try {
    connection->ensureOpen();
  } catch (...) {
    release(*connection);
    throw;
  }
  noteOpened(*connection);
  tHeld.push_back(Held{this, connection, 1});
  return Lease(this, *connection);
}

PostgresDatabase::Lease::~Lease() {
  for (auto it = tHeld.begin(); it != tHeld.end(); ++it) {
    if (it->db != db_ || --it->leases > 0) continue;
    tHeld.erase(it);
    db_->release(connection);
    return;
  }
}

void PostgresDatabase::Lease::reopen() {
  connection.ensureOpen();
  db_->noteOpened(connection);
}

void PostgresDatabase::release(pg::Connection& connection) {
  {
    std::lock_guard lock(poolMutex_);
    free_.push_back(&connection);
  }
  poolFreed_.notify_one();
}

pg::Connection* PostgresDatabase::takeForLoop() {
  std::lock_guard lock(poolMutex_);
  // One connection is always left to the others: the event loop's own
  // statements would otherwise wait for reads that only the loop moves on.
  if (loopHeld_ >= maxConnections_ - 1) return nullptr;
  for (auto it = free_.rbegin(); it != free_.rend(); ++it) {
    pg::Connection* connection = *it;
    if (!connection->isOpen()) continue;
    free_.erase(std::next(it).base());
    ++loopHeld_;
    return connection;
  }
  return nullptr;
}

void PostgresDatabase::releaseFromLoop(pg::Connection& connection) {
  {
    std::lock_guard lock(poolMutex_);
    --loopHeld_;
  }
  release(connection);
}

// Resumes the read of one connection of the pool when its socket is ready.
// Kept for the connection's life: each notifier switched on or off makes the
// event loop's poll set change, which costs the loop a wake-up of its own, so
// the reading one stays on for a whole read (not for each wait of it) and is
// off between reads, when the connection may serve a database thread.
class PostgresDatabase::SocketWait {
 public:
  SocketWait(qintptr socket, QObject* context) : socket_(socket), context_(context) {
    reading_ = new QSocketNotifier(socket, QSocketNotifier::Read, context);
    reading_->setEnabled(false);
    QObject::connect(reading_, &QSocketNotifier::activated, reading_, [this] { resume(); });
  }
  ~SocketWait() {
    delete reading_.data();
    delete writing_.data();
  }
  SocketWait(const SocketWait&) = delete;
  SocketWait& operator=(const SocketWait&) = delete;
  qintptr socket() const { return socket_; }

  // For the whole of one read.
  struct During {
    SocketWait* wait;
    explicit During(SocketWait* w) : wait(w) { wait->reading_->setEnabled(true); }
    ~During() {
      if (wait->reading_) wait->reading_->setEnabled(false);
      if (wait->writing_) wait->writing_->setEnabled(false);
      wait->waiter_ = {};
    }
    During(const During&) = delete;
    During& operator=(const During&) = delete;
  };

  struct Ready {
    SocketWait* wait;
    bool toWrite;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) { wait->arm(toWrite, waiter); }
    void await_resume() const noexcept {}
  };
  // Either socket event resumes the read: it reads and writes what it can.
  Ready until(bool toWrite) { return Ready{this, toWrite}; }

 private:
  void arm(bool toWrite, std::coroutine_handle<> waiter) {
    waiter_ = waiter;
    if (toWrite && !writing_) {
      writing_ = new QSocketNotifier(socket_, QSocketNotifier::Write, context_);
      QObject::connect(writing_, &QSocketNotifier::activated, writing_, [this] { resume(); });
    } else if (writing_ && writing_->isEnabled() != toWrite) {
      writing_->setEnabled(toWrite);
    }
  }
  void resume() {
    if (std::coroutine_handle<> waiter = std::exchange(waiter_, {})) waiter.resume();
  }
  qintptr socket_;
  QObject* context_;
  // Children of the database's context: they go with it.
  QPointer<QSocketNotifier> reading_;
  QPointer<QSocketNotifier> writing_;
  std::coroutine_handle<> waiter_;
};

PostgresDatabase::SocketWait& PostgresDatabase::loopWaitOf(const pg::Connection& connection) {
  const qintptr socket = PQsocket(connection.raw());
  std::unique_ptr<SocketWait>& wait = loopWaits_[&connection];
  // A connection opened again may have another socket.
  if (!wait || wait->socket() != socket) {
    wait.reset();
    wait = std::make_unique<SocketWait>(socket, context_.get());
  }
  return *wait;
}

namespace {

// Whether more of an answer, part of which has come, arrives within a few
// microseconds. The database sends a page's answer in parts of 8 KB as it
// makes them, close behind each other. Waiting on the event loop for the
// next puts the loop's thread to sleep, and waking it again costs more than
// the wait: on a virtual machine whose idle cores halt, a tenth of a
// millisecond or more. So the next part is looked for, a moment and no
// longer, before the loop waits.
bool moreArrivesSoon(qintptr socket) {
  constexpr std::chrono::microseconds kAtMost{50};
  const auto until = std::chrono::steady_clock::now() + kAtMost;
  pollfd fd{static_cast<int>(socket), POLLIN, 0};
  do {
    if (::poll(&fd, 1, 0) != 0) return true;  // bytes, the end or an error: advance() reads which
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

}  // namespace

QCoro::Task<std::optional<pg::Result>> PostgresDatabase::readOnLoop(pg::Connection::Statement statement) {
  pg::Connection* connection = takeForLoop();
  if (!connection) co_return std::nullopt;
  struct Give {
    PostgresDatabase* db;
    pg::Connection* connection;
    ~Give() { db->releaseFromLoop(*connection); }
  } give{this, connection};
  if (!connection->send(statement)) co_return std::nullopt;
  SocketWait& wait = loopWaitOf(*connection);
  const SocketWait::During reading(&wait);
  bool arriving = false;  // the answer has begun to come
  for (;;) {
    const pg::Connection::Progress progress = connection->advance();
    if (progress == pg::Connection::Progress::Answered) co_return connection->answer();
    if (progress == pg::Connection::Progress::Failed) co_return std::nullopt;
    const bool reading = progress == pg::Connection::Progress::Reading;
    if (arriving && reading && moreArrivesSoon(wait.socket())) continue;
    SocketWait::Ready ready = wait.until(!reading);
    co_await ready;
    arriving = reading;
  }
}

void PostgresDatabase::noteOpened(pg::Connection& connection) {
  if (!connection.isOpen()) return;
  const int pid = connection.backendPid();
  std::lock_guard lock(poolMutex_);
  const int was = backendPids_.value(&connection, 0);
  if (was == pid) return;
  ownPids_.remove(was);
  ownPids_.insert(pid);
  backendPids_.insert(&connection, pid);
}

void PostgresDatabase::createSchema(const backend::IndexDeclarations& indexes) {
  const Lease held = lease();
  pg::Connection& c = held.connection;
  c.script("BEGIN");
  try {
    c.exec("SELECT pg_advisory_xact_lock($1)", pg::Params().int8(kSchemaLock));
    c.script(kSchema);
    for (const backend::CompositeIndex& index : indexes.all()) declare(c, index);
    loadCompositeIndexes(c);
    applyFieldLists(c, indexes);
    c.script("COMMIT");
  } catch (...) {
    try {
      c.script("ROLLBACK");
    } catch (const BackendException&) {
    }
    throw;
  }
}

void PostgresDatabase::declare(pg::Connection& c, const backend::CompositeIndex& index) {
  if (index.fields.isEmpty() || index.collectionGroup.isEmpty()) return;
  const pg::Result made = c.exec(
      "INSERT INTO zk_composite_defs (collection_id, fields) VALUES ($1, $2) ON CONFLICT DO NOTHING RETURNING ix",
      pg::Params().text(index.collectionGroup).text(backend::store::joinFields(index.fields)));
  if (made.rows() == 0) return;  // declared before
  const backend::store::CompositeDef def = backend::store::compositeDefOf(made.int8(0, 0), index);
  // Documents stored before the declaration enter the index now.
  const pg::Result docs =
      c.exec("SELECT path, parent, id, encoded FROM zk_documents WHERE collection_id = $1", pg::Params().text(def.group));
  for (int i = 0; i < docs.rows(); ++i) {
    const std::optional<QByteArray> key =
        backend::store::compositeKey(def, docs.text(i, 2), backend::store::decodeDocument(docs.bytes(i, 3)));
    if (!key) continue;
    c.exec("INSERT INTO zk_composite_keys (path, parent, ix, key) VALUES ($1, $2, $3, $4)",
           pg::Params().text(docs.text(i, 0)).text(docs.text(i, 1)).int8(def.ix).bytes(key->left(kMaxCompositeKeyBytes)));
  }
}

void PostgresDatabase::loadCompositeIndexes(pg::Connection& c) {
  compositeIndexes_.clear();
  const pg::Result defs = c.exec("SELECT ix, collection_id, fields FROM zk_composite_defs ORDER BY ix");
  for (int i = 0; i < defs.rows(); ++i) {
    backend::CompositeIndex index{defs.text(i, 1), defs.text(i, 2).split(QChar(0x1F))};
    compositeIndexes_[index.collectionGroup].push_back(backend::store::compositeDefOf(defs.int8(i, 0), index));
  }
}

std::vector<FieldKey> fieldKeysOf(const ValueMap& data, const QSet<QString>* indexed) {
  std::vector<FieldKey> keys;
  for (const auto& [k, v] : data) {
    if (indexed && !indexed->contains(k)) continue;
    keys.push_back({k, false, backend::store::indexKey(backend::store::sortKey(v))});
    if (v.isList()) {
      for (const Value& e : v.asList()) keys.push_back({k, true, backend::store::indexKey(backend::store::sortKey(e))});
    }
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// The keys of each collection id follow its declared field list. Where the
// list leaves fields out that the stored keys hold (a database written before
// the list, or by a wider one), their keys go; where it names fields the
// stored keys lack, the collection's keys are written again from its
// documents.
void PostgresDatabase::applyFieldLists(pg::Connection& c, const backend::IndexDeclarations& indexes) {
  std::map<QString, QStringList> stored;
  const pg::Result rows = c.exec("SELECT collection_id, fields FROM zk_field_lists");
  for (int i = 0; i < rows.rows(); ++i) stored[rows.text(i, 0)] = rows.text(i, 1).split(QChar(0x1F), Qt::SkipEmptyParts);
  const std::map<QString, QStringList>& declared = indexes.fieldLists();
  QSet<QString> groups;
  for (const auto& [group, fields] : declared) groups.insert(group);
  for (const auto& [group, fields] : stored) groups.insert(group);
  for (const QString& group : std::as_const(groups)) {
    const auto want = declared.find(group);
    const auto have = stored.find(group);
    const bool wantAll = want == declared.end();
    const bool haveAll = have == stored.end();
    if (wantAll && haveAll) continue;
    if (!wantAll && !haveAll && want->second == have->second) continue;
    const pg::Params ofGroup = pg::Params().text(group);
    const bool lacking =
        !haveAll && (wantAll || std::any_of(want->second.begin(), want->second.end(),
                                            [&](const QString& f) { return !have->second.contains(f); }));
    if (lacking) {
      const QSet<QString> listed = wantAll ? QSet<QString>() : QSet<QString>(want->second.begin(), want->second.end());
      c.exec("DELETE FROM zk_field_keys WHERE collection_id = $1", ofGroup);
      const pg::Result docs = c.exec("SELECT path, parent, encoded FROM zk_documents WHERE collection_id = $1", ofGroup);
      for (int i = 0; i < docs.rows(); ++i) {
        std::vector<QString> fields;
        std::vector<bool> elements;
        std::vector<QByteArray> keys;
        for (const FieldKey& k : fieldKeysOf(backend::store::decodeDocument(docs.bytes(i, 2)), wantAll ? nullptr : &listed)) {
          fields.push_back(k.field);
          elements.push_back(k.element);
          keys.push_back(k.key);
        }
        c.exec("INSERT INTO zk_field_keys (path, parent, collection_id, field, element, key)"
               " SELECT $1, $2, $3, f.field, f.element, f.key FROM unnest($4::text[], $5::boolean[], $6::bytea[])"
               " AS f(field, element, key)",
               pg::Params().text(docs.text(i, 0)).text(docs.text(i, 1)).text(group).textArray(fields).booleanArray(elements).bytesArray(keys));
      }
    } else if (!wantAll) {
      c.exec("DELETE FROM zk_field_keys WHERE collection_id = $1 AND NOT (field = ANY($2::text[]))",
             pg::Params().text(group).textArray(std::vector<QString>(want->second.begin(), want->second.end())));
    }
    if (wantAll) {
      c.exec("DELETE FROM zk_field_lists WHERE collection_id = $1", ofGroup);
    } else {
      c.exec("INSERT INTO zk_field_lists (collection_id, fields) VALUES ($1, $2)"
             " ON CONFLICT (collection_id) DO UPDATE SET fields = EXCLUDED.fields",
             pg::Params().text(group).text(joinedList(want->second)));
    }
  }
  fieldLists_.clear();
  for (const auto& [group, fields] : declared) fieldLists_.insert(group, QSet<QString>(fields.begin(), fields.end()));
}

const QSet<QString>* PostgresDatabase::indexedFieldsOf(const QString& collectionId) const {
  auto it = fieldLists_.constFind(collectionId);
  return it == fieldLists_.constEnd() ? nullptr : &it.value();
}

const std::vector<backend::store::CompositeDef>& PostgresDatabase::compositeIndexesOf(const QString& collectionId) const {
  static const std::vector<backend::store::CompositeDef> none;
  auto it = compositeIndexes_.constFind(collectionId);
  return it == compositeIndexes_.constEnd() ? none : it.value();
}

// ---- the change channel ---------------------------------------------------------

void PostgresDatabase::openListener() {
  delete notifier_;
  notifier_ = nullptr;
  listener_ = std::make_unique<pg::Connection>(info_);
  listener_->script("LISTEN zk_documents");
  notifier_ = new QSocketNotifier(PQsocket(listener_->raw()), QSocketNotifier::Read, context_.get());
  QObject::connect(notifier_, &QSocketNotifier::activated, context_.get(), [this] { readNotifications(); });
  // Every change committed from now on will be heard; what was kept before
  // the channel was lost is gone (listenerLost).
  std::lock_guard lock(keptMutex_);
  keeping_ = true;
}

void PostgresDatabase::readNotifications() {
  PGconn* conn = listener_->raw();
  if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) {
    listenerLost();
    return;
  }
  // Our own commits were delivered when they were made.
  QSet<int> own;
  {
    std::lock_guard lock(poolMutex_);
    own = ownPids_;
  }
  QStringList paths;
  bool everything = false;
  QStringList ownPaths;
  bool ownEverything = false;
  while (PGnotify* n = PQnotifies(conn)) {
    const bool mine = own.contains(n->be_pid);
    const QString payload = QString::fromUtf8(n->extra);
    const int space = payload.indexOf(QLatin1Char(' '));
    if (space < 0) {
      (mine ? ownEverything : everything) = true;
    } else {
      (mine ? ownPaths : paths) << payload.mid(space + 1);
    }
    PQfreemem(n);
  }
  // A commit of this process whose end it never learnt (its connection
  // lost on COMMIT) still changed what the access rules may have kept.
  if (ownEverything || !ownPaths.isEmpty()) forgetKept(ownPaths, ownEverything);
  if (everything || !paths.isEmpty()) queue(paths, everything);
}

void PostgresDatabase::listenerLost() {
  {
    std::lock_guard lock(keptMutex_);
    keeping_ = false;
    kept_.clear();
    ++keptGeneration_;
  }
  if (notifier_) {
    notifier_->setEnabled(false);
    notifier_->deleteLater();
    notifier_ = nullptr;
  }
  channelLog_.failed();
  QTimer::singleShot(kListenerRetryMs, context_.get(), [this] {
    try {
      openListener();
    } catch (const BackendException& e) {
      listenerLost();
      return;
    }
    channelLog_.recovered();
    // Whatever was written meanwhile went unheard: every listener looks again.
    queue({}, true);
  });
}

int PostgresDatabase::subscribe(ChangeSubscriber subscriber) {
  const int id = nextSubscriber_++;
  subscribers_.emplace(id, std::move(subscriber));
  return id;
}

void PostgresDatabase::unsubscribe(int id) { subscribers_.erase(id); }

void PostgresDatabase::publishLocal(const QStringList& paths) { queue(paths, false); }

void PostgresDatabase::queue(const QStringList& paths, bool everything) {
  forgetKept(paths, everything);
  std::lock_guard lock(pendingMutex_);
  pending_ += paths;
  pendingEverything_ = pendingEverything_ || everything;
  if (flushQueued_) return;
  flushQueued_ = true;
  // Delivered on the event loop, whichever thread committed.
  QMetaObject::invokeMethod(context_.get(), [this] { flush(); }, Qt::QueuedConnection);
}

void PostgresDatabase::flush() {
  QStringList paths;
  bool everything = false;
  {
    std::lock_guard lock(pendingMutex_);
    flushQueued_ = false;
    paths = std::move(pending_);
    pending_.clear();
    everything = pendingEverything_;
    pendingEverything_ = false;
  }
  paths.removeDuplicates();
  // A subscriber may unsubscribe others (or itself) while it runs.
  std::vector<int> ids;
  for (const auto& [id, s] : subscribers_) ids.push_back(id);
  QPointer<QObject> alive = context_.get();
  struct Round {
    PostgresDatabase* db;
    QPointer<QObject> alive;
    ~Round() {
      if (!alive) return;
      db->delivering_ = false;
      db->roundAnswers_.clear();
    }
  } round{this, alive};
  delivering_ = true;
  for (int id : ids) {
    auto it = subscribers_.find(id);
    if (it == subscribers_.end()) continue;
    ChangeSubscriber s = it->second;
    s(paths, everything);
    if (!alive) return;
  }
}

void PostgresDatabase::forgetKept(const QStringList& paths, bool everything) {
  std::lock_guard lock(keptMutex_);
  ++keptGeneration_;
  if (everything) {
    kept_.clear();
    return;
  }
  for (const QString& path : paths) kept_.remove(path);
}

PostgresDatabase::KeptDocument PostgresDatabase::keptDocument(const QString& path) const {
  std::lock_guard lock(keptMutex_);
  KeptDocument k;
  if (!keeping_) return k;
  k.generation = keptGeneration_;
  const auto it = kept_.constFind(path);
  if (it == kept_.cend()) return k;
  k.found = true;
  k.data = *it;
  return k;
}

void PostgresDatabase::keepDocument(const QString& path, const std::optional<ValueMap>& data,
                                    std::uint64_t generation) {
  std::lock_guard lock(keptMutex_);
  if (!keeping_ || generation != keptGeneration_) return;
  if (kept_.size() >= kMaxKeptDocuments) kept_.clear();
  kept_.insert(path, data);
}

std::shared_ptr<const void> PostgresDatabase::roundAnswer(const QByteArray& key) const {
  return delivering_ && onOwnThread() ? roundAnswers_.value(key) : nullptr;
}

void PostgresDatabase::keepRoundAnswer(const QByteArray& key, std::shared_ptr<const void> answer) {
  if (delivering_ && onOwnThread()) roundAnswers_.insert(key, std::move(answer));
}

void PostgresDatabase::forgetRoundAnswers() {
  if (onOwnThread()) roundAnswers_.clear();
}

}  // namespace zk::server
