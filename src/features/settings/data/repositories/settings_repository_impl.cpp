/*
 * Checks settings and business profile changes before they reach the settings service, and handles
 * the logo and signature files that belong to the profile. The saving methods first ask the
 * network guard, then apply their field rules, and only then write, so a refused value changes
 * nothing. Watch methods pass their listeners straight to the service. File changes run in a fixed
 * order: upload, profile update, then removal of the old file.
 */
#include "features/settings/data/repositories/settings_repository_impl.h"

#include <QDebug>
#include <QLocale>

#include "core/constants/product_units.h"
#include "core/sync/cache_scope.h"
#include "core/utils/validators.h"
#include "features/billing/domain/services/invoice_numbering.h"
#include "shared/models/app_exception.h"
#include "shared/models/business_currency.h"
#include "shared/models/invoice_formats.h"
#include "shared/models/invoice_template_ids.h"
#include "shared/models/product_categories.h"

namespace zk {

namespace {

// A validation result holds a message when the check failed and is empty when it passed.
void failIfInvalid(const ValidationResult& message) {
  if (message) throw AppException(*message, QStringLiteral("validation-failed"));
}

// Marked as not returning, so it can end a guard. It takes the code before the message, the
// reverse of the AppException constructor.
[[noreturn]] void failWith(const char* code, const char* message) {
  throw AppException(QString::fromUtf8(message), QString::fromUtf8(code));
}

// Optional fields go through here so that a cleared or blank input is kept as no value, not as an
// empty string.
std::optional<QString> trimmedOrNone(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// The counter's last serial for year: a whole number (fractions cut),
// anything else or another year counts as 0.
std::int64_t lastSerialForYear(const std::optional<ValueMap>& counter, const QString& year) {
  if (!counter) return 0;
  const Value& financialYear = counter->value(QStringLiteral("financialYear"));
  if (financialYear.isNull()) return 0;
  // The year may be stored as text or as a number; both are compared as text, so 2025 and "2025"
  // are the same year.
  const QString storedYear =
      financialYear.isString() ? financialYear.toString() : QString::number(financialYear.toInt());
  // Numbering restarts with each year: a counter at 57 for 2024 gives 57 when 2024 is asked for,
  // but 0 for 2025.
  if (storedYear != year) return 0;
  const Value& current = counter->value(QStringLiteral("currentNumber"));
  return current.isNumber() ? current.toInt() : 0;
}

}  // namespace

// The sentence tells the user which action needed a connection, so each caller passes its own.
QCoro::Task<void> SettingsRepositoryImpl::ensureOnline(QString sentence) {
  co_await network_->requireOnlineAction(std::move(sentence));
}

QCoro::Task<InvoiceSettings> SettingsRepositoryImpl::getInvoiceSettings() {
  InvoiceSettings settings = co_await service_->getInvoiceSettings();
  co_return settings;
}

QCoro::Task<void> SettingsRepositoryImpl::saveInvoiceSettings(InvoiceSettings settings) {
  co_await ensureOnline(QStringLiteral("Internet is required to save invoice settings."));
  // The rules run in order and the first failure is the one reported. Spaces around the text do
  // not count towards the length.
  failIfInvalid(Validators::requiredTextLength(settings.invoicePrefix.trimmed(), QStringLiteral("Invoice prefix"), 10));
  failIfInvalid(Validators::requiredTextLength(settings.termsAndConditions.trimmed(),
                                               QStringLiteral("Terms and conditions"), 2000));
  // The validator takes text, so the number is written with the fewest digits that still identify
  // it: 12.5 becomes "12.5", with no rounding tail that could upset the check.
  failIfInvalid(Validators::percentage(QString::number(settings.defaultTaxPercentage, 'g',
                                                       QLocale::FloatingPointShortest),
                                       QStringLiteral("Default tax percentage")));
  if (!InvoiceTemplateIds::isValid(settings.defaultInvoiceTemplateId))
    failWith("invalid-invoice-template", "Selected invoice template is not available.");
  if (!InvoicePaperSizes::isValid(settings.defaultPaperSize))
    failWith("invalid-invoice-paper-size", "Selected invoice paper size is not available.");
  if (!InvoiceDateFormats::isValid(settings.invoiceDateFormat))
    failWith("invalid-invoice-date-format", "Selected invoice date format is not available.");
  // Both ends are allowed: 0 and 365 pass, -1 and 366 are refused.
  if (settings.defaultDueDays < 0 || settings.defaultDueDays > 365)
    failWith("invalid-default-due-days", "Default due days must be between 0 and 365.");
  if (!BusinessCurrencyCodes::isValid(settings.currencyCode))
    failWith("invalid-invoice-currency", "Selected invoice currency is not available.");
  if (!InvoicePrimaryColors::isValidHex(settings.primaryColorHex))
    failWith("invalid-primary-color", "Primary color must be a valid hex color.");
  // Copied now because the settings are moved into the save call, while the id is still needed for
  // the local key.
  const QString templateId = settings.defaultInvoiceTemplateId;
  co_await service_->saveInvoiceSettings(std::move(settings));
  // The settings are stored; a failing local mirror must not turn that into
  // a reported failure. The template picker re-reads the backend anyway.
  try {
    co_await localStorage_->writeString(CacheKeys::invoiceTemplateDefault(businessId_), templateId);
    // Once the key of this business is written, the key that names no business is cleared, so that
    // it does not linger beside the scoped one.
    co_await localStorage_->writeString(LocalStorageKeys::defaultInvoiceTemplateId, std::nullopt);
  } catch (const std::exception& error) {
    qWarning() << "Invoice settings saved, but the local template key could not be written:" << error.what();
  }
}

// Only reads the counter and reserves nothing, so repeated previews give the same number until the
// counter itself moves on.
QCoro::Task<QString> SettingsRepositoryImpl::getNextInvoiceNumberPreview(InvoiceSettings settings) {
  const std::optional<ValueMap> counter = co_await service_->readInvoiceCounter();
  // The year is taken in UTC. At 03:00 on 1 January in a zone 5:30 ahead, it is still 21:30 on 31
  // December in UTC, and the preview uses the old year.
  const int year = service_->nowUtc().toQDateTime().toUTC().date().year();
  // A missing counter or one from another year counts as 0, so the first number is 1; a last
  // serial of 57 gives 58.
  const std::int64_t next = lastSerialForYear(counter, QString::number(year)) + 1;
  co_return formatInvoiceNumber(SettingsFirestoreService::normalizedPrefix(settings.invoicePrefix), year, next);
}

backend::ListenerRegistration SettingsRepositoryImpl::watchInventorySettings(
    std::function<void(const InventorySettings&)> onNext, backend::ErrorListener onError) {
  return service_->watchInventorySettings(std::move(onNext), std::move(onError));
}

QCoro::Task<void> SettingsRepositoryImpl::saveInventorySettings(InventorySettings settings) {
  co_await ensureOnline(QStringLiteral("Internet is required to save inventory settings."));
  if (!ProductCategories::isSupported(settings.defaultCategory))
    failWith("invalid-default-category", "Select a valid default product category.");
  if (!ProductUnits::isSupported(settings.defaultUnit))
    failWith("invalid-default-unit", "Select a valid default product unit.");
  // Both limits are included, so 0 and 999999 are accepted.
  if (settings.defaultMinimumStockAlert < 0 || settings.defaultMinimumStockAlert > 999999)
    failWith("invalid-default-minimum-stock", "Default minimum stock must be between 0 and 999999.");
  co_await service_->saveInventorySettings(std::move(settings));
}

backend::ListenerRegistration SettingsRepositoryImpl::watchInvoiceSettings(
    std::function<void(const InvoiceSettings&)> onNext, backend::ErrorListener onError) {
  return service_->watchInvoiceSettings(std::move(onNext), std::move(onError));
}

backend::ListenerRegistration SettingsRepositoryImpl::watchNotificationSettings(
    std::function<void(const NotificationSettings&)> onNext, backend::ErrorListener onError) {
  return service_->watchNotificationSettings(std::move(onNext), std::move(onError));
}

QCoro::Task<void> SettingsRepositoryImpl::saveNotificationSettings(NotificationSettings settings) {
  co_await ensureOnline(QStringLiteral("Internet is required to save notification settings."));
  QCoro::Task<void> save = service_->saveNotificationSettings(std::move(settings));
  co_await save;
}

backend::ListenerRegistration SettingsRepositoryImpl::watchBusinessProfileDocument(
    std::function<void(const std::optional<BusinessProfileDocument>&)> onNext, backend::ErrorListener onError) {
  return service_->watchBusinessProfileDocument(std::move(onNext), std::move(onError));
}

backend::ListenerRegistration SettingsRepositoryImpl::watchBusinessProfile(
    std::function<void(const std::optional<BusinessProfile>&)> onNext, backend::ErrorListener onError) {
  return service_->watchBusinessProfile(std::move(onNext), std::move(onError));
}

QCoro::Task<BusinessProfile> SettingsRepositoryImpl::updateBusinessProfile(BusinessProfile profile, ValueMap extra) {
  co_await ensureOnline(QStringLiteral("Internet is required to save business profile."));
  // No field rules are applied here. The editor's field group goes to the service together with
  // the extra values, and the version check is made against the edited profile.
  BusinessProfile saved =
      co_await service_->updateBusinessProfile(std::move(profile), ProfileFieldGroups::editor(), std::move(extra),
                                               SettingsFirestoreService::VersionCheck::againstEdited);
  co_return saved;
}

QCoro::Task<BusinessProfile> SettingsRepositoryImpl::updatePaymentDetails(QString accountNumber, QString bankName,
                                                                          QString ifscCode, BusinessProfile profile,
                                                                          QString upiId) {
  co_await ensureOnline(QStringLiteral("Internet is required to save payment settings."));
  // The UPI id is the one required field; the bank details below have limits but may be left
  // blank.
  failIfInvalid(Validators::requiredUpiId(upiId));
  failIfInvalid(Validators::textLength(bankName.trimmed(), QStringLiteral("Bank name"), 100));
  failIfInvalid(Validators::textLength(accountNumber.trimmed(), QStringLiteral("Account number"), 34));
  // Upper-cased before the check and before storing, so " abcd0123456 " is both checked and saved
  // as "ABCD0123456".
  const QString ifsc = ifscCode.trimmed().toUpper();
  // A blank code skips the format check and is later stored as no value.
  if (!ifsc.isEmpty()) failIfInvalid(Validators::ifscCode(ifsc));
  // Must be copied before the fields below are overwritten: the service receives it beside the
  // edited profile as the state the user started from.
  const BusinessProfile readFrom = profile;
  profile.upiId = upiId.trimmed();
  profile.bankName = trimmedOrNone(bankName);
  profile.accountNumber = trimmedOrNone(accountNumber);
  profile.ifscCode = trimmedOrNone(ifsc);
  QCoro::Task<BusinessProfile> update =
      service_->updateBusinessProfile(std::move(profile), ProfileFieldGroups::payment(), ValueMap(),
                                      SettingsFirestoreService::VersionCheck::fieldsAsRead, readFrom);
  BusinessProfile saved = co_await update;
  co_return saved;
}

QCoro::Task<std::optional<BusinessProfile>> SettingsRepositoryImpl::uploadLogoFile(BusinessProfile profile,
                                                                                   QString filePath) {
  co_await ensureOnline(QStringLiteral("Internet is required to upload business logo."));
  // The new file is uploaded before the profile changes, so a failed upload leaves the profile and
  // its current logo untouched.
  const BusinessFileUploadResult upload = co_await uploads_->uploadBusinessLogo(businessId_, filePath);
  // Taken before the profile is moved into the update, after which its logo address could no
  // longer be read.
  const std::optional<QString> oldUrl = profile.logoUrl;
  BusinessProfile saved = co_await service_->updateBranding(upload.downloadUrl, std::move(profile));
  // Comes last, because until the profile update has succeeded the stored profile may still point
  // to the old file.
  co_await uploads_->deleteOldFileIfDifferent(upload.storagePath, oldUrl);
  co_return saved;
}

QCoro::Task<std::optional<BusinessProfile>> SettingsRepositoryImpl::uploadSignatureBytes(BusinessProfile profile,
                                                                                         QByteArray bytes) {
  co_await ensureOnline(QStringLiteral("Go online to upload signature."));
  // Runs before the upload, so refused bytes are not sent. No result is looked at here; an
  // exception is what stops the upload.
  BusinessFileUploadService::validateSignatureBytes(bytes);
  const BusinessFileUploadResult upload = co_await uploads_->uploadSignatureBytes(businessId_, bytes);
  const std::optional<QString> oldUrl = profile.signatureUrl;
  BusinessProfile saved = co_await service_->updateSignatureUrl(std::move(profile), upload.downloadUrl);
  // The path of the new upload goes along with the old address, so the service can tell whether
  // they are the same file.
  co_await uploads_->deleteOldFileIfDifferent(upload.storagePath, oldUrl);
  co_return saved;
}

QCoro::Task<std::optional<BusinessProfile>> SettingsRepositoryImpl::clearSignature(BusinessProfile profile) {
  co_await ensureOnline(QStringLiteral("Go online to upload signature."));
  // With no signature set, the given profile comes back unchanged and neither the service nor the
  // file store is called.
  if (!profile.signatureUrl || profile.signatureUrl->trimmed().isEmpty()) co_return profile;
  const std::optional<QString> oldUrl = profile.signatureUrl;
  // The address is cleared first and the file deleted afterwards, so the profile does not point to
  // a deleted file if the second step fails.
  BusinessProfile saved = co_await service_->updateSignatureUrl(std::move(profile), std::nullopt);
  co_await uploads_->deleteFileUrl(businessId_, oldUrl);
  co_return saved;
}

}  // namespace zk
