/*
 * Turns a chosen image file, or the bytes of a drawn signature, into an upload that fits a byte
 * limit. Files pass a name check, are read on the calling thread, then are decoded and compressed
 * on a worker. Compression searches for a fit by lowering the JPEG quality first and the
 * dimensions second. Input that can't be used ends in an exception, never in an empty result.
 */
#include "core/services/image_upload_compressor.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QUrl>
#include <QtConcurrent/QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <exception>
#include <optional>

#include "shared/models/app_exception.h"

namespace zk {

namespace {
// Must stay in descending order: compress() takes the first encoding that fits, which is then the
// best quality at that size.
const int kQualities[] = {72, 60, 52, 46, 40, 35, 30, 25, 20, 15, 10, 6, 3};

AppException invalidImage() {
  return AppException(QStringLiteral("Could not read selected image. Please choose a PNG or JPG."),
                      QStringLiteral("invalid-image"));
}

QByteArray encodeJpeg(const QImage& image, int quality) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  writer.write(image);
  return out;
}
}  // namespace

QString ImageUploadPolicy::fileNameFor(const QString& filePath) {
  const QUrl url = QUrl::fromUserInput(filePath);
  const QString last = url.fileName();
  if (!last.isEmpty()) return last;
  const int slash = filePath.lastIndexOf(QLatin1Char('\\'));
  return slash >= 0 ? filePath.mid(slash + 1) : filePath;
}

// Gives the lower-case text after the last dot: " Photo.JPG " yields "jpg", while "photo" and
// "photo." yield an empty string, which validation rejects.
QString ImageUploadPolicy::extensionFor(const QString& name) {
  const QString clean = name.trimmed().toLower();
  const int dot = clean.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || dot == clean.size() - 1) return {};
  return clean.mid(dot + 1);
}

void ImageUploadPolicy::validateSelectableFileName(const QString& name) {
  const QString ext = extensionFor(name);
  if (ext == QStringLiteral("png") || ext == QStringLiteral("jpg") || ext == QStringLiteral("jpeg")) return;
  throw AppException(QStringLiteral("Only PNG, JPG, and JPEG images are allowed."), QStringLiteral("invalid-file-type"));
}

QImage ImageUploadCompressor::decode(const QByteArray& bytes) {
  if (bytes.isEmpty())
    throw AppException(QStringLiteral("Please select a valid image."), QStringLiteral("empty-image"));
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);  // the stored orientation is applied to the pixels
  const QSize size = reader.size();  // from the header only
  if (!size.isValid()) throw invalidImage();
  // Checked before read() so that an oversized image is refused without allocating its pixels. The
  // cast keeps the product from overflowing int: 50000 x 50000 is 2.5 billion.
  if (static_cast<qint64>(size.width()) * size.height() > kMaxPixels) throw invalidImage();
  QImage image = reader.read();
  if (image.isNull()) throw invalidImage();
  return image;
}

CompressedUploadImage ImageUploadCompressor::compress(const QImage& oriented) {
  const int longer = std::max(oriented.width(), oriented.height());
  int side = std::min(kMaxSide, longer);
  std::optional<QByteArray> best;
  while (side > 0) {
    // Each round scales from the original, not from the previous round's result, so blur doesn't
    // build up. An image already within the side limit is never enlarged.
    QImage scaled = oriented;
    if (side < longer) {
      scaled = oriented.height() > oriented.width()
                   ? oriented.scaledToHeight(side, Qt::SmoothTransformation)
                   : oriented.scaledToWidth(side, Qt::SmoothTransformation);
    }
    // JPEG has no alpha channel, so transparent areas are flattened onto white. The inner scope
    // ends the painter before the canvas is encoded.
    QImage canvas(scaled.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
      QPainter painter(&canvas);
      painter.drawImage(0, 0, scaled);
    }
    for (int quality : kQualities) {
      QByteArray encoded = encodeJpeg(canvas, quality);
      if (!best || encoded.size() < best->size()) best = encoded;
      if (encoded.size() <= kMaxBytes)
        return CompressedUploadImage{encoded, QStringLiteral("jpg"), QStringLiteral("image/jpeg")};
    }
    if (side == 1) break;
    // The further the smallest encoding so far is above the limit, the harder the side shrinks. At
    // 4 times the limit the factor is 0.65, so 1000 becomes 650.
    const double ratio = best ? static_cast<double>(best->size()) / kMaxBytes : 8.0;
    const double factor = ratio > 6 ? 0.5 : ratio > 3 ? 0.65 : 0.8;
    const int next = static_cast<int>(std::round(side * factor));
    // Rounding alone could stall: side 2 times 0.8 rounds back to 2. Taking at most side - 1 makes
    // every round smaller, until side 1 ends the loop.
    side = std::max(1, std::min(side - 1, next));
  }
  throw AppException(QStringLiteral("Could not compress image under 50 KB. Please choose another image."),
                     QStringLiteral("image-compression-failed"));
}

CompressedUploadImage ImageUploadCompressor::compressBytes(const QByteArray& bytes) { return compress(decode(bytes)); }

CompressedUploadImage ImageUploadCompressor::prepareDrawnSignatureBytes(const QByteArray& bytes) {
  const QImage image = decode(bytes);
  static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
  // A PNG within the limit is returned byte for byte, keeping its transparency. It has been
  // decoded by now, so unreadable data has already thrown.
  if (bytes.size() <= kMaxBytes && bytes.startsWith(pngSignature))
    return CompressedUploadImage{bytes, QStringLiteral("png"), QStringLiteral("image/png")};
  return compress(image);
}

QCoro::Task<CompressedUploadImage> ImageUploadCompressor::compressFile(QString filePath) {
  ImageUploadPolicy::validateSelectableFileName(ImageUploadPolicy::fileNameFor(filePath));
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(("Cannot read " + filePath + ": " + file.errorString()).toStdString());
  const QByteArray bytes = file.readAll();
  // The worker hands back either the result or the exception, unchanged.
  struct Outcome {
    std::optional<CompressedUploadImage> image;
    std::exception_ptr error;
  };
  // Exceptions travel inside Outcome because QtConcurrent may replace those not derived from
  // QException, and callers would lose the AppException.
  QFuture<Outcome> work = QtConcurrent::run([bytes]() -> Outcome {
    try {
      return Outcome{compressBytes(bytes), nullptr};
    } catch (...) {
      return Outcome{std::nullopt, std::current_exception()};
    }
  });
  const Outcome outcome = co_await work;
  if (outcome.error) std::rethrow_exception(outcome.error);
  // With no error set, the worker has filled the image, so the dereference holds.
  co_return *outcome.image;
}

}  // namespace zk
