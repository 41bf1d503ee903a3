/*
 * Runs the settings actions one at a time and publishes their progress, outcome and any updated
 * profile as state. An action calls begin, wraps its repository call in an operation, lets
 * runSettingsAction settle that into a value or an exception, and hands the result to finish.
 * Actions without a resulting profile share runWithoutProfile. Since begin sets the busy flag and
 * finish clears it, an action that got true from begin has to reach finish, or later actions are
 * refused.
 */
#include "features/settings/domain/providers/settings_controller.h"

#include "core/errors/error_handler.h"

namespace zk {

// The error is never carried over: it becomes newError, or none when that is not given. Message
// and profile are kept unless a new one is given, and clearSuccess drops both, even against new
// values passed in the same call.
SettingsActionState SettingsActionState::copyWith(bool busy, bool clearError, bool clearSuccess,
                                                  std::optional<Failure> newError,
                                                  std::optional<QString> newSuccessMessage,
                                                  std::optional<BusinessProfile> newProfile) const {
  SettingsActionState next;
  next.isBusy = busy;
  next.error = clearError ? std::nullopt : std::move(newError);
  next.successMessage = clearSuccess ? std::nullopt : (newSuccessMessage ? newSuccessMessage : successMessage);
  next.updatedProfile = clearSuccess ? std::nullopt : (newProfile ? newProfile : updatedProfile);
  return next;
}

bool operator==(const SettingsActionState& a, const SettingsActionState& b) {
  // Two errors are the same when message and code match; the has_value test first keeps b.error
  // from being read while unset.
  const bool sameError = a.error.has_value() == b.error.has_value() &&
                         (!a.error || (a.error->message == b.error->message && a.error->code == b.error->code));
  return a.isBusy == b.isBusy && sameError && a.successMessage == b.successMessage &&
         a.updatedProfile == b.updatedProfile;
}

bool SettingsController::begin() {
  // Tested and set before the first suspension: a double click saves once.
  if (state().isBusy) return false;
  // Sets busy and drops the previous action's error, message and profile, so none of them is taken
  // for the outcome of the new action.
  setState(state().copyWith(true, true, true));
  return true;
}

void SettingsController::finish(std::exception_ptr failure, std::optional<QString> successMessage,
                                std::optional<BusinessProfile> profile) {
  // On failure the message and profile arguments are ignored, so callers may pass a success
  // message without checking first. On success a missing message leaves none, because begin has
  // cleared the old one.
  if (failure) {
    setState(state().copyWith(false, false, false, ErrorHandler::handle(failure)));
  } else {
    setState(state().copyWith(false, true, false, std::nullopt, std::move(successMessage), std::move(profile)));
  }
}

namespace {

// What one action ended with: its value, or the exception it threw.
template <typename T>
struct SettingsActionOutcome {
  // Exactly one of the two is set once the action has settled.
  std::optional<T> value;
  std::exception_ptr failure;
};
// Takes the place of the value for operations that return nothing, since an optional of void
// cannot exist.
struct SettingsActionDone {};

// Stating the operation's type this way lets T be deduced from it, which a bare lambda would not
// allow.
template <typename T>
using SettingsOperationOf = std::function<QCoro::Task<T>(std::shared_ptr<SettingsRepository>)>;

// Takes the repository and runs the operation on it. No exception handling
// here: the one catch is in settleSettingsAction, around a single await of a
// parameter, which keeps the coroutine frames simple enough for every
// compiler we build with.
template <typename T>
QCoro::Task<T> runOnRepository(SettingsController::RepositoryGetter getter, SettingsOperationOf<T> operation) {
  // The getter and the operation are parameters by value, so they live in the coroutine frame.
  // What the operation captured therefore stays valid until its task has ended.
  QCoro::Task<std::shared_ptr<SettingsRepository>> pending = getter();
  std::shared_ptr<SettingsRepository> repository = co_await pending;
  QCoro::Task<T> running = operation(repository);
  if constexpr (std::is_void_v<T>) {
    co_await running;
  } else {
    T result = co_await running;
    co_return result;
  }
}

// Turns a task that may throw into one that reports. A void task yields SettingsActionDone as its
// value, so callers handle both kinds alike.
template <typename T>
QCoro::Task<SettingsActionOutcome<std::conditional_t<std::is_void_v<T>, SettingsActionDone, T>>> settleSettingsAction(
    QCoro::Task<T> task) {
  SettingsActionOutcome<std::conditional_t<std::is_void_v<T>, SettingsActionDone, T>> outcome;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
      outcome.value = SettingsActionDone{};
    } else {
      outcome.value = co_await task;
    }
  } catch (...) {
    // Also catches a failure to get the repository, because the getter runs inside the awaited
    // task.
    outcome.failure = std::current_exception();
  }
  co_return outcome;
}

template <typename T>
QCoro::Task<SettingsActionOutcome<std::conditional_t<std::is_void_v<T>, SettingsActionDone, T>>> runSettingsAction(
    const SettingsController::RepositoryGetter& getter, SettingsOperationOf<T> operation) {
  // The getter comes in by reference but is copied into runOnRepository's frame during this call,
  // so the returned task does not depend on the reference.
  return settleSettingsAction<T>(runOnRepository<T>(getter, std::move(operation)));
}

}  // namespace

// Each action: begin, take the repository, run one operation, finish. The
// failure is kept in the state and never reaches the caller.
QCoro::Task<void> SettingsController::savePaymentDetails(QString accountNumber, QString bankName, QString ifscCode,
                                                         BusinessProfile profile, QString upiId) {
  // A refused call ends quietly and leaves the state to the action already running.
  if (!begin()) co_return;
  // The arguments are captured by copy, so the operation holds its own values while it waits for
  // the repository.
  SettingsOperationOf<BusinessProfile> operation = [accountNumber, bankName, ifscCode, profile,
                                                  upiId](std::shared_ptr<SettingsRepository> repository) {
    return repository->updatePaymentDetails(accountNumber, bankName, ifscCode, profile, upiId);
  };
  QCoro::Task<SettingsActionOutcome<BusinessProfile>> running = runSettingsAction(repository_, std::move(operation));
  const SettingsActionOutcome<BusinessProfile> outcome = co_await running;
  // After a failure the value is empty and the message goes unused.
  finish(outcome.failure, QStringLiteral("Payment settings saved."), outcome.value);
}

QCoro::Task<bool> SettingsController::clearSignature(BusinessProfile profile) {
  // False here means another action was busy; nothing was sent to the repository.
  if (!begin()) co_return false;
  SettingsOperationOf<std::optional<BusinessProfile>> operation =
      [profile](std::shared_ptr<SettingsRepository> repository) { return repository->clearSignature(profile); };
  QCoro::Task<SettingsActionOutcome<std::optional<BusinessProfile>>> running =
      runSettingsAction(repository_, std::move(operation));
  const SettingsActionOutcome<std::optional<BusinessProfile>> outcome = co_await running;
  // The outcome is an optional inside an optional: the outer is empty when the operation threw,
  // the inner when it ended without a profile. Both become none here, and outcome.failure still
  // tells them apart.
  const std::optional<BusinessProfile> saved = outcome.value ? *outcome.value : std::nullopt;
  // Shown even when there was no signature to clear.
  finish(outcome.failure, QStringLiteral("Signature cleared."), saved);
  // True only when a profile came back. Having no signature to clear gives false together with the
  // success message.
  const bool returned = !outcome.failure && saved.has_value();
  co_return returned;
}

QCoro::Task<bool> SettingsController::uploadSignatureBytes(BusinessProfile profile, QByteArray bytes) {
  if (!begin()) co_return false;
  // QByteArray shares its data, so the capture does not duplicate the image bytes.
  SettingsOperationOf<std::optional<BusinessProfile>> operation =
      [profile, bytes](std::shared_ptr<SettingsRepository> repository) {
        return repository->uploadSignatureBytes(profile, bytes);
      };
  QCoro::Task<SettingsActionOutcome<std::optional<BusinessProfile>>> running =
      runSettingsAction(repository_, std::move(operation));
  const SettingsActionOutcome<std::optional<BusinessProfile>> outcome = co_await running;
  const std::optional<BusinessProfile> saved = outcome.value ? *outcome.value : std::nullopt;
  // Unlike clearSignature, a result without a profile gets no message: the state just stops being
  // busy, with neither error nor success, and the caller sees false.
  std::optional<QString> message;
  if (saved) message = QStringLiteral("Signature updated.");
  finish(outcome.failure, message, saved);
  const bool returned = !outcome.failure && saved.has_value();
  co_return returned;
}

QCoro::Task<void> SettingsController::uploadLogoFile(BusinessProfile profile, QString filePath) {
  if (!begin()) co_return;
  SettingsOperationOf<std::optional<BusinessProfile>> operation =
      [profile, filePath](std::shared_ptr<SettingsRepository> repository) {
        return repository->uploadLogoFile(profile, filePath);
      };
  QCoro::Task<SettingsActionOutcome<std::optional<BusinessProfile>>> running =
      runSettingsAction(repository_, std::move(operation));
  const SettingsActionOutcome<std::optional<BusinessProfile>> outcome = co_await running;
  const std::optional<BusinessProfile> saved = outcome.value ? *outcome.value : std::nullopt;
  // Same rule as for the signature upload, but there is no return value, so the outcome can be
  // read from the state only.
  std::optional<QString> message;
  if (saved) message = QStringLiteral("Logo updated.");
  finish(outcome.failure, message, saved);
}

QCoro::Task<void> SettingsController::runWithoutProfile(VoidOperation operation,
                                                        std::optional<QString> successMessage) {
  if (!begin()) co_return;
  // T is void here, so the outcome carries only the failure or the done mark.
  QCoro::Task<SettingsActionOutcome<SettingsActionDone>> running = runSettingsAction<void>(repository_, std::move(operation));
  const SettingsActionOutcome<SettingsActionDone> outcome = co_await running;
  // No profile is passed, and begin has already cleared the old one, so updatedProfile is none
  // afterwards.
  finish(outcome.failure, successMessage);
}

QCoro::Task<void> SettingsController::saveInventorySettings(InventorySettings settings) {
  VoidOperation operation = [settings](std::shared_ptr<SettingsRepository> repository) {
    return repository->saveInventorySettings(settings);
  };
  // Not a coroutine itself: it hands back the task of runWithoutProfile. QCoro tasks start at
  // once, so the busy test happens during the call and not when the task is awaited.
  return runWithoutProfile(std::move(operation), QStringLiteral("Inventory settings saved."));
}

QCoro::Task<void> SettingsController::saveNotificationSettings(NotificationSettings settings) {
  VoidOperation operation = [settings](std::shared_ptr<SettingsRepository> repository) {
    return repository->saveNotificationSettings(settings);
  };
  return runWithoutProfile(std::move(operation), QStringLiteral("Notification settings saved."));
}

QCoro::Task<void> SettingsController::saveInvoiceSettings(InvoiceSettings settings) {
  VoidOperation operation = [settings](std::shared_ptr<SettingsRepository> repository) {
    return repository->saveInvoiceSettings(settings);
  };
  // The message is passed ahead of the result and is shown only if the save succeeds.
  return runWithoutProfile(std::move(operation), QStringLiteral("Invoice settings saved."));
}

namespace {

QCoro::Task<void> clearCacheSteps(std::shared_ptr<SettingsRepository> repository,
                                  SettingsController::CacheClearSteps steps) {
  // The order matters on failure: if clearing the repository's cache throws, the cart and the
  // temporary files stay as they are. If the temporary files fail, the cart has already been
  // reset.
  QCoro::Task<void> clearing = repository->clearCache();
  co_await clearing;
  // Either step may be left unset and is then skipped.
  if (steps.resetCart) steps.resetCart();
  if (steps.clearTemporaryFiles) {
    QCoro::Task<void> temporary = steps.clearTemporaryFiles();
    co_await temporary;
  }
}

}  // namespace

QCoro::Task<void> SettingsController::savePushEnabled(bool enabled) {
  VoidOperation operation = [enabled](std::shared_ptr<SettingsRepository> repository) {
    return repository->savePushEnabled(enabled);
  };
  // Success is silent here, while a failure still appears as the state's error.
  return runWithoutProfile(std::move(operation), std::nullopt);
}

QCoro::Task<void> SettingsController::saveSyncSettings(SyncSettings settings) {
  VoidOperation operation = [settings](std::shared_ptr<SettingsRepository> repository) {
    return repository->saveSyncSettings(settings);
  };
  return runWithoutProfile(std::move(operation), QStringLiteral("Sync settings saved."));
}

QCoro::Task<void> SettingsController::clearCache() {
  // The steps are copied out of the controller and passed on by value to clearCacheSteps, whose
  // frame holds them until the last step is done.
  VoidOperation operation = [steps = cacheSteps_](std::shared_ptr<SettingsRepository> repository) {
    return clearCacheSteps(std::move(repository), steps);
  };
  // Shown only after every step has finished, and a failure in any one of them replaces it with
  // the error.
  return runWithoutProfile(std::move(operation), QStringLiteral("Local cache cleared."));
}

}  // namespace zk
