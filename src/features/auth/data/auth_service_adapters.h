// The sign-in feature's narrow views backed by the application's services:
// the key-value store, the cache life cycle with the sync manager, the
// device information and the account session.
#pragma once

#include <functional>
#include <memory>

#include "core/platform/device_info_service.h"
#include "core/providers/account_session.h"
#include "core/services/local_storage_service.h"
#include "core/sync/cache_lifecycle_service.h"
#include "features/auth/domain/auth_dependencies.h"
#include "features/business_setup/domain/providers/business_setup_controller.h"
#include "features/settings/data/services/business_file_upload_service.h"
#include "features/settings/data/services/security_notification_service.h"

namespace zk {

// A forward declaration is enough for the weak pointer below; the source file includes the full
// class, which it needs to call stop.
class SyncManager;

// The sign-in feature's view of the key-value store. It keeps no copy of its own, so a read after
// a save or a clear goes to the storage itself.
class LocalStorageAuthState : public AuthLocalState {
 public:
  explicit LocalStorageAuthState(std::shared_ptr<LocalStorageService> storage) : storage_(std::move(storage)) {}
  // An absent key is passed on as an empty optional; the repository turns that into an empty
  // string where it looks for ids.
  std::optional<QString> readString(const QString& key) const override { return storage_->readString(key); }
  QCoro::Task<void> saveAuthSession(QString userId, QString sessionId, QString deviceId, QString deviceType) override;
  QCoro::Task<void> saveBusinessContext(QString businessId, QString category, QString currencyCode,
                                        QString businessName, QString businessType) override;
  QCoro::Task<void> clearBusinessContext() override;
  QCoro::Task<void> clearAuthData() override;

 private:
  std::shared_ptr<LocalStorageService> storage_;
};

// Joins two services with different ownership: it shares the cache life cycle, which it calls
// without a check, and merely observes the sync manager, which it has to lock first.
class CacheLifecycleAuthCleanup : public AuthCleanup {
 public:
  // The life cycle must not be null, whereas an expired sync manager is accepted and makes
  // stopSync do nothing.
  CacheLifecycleAuthCleanup(std::shared_ptr<CacheLifecycleService> lifecycle, std::weak_ptr<SyncManager> sync)
      : lifecycle_(std::move(lifecycle)), sync_(std::move(sync)) {}
  QCoro::Task<void> stopSync() override;
  // With keepDrafts true the user's unsent drafts are to survive. The repository passes true
  // before a fresh sign-in and false on logout.
  QCoro::Task<void> prepareForUserLogout(std::optional<QString> businessId, SignInCleanupReason reason, QString userId,
                                         bool keepDrafts) override;

 private:
  std::shared_ptr<CacheLifecycleService> lifecycle_;
  std::weak_ptr<SyncManager> sync_;
};

// Reads the device information anew on each call and holds no result between two sign-ins.
class DeviceInfoSignInSource : public SignInDeviceInfoSource {
 public:
  explicit DeviceInfoSignInSource(std::shared_ptr<DeviceInfoService> service) : service_(std::move(service)) {}
  QCoro::Task<SignInDeviceInfo> loadDeviceInfo() override;

 private:
  std::shared_ptr<DeviceInfoService> service_;
};

// Lets the sign-in code drive the account session without knowing its controller. The state stays
// in the controller, so phase and generation reflect changes made elsewhere too.
class AccountSessionSignIn : public SignInAccountSession {
 public:
  explicit AccountSessionSignIn(std::shared_ptr<AccountSessionController> session) : session_(std::move(session)) {}
  Phase phase() const override;
  int generation() const override { return session_->state().generation; }
  // This and the other calls that return an int pass on the controller's number. markReady and
  // markFailed take a generation as well, so a caller can say which attempt its outcome belongs
  // to.
  int beginAuthentication() override { return session_->beginAuthentication(); }
  int beginInitialization() override { return session_->beginInitialization(); }
  void markReady(QString uid, QString sessionId, QString businessId, QString businessCategory, QString businessType,
                 int generation) override;
  // The error travels as std::any, so any copyable type can be passed through; the reader has to
  // know the type to get it out again.
  void markFailed(std::any error, int generation) override { session_->markFailed(std::move(error), generation); }
  int markSignedOut() override { return session_->markSignedOut(); }

 private:
  std::shared_ptr<AccountSessionController> session_;
};

// Forwards both notices unchanged. Failures are not handled here: the repository that sends them
// swallows errors, so that a notice cannot break a sign-in.
class SecurityNotificationNotices : public SessionSecurityNotices {
 public:
  explicit SecurityNotificationNotices(std::shared_ptr<SecurityNotificationService> service)
      : service_(std::move(service)) {}
  QCoro::Task<void> notifyNewDeviceLogin(QString deviceType, QString uid) override;
  QCoro::Task<void> notifySessionReplaced(QString deviceType, QString uid) override;

 private:
  std::shared_ptr<SecurityNotificationService> service_;
};

// The setup wizard's uploads; each answers the download link.
class BusinessFileAssetUploads : public BusinessAssetUploads {
 public:
  explicit BusinessFileAssetUploads(std::shared_ptr<BusinessFileUploadService> service)
      : service_(std::move(service)) {}
  QCoro::Task<QString> uploadBusinessLogo(QString businessId, QString filePath) override;
  QCoro::Task<QString> uploadSignatureBytes(QString businessId, QByteArray bytes) override;

 private:
  std::shared_ptr<BusinessFileUploadService> service_;
};

}  // namespace zk
