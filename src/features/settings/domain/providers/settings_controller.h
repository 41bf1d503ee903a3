// Runs the save and upload actions of the settings screens one at a time and
// publishes their progress, outcome and failure. Never throws.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "features/settings/domain/repositories/settings_repository.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"

namespace zk {

struct SettingsActionState {
  bool isBusy = false;
  std::optional<Failure> error;
  std::optional<QString> successMessage;
  std::optional<BusinessProfile> updatedProfile;

  // error: the given one or none (never carried over); successMessage and
  // updatedProfile: the given ones, else unchanged; clearSuccess drops both.
  SettingsActionState copyWith(bool busy, bool clearError = false, bool clearSuccess = false,
                               std::optional<Failure> newError = std::nullopt,
                               std::optional<QString> newSuccessMessage = std::nullopt,
                               std::optional<BusinessProfile> newProfile = std::nullopt) const;

  friend bool operator==(const SettingsActionState& a, const SettingsActionState& b);
};

class SettingsController : public Observable<SettingsActionState> {
 public:
  // The repository of the business the settings screens work on, taken
  // afresh at the start of every action.
  using RepositoryGetter = std::function<QCoro::Task<std::shared_ptr<SettingsRepository>>()>;

  // What clearing the cache does beyond the repository: the marketplace cart
  // held in memory and the application's temporary files.
  struct CacheClearSteps {
    std::function<void()> resetCart;
    std::function<QCoro::Task<void>()> clearTemporaryFiles;
  };

  explicit SettingsController(RepositoryGetter repository, CacheClearSteps cacheSteps = {})
      : repository_(std::move(repository)), cacheSteps_(std::move(cacheSteps)) {}

  QCoro::Task<void> savePaymentDetails(QString accountNumber, QString bankName, QString ifscCode,
                                       BusinessProfile profile, QString upiId);
  QCoro::Task<bool> clearSignature(BusinessProfile profile);
  QCoro::Task<bool> uploadSignatureBytes(BusinessProfile profile, QByteArray bytes);
  QCoro::Task<void> uploadLogoFile(BusinessProfile profile, QString filePath);
  QCoro::Task<void> saveInventorySettings(InventorySettings settings);
  QCoro::Task<void> saveNotificationSettings(NotificationSettings settings);
  QCoro::Task<void> saveInvoiceSettings(InvoiceSettings settings);
  // The hub's push switch: no success message, a failure in the state.
  QCoro::Task<void> savePushEnabled(bool enabled);
  QCoro::Task<void> saveSyncSettings(SyncSettings settings);
  // The local cache, the marketplace cart, then the temporary files; a
  // failed step stops the rest.
  QCoro::Task<void> clearCache();

 private:
  using VoidOperation = std::function<QCoro::Task<void>(std::shared_ptr<SettingsRepository>)>;
  // The actions that publish only a message.
  QCoro::Task<void> runWithoutProfile(VoidOperation operation, std::optional<QString> successMessage);
  // False (and nothing changes) while another action runs; else marks the
  // state busy, clearing the last outcome.
  bool begin();
  // The outcome of an action: its failure, or success with the message and
  // (for the profile actions) the stored profile.
  void finish(std::exception_ptr failure, std::optional<QString> successMessage,
              std::optional<BusinessProfile> profile = std::nullopt);

  RepositoryGetter repository_;
  CacheClearSteps cacheSteps_;
};

}  // namespace zk
