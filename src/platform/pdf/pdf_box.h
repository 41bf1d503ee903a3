// Boxes: fixed or free sizes, padding and margins, fills (with opacity), borders on all or single
// sides, rounded corners, and the placement of one child. Gaps, rules and alignment helpers are
// boxes too.
#pragma once

#include <QColor>

#include <optional>

#include "platform/pdf/pdf_block.h"

namespace zk::pdf {

struct BorderSide {
  double width = 0;
  QColor color = QColor(0, 0, 0);
  bool isNone() const { return width <= 0 || color.alpha() == 0; }
  friend bool operator==(const BorderSide&, const BorderSide&) = default;
};

struct Border {
  BorderSide left;
  BorderSide top;
  BorderSide right;
  BorderSide bottom;

  static Border all(double width, const QColor& color) {
    const BorderSide s{width, color};
    return {s, s, s, s};
  }
  static Border onlyBottom(double width, const QColor& color) { return {{}, {}, {}, {width, color}}; }
  static Border onlyTop(double width, const QColor& color) { return {{}, {width, color}, {}, {}}; }
  bool isUniform() const { return left == top && top == right && right == bottom; }
  bool isNone() const { return left.isNone() && top.isNone() && right.isNone() && bottom.isNone(); }
};

// Corner radii, clockwise from the top-left corner.
struct Radii {
  double topLeft = 0;
  double topRight = 0;
  double bottomRight = 0;
  double bottomLeft = 0;

  static constexpr Radii all(double r) { return {r, r, r, r}; }
  static constexpr Radii top(double r) { return {r, r, 0, 0}; }
  static constexpr Radii bottom(double r) { return {0, 0, r, r}; }
  static constexpr Radii left(double r) { return {r, 0, 0, r}; }
  static constexpr Radii right(double r) { return {0, r, r, 0}; }
  bool isZero() const { return topLeft <= 0 && topRight <= 0 && bottomRight <= 0 && bottomLeft <= 0; }
};

struct Decoration {
  std::optional<QColor> fill;  // a colour with alpha below 255 fills with that opacity
  Border border;
  Radii radii;

  bool isEmpty() const { return !fill && border.isNone(); }
  // Paints the fill and the border of `rect`.
  void paint(QPainter& painter, const QRectF& rect) const;
};

// The outline of a rectangle with these corner radii.
QPainterPath roundedPath(const QRectF& rect, const Radii& radii);

struct BoxOptions {
  std::optional<double> width;
  std::optional<double> height;
  Insets padding;
  Insets margin;
  Decoration decoration;
  // With an alignment the box takes all the room it is given and places the child in it.
  std::optional<Alignment> alignment;
};

class Box : public Block {
 public:
  Box(BoxOptions options, BlockPtr child = nullptr);
  void paint(QPainter& painter, QPointF origin) const override;
  bool isSpacer() const override { return !child_ && options_.decoration.isEmpty(); }
  const BlockPtr& child() const { return child_; }

 protected:
  QSizeF performLayout(LayoutContext& ctx, const Constraints& constraints) override;

 private:
  BoxOptions options_;
  BlockPtr child_;
  QPointF childOffset_;
};

BlockPtr box(BoxOptions options, BlockPtr child = nullptr);
// Empty space of a height (in a column) or a width (in a row).
BlockPtr vspace(double height);
BlockPtr hspace(double width);
BlockPtr sizedBox(double width, double height, BlockPtr child = nullptr);
BlockPtr padded(Insets padding, BlockPtr child);
// The child placed inside all the room given.
BlockPtr align(Alignment alignment, BlockPtr child);
BlockPtr center(BlockPtr child);
// A filled line across the width given (horizontal) or of a fixed size.
BlockPtr hrule(double thickness, const QColor& color);
BlockPtr vrule(double thickness, double height, const QColor& color);
// A filled rectangle of a fixed size (a short rule, a bar, a swatch).
BlockPtr filledBox(double width, double height, const QColor& color);

// Paints its child with an opacity.
class Opacity : public Block {
 public:
  Opacity(double opacity, BlockPtr child);
  void paint(QPainter& painter, QPointF origin) const override;

 protected:
  QSizeF performLayout(LayoutContext& ctx, const Constraints& constraints) override;

 private:
  double opacity_;
  BlockPtr child_;
};

BlockPtr opacity(double value, BlockPtr child);

}  // namespace zk::pdf
