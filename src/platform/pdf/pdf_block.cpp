#include "platform/pdf/pdf_block.h"

#include <QImage>

namespace zk::pdf {

namespace {

// Fonts resolve to whole pixels, so text is measured at 20 times 72 dots per inch (1440 dpi is
// 56,693 dots per metre; Qt rounds the inch figure): a 7.6 point text is 152 pixels, not 8 points.
QImage& measuringImage() {
  static QImage image = [] {
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setDotsPerMeterX(56693);
    img.setDotsPerMeterY(56693);
    return img;
  }();
  return image;
}

}  // namespace

QRawFont TextFonts::atPointSize(const QRawFont& measured, double scale) {
  auto found = pointSize_.constFind(measured);
  if (found != pointSize_.constEnd()) return *found;
  QRawFont resized = measured;
  resized.setPixelSize(measured.pixelSize() / scale);
  pointSize_.insert(measured, resized);
  return resized;
}

LayoutContext::LayoutContext() = default;

QPaintDevice* LayoutContext::measureDevice() const { return &measuringImage(); }

double LayoutContext::textScale() const { return measuringImage().logicalDpiY() / 72.0; }

QSizeF Block::layout(LayoutContext& ctx, const Constraints& constraints) {
  if (laidOut_ && constraints == constraints_) {
    ctx.reportOverflow(overflow_);
    return size_;
  }
  // The overflow of this block and its parts is kept, so a cached layout still reports it.
  const double outer = ctx.overflow();
  ctx.resetOverflow();
  const QSizeF natural = performLayout(ctx, constraints);
  size_ = constraints.constrain(natural);
  // Content taller than the room it was given is cut off on paper: a fixed page refuses it.
  ctx.reportOverflow(natural.height() - size_.height());
  overflow_ = ctx.overflow();
  ctx.resetOverflow();
  ctx.reportOverflow(std::max(outer, overflow_));
  constraints_ = constraints;
  laidOut_ = true;
  return size_;
}

std::optional<SplitParts> Block::split(LayoutContext&, double) { return std::nullopt; }

}  // namespace zk::pdf
