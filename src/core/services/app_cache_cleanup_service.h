// Working files (PDFs rendered for preview, sharing or printing, shared
// invoice images) live only under our own folder "zorvikavro" of the system
// temporary folder, and the clean-up removes files there and nowhere else:
// everything at sign-out, account deletion, business switch and manual cache
// clearing; files older than 7 days at every start.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

#include "platform/async/clock.h"

namespace zk {

struct AppCacheCleanupResult {
  int deletedFiles = 0;
  qint64 deletedBytes = 0;
  int failedDeletions = 0;
  AppCacheCleanupResult operator+(const AppCacheCleanupResult& o) const {
    return {deletedFiles + o.deletedFiles, deletedBytes + o.deletedBytes, failedDeletions + o.failedDeletions};
  }
  friend bool operator==(const AppCacheCleanupResult&, const AppCacheCleanupResult&) = default;
};

class AppCacheCleanupService {
 public:
  static constexpr std::chrono::seconds kStartupMaxAge{604800};
  static inline const QString kManagedFolderName = QStringLiteral("zorvikavro");

  // tempRoot: the system temporary folder (QDir::tempPath() when empty).
  explicit AppCacheCleanupService(QString tempRoot = {}, Clock& clock = defaultClock());

  // The managed folder, or a sub-folder of it, created when missing: where
  // every temporary file of the application is written.
  QString managedTemporaryFolder(const QString& subFolder = {}) const;

  // Without olderThan every file counts as old. Errors of listing the folder
  // as a whole propagate; single files that cannot go are counted.
  QCoro::Task<AppCacheCleanupResult> clearAppManagedTemporaryFiles(std::optional<std::chrono::seconds> olderThan);
  QCoro::Task<AppCacheCleanupResult> startupMaintenance();

 private:
  QString managedRoot() const;
  QString tempRoot_;
  Clock& clock_;
};

// Documents the user keeps go to "ZorviKavro" in the downloads folder (or the
// documents folder when the downloads folder cannot be used).
class AppDownloadService {
 public:
  static inline const QString kProductFolder = QStringLiteral("ZorviKavro");

  explicit AppDownloadService(QString downloadsFolder = {}, QString documentsFolder = {});

  // Writes the bytes under the safe form of fileName (replacing a file of that
  // name) and flushes them to disk; returns the file's path.
  QCoro::Task<QString> saveBytes(QByteArray bytes, QString fileName, QString subFolder);
  // An existing folder, created when missing. Throws PlatformException
  // "file-system" when no candidate works.
  QString resolveDirectory(const QString& subFolder) const;
  // The saved invoice of that name, if it exists; never throws.
  std::optional<QString> findFile(const QString& fileName) const;

  // Letters, digits, ".", "_", space and "-"; everything else becomes "_".
  static QString safeFileName(const QString& name);

 private:
  QString downloads_;
  QString documents_;
};

}  // namespace zk
