// Working files (PDFs rendered for preview, sharing or printing, shared
// invoice images) live only under our own folder "zorvikavro" of the user's
// own temporary folder, never in one every user of the computer shares, and
// the clean-up removes files there and nowhere else: everything at sign-out,
// account deletion, business switch and manual cache clearing; files older
// than 7 days at every start. The folders are the user's alone (0700), the
// files too (0600).
#pragma once

#include <QString>
#include <QStringList>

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

  // tempRoot: the folder that holds the managed folder (userTemporaryRoots()
  // when empty).
  explicit AppCacheCleanupService(QString tempRoot = {}, Clock& clock = defaultClock());
  // The first of the roots whose managed folder is the user's own is used.
  explicit AppCacheCleanupService(QStringList tempRoots, Clock& clock = defaultClock());

  // The user's runtime folder (XDG_RUNTIME_DIR), then the program's cache
  // folder: both the running user's own.
  static QStringList userTemporaryRoots();

  // The managed folder, or a sub-folder of it, created when missing: where
  // every temporary file of the application is written. Empty when no root
  // gives a folder of the user's own (one that another user made, or a link,
  // is passed over).
  QString managedTemporaryFolder(const QString& subFolder = {}) const;

  // Without olderThan every file counts as old. Errors of listing the folder
  // as a whole propagate; single files that cannot go are counted.
  QCoro::Task<AppCacheCleanupResult> clearAppManagedTemporaryFiles(std::optional<std::chrono::seconds> olderThan);
  QCoro::Task<AppCacheCleanupResult> startupMaintenance();

 private:
  AppCacheCleanupResult clearManagedFolder(const QString& root, std::optional<std::chrono::seconds> olderThan) const;
  QStringList tempRoots_;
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
