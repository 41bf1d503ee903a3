// Animations in tests: the toolkit's driven by hand, and the program's switched off for a while.
#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "core/theme/theme_controller.h"

namespace zk::test {

// While one of these lives, every QAbstractAnimation moves only when the test steps it, and
// `isRunning` tells whether any animation runs at all.
class SteppedAnimationDriver : public QAnimationDriver {
 public:
  SteppedAnimationDriver() { install(); }
  ~SteppedAnimationDriver() override { uninstall(); }

  // Moves time on by `ms` and delivers one frame to every running animation.
  void step(qint64 ms) {
    elapsed_ += ms;
    advance();
  }
  // Steps in frames of `frameMs` up to `ms`, running the events (the repaints) after each frame.
  template <class OnFrame>
  void run(qint64 ms, qint64 frameMs, OnFrame onFrame) {
    for (qint64 t = 0; t < ms; t += frameMs) {
      step(frameMs);
      QCoreApplication::processEvents();
      onFrame();
    }
  }
  qint64 elapsed() const override { return elapsed_; }

 protected:
  // The toolkit counts a driver's time from each of its starts.
  void start() override {
    elapsed_ = 0;
    QAnimationDriver::start();
  }

 private:
  qint64 elapsed_ = 0;
};

// Counts the paints of a widget and adds up the area they cover.
class PaintMeter : public QObject {
 public:
  explicit PaintMeter(QWidget& w) { w.installEventFilter(this); }
  qint64 area = 0;
  QRect reach;  // the bounding rect of every paint
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      const QRegion& region = static_cast<QPaintEvent*>(e)->region();
      for (const QRect& r : region) area += qint64(r.width()) * r.height();
      reach = reach.united(region.boundingRect());
      ++paints;
    }
    return false;
  }
};

// What a shown window holds, as the repaints built it up step by step, and the same window painted
// afresh: a frame that missed part of what moved leaves the two apart.
inline QImage onScreen(QWidget& w) {
  return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
inline QImage fullPaint(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The appearance's animations switch off for the life of this, on again after.
struct AnimationsOff {
  AnimationsOff() { ThemeController::instance().setAnimationsEnabled(false); }
  ~AnimationsOff() { ThemeController::instance().setAnimationsEnabled(true); }
  AnimationsOff(const AnimationsOff&) = delete;
  AnimationsOff& operator=(const AnimationsOff&) = delete;
};

}  // namespace zk::test
