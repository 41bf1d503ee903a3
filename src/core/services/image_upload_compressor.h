// Images are made small before they are uploaded: at most 50 KB and 800
// pixels on the longer side, as JPEG on white, except small drawn signatures
// that are already PNG. Picked files are compressed on a worker thread, the
// one piece of work that leaves the UI thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

struct CompressedUploadImage {
  QByteArray bytes;
  QString extension;    // "jpg", or "png" for a signature left as it was
  QString contentType;  // "image/jpeg" or "image/png"
};

class ImageUploadPolicy {
 public:
  static QString fileNameFor(const QString& filePath);
  static QString extensionFor(const QString& name);
  // AppException "invalid-file-type" unless the extension is png, jpg or jpeg.
  static void validateSelectableFileName(const QString& name);
};

class ImageUploadCompressor {
 public:
  static constexpr int kMaxBytes = 51200;
  static constexpr int kMaxSide = 800;
  // Images above this many pixels are refused from their header alone,
  // before anything is decoded.
  static constexpr qint64 kMaxPixels = 50'000'000;

  // Checks the name first, reads the file, and compresses on a worker thread.
  static QCoro::Task<CompressedUploadImage> compressFile(QString filePath);
  static CompressedUploadImage compressBytes(const QByteArray& bytes);
  static CompressedUploadImage prepareDrawnSignatureBytes(const QByteArray& bytes);

 private:
  static QImage decode(const QByteArray& bytes);
  static CompressedUploadImage compress(const QImage& oriented);
};

}  // namespace zk
