/*
 * Takes and cancels a user's requests to have their account deleted, allowing one pending request
 * at a time. A submission passes the field checks, then a look for a pending request, and is
 * stored by a call that refuses if one has appeared meanwhile. Refusals from the service become
 * AppExceptions with fixed codes. Security notices go out after the stored change, and a failing
 * notice does not fail the operation.
 */
#include "features/settings/data/repositories/account_deletion_repository.h"

#include <QtDebug>

#include "core/utils/validators.h"
#include "shared/models/app_exception.h"

namespace zk {

AppException accountDeletionPendingError() {
  return AppException(QStringLiteral("Your account deletion request is pending review."),
                      QStringLiteral("account-deletion-request-pending"));
}

AppException accountDeletionCancelNotAllowedError() {
  return AppException(QStringLiteral("This account deletion request can no longer be cancelled."),
                      QStringLiteral("account-deletion-cancel-not-allowed"));
}

ValueMap AccountDeletionRepositoryImpl::toCreateData(const AccountDeletionRequest& request) {
  ValueMap data = request.toJson();
  // submitRequest fills these times from the local clock; the stored copy gets the server's time
  // instead, so it can differ slightly from the request returned to the caller.
  for (const char* key : {"requestedAt", "createdAt", "updatedAt"}) {
    data.insert(QString::fromLatin1(key), backend::FieldValue::serverTimestamp());
  }
  for (const char* key : {"cancelledAt", "reviewedAt", "reviewedBy", "reviewedByEmail", "adminNote",
                          "scheduledDeletionAt", "completedAt"}) {
    data.insert(QString::fromLatin1(key), Value());
  }
  return data;
}

QCoro::Task<AccountDeletionRequest> AccountDeletionRepositoryImpl::submitRequest(AccountDeletionSubmission s) {
  // Trimming comes first, so the limit counts the text that is stored and surrounding spaces do
  // not use it up.
  const QString reason = s.reason.trimmed();
  const QString message = s.message.value_or(QString()).trimmed();
  std::optional<QString> invalid = Validators::requiredTextLength(reason, QStringLiteral("Reason"), kAccountDeletionMessageLimit);
  // The message is checked only when the reason has passed, so the caller gets one error at a
  // time.
  if (!invalid) invalid = Validators::textLength(message, QStringLiteral("Message"), kAccountDeletionMessageLimit);
  if (invalid) throw AppException(*invalid, QStringLiteral("validation-failed"));
  const bool pending = co_await service_->hasPendingRequest(s.uid);
  if (pending) throw accountDeletionPendingError();

  const QDateTime now = clock().now().toUTC();
  AccountDeletionRequest request;
  request.requestId = service_->newRequestId();
  request.uid = s.uid;
  request.email = s.email;
  request.displayName = s.displayName;
  request.businessId = s.businessId;
  request.businessName = s.businessName;
  request.businessType = s.businessType;
  request.reason = reason;
  // A message of nothing but spaces is left unset rather than stored as an empty string.
  if (!message.isEmpty()) request.message = message;
  request.requestedAt = request.createdAt = request.updatedAt = now;
  // A request made before the user had a pointer is found by the query
  // above; the transaction closes the gap between two submissions at once.
  const bool created = co_await service_->createRequestUnlessPending(toCreateData(request), request.requestId, s.uid);
  if (!created) throw accountDeletionPendingError();
  // The request is already stored here. Letting a notice failure escape would report a failed
  // submission, and a second try would then meet the pending error.
  try {
    co_await notices_->notifyAccountDeletionRequested(request.requestId, s.uid);
  } catch (...) {
    qDebug().noquote() << "Account deletion request notice skipped";
  }
  co_return request;
}

QCoro::Task<void> AccountDeletionRepositoryImpl::cancelRequest(QString requestId, QString uid) {
  const bool cancelled = co_await service_->cancelRequest(requestId, uid);
  // A false result means that nothing was cancelled, so the notice below must not be sent.
  if (!cancelled) throw accountDeletionCancelNotAllowedError();
  try {
    co_await notices_->notifyAccountDeletionCancelled(requestId, uid);
  } catch (...) {
    qDebug().noquote() << "Account deletion cancel notice skipped";
  }
}

QCoro::Task<bool> AccountDeletionRepositoryImpl::hasPendingRequest(QString uid) {
  const bool pending = co_await service_->hasPendingRequest(std::move(uid));
  co_return pending;
}

backend::ListenerRegistration AccountDeletionRepositoryImpl::watchLatestRequest(
    const QString& uid, std::function<void(const std::optional<AccountDeletionRequest>&)> onNext,
    backend::ErrorListener onError) {
  return service_->watchLatestRequest(uid, std::move(onNext), std::move(onError));
}

}  // namespace zk
