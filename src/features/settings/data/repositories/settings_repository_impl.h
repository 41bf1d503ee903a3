// The settings repository of one business: the online guard, the checks of
// every save, the branding uploads and the local keys, over the settings
// service.
#pragma once

#include <QString>

#include <memory>

#include "core/connectivity/connectivity_service.h"
#include "core/services/local_storage_service.h"
#include "features/settings/data/services/business_file_upload_service.h"
#include "features/settings/data/services/settings_firestore_service.h"
#include "features/settings/domain/repositories/settings_repository.h"

namespace zk {

class LocalDatabaseService;

class SettingsRepositoryImpl : public SettingsRepository {
 public:
  SettingsRepositoryImpl(std::shared_ptr<SettingsFirestoreService> service,
                         std::shared_ptr<BusinessFileUploadService> uploads,
                         std::shared_ptr<LocalStorageService> localStorage, std::shared_ptr<NetworkStatusService> network,
                         QString businessId)
      : service_(std::move(service)),
        uploads_(std::move(uploads)),
        localStorage_(std::move(localStorage)),
        network_(std::move(network)),
        businessId_(std::move(businessId)) {}

  QCoro::Task<InvoiceSettings> getInvoiceSettings() override;
  backend::ListenerRegistration watchInvoiceSettings(std::function<void(const InvoiceSettings&)> onNext,
                                                     backend::ErrorListener onError = {}) override;
  QCoro::Task<void> saveInvoiceSettings(InvoiceSettings settings) override;
  QCoro::Task<QString> getNextInvoiceNumberPreview(InvoiceSettings settings) override;
  backend::ListenerRegistration watchInventorySettings(std::function<void(const InventorySettings&)> onNext,
                                                       backend::ErrorListener onError = {}) override;
  QCoro::Task<void> saveInventorySettings(InventorySettings settings) override;
  backend::ListenerRegistration watchNotificationSettings(std::function<void(const NotificationSettings&)> onNext,
                                                          backend::ErrorListener onError = {}) override;
  QCoro::Task<void> saveNotificationSettings(NotificationSettings settings) override;
  backend::ListenerRegistration watchBusinessProfileDocument(
      std::function<void(const std::optional<BusinessProfileDocument>&)> onNext,
      backend::ErrorListener onError = {}) override;
  QCoro::Task<void> savePushEnabled(bool enabled) override;
  backend::ListenerRegistration watchSyncSettings(std::function<void(const SyncSettings&)> onNext,
                                                  backend::ErrorListener onError = {}) override;
  QCoro::Task<void> saveSyncSettings(SyncSettings settings) override;
  QCoro::Task<void> clearCache() override;
  QCoro::Task<int> getPendingDraftsCount() override;
  backend::ListenerRegistration watchBusinessProfile(std::function<void(const std::optional<BusinessProfile>&)> onNext,
                                                     backend::ErrorListener onError = {}) override;
  QCoro::Task<BusinessProfile> updateBusinessProfile(BusinessProfile profile, ValueMap extra = {}) override;
  QCoro::Task<BusinessProfile> updatePaymentDetails(QString accountNumber, QString bankName, QString ifscCode,
                                                    BusinessProfile profile, QString upiId) override;
  QCoro::Task<std::optional<BusinessProfile>> uploadLogoFile(BusinessProfile profile, QString filePath) override;
  QCoro::Task<std::optional<BusinessProfile>> uploadSignatureBytes(BusinessProfile profile, QByteArray bytes) override;
  QCoro::Task<std::optional<BusinessProfile>> clearSignature(BusinessProfile profile) override;

  const QString& businessId() const { return businessId_; }
  // The local database whose downloaded rows and drafts of this business
  // clearCache and getPendingDraftsCount work on.
  void setLocalDatabase(std::shared_ptr<LocalDatabaseService> database) { localDatabase_ = std::move(database); }

 private:
  QCoro::Task<void> ensureOnline(QString sentence);

  std::shared_ptr<SettingsFirestoreService> service_;
  std::shared_ptr<BusinessFileUploadService> uploads_;
  std::shared_ptr<LocalStorageService> localStorage_;
  std::shared_ptr<NetworkStatusService> network_;
  QString businessId_;
  std::shared_ptr<LocalDatabaseService> localDatabase_;
};

}  // namespace zk
