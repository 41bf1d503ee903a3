/*
 * Draws rectangles with optional fill, border and rounded corners, and lays out and paints one
 * child inside margin and padding. Layout runs before painting: it settles the block's size and
 * the child's offset, and painting only reads them back. Gaps, filled bars and aligned children
 * are the same box with different options, while the horizontal rule and the opacity wrapper are
 * blocks of their own. Text may wait on the painter, so code that covers an area or changes the
 * opacity first has the waiting text painted.
 */
#include "platform/pdf/pdf_box.h"

#include <QPainterPath>

namespace zk::pdf {

// Runs clockwise from just right of the top-left corner. Qt measures arc angles counter-clockwise,
// hence the sweeps of -90. Each radius is capped at half the shorter side so that neighbouring
// arcs cannot overlap: a radius of 15 on a 100 x 20 rectangle becomes 10.
QPainterPath roundedPath(const QRectF& r, const Radii& radii) {
  QPainterPath path;
  if (radii.isZero()) {
    path.addRect(r);
    return path;
  }
  const double maxR = std::min(r.width(), r.height()) / 2;
  const double tl = std::min(radii.topLeft, maxR);
  const double tr = std::min(radii.topRight, maxR);
  const double br = std::min(radii.bottomRight, maxR);
  const double bl = std::min(radii.bottomLeft, maxR);
  path.moveTo(r.left() + tl, r.top());
  path.lineTo(r.right() - tr, r.top());
  if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
  path.lineTo(r.right(), r.bottom() - br);
  if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
  path.lineTo(r.left() + bl, r.bottom());
  if (bl > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  path.lineTo(r.left(), r.top() + tl);
  if (tl > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
  path.closeSubpath();
  return path;
}

void Decoration::paint(QPainter& painter, const QRectF& rect) const {
  if (isEmpty() || rect.isEmpty()) return;
  // Must come before the fill, so that text waiting from blocks painted earlier ends up under this
  // box and not over it.
  paintPendingText(painter, rect);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (fill) painter.fillPath(roundedPath(rect, radii), *fill);
  if (!border.isNone()) {
    if (border.isUniform()) {
      // The line runs inside the rectangle, so a bordered box keeps its size.
      const double w = border.top.width;
      // A pen is centred on its path, so the path moves in by half the line width: with a width of
      // 2 it lies 1 inside the edge and the line covers 0 to 2.
      const QRectF inner = rect.adjusted(w / 2, w / 2, -w / 2, -w / 2);
      // Less half the line width, the radius fits the outer edge of the line: radius 8 and width 2
      // give a path of radius 7, whose outer edge curves at 8 like the fill.
      Radii innerRadii{std::max(0.0, radii.topLeft - w / 2), std::max(0.0, radii.topRight - w / 2),
                       std::max(0.0, radii.bottomRight - w / 2), std::max(0.0, radii.bottomLeft - w / 2)};
      QPen pen(border.top.color, w);
      // Qt's default bevel join would cut off the corners of a square box.
      pen.setJoinStyle(Qt::MiterJoin);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(roundedPath(inner, innerRadii));
    } else {
      // Single sides are filled strips along the edges.
      auto strip = [&](const BorderSide& side, const QRectF& r) {
        if (!side.isNone()) painter.fillRect(r, side.color);
      };
      // The strips ignore the corner radii. Left and right run the full height and are painted
      // last, so their colour lies over top and bottom where they meet.
      strip(border.top, QRectF(rect.left(), rect.top(), rect.width(), border.top.width));
      strip(border.bottom, QRectF(rect.left(), rect.bottom() - border.bottom.width, rect.width(), border.bottom.width));
      strip(border.left, QRectF(rect.left(), rect.top(), border.left.width, rect.height()));
      strip(border.right, QRectF(rect.right() - border.right.width, rect.top(), border.right.width, rect.height()));
    }
  }
  painter.restore();
}

Box::Box(BoxOptions options, BlockPtr child) : options_(std::move(options)), child_(std::move(child)) {}

QSizeF Box::performLayout(LayoutContext& ctx, const Constraints& constraints) {
  Constraints outer = constraints;
  if (options_.width) outer = outer.withWidth(*options_.width);
  if (options_.height) outer = outer.withHeight(*options_.height);
  const Insets around{options_.margin.left + options_.padding.left, options_.margin.top + options_.padding.top,
                      options_.margin.right + options_.padding.right,
                      options_.margin.bottom + options_.padding.bottom};
  // A fixed size is asked for as it is; a smaller room reports the difference as overflow.
  auto asked = [&](QSizeF s) {
    if (options_.width) s.setWidth(*options_.width);
    if (options_.height) s.setHeight(*options_.height);
    return s;
  };
  if (!child_) return asked(outer.constrain(QSizeF(around.horizontal(), around.vertical())));

  const Constraints inner = outer.deflated(around);
  if (options_.alignment) {
    // Loosened, so that the child can stay smaller than the box and leave room to be placed in.
    const QSizeF childSize = child_->layout(ctx, inner.loosened());
    // An unbounded direction has no room to fill, so the box wraps the child there: a child 40
    // high with 5 around it on each side asks for 50.
    const QSizeF boxSize = outer.constrain(QSizeF(outer.boundedWidth() ? outer.maxWidth : childSize.width() + around.horizontal(),
                                                  outer.boundedHeight() ? outer.maxHeight : childSize.height() + around.vertical()));
    const QSizeF room(boxSize.width() - around.horizontal(), boxSize.height() - around.vertical());
    childOffset_ = QPointF(around.left, around.top) + options_.alignment->offset(childSize, room);
    return asked(boxSize);
  }
  const QSizeF childSize = child_->layout(ctx, inner);
  childOffset_ = QPointF(around.left, around.top);
  const QSizeF boxSize = outer.constrain(QSizeF(childSize.width() + around.horizontal(), childSize.height() + around.vertical()));
  // A child of 120 with 20 around it in a box held to 100 reports 40. A single page adds no
  // tolerance beyond kFitTolerance and fails its layout on such a report.
  if (childSize.height() + around.vertical() > boxSize.height()) {
    ctx.reportOverflow(childSize.height() + around.vertical() - boxSize.height());
  }
  return asked(boxSize);
}

// The laid-out size includes the margin, which the decoration leaves free: a size of 100 with
// margins of 10 is decorated from 10 to 90. The child's offset already counts margin and padding.
void Box::paint(QPainter& painter, QPointF origin) const {
  const QSizeF s = size();
  const QRectF rect(origin.x() + options_.margin.left, origin.y() + options_.margin.top,
                    s.width() - options_.margin.horizontal(), s.height() - options_.margin.vertical());
  options_.decoration.paint(painter, rect);
  if (child_) child_->paint(painter, origin + childOffset_);
}

BlockPtr box(BoxOptions options, BlockPtr child) { return std::make_shared<Box>(std::move(options), std::move(child)); }
// Without child or decoration the box counts as a spacer, which flowing pages drop at the top of a
// continuation page.
BlockPtr vspace(double height) { return box({.height = height}); }
BlockPtr hspace(double width) { return box({.width = width}); }
BlockPtr sizedBox(double width, double height, BlockPtr child) {
  return box({.width = width, .height = height}, std::move(child));
}
BlockPtr padded(Insets padding, BlockPtr child) { return box({.padding = padding}, std::move(child)); }
BlockPtr align(Alignment alignment, BlockPtr child) { return box({.alignment = alignment}, std::move(child)); }
BlockPtr center(BlockPtr child) { return align(Alignment::center(), std::move(child)); }

namespace {

// A filled line as wide as the room it is given.
class HorizontalRule : public Block {
 public:
  HorizontalRule(double thickness, QColor color) : thickness_(thickness), color_(std::move(color)) {}
  void paint(QPainter& painter, QPointF origin) const override {
    const QRectF rule(origin, size());
    paintPendingText(painter, rule);
    painter.fillRect(rule, color_);
  }

 protected:
  QSizeF performLayout(LayoutContext&, const Constraints& c) override {
    // With unbounded width there is nothing to span, so the rule shrinks to the minimum width,
    // which may be 0.
    return {c.boundedWidth() ? c.maxWidth : c.minWidth, thickness_};
  }

 private:
  double thickness_;
  QColor color_;
};

}  // namespace

BlockPtr hrule(double thickness, const QColor& color) { return std::make_shared<HorizontalRule>(thickness, color); }
BlockPtr vrule(double thickness, double height, const QColor& color) { return filledBox(thickness, height, color); }
// The fill keeps this from counting as a spacer, so a bar is not dropped at a page top as a gap
// is.
BlockPtr filledBox(double width, double height, const QColor& color) {
  return box({.width = width, .height = height, .decoration = {.fill = color}});
}

Opacity::Opacity(double opacity, BlockPtr child) : opacity_(opacity), child_(std::move(child)) {}

QSizeF Opacity::performLayout(LayoutContext& ctx, const Constraints& constraints) {
  return child_ ? child_->layout(ctx, constraints) : constraints.constrain(QSizeF());
}

// Waiting text is painted twice: first what came before, at the old opacity, then the child's own,
// before restore ends the new one.
void Opacity::paint(QPainter& painter, QPointF origin) const {
  if (!child_) return;
  // Texts take the opacity they are painted under.
  paintAllPendingText(painter);
  painter.save();
  // Multiplied so that nesting adds up: 0.5 inside 0.5 paints at 0.25. It applies to each drawing
  // call, so overlapping parts of the child show through one another.
  painter.setOpacity(painter.opacity() * opacity_);
  child_->paint(painter, origin);
  paintAllPendingText(painter);
  painter.restore();
}

BlockPtr opacity(double value, BlockPtr child) { return std::make_shared<Opacity>(value, std::move(child)); }

}  // namespace zk::pdf
