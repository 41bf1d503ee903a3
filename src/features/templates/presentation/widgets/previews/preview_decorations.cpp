/*
 * Draws each decoration from the origin of the painter's current coordinates, so a caller has to
 * translate the painter to the wanted corner first. Shapes are fractions of the given size, and
 * each paint call is wrapped in save and restore, leaving the caller's pen, brush and font as they
 * were.
 */
#include "features/templates/presentation/widgets/previews/preview_decorations.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

#include "features/templates/presentation/widgets/previews/invoice_preview.h"

namespace zk {

void TopRightRibbonPainter::paint(QPainter& p, const QSizeF& size) const {
  const double w = size.width();
  const double h = size.height();
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(navy);
  // Navy goes first because the smaller gold triangle covers its corner. At 80 by 80 the navy runs
  // from x = 16 along the top to y = 64 down the right edge.
  p.drawPolygon(QPolygonF({QPointF(0.2 * w, 0), QPointF(w, 0), QPointF(w, 0.8 * h)}));
  p.setBrush(gold);
  p.drawPolygon(QPolygonF({QPointF(0.7 * w, 0), QPointF(w, 0), QPointF(w, 0.3 * h)}));
  p.restore();
}

void RoyalEmblemPainter::paint(QPainter& p, const QSizeF& size) const {
  const double w = size.width();
  const double h = size.height();
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(gold);
  p.drawPolygon(QPolygonF({QPointF(0.3 * w, 0.15 * h), QPointF(0.22 * w, 0.05 * h), QPointF(0.4 * w, 0.1 * h),
                           QPointF(0.5 * w, 0), QPointF(0.6 * w, 0.1 * h), QPointF(0.78 * w, 0.05 * h),
                           QPointF(0.7 * w, 0.15 * h)}));
  const QPointF centre(w / 2, h / 2 + 2);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(gold, 2));
  // Both radii come from the width, so the ring stays a circle in a box that is not square: 54
  // wide gives a radius of about 20.5.
  p.drawEllipse(centre, 0.38 * w, 0.38 * w);
  const QFont font = previewFont(PreviewFace::serif, 0.42 * w, QFont::Bold);
  const QFontMetricsF metrics(font);
  const QSizeF box(metrics.horizontalAdvance(QStringLiteral("R")), metrics.height());
  p.setFont(font);
  p.setPen(navy);
  p.drawText(QRectF(centre - QPointF(box.width() / 2, box.height() / 2), box), Qt::AlignCenter, QStringLiteral("R"));
  p.restore();
}

int DashedLinePainter::dashCount(double width) {
  if (width <= 0) return 0;
  // A width of 20 gives ceil(2.22) = 3 dashes, at 0, 9 and 18; the third ends at 23, past the
  // width.
  return static_cast<int>(std::ceil(width / 9.0));
}

void DashedLinePainter::paint(QPainter& p, const QSizeF& size) const {
  p.save();
  p.setPen(QPen(color, 1));
  const int count = dashCount(size.width());
  for (int i = 0; i < count; ++i) {
    const double x = 9.0 * i;
    p.drawLine(QPointF(x, 0), QPointF(x + 5, 0));
  }
  p.restore();
}

}  // namespace zk
