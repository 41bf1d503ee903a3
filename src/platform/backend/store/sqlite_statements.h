// The program's SQLite connections and their prepared statements, used
// directly: rows are read in place (a blob column is decoded from SQLite's own
// buffer) and values are bound without conversions. By default every failure
// is the document store's BackendException("unavailable"), except a damaged
// file (StoreDamagedException, "data-loss"); another owner of a connection
// (the local database) throws its own errors instead.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace zk::backend::store {

class SqliteStatements;

struct SqliteClose {
  void operator()(sqlite3* db) const;
};
// A connection, closed when it goes (after the statements made on it).
using SqliteConnection = std::unique_ptr<sqlite3, SqliteClose>;

// Opens `fileName` (a path, or a "file:" URI when `extraFlags` holds
// SQLITE_OPEN_URI) read-write, creating it when missing, the way the
// program's files have always been opened: a page cache of its own, the
// connection used by one thread at a time, extended result codes, and a wait
// of up to 5 s for another connection's lock. Null when it cannot be opened,
// with SQLite's reason in `error`.
SqliteConnection openSqlite(const QByteArray& fileName, int extraFlags, QString& error);

// One run of a prepared statement: bind, step through the rows, and the
// statement is reset (its bindings kept out of the next run) when it ends.
class SqliteRun {
 public:
  SqliteRun(SqliteRun&& other) noexcept;
  SqliteRun& operator=(SqliteRun&&) = delete;
  ~SqliteRun();

  SqliteRun& bind(int index, std::int64_t value);  // indexes from 1
  SqliteRun& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  SqliteRun& bind(int index, const QString& text);
  SqliteRun& bind(int index, QByteArrayView blob);
  SqliteRun& bind(int index, const QByteArray& blob) { return bind(index, QByteArrayView(blob)); }
  SqliteRun& bind(int index, double value);
  SqliteRun& bind(int index, const char*) = delete;
  SqliteRun& bindNull(int index);

  // The next row; false when there is none (a statement without rows is
  // complete after its first step).
  bool next();
  void exec() { while (next()) {} }
  // Back to before the first step, bindings cleared, for another run of the
  // same statement.
  void reset();

  std::int64_t integer(int column) const;  // columns from 0
  double real(int column) const;
  QString text(int column) const;
  // Valid until the next step.
  QByteArrayView blob(int column) const;
  bool isNull(int column) const;

 private:
  friend class SqliteStatements;
  SqliteRun(SqliteStatements* owner, sqlite3_stmt* stmt, bool temporary);
  [[noreturn]] void failed(const char* what) const;
  SqliteStatements* owner_;
  sqlite3_stmt* stmt_;
  bool temporary_;
  bool done_ = false;
};

class SqliteStatements {
 public:
  // Throws the owner's error for a failed statement (`what` failed: "prepare",
  // "bind", "step"; `sql` is the statement's text); when it returns, the
  // document store's error is thrown.
  using FailureHandler = void (*)(sqlite3* db, const char* what, QByteArrayView sql);

  // `cacheLimit` (0: none) bounds the statements kept by their text: when it
  // is reached and no run is active, they are all let go.
  explicit SqliteStatements(sqlite3* db, FailureHandler onFailure = nullptr, qsizetype cacheLimit = 0)
      : db_(db), onFailure_(onFailure), cacheLimit_(cacheLimit) {}
  ~SqliteStatements();
  SqliteStatements(const SqliteStatements&) = delete;
  SqliteStatements& operator=(const SqliteStatements&) = delete;

  // Starts a run of the statement, prepared once and kept; while a run of
  // the same text is still active, a fresh statement serves the nested one.
  SqliteRun run(const QByteArray& sql);
  // The same for a statement written in the code: found again by where its
  // text lies, without hashing or copying the text at every run.
  template <std::size_t N>
  SqliteRun run(const char (&literal)[N]) {
    return runLiteral(literal, N - 1);
  }
  // Statements without results or parameters (PRAGMA, BEGIN, DDL).
  void exec(const QByteArray& sql);
  std::int64_t lastInsertRowid() const;
  int changes() const;
  sqlite3* db() const { return db_; }

  [[noreturn]] void fail(const char* what, QByteArrayView sql = {}) const;
  // Throws StoreDamagedException when the result code says the file is damaged.
  void failIfDamaged(int code) const;
  // From now on a statement that finds the file damaged calls `notice` before
  // it throws, and its sentence names `file` (the path the owner opened).
  void onDamage(QString file, std::function<void()> notice);

 private:
  friend class SqliteRun;
  sqlite3_stmt* prepare(const QByteArray& sql, bool persistent);
  SqliteRun runLiteral(const char* text, std::size_t size);
  SqliteRun runPrepared(sqlite3_stmt* stmt, QByteArrayView text);
  sqlite3* db_;
  FailureHandler onFailure_;
  QString damagedFile_;
  std::function<void()> damageNotice_;
  qsizetype cacheLimit_;
  int activeRuns_ = 0;  // of kept statements
  QHash<QByteArray, sqlite3_stmt*> cache_;
  QHash<const void*, sqlite3_stmt*> literals_;
};

}  // namespace zk::backend::store
