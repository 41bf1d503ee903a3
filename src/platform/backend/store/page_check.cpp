#include "platform/backend/store/page_check.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <mutex>

#include "platform/backend/store/store_damage.h"

namespace zk::backend::store {

SqliteConnection openForReading(const QString& path, int* code) {
  // Without a log a file is read as it lies: opening it read-only the usual
  // way would make SQLite look for a log it cannot create.
  const bool hasLog = QFileInfo::exists(path + QStringLiteral("-wal"));
  const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") +
                         (hasLog ? "?mode=ro" : "?mode=ro&immutable=1");
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(uri.constData(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (code) *code = rc;
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(raw);
    return nullptr;
  }
  sqlite3_busy_timeout(raw, 5000);
  sqlite3_extended_result_codes(raw, 1);
  return SqliteConnection(raw);
}

PageCheck checkEveryPage(sqlite3* db) {
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  PageCheck verdict = PageCheck::Undecided;
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) {
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    verdict = first && qstrcmp(first, "ok") == 0 ? PageCheck::Sound : PageCheck::Damaged;
  } else if (isDamageCode(rc)) {
    verdict = PageCheck::Damaged;
  }
  sqlite3_finalize(check);
  return verdict;
}

struct BackgroundPageCheck::Shared {
  std::mutex mutex;
  sqlite3* running = nullptr;  // while the check reads
  bool stopped = false;
};

BackgroundPageCheck::BackgroundPageCheck(const QString& path, QObject* context, std::function<void(PageCheck)> done)
    : shared_(std::make_shared<Shared>()) {
  thread_ = std::thread([shared = shared_, path, context, done = std::move(done)] {
    SqliteConnection connection = openForReading(path);
    {
      const std::lock_guard<std::mutex> lock(shared->mutex);
      if (shared->stopped) return;
      shared->running = connection.get();
    }
    const PageCheck verdict = connection ? checkEveryPage(connection.get()) : PageCheck::Undecided;
    {
      const std::lock_guard<std::mutex> lock(shared->mutex);
      shared->running = nullptr;
      if (shared->stopped) return;
    }
    connection.reset();
    QMetaObject::invokeMethod(context, [done, verdict] { done(verdict); }, Qt::QueuedConnection);
  });
}

BackgroundPageCheck::~BackgroundPageCheck() {
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stopped = true;
    if (shared_->running) sqlite3_interrupt(shared_->running);
  }
  thread_.join();
}

}  // namespace zk::backend::store
