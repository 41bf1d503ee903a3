// A soft shadow under a rounded card, painted as layers of fading outlines so
// that it needs no graphics effect and shows in grabbed images too.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace zk {

// Paints the shadow of a rounded rect: `spread` pixels of fall-off, moved down by `offsetY`;
// `color`'s alpha is the darkest point.
void paintSoftShadow(QPainter& p, const QRectF& rect, double radius, const QColor& color, double spread,
                     double offsetY);

// A colour as a style-sheet value, alpha included.
inline QString cssColor(const QColor& c) { return c.name(QColor::HexArgb); }

}  // namespace zk
