// Prepared statements on the SQLite connection of the embedded document
// store, used directly: rows are read in place (a blob column is decoded from
// SQLite's own buffer) and values are bound without conversions. Every
// failure is BackendException("unavailable"), except a damaged file
// (StoreDamagedException, "data-loss").
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace zk::backend::store {

class SqliteStatements;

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
  SqliteRun& bind(int index, const char*) = delete;

  // The next row; false when there is none (a statement without rows is
  // complete after its first step).
  bool next();
  void exec() { while (next()) {} }

  std::int64_t integer(int column) const;  // columns from 0
  QString text(int column) const;
  // Valid until the next step.
  QByteArrayView blob(int column) const;
  bool isNull(int column) const;

 private:
  friend class SqliteStatements;
  SqliteRun(SqliteStatements* owner, sqlite3_stmt* stmt, bool temporary);
  SqliteStatements* owner_;
  sqlite3_stmt* stmt_;
  bool temporary_;
  bool done_ = false;
};

class SqliteStatements {
 public:
  explicit SqliteStatements(sqlite3* db) : db_(db) {}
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

  [[noreturn]] void fail(const char* what) const;
  // Throws StoreDamagedException when the result code says the file is damaged.
  void failIfDamaged(int code) const;

 private:
  sqlite3_stmt* prepare(const QByteArray& sql, bool persistent);
  SqliteRun runLiteral(const char* text, std::size_t size);
  SqliteRun runPrepared(sqlite3_stmt* stmt, QByteArrayView text);
  sqlite3* db_;
  QHash<QByteArray, sqlite3_stmt*> cache_;
  QHash<const void*, sqlite3_stmt*> literals_;
};

}  // namespace zk::backend::store
