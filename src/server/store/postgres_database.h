// The PostgreSQL database behind the server's document stores: opened once
// per server process, shared by every store (one per client session). It
// creates the schema when missing, owns the connection the stores run their
// statements on, and listens on the change channel, so a commit through any
// process that shares the database reaches this process's listeners.
//
// Tables:
//   zk_documents(path, parent, collection_id, id, data, encoded, revision,
//     create_time, update_time): one row per document. data is the document
//     as tagged JSON (ints apart from doubles, timestamps to the microsecond;
//     see document_json.h) for anyone reading the database; encoded is the
//     store's own record of it, which the stores decode. revision is the
//     number of the commit that wrote it last (from zk_revisions).
//   zk_field_keys(path, parent, collection_id, field, element, key): the sort
//     key of every top-level field of every document (element: of every
//     distinct element of a top-level list), so that equality, membership,
//     ranges and orderings on a field run in SQL on an index; in a
//     collection with a declared field list, of its listed fields only.
//   zk_field_lists(collection_id, fields): the field list the keys of each
//     collection id were written for (no row: every field), so that a
//     changed declaration brings the keys in line when the database opens.
//   zk_composite_defs(ix, collection_id, fields) and zk_composite_keys(path,
//     parent, ix, key): the declared composite indexes (index_declarations.h)
//     and every document's key in each of its collection's (composite_plan.h;
//     a key longer than an index entry can hold is kept cut short, and
//     the queries' ranges allow for it), so that an equality + ordering query
//     walks one index range in its order.
// Change notifications on channel zk_documents carry "<revision> <path>" of
// each written document ("*" when every listener should look again).
//
// The object and its stores belong to the thread that opened it: listeners
// are delivered on that thread's event loop. The stores' operations run on the
// database's own threads (run()), each on a connection of its pool, so that
// one slow statement never holds up the event loop nor the other calls, and
// the database works on several at once.
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <condition_variable>
#include <coroutine>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/backend/index_declarations.h"
#include "platform/backend/store/composite_plan.h"
#include "server/store/outage_log.h"
#include "server/store/postgres_connection.h"

class QSocketNotifier;

namespace zk::server {

// The key of one top-level field of a document in zk_field_keys.
struct FieldKey {
  QString field;
  bool element = false;
  QByteArray key;
  friend bool operator<(const FieldKey& a, const FieldKey& b) {
    return std::tie(a.field, a.element, a.key) < std::tie(b.field, b.element, b.key);
  }
  friend bool operator==(const FieldKey& a, const FieldKey& b) {
    return a.field == b.field && a.element == b.element && a.key == b.key;
  }
};

// The keys of a document's top-level fields and of its top-level lists'
// elements (nested fields are matched in memory), of the fields indexed
// only (null: every field).
std::vector<FieldKey> fieldKeysOf(const ValueMap& data, const QSet<QString>* indexed);

class PostgresDatabase : public std::enable_shared_from_this<PostgresDatabase> {
 public:
  // Connects with a libpq connection string and creates the schema if
  // missing (safe when several processes start at once). Throws
  // backend::BackendException("unavailable") when it cannot connect.
  // The declared composite indexes are made (and filled with the documents
  // already stored) when missing.
  // threads: how many operations run at once (each on its own connection);
  // the event loop's own reads (listeners) have one more connection.
  static constexpr int kDefaultThreads = 8;
  static std::shared_ptr<PostgresDatabase> open(const QString& connectionInfo,
                                                const backend::IndexDeclarations& indexes =
                                                    backend::IndexDeclarations::baseline(),
                                                int threads = kDefaultThreads);
  ~PostgresDatabase();
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  const QString& connectionInfo() const { return info_; }

  // The composite indexes of a collection id (every one in the database,
  // including those another process declared before this one opened it).
  const std::vector<backend::store::CompositeDef>& compositeIndexesOf(const QString& collectionId) const;
  // Index keys are cut to this many bytes.
  static constexpr int kMaxCompositeKeyBytes = 2000;
  // The top-level fields of a collection id whose keys are kept (its
  // declared field list), or null when every field's are: a query that
  // filters or orders on another field reads the collection and matches in
  // memory.
  const QSet<QString>* indexedFieldsOf(const QString& collectionId) const;

  // A statement connection of the pool, the calling thread's alone for the
  // lease's scope (opened again first when it was lost). A lease taken while
  // the thread holds one is the same connection, so that every statement of
  // one operation (the access rules' reads inside a commit) runs in its SQL
  // transaction. Waits while every connection is taken.
  class Lease {
   public:
    Lease(PostgresDatabase* db, pg::Connection& connection) : db_(db), connection(connection) {}
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    // Opens the connection again after it was lost (throws "unavailable"
    // while the database cannot be reached).
    void reopen();

   private:
    PostgresDatabase* db_;

   public:
    pg::Connection& connection;
  };
  Lease lease();

  // Runs work on one of the database's threads; the future is finished (with
  // work's result or its exception) once it has run. Work must not need the
  // caller's thread to finish.
  template <typename F>
  auto run(F work) -> QFuture<std::invoke_result_t<F>> {
    using T = std::invoke_result_t<F>;
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    threads_.start([promise, work = std::move(work)]() mutable {
      try {
        if constexpr (std::is_void_v<T>) {
          work();
        } else {
          promise->addResult(work());
        }
      } catch (...) {
        promise->setException(std::current_exception());
      }
      promise->finish();
    });
    return future;
  }

  // Awaits work run on one of the database's threads, as run() does; the
  // awaiting coroutine resumes on the database's own thread through one
  // event posted back, not a future and its watcher (an object made, its
  // signals connected, and events of their own). A page's read pays this
  // on every call. From any other thread, run()'s future is awaited.
  template <typename F>
  auto call(F work) -> QCoro::Task<std::invoke_result_t<F>> {
    using T = std::invoke_result_t<F>;
    if (!onOwnThread()) {
      QFuture<T> future = run(std::move(work));
      co_return co_await future;
    }
    PoolCall<T, F> pooled{this, std::move(work)};
    co_return co_await pooled;
  }

  // One read statement run from the event loop without blocking it or
  // waking a thread: on a connection of the pool that is free and open, sent
  // and read as its bytes arrive, the coroutine resumed by the socket. A
  // page's read is spared the two threads' wake-ups. nullopt when no
  // connection is free or the read failed (the connection is then given
  // up): the caller reads through the pool, which reconnects and reports
  // the error. Only on the database's own thread (readsOnLoop()).
  bool readsOnLoop() const { return onOwnThread(); }
  QCoro::Task<std::optional<pg::Result>> readOnLoop(pg::Connection::Statement statement);

  // Paths written (by this process or another), delivered on the event loop;
  // everything true when any document may have changed (the channel was
  // lost and came back, or a change could not be named).
  using ChangeSubscriber = std::function<void(const QStringList& paths, bool everything)>;
  int subscribe(ChangeSubscriber subscriber);
  void unsubscribe(int id);
  // A store of this process committed writes to these paths.
  void publishLocal(const QStringList& paths);

  // While one round of changes is delivered to the subscribers, answers kept
  // under a key serve every store that asks the same (null outside a round,
  // after any commit, and on any other thread than the event loop's). A
  // commit on another thread leaves the round's answers: it queues a round
  // of its own, which starts afresh.
  std::shared_ptr<const void> roundAnswer(const QByteArray& key) const;
  void keepRoundAnswer(const QByteArray& key, std::shared_ptr<const void> answer);
  void forgetRoundAnswers();

  // Called inside every commit's SQL transaction once each document's write
  // is sent, with the number sent so far. Tests interrupt commits with it.
  void setCommitStepHook(std::function<void(int written)> hook) { commitStepHook_ = std::move(hook); }
  void commitStep(int written) const {
    if (commitStepHook_) commitStepHook_(written);
  }

  // The documents the access rules read outside commits (the business a
  // shop's rules look up on every call), kept until a change to one is made
  // here or heard on the change channel, so that most calls' checks cost no
  // statement. Nothing is kept while the channel is lost (a change then goes
  // unheard). Inside a commit the rules read afresh, under the commit's locks.
  struct KeptDocument {
    bool found = false;
    std::optional<ValueMap> data;  // nullopt: missing
    std::uint64_t generation = 0;          // to keep a read made from here on
  };
  KeptDocument keptDocument(const QString& path) const;
  // Keeps what was read since keptDocument gave generation, unless a change
  // was heard meanwhile (the read may then be older than it).
  void keepDocument(const QString& path, const std::optional<ValueMap>& data, std::uint64_t generation);
  static constexpr qsizetype kMaxKeptDocuments = 4096;

  static inline const char* const kChannel = "zk_documents";

 private:
  PostgresDatabase(QString connectionInfo, int threads);
  bool onOwnThread() const;
  void release(pg::Connection& connection);
  pg::Connection* takeForLoop();
  void releaseFromLoop(pg::Connection& connection);
  class SocketWait;
  SocketWait& loopWaitOf(const pg::Connection& connection);
  void noteOpened(pg::Connection& connection);
  void createSchema(const backend::IndexDeclarations& indexes);
  void declare(pg::Connection& c, const backend::CompositeIndex& index);
  void loadCompositeIndexes(pg::Connection& c);
  void applyFieldLists(pg::Connection& c, const backend::IndexDeclarations& indexes);
  void openListener();
  void readNotifications();
  void listenerLost();
  void queue(const QStringList& paths, bool everything);
  void forgetKept(const QStringList& paths, bool everything);
  void flush();

  // The awaiter of call(): work's result, or its exception, is set on a
  // database thread before the resumption is posted (the post orders it
  // before the read on the database's thread). The database waits for its
  // threads before context_ goes, so the post always finds it.
  template <typename T, typename F>
  struct PoolCall {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    PostgresDatabase* db;
    F work;
    std::optional<Stored> value;
    std::exception_ptr error;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) {
      QObject* context = db->context_.get();
      db->threads_.start([this, waiter, context] {
        try {
          if constexpr (std::is_void_v<T>) {
            work();
            value.emplace(true);
          } else {
            value.emplace(work());
          }
        } catch (...) {
          error = std::current_exception();
        }
        QMetaObject::invokeMethod(context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
      });
    }
    T await_resume() {
      if (error) std::rethrow_exception(error);
      if constexpr (!std::is_void_v<T>) return std::move(*value);
    }
  };

  QString info_;
  // The pool: every connection made (at most maxConnections_), those free,
  // and the database's server process behind each (its own notifications
  // are not delivered twice).
  std::mutex poolMutex_;
  std::condition_variable poolFreed_;
  std::vector<std::unique_ptr<pg::Connection>> connections_;
  std::vector<pg::Connection*> free_;
  int maxConnections_ = 1;
  int loopHeld_ = 0;  // taken by reads on the event loop (readOnLoop)
  std::unordered_map<const pg::Connection*, std::unique_ptr<SocketWait>> loopWaits_;  // the loop's alone
  QHash<const pg::Connection*, int> backendPids_;
  QSet<int> ownPids_;
  QThreadPool threads_;
  std::unique_ptr<pg::Connection> listener_;
  std::unique_ptr<QObject> context_;
  QSocketNotifier* notifier_ = nullptr;
  // The change channel's losses and reconnections, a line a minute at most.
  OutageLog channelLog_{QStringLiteral("Document database"), QStringLiteral("the change channel")};
  std::map<int, ChangeSubscriber> subscribers_;
  int nextSubscriber_ = 1;
  std::mutex pendingMutex_;  // the three below: commits queue from any thread
  QStringList pending_;
  bool pendingEverything_ = false;
  bool flushQueued_ = false;
  std::function<void(int)> commitStepHook_;
  bool delivering_ = false;
  QHash<QByteArray, std::shared_ptr<const void>> roundAnswers_;
  QHash<QString, std::vector<backend::store::CompositeDef>> compositeIndexes_;
  QHash<QString, QSet<QString>> fieldLists_;
  mutable std::mutex keptMutex_;  // the three below: read and kept from the database's threads
  QHash<QString, std::optional<ValueMap>> kept_;
  std::uint64_t keptGeneration_ = 1;  // raised by every change heard or made
  bool keeping_ = false;              // while the change channel listens
};

}  // namespace zk::server
