#include "platform/backend/store/store_damage.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zk::backend::store {

namespace {

std::uint32_t bigEndian(const QByteArray& bytes, int at, int width) {
  std::uint32_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The file's first bytes and its length, read through SQLite's own file
// layer: closing a file the plain way drops every lock the process holds on
// it, also those of a connection that has the database open (a second store
// over the same folder); SQLite keeps such a file open until they go. What
// cannot be read is damage; a file that cannot be opened, NoAccess.
std::optional<StoreDamage> readStart(const QString& path, int bytes, QByteArray& start, qint64& size) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (!vfs) return StoreDamage::NoAccess;
  const QByteArray local = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  const char* name = sqlite3_create_filename(local.constData(), "", "", 0, nullptr);
  const size_t words = (static_cast<size_t>(vfs->szOsFile) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
  const std::unique_ptr<std::max_align_t[]> storage(new std::max_align_t[words]());
  auto* file = reinterpret_cast<sqlite3_file*>(storage.get());
  int flags = 0;
  std::optional<StoreDamage> failed;
  if (!name || vfs->xOpen(vfs, name, file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) != SQLITE_OK) {
    failed = StoreDamage::NoAccess;
  } else {
    sqlite3_int64 length = 0;
    start = QByteArray(bytes, '\0');
    const int read = file->pMethods->xFileSize(file, &length) == SQLITE_OK
                         ? file->pMethods->xRead(file, start.data(), bytes, 0)
                         : SQLITE_IOERR;
    size = length;
    if (read == SQLITE_IOERR_SHORT_READ) {
      start.truncate(static_cast<int>(std::min<qint64>(length, bytes)));
    } else if (read != SQLITE_OK) {
      failed = StoreDamage::Damaged;
    }
  }
  if (file->pMethods) file->pMethods->xClose(file);
  sqlite3_free_filename(name);
  return failed;
}

}  // namespace

QString storeDamageTemplate(StoreDamage damage) {
  if (damage == StoreDamage::NoAccess) {
    return QStringLiteral(
        "The shop's data file %1 cannot be opened: the user running the program may not read and write it; give this "
        "user access to the file (or run the program as the user it belongs to) and start the program again.");
  }
  if (damage == StoreDamage::ReadOnlyDisk) {
    return QStringLiteral(
        "The shop's data file %1 cannot be opened: the disk it is on can be read but not written (it is mounted "
        "read-only); make the disk writable again (or move the data folder to a disk that can be written) and start "
        "the program again.");
  }
  QString what;
  switch (damage) {
    case StoreDamage::Missing: what = QStringLiteral("is missing"); break;
    case StoreDamage::Empty: what = QStringLiteral("is empty"); break;
    case StoreDamage::Damaged: what = QStringLiteral("is damaged"); break;
    case StoreDamage::LostChanges: what = QStringLiteral("has lost its latest changes"); break;
    case StoreDamage::NoAccess:
    case StoreDamage::ReadOnlyDisk: break;
  }
  return QStringLiteral("The shop's data file %1 ") + what +
         QStringLiteral("; restore your latest backup into its folder (scripts/restore.sh) and start the program again.");
}

StoreDamagedException::StoreDamagedException(StoreDamage damage, QString file)
    : BackendException(damage == StoreDamage::NoAccess || damage == StoreDamage::ReadOnlyDisk
                           ? QStringLiteral("unavailable")
                           : QStringLiteral("data-loss"),
                       storeDamageTemplate(damage).arg(file)),
      damage_(damage),
      file_(std::move(file)) {}

void throwStoreDamaged(StoreDamage damage, const QString& file) { throw StoreDamagedException(damage, file); }

std::optional<FileWithoutAccess> firstFileWithoutAccess(const QStringList& paths) {
  for (const QString& path : paths) {
    const QByteArray local = QFile::encodeName(path);
    struct stat info {};
    if (::stat(local.constData(), &info) != 0) {
      if (errno == ENOENT) continue;
      return FileWithoutAccess{StoreDamage::NoAccess, path};  // a folder on its way that may not be searched
    }
    if (!S_ISREG(info.st_mode)) return FileWithoutAccess{StoreDamage::NoAccess, path};
    if (::faccessat(AT_FDCWD, local.constData(), R_OK | W_OK, AT_EACCESS) != 0) {
      // No user may write a file of a read-only file system: no permission
      // the user could be given would help.
      return FileWithoutAccess{errno == EROFS ? StoreDamage::ReadOnlyDisk : StoreDamage::NoAccess, path};
    }
  }
  return std::nullopt;
}

bool onReadOnlyDisk(const QString& path) {
  struct statvfs disk {};
  return ::statvfs(QFile::encodeName(path).constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0;
}

void takeBackOwnFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    const QByteArray local = QFile::encodeName(path);
    struct stat info {};
    if (::stat(local.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    if ((info.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR)) continue;
    ::chmod(local.constData(), S_IRUSR | S_IWUSR);
  }
}

HeaderFindings inspectDatabaseHeader(const QString& path) {
  HeaderFindings found;
  QByteArray header;
  qint64 size = 0;
  found.damage = readStart(path, 100, header, size);
  if (found.damage) return found;
  if (size == 0) {
    found.damage = StoreDamage::Empty;
    return found;
  }
  if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
    found.damage = StoreDamage::Damaged;
    return found;
  }
  std::uint32_t pageSize = bigEndian(header, 16, 2);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
    found.damage = StoreDamage::Damaged;
    return found;
  }
  // A database is whole pages; and the page count in the header, when it is
  // current (written by the same change as the change counter), is a lower
  // bound of the file's length once every checkpoint has ended.
  const std::uint32_t pages = bigEndian(header, 28, 4);
  const bool countIsCurrent = bigEndian(header, 92, 4) == bigEndian(header, 24, 4);
  found.shorterThanItsPages =
      size % pageSize != 0 || (countIsCurrent && pages > 0 && size < static_cast<qint64>(pages) * pageSize);
  return found;
}

bool isDamageCode(int sqliteCode) {
  const int primary = sqliteCode & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace zk::backend::store
