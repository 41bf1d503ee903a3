// A plain SQLite connection to a file, as another program opens it: for tests
// that look at (or change) what a file holds past the program's own layers.
#pragma once

#include <QByteArrayList>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <random>
#include <vector>

namespace zk::test {

class PlainConnection {
 public:
  // Fails (isOpen() false) for a missing file unless `flags` create it.
  explicit PlainConnection(const QString& file, int flags = SQLITE_OPEN_READWRITE) {
    if (sqlite3_open_v2(file.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~PlainConnection() { sqlite3_close(db_); }
  PlainConnection(const PlainConnection&) = delete;
  PlainConnection& operator=(const PlainConnection&) = delete;

  bool isOpen() const { return db_ != nullptr; }
  sqlite3* db() const { return db_; }

  // Every row of `sql`, each column as its bytes (a number as its text); a
  // statement that fails is a test failure and gives no rows.
  std::vector<QByteArrayList> rows(const QString& sql) {
    std::vector<QByteArrayList> out;
    sqlite3_stmt* q = nullptr;
    const QByteArray text = sql.toUtf8();
    if (!db_ || sqlite3_prepare_v2(db_, text.constData(), -1, &q, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << text.constData() << ": " << (db_ ? sqlite3_errmsg(db_) : "not open");
      return out;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
      QByteArrayList row;
      for (int i = 0; i < sqlite3_column_count(q); ++i) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(q, i));
        row << QByteArray(p, sqlite3_column_bytes(q, i));
      }
      out.push_back(row);
    }
    if (rc != SQLITE_DONE) ADD_FAILURE() << text.constData() << ": " << sqlite3_errmsg(db_);
    sqlite3_finalize(q);
    return out;
  }
  // The first column of the first row as a number; -1 without one.
  std::int64_t number(const QString& sql) {
    const std::vector<QByteArrayList> found = rows(sql);
    return found.empty() || found[0].isEmpty() ? -1 : found[0][0].toLongLong();
  }
  void exec(const QString& sql) {
    if (!db_ || sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
      ADD_FAILURE() << sql.toStdString() << ": " << (db_ ? sqlite3_errmsg(db_) : "not open");
  }

 private:
  sqlite3* db_ = nullptr;
};

// Random bytes (the same each time) over the page of the database file that
// holds `text`, as a failing disk leaves it.
inline void scramblePageHolding(const QString& database, const QByteArray& text, int pageSize = 8192) {
  QFile db(database);
  ASSERT_TRUE(db.open(QIODevice::ReadWrite));
  const qint64 at = db.readAll().indexOf(text);
  ASSERT_GT(at, 0) << "no page holds " << text.constData();
  QByteArray garbage(pageSize, '\0');
  std::mt19937 random(7);
  for (char& c : garbage) c = static_cast<char>(random());
  ASSERT_TRUE(db.seek(at / pageSize * pageSize));
  ASSERT_EQ(db.write(garbage), pageSize);
}

}  // namespace zk::test
