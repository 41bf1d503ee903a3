// The account deletion requests of the top-level collection.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "features/settings/domain/entities/account_deletion_request.h"
#include "platform/async/clock.h"
#include "platform/backend/document_store.h"

namespace zk {

class AccountDeletionFirestoreService {
 public:
  explicit AccountDeletionFirestoreService(std::shared_ptr<backend::DocumentStore> store, Clock* clock = nullptr)
      : store_(std::move(store)), clock_(clock) {}

  QString newRequestId() const { return backend::DocumentStore::autoId(); }
  // Creates the request in one transaction with the check for a pending one:
  // the user's pointer to the newest request (users/{uid}/settings/
  // account_deletion) is read, and the request it names, and both are written
  // together, so two submissions at once make one request. Answers false,
  // writing nothing, when the named request is still "pending".
  QCoro::Task<bool> createRequestUnlessPending(ValueMap data, QString requestId, QString uid);
  // Cancels in one transaction, only while the stored request is the user's
  // and still "pending"; answers whether it did (nothing is written otherwise).
  QCoro::Task<bool> cancelRequest(QString requestId, QString uid);
  QCoro::Task<bool> hasPendingRequest(QString uid);
  // The user's newest request by creation time, none when there is none.
  backend::ListenerRegistration watchLatestRequest(
      const QString& uid, std::function<void(const std::optional<AccountDeletionRequest>&)> onNext,
      backend::ErrorListener onError);

 private:
  backend::CollectionReference requestsRef() const { return store_->collection(AccountDeletionRequest::kCollection); }
  Clock& clock() const { return clock_ ? *clock_ : defaultClock(); }

  std::shared_ptr<backend::DocumentStore> store_;
  Clock* clock_;
};

}  // namespace zk
