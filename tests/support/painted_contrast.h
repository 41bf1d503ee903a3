// Colours as they are painted: a region's ground (the colour most of it has) and its ink (of the
// colours a fair share of it has, the one that stands out most from the ground), to measure what
// a person reads rather than what the code meant to paint.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <map>

#include "core/widgets/readable_ink.h"

namespace zk::test {

struct PaintedInk {
  QColor ground;
  QColor ink;
  std::map<QRgb, int> counts;  // how many pixels have each colour
  double contrast() const { return contrastRatio(ground, ink); }
  // Whether `colour` is painted there, exactly, in more than a stray pixel.
  bool shows(const QColor& colour) const {
    const auto it = counts.find(colour.rgb());
    return it != counts.end() && it->second >= 2;
  }
};

// `region` of `widget` (the whole widget when empty), as painted with what lies under it. The ink
// is the colour that stands out most from the ground of those in more than a stray pixel: the
// solid middle of a glyph's strokes or of an icon, not the blend of its antialiased edges.
inline PaintedInk paintedInk(QWidget* widget, QRect region = {}) {
  if (region.isEmpty()) region = widget->rect();
  const QImage image = widget->grab(region).toImage().convertToFormat(QImage::Format_RGB32);
  PaintedInk out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++out.counts[image.pixel(x, y) | 0xFF000000u];
  QRgb ground = out.counts.begin()->first;
  for (const auto& [colour, n] : out.counts)
    if (n > out.counts[ground]) ground = colour;
  out.ground = QColor(ground);
  out.ink = out.ground;
  for (const auto& [colour, n] : out.counts)
    if (n >= 2 && contrastRatio(QColor(colour), out.ground) > contrastRatio(out.ink, out.ground)) out.ink = QColor(colour);
  return out;
}

// Where `child` stands in `ancestor`.
inline QRect rectIn(const QWidget* child, const QWidget* ancestor) {
  return QRect(child->mapTo(ancestor, QPoint(0, 0)), child->size());
}

}  // namespace zk::test
