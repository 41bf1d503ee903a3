#include "core/widgets/app_animation.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>

#include "core/theme/theme_controller.h"

namespace zk {

namespace {

// Reaching the end stops an animation: its last value, `finished` and its deletion all follow at once.
void finishNow(QAbstractAnimation& animation) {
  if (animation.state() == QAbstractAnimation::Running) animation.setCurrentTime(animation.totalDuration());
}

}  // namespace

void playAppAnimation(QAbstractAnimation& animation, QAbstractAnimation::DeletionPolicy policy) {
  // A looping animation has no end to go to: LoopWhileShown drives those.
  if (animation.totalDuration() < 0) {
    animation.start(policy);
    return;
  }
  // Switched off while it runs, it ends there and then.
  static const char* const kFollows = "zkFollowsAnimationsSwitch";
  if (!animation.property(kFollows).toBool()) {
    animation.setProperty(kFollows, true);
    QObject::connect(&ThemeController::instance(), &ThemeController::animationsEnabledChanged, &animation,
                     [&animation](bool on) {
                       if (!on) finishNow(animation);
                     });
  }
  animation.start(policy);
  if (!appAnimationsEnabled()) finishNow(animation);
}

LoopWhileShown::LoopWhileShown(QWidget& widget, std::chrono::milliseconds period, bool wanted, double stillAt)
    : widget_(widget), wanted_(wanted), stillAt_(stillAt) {
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(static_cast<int>(period.count()));
  animation_.setLoopCount(-1);
  showStill();
  connect(&animation_, &QVariantAnimation::valueChanged, this, &LoopWhileShown::changed);
  connect(&ThemeController::instance(), &ThemeController::animationsEnabledChanged, this, [this] { follow(); });
  widget_.installEventFilter(this);
  if (widget_.isVisible()) watchWindow();
  follow();
}

LoopWhileShown::~LoopWhileShown() {
  widget_.removeEventFilter(this);
  if (window_) window_->removeEventFilter(this);
}

double LoopWhileShown::value() const { return animation_.currentValue().toDouble(); }

void LoopWhileShown::setWanted(bool wanted) {
  if (wanted == wanted_) return;
  wanted_ = wanted;
  follow();
}

bool LoopWhileShown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &widget_) {
    if (event->type() == QEvent::Show) {
      watchWindow();
      follow();
    } else if (event->type() == QEvent::Hide) {
      follow();
    }
  } else if (watched == window_ && event->type() == QEvent::Expose) {
    follow();
  }
  return false;
}

void LoopWhileShown::watchWindow() {
  // The window is known once the widget shows; a widget moved to another window shows again.
  QWindow* window = widget_.window()->windowHandle();
  if (window == window_) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

void LoopWhileShown::follow() {
  // A minimised or covered window is not exposed: nothing of it is drawn, so nothing needs to move.
  const bool run = wanted_ && appAnimationsEnabled() && widget_.isVisible() && window_ && window_->isExposed();
  if (run == isRunning()) return;
  if (run) {
    animation_.start();
  } else {
    animation_.stop();
    showStill();
  }
  // The owner repaints also when the value happens to stay where it was.
  Q_EMIT changed();
}

void LoopWhileShown::showStill() {
  animation_.setCurrentTime(static_cast<int>(std::lround(stillAt_ * animation_.duration())));
}

}  // namespace zk
