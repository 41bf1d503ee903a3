#include "features/auth/presentation/screens/google_sign_in_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zk {

namespace {
const QColor kGoogleBlue(0x42, 0x85, 0xF4);
const QColor kRed(0xEA, 0x43, 0x35);
const QColor kYellow(0xFB, 0xBC, 0x05);
const QColor kGreen(0x34, 0xA8, 0x53);
}  // namespace

GoogleSignInIcon::GoogleSignInIcon(int size, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("googleSignInIcon"));
  setFixedSize(size, size);
  setAttribute(Qt::WA_TranslucentBackground);
}

void GoogleSignInIcon::paint(QPainter& p, const QRectF& rect) {
  const double side = std::min(rect.width(), rect.height());
  const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
  // The ring: a stroke of about a fifth of the mark, drawn on its centre line.
  const double stroke = side * 0.19;
  const double inset = side * 0.06 + stroke / 2;
  const QRectF ring = box.adjusted(inset, inset, -inset, -inset);

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen;
  pen.setWidthF(stroke);
  pen.setCapStyle(Qt::FlatCap);
  // Angles run counter-clockwise from three o'clock; the opening sits between
  // the end of the red arc and the blue bar.
  struct Segment {
    double start;
    double sweep;
    QColor color;
  };
  const Segment segments[] = {
      {42, 100, kRed},       // over the top
      {140, 82, kYellow},    // the left side
      {220, 100, kGreen},    // the bottom
      {318, 42, kGoogleBlue},      // up to the bar
  };
  for (const Segment& s : segments) {
    pen.setColor(s.color);
    p.setPen(pen);
    p.drawArc(ring, static_cast<int>(s.start * 16), static_cast<int>(s.sweep * 16));
  }
  // The bar, from the middle to the outer edge of the ring.
  const double outer = ring.right() + stroke / 2;
  const QRectF bar(box.center().x() - side * 0.01, box.center().y() - stroke / 2,
                   outer - box.center().x() + side * 0.01, stroke);
  p.fillRect(bar, kGoogleBlue);
  p.restore();
}

void GoogleSignInIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint(p, rect());
}

}  // namespace zk
