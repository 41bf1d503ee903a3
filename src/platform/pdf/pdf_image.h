// Pictures, QR codes and vector paths.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>

#include <functional>
#include <memory>
#include <optional>

#include "platform/pdf/pdf_block.h"

namespace zk::pdf {

// An image ready for a document; shared, since one logo may appear on every page.
using PdfImage = std::shared_ptr<const QImage>;

// The picture in encoded bytes (PNG, JPEG, ...), or none when the bytes are empty, are no image
// the decoder knows, or hold more than `maxPixels` pixels.
std::optional<PdfImage> decodeImage(const QByteArray& bytes, qint64 maxPixels = 25'000'000);

enum class ImageFit {
  contain,  // the whole picture inside the box, aspect kept
  cover,    // the box filled, aspect kept, the rest cut off
  fill,     // stretched to the box
};

struct ImageOptions {
  std::optional<double> width;
  std::optional<double> height;
  ImageFit fit = ImageFit::contain;
  Alignment alignment = Alignment::center();
};

class Image : public Block {
 public:
  Image(PdfImage image, ImageOptions options);
  void paint(QPainter& painter, QPointF origin) const override;

 protected:
  QSizeF performLayout(LayoutContext& ctx, const Constraints& constraints) override;

 private:
  PdfImage image_;
  ImageOptions options_;
};

BlockPtr image(PdfImage picture, ImageOptions options = {});

// Error correction of a QR code.
enum class QrLevel { low, medium, quartile, high };

// The dark modules of a QR code, row by row (true is dark).
struct QrMatrix {
  int size = 0;
  std::vector<bool> modules;
  bool dark(int x, int y) const { return modules[static_cast<size_t>(y * size + x)]; }
};

// The code of a text (8-bit mode), or none when it cannot be encoded (too long).
std::optional<QrMatrix> encodeQr(const QString& data, QrLevel level = QrLevel::low);

struct QrOptions {
  double size = 60;  // the side of the square, modules edge to edge
  QrLevel level = QrLevel::low;
};

// A QR code, black modules on white, without a quiet zone: the modules fill the square.
class QrCode : public Block {
 public:
  QrCode(QString data, QrOptions options);
  void paint(QPainter& painter, QPointF origin) const override;

 protected:
  QSizeF performLayout(LayoutContext& ctx, const Constraints& constraints) override;

 private:
  QString data_;
  QrOptions options_;
  QImage modules_;  // one pixel a module; null when the text cannot be encoded
};

BlockPtr qrCode(QString data, QrOptions options = {});

struct PathOptions {
  std::optional<double> width;   // none: the width given
  std::optional<double> height;  // none: the height given
  std::optional<QColor> fill;
  std::optional<QColor> stroke;
  double strokeWidth = 1;
};

// A vector shape built for the size the block is laid out at.
class PathBlock : public Block {
 public:
  using Builder = std::function<QPainterPath(QSizeF size)>;
  PathBlock(Builder builder, PathOptions options);
  void paint(QPainter& painter, QPointF origin) const override;

 protected:
  QSizeF performLayout(LayoutContext& ctx, const Constraints& constraints) override;

 private:
  Builder builder_;
  PathOptions options_;
};

BlockPtr path(PathBlock::Builder builder, PathOptions options);

}  // namespace zk::pdf
