// The file storage of a shared backend: files live on zorvikavro-server,
// which lets any signed-in user read them and only a business's owner store
// or delete under businesses/{businessId}/.
//
// A download link is
//   https://<server>/v1/files/download?path=<percent-encoded storage path>&v=<version>
// (the version names the content, so a file replaced in place gets a new
// link and no image cache shows the old one) and grants nothing by itself: links end up in shared documents (a
// business's logo on its marketplace card), so the session travels in the
// download's Authorization header, never in the link. downloadAccess gives
// what an image loader needs for it.
//
// Offline (the server does not answer) every call fails with "unavailable".
#pragma once


#include <memory>

#include "platform/backend/remote/remote_service_call.h"
#include "platform/backend/storage/file_storage.h"

namespace zk::backend::remote {

class RemoteFileStorage : public FileStorage {
 public:
  explicit RemoteFileStorage(ServiceConnection connection);

  QCoro::Task<QString> putData(QString path, QByteArray data, StorageMetadata metadata) override;
  QCoro::Task<QString> getDownloadUrl(QString path) override;
  QCoro::Task<void> deleteByUrl(QString url) override;
  QString pathFromUrl(const QString& url) const override;
  QCoro::Task<std::optional<StorageDownloadAccess>> downloadAccess(QUrl url) override;

  static inline const QString kDownloadPath = QStringLiteral("/v1/files/download");

 private:
  QString linkFor(const QString& path, const QString& version) const;
  // Whether a link points at this storage's server.
  bool isServerLink(const QUrl& url) const;

  ServiceConnection connection_;
  std::unique_ptr<ServerConnections> network_;
};

}  // namespace zk::backend::remote
