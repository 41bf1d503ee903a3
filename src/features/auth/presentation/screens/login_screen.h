// The way in for a signed-out user: one action, "Continue with Google",
// which runs the browser sign-in and then opens the processing screen.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "features/auth/data/repositories/auth_repository.h"
#include "features/business_setup/presentation/providers/business_setup_controller.h"

namespace zk {

class AppButton;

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
    std::function<void(const QString& message, bool isError)> showSnackBar;
    QUrl termsOfServiceUrl;
    QUrl privacyPolicyUrl;
    std::function<bool(const QUrl&)> openUrl;  // the desktop's URL handler when null
  };

  explicit LoginScreen(Dependencies dependencies, QWidget* parent = nullptr);

  QCoro::Task<void> continueWithGoogle();
  bool isBusy() const { return busy_; }
  QString errorMessage() const { return errorMessage_; }

 private:
  void setBusy(bool busy);
  void openLink(const QUrl& url);

  Dependencies deps_;
  bool busy_ = false;
  QString errorMessage_;
  AppButton* button_ = nullptr;
  QLabel* error_ = nullptr;
};

}  // namespace zk
