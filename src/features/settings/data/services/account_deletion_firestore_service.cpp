#include "features/settings/data/services/account_deletion_firestore_service.h"

namespace zk {

QCoro::Task<bool> AccountDeletionFirestoreService::createRequestUnlessPending(ValueMap data, QString requestId,
                                                                          QString uid) {
  const backend::DocumentReference pointer = store_->doc(QStringLiteral("users/%1/settings/account_deletion").arg(uid));
  const backend::DocumentReference created = requestsRef().doc(requestId);
  const backend::CollectionReference requests = requestsRef();
  auto body = [pointer, created, requests, data, requestId](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot latest = co_await tx.get(pointer);
    const QString latestId = latest.data.value(QStringLiteral("latestRequestId")).toString();
    if (latest.exists && !latestId.isEmpty()) {
      const backend::DocumentSnapshot named = co_await tx.get(requests.doc(latestId));
      if (named.exists && named.data.value(QStringLiteral("status")) == Value(account_deletion_status::kPending))
        co_return false;
    }
    tx.set(created, data);
    tx.set(pointer, ValueMap{{QStringLiteral("latestRequestId"), requestId},
                             {QStringLiteral("updatedAt"), backend::FieldValue::serverTimestamp()}});
    co_return true;
  };
  const bool stored = co_await store_->runTransaction(std::move(body));
  co_return stored;
}

QCoro::Task<bool> AccountDeletionFirestoreService::cancelRequest(QString requestId, QString uid) {
  const backend::DocumentReference ref = requestsRef().doc(requestId);
  // The check and the change are one transaction, so a reviewer's decision
  // that lands in between is never overwritten.
  auto body = [ref, uid](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot snapshot = co_await tx.get(ref);
    if (!snapshot.exists) co_return false;
    if (snapshot.data.value(QStringLiteral("uid")) != Value(uid)) co_return false;
    if (snapshot.data.value(QStringLiteral("status")) != Value(account_deletion_status::kPending)) co_return false;
    tx.update(ref, ValueMap{{"status", account_deletion_status::kCancelledByUser},
                            {"cancelledAt", backend::FieldValue::serverTimestamp()},
                            {"updatedAt", backend::FieldValue::serverTimestamp()}});
    co_return true;
  };
  const bool cancelled = co_await store_->runTransaction(std::move(body));
  co_return cancelled;
}

QCoro::Task<bool> AccountDeletionFirestoreService::hasPendingRequest(QString uid) {
  const auto query = requestsRef()
                         .where(QStringLiteral("uid"), "==", Value(uid))
                         .where(QStringLiteral("status"), "==", Value(account_deletion_status::kPending))
                         .orderBy(QStringLiteral("createdAt"), true)
                         .limit(1);
  const backend::QuerySnapshot snapshot = co_await query.get();
  co_return !snapshot.empty();
}

backend::ListenerRegistration AccountDeletionFirestoreService::watchLatestRequest(
    const QString& uid, std::function<void(const std::optional<AccountDeletionRequest>&)> onNext,
    backend::ErrorListener onError) {
  Clock* clock = &this->clock();
  return requestsRef()
      .where(QStringLiteral("uid"), "==", Value(uid))
      .orderBy(QStringLiteral("createdAt"), true)
      .limit(1)
      .onSnapshot(
          [clock, onNext = std::move(onNext)](const backend::QuerySnapshot& snapshot) {
            if (snapshot.empty()) {
              onNext(std::nullopt);
              return;
            }
            const auto& doc = snapshot.docs.front();
            onNext(AccountDeletionRequest::fromJson(doc.data, doc.id, clock->now().toUTC()));
          },
          std::move(onError));
}

}  // namespace zk
