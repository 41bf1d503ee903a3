// The settings documents of one business and the signed-in user: the business
// profile (with its marketplace card), the invoice and inventory settings, the
// invoice counter and the user's notification settings. The only place that
// knows their paths; the owner checks run inside backend transactions.
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/async/clock.h"
#include "platform/backend/document_store.h"
#include "shared/models/business_profile.h"
#include "features/settings/domain/repositories/settings_repository.h"
#include "shared/models/inventory_settings.h"
#include "shared/models/invoice_settings.h"
#include "shared/models/notification_settings.h"
#include "shared/models/sync_settings.h"

namespace zk {

// The profile fields one save may change; every other field of the stored
// profile stays as it is (reviewer- and marketplace-owned fields above all).
namespace ProfileFieldGroups {
// The editor's eleven fields and the country.
const QStringList& editor();
// upiId, bankName, accountNumber, ifscCode.
const QStringList& payment();
inline QStringList logo() { return {QStringLiteral("logoUrl")}; }
inline QStringList signature() { return {QStringLiteral("signatureUrl")}; }
}  // namespace ProfileFieldGroups

// Always held by a shared_ptr: the watches keep the service alive.
class SettingsFirestoreService : public std::enable_shared_from_this<SettingsFirestoreService> {
 public:
  SettingsFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString businessId, QString uid,
                           Clock* clock = nullptr)
      : store_(std::move(store)), businessId_(std::move(businessId)), uid_(std::move(uid)), clock_(clock) {}

  const QString& businessId() const { return businessId_; }
  const QString& uid() const { return uid_; }

  QCoro::Task<std::optional<BusinessProfile>> getBusinessProfile();
  // "business-not-found" when the business document is missing.
  QCoro::Task<BusinessProfile> requiredProfile();
  backend::ListenerRegistration watchBusinessProfileDocument(
      std::function<void(const std::optional<BusinessProfileDocument>&)> onNext, backend::ErrorListener onError = {});
  backend::ListenerRegistration watchBusinessProfile(std::function<void(const std::optional<BusinessProfile>&)> onNext,
                                                     backend::ErrorListener onError = {});

  // Whether a save is refused when the stored profile moved on since edited
  // was read: the editor's save would otherwise overwrite, field by field,
  // what another device saved meanwhile.
  // fieldsAsRead judges only the named fields: a save of the payment
  // details is refused when another device changed them, not when anything
  // else in the profile moved on.
  enum class VersionCheck { againstEdited, fieldsAsRead, none };

  // One owner-checked transaction: merges the named fields of edited (and
  // extra, stored as given) into the stored profile, raises version and
  // stamps updatedAt; keeps the wholesaler's marketplace card in step.
  // Returns the stored profile after the commit. With a version check, a
  // stored version other than edited's fails with "profile-version-conflict";
  // with fieldsAsRead, a named field stored otherwise than in readFrom (the
  // profile the edit started from) fails with "settings-version-conflict".
  QCoro::Task<BusinessProfile> updateBusinessProfile(BusinessProfile edited, QStringList fields,
                                                     ValueMap extra = {},
                                                     VersionCheck check = VersionCheck::none,
                                                     std::optional<BusinessProfile> readFrom = std::nullopt);
  QCoro::Task<BusinessProfile> updateBranding(std::optional<QString> logoUrl, BusinessProfile profile);
  QCoro::Task<BusinessProfile> updateSignatureUrl(BusinessProfile profile, std::optional<QString> signatureUrl);

  // The invoice settings with the business's currency; derived from the
  // profile when the business has no settings document.
  QCoro::Task<InvoiceSettings> getInvoiceSettings();
  // Each snapshot of the invoice settings document read as getInvoiceSettings
  // does (the profile read again for every one, in order).
  backend::ListenerRegistration watchInvoiceSettings(std::function<void(const InvoiceSettings&)> onNext,
                                                     backend::ErrorListener onError = {});
  // Replaces the invoice settings document and merges the prefix and terms
  // into the business, in one owner-checked transaction.
  QCoro::Task<void> saveInvoiceSettings(InvoiceSettings settings);
  backend::ListenerRegistration watchInventorySettings(std::function<void(const InventorySettings&)> onNext,
                                                       backend::ErrorListener onError = {});
  QCoro::Task<void> saveInventorySettings(InventorySettings settings);
  // The user's switches; while the user has no document, the business's,
  // then its older document, else every switch on.
  backend::ListenerRegistration watchNotificationSettings(std::function<void(const NotificationSettings&)> onNext,
                                                          backend::ErrorListener onError = {});
  // Merges the switches (stamped now) into the user's document; no owner
  // check, the business documents are never written.
  QCoro::Task<void> saveNotificationSettings(NotificationSettings settings);
  // Merges only pushEnabled and a fresh updatedAt into the user's document,
  // so the other switches stay as stored (or absent).
  QCoro::Task<void> savePushEnabled(bool enabled);
  // businesses/{businessId}/settings/sync as it changes; an absent document,
  // key or a stored value that is not a boolean reads as on.
  backend::ListenerRegistration watchSyncSettings(std::function<void(const SyncSettings&)> onNext,
                                                  backend::ErrorListener onError = {});
  // Merges both keys; other keys of the document stay.
  QCoro::Task<void> saveSyncSettings(SyncSettings settings);
  // The data of businesses/{businessId}/bill_counters/main, none when missing.
  QCoro::Task<std::optional<ValueMap>> readInvoiceCounter();

  static QString normalizedPrefix(const QString& text);
  DateTime nowUtc() const;

 private:
  QCoro::Task<InvoiceSettings> invoiceSettingsOf(backend::DocumentSnapshot settings);
  QCoro::Task<NotificationSettings> notificationSettingsOf(backend::DocumentSnapshot userSettings);
  backend::DocumentReference businessRef() const;
  backend::DocumentReference settingsDoc(const QString& name) const;
  backend::DocumentReference marketplaceRef() const;

  std::shared_ptr<backend::DocumentStore> store_;
  QString businessId_;
  QString uid_;
  Clock* clock_;
};

}  // namespace zk
