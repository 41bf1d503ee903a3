#include "platform/backend/storage/embedded_file_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>

#include "platform/errors.h"

namespace zk {

namespace {

[[noreturn]] void notFound(const QString& path) {
  throw BackendException(storage_error::kObjectNotFound,
                         QStringLiteral("No object exists at the desired reference: %1").arg(path),
                         storage_error::kComponent);
}

[[noreturn]] void writeFailed() {
  throw BackendException(storage_error::kUnknown, QStringLiteral("The file could not be stored."),
                         storage_error::kComponent);
}

void writeFile(const QString& file, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) writeFailed();
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) writeFailed();
}

}  // namespace

EmbeddedFileStorage::EmbeddedFileStorage(QString dataDir, Clock now)
    : root_(QDir::cleanPath(QDir(dataDir).absoluteFilePath(QStringLiteral("storage")))),
      metadataRoot_(QDir::cleanPath(QDir(dataDir).absoluteFilePath(QStringLiteral("storage_metadata")))),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); })) {}

QString EmbeddedFileStorage::objectFile(const QString& path) const { return root_ + QLatin1Char('/') + path; }

QString EmbeddedFileStorage::metadataFile(const QString& path) const {
  return metadataRoot_ + QLatin1Char('/') + path + QStringLiteral(".json");
}

QString EmbeddedFileStorage::urlFor(const QString& path) const {
  return QUrl::fromLocalFile(objectFile(path)).toString(QUrl::FullyEncoded);
}

QCoro::Task<QString> EmbeddedFileStorage::putData(QString path, QByteArray data, StorageMetadata metadata) {
  validateStoragePath(path);
  // A folder in the way (an object "a" when "a/b" exists, or the reverse)
  // cannot hold a file.
  if (QFileInfo(objectFile(path)).isDir()) {
    throw BackendException(storage_error::kInvalidArgument,
                           QStringLiteral("Invalid storage path: a folder exists at %1.").arg(path),
                           storage_error::kComponent);
  }
  QJsonObject custom;
  for (auto it = metadata.customMetadata.cbegin(); it != metadata.customMetadata.cend(); ++it)
    custom.insert(it.key(), it.value());
  const QJsonObject meta{{QStringLiteral("contentType"), metadata.contentType},
                         {QStringLiteral("customMetadata"), custom},
                         {QStringLiteral("size"), data.size()},
                         {QStringLiteral("updated"),
                          now_().toUTC().toString(Qt::ISODateWithMs)}};
  writeFile(objectFile(path), data);
  writeFile(metadataFile(path), QJsonDocument(meta).toJson(QJsonDocument::Compact));
  co_return urlFor(path);
}

QCoro::Task<QString> EmbeddedFileStorage::getDownloadUrl(QString path) {
  validateStoragePath(path);
  if (!QFileInfo(objectFile(path)).isFile()) notFound(path);
  co_return urlFor(path);
}

QCoro::Task<void> EmbeddedFileStorage::deleteByUrl(QString url) {
  const QString path = pathFromUrl(url);
  if (!QFileInfo(objectFile(path)).isFile()) notFound(path);
  if (!QFile::remove(objectFile(path))) writeFailed();
  QFile::remove(metadataFile(path));
  // Empty folders left behind go too, up to the storage root.
  for (QDir dir = QFileInfo(objectFile(path)).dir(); dir.absolutePath() != root_ && dir.isEmpty();) {
    const QString name = dir.dirName();
    dir.cdUp();
    dir.rmdir(name);
  }
  co_return;
}

QString EmbeddedFileStorage::pathFromUrl(const QString& url) const {
  const QUrl parsed(url, QUrl::StrictMode);
  const auto refuse = [&] {
    throw BackendException(storage_error::kInvalidArgument,
                           QStringLiteral("The link does not point into this storage."), storage_error::kComponent);
  };
  if (!parsed.isValid() || !parsed.isLocalFile() || parsed.hasQuery() || parsed.hasFragment() ||
      !parsed.host().isEmpty())
    refuse();
  const QString file = parsed.toLocalFile();
  const QString prefix = root_ + QLatin1Char('/');
  if (!file.startsWith(prefix)) refuse();
  const QString path = file.mid(prefix.size());
  // The same checks as for an upload: "storage/../x" and the like never
  // resolve outside the storage folder.
  validateStoragePath(path);
  return path;
}

StorageMetadata EmbeddedFileStorage::metadata(const QString& path) const {
  validateStoragePath(path);
  if (!QFileInfo(objectFile(path)).isFile()) notFound(path);
  QFile file(metadataFile(path));
  StorageMetadata result;
  if (!file.open(QIODevice::ReadOnly)) return result;
  const QJsonObject meta = QJsonDocument::fromJson(file.readAll()).object();
  result.contentType = meta.value(QStringLiteral("contentType")).toString();
  const QJsonObject custom = meta.value(QStringLiteral("customMetadata")).toObject();
  for (auto it = custom.begin(); it != custom.end(); ++it) result.customMetadata.insert(it.key(), it.value().toString());
  return result;
}

}  // namespace zk
