/*
 * Forwards the sign-in feature's narrow interfaces to the application's services, so that the
 * feature does not depend on those services directly. Most calls pass straight through; the others
 * translate a type, such as the session phase or an upload result, or tolerate a service that is
 * gone. Nothing is caught here, so a service's exception reaches the sign-in code.
 */
#include "features/auth/data/auth_service_adapters.h"

#include "core/notifications/fcm_token_service.h"

#include "core/sync/sync_manager.h"
#include "features/auth/data/auth_providers.h"

namespace zk {

QCoro::Task<void> LocalStorageAuthState::saveAuthSession(QString userId, QString sessionId, QString deviceId,
                                                         QString deviceType) {
  co_await storage_->saveAuthSession(std::move(userId), std::move(sessionId), std::move(deviceId),
                                     std::move(deviceType));
}

QCoro::Task<void> LocalStorageAuthState::saveBusinessContext(QString businessId, QString category,
                                                             QString currencyCode, QString businessName,
                                                             QString businessType) {
  co_await storage_->saveBusinessContext(std::move(businessId), std::move(category), std::move(currencyCode),
                                         std::move(businessName), std::move(businessType));
}

QCoro::Task<void> LocalStorageAuthState::clearBusinessContext() { co_await storage_->clearBusinessContext(); }

QCoro::Task<void> LocalStorageAuthState::clearAuthData() { co_await storage_->clearAuthData(); }

QCoro::Task<void> CacheLifecycleAuthCleanup::stopSync() {
  // The locked pointer keeps the manager alive until its stop has finished. A manager that no
  // longer exists counts as stopped.
  if (auto sync = sync_.lock()) co_await sync->stop();
}

QCoro::Task<void> CacheLifecycleAuthCleanup::prepareForUserLogout(std::optional<QString> businessId,
                                                                  SignInCleanupReason reason, QString userId,
                                                                  bool keepDrafts) {
  co_await lifecycle_->prepareForUserLogout(std::move(businessId), reason, std::move(userId), keepDrafts);
}

QCoro::Task<SignInDeviceInfo> DeviceInfoSignInSource::loadDeviceInfo() {
  // Relies on the service's snapshot converting implicitly to the type that the sign-in feature
  // expects.
  const DeviceInfoSnapshot snapshot = co_await service_->loadDeviceInfo();
  co_return snapshot;
}

// Translates the phases one to one. There is no default case, so a compiler that checks enum
// switches can point out a phase that is added later.
SignInAccountSession::Phase AccountSessionSignIn::phase() const {
  switch (session_->state().phase) {
    case AccountSessionPhase::signedOut:
      return Phase::signedOut;
    case AccountSessionPhase::authenticating:
      return Phase::authenticating;
    case AccountSessionPhase::initializing:
      return Phase::initializing;
    case AccountSessionPhase::ready:
      return Phase::ready;
    case AccountSessionPhase::failed:
      return Phase::failed;
  }
  // Reached only for a value outside the enumerators above; it then counts as signed out, the
  // phase that grants nothing.
  return Phase::signedOut;
}

// AccountScope is filled by position and five of its values are strings, so a swapped pair would
// compile unnoticed; keep the order in step with its members. The generation goes along as it
// came.
void AccountSessionSignIn::markReady(QString uid, QString sessionId, QString businessId, QString businessCategory,
                                     QString businessType, int generation) {
  session_->markReady(AccountScope{std::move(uid), std::move(sessionId), std::move(businessId),
                                   std::move(businessCategory), std::move(businessType), generation});
}

QCoro::Task<void> SecurityNotificationNotices::notifyNewDeviceLogin(QString deviceType, QString uid) {
  co_await service_->notifyNewDeviceLogin(std::move(deviceType), std::move(uid));
}

QCoro::Task<void> SecurityNotificationNotices::notifySessionReplaced(QString deviceType, QString uid) {
  co_await service_->notifySessionReplaced(std::move(deviceType), std::move(uid));
}

// Passes on just the link out of the upload's result; the rest of the result is dropped. A failed
// upload has to arrive as an exception, since the link is returned unchecked.
QCoro::Task<QString> BusinessFileAssetUploads::uploadBusinessLogo(QString businessId, QString filePath) {
  const BusinessFileUploadResult result = co_await service_->uploadBusinessLogo(std::move(businessId), std::move(filePath));
  co_return result.downloadUrl;
}

QCoro::Task<QString> BusinessFileAssetUploads::uploadSignatureBytes(QString businessId, QByteArray bytes) {
  const BusinessFileUploadResult result = co_await service_->uploadSignatureBytes(std::move(businessId), std::move(bytes));
  co_return result.downloadUrl;
}

// The token service is a local of this coroutine, so it lives until the awaited call ends. The
// shared pointers come in by value, which keeps the store and the storage alive for the same time.
QCoro::Task<void> markCurrentPushTokenInactive(std::shared_ptr<backend::DocumentStore> store,
                                               std::shared_ptr<LocalStorageService> storage) {
  FcmTokenService tokens(std::move(store), std::move(storage));
  co_await tokens.markCurrentTokenInactive();
}

}  // namespace zk
