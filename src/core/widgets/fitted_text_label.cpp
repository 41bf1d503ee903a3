#include "core/widgets/fitted_text_label.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/theme/app_theme.h"

namespace zk {

FittedTextLabel::FittedTextLabel(const QString& text, int pixelSize, int weight, int smallestPixelSize,
                                 QWidget* parent)
    : QLabel(text, parent), pixelSize_(pixelSize), smallest_(std::min(smallestPixelSize, pixelSize)) {
  setFont(AppTheme::font(pixelSize, weight));
  // As wide as the text when there is room; narrower, down to nothing, when there is not.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setWordWrap(false);
}

QFont FittedTextLabel::fontAt(int pixelSize) const {
  QFont f = font();
  f.setPixelSize(pixelSize);
  return f;
}

int FittedTextLabel::available() const { return std::max(0, contentsRect().width()); }

int FittedTextLabel::drawnPixelSize() const {
  const int room = available();
  const QString t = text();
  // Sizes are tried from the largest down: a glyph's advance does not shrink exactly in
  // proportion to the size, so the first size whose line fits is the one drawn.
  for (int size = pixelSize_; size > smallest_; --size) {
    if (QFontMetricsF(fontAt(size)).horizontalAdvance(t) <= room) return size;
  }
  return smallest_;
}

bool FittedTextLabel::isCut() const {
  return QFontMetricsF(fontAt(drawnPixelSize())).horizontalAdvance(text()) > available();
}

QString FittedTextLabel::drawnText() const {
  // Only a text that does not fit is cut: Qt's eliding cuts one exactly as wide as the room too.
  if (!isCut()) return text();
  return QFontMetrics(fontAt(drawnPixelSize())).elidedText(text(), Qt::ElideRight, available());
}

QSize FittedTextLabel::sizeHint() const {
  const QFontMetricsF fm(fontAt(pixelSize_));
  const QMargins m = contentsMargins();
  return {static_cast<int>(std::ceil(fm.horizontalAdvance(text()))) + m.left() + m.right(),
          static_cast<int>(std::ceil(fm.height())) + m.top() + m.bottom()};
}

QSize FittedTextLabel::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  return {m.left() + m.right(), sizeHint().height()};
}

void FittedTextLabel::paintEvent(QPaintEvent*) {
  // The text, the font or the width may have changed since the last paint: the tooltip follows.
  updateToolTip();
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(fontAt(drawnPixelSize()));
  p.setPen(palette().color(foregroundRole()));
  const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
  p.drawText(contentsRect(), static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), drawnText());
}

void FittedTextLabel::updateToolTip() {
  // The whole text where it is not all shown.
  const QString tip = isCut() ? text() : QString();
  if (toolTip() != tip) setToolTip(tip);
}

}  // namespace zk
