// A picture of a widget's size drawn once and then copied: for what stays still under something that
// moves, so that each frame of the animation copies it rather than drawing it again.
#pragma once

#include <QPixmap>

#include <functional>

class QPainter;
class QWidget;

namespace zk {

class CachedPicture {
 public:
  // The picture for `widget` as it is now: drawn afresh by `paint` (in the widget's coordinates)
  // when the widget's size, its pixel ratio or the theme's brightness changed since the last one.
  // An opaque picture starts black, a transparent one clear.
  const QPixmap& get(const QWidget& widget, bool opaque, const std::function<void(QPainter&)>& paint);
  void clear() { pixmap_ = QPixmap(); }

 private:
  QPixmap pixmap_;
  bool dark_ = false;
};

}  // namespace zk
