// The splash screen: the logo, four feature tiles and a storefront in an entrance animation,
// then "Loading your business..." while start-up runs.
#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <functional>

#include "core/routing/startup_status.h"
#include "core/widgets/app_empty_state.h"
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

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void onStatusChanged();
  // The band the entrance and the hover change, the full height of the screen.
  QRect animatedColumn() const;
  void updateAnimatedColumn();
  void checkNavigation();

  QPointer<StartupStatus> status_;
  bool navigateWhenReady_;
  bool minimumElapsed_ = false;
  bool navigated_ = false;
  TimerHandle minimumTimer_;
  QVariantAnimation entrance_;
  QVariantAnimation hover_;
  QPointer<AppErrorView> errorView_;
};

}  // namespace zk
