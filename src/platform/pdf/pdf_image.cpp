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

QSizeF QrCode::performLayout(LayoutContext&, const Constraints& constraints) {
  if (!matrix_) matrix_ = encodeQr(data_, options_.level);
  return constraints.constrain(QSizeF(options_.size, options_.size));
}

void QrCode::paint(QPainter& painter, QPointF origin) const {
  if (!matrix_ || matrix_->size == 0) return;
  const double side = std::min(size().width(), size().height());
  const double cell = side / matrix_->size;
  // Runs of dark modules become rectangles, a run as tall as the rows below that repeat it
  // exactly, all filled at once: no seams between modules, and a PDF writes each as one
  // rectangle rather than a path of four lines.
  struct Open {
    int start;
    int end;
    int top;
  };
  std::vector<QRect> rects;
  std::vector<Open> open;  // the previous row's runs, left to right
  std::vector<Open> row;
  rects.reserve(static_cast<std::size_t>(matrix_->size) * 4);
  open.reserve(static_cast<std::size_t>(matrix_->size));
  row.reserve(static_cast<std::size_t>(matrix_->size));
  const auto close = [&](const Open& o, int bottom) { rects.emplace_back(o.start, o.top, o.end - o.start, bottom - o.top); };
  for (int y = 0; y <= matrix_->size; ++y) {
    row.clear();
    std::size_t previous = 0;
    for (int x = 0; y < matrix_->size && x < matrix_->size;) {
      if (!matrix_->dark(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < matrix_->size && matrix_->dark(x, y)) ++x;
      // Runs of the row above that end before this one starts cannot continue.
      while (previous < open.size() && open[previous].end <= start &&
             !(open[previous].start == start && open[previous].end == x)) {
        close(open[previous++], y);
      }
      if (previous < open.size() && open[previous].start == start && open[previous].end == x) {
        row.push_back(open[previous++]);
      } else {
        row.push_back(Open{start, x, y});
      }
    }
    while (previous < open.size()) close(open[previous++], y);
    std::swap(open, row);
  }
  paintPendingText(painter, QRectF(origin, QSizeF(side, side)));
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(options_.color);
  // The rectangles are in modules, under one transform to the page: a PDF writes a whole number
  // in a character or two and a fraction in up to fifteen, so the code takes a quarter of the
  // bytes on its page that points would, and the writer and its compression do that much less.
  painter.translate(origin);
  painter.scale(cell, cell);
  painter.drawRects(rects.data(), static_cast<int>(rects.size()));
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
