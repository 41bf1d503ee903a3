#include "features/settings/presentation/providers/settings_controller.h"

#include "core/errors/error_handler.h"

namespace zk {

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
  const bool sameError = a.error.has_value() == b.error.has_value() &&
                         (!a.error || (a.error->message == b.error->message && a.error->code == b.error->code));
  return a.isBusy == b.isBusy && sameError && a.successMessage == b.successMessage &&
         a.updatedProfile == b.updatedProfile;
}

bool SettingsController::begin() {
  // Tested and set before the first suspension: a double click saves once.
  if (state().isBusy) return false;
  setState(state().copyWith(true, true, true));
  return true;
}

void SettingsController::finish(std::exception_ptr failure, std::optional<QString> successMessage,
                                std::optional<BusinessProfile> profile) {
  if (failure) {
    setState(state().copyWith(false, false, false, ErrorHandler::handle(failure)));
  } else {
    setState(state().copyWith(false, true, false, std::nullopt, std::move(successMessage), std::move(profile)));
  }
}

// Each action: begin, take the repository, run one operation, finish. The
// failure is kept in the state and never reaches the caller.
QCoro::Task<void> SettingsController::savePaymentDetails(QString accountNumber, QString bankName, QString ifscCode,
                                                         BusinessProfile profile, QString upiId) {
  if (!begin()) co_return;
  std::exception_ptr failure;
  std::optional<BusinessProfile> saved;
  try {
    QCoro::Task<std::shared_ptr<SettingsRepository>> pending = repository_();
    std::shared_ptr<SettingsRepository> repository = co_await pending;
    QCoro::Task<BusinessProfile> operation =
        repository->updatePaymentDetails(accountNumber, bankName, ifscCode, profile, upiId);
    saved = co_await operation;
  } catch (...) {
    failure = std::current_exception();
  }
  finish(failure, QStringLiteral("Payment settings saved."), saved);
}

QCoro::Task<bool> SettingsController::clearSignature(BusinessProfile profile) {
  if (!begin()) co_return false;
  std::exception_ptr failure;
  std::optional<BusinessProfile> saved;
  try {
    QCoro::Task<std::shared_ptr<SettingsRepository>> pending = repository_();
    std::shared_ptr<SettingsRepository> repository = co_await pending;
    QCoro::Task<std::optional<BusinessProfile>> operation = repository->clearSignature(profile);
    saved = co_await operation;
  } catch (...) {
    failure = std::current_exception();
  }
  // Shown even when there was no signature to clear.
  finish(failure, QStringLiteral("Signature cleared."), saved);
  const bool returned = !failure && saved.has_value();
  co_return returned;
}

QCoro::Task<bool> SettingsController::uploadSignatureBytes(BusinessProfile profile, QByteArray bytes) {
  if (!begin()) co_return false;
  std::exception_ptr failure;
  std::optional<BusinessProfile> saved;
  try {
    QCoro::Task<std::shared_ptr<SettingsRepository>> pending = repository_();
    std::shared_ptr<SettingsRepository> repository = co_await pending;
    QCoro::Task<std::optional<BusinessProfile>> operation = repository->uploadSignatureBytes(profile, bytes);
    saved = co_await operation;
  } catch (...) {
    failure = std::current_exception();
  }
  std::optional<QString> message;
  if (saved) message = QStringLiteral("Signature updated.");
  finish(failure, message, saved);
  const bool returned = !failure && saved.has_value();
  co_return returned;
}

QCoro::Task<void> SettingsController::uploadLogoFile(BusinessProfile profile, QString filePath) {
  if (!begin()) co_return;
  std::exception_ptr failure;
  std::optional<BusinessProfile> saved;
  try {
    QCoro::Task<std::shared_ptr<SettingsRepository>> pending = repository_();
    std::shared_ptr<SettingsRepository> repository = co_await pending;
    QCoro::Task<std::optional<BusinessProfile>> operation = repository->uploadLogoFile(profile, filePath);
    saved = co_await operation;
  } catch (...) {
    failure = std::current_exception();
  }
  std::optional<QString> message;
  if (saved) message = QStringLiteral("Logo updated.");
  finish(failure, message, saved);
}

QCoro::Task<void> SettingsController::saveInventorySettings(InventorySettings settings) {
  if (!begin()) co_return;
  std::exception_ptr failure;
  try {
    QCoro::Task<std::shared_ptr<SettingsRepository>> pending = repository_();
    std::shared_ptr<SettingsRepository> repository = co_await pending;
    QCoro::Task<void> operation = repository->saveInventorySettings(settings);
    co_await operation;
  } catch (...) {
    failure = std::current_exception();
  }
  finish(failure, QStringLiteral("Inventory settings saved."));
}

QCoro::Task<void> SettingsController::saveInvoiceSettings(InvoiceSettings settings) {
  if (!begin()) co_return;
  std::exception_ptr failure;
  try {
    QCoro::Task<std::shared_ptr<SettingsRepository>> pending = repository_();
    std::shared_ptr<SettingsRepository> repository = co_await pending;
    QCoro::Task<void> operation = repository->saveInvoiceSettings(settings);
    co_await operation;
  } catch (...) {
    failure = std::current_exception();
  }
  finish(failure, QStringLiteral("Invoice settings saved."));
}

}  // namespace zk
