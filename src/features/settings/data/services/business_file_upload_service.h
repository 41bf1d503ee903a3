// The business's branding images in file storage: the logo and the drawn
// signature, compressed before they go up, and the clean-up of a stored
// image that a new upload or a cleared signature has replaced. Saving the
// returned link in the business profile is the caller's business.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/backend_providers.h"
#include "core/services/image_upload_compressor.h"
#include "platform/async/clock.h"
#include "platform/backend/storage/file_storage.h"

namespace zk {

struct BusinessFileUploadResult {
  QString downloadUrl;
  QString storagePath;
  friend bool operator==(const BusinessFileUploadResult&, const BusinessFileUploadResult&) = default;
};

class BusinessFileUploadService {
 public:
  // clock stamps "uploadedAt"; the default clock when none is given.
  explicit BusinessFileUploadService(std::shared_ptr<FileStorage> storage, Clock* clock = nullptr)
      : storage_(std::move(storage)), clock_(clock) {}

  // Compresses a picked PNG or JPEG file and stores it as
  // businesses/{businessId}/branding/logo.jpg. Compression and storage errors
  // pass to the caller.
  QCoro::Task<BusinessFileUploadResult> uploadBusinessLogo(QString businessId, QString filePath);
  // Stores a drawn signature: a PNG of at most 50 KB as it is
  // (signature.png), anything else compressed (signature.jpg).
  QCoro::Task<BusinessFileUploadResult> uploadSignatureBytes(QString businessId, QByteArray bytes);
  // AppException "empty-signature" for an empty drawing.
  static void validateSignatureBytes(const QByteArray& bytes);

  // Deletes the file behind oldUrl when it is not the file at newPath and it
  // lies in the same business's branding folder. Never fails.
  QCoro::Task<void> deleteOldFileIfDifferent(QString newStoragePath, std::optional<QString> oldUrl);
  // Deletes the file behind a download link when it lies in the business's
  // branding folder (businesses/{businessId}/branding/). Never fails.
  QCoro::Task<void> deleteFileUrl(QString businessId, std::optional<QString> url);

 private:
  QCoro::Task<BusinessFileUploadResult> uploadCompressedImage(CompressedUploadImage image, QString path,
                                                              QString type);
  StorageMetadata brandingMetadata(const QString& contentType, const QString& type) const;
  Clock& clock() const { return clock_ ? *clock_ : defaultClock(); }

  std::shared_ptr<FileStorage> storage_;
  Clock* clock_;
};

inline const Provider<std::shared_ptr<BusinessFileUploadService>> businessFileUploadServiceProvider{
    QStringLiteral("businessFileUploadService"),
    [](Ref& ref) { return std::make_shared<BusinessFileUploadService>(ref.watch(fileStorageProvider)); }};

}  // namespace zk
