// The screen that readies the account after sign-in: it starts one
// processing run as soon as it is shown, shows the run's progress as five
// named steps under a progress bar, and opens the route the run names. A
// failed run is shown with two ways out: try again, or sign out.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/widgets/cached_picture.h"
#include "features/auth/presentation/providers/auth_processing_controller.h"
#include "features/auth/domain/providers/logout_controller.h"
#include "platform/async/clock.h"

class QLabel;
class QVBoxLayout;

namespace zk {

class AuthProcessingProgress;
class AuthProcessingError;

class AuthProcessingScreen : public QWidget {
  Q_OBJECT
 public:
  struct Dependencies {
    std::shared_ptr<AuthProcessingController> controller;
    std::shared_ptr<LogoutController> logout;
    // Opens a route in place of this screen.
    std::function<void(const QString& route)> go;
    // The shared back action; goes to "/login" when null.
    std::function<void()> back;
    // Before any route but "/account-deleted" opens: hands the signed-in
    // user and the stored business type and category to analytics and crash
    // reporting, initialises notifications and starts the session security
    // service.
    std::function<QCoro::Task<void>()> prepareSignedInServices;
    // A non-fatal report to crash reporting: the text and its reason.
    std::function<void(const QString& message, const QString& reason)> recordNonFatal;
    // Where a failing sign-out goes (the global error hooks); logged when null.
    std::function<void(std::exception_ptr)> reportUnhandled;
    // Asked only when local drafts exist: true lets the sign-out delete them.
    // Without it the sign-out goes ahead.
    std::function<QCoro::Task<bool>()> confirmDiscardDrafts;
    // The limit on preparing the signed-in services runs on it; defaultClock() when null.
    Clock* clock = nullptr;
  };

  // The five steps, in order.
  static constexpr int kStepCount = 5;
  enum class StepStatus { completed, active, pending };

  explicit AuthProcessingScreen(Dependencies dependencies, QWidget* parent = nullptr);
  ~AuthProcessingScreen() override;

  // The step a progress message belongs to, 0 to 4.
  static int currentStep(const QString& message);
  static StepStatus stepStatus(int index, int currentStep);

  // "Try Reconnecting": a fresh run.
  QCoro::Task<void> retry();
  // "Back to Sign In": signs out and opens "/login".
  QCoro::Task<void> logoutAndReturnToLogin();

  bool showsError() const { return showsError_; }
  // The bar's value, 20 to 100.
  int progressPercent() const;
  StepStatus shownStatus(int index) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void render(const AuthProcessingState& state);
  void onStateChanged(const AuthProcessingState& state);
  QCoro::Task<void> openRoute(QString route);
  void crossFadeTo(int index);
  // The background and its three soft circles.
  void paintBackground(QPainter& p) const;

  Dependencies deps_;
  QVBoxLayout* views_ = nullptr;
  AuthProcessingProgress* progress_ = nullptr;
  AuthProcessingError* error_ = nullptr;
  CachedPicture background_;
  bool showsError_ = false;
  bool routeOpened_ = false;
  bool loggingOut_ = false;
  std::optional<QString> lastRecordedError_;
};

}  // namespace zk
