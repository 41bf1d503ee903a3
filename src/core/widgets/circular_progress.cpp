/*
 * Draws a round-capped arc whose length and angle both follow from one phase. The loop in spin_
 * supplies the phase and triggers a repaint at each change, while paintArc keeps no state, so
 * other widgets can call it with their own phase.
 */
#include "core/widgets/circular_progress.h"

#include <QPainter>

#include <cmath>

#include "core/theme/theme_controller.h"

namespace zk {

CircularProgress::CircularProgress(int diameter, double strokeWidth, std::optional<QColor> color,
                                   QWidget* parent)
    : QWidget(parent), stroke_(strokeWidth), color_(color), spin_(*this, kTurn, true, kStillPhase) {
  setObjectName(QStringLiteral("circularProgress"));
  setFixedSize(diameter, diameter);
  connect(&spin_, &LoopWhileShown::changed, this, qOverload<>(&QWidget::update));
}

void CircularProgress::setColor(std::optional<QColor> color) {
  color_ = color;
  update();
}

void CircularProgress::paintArc(QPainter& p, const QRectF& rect, double strokeWidth,
                                const QColor& color, double phase) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(color, strokeWidth);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  // The pen is centred on the arc, so half its width is taken off each side to keep the stroke
  // inside rect.
  const QRectF r = rect.adjusted(strokeWidth / 2, strokeWidth / 2, -strokeWidth / 2, -strokeWidth / 2);
  // The arc grows and shrinks while it turns.
  const double sweep = 40 + 230 * (0.5 - 0.5 * std::cos(phase * 2 * M_PI));
  const double start = -phase * 720.0;
  // Qt counts sixteenths of a degree, negative being clockwise. Phase 0.25 starts at -180 and
  // sweeps 155 degrees.
  p.drawArc(r, static_cast<int>(start * 16), static_cast<int>(-sweep * 16));
  p.restore();
}

void CircularProgress::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintArc(p, rect(), stroke_, color_.value_or(appThemeTokens().primary),
           spin_.value());
}


}  // namespace zk
