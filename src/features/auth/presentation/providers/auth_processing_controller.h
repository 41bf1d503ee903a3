// Readies the account after sign-in, in one run per account-session
// generation: user document, account status, device session, heartbeat, the
// active business and its sync, and the route to open. A run whose
// generation is no longer current stops at its next step without writing.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/auth/account_status_service.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/auth/domain/sign_in_time_limits.h"
#include "features/business_setup/domain/providers/business_setup_controller.h"
#include "platform/async/clock.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"

namespace zk {

struct AuthProcessingState {
  bool isLoading = false;
  QString currentMessage = QStringLiteral("Ready to verify your account...");
  std::optional<QString> successRoute;
  std::optional<Failure> error;

  friend bool operator==(const AuthProcessingState& a, const AuthProcessingState& b) {
    return a.isLoading == b.isLoading && a.currentMessage == b.currentMessage && a.successRoute == b.successRoute &&
           a.error.has_value() == b.error.has_value() &&
           (!a.error || (a.error->message == b.error->message && a.error->code == b.error->code));
  }
};

class AuthProcessingController : public Observable<AuthProcessingState> {
 public:
  struct Dependencies {
    std::shared_ptr<AuthRepository> repository;
    std::shared_ptr<AuthLocalState> localState;
    std::shared_ptr<AuthCleanup> cleanup;
    std::function<QCoro::Task<AccountStatusSnapshot>(QString uid)> accountStatus;
    std::function<QCoro::Task<void>(QString next, std::optional<QString> previous)> businessScopeChanged;
    std::function<QCoro::Task<void>(QString uid, QString businessId, QString sessionId)> startSync;
    std::shared_ptr<SignInAccountSession> accountSession;
    std::function<void(const QString& step)> recordStep;  // the crash-report key
    // The limits of the steps run on it; defaultClock() when null.
    Clock* clock = nullptr;
  };

  explicit AuthProcessingController(Dependencies dependencies) : deps_(std::move(dependencies)) {}

  // Never throws; a second call while one runs does nothing.
  QCoro::Task<void> processCurrentUser();
  void reset();
  // The screen went away: a waiting run stops at its next check.
  void dispose() { *mounted_ = false; }

 private:
  bool canContinue(int generation) const;
  void record(const QString& step);
  void setMessage(const QString& message);
  QCoro::Task<void> cleanupFailedProcessing();
  QCoro::Task<void> runSteps(int* generation, QString* step, std::optional<QString>* endedAt);
  void adoptOwnSignOut(int before, int* generation) const;
  static void logFailedStep(const QString& step, std::exception_ptr failure);
  static void logEnding(const std::optional<QString>& endedAt, const QString& step);
  Clock& clock() const { return deps_.clock ? *deps_.clock : defaultClock(); }
  // A step of the run within its limit (sign_in_time_limits.h).
  template <typename T>
  QCoro::Task<T> step(QCoro::Task<T> task) const {
    return withinSignInLimit(std::move(task), kSignInStepLimit, clock());
  }

  Dependencies deps_;
  std::shared_ptr<bool> mounted_ = std::make_shared<bool>(true);
  bool running_ = false;
};

}  // namespace zk
