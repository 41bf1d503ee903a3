// Sizes, insets, alignments and the size limits a block is laid out in. Units are PDF points
// (1/72 inch) throughout the layout layer.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <limits>

namespace zk::pdf {

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();
// Sizes closer than this count as equal when deciding whether content fits.
inline constexpr double kFitTolerance = 0.01;

// Space on the four sides of a box.
struct Insets {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  static constexpr Insets all(double v) { return {v, v, v, v}; }
  static constexpr Insets symmetric(double horizontal, double vertical) {
    return {horizontal, vertical, horizontal, vertical};
  }
  static constexpr Insets only(double left, double top, double right, double bottom) {
    return {left, top, right, bottom};
  }
  constexpr double horizontal() const { return left + right; }
  constexpr double vertical() const { return top + bottom; }
  friend constexpr bool operator==(const Insets&, const Insets&) = default;
};

// Where a child sits inside a larger box: x and y from -1 (left, top) to 1 (right, bottom).
struct Alignment {
  double x = -1;
  double y = -1;

  static constexpr Alignment topLeft() { return {-1, -1}; }
  static constexpr Alignment topCenter() { return {0, -1}; }
  static constexpr Alignment topRight() { return {1, -1}; }
  static constexpr Alignment centerLeft() { return {-1, 0}; }
  static constexpr Alignment center() { return {0, 0}; }
  static constexpr Alignment centerRight() { return {1, 0}; }
  static constexpr Alignment bottomLeft() { return {-1, 1}; }
  static constexpr Alignment bottomCenter() { return {0, 1}; }
  static constexpr Alignment bottomRight() { return {1, 1}; }

  // The offset of a child of size `child` inside a box of size `box`.
  QPointF offset(QSizeF child, QSizeF box) const {
    return {(box.width() - child.width()) * (x + 1) / 2, (box.height() - child.height()) * (y + 1) / 2};
  }
  friend constexpr bool operator==(const Alignment&, const Alignment&) = default;
};

// The smallest and largest size a block may take. A block picks its size inside them.
struct Constraints {
  double minWidth = 0;
  double maxWidth = kUnbounded;
  double minHeight = 0;
  double maxHeight = kUnbounded;

  static constexpr Constraints tight(QSizeF s) { return {s.width(), s.width(), s.height(), s.height()}; }
  static constexpr Constraints loose(QSizeF s) { return {0, s.width(), 0, s.height()}; }
  // Exactly `width` wide, any height up to `maxHeight`.
  static constexpr Constraints tightWidth(double width, double maxHeight = kUnbounded) {
    return {width, width, 0, maxHeight};
  }

  bool boundedWidth() const { return maxWidth < kUnbounded; }
  bool boundedHeight() const { return maxHeight < kUnbounded; }
  bool tightWidthOnly() const { return minWidth >= maxWidth; }

  double constrainWidth(double w) const { return std::clamp(w, minWidth, std::max(minWidth, maxWidth)); }
  double constrainHeight(double h) const { return std::clamp(h, minHeight, std::max(minHeight, maxHeight)); }
  QSizeF constrain(QSizeF s) const { return {constrainWidth(s.width()), constrainHeight(s.height())}; }

  // The same limits with the minimums dropped.
  Constraints loosened() const { return {0, maxWidth, 0, maxHeight}; }
  // The limits left for the content of a box with these insets.
  Constraints deflated(const Insets& in) const {
    auto shrink = [](double v, double by) { return std::max(0.0, v - by); };
    return {shrink(minWidth, in.horizontal()), shrink(maxWidth, in.horizontal()),
            shrink(minHeight, in.vertical()), shrink(maxHeight, in.vertical())};
  }
  // Narrowed to an exact width or height where one is given (kept inside these limits).
  Constraints withWidth(double w) const {
    const double c = constrainWidth(w);
    return {c, c, minHeight, maxHeight};
  }
  Constraints withHeight(double h) const {
    const double c = constrainHeight(h);
    return {minWidth, maxWidth, c, c};
  }
  Constraints withMaxHeight(double h) const {
    return {minWidth, maxWidth, std::min(minHeight, h), std::min(maxHeight, h)};
  }
  friend constexpr bool operator==(const Constraints&, const Constraints&) = default;
};

}  // namespace zk::pdf
