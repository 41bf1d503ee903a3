/*
 * Runs the account deletion form: it checks the input, submits or cancels a request, and publishes
 * the outcome as a new AccountDeletionState. Every change copies the current state, alters the
 * copy and passes it to setState. The two coroutines raise a busy flag before their first
 * suspension, work through locals while suspended, and touch the controller again only after
 * checking that it still exists. The providers at the end wire service, repository and controller
 * together and expose the newest request as a live value.
 */
#include "features/settings/presentation/providers/account_deletion_provider.h"

#include "core/errors/error_handler.h"
#include "features/settings/data/services/security_notification_service.h"
#include "features/settings/presentation/providers/account_user_id.h"

namespace zk {
namespace {

Failure deletionFailure(const char* message, const char* code) {
  return Failure{QString::fromUtf8(message), QString::fromUtf8(code), {}};
}

// Shared by submit and cancel, so both refuse with the same text and code while offline.
Failure offlineDeletionFailure() {
  return deletionFailure("Go online to submit or cancel account deletion request.", "offline");
}

}  // namespace

// The order of the checks decides which message appears. With no reason chosen and the box
// unticked, the user is asked for the reason first; the confirmation is named only once everything
// above it passes.
std::optional<Failure> AccountDeletionState::submitValidationError() const {
  if (isOffline) return offlineDeletionFailure();
  if (hasBlockingRequest())
    return deletionFailure("You already have an active account deletion request.", "account-deletion-active-request");
  if (!selectedReason) return deletionFailure("Please select a reason.", "account-deletion-reason-required");
  if (isMessageRequiredMissing())
    return deletionFailure("Please add a message when you select Other.", "account-deletion-message-required");
  if (isMessageTooLong())
    return deletionFailure("Message cannot be more than 500 characters.", "account-deletion-message-too-long");
  if (!confirmationChecked)
    return deletionFailure("Please confirm before submitting.", "account-deletion-confirmation-required");
  return std::nullopt;
}

// Used for changes that make an earlier outcome stale: it drops both the error and the success
// message, whatever the change itself does.
void AccountDeletionController::edit(const std::function<void(AccountDeletionState&)>& change) {
  AccountDeletionState next = state();
  change(next);
  next.error.reset();
  next.successMessage.reset();
  setState(std::move(next));
}

// Shows a refusal without losing what was typed. An old success message goes, so the two never
// stand side by side.
void AccountDeletionController::refuse(Failure failure) {
  AccountDeletionState next = state();
  next.error = std::move(failure);
  next.successMessage.reset();
  setState(std::move(next));
}

void AccountDeletionController::selectReason(const QString& reason) {
  edit([&reason](AccountDeletionState& s) { s.selectedReason = reason; });
}

void AccountDeletionController::updateMessage(const QString& message) {
  edit([&message](AccountDeletionState& s) { s.message = message; });
}

void AccountDeletionController::toggleConfirmation(bool checked) {
  edit([checked](AccountDeletionState& s) { s.confirmationChecked = checked; });
}

void AccountDeletionController::setOffline(bool offline) {
  // A repeated report of the same connectivity publishes nothing. A real change bypasses edit, so
  // a message on screen survives it.
  if (state().isOffline == offline) return;
  AccountDeletionState next = state();
  next.isOffline = offline;
  setState(std::move(next));
}

void AccountDeletionController::syncLatestRequest(const std::optional<AccountDeletionRequest>& request) {
  const auto& held = state().latestRequest;
  // Two empty values count as equal, and two requests are equal when id, status and update time
  // all match. A request going from pending to approved under the same id is therefore taken over,
  // while a repeat of the same snapshot stops here.
  if (held.has_value() == request.has_value() &&
      (!held || (held->requestId == request->requestId && held->status == request->status &&
                 held->updatedAt == request->updatedAt))) {
    return;
  }
  AccountDeletionState next = state();
  next.latestRequest = request;
  setState(std::move(next));
}

QCoro::Task<bool> AccountDeletionController::submitRequest(SecurityInfo info) {
  // A second call during a running submit returns false and leaves the state alone, so the first
  // call's flag and messages stay intact.
  if (state().isSubmitting) co_return false;
  if (auto refusal = state().submitValidationError()) {
    refuse(std::move(*refusal));
    co_return false;
  }
  // Raised before the first co_await; otherwise a second call could pass the guard above while
  // this one is suspended.
  edit([](AccountDeletionState& s) { s.isSubmitting = true; });
  // The controller may be destroyed while this coroutine is suspended. What the awaited part needs
  // is therefore copied into locals, and the weak pointer tells afterwards whether members may be
  // used.
  std::weak_ptr<bool> alive = alive_;
  ProviderContainer* container = &container_;
  auto repository = repository_;
  const QString trimmed = state().message.trimmed();
  AccountDeletionSubmission submission;
  // The dereference relies on submitValidationError having refused a missing reason above.
  submission.reason = *state().selectedReason;
  // A message of blanks only is not passed on. It can get this far for any reason other than
  // Other, where a message is optional.
  if (!trimmed.isEmpty()) submission.message = trimmed;
  submission.email = info.email.value_or(QString());
  submission.displayName = info.displayName;
  submission.businessId = info.activeBusinessId;
  submission.businessName = info.businessName;
  submission.businessType = info.businessType;
  std::optional<AccountDeletionRequest> created;
  std::exception_ptr failure;
  try {
    submission.uid = signedInUid(*container);
    // Thrown inside the try so that a missing user, a request already pending and a backend error
    // all end in the same failure handling below.
    if (submission.uid.isEmpty()) throw missingAuthUserError();
    const bool pending = co_await repository->hasPendingRequest(submission.uid);
    if (pending) throw accountDeletionPendingError();
    created = co_await repository->submitRequest(std::move(submission));
    if (!alive.expired()) container->invalidate(accountDeletionRequestProvider);
  } catch (...) {
    failure = std::current_exception();
  }
  // With the controller gone there is no state to update, but the caller still learns whether the
  // request was created.
  if (alive.expired()) co_return !failure;
  // Read again after the awaits, not kept from before them, so a change made meanwhile, such as
  // going offline, is not overwritten.
  AccountDeletionState next = state();
  next.isSubmitting = false;
  if (failure) {
    next.error = ErrorHandler::handle(failure);
    setState(std::move(next));
    co_return false;
  }
  // Storing the created request at once lets hasBlockingRequest see it without waiting for the
  // live provider. The form is emptied only on success; after a failure the input stays for
  // another try.
  next.latestRequest = created;
  next.selectedReason.reset();
  next.message.clear();
  next.confirmationChecked = false;
  next.successMessage = QStringLiteral("Your account deletion request has been submitted.");
  setState(std::move(next));
  co_return true;
}

QCoro::Task<bool> AccountDeletionController::cancelRequest(AccountDeletionRequest request) {
  if (state().isCancelling) co_return false;
  if (state().isOffline) {
    refuse(offlineDeletionFailure());
    co_return false;
  }
  // Only a pending request can be withdrawn. The status comes from the caller's copy, which may be
  // older than the stored one.
  if (!request.isPending()) {
    refuse(Failure{accountDeletionCancelNotAllowedError().message(),
                   accountDeletionCancelNotAllowedError().code(), {}});
    co_return false;
  }
  // Also clears the messages of the previous attempt, and like the submit flag it is set before
  // anything is awaited.
  edit([](AccountDeletionState& s) { s.isCancelling = true; });
  std::weak_ptr<bool> alive = alive_;
  ProviderContainer* container = &container_;
  auto repository = repository_;
  std::exception_ptr failure;
  try {
    const QString uid = signedInUid(*container);
    if (uid.isEmpty()) throw missingAuthUserError();
    co_await repository->cancelRequest(request.requestId, uid);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.expired()) co_return !failure;
  // The stored status is shown either way, the cancelled one or the decision
  // that came first.
  container->invalidate(accountDeletionRequestProvider);
  // latestRequest is left as it is here; a changed status enters the state through
  // syncLatestRequest.
  AccountDeletionState next = state();
  next.isCancelling = false;
  if (failure) {
    next.error = ErrorHandler::handle(failure);
    setState(std::move(next));
    co_return false;
  }
  next.successMessage = QStringLiteral("Your account deletion request has been cancelled.");
  setState(std::move(next));
  co_return true;
}

const Provider<std::shared_ptr<AccountDeletionFirestoreService>> accountDeletionFirestoreServiceProvider{
    QStringLiteral("accountDeletionFirestoreService"),
    [](Ref& ref) { return std::make_shared<AccountDeletionFirestoreService>(ref.watch(documentStoreProvider)); },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<AccountDeletionRepository>> accountDeletionRepositoryProvider{
    QStringLiteral("accountDeletionRepository"),
    [](Ref& ref) -> std::shared_ptr<AccountDeletionRepository> {
      return std::make_shared<AccountDeletionRepositoryImpl>(ref.watch(accountDeletionFirestoreServiceProvider),
                                                             ref.watch(securityNotificationServiceProvider));
    },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<AccountDeletionController>> accountDeletionControllerProvider{
    QStringLiteral("accountDeletionController"),
    [](Ref& ref) {
      return std::make_shared<AccountDeletionController>(ref.container(), ref.watch(accountDeletionRepositoryProvider));
    },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<AsyncState<std::optional<AccountDeletionRequest>>>> accountDeletionRequestProvider{
    QStringLiteral("accountDeletionRequest"),
    [](Ref& ref) -> std::shared_ptr<AsyncState<std::optional<AccountDeletionRequest>>> {
      using Latest = std::optional<AccountDeletionRequest>;
      // Connected before the early return for a missing user. That way the failed state is also
      // rebuilt once somebody signs in.
      rebuildOnAuthChange(ref, accountDeletionRequestProvider);
      const QString uid = signedInUid(ref);
      if (uid.isEmpty()) return failedAsyncState<Latest>(std::make_exception_ptr(missingAuthUserError()));
      auto repository = ref.watch(accountDeletionRepositoryProvider);
      // The closure owns the repository and a copy of the uid, so the watch does not depend on
      // this builder's locals.
      return liveAsyncState<Latest>(
          ref, [repository, uid](std::function<void(const Latest&)> onNext, backend::ErrorListener onError) {
            return repository->watchLatestRequest(uid, std::move(onNext), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

}  // namespace zk
