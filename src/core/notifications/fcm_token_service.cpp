/*
 * Marks a device's push token record inactive and then forgets it locally; saving a token does
 * nothing. markCurrentTokenInactive takes the user and token ids from local storage, leaves the
 * remote write to markTokenInactive, and clears the local keys only after that write has finished.
 */
#include "core/notifications/fcm_token_service.h"

namespace zk {

QCoro::Task<void> FcmTokenService::saveToken(QString businessId, QString businessType, QString uid,
                                             std::optional<QString> token) {
  (void)businessId;
  (void)businessType;
  (void)uid;
  (void)token;
  co_return;
}

QCoro::Task<void> FcmTokenService::markTokenInactive(QString tokenId, QString uid) {
  tokenId = tokenId.trimmed();
  uid = uid.trimmed();
  if (tokenId.isEmpty() || uid.isEmpty()) co_return;
  const Value now(clock_->nowTimestamp());
  ValueMap fields{{QStringLiteral("isActive"), Value(false)},
                  {QStringLiteral("updatedAt"), now},
                  {QStringLiteral("lastSeenAt"), now}};
  const backend::DocumentReference token = store_->doc(QStringLiteral("users/%1/fcmTokens/%2").arg(uid, tokenId));
  // Merging leaves the record's other fields as they are.
  co_await token.set(std::move(fields), backend::SetOptions::mergeAll());
}

QCoro::Task<void> FcmTokenService::markCurrentTokenInactive() {
  const std::optional<QString> uid = storage_->currentUserId();
  const std::optional<QString> tokenId = storage_->readString(LocalStorageKeys::currentFcmTokenId);
  // Both ids form the document path, so this has to run while the user id is still stored.
  if (!uid || !tokenId) co_return;
  co_await markTokenInactive(*tokenId, *uid);
  co_await storage_->writeString(LocalStorageKeys::currentFcmTokenId, std::nullopt);
  co_await storage_->writeString(LocalStorageKeys::currentFcmToken, std::nullopt);
}

}  // namespace zk
