// The backend's file storage: bytes with a content type and custom metadata
// at a storage path ("businesses/{id}/logo/logo.jpg"), reached again through
// a download link. Errors are BackendException with the component
// "firebase_storage".
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

namespace storage_error {
inline const QString kComponent = QStringLiteral("firebase_storage");
inline const QString kInvalidArgument = QStringLiteral("invalid-argument");
inline const QString kObjectNotFound = QStringLiteral("object-not-found");
inline const QString kUnknown = QStringLiteral("unknown");
}  // namespace storage_error

struct StorageMetadata {
  QString contentType;
  QMap<QString, QString> customMetadata;
};

// What a download of one of a storage's links over the network needs beyond
// a plain GET: the Authorization header to send (the signed-in user's
// session) and a certificate the server may present instead of one the
// system trusts.
struct StorageDownloadAccess {
  QByteArray authorization;
  QByteArray pinnedCertificate;  // DER; empty for none
};

class FileStorage {
 public:
  virtual ~FileStorage() = default;

  // Stores the bytes at the path (replacing what was there) and answers the
  // download link.
  virtual QCoro::Task<QString> putData(QString path, QByteArray data, StorageMetadata metadata) = 0;
  // The download link of a stored object; "object-not-found" when missing.
  virtual QCoro::Task<QString> getDownloadUrl(QString path) = 0;
  // Deletes the object a download link points at; "object-not-found" when
  // missing, "invalid-argument" for a link that is not one of ours.
  virtual QCoro::Task<void> deleteByUrl(QString url) = 0;
  // The storage path of a download link; throws "invalid-argument".
  virtual QString pathFromUrl(const QString& url) const = 0;
  // What downloading the link needs; nullopt for links that are not this
  // storage's network links (a plain download, or a file read directly).
  virtual QCoro::Task<std::optional<StorageDownloadAccess>> downloadAccess(QUrl url);
};

// Checks a storage path: relative, "/"-separated, no empty, "." or ".."
// segments, no backslashes, colons or control characters, at most 1024 bytes
// in UTF-8. Throws BackendException("invalid-argument").
void validateStoragePath(const QString& path);

}  // namespace zk
