// The splash screen: the logo, four feature tiles and a storefront in an entrance animation,
// then "Loading your business..." while start-up runs.
#pragma once

#include <QFont>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>

#include "core/routing/startup_status.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/cached_picture.h"
#include "platform/async/clock.h"

namespace zk {

class SplashScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kMinimumDuration{1100};

  // With navigateWhenReady the screen goes to "/login" by itself once start-up is done and the
  // minimum time has passed (the "/splash" route); where the root shows it, it never does.
  SplashScreen(StartupStatus* status, bool navigateWhenReady,
               std::chrono::milliseconds minimumDuration = kMinimumDuration, Clock& clock = defaultClock(),
               QWidget* parent = nullptr);

  bool minimumElapsed() const { return minimumElapsed_; }
  bool showsError() const { return errorView_ != nullptr; }
  // The scale of every size: the available height over 860, kept between 0.65 and 1.
  static double scaleFor(double availableHeight);
  // A base size scaled by k and kept between lo and hi.
  static double scaled(double base, double k, double lo, double hi);
  double entranceProgress() const { return entrance_.currentValue().toDouble(); }

  // "ZorviKavro" under the logo: its font, the width of "Zorvi", of the whole and the ascent.
  struct WordMark {
    QFont font;
    double first = 0;
    double total = 0;
    double ascent = 0;
  };

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  // The parts that move, in the order they are painted.
  enum Part { logo, card, storefront, ring, caption, partCount };
  // Where each part stands at one moment of the animations, and what it covers there.
  struct Frame {
    std::array<QRect, partCount> area;
    std::array<std::array<double, 4>, partCount> pose{};
  };
  Frame frameAt(double progress, double hover) const;
  void onStatusChanged();
  // Repaints the parts whose pose the animations changed, each over where it was and where it is.
  void onAnimationStep();
  void checkNavigation();
  const WordMark& wordMark(double logoHeight) const;

  QPointer<StartupStatus> status_;
  bool navigateWhenReady_;
  bool minimumElapsed_ = false;
  bool navigated_ = false;
  TimerHandle minimumTimer_;
  QVariantAnimation entrance_;
  // Moves the storefront and turns the loader once they have come in.
  LoopWhileShown hover_;
  Frame shown_;
  mutable WordMark wordMark_;
  mutable QString captionText_;
  mutable double captionWidth_ = 0;
  // The gradient, the glows and the faint marks behind everything.
  CachedPicture background_;
  QPointer<AppErrorView> errorView_;
};

}  // namespace zk
