#include "platform/backend/storage/embedded_file_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>

#include <optional>

#include "platform/errors.h"
#include "platform/private_files.h"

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

[[noreturn]] void refusePath(const QString& why) {
  throw BackendException(storage_error::kInvalidArgument, QStringLiteral("Invalid storage path: %1").arg(why),
                         storage_error::kComponent);
}

bool isLink(const QFileInfo& info) { return info.isSymLink() || info.isJunction(); }

// What lies at a file inside a root: every folder from the root down must be
// a real folder (a link there could lead anywhere outside the root), and the
// file itself must not be a link or a folder. Missing parts are fine: they
// are created when written.
enum class Found { Nothing, File };

Found inspect(const QString& root, const QString& relative) {
  const QFileInfo rootInfo(root);
  if (isLink(rootInfo)) refusePath(QStringLiteral("the storage folder is a link."));
  const QStringList parts = relative.split(QLatin1Char('/'));
  QString current = root;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    current += QLatin1Char('/') + parts[i];
    const QFileInfo info(current);
    const bool last = i + 1 == parts.size();
    if (isLink(info)) refusePath(QStringLiteral("a link is in the way at %1.").arg(parts.mid(0, i + 1).join('/')));
    if (!info.exists()) return Found::Nothing;
    if (last) {
      if (info.isDir()) refusePath(QStringLiteral("a folder exists at %1.").arg(relative));
      return Found::File;
    }
    if (!info.isDir()) refusePath(QStringLiteral("a file exists at %1.").arg(parts.mid(0, i + 1).join('/')));
  }
  return Found::Nothing;
}

std::optional<QByteArray> readWhole(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  return in.readAll();
}

bool writeWhole(const QString& file, const QByteArray& bytes) {
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return out.write(bytes) == bytes.size() && out.commit();
}

// Creates the folders of a file under a root, each for this user alone, and
// checks again that none of them became a link meanwhile.
bool makeFoldersFor(const QString& root, const QString& relative) {
  QString current = root;
  if (!makePrivateFolder(current)) return false;
  const QStringList parts = relative.split(QLatin1Char('/'));
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    current += QLatin1Char('/') + parts[i];
    if (!QFileInfo(current).isDir() && !makePrivateFolder(current)) return false;
  }
  inspect(root, relative);
  return true;
}

}  // namespace

EmbeddedFileStorage::EmbeddedFileStorage(QString dataDir, Clock now)
    : root_(QDir::cleanPath(QDir(dataDir).absoluteFilePath(QStringLiteral("storage")))),
      metadataRoot_(QDir::cleanPath(QDir(dataDir).absoluteFilePath(QStringLiteral("storage_metadata")))),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); })) {}

QString EmbeddedFileStorage::objectFile(const QString& path) const { return root_ + QLatin1Char('/') + path; }

QString EmbeddedFileStorage::metadataName(const QString& path) { return path + QStringLiteral(".json"); }

QString EmbeddedFileStorage::metadataFile(const QString& path) const {
  return metadataRoot_ + QLatin1Char('/') + metadataName(path);
}

QString EmbeddedFileStorage::urlFor(const QString& path) const {
  return QUrl::fromLocalFile(objectFile(path)).toString(QUrl::FullyEncoded);
}

void EmbeddedFileStorage::requireObject(const QString& path) const {
  if (inspect(root_, path) != Found::File) notFound(path);
}

QCoro::Task<QString> EmbeddedFileStorage::putData(QString path, QByteArray data, StorageMetadata metadata) {
  validateStoragePath(path);
  // Both places are checked before anything is written: a name whose object
  // or metadata cannot be stored (a folder or file in the way, a link) is
  // refused whole.
  inspect(root_, path);
  inspect(metadataRoot_, metadataName(path));
  QJsonObject custom;
  for (auto it = metadata.customMetadata.cbegin(); it != metadata.customMetadata.cend(); ++it)
    custom.insert(it.key(), it.value());
  const QJsonObject meta{{QStringLiteral("contentType"), metadata.contentType},
                         {QStringLiteral("customMetadata"), custom},
                         {QStringLiteral("size"), data.size()},
                         {QStringLiteral("updated"),
                          now_().toUTC().toString(Qt::ISODateWithMs)}};
  if (!makeFoldersFor(root_, path) || !makeFoldersFor(metadataRoot_, metadataName(path))) writeFailed();
  // The metadata goes first and is put back when the object cannot follow,
  // so an object never stands without its own metadata.
  const QString metaFile = metadataFile(path);
  const std::optional<QByteArray> previousMeta = readWhole(metaFile);
  if (!writeWhole(metaFile, QJsonDocument(meta).toJson(QJsonDocument::Compact))) writeFailed();
  if (!writeWhole(objectFile(path), data)) {
    if (previousMeta) {
      writeWhole(metaFile, *previousMeta);
    } else {
      QFile::remove(metaFile);
    }
    writeFailed();
  }
  co_return urlFor(path);
}

QCoro::Task<QString> EmbeddedFileStorage::getDownloadUrl(QString path) {
  validateStoragePath(path);
  requireObject(path);
  co_return urlFor(path);
}

QCoro::Task<void> EmbeddedFileStorage::deleteByUrl(QString url) {
  const QString path = pathFromUrl(url);
  requireObject(path);
  if (!QFile::remove(objectFile(path))) writeFailed();
  if (inspect(metadataRoot_, metadataName(path)) == Found::File) QFile::remove(metadataFile(path));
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

QByteArray EmbeddedFileStorage::read(const QString& path) const {
  validateStoragePath(path);
  requireObject(path);
  const std::optional<QByteArray> bytes = readWhole(objectFile(path));
  if (!bytes) {
    throw BackendException(storage_error::kUnknown, QStringLiteral("The file could not be read."),
                           storage_error::kComponent);
  }
  return *bytes;
}

StorageMetadata EmbeddedFileStorage::metadata(const QString& path) const {
  validateStoragePath(path);
  requireObject(path);
  StorageMetadata result;
  if (inspect(metadataRoot_, metadataName(path)) != Found::File) return result;
  const std::optional<QByteArray> bytes = readWhole(metadataFile(path));
  if (!bytes) return result;
  const QJsonObject meta = QJsonDocument::fromJson(*bytes).object();
  result.contentType = meta.value(QStringLiteral("contentType")).toString();
  const QJsonObject custom = meta.value(QStringLiteral("customMetadata")).toObject();
  for (auto it = custom.begin(); it != custom.end(); ++it) result.customMetadata.insert(it.key(), it.value().toString());
  return result;
}

}  // namespace zk
