// The account deletion request form and the user's newest request.
#pragma once

#include <memory>
#include <optional>

#include "core/providers/live_state.h"
#include "features/settings/data/repositories/account_deletion_repository.h"
#include "features/settings/domain/entities/security_info.h"
#include "platform/state/observable.h"
#include "platform/state/provider_container.h"
#include "shared/models/app_exception.h"

namespace zk {

// One snapshot of the form, its running operations and their last outcome. The controller replaces
// it as a whole and never edits the published one in place.
struct AccountDeletionState {
  bool isSubmitting = false;
  bool isCancelling = false;
  // Set by syncLatestRequest and by a successful submit; empty when no request is known.
  std::optional<AccountDeletionRequest> latestRequest;
  std::optional<QString> selectedReason;
  QString message;  // as typed
  bool confirmationChecked = false;
  std::optional<Failure> error;
  std::optional<QString> successMessage;
  bool isOffline = false;

  // An empty optional is unequal to the constant, so with no reason chosen this is false and no
  // message is demanded.
  bool isOtherReason() const { return selectedReason == kAccountDeletionOtherReason; }
  bool isMessageRequiredMissing() const { return isOtherReason() && message.trimmed().isEmpty(); }
  // Measured after trimming, so blanks around the text cost nothing, and a text of exactly the
  // limit passes. QString counts UTF-16 units, which makes many emoji count as two.
  bool isMessageTooLong() const { return message.trimmed().size() > kAccountDeletionMessageLimit; }
  // A newest request that rules out a new one.
  bool hasBlockingRequest() const {
    // Any other status, and no request at all, leaves the way open for a new one.
    return latestRequest && (latestRequest->isPending() || latestRequest->isApproved() || latestRequest->isCompleted());
  }
  // The first refusal of a submit, in the order the user should fix them.
  std::optional<Failure> submitValidationError() const;
};

// Holds the container by reference, so the container must outlive it. The coroutines may outlive
// the controller.
class AccountDeletionController : public Observable<AccountDeletionState> {
 public:
  AccountDeletionController(ProviderContainer& container, std::shared_ptr<AccountDeletionRepository> repository)
      : container_(container), repository_(std::move(repository)) {}

  void selectReason(const QString& reason);
  void updateMessage(const QString& message);
  void toggleConfirmation(bool checked);
  void setOffline(bool offline);
  void syncLatestRequest(const std::optional<AccountDeletionRequest>& request);
  // True when a request was created.
  QCoro::Task<bool> submitRequest(SecurityInfo info);
  // True when the request was cancelled.
  QCoro::Task<bool> cancelRequest(AccountDeletionRequest request);

 private:
  void edit(const std::function<void(AccountDeletionState&)>& change);
  void refuse(Failure failure);
  ProviderContainer& container_;
  std::shared_ptr<AccountDeletionRepository> repository_;
  // Owned here alone. The coroutines take weak pointers to it, which expire when the controller is
  // destroyed; the stored bool itself is never read. Handing out a strong copy would defeat the
  // check.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const Provider<std::shared_ptr<AccountDeletionFirestoreService>> accountDeletionFirestoreServiceProvider;
extern const Provider<std::shared_ptr<AccountDeletionRepository>> accountDeletionRepositoryProvider;
extern const Provider<std::shared_ptr<AccountDeletionController>> accountDeletionControllerProvider;
extern const Provider<std::shared_ptr<AsyncState<std::optional<AccountDeletionRequest>>>> accountDeletionRequestProvider;

}  // namespace zk
