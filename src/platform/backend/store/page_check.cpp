/*
 * Opens a database read-only and turns SQLite's quick_check into one of three verdicts, for the
 * whole file or for a run of tables. A partial check works inside one transaction and leaves in
 * `next` the place where the following part begins, so its caller must keep that string between
 * calls. The background form runs either kind on its own thread and connection. That thread and
 * the owning object share one block of state: its mutex guards the stop flag and the handle that
 * may be interrupted, and its atomic flag publishes the outcome.
 */
#include "platform/backend/store/page_check.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/backend/store/store_damage.h"

namespace zk::backend::store {

SqliteConnection openForReading(const QString& path, int* code) {
  // Without a log a file is read as it lies: opening it read-only the usual
  // way would make SQLite look for a log it cannot create.
  const bool hasLog = QFileInfo::exists(path + QStringLiteral("-wal"));
  // The path becomes part of a URI, so a '?' or '#' in a file name must be encoded or it would end
  // the path; '/' stays as the separator.
  const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") +
                         (hasLog ? "?mode=ro" : "?mode=ro&immutable=1");
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(uri.constData(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (code) *code = rc;
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it has to be closed all the
    // same; closing null does nothing.
    sqlite3_close_v2(raw);
    return nullptr;
  }
  sqlite3_busy_timeout(raw, 5000);
  sqlite3_extended_result_codes(raw, 1);
  return SqliteConnection(raw);
}

namespace {

// A part reads at least this share of the file.
constexpr sqlite3_int64 kPartsOfTheFile = 4;

// Pages this connection had to fetch because its cache lacked them. The counter is not reset, so
// callers take the difference of two readings.
sqlite3_int64 pagesRead(sqlite3* db) {
  int misses = 0;
  int highest = 0;
  sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0);
  return misses;
}

PageCheck verdictOf(sqlite3* db, const QByteArray& pragma) {
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db, pragma.constData(), -1, &check, nullptr);
  PageCheck verdict = PageCheck::Undecided;
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) {
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    // A sound database gives the single row "ok"; otherwise the rows describe problems, and the
    // first is enough to decide.
    verdict = first && qstrcmp(first, "ok") == 0 ? PageCheck::Sound : PageCheck::Damaged;
  } else if (isDamageCode(rc)) {
    // Damage can also stop the check with an error instead of a row. Other codes, such as busy or
    // interrupted, say nothing about the file and leave the verdict Undecided.
    verdict = PageCheck::Damaged;
  }
  sqlite3_finalize(check);
  return verdict;
}

}  // namespace

PageCheck checkSomeTables(sqlite3* db, QString& next, const std::function<bool()>& stop, std::int64_t leastPages) {
  // One read of one state of the file, the list of its tables and their
  // checks alike.
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return PageCheck::Undecided;
  PageCheck verdict = PageCheck::Undecided;
  // The schema table does not list itself, so it is added by hand.
  std::vector<QString> tables{QStringLiteral("sqlite_schema")};
  sqlite3_int64 filePages = 0;
  {
    sqlite3_stmt* list = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &list, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(list)) == SQLITE_ROW) {
      tables.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0))));
      rc = SQLITE_OK;
    }
    sqlite3_finalize(list);
    if (rc != SQLITE_DONE) verdict = isDamageCode(rc) ? PageCheck::Damaged : PageCheck::Undecided;
    sqlite3_stmt* count = nullptr;
    if (rc == SQLITE_DONE && sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
      filePages = sqlite3_column_int64(count, 0);
    }
    sqlite3_finalize(count);
    // Without a complete list the place in `next` could not be found reliably, so nothing is
    // checked. A failed page count is milder: filePages stays 0 and the budget falls back to
    // leastPages.
    if (rc != SQLITE_DONE) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return verdict;
    }
  }
  std::sort(tables.begin(), tables.end());
  // With leastPages at 4096, a file of 40000 pages gets a budget of 10000, and one of 8000 pages
  // gets 4096 rather than 2000.
  const sqlite3_int64 budget = std::max<sqlite3_int64>(leastPages, filePages / kPartsOfTheFile);
  const sqlite3_int64 readBefore = pagesRead(db);
  // From the first table at or after where the last part ended (a table
  // dropped since does not lose the place).
  const size_t first = static_cast<size_t>(std::lower_bound(tables.begin(), tables.end(), next) - tables.begin());
  verdict = PageCheck::Sound;
  for (size_t n = 0; n < tables.size(); ++n) {
    if (stop && stop()) {
      verdict = PageCheck::Undecided;
      break;
    }
    // The index wraps round: with 5 tables and first = 3 the order is 3, 4, 0, 1, 2. When `next`
    // sorts after every table, first is 5 and the walk starts at 0.
    const QString& table = tables[(first + n) % tables.size()];
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    verdict = verdictOf(db, "PRAGMA quick_check(\"" + quoted.toUtf8() + "\")");
    if (verdict != PageCheck::Sound) break;
    // Moved on only after a sound table, so a damaged or interrupted one is where the next part
    // starts again.
    next = tables[(first + n + 1) % tables.size()];
    // Tested after a table is finished, so a part checks at least one table unless stopped, and a
    // large table may overrun the budget.
    if (pagesRead(db) - readBefore >= budget) break;
  }
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return verdict;
}

PageCheck checkEveryPage(sqlite3* db) { return verdictOf(db, "PRAGMA quick_check"); }

struct BackgroundPageCheck::Shared {
  std::mutex mutex;
  sqlite3* running = nullptr;  // while the check reads
  bool stopped = false;
  // Written by the check's thread before `ended` is set, read only after.
  Outcome outcome;
  std::atomic<bool> ended{false};
};

BackgroundPageCheck::BackgroundPageCheck(const QString& path, QObject* context, std::function<void(PageCheck)> done,
                                         Check check, std::function<void()> found)
    : shared_(std::make_shared<Shared>()) {
  if (!check) check = [](sqlite3* db, const std::function<bool()>&) { return checkEveryPage(db); };
  thread_ = std::thread([shared = shared_, path, context, done = std::move(done), check = std::move(check),
                         found = std::move(found)] {
    const auto started = std::chrono::steady_clock::now();
    SqliteConnection connection = openForReading(path);
    {
      const std::lock_guard<std::mutex> lock(shared->mutex);
      // The owner may have gone while the file was being opened, before there was a handle to
      // interrupt.
      if (shared->stopped) return;
      shared->running = connection.get();
    }
    const auto stopped = [&shared] {
      const std::lock_guard<std::mutex> lock(shared->mutex);
      return shared->stopped;
    };
    const PageCheck verdict = connection ? check(connection.get(), stopped) : PageCheck::Undecided;
    const auto ended = std::chrono::steady_clock::now();
    {
      const std::lock_guard<std::mutex> lock(shared->mutex);
      // Withdrawn under the lock before the connection closes, so the destructor cannot interrupt
      // a closed handle.
      shared->running = nullptr;
      if (shared->stopped) return;
    }
    connection.reset();
    if (verdict == PageCheck::Damaged && found) found();
    shared->outcome = Outcome{verdict, ended - started, ended};
    // The release store pairs with the acquire load in outcome(): whoever sees true also sees the
    // complete outcome.
    shared->ended.store(true, std::memory_order_release);
    QMetaObject::invokeMethod(context, [done, verdict] { done(verdict); }, Qt::QueuedConnection);
  });
}

std::optional<BackgroundPageCheck::Outcome> BackgroundPageCheck::outcome() const {
  if (!shared_->ended.load(std::memory_order_acquire)) return std::nullopt;
  return shared_->outcome;
}

BackgroundPageCheck::~BackgroundPageCheck() {
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    // The flag ends a check that is between statements or has not begun; the interrupt ends a
    // statement already running. Both are needed for the join to be short.
    shared_->stopped = true;
    if (shared_->running) sqlite3_interrupt(shared_->running);
  }
  thread_.join();
}

}  // namespace zk::backend::store
