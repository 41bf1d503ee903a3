// An indeterminate circular progress indicator (a turning arc).
#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace zk {

class CircularProgress : public QWidget {
  Q_OBJECT
 public:
  // Drawn in `color`, or in the theme's primary colour when none is given.
  explicit CircularProgress(int diameter = 36, double strokeWidth = 4,
                            std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);
  void setColor(std::optional<QColor> color);

  // Paints one frame of the indicator (also used by buttons that draw it inside themselves).
  static void paintArc(QPainter& p, const QRectF& rect, double strokeWidth, const QColor& color,
                       double phase);

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  QVariantAnimation anim_;
  double stroke_;
  std::optional<QColor> color_;
};

}  // namespace zk
