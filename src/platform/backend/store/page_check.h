// Reading a database file of the store, without writing a byte to it:
// SQLite's check of every page (PRAGMA quick_check) is what says whether the
// file is damaged. It runs at the start when the file's length or its last
// program's end leaves a doubt, and in the background while the store is
// idle, so that damage is found before a write goes into a damaged file;
// while writes go on, a part of the file at a time (checkSomeTables), so
// that damage is found within seconds also in a shop that never pauses.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// SQLite's check of some of the file's tables, each with its indexes and
// with the pages of its rows: in turn by name from `next` (where the last
// part ended; empty at first), until about a quarter of the file's pages (at
// least `leastPages` of them, 32 MB of 8 KB pages) have been read or every
// table once. Then `next` names the table the next part begins with, so that
// parts go round the whole file. Pages that belong to no table (the free
// ones) are read by the check of every page alone. `stop` is asked between
// tables.
PageCheck checkSomeTables(sqlite3* db, QString& next, const std::function<bool()>& stop = {},
                          std::int64_t leastPages = 4096);

// A check of the file (checkEveryPage, or another on the same terms), on a
// thread and a connection of its own.
class BackgroundPageCheck {
 public:
  using Check = std::function<PageCheck(sqlite3* db, const std::function<bool()>& stop)>;

  // What the check found, and when and for how long it read, on its own
  // thread's clock: the time it took is its own, however long the thread
  // that started it is kept from looking.
  struct Outcome {
    PageCheck verdict = PageCheck::Undecided;
    std::chrono::steady_clock::duration took{};
    std::chrono::steady_clock::time_point ended;
  };

  // `done` runs on the thread of `context` with the verdict, unless this goes
  // first: it then stops the check and waits for its thread to end. `context`
  // must outlive this. `found` runs on the check's own thread, before the
  // outcome is published, when the check finds the file damaged: what must
  // be known at once, whether or not the event loop runs.
  BackgroundPageCheck(const QString& path, QObject* context, std::function<void(PageCheck)> done,
                      Check check = {}, std::function<void()> found = {});
  ~BackgroundPageCheck();
  BackgroundPageCheck(const BackgroundPageCheck&) = delete;
  BackgroundPageCheck& operator=(const BackgroundPageCheck&) = delete;

  // The outcome once the check has ended, without waiting and without the
  // event loop; empty while it reads.
  std::optional<Outcome> outcome() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace zk::backend::store
