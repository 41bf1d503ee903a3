// A soft shadow under a rounded card, painted as layers of fading outlines so
// that it needs no graphics effect and shows in grabbed images too.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace zk {

// Paints the shadow of a rounded rect: `spread` pixels of fall-off, moved down by `offsetY`;
// `color`'s alpha is the darkest point.
void paintSoftShadow(QPainter& p, const QRectF& rect, double radius, const QColor& color, double spread,
                     double offsetY);

}  // namespace zk
