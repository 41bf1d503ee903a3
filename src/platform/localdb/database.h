// The embedded object database: one SQLite file per named instance, holding
// collections declared by schemas, with write transactions and change notices
// per collection.
//
// Threading: the SQLite connection is opened for one thread at a time, so an
// instance is used only on the thread that opened it (the UI thread).
//
// Durability: the file runs in WAL mode with synchronous=FULL; a commit that
// returned is on disk, and a crash in the middle of a write transaction leaves
// the file as it was before that transaction. A box's write of what can be
// made again may commit without the flush (Durability::Unflushed).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/localdb/durability.h"
#include "platform/localdb/local_db_exception.h"
#include "platform/localdb/query.h"
#include "platform/localdb/schema.h"
#include "platform/localdb/subscription.h"

class QThread;

namespace zk::backend::store {
class SqliteRun;
}

namespace zk::localdb {

// The characters of the names of boxes, collections and fields: ASCII letters, digits and the
// underscore, which stay as they are in SQL identifiers and file names.
inline bool isNameChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

class Box;

class Database : public std::enable_shared_from_this<Database> {
  struct Private;

 public:
  // Opens the database `name` in `folder` (default: defaultFolder()), creating
  // the folder, the file and the collections that do not exist yet, and adding
  // declared columns that an older file lacks. The file is "<name>.sqlite".
  // An instance already open for the same file is returned as it is, after it
  // has registered the collections it did not know yet; a collection declared
  // again must be declared the same way. The instance closes when its last
  // holder lets it go. An index declared differently from the one in the file
  // is built again; a column whose declared type changed keeps the file's
  // type; columns no longer declared stay in the file unread.
  //
  // `name` is letters, digits, "_", "-" and "." (not leading); anything else
  // (a path separator, "..") is refused with "invalid-name".
  static std::shared_ptr<Database> open(const QString& name, const std::vector<CollectionSchema>& schemas,
                                        const QString& folder = {});
  // The same as a task. Opening does not suspend (SQLite is synchronous on
  // this thread), so callers that ask for the same file while it is being
  // opened cannot race: the second finds the first's open instance.
  static QCoro::Task<std::shared_ptr<Database>> openAsync(QString name, std::vector<CollectionSchema> schemas,
                                                          QString folder = {});
  // The application's data folder (QStandardPaths::AppDataLocation).
  static QString defaultFolder();

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const QString& name() const;
  const QString& filePath() const;
  // Declared collections, in the order they were registered.
  QStringList collections() const;
  bool hasCollection(const QString& collection) const;
  const CollectionSchema& schema(const QString& collection) const;

  // ---- writes: each joins the running write transaction, or runs in one of
  // its own when there is none.

  // Inserts or replaces a row and returns its id. With an id above 0 the row
  // with that id is replaced (or inserted with that id). Without one, a row
  // holding the same key in a unique index is replaced in place (it keeps its
  // id); otherwise a new row is inserted with the next id. Columns missing from
  // `row.values` are stored empty; a column the schema does not declare, or a
  // value of the wrong type, is refused before anything is written. (A row
  // whose keys clash with other rows in several unique indexes replaces the
  // first it finds and removes the others.)
  std::int64_t put(const QString& collection, const Row& row);
  // The same for many rows in one transaction; returns their ids in order.
  std::vector<std::int64_t> putAll(const QString& collection, const std::vector<Row>& rows);
  // Deletes rows by id; returns how many existed.
  int remove(const QString& collection, const std::vector<std::int64_t>& ids);
  bool remove(const QString& collection, std::int64_t id) { return remove(collection, std::vector{id}) > 0; }
  // Deletes the rows matching every filter; returns how many.
  int removeWhere(const QString& collection, const std::vector<Filter>& filters);
  // Deletes every row; returns how many. Ids are not reused afterwards.
  int clear(const QString& collection);

  // ---- reads: they see the writes of the running transaction.

  std::optional<Row> get(const QString& collection, std::int64_t id) const;
  std::vector<Row> find(const QString& collection, const Query& query = {}) const;
  std::optional<Row> findFirst(const QString& collection, Query query = {}) const;
  std::int64_t count(const QString& collection, const std::vector<Filter>& filters = {}) const;

  // ---- transactions

  // Runs `body` in one write transaction and returns what it returns. If
  // `body` throws, everything it wrote is rolled back and the exception goes
  // on to the caller. Transactions never nest: calling this inside a running
  // transaction throws "nested-transaction" without running `body` (the
  // operations above join a running transaction instead). `body` must not
  // suspend: a write transaction holds the file until it returns.
  // After the commit, the watchers of each changed collection are told once.
  template <typename F>
  auto writeTransaction(F&& body) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<R>) {
      runTransaction([&] { body(); });
    } else {
      std::optional<R> result;
      runTransaction([&] { result.emplace(body()); });
      return std::move(*result);
    }
  }
  bool inTransaction() const;

  // ---- change notices

  // Calls `callback` after every commit that changed `collection` (once per
  // commit, whatever the number of rows; never for a rolled-back transaction),
  // and once right away when `fireImmediately`. Notices are delivered on this
  // thread as soon as the commit has returned; a callback may read and write
  // (its writes run in transactions of their own). A callback that throws is
  // logged. Dropping the subscription stops the notices.
  Subscription watch(const QString& collection, std::function<void()> callback, bool fireImmediately = false);

 private:
  friend class Box;
  Database();

  void runTransaction(const std::function<void()>& body, Durability durability = Durability::Flushed);
  // Runs `fn` inside the running transaction, or in one of its own.
  void write(const QString& collection, const std::function<void()>& fn);
  void registerCollections(const std::vector<CollectionSchema>& schemas);
  // A run of a prepared statement, kept by its text.
  backend::store::SqliteRun statement(const QString& sql) const;
  backend::store::SqliteRun statement(const QByteArray& sql) const;
  void execSql(const QString& sql) const;
  // The rows the last statement wrote.
  int changedRows() const;
  void checkThread() const;

  std::unique_ptr<Private> d_;
};

}  // namespace zk::localdb
