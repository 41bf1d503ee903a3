// The way in for a signed-out user: one action, "Continue with Google",
// which runs the browser sign-in and then opens the processing screen.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/services/link_launcher.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/business_setup/domain/providers/business_setup_controller.h"
#include "platform/async/clock.h"
#include "platform/backend/remote/backend_settings.h"

namespace zk {

class GoogleSignInButton;

class LoginScreen : public QWidget {
  Q_OBJECT
 public:
  struct Dependencies {
    std::shared_ptr<AuthRepository> repository;
    std::shared_ptr<SignInAccountSession> accountSession;
    // A fresh connectivity check.
    std::function<QCoro::Task<bool>()> isOnline;
    // Stops the session monitor and the sync manager of an earlier account.
    std::function<QCoro::Task<void>()> stopPreviousAccount;
    // Goes to a route, replacing this screen.
    std::function<void(const QString& route)> go;
    // A floating message; the shared snack bar of the window when null.
    std::function<void(const QString& message, bool isError)> showSnackBar;
    QUrl termsOfServiceUrl;
    QUrl privacyPolicyUrl;
    // Opens the footer links; the desktop's handlers when null.
    std::shared_ptr<LinkLauncher> links;
    // Analytics and crash reporting; each may be left empty and none may
    // fail an attempt. logEvent gets "login_started" and "login_failed".
    std::function<void(const QString& event)> logEvent;
    // After a sign-in: hands the signed-in user's id (none without a user)
    // to analytics and crash reporting and logs "login_success".
    std::function<QCoro::Task<void>(std::optional<QString> userId)> signedIn;
    std::function<void(std::exception_ptr error, const QString& reason)> recordError;
    // Which backend the program uses, shown under the footer.
    backend::remote::BackendInUse backendInUse;
    // The limits of the attempt's steps run on it; defaultClock() when null.
    Clock* clock = nullptr;
  };

  explicit LoginScreen(Dependencies dependencies, QWidget* parent = nullptr);

  QCoro::Task<void> continueWithGoogle();
  bool isBusy() const { return busy_; }
  QString errorMessage() const { return errorMessage_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void setBusy(bool busy);
  void openLink(const QUrl& url, const QString& name);
  void showErrorSnackBar(const QString& message);
  void showPlainSnackBar(const QString& message);
  void applyTheme();

  Dependencies deps_;
  bool busy_ = false;
  QString errorMessage_;
  GoogleSignInButton* button_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QLabel* footer_ = nullptr;
  QLabel* error_ = nullptr;
};

}  // namespace zk
