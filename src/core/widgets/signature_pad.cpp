/*
 * Collects pen strokes as lists of points, paints them, and renders them to a cropped PNG. A left
 * press starts a stroke, moves extend it and the release closes it. The screen and the export
 * share one painting routine, so both draw strokes alike. strokesChanged goes out on press and
 * release but not during moves, so a listener sees a drag's start and end.
 */
#include "core/widgets/signature_pad.h"

#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabletEvent>

#include <cmath>

namespace zk {

SignaturePad::SignaturePad(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("signaturePad"));
  setCursor(Qt::CrossCursor);
  // Qt no longer erases the background, so paintEvent must fill the whole rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SignaturePad::setStrokes(QList<Stroke> strokes) {
  strokes_ = std::move(strokes);
  update();
  Q_EMIT strokesChanged();
}

void SignaturePad::undo() {
  if (strokes_.isEmpty()) return;
  strokes_.removeLast();
  update();
  Q_EMIT strokesChanged();
}

void SignaturePad::clear() {
  if (strokes_.isEmpty()) return;
  strokes_.clear();
  update();
  Q_EMIT strokesChanged();
}

void SignaturePad::paintStrokes(QPainter& p, const QList<Stroke>& strokes) {
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(Qt::black, kStrokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  for (const Stroke& s : strokes) {
    // A path holding just its start point draws no line, so the tap is filled as a circle 2.8
    // across.
    if (s.size() == 1) {
      // A tap leaves a dot.
      p.save();
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::black);
      p.drawEllipse(s.first(), kStrokeWidth / 2, kStrokeWidth / 2);
      p.restore();
      continue;
    }
    QPainterPath path(s.first());
    for (qsizetype i = 1; i < s.size(); ++i) path.lineTo(s[i]);
    p.drawPath(path);
  }
}

QByteArray SignaturePad::exportPng(const QList<Stroke>& strokes) {
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const Stroke& s : strokes) {
    for (const QPointF& pt : s) {
      minX = std::min(minX, pt.x());
      minY = std::min(minY, pt.y());
      maxX = std::max(maxX, pt.x());
      maxY = std::max(maxY, pt.y());
    }
  }
  // Without a point the bounds stay infinite, and casting them to int would be undefined.
  if (!std::isfinite(minX)) return {};
  // Points from x 10 to 110 give 105.6, cut to 105; the shift of -7.2 puts the first at 2.8, its
  // ink starting at 1.4.
  const int w = static_cast<int>(maxX - minX + 2 * kStrokeWidth);
  const int h = static_cast<int>(maxY - minY + 2 * kStrokeWidth);
  if (w <= 0 || h <= 0) return {};
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    // The inner scope ends the painter before the image is saved.
    QPainter p(&img);
    p.translate(kStrokeWidth - minX, kStrokeWidth - minY);
    paintStrokes(p, strokes);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!img.save(&buffer, "PNG")) return {};
  return bytes;
}

void SignaturePad::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  paintStrokes(p, strokes_);
}

void SignaturePad::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  drawing_ = true;
  strokes_.append(Stroke{e->position()});
  update();
  Q_EMIT strokesChanged();
}

void SignaturePad::mouseMoveEvent(QMouseEvent* e) {
  // The list can be emptied by undo or clear while the button is held.
  if (!drawing_ || strokes_.isEmpty()) return;
  strokes_.last().append(e->position());
  update();
}

void SignaturePad::mouseReleaseEvent(QMouseEvent* e) {
  if (!drawing_) return;
  drawing_ = false;
  if (!strokes_.isEmpty() && strokes_.last().last() != e->position() &&
      rect().contains(e->position().toPoint())) {
    strokes_.last().append(e->position());
  }
  update();
  Q_EMIT strokesChanged();
}

void SignaturePad::tabletEvent(QTabletEvent* e) {
  // A pen arrives as mouse events too; let those do the drawing.
  e->ignore();
}

}  // namespace zk
