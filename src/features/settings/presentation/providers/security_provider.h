// The security screen's data and actions: the account facts, the active
// device sessions with the remote sign-outs, and the alert switches.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/errors/error_handler.h"
#include "core/providers/live_state.h"
#include "core/services/link_launcher.h"
#include "features/settings/data/repositories/security_alert_repository.h"
#include "features/settings/data/repositories/session_security_repository.h"
#include "features/settings/domain/entities/security_info.h"
#include "platform/backend/auth/auth_backend.h"
#include "platform/state/observable.h"
#include "platform/state/provider_container.h"
#include "shared/models/app_exception.h"

namespace zk {

// The action runner of the security controllers. A state holds a busy flag
// (the member Busy) and `error`. Nothing is touched once the controller has
// gone.
template <typename State, bool State::*Busy>
class SecurityActionRunner : public Observable<State> {
 protected:
  using Work = std::function<QCoro::Task<void>()>;

  // One action at a time: false at once while busy; otherwise busy while the
  // work runs, then idle with its failure as the error; true on success.
  QCoro::Task<bool> runExclusive(Work work) {
    if (this->state().*Busy) co_return false;
    State busy;
    busy.*Busy = true;
    this->setState(std::move(busy));
    std::weak_ptr<bool> alive = alive_;
    QCoro::Task<Outcome> running = outcomeOf(std::move(work));
    const Outcome outcome = co_await running;
    const std::exception_ptr failure = outcome.failure;
    if (alive.expired()) co_return !failure;
    this->setState(idleWith(failure));
    co_return !failure;
  }

  // Runs the work beside any action: its failure becomes the error, success
  // clears it; the busy flag stays as it is.
  QCoro::Task<void> runRefresh(Work work) {
    std::weak_ptr<bool> alive = alive_;
    QCoro::Task<Outcome> running = outcomeOf(std::move(work));
    const Outcome outcome = co_await running;
    const std::exception_ptr failure = outcome.failure;
    if (alive.expired()) co_return;
    State next = this->state();
    next.error = failureFrom(failure);
    this->setState(std::move(next));
  }

  std::weak_ptr<bool> aliveToken() const { return alive_; }

 private:
  // A task's own exception slot cannot carry an exception as its value.
  struct Outcome {
    std::exception_ptr failure;
  };
  static QCoro::Task<Outcome> outcomeOf(Work work) {
    Outcome outcome;
    try {
      QCoro::Task<void> running = work();
      co_await running;
    } catch (...) {
      outcome.failure = std::current_exception();
    }
    co_return outcome;
  }
  static std::optional<Failure> failureFrom(const std::exception_ptr& failure) {
    if (!failure) return std::nullopt;
    return ErrorHandler::handle(failure);
  }
  static State idleWith(const std::exception_ptr& failure) {
    State idle;
    idle.error = failureFrom(failure);
    return idle;
  }

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ---- account facts --------------------------------------------------------------

struct SecurityActionState {
  bool isBusy = false;
  std::optional<Failure> error;
};

// Builds the facts from the backend user, the user document and the active
// business document (each may be missing); texts trimmed, blank counting as none.
SecurityInfo toSecurityInfo(const AuthUser& user, const std::optional<ValueMap>& userData,
                            const std::optional<ValueMap>& businessData, const std::optional<QString>& activeBusinessId);

class SecurityController : public SecurityActionRunner<SecurityActionState, &SecurityActionState::isBusy> {
 public:
  SecurityController(ProviderContainer& container, std::shared_ptr<LinkLauncher> launcher)
      : container_(container), launcher_(std::move(launcher)) {}
  // Reloads the facts; keeps a failure as the error, never throws.
  QCoro::Task<void> refreshSecurityInfo();
  // True when the page was handed to a browser.
  QCoro::Task<bool> openGoogleSecurityPage();

 private:
  ProviderContainer& container_;
  std::shared_ptr<LinkLauncher> launcher_;
};

extern const Provider<std::shared_ptr<AsyncState<SecurityInfo>>> securityInfoProvider;
extern const Provider<std::shared_ptr<SecurityController>> securityControllerProvider;

// ---- device sessions ------------------------------------------------------------

struct SessionSecurityActionState {
  bool isBusy = false;
  std::optional<Failure> error;
};

class SessionSecurityController
    : public SecurityActionRunner<SessionSecurityActionState, &SessionSecurityActionState::isBusy> {
 public:
  SessionSecurityController(ProviderContainer& container, std::shared_ptr<SessionSecurityRepository> repository)
      : container_(container), repository_(std::move(repository)) {}

  // True when the other sessions were signed out; false while busy or on a
  // failure (kept as the error).
  QCoro::Task<bool> logoutOtherDevices();
  // True when every session was signed out and this installation too.
  QCoro::Task<bool> logoutAllDevices();
  QCoro::Task<void> refreshSessions();

 private:
  ProviderContainer& container_;
  std::shared_ptr<SessionSecurityRepository> repository_;
};

extern const Provider<std::shared_ptr<SessionSecurityFirestoreService>> sessionSecurityFirestoreServiceProvider;
extern const Provider<std::shared_ptr<SessionSecurityRepository>> sessionSecurityRepositoryProvider;
extern const Provider<std::shared_ptr<SessionSecurityController>> sessionSecurityControllerProvider;
extern const Provider<std::shared_ptr<AsyncState<std::vector<settings::DeviceSession>>>> activeDeviceSessionsProvider;

// ---- alert switches -------------------------------------------------------------

struct SecurityAlertActionState {
  bool isSaving = false;
  std::optional<Failure> error;
};

class SecurityAlertController
    : public SecurityActionRunner<SecurityAlertActionState, &SecurityAlertActionState::isSaving> {
 public:
  SecurityAlertController(ProviderContainer& container, std::shared_ptr<SecurityAlertRepository> repository)
      : container_(container), repository_(std::move(repository)) {}

  // True when stored; false while a save runs or on a failure.
  QCoro::Task<bool> updateNewDeviceLoginAlert(bool value);
  QCoro::Task<bool> updateSessionRemovedAlert(bool value);
  QCoro::Task<bool> updateAccountActivityAlert(bool value);

 private:
  using Update = QCoro::Task<void> (SecurityAlertRepository::*)(bool, QString);
  QCoro::Task<bool> runUpdate(Update update, bool value);
  ProviderContainer& container_;
  std::shared_ptr<SecurityAlertRepository> repository_;
};

extern const Provider<std::shared_ptr<SecurityAlertFirestoreService>> securityAlertFirestoreServiceProvider;
extern const Provider<std::shared_ptr<SecurityAlertRepository>> securityAlertRepositoryProvider;
extern const Provider<std::shared_ptr<SecurityAlertController>> securityAlertControllerProvider;
extern const Provider<std::shared_ptr<AsyncState<SecurityAlertSettings>>> securityAlertSettingsProvider;

// Invalidates the provider and waits for the first settled value of its new
// state; a failure is thrown.
template <typename T>
QCoro::Task<void> reloadAsyncProvider(ProviderContainer& container,
                                      const Provider<std::shared_ptr<AsyncState<T>>>& provider) {
  container.invalidate(provider);
  // Listening keeps an auto-dispose value alive while it loads.
  Subscription keep = container.listen(provider, [](const AsyncValue<T>&) {});
  auto state = container.read(provider);
  co_await firstSettled<T>(std::move(state));
}

}  // namespace zk
