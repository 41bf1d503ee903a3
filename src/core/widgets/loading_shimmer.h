// Shimmer placeholders: a light band that sweeps across the shape of its child.
#pragma once

#include <QGraphicsEffect>
#include <QWidget>

#include <optional>

#include "core/widgets/app_animation.h"

namespace zk {

// Paints the source, then a horizontal base-highlight-base gradient over its opaque pixels.
class ShimmerEffect : public QGraphicsEffect {
  Q_OBJECT
 public:
  explicit ShimmerEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}
  void setPhase(double t);
  double phase() const { return phase_; }

 protected:
  void draw(QPainter* painter) override;

 private:
  double phase_ = 0;
};

class LoadingShimmer : public QWidget {
  Q_OBJECT
 public:
  // With `enabled` cleared, or while the sweep stands still (animations off, not on screen), the
  // child is shown as it is.
  explicit LoadingShimmer(QWidget* child, bool enabled = true, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  bool isShimmering() const { return sweep_.isRunning(); }

 private:
  void followSweep();

  QWidget* child_;
  ShimmerEffect* effect_ = nullptr;
  LoopWhileShown sweep_;
};

// A filled box in the muted surface colour, shimmering.
class ShimmerBox : public LoadingShimmer {
  Q_OBJECT
 public:
  // Without a width the box takes the width it is given.
  ShimmerBox(std::optional<int> width, int height, double radius, QWidget* parent = nullptr);
};

// A page-sized placeholder: a title bar, a subtitle bar and `itemCount` skeleton cards.
class PageLoadingShimmer : public QWidget {
  Q_OBJECT
 public:
  PageLoadingShimmer(int titleWidth = 220, int subtitleWidth = 320, int itemCount = 6,
                     QWidget* parent = nullptr);
};

}  // namespace zk
