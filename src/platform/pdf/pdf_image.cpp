#include "platform/pdf/pdf_image.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace zk::pdf {

namespace {

// Pictures are embedded at no more than this many dots per inch of their printed size.
constexpr double kEmbedDpi = 300;

}  // namespace

std::optional<PdfImage> decodeImage(const QByteArray& bytes, qint64 maxPixels) {
  if (bytes.isEmpty()) return std::nullopt;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize declared = reader.size();
  if (!declared.isValid() || static_cast<qint64>(declared.width()) * declared.height() > maxPixels) {
    return std::nullopt;
  }
  QImage decoded = reader.read();
  if (decoded.isNull()) return std::nullopt;
  return std::make_shared<const QImage>(std::move(decoded));
}

Image::Image(PdfImage image, ImageOptions options) : image_(std::move(image)), options_(options) {}

QSizeF Image::performLayout(LayoutContext&, const Constraints& constraints) {
  Constraints c = constraints;
  if (options_.width) c = c.withWidth(*options_.width);
  if (options_.height) c = c.withHeight(*options_.height);
  const double iw = image_ && !image_->isNull() ? image_->width() : 1;
  const double ih = image_ && !image_->isNull() ? image_->height() : 1;
  // Without a size of its own the picture fills the width (or height) it is given, aspect kept.
  double w = c.boundedWidth() ? c.maxWidth : iw;
  double h = c.boundedHeight() ? c.maxHeight : ih;
  if (!options_.width && !options_.height) {
    const double scale = std::min(w / iw, h / ih);
    w = iw * scale;
    h = ih * scale;
  } else if (!options_.height) {
    h = c.constrainHeight(w * ih / iw);
  } else if (!options_.width) {
    w = c.constrainWidth(h * iw / ih);
  }
  return c.constrain(QSizeF(w, h));
}

void Image::paint(QPainter& painter, QPointF origin) const {
  if (!image_ || image_->isNull()) return;
  const QSizeF box = size();
  const QSizeF src = image_->size();
  QSizeF drawn = box;
  if (options_.fit != ImageFit::fill) {
    const double sx = box.width() / src.width();
    const double sy = box.height() / src.height();
    const double scale = options_.fit == ImageFit::contain ? std::min(sx, sy) : std::max(sx, sy);
    drawn = src * scale;
  }
  const QRectF target(origin + options_.alignment.offset(drawn, box), drawn);
  // A large picture is scaled down first, so the file does not carry pixels nobody sees.
  const QSize wanted(static_cast<int>(std::ceil(drawn.width() / 72 * kEmbedDpi)),
                     static_cast<int>(std::ceil(drawn.height() / 72 * kEmbedDpi)));
  const bool shrink = wanted.width() > 0 && wanted.height() > 0 &&
                      (image_->width() > wanted.width() * 1.25 || image_->height() > wanted.height() * 1.25);
  paintPendingText(painter, options_.fit == ImageFit::cover ? QRectF(origin, box) : target);
  painter.save();
  if (options_.fit == ImageFit::cover) painter.setClipRect(QRectF(origin, box), Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (shrink) {
    painter.drawImage(target, image_->scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  } else {
    painter.drawImage(target, *image_);
  }
  painter.restore();
}

BlockPtr image(PdfImage picture, ImageOptions options) {
  return std::make_shared<Image>(std::move(picture), options);
}

QrCode::QrCode(QString data, QrOptions options) : data_(std::move(data)), options_(options) {}

namespace {

// One bit a module, 0 dark: with exactly this colour table the PDF writer keeps the picture as it
// is, a 1-bit grey image compressed without loss, where any other picture would be stored as a
// JPEG. The code then takes a few hundred bytes, and a viewer or printer scales it up without
// smoothing, so every module keeps its sharp edge.
QImage modulePicture(const QrMatrix& m) {
  QImage bits(m.size, m.size, QImage::Format_Mono);
  bits.setColorTable({QColor(Qt::black).rgba(), QColor(Qt::white).rgba()});
  bits.fill(1);
  for (int y = 0; y < m.size; ++y) {
    uchar* line = bits.scanLine(y);
    for (int x = 0; x < m.size; ++x) {
      if (m.dark(x, y)) line[x >> 3] &= static_cast<uchar>(~(0x80u >> (x & 7)));
    }
  }
  return bits;
}

}  // namespace

QSizeF QrCode::performLayout(LayoutContext&, const Constraints& constraints) {
  if (modules_.isNull()) {
    if (const std::optional<QrMatrix> matrix = encodeQr(data_, options_.level)) modules_ = modulePicture(*matrix);
  }
  return constraints.constrain(QSizeF(options_.size, options_.size));
}

void QrCode::paint(QPainter& painter, QPointF origin) const {
  if (modules_.isNull()) return;
  const double side = std::min(size().width(), size().height());
  paintPendingText(painter, QRectF(origin, QSizeF(side, side)));
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRectF(origin, QSizeF(side, side)), modules_);
  painter.restore();
}

BlockPtr qrCode(QString data, QrOptions options) { return std::make_shared<QrCode>(std::move(data), options); }

PathBlock::PathBlock(Builder builder, PathOptions options) : builder_(std::move(builder)), options_(options) {}

QSizeF PathBlock::performLayout(LayoutContext&, const Constraints& constraints) {
  const double w = options_.width ? *options_.width : (constraints.boundedWidth() ? constraints.maxWidth : 0);
  const double h = options_.height ? *options_.height : (constraints.boundedHeight() ? constraints.maxHeight : 0);
  return constraints.constrain(QSizeF(w, h));
}

void PathBlock::paint(QPainter& painter, QPointF origin) const {
  if (!builder_) return;
  QPainterPath shape = builder_(size()).translated(origin);
  const double reach = options_.stroke ? options_.strokeWidth : 0;
  paintPendingText(painter, shape.controlPointRect().adjusted(-reach, -reach, reach, reach));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (options_.fill) painter.fillPath(shape, *options_.fill);
  if (options_.stroke) painter.strokePath(shape, QPen(*options_.stroke, options_.strokeWidth));
  painter.restore();
}

BlockPtr path(PathBlock::Builder builder, PathOptions options) {
  return std::make_shared<PathBlock>(std::move(builder), options);
}

}  // namespace zk::pdf
