// Reading a database file of the store whole, without writing a byte to it:
// SQLite's check of every page (PRAGMA quick_check) is what says whether the
// file is damaged. It runs at the start when the file's length or its last
// program's end leaves a doubt, and in the background while the store is
// idle, so that damage is found before a write goes into a damaged file.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <thread>

#include "platform/backend/store/sqlite_statements.h"

namespace zk::backend::store {

enum class PageCheck {
  Sound,
  Damaged,
  Undecided,  // the check could not run to its end (busy, stopped, out of memory)
};

// A read-only connection to the database, through its log when it has one,
// or to the file alone, taking no locks, when it has none; SQLite's code in
// `code` when it cannot be opened (then null).
SqliteConnection openForReading(const QString& path, int* code = nullptr);

// PRAGMA quick_check on the connection.
PageCheck checkEveryPage(sqlite3* db);

// checkEveryPage of the file, on a thread and a connection of its own.
class BackgroundPageCheck {
 public:
  // `done` runs on the thread of `context` with the verdict, unless this goes
  // first: it then stops the check and waits for its thread to end. `context`
  // must outlive this.
  BackgroundPageCheck(const QString& path, QObject* context, std::function<void(PageCheck)> done);
  ~BackgroundPageCheck();
  BackgroundPageCheck(const BackgroundPageCheck&) = delete;
  BackgroundPageCheck& operator=(const BackgroundPageCheck&) = delete;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace zk::backend::store
