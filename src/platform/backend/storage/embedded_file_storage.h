// File storage in the data folder: the object at a storage path is the file
// <data folder>/storage/<path>; its content type and custom metadata are kept
// beside it under <data folder>/storage_metadata/<path>.json. Download links
// are file:// links to the stored file, so image loaders and the desktop can
// open them directly. Nothing is read, written or deleted through a link
// inside either folder, so every operation stays inside them; folders are
// for this user alone (0700) and files too (0600).
#pragma once

#include <functional>

#include "platform/backend/storage/file_storage.h"

namespace zk {

class EmbeddedFileStorage : public FileStorage {
 public:
  using Clock = std::function<QDateTime()>;
  // now stamps the "updated" time of each upload.
  explicit EmbeddedFileStorage(QString dataDir, Clock now = {});

  QCoro::Task<QString> putData(QString path, QByteArray data, StorageMetadata metadata) override;
  QCoro::Task<QString> getDownloadUrl(QString path) override;
  QCoro::Task<void> deleteByUrl(QString url) override;
  QString pathFromUrl(const QString& url) const override;

  // The stored metadata of an object; "object-not-found" when missing.
  StorageMetadata metadata(const QString& path) const;
  // The stored bytes of an object; "object-not-found" when missing.
  QByteArray read(const QString& path) const;

 private:
  static QString metadataName(const QString& path);
  QString objectFile(const QString& path) const;
  QString metadataFile(const QString& path) const;
  // "object-not-found" unless a plain file is stored there.
  void requireObject(const QString& path) const;
  QString urlFor(const QString& path) const;

  QString root_;
  QString metadataRoot_;
  Clock now_;
};

}  // namespace zk
