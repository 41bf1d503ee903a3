/*
 * Manages two kinds of folders: private temporary ones that are emptied again, and the product's
 * folder under Downloads or Documents. The clean-up service creates its managed folder below a
 * list of roots and later deletes files there, with or without an age limit. The download service
 * picks the first usable folder, writes files into it and finds them again. Both pass sub-folder
 * names through safeFileName(), so the same input leads to the same folder.
 */
#include "core/services/app_cache_cleanup_service.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include "platform/errors.h"
#include "platform/private_files.h"

namespace zk {

// An empty root becomes an empty list, which makes the other constructor use the user's own
// folders.
AppCacheCleanupService::AppCacheCleanupService(QString tempRoot, Clock& clock)
    : AppCacheCleanupService(tempRoot.isEmpty() ? QStringList() : QStringList{tempRoot}, clock) {}

AppCacheCleanupService::AppCacheCleanupService(QStringList tempRoots, Clock& clock)
    : tempRoots_(tempRoots.isEmpty() ? userTemporaryRoots() : std::move(tempRoots)), clock_(clock) {}

// The order is the order of preference in managedTemporaryFolder(). A location the platform cannot
// name comes back empty and is left out.
QStringList AppCacheCleanupService::userTemporaryRoots() {
  QStringList roots;
  for (const auto location : {QStandardPaths::RuntimeLocation, QStandardPaths::CacheLocation}) {
    const QString root = QStandardPaths::writableLocation(location);
    if (!root.isEmpty() && !roots.contains(root)) roots.append(root);
  }
  return roots;
}

// Takes the first root where both the managed folder and the sub-folder can be had; a failure at
// either level moves on to the next root. The result is empty when no root works, so callers must
// check it.
QString AppCacheCleanupService::managedTemporaryFolder(const QString& subFolder) const {
  const QString sub = subFolder.trimmed();
  for (const QString& root : tempRoots_) {
    const QString managed = QDir(root).filePath(kManagedFolderName);
    if (!makeOwnPrivateFolder(managed)) continue;
    if (sub.isEmpty()) return managed;
    const QString folder = QDir(managed).filePath(AppDownloadService::safeFileName(sub));
    if (makeOwnPrivateFolder(folder)) return folder;
  }
  return {};
}

// Adds up the results of all roots. Without an age, files are deleted however new they are.
QCoro::Task<AppCacheCleanupResult> AppCacheCleanupService::clearAppManagedTemporaryFiles(
    std::optional<std::chrono::seconds> olderThan) {
  AppCacheCleanupResult result;
  for (const QString& tempRoot : tempRoots_)
    result = result + clearManagedFolder(QDir(tempRoot).filePath(kManagedFolderName), olderThan);
  co_return result;
}

AppCacheCleanupResult AppCacheCleanupService::clearManagedFolder(const QString& root,
                                                                 std::optional<std::chrono::seconds> olderThan) const {
  AppCacheCleanupResult result;
  // Only a folder of the user's own: never one another user made there.
  if (!isOwnFolder(root)) return result;
  // With an age of 3600 seconds at 12:00 the limit is 11:00. A file changed at exactly 11:00
  // stays, because only strictly older ones are deleted.
  const std::optional<QDateTime> limit =
      olderThan ? std::optional<QDateTime>(clock_.now().addSecs(-olderThan->count())) : std::nullopt;

  QStringList folders;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    // Has to come before isDir(), which follows a link and would report one to a folder as a
    // folder. Links are neither followed nor deleted.
    if (info.isSymLink()) continue;
    if (info.isDir()) {
      folders.append(info.absoluteFilePath());
      continue;
    }
    if (limit && !(info.lastModified().toUTC() < *limit)) continue;
    // Read before the removal, while the file still exists.
    const qint64 size = info.size();
    if (QFile::remove(info.absoluteFilePath())) {
      ++result.deletedFiles;
      result.deletedBytes += size;
    } else {
      ++result.failedDeletions;
    }
  }
  // Longest path first puts each folder before its parents: "/t/a/b" has 6 characters and goes
  // before "/t/a" with 4. A parent can then be empty by the time its turn comes.
  std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& folder : folders) {
    QDir dir(folder);
    // A folder that still holds a newer file, a link or a file that could not be deleted stays,
    // and does not count as a failure. The managed folder itself is not in the list and stays too.
    if (!dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) continue;
    if (!QDir().rmdir(folder)) ++result.failedDeletions;
  }
  return result;
}

QCoro::Task<AppCacheCleanupResult> AppCacheCleanupService::startupMaintenance() {
  co_return co_await clearAppManagedTemporaryFiles(kStartupMaxAge);
}

// ---- downloads ----------------------------------------------------------------

AppDownloadService::AppDownloadService(QString downloadsFolder, QString documentsFolder)
    : downloads_(downloadsFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                                           : std::move(downloadsFolder)),
      documents_(documentsFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                           : std::move(documentsFolder)) {}

// Replaces each character outside ASCII letters, digits, dot, underscore, space and hyphen, so
// "Bill 1/2.pdf" becomes "Bill 1_2.pdf". Different names can meet: "a/b" and "a:b" both give
// "a_b". A blank name becomes "download".
QString AppDownloadService::safeFileName(const QString& name) {
  QString safe = name.trimmed();
  for (QChar& c : safe) {
    const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                    (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                    c == QLatin1Char('_') || c == QLatin1Char(' ') || c == QLatin1Char('-');
    if (!ok) c = QLatin1Char('_');
  }
  return safe.isEmpty() ? QStringLiteral("download") : safe;
}

// Tries Downloads, then Documents, and creates the product folder, with the sub-folder if one is
// given, where it is missing. Throws when neither works.
QString AppDownloadService::resolveDirectory(const QString& subFolder) const {
  QStringList candidates;
  for (const QString& c : {downloads_, documents_}) {
    if (c.isEmpty()) continue;
    // Cleaned paths compare equal when both settings name the same folder, which is then tried
    // once.
    const QString clean = QDir::cleanPath(QDir(c).absolutePath());
    if (!candidates.contains(clean)) candidates.append(clean);
  }
  QString lastError = QStringLiteral("no downloads or documents folder");
  const QString sub = subFolder.trimmed();
  for (const QString& candidate : candidates) {
    QString folder = QDir(candidate).filePath(kProductFolder);
    if (!sub.isEmpty()) folder = QDir(folder).filePath(safeFileName(sub));
    const QFileInfo info(folder);
    if (info.isDir()) return folder;
    // A plain file in the folder's place exists but is no directory, so the next candidate gets
    // its turn.
    if (!info.exists() && QDir().mkpath(folder)) return folder;
    lastError = QStringLiteral("cannot create ") + folder;
  }
  throw PlatformException(QStringLiteral("file-system"), QStringLiteral("Could not create download directory: ") + lastError);
}

// Returns the path actually written, which can differ from the requested name after
// safeFileName().
QCoro::Task<QString> AppDownloadService::saveBytes(QByteArray bytes, QString fileName, QString subFolder) {
  const QString folder = resolveDirectory(subFolder);
  const QString path = QDir(folder).filePath(safeFileName(fileName));
  // QSaveFile writes to a temporary file and puts it in place on commit(). A failed write
  // therefore leaves an earlier file of that name as it was, and a successful one replaces it.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw PlatformException(QStringLiteral("file-system"), QStringLiteral("Could not write ") + path + QStringLiteral(": ") + file.errorString());
  co_return path;
}

// Looks only in the "Invoices" sub-folder, so it finds files saved with that sub-folder. Resolving
// the folder may create it, and a failure to do so counts as not found.
std::optional<QString> AppDownloadService::findFile(const QString& fileName) const {
  try {
    const QString path = QDir(resolveDirectory(QStringLiteral("Invoices"))).filePath(safeFileName(fileName));
    if (QFileInfo(path).isFile()) return path;
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace zk
