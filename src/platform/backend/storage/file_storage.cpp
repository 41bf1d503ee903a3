#include "platform/backend/storage/file_storage.h"

#include "platform/errors.h"

namespace zk {

QCoro::Task<std::optional<StorageDownloadAccess>> FileStorage::downloadAccess(QUrl) { co_return std::nullopt; }

void validateStoragePath(const QString& path) {
  const auto refuse = [&](const QString& why) {
    throw BackendException(storage_error::kInvalidArgument,
                           QStringLiteral("Invalid storage path: %1.").arg(why), storage_error::kComponent);
  };
  if (path.isEmpty()) refuse(QStringLiteral("the path is empty"));
  if (path.toUtf8().size() > 1024) refuse(QStringLiteral("the path is too long"));
  if (path.contains(QLatin1Char('\\'))) refuse(QStringLiteral("backslashes are not allowed"));
  if (path.contains(QLatin1Char(':'))) refuse(QStringLiteral("colons are not allowed"));
  if (path.startsWith(QLatin1Char('/'))) refuse(QStringLiteral("the path must be relative"));
  for (QChar c : path) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) refuse(QStringLiteral("control characters are not allowed"));
  }
  for (const QString& segment : path.split(QLatin1Char('/'))) {
    if (segment.isEmpty()) refuse(QStringLiteral("empty segments are not allowed"));
    if (segment == QStringLiteral(".") || segment == QStringLiteral(".."))
      refuse(QStringLiteral("\".\" and \"..\" are not allowed"));
    // Each segment becomes a file or folder name, with room left for the
    // stored metadata's suffix and a temporary name while writing: past the
    // file system's limit of 255 bytes the write itself would fail.
    if (segment.toUtf8().size() > 200) refuse(QStringLiteral("a segment is longer than 200 bytes"));
  }
}

}  // namespace zk
