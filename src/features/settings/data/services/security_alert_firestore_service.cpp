/*
 * Reads, merges and watches documents that hold a user's security settings, and reads the business
 * document behind the security screens. Both classes build a document path, hand it to the shared
 * store and pass the result on as plain data. A document that does not exist comes out as
 * std::nullopt, so an empty map still means that a document is stored.
 */
#include "features/settings/data/services/security_alert_firestore_service.h"

namespace zk {
namespace {

backend::ListenerRegistration watchOptionalData(const backend::DocumentReference& ref,
                                                std::function<void(const std::optional<ValueMap>&)> onNext,
                                                backend::ErrorListener onError) {
  return ref.onSnapshot(
      [onNext = std::move(onNext)](const backend::DocumentSnapshot& snapshot) {
        // The existence test comes first so that a missing document is not mistaken for one
        // without fields.
        onNext(snapshot.exists ? std::optional<ValueMap>(snapshot.data) : std::nullopt);
      },
      std::move(onError));
}

}  // namespace

QCoro::Task<std::optional<ValueMap>> SecurityAlertFirestoreService::getSettingsData(QString uid) {
  // The uid is taken by value, so the coroutine owns its copy while it waits.
  const backend::DocumentSnapshot snapshot = co_await settingsDoc(uid).get();
  if (!snapshot.exists) co_return std::nullopt;
  co_return snapshot.data;
}

QCoro::Task<void> SecurityAlertFirestoreService::setSettingsData(ValueMap data, QString uid) {
  // Merging leaves stored switches that data does not name as they are, so a caller may send a
  // single one.
  co_await settingsDoc(uid).set(std::move(data), backend::SetOptions::mergeAll());
}

backend::ListenerRegistration SecurityAlertFirestoreService::watchSettingsData(
    const QString& uid, std::function<void(const std::optional<ValueMap>&)> onNext, backend::ErrorListener onError) {
  return watchOptionalData(settingsDoc(uid), std::move(onNext), std::move(onError));
}

backend::ListenerRegistration SecurityFirestoreService::watchUserData(
    std::function<void(const std::optional<ValueMap>&)> onNext, backend::ErrorListener onError) {
  return watchOptionalData(store_->doc(QStringLiteral("users/") + uid_), std::move(onNext), std::move(onError));
}

QCoro::Task<std::optional<ValueMap>> SecurityFirestoreService::getBusinessData(QString businessId) {
  const backend::DocumentSnapshot snapshot = co_await store_->doc(QStringLiteral("businesses/") + businessId).get();
  if (!snapshot.exists) co_return std::nullopt;
  ValueMap data = snapshot.data;
  data.insert(QStringLiteral("businessId"), snapshot.id);
  co_return data;
}

}  // namespace zk
