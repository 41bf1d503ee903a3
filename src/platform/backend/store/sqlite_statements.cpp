/*
 * Opens SQLite connections and runs prepared statements on them, keeping the statements for reuse.
 * A statement's text leads to a kept statement, found by content or by address and prepared on
 * first use, which is lent out as a run that binds, steps and reads columns. When the run ends,
 * the statement is reset for the next one. Runs and their owner share a count of active runs,
 * which decides when kept statements may be dropped, so the owner must outlive its runs. Failures
 * of statements end in an exception, while a failed open returns null.
 */
#include "platform/backend/store/sqlite_statements.h"

#include <sqlite3.h>

#include "platform/backend/document_store.h"
#include "platform/backend/store/store_damage.h"

namespace zk::backend::store {

// With statements still unfinalized, sqlite3_close_v2 puts off the real close until the last of
// them is finalized.
void SqliteClose::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

SqliteConnection openSqlite(const QByteArray& fileName, int extraFlags, QString& error) {
  sqlite3* raw = nullptr;
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX | extraFlags;
  if (sqlite3_open_v2(fileName.constData(), &raw, flags, nullptr) != SQLITE_OK) {
    error = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : "out of memory");
    // SQLite can hand back a handle even when opening fails, and it must still be closed. Its
    // message belongs to the handle, so it is copied first.
    sqlite3_close_v2(raw);
    return nullptr;
  }
  // Another copy of the program may hold the file's lock for a moment.
  sqlite3_busy_timeout(raw, 5000);
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xFF is 11, SQLITE_CORRUPT, which isDamageCode relies on.
  sqlite3_extended_result_codes(raw, 1);
  return SqliteConnection(raw);
}

SqliteRun::SqliteRun(SqliteStatements* owner, sqlite3_stmt* stmt, bool temporary)
    : owner_(owner), stmt_(stmt), temporary_(temporary) {
  // Temporary statements are not counted: their own run finalizes them, so emptying the cache
  // cannot touch them.
  if (!temporary_) ++owner_->activeRuns_;
}

SqliteRun::SqliteRun(SqliteRun&& other) noexcept
    : owner_(other.owner_), stmt_(other.stmt_), temporary_(other.temporary_), done_(other.done_) {
  // The null statement makes the moved-from run's destructor return early, so the count drops once
  // per run.
  other.stmt_ = nullptr;
}

SqliteRun::~SqliteRun() {
  if (!stmt_) return;
  if (temporary_) {
    sqlite3_finalize(stmt_);
  } else {
    reset();
    --owner_->activeRuns_;
  }
}

void SqliteRun::reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset alone keeps the bound values.
  sqlite3_clear_bindings(stmt_);
  done_ = false;
}

void SqliteRun::failed(const char* what) const { owner_->fail(what, sqlite3_sql(stmt_)); }

SqliteRun& SqliteRun::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed("bind");
  return *this;
}

SqliteRun& SqliteRun::bind(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) failed("bind");
  return *this;
}

SqliteRun& SqliteRun::bindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) failed("bind");
  return *this;
}

SqliteRun& SqliteRun::bind(int index, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone when this method returns.
  if (sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    failed("bind");
  }
  return *this;
}

SqliteRun& SqliteRun::bind(int index, QByteArrayView blob) {
  // A zero-length blob is still a blob, never NULL.
  static const char kEmpty = 0;
  // SQLite binds NULL for a null data pointer, and an empty view may hold one.
  const char* data = blob.isEmpty() ? &kEmpty : blob.data();
  if (sqlite3_bind_blob64(stmt_, index, data, static_cast<sqlite3_uint64>(blob.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    failed("bind");
  }
  return *this;
}

bool SqliteRun::next() {
  if (done_) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // Set before failed can throw, and remembered because another sqlite3_step after the end would
  // start the statement over.
  done_ = true;
  if (rc != SQLITE_DONE) failed("step");
  return false;
}

std::int64_t SqliteRun::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqliteRun::real(int column) const { return sqlite3_column_double(stmt_, column); }

QString SqliteRun::text(int column) const {
  // The text is fetched before its length, since the fetch may convert the column to UTF-8. A NULL
  // column gives a null QString.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column));
}

QByteArrayView SqliteRun::blob(int column) const {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  return QByteArrayView(p, sqlite3_column_bytes(stmt_, column));
}

// A zero-length blob also reads as an empty view, so this is what tells it from NULL.
bool SqliteRun::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

SqliteStatements::~SqliteStatements() {
  for (sqlite3_stmt* s : std::as_const(cache_)) sqlite3_finalize(s);
  for (sqlite3_stmt* s : std::as_const(literals_)) sqlite3_finalize(s);
}

void SqliteStatements::failIfDamaged(int code) const {
  // A damaged file is told as such, in a sentence that names it, never in
  // SQLite's own words.
  if (!isDamageCode(code)) return;
  if (damageNotice_) damageNotice_();
  throwStoreDamaged(StoreDamage::Damaged,
                    damagedFile_.isEmpty() ? QString::fromUtf8(sqlite3_db_filename(db_, "main")) : damagedFile_);
}

void SqliteStatements::onDamage(QString file, std::function<void()> notice) {
  damagedFile_ = std::move(file);
  damageNotice_ = std::move(notice);
}

// The owner's handler comes first and may throw its own error. The code and message are then read
// from the connection, which holds only its latest error.
void SqliteStatements::fail(const char* what, QByteArrayView sql) const {
  if (onFailure_) onFailure_(db_, what, sql);
  failIfDamaged(sqlite3_extended_errcode(db_));
  throwStoreError(ErrorCode::Unavailable, QStringLiteral("The document database failed (%1): %2")
                                              .arg(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(db_))));
}

sqlite3_stmt* SqliteStatements::prepare(const QByteArray& sql, bool persistent) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql.constData(), static_cast<int>(sql.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                         &stmt, nullptr) != SQLITE_OK) {
    fail("prepare", sql);
  }
  return stmt;
}

SqliteRun SqliteStatements::run(const QByteArray& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) {
    // Statements built for their values (a list of many) would otherwise
    // pile up; none is in use while no run is active.
    if (cacheLimit_ > 0 && cache_.size() >= cacheLimit_ && activeRuns_ == 0) {
      for (sqlite3_stmt* s : std::as_const(cache_)) sqlite3_finalize(s);
      cache_.clear();
    }
    // A failing prepare throws before the insert, so no broken entry is kept.
    it = cache_.insert(sql, prepare(sql, true));
  }
  return runPrepared(*it, sql);
}

// The address is the key, so the text must stay in place, unchanged, as long as this object lives.
// These statements are outside the cache limit.
SqliteRun SqliteStatements::runLiteral(const char* text, std::size_t size) {
  auto it = literals_.find(text);
  if (it == literals_.end()) {
    it = literals_.insert(text, prepare(QByteArray::fromRawData(text, static_cast<qsizetype>(size)), true));
  }
  return runPrepared(*it, QByteArrayView(text, static_cast<qsizetype>(size)));
}

SqliteRun SqliteStatements::runPrepared(sqlite3_stmt* stmt, QByteArrayView text) {
  // Busy means stepped but neither finished nor reset, as when a loop over rows runs the same text
  // again inside it.
  if (sqlite3_stmt_busy(stmt)) return SqliteRun(this, prepare(text.toByteArray(), false), true);
  return SqliteRun(this, stmt, false);
}

void SqliteStatements::exec(const QByteArray& sql) {
  char* error = nullptr;
  if (const int code = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, &error); code != SQLITE_OK) {
    const QString message = QString::fromUtf8(error ? error : "");
    // The message is SQLite's allocation, copied and freed before anything below can throw.
    sqlite3_free(error);
    if (onFailure_) onFailure_(db_, "exec", sql);
    failIfDamaged(code);
    throwStoreError(ErrorCode::Unavailable, QStringLiteral("The document database failed: %1").arg(message));
  }
}

std::int64_t SqliteStatements::lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }

int SqliteStatements::changes() const { return sqlite3_changes(db_); }

}  // namespace zk::backend::store
