#include "server/file_api.h"

#include <QCryptographicHash>
#include <QJsonObject>

#include "platform/backend/access_rules.h"
#include "platform/backend/auth/loopback_http.h"
#include "platform/backend/remote/wire_protocol.h"
#include "platform/backend/storage/embedded_file_storage.h"
#include "platform/errors.h"

namespace zk::server {

namespace {

const QString kPut = QStringLiteral("/v1/files/put");
const QString kStat = QStringLiteral("/v1/files/stat");
const QString kDelete = QStringLiteral("/v1/files/delete");
const QString kDownload = QStringLiteral("/v1/files/download");

[[noreturn]] void refuseFile(const QString& code, const QString& message) {
  throw BackendException(code, message, storage_error::kComponent);
}

ApiReply fileError(const QString& code, const QString& message) {
  ApiReply reply = ApiReply::error(code, message);
  if (code == storage_error::kObjectNotFound) reply.status = 404;
  return reply;
}

// Names the content, so a file replaced in place gets a link of its own and
// no image cache shows the old one.
QString versionOf(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
}

// The storage path of a JSON call, checked.
QString pathOf(const QJsonObject& request) {
  const QString path = backend::wire::requireString(request, "path");
  validateStoragePath(path);
  return path;
}

// The stored type when it reads as one ("image/jpeg"); anything else is sent
// as plain bytes, so a stored text never becomes a header of its own.
QByteArray servedContentType(const QString& stored) {
  const QByteArray type = stored.toLatin1();
  const qsizetype slash = type.indexOf('/');
  if (stored.size() > 100 || slash <= 0 || slash + 1 >= type.size()) return "application/octet-stream";
  for (char c : type) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                         c == '-' || c == '+' || c == '.';
    if (!allowed) return "application/octet-stream";
  }
  return type;
}

// Writes go only under businesses/{businessId}/ of a business the caller
// owns. The business is read through the caller's own store, so the access
// rules decide as they do for the document: a business of someone else is
// refused there, a missing one reads as missing.
QCoro::Task<void> requireOwnerOfFolder(QString path, QString uid, std::shared_ptr<backend::DocumentStore> store) {
  const QStringList segments = path.split(QLatin1Char('/'));
  const auto refuse = [] {
    refuseFile(backend::ErrorCode::PermissionDenied,
               QStringLiteral("Files can be stored only in a business of your own."));
  };
  if (segments.size() < 3 || segments[0] != QLatin1String("businesses")) refuse();
  bool denied = false;
  backend::DocumentSnapshot business;
  try {
    QCoro::Task<backend::DocumentSnapshot> read =
        store->getDocument(QStringLiteral("businesses/") + segments[1], backend::Source::Server);
    business = co_await read;
  } catch (const BackendException& e) {
    if (e.code() != backend::ErrorCode::PermissionDenied) throw;
    denied = true;
  }
  const Value* owner = business.data.find(backend::AccessRules::kOwnerField);
  if (denied || !business.exists || !owner || !owner->isString() || owner->toString() != uid) refuse();
}

StorageMetadata metadataOf(const QJsonObject& request) {
  StorageMetadata metadata;
  metadata.contentType = request.value(QStringLiteral("contentType")).toString();
  const QJsonValue custom = request.value(QStringLiteral("customMetadata"));
  if (!custom.isUndefined() && !custom.isObject()) {
    refuseFile(storage_error::kInvalidArgument, QStringLiteral("Malformed request: customMetadata."));
  }
  const QJsonObject object = custom.toObject();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!it.value().isString()) {
      refuseFile(storage_error::kInvalidArgument, QStringLiteral("Malformed request: customMetadata."));
    }
    metadata.customMetadata.insert(it.key(), it.value().toString());
  }
  return metadata;
}

}  // namespace

FileApi::FileApi(const QString& dataFolder, qint64 maxFileBytes)
    : files_(std::make_unique<EmbeddedFileStorage>(dataFolder)), maxFileBytes_(maxFileBytes) {}

FileApi::~FileApi() = default;

bool FileApi::handles(const QString& path) {
  return path == kPut || path == kStat || path == kDelete || path == kDownload;
}

bool FileApi::isDownload(const QString& path) { return path == kDownload; }

QCoro::Task<ApiReply> FileApi::answer(ServiceRequest request) {
  ApiReply reply;
  try {
    if (request.uid.isEmpty()) {
      refuseFile(QStringLiteral("unauthenticated"), QStringLiteral("Sign in to reach stored files."));
    }
    if (request.path == kDownload) {
      const http::FormFields fields = http::parseForm(request.query);
      // The version ("v") only tells caches apart; the path names the file.
      const qsizetype named = fields.values.size() - (fields.contains(QStringLiteral("v")) ? 1 : 0);
      if (fields.malformed || fields.duplicated || named != 1 || !fields.contains(QStringLiteral("path"))) {
        refuseFile(storage_error::kInvalidArgument, QStringLiteral("A download names one path."));
      }
      const QString path = fields.value(QStringLiteral("path"));
      validateStoragePath(path);
      reply.raw.bytes = files_->read(path);
      reply.raw.contentType = servedContentType(files_->metadata(path).contentType);
      co_return reply;
    }
    const QJsonObject body = backend::wire::parseObject(request.body);
    const QString path = pathOf(body);
    if (request.path == kStat) {
      reply.body.insert(QStringLiteral("version"), versionOf(files_->read(path)));
    } else if (request.path == kPut) {
      const QJsonValue data = body.value(QStringLiteral("data"));
      if (!data.isString()) refuseFile(storage_error::kInvalidArgument, QStringLiteral("Malformed request: data."));
      // Base64 holds four characters for every three bytes: a body this long
      // is too large before it is decoded.
      if (data.toString().size() / 4 * 3 > maxFileBytes_ + 3) {
        refuseFile(QStringLiteral("resource-exhausted"), QStringLiteral("The file is too large."));
      }
      const auto bytes =
          QByteArray::fromBase64Encoding(data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
      if (!bytes) refuseFile(storage_error::kInvalidArgument, QStringLiteral("Malformed request: data."));
      if (bytes.decoded.size() > maxFileBytes_) {
        refuseFile(QStringLiteral("resource-exhausted"), QStringLiteral("The file is too large."));
      }
      StorageMetadata metadata = metadataOf(body);
      QCoro::Task<void> owner = requireOwnerOfFolder(path, request.uid, request.store);
      co_await owner;
      QCoro::Task<QString> put = files_->putData(path, bytes.decoded, std::move(metadata));
      co_await put;
      reply.body.insert(QStringLiteral("version"), versionOf(bytes.decoded));
    } else if (request.path == kDelete) {
      QCoro::Task<void> owner = requireOwnerOfFolder(path, request.uid, request.store);
      co_await owner;
      QCoro::Task<QString> link = files_->getDownloadUrl(path);
      const QString url = co_await link;
      QCoro::Task<void> removal = files_->deleteByUrl(url);
      co_await removal;
    }
    if (request.path != kDelete) reply.body.insert(QStringLiteral("path"), path);
  } catch (const BackendException& e) {
    reply = fileError(e.code(), e.message());
  } catch (const std::exception& e) {
    qWarning("zorvikavro-server: a file call failed: %s", e.what());
    reply = fileError(storage_error::kUnknown, QStringLiteral("The server could not answer this call."));
  }
  co_return reply;
}

}  // namespace zk::server
