// An indeterminate circular progress indicator (a turning arc).
#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

#include "core/widgets/app_animation.h"

namespace zk {

class CircularProgress : public QWidget {
  Q_OBJECT
 public:
  // Drawn in `color`, or in the theme's primary colour when none is given.
  explicit CircularProgress(int diameter = 36, double strokeWidth = 4,
                            std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);
  void setColor(std::optional<QColor> color);

  // The phase of one turn a still indicator shows: a quarter turn, its arc half grown.
  static constexpr double kStillPhase = 0.25;
  static constexpr std::chrono::milliseconds kTurn{1400};

  bool isSpinning() const { return spin_.isRunning(); }

  // Paints one frame of the indicator (also used by buttons that draw it inside themselves).
  static void paintArc(QPainter& p, const QRectF& rect, double strokeWidth, const QColor& color,
                       double phase);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double stroke_;
  std::optional<QColor> color_;
  LoopWhileShown spin_;
};

}  // namespace zk
