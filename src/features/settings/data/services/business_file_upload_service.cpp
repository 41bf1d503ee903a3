#include "features/settings/data/services/business_file_upload_service.h"

#include <QDebug>
#include <QStringList>

#include <exception>

#include "core/constants/storage_paths.h"
#include "platform/error_text.h"
#include "shared/models/app_exception.h"
#include "shared/models/date_time.h"

namespace zk {

namespace {

// "businesses/{businessId}/" of a storage path, or empty when it is not one.
QString brandingFolderOf(const QString& businessId) {
  if (businessId.isEmpty() || businessId.contains(QLatin1Char('/'))) return {};
  return QStringLiteral("businesses/") + businessId + QStringLiteral("/branding/");
}

// "businesses/{businessId}/branding/" of a storage path in that folder;
// empty for any other path.
QString brandingBusinessFolder(const QString& storagePath) {
  const QStringList segments = storagePath.split(QLatin1Char('/'));
  if (segments.size() < 4 || segments[0] != QStringLiteral("businesses") || segments[1].isEmpty() ||
      segments[2] != QStringLiteral("branding"))
    return {};
  return brandingFolderOf(segments[1]);
}

// A stored link is outside input: only a file directly in the business's
// branding folder is ever removed through it.
bool isBrandingFileOf(const QString& path, const QString& folder) {
  if (folder.isEmpty() || !path.startsWith(folder)) return false;
  const QString name = path.mid(folder.size());
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QStringLiteral("..") &&
         name != QStringLiteral(".");
}

}  // namespace

QCoro::Task<BusinessFileUploadResult> BusinessFileUploadService::uploadBusinessLogo(QString businessId,
                                                                                    QString filePath) {
  CompressedUploadImage image = co_await ImageUploadCompressor::compressFile(filePath);
  QString path = StoragePaths::businessLogo(businessId, image.extension);
  auto upload = uploadCompressedImage(std::move(image), std::move(path), QStringLiteral("logo"));
  BusinessFileUploadResult result = co_await upload;
  co_return result;
}

void BusinessFileUploadService::validateSignatureBytes(const QByteArray& bytes) {
  if (bytes.isEmpty())
    throw AppException(QStringLiteral("Please draw your signature first."), QStringLiteral("empty-signature"));
}

QCoro::Task<BusinessFileUploadResult> BusinessFileUploadService::uploadSignatureBytes(QString businessId,
                                                                                      QByteArray bytes) {
  validateSignatureBytes(bytes);
  CompressedUploadImage image = ImageUploadCompressor::prepareDrawnSignatureBytes(bytes);
  QString path = StoragePaths::businessSignature(businessId, image.extension);
  auto upload = uploadCompressedImage(std::move(image), std::move(path), QStringLiteral("signature"));
  BusinessFileUploadResult result = co_await upload;
  co_return result;
}

StorageMetadata BusinessFileUploadService::brandingMetadata(const QString& contentType, const QString& type) const {
  StorageMetadata metadata;
  metadata.contentType = contentType;
  const DateTime now = DateTime::fromMicrosecondsSinceEpoch(clock().nowMicros(), true);
  metadata.customMetadata.insert(QStringLiteral("uploadedAt"), now.toIso8601String());
  metadata.customMetadata.insert(QStringLiteral("type"), type);
  return metadata;
}

QCoro::Task<BusinessFileUploadResult> BusinessFileUploadService::uploadCompressedImage(CompressedUploadImage image,
                                                                                       QString path, QString type) {
  StorageMetadata metadata = brandingMetadata(image.contentType, type);
  auto put = storage_->putData(path, image.bytes, std::move(metadata));
  co_await put;
  auto link = storage_->getDownloadUrl(path);
  QString downloadUrl = co_await link;
  BusinessFileUploadResult result{downloadUrl, path};
  co_return result;
}

QCoro::Task<void> BusinessFileUploadService::deleteOldFileIfDifferent(QString newStoragePath,
                                                                      std::optional<QString> oldUrl) {
  const QString old = oldUrl.value_or(QString()).trimmed();
  if (old.isEmpty()) co_return;
  std::exception_ptr failure;
  try {
    const QString oldPath = storage_->pathFromUrl(old);
    const QString folder = brandingBusinessFolder(newStoragePath);
    if (oldPath != newStoragePath && isBrandingFileOf(oldPath, folder)) {
      auto removal = storage_->deleteByUrl(old);
      co_await removal;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) qDebug().noquote() << "Old branding file not deleted:" << errorText(failure);
}

QCoro::Task<void> BusinessFileUploadService::deleteFileUrl(QString businessId, std::optional<QString> url) {
  const QString link = url.value_or(QString()).trimmed();
  if (link.isEmpty()) co_return;
  std::exception_ptr failure;
  try {
    if (isBrandingFileOf(storage_->pathFromUrl(link), brandingFolderOf(businessId))) {
      auto removal = storage_->deleteByUrl(link);
      co_await removal;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) qDebug().noquote() << "Branding file not deleted:" << errorText(failure);
}

}  // namespace zk
