// Tables (schema 3):
//   collections(cid, parent, group_id): every collection path, numbered, with
//     its last segment for collection groups.
//   fields(fid, name): the top-level field names the indexes use, numbered.
//   documents(doc, cid, id, version, created, updated, data): one row per
//     document; data is the storage encoding, version the change counter of
//     its last write (the seq of its last change).
//   field_lists(group_id, fields): the collection groups whose single-field
//     indexes hold only the fields listed (index_declarations.h); every other
//     group indexes each top-level field. meta's "fieldListsVersion" counts
//     its changes, so that every copy of the program writes and plans by the
//     lists the file holds.
//   field_index(cid, fid, value, doc): one row per indexed top-level field of
//     a document with the value's index key: the single-field indexes that
//     equality, ranges and orderings on one field walk.
//   array_index(cid, fid, value, doc): one row per distinct element of an
//     indexed top-level list, for array-contains and array-contains-any.
//   composite_defs(ix, group_id, fields) and composite_index(cid, ix, key,
//     doc): the declared composite indexes (index_declarations.h); a key is
//     the sort keys of the index's fields, then of the document id, so one
//     walk of a key range answers an equality + ordering query in its order.
//   changes(seq, parent, id): a log of committed writes; listeners (in this
//     and in other processes) read it to know what to re-run.
//   meta(key, value): the schema history ("migratedFromSchema").
// A file of schema 1 (documents keyed by path, every field indexed) or of
// schema 2 (every top-level field indexed) is migrated in place when opened,
// in one transaction; so are its single-field indexes whenever the declared
// field lists change.
#include "platform/backend/embedded_document_store.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <coroutine>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/async/clock.h"
#include "platform/backend/store/apply_write.h"
#include "platform/backend/store/commit_marker.h"
#include "platform/backend/store/composite_plan.h"
#include "platform/backend/store/listener_registry.h"
#include "platform/backend/store/page_check.h"
#include "platform/backend/store/query_matcher.h"
#include "platform/backend/store/sqlite_statements.h"
#include "platform/backend/store/store_damage.h"
#include "platform/backend/store/value_codec.h"
#include "platform/backend/store/wal_write_gathering.h"
#include "platform/private_files.h"

namespace zk::backend {

using namespace store;

namespace {

constexpr int kMaxDocumentBytes = 1'048'576;
constexpr int kSchemaVersion = 3;
// New files use pages that hold a few bills each.
constexpr int kPageSize = 8192;
// An equality source with at most this many entries is read whole; a larger
// one is probed while walking the ordering's index instead.
constexpr int kSmallSourceLimit = 400;
// How many change-log rows are kept for slower readers.
constexpr std::int64_t kChangeLogKeep = 20'000;
// Index rows go to the database in statements of at most this many rows.
constexpr int kRowsPerStatement = 16;
// An "in" on composite fields becomes one key range per combination.
constexpr size_t kMaxCompositeRanges = 64;
// Checkpoints run once the store has been idle this long.
constexpr int kIdleCheckpointMs = 400;
// Every page is read once the store has been idle this long since its open
// or its last write.
constexpr std::chrono::milliseconds kIdlePageCheck{30'000};
// While writes go on, a part of the file (checkSomeTables) is read at a write
// at least this long after the last part ended, and at least kPartPause
// times as long after it as the part took (both as its own thread measured
// them): the parts keep at most a fifth of a core busy, and a busy shop's
// damage is found within seconds.
constexpr std::chrono::milliseconds kPartEvery{1'000};
constexpr int kPartPause = 4;

std::pair<QString, QString> splitDocPath(const QString& path) {
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return {path.left(slash), path.mid(slash + 1)};
}

QString groupOf(const QString& parent) { return parent.mid(parent.lastIndexOf(QLatin1Char('/')) + 1); }

[[noreturn]] void permissionDenied() {
  throwStoreError(ErrorCode::PermissionDenied, QStringLiteral("Missing or insufficient permissions."));
}

[[noreturn]] void offline() {
  throwStoreError(ErrorCode::Unavailable,
                  QStringLiteral("The service is currently unavailable: the backend cannot be reached."));
}

Timestamp systemNow() { return Timestamp::fromMicros(QDateTime::currentMSecsSinceEpoch() * 1000); }

struct StoredDoc {
  std::int64_t doc = 0;  // the row
  ValueMap data;
  std::int64_t version = 0;
};

using KeyedRows = std::vector<std::pair<std::int64_t, QByteArray>>;  // field or index number, key

struct IndexRows {
  KeyedRows fields;
  KeyedRows arrays;
  KeyedRows composites;
};

void sortUnique(KeyedRows& rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
}

KeyedRows minus(const KeyedRows& a, const KeyedRows& b) {
  KeyedRows out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}



}  // namespace

// ---- the store --------------------------------------------------------------------

struct EmbeddedDocumentStore::Impl {
  EmbeddedDocumentStore* self = nullptr;
  Options options;
  QString path;
  SqliteConnection db;
  // Declared after the connection: its statements go first.
  std::unique_ptr<SqliteStatements> sql;
  bool online = true;
  // What the next start must find in the file (commit_marker.h); held
  // locked while the store is open.
  CommitMarker marker;
  bool opened = false;
  // The change number of the last write of the commit being made.
  std::int64_t lastChangeOfCommit = 0;
  // Set once SQLite has called the file damaged (a statement, or the check
  // of every page): no write goes into it after that.
  bool damaged = false;
  // Set by a check's own thread the moment it finds the file damaged (it
  // writes the marker's line then too): the next write looks at it before
  // it writes, whether or not the event loop has run since.
  std::atomic<bool> checkFoundDamage{false};
  std::function<void()> damageListener;
  // The check of every page once idle: whether a write came since the last
  // check began (or the open, before the first), the file's last change
  // then (another copy's writes count too), and when the last write came.
  Clock* timers = nullptr;
  TimerHandle pageCheckTimer;
  // The check under way, and what its outcome does once it is taken in.
  std::unique_ptr<BackgroundPageCheck> pageCheck;
  std::function<void(const BackgroundPageCheck::Outcome&)> pageCheckEnded;
  int pageCheckRun = 0;
  bool writtenSinceCheck = true;
  std::int64_t changeAtCheck = -1;
  std::int64_t lastWriteMicros = 0;
  // The parts read while writes go on: where the next begins, and when.
  QString nextPart;
  std::int64_t nextPartMicros = 0;
  // Whether this start read every page of the file (or made it new), and
  // whether this copy has told the marker it writes.
  bool pagesRead = false;
  bool markedOpen = false;

  std::unique_ptr<QObject> context = std::make_unique<QObject>();
  QTimer* pollTimer = nullptr;
  QTimer* checkpointTimer = nullptr;
  std::int64_t lastSeq = 0;
  qint64 lastDataVersion = -1;
  bool processingQueued = false;
  // Goes before the connection its readers use.
  std::unique_ptr<ListenerRegistry> listeners = std::make_unique<ListenerRegistry>(ListenerRegistry::Readers{
      [this](const QString& docPath, bool fromCache) {
        std::optional<StoredDoc> stored = loadDoc(docPath);
        Memo memo;
        check(AccessOp::Get, docPath, stored ? &stored->data : nullptr, nullptr, memo);
        return snapshotOf(docPath, std::move(stored), fromCache);
      },
      [this](const QueryPlan& plan, bool fromCache) { return execute(plan, fromCache); },
      [this] { return !online; },
      [this] { startPolling(); },
      [this] {
        if (pollTimer) pollTimer->stop();
      }});

  // Numbers of collections and fields; those made by a transaction that did
  // not commit are forgotten again.
  QHash<QString, std::int64_t> collectionIds;
  QHash<QString, std::int64_t> fieldIds;
  QStringList newCollections;
  QStringList newFields;
  QHash<QString, std::vector<CompositeDef>> defsByGroup;
  std::int64_t lastDef = 0;
  // The fields each group with a field list indexes (field_lists).
  QHash<QString, QSet<QString>> fieldListsByGroup;
  // The same lists as lists: a document's fields are matched against a few
  // names by length and text, cheaper than hashing each of them.
  QHash<QString, QStringList> fieldNamesByGroup;
  std::int64_t fieldListsVersion = 0;
  QSet<QString> missing;
  QStringList missingInOrder;

  // The documents the access rules read, by path, for one read or commit.
  // Rules read them in place: a node map, so what one rule was handed stays
  // where it is while the next document is read.
  using Memo = std::unordered_map<QString, std::optional<ValueMap>>;

  // The documents last read for transactions, by row, as decoded then
  // (loadDoc); a transaction reads a few dozen at most before its commit.
  struct KeptRead {
    std::int64_t version = 0;
    ValueMap data;
    qsizetype bytes = 0;  // of its record
  };
  static constexpr int kKeptReads = 64;
  static constexpr qsizetype kKeptBytes = 1 << 20;  // of their records
  QHash<std::int64_t, KeptRead> keptReads;
  qsizetype keptBytes = 0;

  // A transaction's last attempt holds the write lock from its first read to
  // its commit; this copy's other commits wait for it to end.
  bool lockHeld = false;
  std::vector<std::coroutine_handle<>> lockWaiters;

  struct UntilUnlocked {
    Impl* impl;
    bool await_ready() const noexcept { return !impl->lockHeld; }
    void await_suspend(std::coroutine_handle<> waiter) { impl->lockWaiters.push_back(waiter); }
    void await_resume() const noexcept {}
  };

  ~Impl() {
    pageCheckTimer.cancel();
    pageCheck.reset();  // before the context its verdict is delivered to
    if (checkFoundDamage.load()) markDamaged();
    context.reset();    // no timer or queued delivery runs after this
    checkpointTimer = nullptr;
    pollTimer = nullptr;
    if (sql && lockHeld) rollback();
    // The last copy to close it reads every page (from the file, not from
    // its cache) unless nothing was written, by any copy, since they were
    // last found sound; it says the file is whole only when they read: the
    // next start then need not check them.
    const bool alone = opened && marker.lockAlone();
    if (sql && alone && !damaged && writtenSinceLastCheck()) {
      const SqliteConnection reader = openForReading(path);
      if (reader && checkEveryPage(reader.get()) == PageCheck::Damaged) markDamaged();
    }
    if (sql && !damaged) {
      try {
        sql->exec("PRAGMA wal_checkpoint(PASSIVE)");
      } catch (const BackendException&) {
      }
    }
    sql.reset();
    db.reset();
    if (alone && !damaged) {
      CommitMarker::Record record = marker.read();
      if (!record.closedCleanly) {  // a start that only read leaves it as it was
        record.closedCleanly = true;
        marker.write(record, true);
      }
    }
  }

  // ---- damage found while open -------------------------------------------------------

  // From now on every write fails with the sentence the start would have
  // shown, nothing more goes into the file (no checkpoint either, also none
  // when the connection closes), and the owner is told once. The marker
  // tells the other copies, which look before each write, and every later
  // start; a refused open leaves it as it was (it refuses by throwing).
  void markDamaged() {
    if (damaged) return;
    damaged = true;
    qWarning().noquote() << "The document store found its file damaged:" << path;
    if (opened && !marker.saysDamaged()) marker.markDamaged();
    if (checkpointTimer) checkpointTimer->stop();
    pageCheckTimer.cancel();
    if (db) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (damageListener && context) {
      // From the event loop: this runs inside the statement that failed.
      QTimer::singleShot(0, context.get(), [this] {
        if (damageListener) damageListener();
      });
    }
  }

  // Before each write: refused once this copy or another found the file
  // damaged; before this copy's first, the marker says the store is open.
  void refuseWritesIfDamaged() {
    if (!damaged && (checkFoundDamage.load() || (opened && marker.saysDamaged()))) markDamaged();
    if (damaged) throwStoreDamaged(StoreDamage::Damaged, path);
    markOpenBeforeWriting();
  }

  // A start that only reads writes nothing, into the file or the marker; a
  // program that dies after its first write leaves the marker open, and the
  // next start checks every page.
  void markOpenBeforeWriting() {
    if (markedOpen || !marker.isOpen()) return;
    markedOpen = true;
    CommitMarker::Record record = marker.read();
    if (!record.closedCleanly) return;
    record.closedCleanly = false;
    record.lastChange = std::max(record.lastChange, lastChangeIn(*sql));
    marker.write(record, true);
  }

  // Whether a write came since every page was last found sound: one of this
  // copy's, or a change of another copy's.
  bool writtenSinceLastCheck() {
    if (writtenSinceCheck) return true;
    try {
      return lastChangeIn(*sql) != changeAtCheck;
    } catch (const BackendException&) {
      return true;
    }
  }

  // Once the store has been idle for a while after its open or a write, every
  // page is read on a thread of its own; while writes go on, a part of the
  // file at a time.
  void noteWrite() {
    writtenSinceCheck = true;
    lastWriteMicros = timers->nowMicros();
    takeEndedCheck();
    if (!pageCheck && !lockHeld && lastWriteMicros >= nextPartMicros) startPartCheck();
    if (!pageCheckTimer.isActive() && !pageCheck) armPageCheck(kIdlePageCheck);
  }

  // A check is started with what its outcome does; on its own thread, damage
  // it finds is told to the next write and to the other copies at once.
  void startCheck(std::function<void(const BackgroundPageCheck::Outcome&)> ended,
                  BackgroundPageCheck::Check check = {}) {
    const int run = ++pageCheckRun;
    pageCheckEnded = std::move(ended);
    pageCheck = std::make_unique<BackgroundPageCheck>(
        path, context.get(),
        [this, run](PageCheck) {
          if (run == pageCheckRun) takeEndedCheck();
        },
        std::move(check),
        [this] {
          checkFoundDamage.store(true);
          marker.markDamaged();
        });
  }

  // Takes in the outcome of a check that has ended: from the event loop's
  // delivery, or before that from the next write or timer that looks.
  void takeEndedCheck() {
    if (!pageCheck) return;
    const std::optional<BackgroundPageCheck::Outcome> outcome = pageCheck->outcome();
    if (!outcome) return;
    pageCheck.reset();
    const auto ended = std::exchange(pageCheckEnded, {});
    ended(*outcome);
  }

  void startPartCheck() {
    if (damaged) return;
    auto next = std::make_shared<QString>(nextPart);
    const auto part = [next](sqlite3* reader, const std::function<bool()>& stop) {
      return checkSomeTables(reader, *next, stop);
    };
    startCheck(
        [this, next](const BackgroundPageCheck::Outcome& outcome) {
          // The pause runs from the part's own end, as long ago as its
          // thread's clock says, on the store's clock.
          using std::chrono::duration_cast;
          using std::chrono::microseconds;
          const std::int64_t sinceEnd =
              duration_cast<microseconds>(std::chrono::steady_clock::now() - outcome.ended).count();
          const std::int64_t endedMicros = timers->nowMicros() - std::max<std::int64_t>(sinceEnd, 0);
          const std::int64_t tookMicros = duration_cast<microseconds>(outcome.took).count();
          nextPartMicros =
              endedMicros + std::max<std::int64_t>(microseconds(kPartEvery).count(), kPartPause * tookMicros);
          if (outcome.verdict == PageCheck::Damaged) {
            markDamaged();
            return;
          }
          if (outcome.verdict == PageCheck::Sound) nextPart = *next;  // else the same part again
          if (writtenSinceCheck && !pageCheckTimer.isActive()) armPageCheck(kIdlePageCheck);
        },
        part);
  }

  void armPageCheck(std::chrono::milliseconds delay) {
    if (damaged) return;
    pageCheckTimer = timers->singleShot(delay, [this] { startPageCheck(); });
  }

  void startPageCheck() {
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::microseconds(timers->nowMicros() - lastWriteMicros));
    if (idle < kIdlePageCheck) {
      armPageCheck(kIdlePageCheck - idle);
      return;
    }
    takeEndedCheck();
    if (damaged) return;
    if (lockHeld || pageCheck) {  // a transaction, or a part's check, is under way
      armPageCheck(kIdlePageCheck);
      return;
    }
    writtenSinceCheck = false;
    try {
      changeAtCheck = lastChangeIn(*sql);
    } catch (const BackendException&) {
      changeAtCheck = -1;
    }
    startCheck([this](const BackgroundPageCheck::Outcome& outcome) {
      if (outcome.verdict == PageCheck::Damaged) {
        markDamaged();
        return;
      }
      if (outcome.verdict == PageCheck::Undecided) writtenSinceCheck = true;
      if (writtenSinceCheck) armPageCheck(kIdlePageCheck);
    });
  }

  // ---- SQL helpers -------------------------------------------------------------

  std::int64_t scalar(const QByteArray& text) {
    SqliteRun q = sql->run(text);
    return q.next() ? q.integer(0) : 0;
  }

  bool tableExists(const char* name) {
    SqliteRun q = sql->run("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    q.bind(1, QString::fromLatin1(name));
    return q.next();
  }

  void rollback() {
    try {
      sql->exec("ROLLBACK");
    } catch (const BackendException&) {
    }
    for (const QString& p : std::as_const(newCollections)) collectionIds.remove(p);
    for (const QString& f : std::as_const(newFields)) fieldIds.remove(f);
    newCollections.clear();
    newFields.clear();
  }

  void committed() {
    newCollections.clear();
    newFields.clear();
  }

  // Runs body in a write transaction.
  template <typename F>
  void inWriteTransaction(F&& body) {
    sql->exec("BEGIN IMMEDIATE");
    try {
      body();
      sql->exec("COMMIT");
      committed();
    } catch (...) {
      rollback();
      throw;
    }
  }

  // ---- opening, schema and migration ---------------------------------------------

  // The change number of the file's last commit (0 before the first).
  static std::int64_t lastChangeIn(SqliteStatements& statements) {
    SqliteRun exists = statements.run("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'");
    if (!exists.next()) return 0;
    SqliteRun q = statements.run("SELECT seq FROM sqlite_sequence WHERE name = 'changes'");
    return q.next() ? q.integer(0) : 0;
  }

  // Refuses a file that must not be opened (store_damage.h), before anything
  // in the folder is written. A folder that has held a store has its marker.
  void checkBeforeOpening() {
    const QString markerPath = CommitMarker::pathFor(path);
    const QStringList files{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), markerPath};
    // Files the user made read-only are the user's own, as the folder is:
    // both get their modes back.
    takeBackOwnFiles(files);
    if (const std::optional<FileWithoutAccess> file = firstFileWithoutAccess(files)) {
      throwStoreDamaged(file->damage, file->file);
    }
    if (onReadOnlyDisk(options.dataFolder)) throwStoreDamaged(StoreDamage::ReadOnlyDisk, path);
    const bool heldAStore = QFileInfo::exists(markerPath);
    const QFileInfo file(path);
    if (!file.exists()) {
      if (heldAStore) throwStoreDamaged(StoreDamage::Missing, path);
      pagesRead = true;
      return;  // a new folder: a new store
    }
    if (file.size() == 0) {
      // Without a marker an empty file is one a first start made and died
      // before writing, unless the folder holds signed-in users (a store of
      // a version that kept no marker).
      const bool hadUsers = QFileInfo::exists(QDir(options.dataFolder).filePath(QStringLiteral("auth/users.json")));
      if (heldAStore || hadUsers) throwStoreDamaged(StoreDamage::Empty, path);
      pagesRead = true;
      return;
    }
    // A file shorter than its pages is damaged only when its log does not
    // hold them: SQLite reads it through the log and says so.
    const HeaderFindings header = inspectDatabaseHeader(path);
    if (header.damage) throwStoreDamaged(*header.damage, path);
    const bool readWhole = header.shorterThanItsPages;
    if (readWhole) readPages(nullptr);
    if (!heldAStore) return;
    if (!marker.open(markerPath, false)) throwStoreDamaged(StoreDamage::NoAccess, markerPath);
    // A copy found it damaged while it ran.
    if (marker.saysDamaged()) throwStoreDamaged(StoreDamage::Damaged, path);
    // Another copy that has it open checked the file when it started.
    if (marker.lockAlone()) {
      const CommitMarker::Record record = marker.read();
      readPages(&record, readWhole);
    }
  }

  // Reads the file read-only, so that a refused file keeps its log as it
  // was: every page (unless alreadyRead), and, given the marker's record, the
  // last change it holds, which must be the last acknowledged one; every page
  // also after a start that never closed.
  void readPages(const CommitMarker::Record* record, bool alreadyRead = false) {
    int rc = SQLITE_OK;
    const SqliteConnection connection = openForReading(path, &rc);
    if (!connection) {
      if (isDamageCode(rc)) throwStoreDamaged(StoreDamage::Damaged, path);
      return;  // the read-write open says what is wrong
    }
    if (!alreadyRead && (!record || !record->closedCleanly)) {
      pagesRead = true;
      const PageCheck verdict = checkEveryPage(connection.get());
      if (verdict == PageCheck::Damaged) throwStoreDamaged(StoreDamage::Damaged, path);
      if (verdict == PageCheck::Undecided) {
        throwStoreError(ErrorCode::Unavailable, QStringLiteral("The document database failed: %1")
                                                    .arg(QString::fromUtf8(sqlite3_errmsg(connection.get()))));
      }
    }
    if (!record) return;
    std::int64_t lastChange = 0;
    {
      SqliteStatements statements(connection.get());
      statements.onDamage(path, {});
      lastChange = lastChangeIn(statements);
    }
    if (lastChange < record->lastChange) throwStoreDamaged(StoreDamage::LostChanges, path);
  }

  // Once the file is open and its schema current: the folder now holds a
  // store, open in this copy. A marker made now (a new store, or one an
  // older version kept without one) says open from the start; one that was
  // there is told at this copy's first write.
  void markOpen() {
    const QString markerPath = CommitMarker::pathFor(path);
    if (!marker.isOpen() && !marker.open(markerPath, true)) throwStoreDamaged(StoreDamage::NoAccess, markerPath);
    marker.lockShared();  // still held alone from checkBeforeOpening, or taken now
    opened = true;
  }

  // Whether the file holds the schema, indexes and field lists this copy
  // declares: then the open writes nothing. Needs the schema current.
  bool holdsTheDeclarations() {
    for (const CompositeIndex& index : options.indexes.all()) {
      if (index.fields.isEmpty() || index.collectionGroup.isEmpty()) continue;
      for (const QString& f : index.fields) FieldPath checked(f);  // throws for a malformed path
      SqliteRun q = sql->run("SELECT 1 FROM composite_defs WHERE group_id = ?1 AND fields = ?2");
      q.bind(1, index.collectionGroup).bind(2, joinFields(index.fields));
      if (!q.next()) return false;
    }
    loadFieldLists();
    return declaredFieldLists() == fieldListsByGroup;
  }

  void open() {
    path = QDir(options.dataFolder).filePath(options.fileName);
    // Copies of the program that start at once open the store one after
    // another: SQLite's wait for a lock does not cover a new file, where a
    // copy that turns its log on while another reads it is refused at once.
    QDir().mkpath(options.dataFolder);
    const FolderLock opening(options.dataFolder);
    checkBeforeOpening();
    // The shop's documents are for the user running the program alone.
    makePrivateFolder(options.dataFolder);
    makePrivateFile(path);
    makePrivateFile(path + QStringLiteral("-wal"), false);
    makePrivateFile(path + QStringLiteral("-shm"), false);
    // Through the VFS that writes each commit's log frames in one call
    // (wal_write_gathering.h); the file is the same.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?vfs=" +
                           walGatheringVfsName();
    QString error;
    db = openSqlite(uri, SQLITE_OPEN_URI, error);
    if (!db) throwStoreError(ErrorCode::Unavailable, QStringLiteral("The document database failed: %1").arg(error));
    sql = std::make_unique<SqliteStatements>(db.get());
    sql->onDamage(path, [this] { markDamaged(); });

    // A new file gets its page size before anything is written to it.
    if (scalar("SELECT COUNT(*) FROM sqlite_master") == 0) sql->exec("PRAGMA page_size=" + QByteArray::number(kPageSize));
    sql->exec("PRAGMA journal_mode=WAL");
    // Every commit is flushed to the disk before it is acknowledged: an
    // invoice number handed to a customer must survive a power cut, and with
    // NORMAL the commits since the last checkpoint would not.
    sql->exec("PRAGMA synchronous=FULL");
    // Pages come through the page cache, not a memory map: a map of the
    // whole file would make the process's resident size follow the file.
    sql->exec("PRAGMA mmap_size=0");
    // 4 MB of page cache hold the upper pages of the indexes every read walks; a walk over a
    // year's bills does not fit a cache many times that size either, and the program keeps the
    // cache for as long as it runs.
    sql->exec("PRAGMA cache_size=-4096");
    // Checkpoints run when the store is idle; this is the backstop for a
    // long run of writes without a pause.
    sql->exec("PRAGMA wal_autocheckpoint=8192");
    sql->exec("PRAGMA journal_size_limit=67108864");
    sql->exec("PRAGMA foreign_keys=OFF");

    const auto newerVersion = [] {
      throwStoreError(ErrorCode::Unavailable,
                      QStringLiteral("The document database was written by a newer version of the program."));
    };
    const std::int64_t versionAtOpen = scalar("PRAGMA user_version");
    if (versionAtOpen > kSchemaVersion) newerVersion();
    // An open writes only what it changes; its first write comes after every
    // page has been read at this start, so that a damaged file is refused
    // before anything goes into it.
    if (versionAtOpen != kSchemaVersion || !holdsTheDeclarations()) {
      if (!pagesRead) readPages(nullptr);
      markOpenBeforeWriting();
      inWriteTransaction([&] {
        const std::int64_t version = scalar("PRAGMA user_version");
        if (version > kSchemaVersion) newerVersion();
        if (version == 1 || (version == 0 && tableExists("documents") && !tableExists("fields"))) {
          migrateFromSchema1();
        } else if (version == 0) {
          createSchema();
        } else if (version == 2) {
          // Every top-level field was indexed: a file without field lists.
          sql->exec(kFieldListsTable);
          noteMigrated(2);
        }
        if (version != kSchemaVersion) sql->exec("PRAGMA user_version=" + QByteArray::number(kSchemaVersion));
        for (const CompositeIndex& index : options.indexes.all()) ensureDeclared(index);
        loadDefs();
        loadFieldLists();
        applyFieldLists();
      });
    } else {
      loadDefs();
    }
    markOpen();

    checkpointTimer = new QTimer(context.get());
    checkpointTimer->setSingleShot(true);
    checkpointTimer->setInterval(kIdleCheckpointMs);
    QObject::connect(checkpointTimer, &QTimer::timeout, context.get(), [this] {
      if (lockHeld) {
        checkpointTimer->start();  // not idle yet
        return;
      }
      try {
        sql->exec("PRAGMA wal_checkpoint(PASSIVE)");
      } catch (const BackendException& e) {
        qWarning() << "Document store checkpoint failed:" << e.message();
      }
    });
    timers = &defaultClock();
    // The first check of every page once the store has been idle after its
    // open, the first part a while after it.
    lastWriteMicros = timers->nowMicros();
    nextPartMicros = lastWriteMicros + std::chrono::microseconds(kPartEvery).count();
    armPageCheck(kIdlePageCheck);
  }

  static constexpr const char* kFieldListsTable =
      "CREATE TABLE field_lists (group_id TEXT PRIMARY KEY, fields TEXT NOT NULL) WITHOUT ROWID";

  // A new file (or one moved from schema 1) indexes by the declared field
  // lists from its first document on.
  void createSchema() {
    sql->exec(kFieldListsTable);
    sql->exec(
        "CREATE TABLE collections (cid INTEGER PRIMARY KEY, parent TEXT NOT NULL UNIQUE, group_id TEXT NOT NULL);"
        "CREATE INDEX collections_by_group ON collections (group_id, parent);"
        "CREATE TABLE fields (fid INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
        "CREATE TABLE documents (doc INTEGER PRIMARY KEY, cid INTEGER NOT NULL, id TEXT NOT NULL,"
        " version INTEGER NOT NULL, created INTEGER NOT NULL, updated INTEGER NOT NULL, data BLOB NOT NULL);"
        "CREATE UNIQUE INDEX documents_by_name ON documents (cid, id);"
        "CREATE TABLE field_index (cid INTEGER NOT NULL, fid INTEGER NOT NULL, value BLOB NOT NULL,"
        " doc INTEGER NOT NULL, PRIMARY KEY (cid, fid, value, doc)) WITHOUT ROWID;"
        "CREATE TABLE array_index (cid INTEGER NOT NULL, fid INTEGER NOT NULL, value BLOB NOT NULL,"
        " doc INTEGER NOT NULL, PRIMARY KEY (cid, fid, value, doc)) WITHOUT ROWID;"
        "CREATE TABLE composite_defs (ix INTEGER PRIMARY KEY, group_id TEXT NOT NULL, fields TEXT NOT NULL,"
        " UNIQUE (group_id, fields));"
        "CREATE TABLE composite_index (cid INTEGER NOT NULL, ix INTEGER NOT NULL, key BLOB NOT NULL,"
        " doc INTEGER NOT NULL, PRIMARY KEY (cid, ix, key)) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS changes (seq INTEGER PRIMARY KEY AUTOINCREMENT, parent TEXT NOT NULL,"
        " id TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value) WITHOUT ROWID;");
    writeFieldLists();
    loadFieldLists();
  }

  // Schema 1 kept documents by path and indexed every field, nested ones and
  // list elements included. Its documents move into the new tables with
  // their versions, times and change log; nothing is dropped before the
  // whole copy is in, and all of it is one transaction.
  void migrateFromSchema1() {
    sql->exec(
        "ALTER TABLE documents RENAME TO documents_schema1;"
        "ALTER TABLE collections RENAME TO collections_schema1;"
        "DROP INDEX IF EXISTS collections_by_group;"
        "DROP TABLE IF EXISTS field_index;"
        "DROP TABLE IF EXISTS array_index;");
    createSchema();
    int migrated = 0;
    SqliteRun rows = sql->run("SELECT parent, id, data, version, created, updated FROM documents_schema1"
                              " ORDER BY parent, id");
    while (rows.next()) {
      const QString parent = rows.text(0);
      const QString id = rows.text(1);
      const ValueMap data = decodeDocument(rows.blob(2));
      const std::int64_t cid = collectionId(parent, true);
      SqliteRun insert = sql->run(
          "INSERT INTO documents (cid, id, version, created, updated, data) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
      insert.bind(1, cid).bind(2, id).bind(3, rows.integer(3)).bind(4, rows.integer(4)).bind(5, rows.integer(5));
      insert.bind(6, encodeDocument(data));
      insert.exec();
      const std::int64_t doc = sql->lastInsertRowid();
      writeIndexRows(cid, doc, {}, indexRowsOf(cid, parent, id, data, true));
      ++migrated;
      if (options.migrationProgress) options.migrationProgress(migrated);
    }
    sql->exec(
        "DROP TABLE documents_schema1;"
        "DROP TABLE collections_schema1;");
    noteMigrated(1);
  }

  void noteMigrated(int fromSchema) {
    SqliteRun note = sql->run("INSERT OR REPLACE INTO meta (key, value) VALUES ('migratedFromSchema', ?1),"
                              " ('migratedAt', ?2)");
    note.bind(1, std::int64_t{fromSchema}).bind(2, now().toMicros());
    note.exec();
  }

  // ---- single-field indexes by the field lists -------------------------------------

  void loadFieldLists() {
    fieldListsByGroup.clear();
    SqliteRun q = sql->run("SELECT group_id, fields FROM field_lists");
    while (q.next()) {
      QSet<QString>& fields = fieldListsByGroup[q.text(0)];
      const QString joined = q.text(1);
      if (joined.isEmpty()) continue;
      for (const QString& f : joined.split(QChar(0x1F))) fields.insert(f);
    }
    fieldNamesByGroup.clear();
    for (auto it = fieldListsByGroup.constBegin(); it != fieldListsByGroup.constEnd(); ++it)
      fieldNamesByGroup.insert(it.key(), it.value().values());
    fieldListsVersion = storedFieldListsVersion();
  }

  std::int64_t storedFieldListsVersion() { return scalar("SELECT COALESCE(MAX(value), 0) FROM meta WHERE key = 'fieldListsVersion'"); }

  // The declared lists become the file's.
  void writeFieldLists() {
    sql->exec("DELETE FROM field_lists");
    for (const auto& [group, fields] : options.indexes.fieldLists()) {
      for (const QString& f : fields) FieldPath checked(f);  // throws for a malformed path
      SqliteRun insert = sql->run("INSERT INTO field_lists (group_id, fields) VALUES (?1, ?2)");
      insert.bind(1, group).bind(2, joinFields(fields));
      insert.exec();
    }
    SqliteRun version = sql->run("INSERT OR REPLACE INTO meta (key, value) VALUES ('fieldListsVersion', ?1)");
    version.bind(1, storedFieldListsVersion() + 1);
    version.exec();
  }

  // The fields of the group's list; nullptr when it indexes every field.
  const QSet<QString>* fieldListOf(const QString& parent) const {
    auto it = fieldListsByGroup.constFind(groupOf(parent));
    return it == fieldListsByGroup.constEnd() ? nullptr : &*it;
  }

  bool indexesField(const QString& parent, const QString& name) const {
    const QSet<QString>* listed = fieldListOf(parent);
    return !listed || listed->contains(name);
  }

  // The field lists this copy declares, by collection group.
  QHash<QString, QSet<QString>> declaredFieldLists() const {
    QHash<QString, QSet<QString>> declared;
    for (const auto& [group, fields] : options.indexes.fieldLists()) {
      declared.insert(group, QSet<QString>(fields.begin(), fields.end()));
    }
    return declared;
  }

  // Brings the file's single-field indexes to the declared field lists, in
  // the opening transaction: a group's entries of fields it no longer lists
  // go (one statement per collection, nothing decoded), and the fields it
  // lists anew are indexed from its documents.
  void applyFieldLists() {
    const QHash<QString, QSet<QString>> declared = declaredFieldLists();
    if (declared == fieldListsByGroup) return;
    QStringList groups = declared.keys() + fieldListsByGroup.keys();
    groups.sort();
    groups.removeDuplicates();
    int reworked = 0;
    for (const QString& group : std::as_const(groups)) {
      const auto was = fieldListsByGroup.constFind(group);
      const auto listed = declared.constFind(group);
      const QSet<QString>* before = was == fieldListsByGroup.constEnd() ? nullptr : &*was;
      const QSet<QString>* after = listed == declared.constEnd() ? nullptr : &*listed;
      if (before && after && *before == *after) continue;
      SqliteRun parents = sql->run("SELECT cid FROM collections WHERE group_id = ?1 ORDER BY cid");
      parents.bind(1, group);
      std::vector<std::int64_t> cids;
      while (parents.next()) cids.push_back(parents.integer(0));
      for (const std::int64_t cid : cids) {
        reworkFieldIndexes(cid, before, after);
        ++reworked;
        if (options.migrationProgress) options.migrationProgress(reworked);
      }
    }
    writeFieldLists();
    loadFieldLists();
  }

  // The numbers of the named fields that have one.
  QByteArray fieldNumbers(const QSet<QString>& names) {
    QByteArray list;
    for (const QString& name : names) {
      if (const std::int64_t fid = fieldId(name, false)) list += (list.isEmpty() ? "" : ",") + QByteArray::number(fid);
    }
    return list;
  }

  // One collection from the fields before to those after (nullptr: every
  // field). The entries of the fields indexed anew are built from scratch:
  // a copy of the program that did not index them may have left some behind.
  void reworkFieldIndexes(std::int64_t cid, const QSet<QString>* before, const QSet<QString>* after) {
    const QByteArray cidText = QByteArray::number(cid);
    const auto dropWhere = [&](const QByteArray& condition) {
      for (const char* table : {"field_index", "array_index"}) {
        sql->exec(QByteArray("DELETE FROM ") + table + " WHERE cid = " + cidText + condition);
      }
    };
    if (after) dropWhere(" AND fid NOT IN (" + fieldNumbers(*after) + ")");
    if (!before) return;  // every field had its entries
    QSet<QString> added;
    if (after) {
      added = *after - *before;
      if (added.isEmpty()) return;
      dropWhere(" AND fid IN (" + fieldNumbers(added) + ")");
    } else {
      dropWhere(" AND fid NOT IN (" + fieldNumbers(*before) + ")");
    }
    const auto isAdded = [&](const QString& name) { return after ? added.contains(name) : !before->contains(name); };
    SqliteRun docs = sql->run("SELECT doc, data FROM documents WHERE cid = ?1");
    docs.bind(1, cid);
    while (docs.next()) {
      IndexRows rows;
      fieldRowsOf(decodeDocument(docs.blob(1)), isAdded, true, rows);
      sortUnique(rows.fields);
      sortUnique(rows.arrays);
      insertRows(IndexTable::Fields, cid, docs.integer(0), rows.fields);
      insertRows(IndexTable::Arrays, cid, docs.integer(0), rows.arrays);
    }
  }

  void loadDefs() {
    defsByGroup.clear();
    SqliteRun q = sql->run("SELECT ix, group_id, fields FROM composite_defs ORDER BY ix");
    lastDef = 0;
    while (q.next()) {
      CompositeDef def;
      def.ix = q.integer(0);
      def.group = q.text(1);
      def.names = q.text(2).split(QChar(0x1F));
      for (const QString& n : std::as_const(def.names)) def.segments.push_back(FieldPath(n).segments());
      lastDef = std::max(lastDef, def.ix);
      defsByGroup[def.group].push_back(std::move(def));
    }
  }

  // Every write keeps every index the file declares, also those another
  // copy of the program added since this one opened it, and every query
  // plans by the field lists the file holds now.
  void refreshDefs() {
    std::int64_t defs = 0;
    std::int64_t lists = 0;
    {
      SqliteRun q = sql->run("SELECT (SELECT COALESCE(MAX(ix), 0) FROM composite_defs),"
                             " (SELECT COALESCE(MAX(value), 0) FROM meta WHERE key = 'fieldListsVersion')");
      if (q.next()) {
        defs = q.integer(0);
        lists = q.integer(1);
      }
    }
    if (defs != lastDef) loadDefs();
    if (lists != fieldListsVersion) loadFieldLists();
  }

  void ensureDeclared(const CompositeIndex& index) {
    if (index.fields.isEmpty() || index.collectionGroup.isEmpty()) return;
    for (const QString& f : index.fields) FieldPath checked(f);  // throws for a malformed path
    const QString fields = joinFields(index.fields);
    {
      SqliteRun q = sql->run("SELECT ix FROM composite_defs WHERE group_id = ?1 AND fields = ?2");
      q.bind(1, index.collectionGroup).bind(2, fields);
      if (q.next()) return;
    }
    SqliteRun insert = sql->run("INSERT INTO composite_defs (group_id, fields) VALUES (?1, ?2)");
    insert.bind(1, index.collectionGroup).bind(2, fields);
    insert.exec();
    const CompositeDef def = compositeDefOf(sql->lastInsertRowid(), index);
    // Documents stored before the declaration enter the index now.
    SqliteRun parents = sql->run("SELECT cid FROM collections WHERE group_id = ?1");
    parents.bind(1, index.collectionGroup);
    while (parents.next()) {
      const std::int64_t cid = parents.integer(0);
      SqliteRun docs = sql->run("SELECT doc, id, data FROM documents WHERE cid = ?1");
      docs.bind(1, cid);
      KeyedRows rows;
      std::vector<std::int64_t> owners;
      while (docs.next()) {
        if (std::optional<QByteArray> key = compositeKey(def, docs.text(1), decodeDocument(docs.blob(2)))) {
          SqliteRun add = sql->run("INSERT OR REPLACE INTO composite_index (cid, ix, key, doc) VALUES (?1, ?2, ?3, ?4)");
          add.bind(1, cid).bind(2, def.ix).bind(3, *key).bind(4, docs.integer(0));
          add.exec();
        }
      }
    }
  }

  Timestamp now() const { return options.clock ? options.clock() : systemNow(); }

  // ---- numbers of collections and fields -------------------------------------------

  // 0 when the collection has never held a document (and create is false).
  std::int64_t collectionId(const QString& parent, bool create) {
    auto it = collectionIds.constFind(parent);
    if (it != collectionIds.constEnd()) return *it;
    {
      SqliteRun q = sql->run("SELECT cid FROM collections WHERE parent = ?1");
      q.bind(1, parent);
      if (q.next()) return collectionIds[parent] = q.integer(0);
    }
    if (!create) return 0;
    SqliteRun insert = sql->run("INSERT INTO collections (parent, group_id) VALUES (?1, ?2)");
    insert.bind(1, parent).bind(2, groupOf(parent));
    insert.exec();
    newCollections << parent;
    return collectionIds[parent] = sql->lastInsertRowid();
  }

  std::int64_t fieldId(const QString& name, bool create) {
    auto it = fieldIds.constFind(name);
    if (it != fieldIds.constEnd()) return *it;
    {
      SqliteRun q = sql->run("SELECT fid FROM fields WHERE name = ?1");
      q.bind(1, name);
      if (q.next()) return fieldIds[name] = q.integer(0);
    }
    if (!create) return 0;
    SqliteRun insert = sql->run("INSERT INTO fields (name) VALUES (?1)");
    insert.bind(1, name);
    insert.exec();
    newFields << name;
    return fieldIds[name] = sql->lastInsertRowid();
  }

  const std::vector<CompositeDef>& defsOf(const QString& parent) {
    static const std::vector<CompositeDef> none;
    auto it = defsByGroup.constFind(groupOf(parent));
    return it == defsByGroup.constEnd() ? none : *it;
  }

  // ---- documents -----------------------------------------------------------------

  // keep: the document is read for a transaction, whose commit (and the
  // rules it runs) will look at it again; it is kept decoded until then.
  // take: the document is about to be written, so a kept copy is handed
  // over rather than copied (it would never match the row again).
  std::optional<StoredDoc> loadDoc(const QString& parent, const QString& id, bool keep = false, bool take = false) {
    const std::int64_t cid = collectionId(parent, false);
    if (!cid) return std::nullopt;
    SqliteRun q = sql->run("SELECT doc, version, data FROM documents WHERE cid = ?1 AND id = ?2");
    q.bind(1, cid).bind(2, id);
    if (!q.next()) return std::nullopt;
    const std::int64_t doc = q.integer(0);
    const std::int64_t version = q.integer(1);
    // A version is the number of the change that wrote the row, never given
    // twice: a row with the version kept holds the document kept.
    const auto kept = keptReads.find(doc);
    if (kept != keptReads.end() && kept->version == version) {
      if (!take) return StoredDoc{doc, kept->data, version};
      StoredDoc taken{doc, std::move(kept->data), version};
      keptBytes -= kept->bytes;
      keptReads.erase(kept);
      return taken;
    }
    StoredDoc stored{doc, decodeDocument(q.blob(2)), version};
    if (keep) {
      const QByteArrayView record = q.blob(2);
      if (keptReads.size() >= kKeptReads || keptBytes + record.size() > kKeptBytes) {
        keptReads.clear();
        keptBytes = 0;
      }
      keptReads.insert(doc, KeptRead{version, stored.data, record.size()});
      keptBytes += record.size();
    }
    return stored;
  }

  std::optional<StoredDoc> loadDoc(const QString& docPath, bool keep = false) {
    const auto [parent, id] = splitDocPath(docPath);
    return loadDoc(parent, id, keep);
  }

  // A document's row as a commit found it under the write lock; doc 0: no
  // row. A transaction's writes to the documents it read use what its
  // check found instead of looking the rows up again.
  struct CheckedRow {
    std::int64_t doc = 0;
    std::int64_t version = 0;
  };
  using CheckedRows = std::unordered_map<QString, CheckedRow>;

  CheckedRow currentRow(const QString& docPath) {
    const auto [parent, id] = splitDocPath(docPath);
    const std::int64_t cid = collectionId(parent, false);
    if (!cid) return {};
    SqliteRun q = sql->run("SELECT doc, version FROM documents WHERE cid = ?1 AND id = ?2");
    q.bind(1, cid).bind(2, id);
    return q.next() ? CheckedRow{q.integer(0), q.integer(1)} : CheckedRow{};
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

  // ---- index rows of a document ------------------------------------------------------

  // The entries of the top-level fields that pass `indexed` (a list or map
  // by its type alone) and of the distinct elements of those that are lists.
  template <typename Indexed>
  void fieldRowsOf(const ValueMap& data, const Indexed& indexed, bool create, IndexRows& rows) {
    for (const auto& [k, v] : data) {
      if (!indexed(k)) continue;
      const std::int64_t fid = fieldId(k, create);
      if (!fid) continue;
      rows.fields.emplace_back(fid, indexKey(sortKey(v)));
      if (v.isList()) {
        for (const Value& e : v.asList()) rows.arrays.emplace_back(fid, indexKey(sortKey(e)));
      }
    }
  }

  // Every indexed top-level field, the distinct elements of indexed
  // top-level lists, and the declared composites it has all fields of.
  // Nested fields and the fields of list elements are not indexed.
  IndexRows indexRowsOf(std::int64_t cid, const QString& parent, const QString& id, const ValueMap& data,
                        bool create) {
    IndexRows rows;
    const auto names = fieldNamesByGroup.constFind(groupOf(parent));
    if (names != fieldNamesByGroup.constEnd()) {
      const QStringList& listed = *names;
      fieldRowsOf(
          data,
          [&listed](const QString& k) {
            for (const QString& n : listed)
              if (n.size() == k.size() && n == k) return true;
            return false;
          },
          create, rows);
    } else {
      rows.fields.reserve(static_cast<size_t>(data.size()));
      fieldRowsOf(data, [](const QString&) { return true; }, create, rows);
    }
    for (const CompositeDef& def : defsOf(parent)) {
      if (std::optional<QByteArray> key = compositeKey(def, id, data)) rows.composites.emplace_back(def.ix, std::move(*key));
    }
    sortUnique(rows.fields);
    sortUnique(rows.arrays);
    sortUnique(rows.composites);
    Q_UNUSED(cid);
    return rows;
  }

  // The three tables of index rows.
  enum class IndexTable { Fields, Arrays, Composites };

  // The statement that inserts n rows (1..kRowsPerStatement) of a document
  // into the table; made once, as the statements' cache finds it by its text.
  static const QByteArray& insertText(IndexTable table, int n) {
    static const auto texts = [] {
      std::array<std::array<QByteArray, kRowsPerStatement + 1>, 3> made;
      for (const IndexTable t : {IndexTable::Fields, IndexTable::Arrays, IndexTable::Composites}) {
        // Composite rows go in with IGNORE as well: a statement of several
        // rows with REPLACE makes SQLite keep a statement journal of every
        // page it touches (a temporary file once it passes 64 KB), and a
        // bill's composites touch a leaf each. A row it ignored is put again
        // with REPLACE (insertRows).
        const QByteArray head = t == IndexTable::Fields   ? "INSERT OR IGNORE INTO field_index (cid, fid, value, doc) VALUES "
                                : t == IndexTable::Arrays ? "INSERT OR IGNORE INTO array_index (cid, fid, value, doc) VALUES "
                                                          : "INSERT OR IGNORE INTO composite_index (cid, ix, key, doc) VALUES ";
        for (int rows = 1; rows <= kRowsPerStatement; ++rows) {
          QByteArray text = head;
          for (int i = 0; i < rows; ++i) {
            if (i) text += ',';
            text += "(?1, ?" + QByteArray::number(3 + 2 * i) + ", ?" + QByteArray::number(4 + 2 * i) + ", ?2)";
          }
          made[static_cast<size_t>(t)][static_cast<size_t>(rows)] = text;
        }
      }
      return made;
    }();
    return texts[static_cast<size_t>(table)][static_cast<size_t>(n)];
  }

  // Inserts rows of one table, several to a statement.
  void insertRows(IndexTable table, std::int64_t cid, std::int64_t doc, const KeyedRows& rows) {
    size_t at = 0;
    while (at < rows.size()) {
      const int n = static_cast<int>(std::min<size_t>(kRowsPerStatement, rows.size() - at));
      SqliteRun q = sql->run(insertText(table, n));
      q.bind(1, cid).bind(2, doc);
      for (int i = 0; i < n; ++i) {
        q.bind(3 + 2 * i, rows[at + static_cast<size_t>(i)].first).bind(4 + 2 * i, rows[at + static_cast<size_t>(i)].second);
      }
      q.exec();
      // A composite key names its document's id, so a row already there is
      // one left for an earlier row of the same name: it now points here.
      if (table == IndexTable::Composites && sql->changes() < n) {
        for (int i = 0; i < n; ++i) {
          SqliteRun replace = sql->run("INSERT OR REPLACE INTO composite_index (cid, ix, key, doc) VALUES (?1, ?2, ?3, ?4)");
          replace.bind(1, cid).bind(2, rows[at + static_cast<size_t>(i)].first);
          replace.bind(3, rows[at + static_cast<size_t>(i)].second).bind(4, doc);
          replace.exec();
        }
      }
      at += static_cast<size_t>(n);
    }
  }

  void deleteRows(IndexTable table, std::int64_t cid, std::int64_t doc, const KeyedRows& rows) {
    for (const auto& [number, key] : rows) {
      SqliteRun q = table == IndexTable::Composites
                        ? sql->run("DELETE FROM composite_index WHERE cid = ?1 AND ix = ?2 AND key = ?3")
                    : table == IndexTable::Fields
                        ? sql->run("DELETE FROM field_index WHERE cid = ?1 AND fid = ?2 AND value = ?3 AND doc = ?4")
                        : sql->run("DELETE FROM array_index WHERE cid = ?1 AND fid = ?2 AND value = ?3 AND doc = ?4");
      q.bind(1, cid).bind(2, number).bind(3, key);
      if (table != IndexTable::Composites) q.bind(4, doc);
      q.exec();
    }
  }

  // Brings a document's index rows from before to after, as one set of
  // statements per table.
  void writeIndexRows(std::int64_t cid, std::int64_t doc, const IndexRows& before, const IndexRows& after) {
    deleteRows(IndexTable::Fields, cid, doc, minus(before.fields, after.fields));
    deleteRows(IndexTable::Arrays, cid, doc, minus(before.arrays, after.arrays));
    deleteRows(IndexTable::Composites, cid, doc, minus(before.composites, after.composites));
    insertRows(IndexTable::Fields, cid, doc, minus(after.fields, before.fields));
    insertRows(IndexTable::Arrays, cid, doc, minus(after.arrays, before.arrays));
    insertRows(IndexTable::Composites, cid, doc, minus(after.composites, before.composites));
  }

  // ---- access rules ----------------------------------------------------------------

  // Sets who asks, when, and how rules read other documents.
  void prepare(AccessRequest& r, Memo& memo) {
    r.uid = self->currentUserId();
    r.time = now();
    r.getDocument = [this, &memo](const QString& p) -> const ValueMap* {
      auto it = memo.find(p);
      if (it == memo.end()) {
        std::optional<ValueMap> data;
        if (std::optional<StoredDoc> d = loadDoc(p)) data = std::move(d->data);
        it = memo.emplace(p, std::move(data)).first;
      }
      return it->second ? &*it->second : nullptr;
    };
  }

  bool allowed(AccessRequest& r, Memo& memo) {
    prepare(r, memo);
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
  void checkQuery(const QueryPlan& queryPlan, Memo& memo) {
    if (options.uncheckedAdminAccess || queryPlan.unchecked) return;
    ValueMap fixed;
    AccessRequest r = AccessRequest::forQuery(queryPlan, fixed);
    if (!allowed(r, memo)) permissionDenied();
  }

  // Every document a judged query returns must pass the rules as well; a rule
  // that passed the query but refuses one of its documents refuses the whole
  // answer. One request serves all of a query's documents: the user, the time
  // and the documents rules read are the query's, each document's path and
  // data are put in turn.
  class ResultCheck {
   public:
    ResultCheck(Impl& store, const QueryPlan& queryPlan, Memo& memo)
        : store_(store), unchecked_(store.options.uncheckedAdminAccess || queryPlan.unchecked) {
      if (unchecked_) return;
      r_.op = AccessOp::List;
      r_.query = &queryPlan;
      store.prepare(r_, memo);
    }

    void operator()(const QString& docPath, RuleDocument data) {
      if (unchecked_) return;
      // The documents of one collection differ in their last segment only.
      const qsizetype slash = docPath.lastIndexOf(QLatin1Char('/'));
      const bool sameParent =
          slash == parentLength_ && QStringView(docPath).left(slash) == QStringView(r_.path).left(slash);
      r_.path = docPath;
      if (sameParent) {
        r_.segments.last() = docPath.mid(slash + 1);
      } else {
        r_.segments = splitPath(docPath);
        parentLength_ = slash;
      }
      r_.resource = std::move(data);
      if (!store_.options.rules.allows(r_)) permissionDenied();
    }

   private:
    Impl& store_;
    bool unchecked_;
    AccessRequest r_;
    qsizetype parentLength_ = -1;  // of r_.path; -1 before the first document
  };

  // ---- reads -------------------------------------------------------------------------

  DocumentSnapshot readDocument(const QString& docPath, Source source) {
    validateDocumentPath(docPath);
    if (!online && source == Source::Server) offline();
    Memo memo;
    return readChecked(docPath, source, memo);
  }

  DocumentSnapshot readChecked(const QString& docPath, Source source, Memo& memo) {
    // Transactions read from the server's side.
    std::optional<StoredDoc> stored = loadDoc(docPath, source == Source::Server);
    check(AccessOp::Get, docPath, stored ? &stored->data : nullptr, nullptr, memo);
    return snapshotOf(docPath, std::move(stored), source == Source::Cache || !online);
  }

  // Several documents as of one moment: they are read in one read
  // transaction (unless a write lock is already held), and the documents the
  // access rules consult are read once for all of them.
  std::vector<DocumentSnapshot> readDocuments(const std::vector<QString>& docPaths, Source source) {
    for (const QString& docPath : docPaths) validateDocumentPath(docPath);
    if (!online && source == Source::Server) offline();
    const bool ownTransaction = sqlite3_get_autocommit(sql->db()) != 0;
    if (ownTransaction) sql->exec("BEGIN");
    std::vector<DocumentSnapshot> snaps;
    snaps.reserve(docPaths.size());
    try {
      Memo memo;
      for (const QString& docPath : docPaths) snaps.push_back(readChecked(docPath, source, memo));
    } catch (...) {
      if (ownTransaction) sqlite3_exec(sql->db(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    if (ownTransaction) sql->exec("COMMIT");
    return snaps;
  }

  struct Row {
    std::vector<QByteArray> keys;
    DocumentSnapshot snap;
    QByteArray record;  // for a read of records: the stored form, snap.data left empty
  };

  struct Collector {
    Collector(const NormalizedQuery& query, bool cached, bool records)
        : q(query), fields(query.fieldsUsed), fromCache(cached), keepRecords(records) {}

    const NormalizedQuery& q;
    const FieldSelection fields;
    std::vector<Row> rows;
    bool fromCache = false;
    // Rows keep the stored records undecoded (readStoredDocuments).
    bool keepRecords = false;
    // Candidates accepted so far, kept or not: what a walk that stops at the
    // limit counts.
    std::size_t accepted = 0;
    // With a limit, once the rows have been cut to it, the last kept row's
    // keys: a candidate ordered after them cannot be in the answer.
    std::optional<std::vector<QByteArray>> worstKept;

    bool beyondKept(const std::vector<QByteArray>& keys) const {
      return worstKept && compareOrderKeys(q, keys, *worstKept) >= 0;
    }

    // Whether the candidate was accepted. An expected match (from an index
    // that serves the query) is decoded whole at once; any other candidate
    // first by the fields the query looks at, and is decoded whole only when
    // it can still be in the answer.
    bool offer(const QString& parent, const QString& id, QByteArrayView blob, std::int64_t version, bool expected) {
      const QString docPath = parent + QLatin1Char('/') + id;
      ValueMap data;
      std::optional<std::vector<QByteArray>> keys;
      if (expected && !keepRecords) {
        data = decodeDocument(blob);
        if (!matchesFilters(q, docPath, data)) return false;
        keys = orderKeys(q, docPath, data);
      } else {
        // Judged by the fields the query looks at; a row of records keeps
        // the rest undecoded.
        data = decodeFields(blob, this->fields);
        if (!matchesFilters(q, docPath, data)) return false;
        keys = orderKeys(q, docPath, data);
        if (!keepRecords) {
          if (!keys || !withinCursors(q, *keys)) return false;
          if (beyondKept(*keys)) {
            ++accepted;
            return true;
          }
          data = decodeDocument(blob);
          keys = orderKeys(q, docPath, data);
        }
      }
      if (!keys || !withinCursors(q, *keys)) return false;
      ++accepted;
      if (beyondKept(*keys)) return true;
      Row row;
      if (keepRecords) {
        row.record = blob.toByteArray();
        data = ValueMap();
      }
      row.keys = std::move(*keys);
      row.snap.path = docPath;
      row.snap.id = id;
      row.snap.exists = true;
      row.snap.revision = version;
      row.snap.metadata.fromCache = fromCache;
      row.snap.data = std::move(data);
      rows.push_back(std::move(row));
      // A walk that cannot stop at the limit (ties on the walked key, a scan
      // without an index, several collections of a group) would otherwise
      // hold every match decoded: keep at most twice the limit.
      if (q.limit && rows.size() >= 2 * static_cast<std::size_t>(std::max(*q.limit, 1))) cut();
      return true;
    }

    // Sorts the rows into the query's order and keeps the first `limit`.
    void cut() {
      std::stable_sort(rows.begin(), rows.end(),
                       [&](const Row& a, const Row& b) { return compareOrderKeys(q, a.keys, b.keys) < 0; });
      if (!q.limit || rows.size() <= static_cast<std::size_t>(*q.limit)) return;
      rows.resize(static_cast<std::size_t>(*q.limit));
      worstKept = rows.empty() ? std::nullopt : std::optional(rows.back().keys);
    }
  };

  // ---- planning ------------------------------------------------------------------------

  using Shape = QueryShape;

  const CompositeDef* compositeFor(const QString& parent, const Shape& s) {
    return store::compositeFor(defsOf(parent), s);
  }

  // Whether a filter or ordering on the field can use a single-field index.
  bool hasFieldIndex(const QString& parent, const FieldPath& field) const {
    return !field.isDocumentId() && field.segments().size() == 1 && indexesField(parent, field.segments().front());
  }

  // A query whose shape the cloud store would need a composite index for, or
  // that names a field no single-field index covers (nested, or left out of
  // its collection's field list), is noted once.
  void noteIndexNeed(const QString& parent, const NormalizedQuery& q, const Shape& s, bool served) {
    if (served) return;
    QStringList unindexed;
    for (const ResolvedFilter& r : q.filters) {
      const QString name = r.filter.field.toString();
      if (!r.filter.field.isDocumentId() && !hasFieldIndex(parent, r.filter.field) && !unindexed.contains(name)) {
        unindexed << name;
      }
    }
    for (const QueryOrder& o : s.orders) {
      const QString name = o.field.toString() + (o.descending ? QStringLiteral(" desc") : QString());
      if (!hasFieldIndex(parent, o.field) && !unindexed.contains(o.field.toString())) unindexed << name;
    }
    const bool composite = (!s.equalities.empty() && !s.orders.empty()) || s.orders.size() > 1;
    QStringList fields;
    if (composite) {
      for (const auto& e : s.equalities) fields << e.first;
      for (const QueryOrder& o : s.orders) {
        const QString name = o.field.toString() + (o.descending ? QStringLiteral(" desc") : QString());
        if (!fields.contains(o.field.toString())) fields << name;
      }
    } else {
      fields = unindexed;  // each wants its own index
    }
    if (fields.isEmpty()) return;
    const QString need = groupOf(parent) + QStringLiteral(": ") + fields.join(QStringLiteral(", "));
    if (missing.contains(need)) return;
    missing.insert(need);
    missingInOrder << need;
    qDebug().noquote() << "Document store: no declared index for the query on" << need
                       << "- answered by a scan; declare it in IndexDeclarations::addBaselineIndexes.";
  }

  // ---- single-field plans --------------------------------------------------------------

  // The filters that can drive or probe an index lookup: those on indexed
  // top-level fields. The others are judged on each candidate.
  struct IndexSource {
    const ResolvedFilter* filter;
    bool array;
    std::int64_t fid;
    std::vector<QByteArray> keys;  // index keys
  };

  // false when a source names a field no document has (nothing can match).
  bool sourcesOf(const NormalizedQuery& q, const QString& parent, std::vector<IndexSource>& out) {
    for (const ResolvedFilter& r : q.filters) {
      if (!hasFieldIndex(parent, r.filter.field)) continue;
      const bool array = r.filter.op == FilterOp::ArrayContains || r.filter.op == FilterOp::ArrayContainsAny;
      std::vector<QByteArray> keys;
      switch (r.filter.op) {
        case FilterOp::Equal:
        case FilterOp::ArrayContains: keys.push_back(indexKey(r.key)); break;
        case FilterOp::In:
        case FilterOp::ArrayContainsAny:
          for (const QByteArray& k : r.keySet) keys.push_back(indexKey(k));
          std::sort(keys.begin(), keys.end());
          keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
          break;
        default: continue;
      }
      const std::int64_t fid = fieldId(r.filter.field.segments().front(), false);
      if (!fid) return false;
      out.push_back({&r, array, fid, std::move(keys)});
    }
    return true;
  }

  static QByteArray placeholders(int from, size_t n) {
    QByteArray p;
    for (size_t i = 0; i < n; ++i) {
      if (i) p += ',';
      p += '?' + QByteArray::number(from + static_cast<int>(i));
    }
    return p;
  }

  // Statement text with numbered parameters and the values to bind to them.
  struct Bound {
    QByteArray text;
    std::vector<std::variant<std::int64_t, QByteArray, QString>> values;
    int param(std::variant<std::int64_t, QByteArray, QString> v) {
      values.push_back(std::move(v));
      return static_cast<int>(values.size());
    }
    QByteArray p(std::variant<std::int64_t, QByteArray, QString> v) { return '?' + QByteArray::number(param(std::move(v))); }
    SqliteRun start(SqliteStatements& s) const {
      SqliteRun run = s.run(text);
      for (size_t i = 0; i < values.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        std::visit([&](const auto& v) { run.bind(n, v); }, values[i]);
      }
      return run;
    }
  };

  // "AND EXISTS (...)" probes for every source but skip, against the alias.
  static void appendProbes(const std::vector<IndexSource>& sources, const IndexSource* skip, const char* alias,
                           Bound& b) {
    for (const IndexSource& s : sources) {
      if (&s == skip) continue;
      b.text += QByteArray(" AND EXISTS (SELECT 1 FROM ") + (s.array ? "array_index" : "field_index") +
                " p WHERE p.cid = " + alias + ".cid AND p.fid = " + b.p(s.fid) + " AND p.value IN (";
      for (size_t i = 0; i < s.keys.size(); ++i) {
        if (i) b.text += ',';
        b.text += b.p(s.keys[i]);
      }
      b.text += QByteArray(") AND p.doc = ") + alias + ".doc)";
    }
  }

  // The id a document-name key names inside the collection parent; nothing
  // for a document of another collection.
  static std::optional<QString> idInCollection(const QByteArray& key, const QString& parent) {
    const QByteArray prefix = nameKey(parent);
    if (!key.startsWith(prefix)) return std::nullopt;
    QByteArray id;
    for (qsizetype i = prefix.size(); i + 1 < key.size(); ++i) {
      if (key[i] != 0) {
        id.append(key[i]);
        continue;
      }
      ++i;
      if (key[i] == char(0xFF)) {
        id.append('\0');
      } else if (key[i] == 1 && i + 1 == key.size()) {
        return QString::fromUtf8(id);
      } else {
        return std::nullopt;  // a deeper path
      }
    }
    return std::nullopt;
  }

  // The cursors of a query walked by document name, as conditions on the id
  // of the walk's index: page n starts where it starts instead of after the
  // n - 1 pages before it. SQLite orders the ids by their UTF-8 bytes, as
  // the name keys do; the matcher still decides the exact edge.
  static void appendNameBounds(const NormalizedQuery& q, const QString& parent, Bound& b) {
    const bool descending = q.orders.front().descending;
    const auto bound = [&](const std::optional<ResolvedCursor>& cursor, bool lower) {
      if (!cursor || cursor->keys.empty()) return;
      const std::optional<QString> id = idInCollection(cursor->keys.front(), parent);
      if (!id) return;
      const char* op = lower ? (cursor->inclusive ? " >= " : " > ") : (cursor->inclusive ? " <= " : " < ");
      b.text += QByteArray(" AND d.id") + op + b.p(*id);
    };
    // A start cursor bounds the ids from below when they ascend.
    bound(q.start, !descending);
    bound(q.end, descending);
  }

  int estimate(std::int64_t cid, const IndexSource& s, int cap) {
    Bound b;
    b.text = QByteArray("SELECT COUNT(*) FROM (SELECT 1 FROM ") + (s.array ? "array_index" : "field_index") +
             " WHERE cid = " + b.p(cid) + " AND fid = " + b.p(s.fid) + " AND value IN (";
    for (size_t i = 0; i < s.keys.size(); ++i) {
      if (i) b.text += ',';
      b.text += b.p(s.keys[i]);
    }
    b.text += ") LIMIT " + QByteArray::number(cap) + ")";
    SqliteRun q = b.start(*sql);
    return q.next() ? static_cast<int>(q.integer(0)) : 0;
  }

  // ---- composite plans ------------------------------------------------------------------

  void collectComposite(const NormalizedQuery& q, const CompositeDef& def, const Shape& s, const QString& parent,
                        std::int64_t cid, const std::vector<std::pair<QByteArray, QByteArray>>& ranges, Collector& c) {
    const QByteArray text = QByteArray("SELECT d.id, d.version, d.data FROM composite_index k CROSS JOIN documents d"
                                       " ON d.doc = k.doc WHERE k.cid = ?1 AND k.ix = ?2 AND k.key >= ?3 AND k.key < ?4"
                                       " ORDER BY k.key") +
                            (s.descending ? " DESC" : "");
    for (const auto& [lo, hi] : ranges) {
      SqliteRun r = sql->run(text);
      r.bind(1, cid).bind(2, def.ix).bind(3, lo).bind(4, hi);
      size_t accepted = 0;
      // The walk is in the query's own order: it stops at the limit.
      while ((!q.limit || accepted < static_cast<size_t>(*q.limit)) && r.next()) {
        if (c.offer(parent, r.text(0), r.blob(2), r.integer(1), true)) ++accepted;
      }
    }
  }

  // Candidates of one collection, offered to the collector. Stops early when
  // the walk order guarantees the rest cannot make it into the result.
  void collectFrom(const NormalizedQuery& q, const QString& parent, Collector& c) {
    const std::int64_t cid = collectionId(parent, false);
    if (!cid) return;
    const std::optional<int> limit = q.limit;
    const size_t startAccepted = c.accepted;
    auto enough = [&] { return limit && c.accepted - startAccepted >= static_cast<size_t>(*limit); };

    // Document-id equality or membership: direct lookups.
    for (const ResolvedFilter& r : q.filters) {
      if (!r.filter.field.isDocumentId()) continue;
      if (r.filter.op != FilterOp::Equal && r.filter.op != FilterOp::In) continue;
      const ValueList ids = r.filter.op == FilterOp::Equal ? ValueList{r.filter.value} : r.filter.value.asList();
      QSet<QString> seen;
      for (const Value& idv : ids) {
        QString p = idv.toString();
        if (!q.queryPlan.isGroup() && !p.contains(QLatin1Char('/'))) p = parent + QLatin1Char('/') + p;
        const auto [docParent, id] = splitDocPath(p);
        if (docParent != parent || seen.contains(id)) continue;
        seen.insert(id);
        SqliteRun s = sql->run("SELECT version, data FROM documents WHERE cid = ?1 AND id = ?2");
        s.bind(1, cid).bind(2, id);
        if (s.next()) c.offer(parent, id, s.blob(1), s.integer(0), false);
      }
      return;
    }

    const Shape shape = shapeOf(q);
    if (const CompositeDef* def = compositeFor(parent, shape)) {
      if (const auto ranges = compositeRanges(q, *def, shape, parent)) {
        collectComposite(q, *def, shape, parent, cid, *ranges, c);
        return;
      }
      // Too many combinations of "in" keys: the single-field plans below.
    }
    noteIndexNeed(parent, q, shape, false);

    std::vector<IndexSource> sources;
    if (!sourcesOf(q, parent, sources)) return;  // a field no document has
    const IndexSource* best = nullptr;
    int bestCount = 0;
    for (const IndexSource& s : sources) {
      const int n = estimate(cid, s, kSmallSourceLimit + 1);
      if (!best || n < bestCount) {
        best = &s;
        bestCount = n;
      }
      if (n == 0) return;  // nothing can match
    }

    const QueryOrder& first = q.orders.front();
    if (best && bestCount <= kSmallSourceLimit) {
      // A small equality source: read it whole.
      Bound b;
      b.text = QByteArray("SELECT d.doc, d.id, d.version, d.data FROM ") +
               (best->array ? "array_index" : "field_index") +
               " s CROSS JOIN documents d ON d.doc = s.doc WHERE s.cid = " + b.p(cid) + " AND s.fid = " + b.p(best->fid) +
               " AND s.value IN (";
      for (size_t i = 0; i < best->keys.size(); ++i) {
        if (i) b.text += ',';
        b.text += b.p(best->keys[i]);
      }
      b.text += ")";
      appendProbes(sources, best, "s", b);
      SqliteRun r = b.start(*sql);
      QSet<std::int64_t> seen;  // a document with several matching elements
      while (r.next()) {
        if (seen.contains(r.integer(0))) continue;
        seen.insert(r.integer(0));
        c.offer(parent, r.text(1), r.blob(3), r.integer(2), false);
      }
      return;
    }

    if (hasFieldIndex(parent, first.field)) {
      // Walk the index of the first ordering, in its direction, probing the
      // equality filters; ties on the walked key are completed before stopping.
      const std::int64_t fid = fieldId(first.field.segments().front(), false);
      if (!fid) return;  // no document has the ordered field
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
      Bound b;
      b.text = "SELECT o.value, d.id, d.version, d.data FROM field_index o CROSS JOIN documents d ON d.doc = o.doc"
               " WHERE o.cid = " + b.p(cid) + " AND o.fid = " + b.p(fid);
      if (lower) b.text += " AND o.value >= " + b.p(*lower);
      if (upper) b.text += " AND o.value <= " + b.p(*upper);
      appendProbes(sources, nullptr, "o", b);
      b.text += first.descending ? " ORDER BY o.value DESC, o.doc DESC" : " ORDER BY o.value, o.doc";
      SqliteRun r = b.start(*sql);
      QByteArray lastAcceptedKey;
      bool haveAccepted = false;
      while (r.next()) {
        const QByteArrayView walked = r.blob(0);
        if (enough() && haveAccepted && walked != lastAcceptedKey) break;
        if (c.offer(parent, r.text(1), r.blob(3), r.integer(2), false)) {
          lastAcceptedKey = walked.toByteArray();
          haveAccepted = true;
        }
      }
      return;
    }

    // Ordered by the document name (walk the collection by id from the start
    // cursor, stopping at the limit), or by a field without an index (nested,
    // or not in its collection's field list: read it all).
    const bool byName = first.field.isDocumentId();
    Bound b;
    b.text = "SELECT d.id, d.version, d.data FROM documents d WHERE d.cid = " + b.p(cid);
    if (byName) appendNameBounds(q, parent, b);
    appendProbes(sources, nullptr, "d", b);
    if (byName) b.text += first.descending ? " ORDER BY d.id DESC" : " ORDER BY d.id";
    SqliteRun r = b.start(*sql);
    while (r.next()) {
      if (byName && enough()) break;
      c.offer(parent, r.text(0), r.blob(2), r.integer(1), false);
    }
  }

  std::vector<std::pair<QString, std::int64_t>> parentsOf(const QueryPlan& queryPlan) {
    if (!queryPlan.isGroup()) return {{queryPlan.collectionPath, 0}};
    std::vector<std::pair<QString, std::int64_t>> out;
    SqliteRun q = sql->run("SELECT parent, cid FROM collections WHERE group_id = ?1 ORDER BY parent");
    q.bind(1, queryPlan.collectionGroup);
    while (q.next()) out.emplace_back(q.text(0), q.integer(1));
    return out;
  }

  // The rows of a query's answer in its order, the query judged first.
  std::vector<Row> answerRows(const QueryPlan& queryPlan, bool fromCache, bool records, Memo& memo) {
    if (!queryPlan.isGroup()) validateCollectionPath(queryPlan.collectionPath);
    const NormalizedQuery q = normalizeQuery(queryPlan);
    checkQuery(queryPlan, memo);
    refreshDefs();
    Collector c(q, fromCache, records);
    for (const auto& [parent, cid] : parentsOf(queryPlan)) collectFrom(q, parent, c);
    c.cut();
    if (q.reverseResult) std::reverse(c.rows.begin(), c.rows.end());
    return std::move(c.rows);
  }

  // Every row is judged before the first is handed over: a refused one
  // refuses the whole answer. A rule that looks at a document sees it
  // decoded; most judge by the path alone and decode nothing.
  void readRecords(const QueryPlan& queryPlan, bool fromCache, const StoredDocumentReader& read) {
    Memo memo;
    std::vector<Row> rows = answerRows(queryPlan, fromCache, true, memo);
    ResultCheck check(*this, queryPlan, memo);
    for (const Row& row : rows) {
      ValueMap decoded;
      check(row.snap.path, RuleDocument::onFirstLook([&decoded, &row] {
              decoded = decodeDocument(row.record);
              return &decoded;
            }));
    }
    for (Row& row : rows) {
      read(StoredDocument{row.snap.id, row.snap.path, row.record, nullptr});
      row.record = QByteArray();  // each record goes once it is read
    }
  }

  std::vector<DocumentSnapshot> execute(const QueryPlan& queryPlan, bool fromCache) {
    Memo memo;
    std::vector<Row> rows = answerRows(queryPlan, fromCache, false, memo);
    std::vector<DocumentSnapshot> docs;
    docs.reserve(rows.size());
    ResultCheck check(*this, queryPlan, memo);
    for (Row& row : rows) {
      check(row.snap.path, &row.snap.data);
      docs.push_back(std::move(row.snap));
    }
    return docs;
  }

  // ---- counts ------------------------------------------------------------------------------

  // The count of one collection from its indexes alone, when they decide
  // every filter; nullopt otherwise.
  std::optional<std::int64_t> countFromIndexes(const NormalizedQuery& q, const QString& parent) {
    const std::int64_t cid = collectionId(parent, false);
    if (!cid) return 0;
    const Shape shape = shapeOf(q);
    const CompositeDef* def = compositeFor(parent, shape);
    const auto ranges = def && compositeDecidesAll(q, shape) ? compositeRanges(q, *def, shape, parent) : std::nullopt;
    if (ranges) {
      std::int64_t n = 0;
      for (const auto& [lo, hi] : *ranges) {
        SqliteRun r = sql->run("SELECT COUNT(*) FROM composite_index WHERE cid = ?1 AND ix = ?2 AND key >= ?3 AND key < ?4");
        r.bind(1, cid).bind(2, def->ix).bind(3, lo).bind(4, hi);
        if (r.next()) n += r.integer(0);
      }
      return n;
    }
    // Plain equality filters with short scalar values on indexed top-level
    // fields.
    if (q.start || q.end) return std::nullopt;
    for (const ResolvedFilter& r : q.filters) {
      if (!hasFieldIndex(parent, r.filter.field) || r.filter.op != FilterOp::Equal ||
          r.key.size() >= kIndexKeyLimit || static_cast<unsigned char>(r.key.front()) >= kSortArray) {
        return std::nullopt;
      }
    }
    for (const QueryOrder& o : q.orders) {
      if (!o.field.isDocumentId()) return std::nullopt;  // counting needs the ordered field present
    }
    std::vector<IndexSource> sources;
    if (!sourcesOf(q, parent, sources)) return 0;
    Bound b;
    if (sources.empty()) {
      b.text = "SELECT COUNT(*) FROM documents d WHERE d.cid = " + b.p(cid);
    } else {
      const IndexSource& driver = sources.front();
      b.text = "SELECT COUNT(*) FROM field_index s WHERE s.cid = " + b.p(cid) + " AND s.fid = " + b.p(driver.fid) +
               " AND s.value = " + b.p(driver.keys.front());
      appendProbes(sources, &driver, "s", b);
    }
    SqliteRun r = b.start(*sql);
    return r.next() ? r.integer(0) : 0;
  }

  std::int64_t count(const QueryPlan& queryPlan) {
    if (!queryPlan.isGroup()) validateCollectionPath(queryPlan.collectionPath);
    const NormalizedQuery q = normalizeQuery(queryPlan);
    Memo memo;
    checkQuery(queryPlan, memo);
    refreshDefs();
    std::int64_t n = 0;
    for (const auto& [parent, cid] : parentsOf(queryPlan)) {
      const std::optional<std::int64_t> counted = countFromIndexes(q, parent);
      if (!counted) return static_cast<std::int64_t>(execute(queryPlan, !online).size());
      n += *counted;
    }
    if (queryPlan.limit) n = std::min<std::int64_t>(n, *queryPlan.limit);
    return n;
  }

  // ---- writes ------------------------------------------------------------------------

  // op.path was validated by commit.
  void applyOne(const WriteOp& op, const Timestamp& commitTime, Memo& memo, CheckedRows& checked) {
    const auto [parent, id] = splitDocPath(op.path);
    std::optional<StoredDoc> old;
    const auto row = checked.find(op.path);
    if (row == checked.end()) {
      old = loadDoc(parent, id, false, true);
    } else {
      // A document missing when checked stays missing: nothing in this
      // commit has written it yet.
      if (const CheckedRow found = row->second; found.doc) {
        const auto kept = keptReads.find(found.doc);
        if (kept != keptReads.end() && kept->version == found.version) {
          old = StoredDoc{found.doc, std::move(kept->data), found.version};
          keptBytes -= kept->bytes;
          keptReads.erase(kept);
        } else {
          old = loadDoc(parent, id, false, true);
        }
      }
      checked.erase(row);  // this write changes the row
    }
    if (op.kind == WriteOp::Kind::Delete) {
      if (!op.unchecked) check(AccessOp::Delete, op.path, old ? &old->data : nullptr, nullptr, memo);
      if (!old) return;  // deleting a missing document changes nothing
    }
    ValueMap next;
    if (op.kind != WriteOp::Kind::Delete) {
      next = applyWrite(op, old ? &old->data : nullptr, commitTime);
      if (nestingDepth(next, kMaxNestingDepth) > kMaxNestingDepth) {
        throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("The document %1 nests maps and lists deeper than %2 levels.")
                                                        .arg(op.path)
                                                        .arg(kMaxNestingDepth));
      }
      if (!op.unchecked)
        check(old ? AccessOp::Update : AccessOp::Create, op.path, old ? &old->data : nullptr, &next, memo);
    }
    SqliteRun log = sql->run("INSERT INTO changes (parent, id) VALUES (?1, ?2)");
    log.bind(1, parent).bind(2, id);
    log.exec();
    const std::int64_t seq = sql->lastInsertRowid();
    lastChangeOfCommit = seq;
    const std::int64_t micros = commitTime.toMicros();
    const std::int64_t cid = collectionId(parent, op.kind != WriteOp::Kind::Delete);
    const IndexRows before = old ? indexRowsOf(cid, parent, id, old->data, false) : IndexRows{};
    if (op.kind == WriteOp::Kind::Delete) {
      SqliteRun del = sql->run("DELETE FROM documents WHERE doc = ?1");
      del.bind(1, old->doc);
      del.exec();
      writeIndexRows(cid, old->doc, before, {});
    } else {
      const QByteArray blob = encodeDocument(next);
      if (blob.size() > kMaxDocumentBytes) {
        throwStoreError(ErrorCode::InvalidArgument,
                        QStringLiteral("The document %1 is larger than 1 MiB.").arg(op.path));
      }
      std::int64_t doc = 0;
      if (old) {
        doc = old->doc;
        SqliteRun up = sql->run("UPDATE documents SET version = ?1, updated = ?2, data = ?3 WHERE doc = ?4");
        up.bind(1, seq).bind(2, micros).bind(3, blob).bind(4, doc);
        up.exec();
      } else {
        SqliteRun ins = sql->run(
            "INSERT INTO documents (cid, id, version, created, updated, data) VALUES (?1, ?2, ?3, ?4, ?4, ?5)");
        ins.bind(1, cid).bind(2, id).bind(3, seq).bind(4, micros).bind(5, blob);
        ins.exec();
        doc = sql->lastInsertRowid();
      }
      writeIndexRows(cid, doc, before, indexRowsOf(cid, parent, id, next, true));
    }
    memo.erase(op.path);
    if (seq % 1000 == 0) {
      SqliteRun prune = sql->run("DELETE FROM changes WHERE seq <= ?1");
      prune.bind(1, seq - kChangeLogKeep);
      prune.exec();
    }
  }

  // Takes the write lock for a transaction's last attempt; false when
  // another program kept it past the busy timeout.
  bool takeLock() {
    refuseWritesIfDamaged();
    if (sqlite3_exec(sql->db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      sql->failIfDamaged(sqlite3_extended_errcode(sql->db()));
      return false;
    }
    lockHeld = true;
    return true;
  }

  void releaseLock() {
    if (!lockHeld) return;
    lockHeld = false;
    if (lockWaiters.empty()) return;
    // Resumed from the event loop, not from inside the commit that ended the
    // lock; each waiter looks at the lock again (one may take it first).
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(lockWaiters);
    QTimer::singleShot(0, context.get(), [waiters] {
      for (std::coroutine_handle<> waiter : waiters) waiter.resume();
    });
  }

  // Ends a held lock without committing.
  void unlock() {
    if (!lockHeld) return;
    rollback();
    releaseLock();
  }

  // Commits atomically; false when a read of the transaction changed since.
  // underLock: the transaction already holds the write lock (takeLock), and
  // the commit ends it either way.
  bool commit(const std::vector<WriteOp>& writes, const std::vector<Transaction::Read>* reads,
              bool underLock = false) {
    if (underLock && !lockHeld) return false;
    if (!online) offline();
    refuseWritesIfDamaged();
    if (writes.size() > static_cast<size_t>(kMaxWritesPerBatch)) {
      throwStoreError(ErrorCode::InvalidArgument,
                      QStringLiteral("At most %1 writes can be committed together.").arg(kMaxWritesPerBatch));
    }
    for (const WriteOp& op : writes) {
      validateDocumentPath(op.path);
      checkIncomingDepth(op);
    }
    if (!underLock && sqlite3_exec(sql->db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      sql->failIfDamaged(sqlite3_extended_errcode(sql->db()));
      if (reads) return false;  // another program holds the write lock: try again
      sql->fail("begin");
    }
    try {
      CheckedRows checked;
      if (reads) {
        for (const Transaction::Read& r : *reads) {
          const CheckedRow row = currentRow(r.path);
          if (row.version != r.revision) {
            rollback();
            if (underLock) releaseLock();
            return false;
          }
          checked[r.path] = row;
        }
      }
      if (!writes.empty()) refreshDefs();
      const Timestamp commitTime = Timestamp::fromMicros(now().toMicros());
      Memo memo;
      for (const WriteOp& op : writes) applyOne(op, commitTime, memo, checked);
      sql->exec("COMMIT");
      committed();
    } catch (...) {
      rollback();
      if (underLock) releaseLock();
      throw;
    }
    if (underLock) releaseLock();
    if (!writes.empty()) {
      marker.noteCommitted(lastChangeOfCommit);
      scheduleProcessing();
      checkpointTimer->start();
      noteWrite();
    }
    return true;
  }

  // ---- listeners ------------------------------------------------------------------------

  std::int64_t maxSeq() { return scalar("SELECT COALESCE(MAX(seq), 0) FROM changes"); }

  qint64 dataVersion() { return scalar("PRAGMA data_version"); }

  void scheduleProcessing() {
    if (listeners->empty() || processingQueued) return;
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
    // A copy that found the file damaged stops this one's window too.
    if (!damaged && marker.saysDamaged()) markDamaged();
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
    if (listeners->empty()) return;
    QSet<QString> paths;
    QSet<QString> parents;
    try {
      SqliteRun q = sql->run("SELECT seq, parent, id FROM changes WHERE seq > ?1 ORDER BY seq");
      q.bind(1, lastSeq);
      bool firstRow = true;
      while (q.next()) {
        const std::int64_t seq = q.integer(0);
        if (firstRow && seq != lastSeq + 1) everything = true;  // the log was pruned past us
        firstRow = false;
        lastSeq = seq;
        const QString parent = q.text(1);
        parents.insert(parent);
        paths.insert(parent + QLatin1Char('/') + q.text(2));
      }
    } catch (const BackendException& e) {
      qWarning() << "Document store change log failed:" << e.message();
      return;
    }
    if (!everything && paths.isEmpty()) return;
    listeners->changed(paths, parents, everything);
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
  if (!d->listeners->empty()) {
    QTimer::singleShot(0, d->context.get(), [impl = d.get()] { impl->processChanges(true); });
  }
}

bool EmbeddedDocumentStore::isOnline() const { return d->online; }

QString EmbeddedDocumentStore::databasePath() const { return d->path; }

bool EmbeddedDocumentStore::isDamaged() const { return d->damaged || d->checkFoundDamage.load(); }

void EmbeddedDocumentStore::setDamageListener(std::function<void()> listener) {
  d->damageListener = std::move(listener);
}

QStringList EmbeddedDocumentStore::missingIndexes() const { return d->missingInOrder; }

QCoro::Task<DocumentSnapshot> EmbeddedDocumentStore::getDocument(QString path, Source source) {
  co_return d->readDocument(path, source);
}

QCoro::Task<std::vector<DocumentSnapshot>> EmbeddedDocumentStore::getDocuments(std::vector<QString> paths,
                                                                               Source source) {
  co_return d->readDocuments(paths, source);
}

QCoro::Task<QuerySnapshot> EmbeddedDocumentStore::runQuery(QueryPlan queryPlan, Source source) {
  if (!d->online && source == Source::Server) offline();
  QuerySnapshot snap;
  snap.metadata.fromCache = source == Source::Cache || !d->online;
  snap.docs = d->execute(queryPlan, snap.metadata.fromCache);
  snap.docChanges = diffResults({}, snap.docs);
  co_return snap;
}

QCoro::Task<void> EmbeddedDocumentStore::readStoredDocuments(QueryPlan queryPlan, Source source,
                                                             StoredDocumentReader read) {
  if (!d->online && source == Source::Server) offline();
  d->readRecords(queryPlan, source == Source::Cache || !d->online, read);
  co_return;
}

QCoro::Task<std::int64_t> EmbeddedDocumentStore::runCount(QueryPlan queryPlan) {
  if (!d->online) offline();  // an aggregate is answered by the server only
  co_return d->count(queryPlan);
}

QCoro::Task<void> EmbeddedDocumentStore::commitWrites(std::vector<WriteOp> writes) {
  while (d->lockHeld) {
    Impl::UntilUnlocked unlocked{d.get()};
    co_await unlocked;
  }
  d->commit(writes, nullptr);
}

QCoro::Task<bool> EmbeddedDocumentStore::commitTransaction(std::vector<Transaction::Read> reads,
                                                           std::vector<WriteOp> writes) {
  while (d->lockHeld) {
    Impl::UntilUnlocked unlocked{d.get()};
    co_await unlocked;
  }
  co_return d->commit(writes, &reads);
}

QCoro::Task<bool> EmbeddedDocumentStore::lockForTransaction() {
  while (d->lockHeld) {
    Impl::UntilUnlocked unlocked{d.get()};
    co_await unlocked;
  }
  co_return d->online && d->takeLock();
}

QCoro::Task<bool> EmbeddedDocumentStore::commitLockedTransaction(std::vector<Transaction::Read> reads,
                                                                 std::vector<WriteOp> writes) {
  co_return d->commit(writes, &reads, true);
}

void EmbeddedDocumentStore::unlockTransaction() { d->unlock(); }

ListenerRegistration EmbeddedDocumentStore::listenDocument(const QString& path, DocumentListener onNext,
                                                           ErrorListener onError) {
  validateDocumentPath(path);
  return d->listeners->listenDocument(path, std::move(onNext), std::move(onError));
}

ListenerRegistration EmbeddedDocumentStore::listenQuery(const QueryPlan& queryPlan, QueryListener onNext,
                                                        ErrorListener onError) {
  if (!queryPlan.isGroup()) validateCollectionPath(queryPlan.collectionPath);
  normalizeQuery(queryPlan);  // an invalid query fails here, not in the listener
  return d->listeners->listenQuery(queryPlan, std::move(onNext), std::move(onError));
}

}  // namespace zk::backend
