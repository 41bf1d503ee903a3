// The settings of the active business as billing and the settings screens
// read and save them. Every write first needs the network.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "platform/backend/document_store.h"
#include "shared/models/business_profile.h"
#include "shared/models/inventory_settings.h"
#include "shared/models/invoice_settings.h"
#include "shared/models/notification_settings.h"
#include "shared/models/sync_settings.h"

namespace zk {

// The stored business profile with the editor's fields that the profile
// record does not carry ("fssaiNumber", "preferredLanguage",
// "contactPreferences"; only those present).
struct BusinessProfileDocument {
  BusinessProfile profile;
  ValueMap editorFields;
};

class SettingsRepository {
 public:
  virtual ~SettingsRepository() = default;
  // The invoice settings document read with the business profile: settings
  // derived from the profile when the business has none, and always the
  // profile's currency. "business-not-found" without a business document.
  virtual QCoro::Task<InvoiceSettings> getInvoiceSettings() = 0;
  virtual backend::ListenerRegistration watchInvoiceSettings(std::function<void(const InvoiceSettings&)> onNext,
                                                             backend::ErrorListener onError = {}) = 0;
  virtual QCoro::Task<void> saveInvoiceSettings(InvoiceSettings settings) = 0;
  // The number the next invoice would get, e.g. "INV-2025-000043"; reads
  // the counter only, never reserves a number.
  virtual QCoro::Task<QString> getNextInvoiceNumberPreview(InvoiceSettings settings) = 0;

  virtual backend::ListenerRegistration watchInventorySettings(std::function<void(const InventorySettings&)> onNext,
                                                               backend::ErrorListener onError = {}) = 0;
  virtual QCoro::Task<void> saveInventorySettings(InventorySettings settings) = 0;

  // The signed-in user's notification switches.
  virtual backend::ListenerRegistration watchNotificationSettings(
      std::function<void(const NotificationSettings&)> onNext, backend::ErrorListener onError = {}) = 0;
  virtual QCoro::Task<void> saveNotificationSettings(NotificationSettings settings) = 0;
  // Changes only the push switch of the user's notification settings.
  virtual QCoro::Task<void> savePushEnabled(bool enabled) = 0;

  virtual backend::ListenerRegistration watchSyncSettings(std::function<void(const SyncSettings&)> onNext,
                                                          backend::ErrorListener onError = {}) = 0;
  virtual QCoro::Task<void> saveSyncSettings(SyncSettings settings) = 0;
  // Local only: the business's downloaded rows and its cached dashboard and
  // template keys go; drafts, the queue and every other key stay.
  virtual QCoro::Task<void> clearCache() = 0;
  // The business's local bill drafts plus its local order drafts.
  virtual QCoro::Task<int> getPendingDraftsCount() = 0;

  virtual backend::ListenerRegistration watchBusinessProfile(
      std::function<void(const std::optional<BusinessProfile>&)> onNext, backend::ErrorListener onError = {}) = 0;
  virtual backend::ListenerRegistration watchBusinessProfileDocument(
      std::function<void(const std::optional<BusinessProfileDocument>&)> onNext,
      backend::ErrorListener onError = {}) = 0;
  // Saves the editor's fields of profile; extra holds the editor's fields
  // that the profile record does not carry (stored as given). Refused with
  // "profile-version-conflict" when the stored profile is no longer the
  // version profile was read at.
  virtual QCoro::Task<BusinessProfile> updateBusinessProfile(BusinessProfile profile, ValueMap extra = {}) = 0;
  virtual QCoro::Task<BusinessProfile> updatePaymentDetails(QString accountNumber, QString bankName, QString ifscCode,
                                                            BusinessProfile profile, QString upiId) = 0;
  virtual QCoro::Task<std::optional<BusinessProfile>> uploadLogoFile(BusinessProfile profile, QString filePath) = 0;
  virtual QCoro::Task<std::optional<BusinessProfile>> uploadSignatureBytes(BusinessProfile profile,
                                                                           QByteArray bytes) = 0;
  virtual QCoro::Task<std::optional<BusinessProfile>> clearSignature(BusinessProfile profile) = 0;
};

}  // namespace zk
