#include "platform/backend/remote/remote_file_storage.h"

#include <QJsonObject>

#include "platform/backend/auth/loopback_http.h"
#include "platform/errors.h"

namespace zk::backend::remote {

namespace {

[[noreturn]] void notOurLink() {
  throw BackendException(storage_error::kInvalidArgument, QStringLiteral("The link does not point into this storage."),
                         storage_error::kComponent);
}

}  // namespace

RemoteFileStorage::RemoteFileStorage(ServiceConnection connection)
    : connection_(std::move(connection)), network_(std::make_unique<ServerConnections>()) {}

QString RemoteFileStorage::linkFor(const QString& path, const QString& version) const {
  QUrl url = connection_.serverUrl;
  url.setPath(kDownloadPath);
  // Every byte but the unreserved ones escaped ("/" and "+" too), so the
  // server reads back exactly this path.
  const QList<QPair<QString, QString>> fields{{QStringLiteral("path"), path}, {QStringLiteral("v"), version}};
  url.setQuery(QString::fromLatin1(http::encodeForm(fields)), QUrl::StrictMode);
  url.setFragment(QString());
  return url.toString(QUrl::FullyEncoded);
}

bool RemoteFileStorage::isServerLink(const QUrl& url) const {
  const QUrl& server = connection_.serverUrl;
  return url.isValid() && url.scheme() == server.scheme() &&
         url.host().compare(server.host(), Qt::CaseInsensitive) == 0 && url.port(443) == server.port(443) &&
         url.userInfo().isEmpty() && !url.hasFragment() && url.path(QUrl::FullyEncoded) == kDownloadPath;
}

QString RemoteFileStorage::pathFromUrl(const QString& url) const {
  const QUrl parsed(url, QUrl::StrictMode);
  if (!isServerLink(parsed)) notOurLink();
  const http::FormFields fields = http::parseForm(parsed.query(QUrl::FullyEncoded).toLatin1());
  const qsizetype named = fields.values.size() - (fields.contains(QStringLiteral("v")) ? 1 : 0);
  if (fields.malformed || fields.duplicated || named != 1 || !fields.contains(QStringLiteral("path"))) notOurLink();
  const QString path = fields.value(QStringLiteral("path"));
  validateStoragePath(path);
  return path;
}

QCoro::Task<QString> RemoteFileStorage::putData(QString path, QByteArray data, StorageMetadata metadata) {
  validateStoragePath(path);
  QJsonObject custom;
  for (auto it = metadata.customMetadata.cbegin(); it != metadata.customMetadata.cend(); ++it)
    custom.insert(it.key(), it.value());
  const QJsonObject body{{QStringLiteral("path"), path},
                         {QStringLiteral("contentType"), metadata.contentType},
                         {QStringLiteral("customMetadata"), custom},
                         {QStringLiteral("data"), QString::fromLatin1(data.toBase64())}};
  QCoro::Task<QJsonObject> call =
      callService(*network_, connection_, QStringLiteral("/v1/files/put"), body, storage_error::kComponent);
  const QJsonObject answer = co_await call;
  co_return linkFor(path, answer.value(QStringLiteral("version")).toString());
}

QCoro::Task<QString> RemoteFileStorage::getDownloadUrl(QString path) {
  validateStoragePath(path);
  const QJsonObject body{{QStringLiteral("path"), path}};
  QCoro::Task<QJsonObject> call =
      callService(*network_, connection_, QStringLiteral("/v1/files/stat"), body, storage_error::kComponent);
  const QJsonObject answer = co_await call;
  co_return linkFor(path, answer.value(QStringLiteral("version")).toString());
}

QCoro::Task<void> RemoteFileStorage::deleteByUrl(QString url) {
  const QString path = pathFromUrl(url);
  const QJsonObject body{{QStringLiteral("path"), path}};
  QCoro::Task<QJsonObject> call =
      callService(*network_, connection_, QStringLiteral("/v1/files/delete"), body, storage_error::kComponent);
  co_await call;
}

QCoro::Task<std::optional<StorageDownloadAccess>> RemoteFileStorage::downloadAccess(QUrl url) {
  if (!isServerLink(url)) co_return std::nullopt;
  QCoro::Task<QString> tokenTask = currentSessionToken(connection_);
  const QString token = co_await tokenTask;
  StorageDownloadAccess access;
  if (!token.isEmpty()) access.authorization = "Bearer " + token.toLatin1();
  access.pinnedCertificate = connection_.pinnedCertificate;
  co_return access;
}

}  // namespace zk::backend::remote
