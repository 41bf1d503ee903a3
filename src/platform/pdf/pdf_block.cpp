#include "platform/pdf/pdf_block.h"

#include <QGlyphRun>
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

namespace {

// The innermost gatherer of the pages being painted on this thread.
thread_local PendingGlyphs* innermostPending = nullptr;

}  // namespace

PendingGlyphs::PendingGlyphs(QPainter& painter) : painter_(painter), outer_(innermostPending) {
  // A page holds a run for each font and colour, and a few more where texts overlap.
  runs_.reserve(16);
  innermostPending = this;
}

PendingGlyphs::~PendingGlyphs() {
  paintAll();
  innermostPending = outer_;
}

PendingGlyphs* PendingGlyphs::of(const QPainter& painter) {
  for (PendingGlyphs* p = innermostPending; p; p = p->outer_) {
    if (&p->painter_ == &painter) return p;
  }
  return nullptr;
}

bool PendingGlyphs::Run::overlaps(const QRectF& area) const {
  if (!bounds.intersects(area)) return false;
  return std::any_of(boxes.begin(), boxes.end(), [&](const QRectF& b) { return b.intersects(area); });
}

void PendingGlyphs::add(const QRawFont& font, const QColor& color, const QList<quint32>& glyphs,
                        const QList<QPointF>& positions, QPointF origin, double scale, const QRectF& inkBox) {
  // The text joins the last run of its font and colour, unless a run painted after that one
  // would cover it: then it starts a run of its own, painted last.
  Run* joined = nullptr;
  for (auto it = runs_.rbegin(); it != runs_.rend(); ++it) {
    if (it->font == font && it->color == color) {
      joined = &*it;
      break;
    }
    if (it->overlaps(inkBox)) break;
  }
  if (!joined) {
    runs_.push_back(Run{font, color, {}, {}, inkBox, {}});
    joined = &runs_.back();
  }
  joined->glyphs += glyphs;
  // Placed as they are appended: a copy of the positions to move first would be one more list.
  const qsizetype start = joined->positions.size();
  joined->positions.resize(start + positions.size());
  QPointF* placed = joined->positions.data() + start;
  for (const QPointF& p : positions) *placed++ = origin + p / scale;
  joined->bounds = joined->bounds.united(inkBox);
  joined->boxes.push_back(inkBox);
}

void PendingGlyphs::paintAll() {
  for (const Run& r : runs_) {
    QGlyphRun glyphs;
    glyphs.setRawFont(r.font);
    glyphs.setGlyphIndexes(r.glyphs);
    glyphs.setPositions(r.positions);
    painter_.setPen(r.color);
    painter_.drawGlyphRun(QPointF(), glyphs);
  }
  runs_.clear();
}

void PendingGlyphs::paintUnder(const QRectF& area) {
  if (std::any_of(runs_.begin(), runs_.end(), [&](const Run& r) { return r.overlaps(area); })) paintAll();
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
