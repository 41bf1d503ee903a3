/*
 * Paints a fall-off by filling nested rounded rects from the widest to the tightest, so that the
 * overlapping fills build up alpha towards the middle.
 */
#include "features/auth/presentation/screens/soft_shadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zk {

void paintSoftShadow(QPainter& p, const QRectF& rect, double radius, const QColor& color, double spread,
                     double offsetY) {
  if (spread <= 0 || color.alpha() == 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const int steps = std::max(1, static_cast<int>(std::ceil(spread / 1.5)));
  // Each layer adds a little alpha; the innermost area gets all of them.
  const double perLayer = color.alphaF() / steps * 2.2;
  // With a spread of 12 there are 8 layers: the first grows by 12 pixels with a fade of about
  // 0.11, the last by 1.5 with about 0.89.
  for (int i = steps; i >= 1; --i) {
    const double grow = spread * i / steps;
    const double fade = 1.0 - static_cast<double>(i) / (steps + 1);
    QColor c = color;
    c.setAlphaF(std::clamp(perLayer * fade * fade, 0.0, 1.0));
    QPainterPath path;
    path.addRoundedRect(rect.translated(0, offsetY).adjusted(-grow, -grow, grow, grow), radius + grow,
                        radius + grow);
    p.fillPath(path, c);
  }
  p.restore();
}

}  // namespace zk
