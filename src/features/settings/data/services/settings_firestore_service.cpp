/*
 * Loads, watches and saves a business's profile together with its invoice, inventory and
 * notification settings. Profile, invoice and inventory saves each run in a transaction that reads
 * the business again, checks its owner against uid_ and can refuse a form based on outdated data
 * before writing. Profile saves also update the marketplace card, and both profile and invoice
 * saves raise the business's version. Notification settings belong to the user instead, so they
 * are written directly, and reading them falls back to business-wide documents.
 */
#include "features/settings/data/services/settings_firestore_service.h"

#include "shared/models/business_currency.h"
#include "shared/models/invoice_template_ids.h"
#include "shared/models/product_categories.h"
#include "core/constants/product_units.h"
#include "shared/models/app_exception.h"
#include "core/utils/business_marketplace_sync_policy.h"
#include "shared/models/money_rounding.h"
#include "core/utils/validators.h"
#include "core/services/business_repository.h"
#include "shared/models/invoice_formats.h"
#include "shared/models/invoice_settings_from_profile.h"
#include "shared/models/marketplace_business.h"
#include "features/settings/data/services/ordered_snapshot_watch.h"

namespace zk {

namespace {

const QString kProfileNotFound = QStringLiteral("Business profile was not found.");

const QString kOnlyOwnerEditsProfile = QStringLiteral("Only the business owner can edit this profile.");
const QString kOnlyOwnerEditsSettings = QStringLiteral("Only the business owner can edit these settings.");

[[noreturn]] void failBusinessNotFound() { throw AppException(kProfileNotFound, QStringLiteral("business-not-found")); }

// The store refuses a non-owner already at the read of the business, before
// the transaction's own owner check: that refusal reads as the owner rule.
// Called only from a handler; anything else is rethrown as it came.
[[noreturn]] void rethrowOwnerRefusal(const BackendException& error, const QString& ownerMessage) {
  if (error.code() == backend::ErrorCode::PermissionDenied)
    throw AppException(ownerMessage, QStringLiteral("permission-denied"));
  // A bare throw passes on the exception being handled, with its original type. Without one in
  // flight it would end the program, which is why this may run only inside a catch block.
  throw;
}

// The same moment, however each side's time was read.
bool sameMoment(const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
  // Two missing times count as equal; a time on one side only counts as a change.
  if (!a || !b) return a.has_value() == b.has_value();
  return a->toTimestamp() == b->toTimestamp();
}

// A settings save starts from the document as it was read (its updatedAt):
// when another device or window saved it meanwhile, the save is refused rather
// than silently undoing that change. No stored document: nothing to undo.
void refuseStaleSettingsSave(bool stored, const std::optional<DateTime>& storedAt,
                             const std::optional<DateTime>& editedFrom, const char* which) {
  // If the form was read at 10:00 and the stored document says 10:05, the save is refused. A first
  // save passes whatever time the form carries, as there is no document to compare with.
  if (!stored || sameMoment(storedAt, editedFrom)) return;
  throw AppException(QStringLiteral("The %1 settings were changed on another device while you edited them. "
                                    "Check the settings shown now and save again.")
                         .arg(QLatin1String(which)),
                     QStringLiteral("settings-version-conflict"));
}

BusinessProfile profileFromSnapshot(const backend::DocumentSnapshot& snapshot) {
  ValueMap data = snapshot.data;
  // The id comes from the document's path, so the profile carries the right one whether or not the
  // stored fields repeat it.
  data.insert(QStringLiteral("businessId"), snapshot.id);
  return BusinessProfile::fromJson(data);
}

// Settings may be changed by the business owner only.
void ensureSettingsOwner(const BusinessProfile& profile, const QString& uid) {
  if (profile.ownerUid != uid) throw AppException(kOnlyOwnerEditsSettings, QStringLiteral("permission-denied"));
}

// The GSTIN without any white space, upper-cased; blank becomes none.
std::optional<QString> storedGstin(const std::optional<QString>& gstin) {
  // For example "27 abcde 1234f1z5" becomes "27ABCDE1234F1Z5". The format itself is not checked
  // here.
  if (!gstin) return std::nullopt;
  QString compact;
  for (const QChar c : *gstin) {
    if (!c.isSpace()) compact.append(c.toUpper());
  }
  if (compact.isEmpty()) return std::nullopt;
  return compact;
}

}  // namespace

namespace ProfileFieldGroups {
// The names are JSON keys of BusinessProfile. updateBusinessProfile uses them to pick values out
// of toJson, so they must match the keys written there.
const QStringList& editor() {
  static const QStringList fields{
      QStringLiteral("businessName"), QStringLiteral("ownerName"), QStringLiteral("phone"),
      QStringLiteral("email"),        QStringLiteral("gstNumber"), QStringLiteral("address"),
      QStringLiteral("city"),         QStringLiteral("state"),     QStringLiteral("pincode"),
      QStringLiteral("category"),     QStringLiteral("businessType"), QStringLiteral("country")};
  return fields;
}
const QStringList& payment() {
  static const QStringList fields{QStringLiteral("upiId"), QStringLiteral("bankName"), QStringLiteral("accountNumber"),
                                  QStringLiteral("ifscCode")};
  return fields;
}
}  // namespace ProfileFieldGroups

backend::DocumentReference SettingsFirestoreService::businessRef() const {
  return store_->doc(QStringLiteral("businesses/") + businessId_);
}

backend::DocumentReference SettingsFirestoreService::settingsDoc(const QString& name) const {
  // The two-argument form of arg fills both places in one pass, so a percent sign inside the
  // business id is not taken for a placeholder.
  return store_->doc(QStringLiteral("businesses/%1/settings/%2").arg(businessId_, name));
}

backend::DocumentReference SettingsFirestoreService::marketplaceRef() const {
  return store_->doc(QStringLiteral("marketplace_businesses/") + businessId_);
}

DateTime SettingsFirestoreService::nowUtc() const {
  const Clock& clock = clock_ ? *clock_ : defaultClock();
  return DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros(), true);
}

QString SettingsFirestoreService::normalizedPrefix(const QString& text) {
  // " inv " becomes "INV"; a prefix of nothing but spaces becomes "ZK".
  const QString prefix = text.trimmed().toUpper();
  return prefix.isEmpty() ? QStringLiteral("ZK") : prefix;
}

QCoro::Task<std::optional<BusinessProfile>> SettingsFirestoreService::getBusinessProfile() {
  const backend::DocumentReference ref = businessRef();
  const backend::DocumentSnapshot snapshot = co_await ref.get();
  if (!snapshot.exists) co_return std::nullopt;
  co_return profileFromSnapshot(snapshot);
}

// For callers that cannot go on without a business: a missing document, which getBusinessProfile
// reports as an empty optional, becomes a "business-not-found" exception here.
QCoro::Task<BusinessProfile> SettingsFirestoreService::requiredProfile() {
  std::optional<BusinessProfile> profile = co_await getBusinessProfile();
  if (!profile) failBusinessNotFound();
  co_return *profile;
}

backend::ListenerRegistration SettingsFirestoreService::watchBusinessProfileDocument(
    std::function<void(const std::optional<BusinessProfileDocument>&)> onNext, backend::ErrorListener onError) {
  return businessRef().onSnapshot(
      [onNext = std::move(onNext)](const backend::DocumentSnapshot& snapshot) {
        if (!snapshot.exists) {
          onNext(std::nullopt);
          return;
        }
        // Carries the parsed profile and, beside it, three raw values for the editor.
        BusinessProfileDocument document{profileFromSnapshot(snapshot), {}};
        for (const char* key : {"fssaiNumber", "preferredLanguage", "contactPreferences"}) {
          const QString name = QString::fromLatin1(key);
          // Only keys present in the document are copied, so the receiver can tell a field that
          // was never stored from one stored with an empty value.
          if (snapshot.data.contains(name)) document.editorFields.insert(name, snapshot.data.value(name));
        }
        onNext(document);
      },
      std::move(onError));
}

backend::ListenerRegistration SettingsFirestoreService::watchBusinessProfile(
    std::function<void(const std::optional<BusinessProfile>&)> onNext, backend::ErrorListener onError) {
  return businessRef().onSnapshot(
      [onNext = std::move(onNext)](const backend::DocumentSnapshot& snapshot) {
        if (!snapshot.exists) {
          onNext(std::nullopt);
        } else {
          onNext(profileFromSnapshot(snapshot));
        }
      },
      std::move(onError));
}

// Saves only the profile keys named in fields, plus those in extra. The transaction checks owner
// and freshness, lays the edited values over the stored profile, writes the difference and brings
// the marketplace card in line. The returned profile is the one put together in memory, not read
// back from the store.
QCoro::Task<BusinessProfile> SettingsFirestoreService::updateBusinessProfile(BusinessProfile edited, QStringList fields,
                                                                             ValueMap extra, VersionCheck check,
                                                                             std::optional<BusinessProfile> readFrom) {
  backend::DocumentStore* store = store_.get();
  const backend::DocumentReference ref = businessRef();
  const backend::DocumentReference cardRef = marketplaceRef();
  const QString uid = uid_;
  // Taken once, before the transaction, so the document and the returned profile carry the same
  // time even if the body runs more than once.
  const DateTime now = nowUtc();
  // Cleaned only when the number is among the saved fields; otherwise the stored one stays in
  // place.
  if (fields.contains(QStringLiteral("gstNumber"))) edited.gstNumber = storedGstin(edited.gstNumber);
  // The captures live in the lambda object, not in the frame of the coroutine it starts. Keep body
  // a named local that outlives the await of runTransaction, or the captured values would be gone
  // after the first suspension.
  auto body = [store, ref, cardRef, uid, now, edited, fields, extra, check,
               readFrom](backend::Transaction& tx) -> QCoro::Task<BusinessProfile> {
    (void)store;
    const backend::DocumentSnapshot snapshot = co_await tx.get(ref);
    if (!snapshot.exists) failBusinessNotFound();
    const BusinessProfile stored = profileFromSnapshot(snapshot);
    // Two conditions: the caller must own the stored business, and the edited copy must name that
    // same owner. A save therefore cannot hand the business to another user.
    if (stored.ownerUid != uid || edited.ownerUid != stored.ownerUid) {
      throw AppException(kOnlyOwnerEditsProfile, QStringLiteral("permission-denied"));
    }
    // Two forms opened at version 7: the first save passes and stores 8, the second still carries
    // 7 and is refused.
    if (check == VersionCheck::againstEdited && stored.version != edited.version) {
      throw AppException(QStringLiteral("The business profile was changed on another device while you edited it. "
                                        "Check the details shown now and save again."),
                         QStringLiteral("profile-version-conflict"));
    }
    // A narrower check than the version: only the fields being saved must still hold the values
    // the form was read with, so a change elsewhere in the profile does not block the save.
    // Without readFrom nothing is compared.
    if (check == VersionCheck::fieldsAsRead && readFrom) {
      // Both sides pass through BusinessProfile::toJson, so the comparison is between values in
      // the same form, not between raw stored fields and parsed ones.
      const ValueMap storedJson = stored.toJson();
      const ValueMap readJson = readFrom->toJson();
      for (const QString& field : fields) {
        if (storedJson.value(field) == readJson.value(field)) continue;
        throw AppException(QStringLiteral("The payment settings were changed on another device while you edited "
                                          "them. Check the details shown now and save again."),
                           QStringLiteral("settings-version-conflict"));
      }
    }
    // Decided by the type before the edit, because a business that is just changing its type may
    // still have a card to hide.
    const bool readCard = shouldReadMarketplaceForBusinessUpdate(stored.businessType);
    std::optional<MarketplaceBusiness> card;
    if (readCard) {
      // The card is read before the first tx.set, since Firestore transactions want all reads
      // ahead of the writes.
      const backend::DocumentSnapshot cardSnapshot = co_await tx.get(cardRef);
      if (cardSnapshot.exists) {
        ValueMap data = cardSnapshot.data;
        data.insert(QStringLiteral("businessId"), cardSnapshot.id);
        card = MarketplaceBusiness::fromJson(data);
      }
    }
    // Start from the stored profile so that a save never carries stale or
    // self-granted values of fields it does not edit.
    const ValueMap editedJson = edited.toJson();
    ValueMap mergedJson = stored.toJson();
    // Two results grow side by side: mergedJson is the full profile for the card and the caller,
    // write holds only what goes to the business document. Saving just "upiId" writes that key,
    // version and updatedAt, plus whatever extra adds.
    ValueMap write;
    for (const QString& field : fields) {
      mergedJson.insert(field, editedJson.value(field));
      write.insert(field, editedJson.value(field));
    }
    mergedJson.insert(QStringLiteral("country"), QStringLiteral("India"));
    // Parsing the merged map again gives a typed profile; the values set after it come from the
    // stored document or from this save, not from the form.
    BusinessProfile updated = BusinessProfile::fromJson(mergedJson);
    updated.businessId = stored.businessId;
    updated.country = QStringLiteral("India");
    updated.version = stored.version + 1;
    updated.updatedAt = now;
    // The country goes to the store only when the caller asked to save it, and then as the fixed
    // value and not as typed.
    if (write.contains(QStringLiteral("country"))) write.insert(QStringLiteral("country"), updated.country);
    write.insert(QStringLiteral("version"), updated.version);
    write.insert(QStringLiteral("updatedAt"), now.toTimestamp());
    // Applied last, so a key in extra replaces one of the same name set above. These values do not
    // appear in the returned profile, which is already built.
    for (const auto& [key, value] : extra) write.insert(key, value);
    tx.set(ref, std::move(write), backend::SetOptions::mergeAll());
    if (readCard) {
      if (shouldReadMarketplaceForBusinessUpdate(updated.businessType)) {
        // An existing card is always refreshed. A new one is created only once approval has been
        // requested, so a business at "not_requested" without a card stays without one.
        if (card || updated.approvalStatus != QLatin1String("not_requested")) {
          tx.set(cardRef, marketplaceBusinessFromProfile(updated, card).toJson(), backend::SetOptions::mergeAll());
        }
      } else if (card) {
        // A business that is no longer a wholesaler leaves the marketplace.
        ValueMap hide{{QStringLiteral("marketplaceVisible"), false},
                      {QStringLiteral("businessType"), updated.businessType}};
        // Merging touches only these two keys; the rest of the card stays stored.
        tx.set(cardRef, std::move(hide), backend::SetOptions::mergeAll());
      }
    }
    co_return updated;
  };
  BusinessProfile result;
  try {
    result = co_await store_->runTransaction(body);
  } catch (const BackendException& error) {
    rethrowOwnerRefusal(error, kOnlyOwnerEditsProfile);
  }
  co_return result;
}

QCoro::Task<BusinessProfile> SettingsFirestoreService::updateBranding(std::optional<QString> logoUrl,
                                                                      BusinessProfile profile) {
  // Only the logo group is handed on as fields, so other differences in the given profile are not
  // saved. The owner check and the version step of updateBusinessProfile apply here as well.
  profile.logoUrl = std::move(logoUrl);
  BusinessProfile result = co_await updateBusinessProfile(std::move(profile), ProfileFieldGroups::logo());
  co_return result;
}

QCoro::Task<BusinessProfile> SettingsFirestoreService::updateSignatureUrl(BusinessProfile profile,
                                                                          std::optional<QString> signatureUrl) {
  profile.signatureUrl = std::move(signatureUrl);
  BusinessProfile result = co_await updateBusinessProfile(std::move(profile), ProfileFieldGroups::signature());
  co_return result;
}

QCoro::Task<InvoiceSettings> SettingsFirestoreService::getInvoiceSettings() {
  const backend::DocumentReference ref = settingsDoc(QStringLiteral("invoice"));
  backend::DocumentSnapshot settings = co_await ref.get();
  // Shares invoiceSettingsOf with the live watch, so a single read and a watched value are worked
  // out the same way.
  QCoro::Task<InvoiceSettings> reading = invoiceSettingsOf(std::move(settings));
  InvoiceSettings result = co_await reading;
  co_return result;
}

backend::ListenerRegistration SettingsFirestoreService::watchInvoiceSettings(
    std::function<void(const InvoiceSettings&)> onNext, backend::ErrorListener onError) {
  // The mapping reads the profile and may still be running after the caller has let go of the
  // service, so the lambda holds a shared pointer to it. This needs the service itself to be owned
  // by a std::shared_ptr; otherwise shared_from_this throws.
  auto service = shared_from_this();
  auto map = [service](backend::DocumentSnapshot snapshot) -> QCoro::Task<InvoiceSettings> {
    return service->invoiceSettingsOf(std::move(snapshot));
  };
  return OrderedSnapshotWatch<InvoiceSettings>::start(settingsDoc(QStringLiteral("invoice")), std::move(map),
                                                      std::move(onNext), std::move(onError));
}

QCoro::Task<InvoiceSettings> SettingsFirestoreService::invoiceSettingsOf(backend::DocumentSnapshot settings) {
  // Invoice settings are combined with the business profile, read afresh each time. A missing
  // business therefore fails the call even when the settings document exists, while missing
  // settings are passed on as none.
  const BusinessProfile profile = co_await requiredProfile();
  co_return invoiceSettingsForBusiness(settings.exists ? std::optional<ValueMap>(settings.data) : std::nullopt,
                                       profile);
}

backend::ListenerRegistration SettingsFirestoreService::watchNotificationSettings(
    std::function<void(const NotificationSettings&)> onNext, backend::ErrorListener onError) {
  auto service = shared_from_this();
  auto map = [service](backend::DocumentSnapshot snapshot) -> QCoro::Task<NotificationSettings> {
    return service->notificationSettingsOf(std::move(snapshot));
  };
  // Listens to the user's own document only. The business-wide fallbacks are looked up when a
  // snapshot arrives and are not watched themselves.
  return OrderedSnapshotWatch<NotificationSettings>::start(
      store_->doc(QStringLiteral("users/%1/settings/notifications").arg(uid_)), std::move(map), std::move(onNext),
      std::move(onError));
}

// Takes the first document that exists, in this order: the user's own, the business's, the one
// under notification_settings, then the built-in defaults. Documents are not mixed: once the
// user's own exists, even with a single key, the others are not read.
QCoro::Task<NotificationSettings> SettingsFirestoreService::notificationSettingsOf(
    backend::DocumentSnapshot userSettings) {
  if (userSettings.exists) co_return NotificationSettings::fromJson(userSettings.data);
  const backend::DocumentReference businessSettings = settingsDoc(QStringLiteral("notifications"));
  const backend::DocumentSnapshot business = co_await businessSettings.get();
  if (business.exists) co_return NotificationSettings::fromJson(business.data);
  const backend::DocumentReference legacyRef =
      store_->doc(QStringLiteral("businesses/%1/notification_settings/main").arg(businessId_));
  const backend::DocumentSnapshot legacy = co_await legacyRef.get();
  if (legacy.exists) co_return NotificationSettings::fromJson(legacy.data);
  NotificationSettings allOn;
  co_return allOn;
}

// Writes to the user's document, the first place notificationSettingsOf looks, so from the first
// save on the business-wide settings no longer apply to this user. No transaction and no owner
// check are involved: the last save wins.
QCoro::Task<void> SettingsFirestoreService::saveNotificationSettings(NotificationSettings settings) {
  NotificationSettings stored = settings;
  stored.updatedAt = nowUtc();
  const backend::DocumentReference ref = store_->doc(QStringLiteral("users/%1/settings/notifications").arg(uid_));
  QCoro::Task<void> write = ref.set(stored.toJson(), backend::SetOptions::mergeAll());
  co_await write;
}

// Cleans the form first, replacing unsupported choices with defaults instead of refusing them. The
// transaction then checks owner and freshness and writes the settings document and the copies on
// the business together.
QCoro::Task<void> SettingsFirestoreService::saveInvoiceSettings(InvoiceSettings settings) {
  const DateTime now = nowUtc();
  InvoiceSettings form = settings;
  form.invoicePrefix = normalizedPrefix(settings.invoicePrefix);
  form.termsAndConditions = settings.termsAndConditions.trimmed();
  if (!InvoiceTemplateIds::isValid(form.defaultInvoiceTemplateId))
    form.defaultInvoiceTemplateId = QStringLiteral("clean_retail_invoice");
  if (!InvoicePaperSizes::isValid(form.defaultPaperSize)) form.defaultPaperSize = InvoicePaperSizes::a4;
  if (!InvoiceDateFormats::isValid(form.invoiceDateFormat)) form.invoiceDateFormat = InvoiceDateFormats::defaultFormat;
  if (!BusinessCurrencyCodes::isValid(form.currencyCode)) form.currencyCode = QStringLiteral("INR");
  // 400 days become 365, and a negative number becomes 0.
  form.defaultDueDays = std::clamp<std::int64_t>(form.defaultDueDays, 0, 365);
  form.primaryColorHex = InvoicePrimaryColors::isValidHex(form.primaryColorHex) ? form.primaryColorHex.toUpper()
                                                                                  : QStringLiteral("#2563EB");
  form.defaultTaxPercentage = roundMoney(form.defaultTaxPercentage);
  form.updatedAt = now;
  form.updatedBy = uid_;
  const backend::DocumentReference ref = businessRef();
  const backend::DocumentReference settingsRef = settingsDoc(QStringLiteral("invoice"));
  const QString uid = uid_;
  // Read from the untouched argument: form.updatedAt already holds the time of this save and would
  // never match the stored one.
  const std::optional<DateTime> editedFrom = settings.updatedAt;
  auto body = [ref, settingsRef, uid, now, form, editedFrom](backend::Transaction& tx) -> QCoro::Task<void> {
    const backend::DocumentSnapshot snapshot = co_await tx.get(ref);
    if (!snapshot.exists) failBusinessNotFound();
    const BusinessProfile profile = profileFromSnapshot(snapshot);
    ensureSettingsOwner(profile, uid);
    const backend::DocumentSnapshot current = co_await tx.get(settingsRef);
    refuseStaleSettingsSave(current.exists, current.exists ? InvoiceSettings::fromJson(current.data).updatedAt : std::nullopt,
                            editedFrom, "invoice");
    InvoiceSettings stored = form;
    // The currency is governed by the business profile, so its code replaces the one in the form.
    stored.currencyCode = profile.currencyCode;
    // Written without merging, so the document is replaced as a whole and keys that toJson does
    // not produce are dropped.
    tx.set(settingsRef, stored.toJson());
    // The business document repeats the prefix and the terms, and the same transaction keeps both
    // places equal. Raising the version makes a profile form opened earlier fail its againstEdited
    // check instead of saving over this change.
    ValueMap business{{QStringLiteral("invoicePrefix"), stored.invoicePrefix},
                      {QStringLiteral("termsAndConditions"), stored.termsAndConditions},
                      {QStringLiteral("updatedAt"), now.toTimestamp()},
                      {QStringLiteral("version"), profile.version + 1}};
    tx.set(ref, std::move(business), backend::SetOptions::mergeAll());
  };
  try {
    // Only store errors are translated here: a denied read becomes the owner message for settings,
    // and others pass through unchanged.
    co_await store_->runTransaction(body);
  } catch (const BackendException& error) {
    rethrowOwnerRefusal(error, kOnlyOwnerEditsSettings);
  }
}

backend::ListenerRegistration SettingsFirestoreService::watchInventorySettings(
    std::function<void(const InventorySettings&)> onNext, backend::ErrorListener onError) {
  return settingsDoc(QStringLiteral("inventory"))
      .onSnapshot(
          [onNext = std::move(onNext)](const backend::DocumentSnapshot& snapshot) {
            // A missing document is reported as default-constructed settings, so the receiver
            // always gets a usable value.
            onNext(snapshot.exists ? InventorySettings::fromJson(snapshot.data) : InventorySettings{});
          },
          std::move(onError));
}

QCoro::Task<void> SettingsFirestoreService::saveInventorySettings(InventorySettings settings) {
  // Starts from defaults and copies over only the fields handled here, so nothing else in the
  // argument reaches the store.
  InventorySettings form;
  form.defaultCategory = ProductCategories::isSupported(settings.defaultCategory) ? settings.defaultCategory
                                                                                   : QStringLiteral("hardware");
  form.defaultUnit =
      ProductUnits::isSupported(settings.defaultUnit) ? settings.defaultUnit : QStringLiteral("piece");
  // A negative limit such as -3 is stored as 0; there is no upper bound.
  form.defaultMinimumStockAlert = std::max<std::int64_t>(0, settings.defaultMinimumStockAlert);
  form.updatedAt = nowUtc();
  form.updatedBy = uid_;
  const backend::DocumentReference ref = businessRef();
  const backend::DocumentReference settingsRef = settingsDoc(QStringLiteral("inventory"));
  const QString uid = uid_;
  // The time the form was read with, kept apart because form.updatedAt is already the new one.
  const std::optional<DateTime> editedFrom = settings.updatedAt;
  auto body = [ref, settingsRef, uid, form, editedFrom](backend::Transaction& tx) -> QCoro::Task<void> {
    const backend::DocumentSnapshot snapshot = co_await tx.get(ref);
    if (!snapshot.exists) failBusinessNotFound();
    // The business is read only to check its owner. Unlike an invoice save, this one leaves the
    // business document and its version alone, so open profile forms stay valid.
    ensureSettingsOwner(profileFromSnapshot(snapshot), uid);
    const backend::DocumentSnapshot current = co_await tx.get(settingsRef);
    refuseStaleSettingsSave(current.exists,
                            current.exists ? InventorySettings::fromJson(current.data).updatedAt : std::nullopt,
                            editedFrom, "inventory");
    // Replaces the whole document, as the invoice save does with its own.
    tx.set(settingsRef, form.toJson());
  };
  try {
    co_await store_->runTransaction(body);
  } catch (const BackendException& error) {
    rethrowOwnerRefusal(error, kOnlyOwnerEditsSettings);
  }
}

// Returns the stored counter fields unparsed, read once and not watched. None means that no
// counter document exists yet; this call does not create one.
QCoro::Task<std::optional<ValueMap>> SettingsFirestoreService::readInvoiceCounter() {
  const backend::DocumentReference ref =
      store_->doc(QStringLiteral("businesses/%1/bill_counters/main").arg(businessId_));
  const backend::DocumentSnapshot snapshot = co_await ref.get();
  if (!snapshot.exists) co_return std::nullopt;
  co_return snapshot.data;
}

}  // namespace zk
