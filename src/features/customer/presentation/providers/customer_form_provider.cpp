/*
 * Turns the input of the customer form into a stored customer and reports the result through the
 * observed state. A save runs in a fixed order: sign-in check, validation, photo upload,
 * buildCustomer, repository write, and last the removal of the photo it replaced. A failure after
 * the upload removes the new photo instead and leaves the stored one alone. loadCustomer is a
 * separate path that fills the state for an edit opened by id. Both coroutines work on copies of
 * the shared pointers and check that the controller still exists before they publish.
 */
#include "features/customer/presentation/providers/customer_form_provider.h"

#include <QDebug>
#include <QPointer>
#include <QUuid>

#include "core/constants/storage_paths.h"
#include "core/errors/error_handler.h"
#include "core/utils/validators.h"
#include "platform/error_text.h"
#include "shared/models/document_fields.h"

namespace zk {

namespace {

// Blank text becomes none, so an optional field left empty reaches the customer as absent and not
// as an empty string: " Pune " gives "Pune", three spaces give none.
std::optional<QString> trimmedOrNone(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// Text that is blank or does not parse counts as 0, without an error. A typing mistake therefore
// has to be caught by validate before buildCustomer gets here.
double decimalOrZero(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0.0;
  return fields::parseDecimal(trimmed).value_or(0.0);
}

// Compares the text exactly, without trimming. A stored note of 620 characters passes an edit that
// leaves it alone, but changing one character brings it under the 500 limit in validate.
bool hasUnchangedOriginalNotes(const CustomerFormInput& input) {
  return input.isEdit() && input.storedNotes && input.notes == *input.storedNotes;
}

QString effectiveNotes(const CustomerFormInput& input) {
  return hasUnchangedOriginalNotes(input) ? *input.storedNotes : input.notes;
}

}  // namespace

CustomerFormController::CustomerFormController(Dependencies dependencies) : deps_(std::move(dependencies)) {}

DateTime CustomerFormController::nowUtc() const {
  const Clock& clock = deps_.clock ? *deps_.clock : defaultClock();
  return DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros(), true);
}

void CustomerFormController::clearError() {
  CustomerFormState next = state();
  next.error.reset();
  setState(std::move(next));
}

// The rules run one after the other and are skipped once m holds a message, so the first failure
// wins.
std::optional<QString> CustomerFormController::validate(const CustomerFormInput& in) {
  std::optional<QString> m = Validators::requiredTextLength(in.name, QStringLiteral("Customer name"), 100);
  if (!m) m = Validators::requiredPhone(in.phone);
  if (!m) m = Validators::email(in.email);
  if (!m) m = Validators::phone(in.alternatePhone);
  if (!m) m = Validators::gstNumber(in.gstin, false);
  if (!m) m = Validators::textLength(in.customerType, QStringLiteral("Customer type"), 50);
  if (!m) m = Validators::textLength(in.businessName, QStringLiteral("Business name"), 120);
  if (!m) m = Validators::requiredTextLength(in.address, QStringLiteral("Billing address"), 150);
  if (!m) m = Validators::requiredTextLength(in.city, QStringLiteral("City"), 60);
  if (!m) m = Validators::requiredTextLength(in.state, QStringLiteral("State"), 60);
  if (!m) m = Validators::requiredPincode(in.pincode);
  if (!m) m = Validators::generalMoney(in.creditLimitText, QStringLiteral("Credit limit"));
  // An edit ignores the opening balance, so its text is not checked there.
  if (!m && !in.isEdit()) m = Validators::generalMoney(in.openingBalanceText, QStringLiteral("Opening balance"));
  if (!m) m = Validators::textLength(in.paymentTerms, QStringLiteral("Payment terms"), 50);
  // Stored notes longer than today's limit may stay as they are.
  if (!m && !hasUnchangedOriginalNotes(in)) m = Validators::textLength(in.notes, QStringLiteral("Notes"), 500);
  if (!m && in.hasDefaultDiscount) m = Validators::percentage(in.defaultDiscountText, QStringLiteral("Discount percent"));
  return m;
}

Customer CustomerFormController::buildCustomer(const CustomerFormInput& in, const QString& customerId,
                                               const std::optional<QString>& imageUrl, const DateTime& savedAt) const {
  Customer c;
  c.customerId = customerId;
  c.businessId = in.businessId;
  c.name = in.name.trimmed();
  c.phone = in.phone.trimmed();
  c.email = trimmedOrNone(in.email);
  c.address = trimmedOrNone(in.address);
  c.alternatePhone = trimmedOrNone(in.alternatePhone);
  // One form of a GSTIN, whatever spacing and case it was typed in.
  c.gstin = trimmedOrNone(Validators::normalizeGst(in.gstin));
  c.customerType = in.customerType;
  c.businessName = trimmedOrNone(in.businessName);
  c.city = trimmedOrNone(in.city);
  c.state = trimmedOrNone(in.state);
  c.pincode = trimmedOrNone(in.pincode);
  c.creditLimit = decimalOrZero(in.creditLimitText);
  c.paymentTerms = trimmedOrNone(in.paymentTerms);
  c.notes = trimmedOrNone(effectiveNotes(in));
  c.hasDefaultDiscount = in.hasDefaultDiscount;
  c.defaultDiscountPercent = decimalOrZero(in.defaultDiscountText);
  // An edit carries the ledger amounts over from the customer the form was filled from, so saving
  // a new phone number leaves the balance alone. A new customer starts with the opening balance as
  // the amount due: "250" gives dueAmount 250 at version 1.
  if (in.isEdit()) {
    c.dueAmount = in.existingDueAmount.value_or(0.0);
    c.overdueAmount = in.existingOverdueAmount.value_or(0.0);
    c.paidAmountMonth = in.existingPaidAmountMonth.value_or(0.0);
    c.version = in.version;
  } else {
    c.dueAmount = decimalOrZero(in.openingBalanceText);
    c.version = 1;
  }
  c.isActive = true;
  c.isDeleted = false;
  c.imageUrl = imageUrl;
  // An edit keeps its creation time; for a new customer both times are the same savedAt.
  c.createdAt = in.createdAt.value_or(savedAt);
  c.updatedAt = savedAt;
  c.updatedBy = deps_.userId;
  return c;
}

QCoro::Task<CustomerFormController::Upload> CustomerFormController::uploadImage(CompressedUploadImage image,
                                                                                QString businessId,
                                                                                QString customerId) {
  // A fresh object per photo: the stored photo stays intact until the save
  // that replaces it has committed.
  const QString unique = QUuid::createUuid().toString(QUuid::Id128);
  const QString path = StoragePaths::customerAttachment(
      businessId, customerId + QLatin1Char('_') + unique + QLatin1Char('.') + image.extension);
  StorageMetadata metadata;
  metadata.contentType = image.contentType;
  metadata.customMetadata.insert(QStringLiteral("uploadedAt"), nowUtc().toIso8601String());
  metadata.customMetadata.insert(QStringLiteral("type"), QStringLiteral("customer_image"));
  metadata.customMetadata.insert(QStringLiteral("customerId"), customerId);
  auto storage = deps_.storage;
  co_await storage->putData(path, image.bytes, metadata);
  const QString url = co_await storage->getDownloadUrl(path);
  co_return Upload{path, url};
}

// Runs after the repository write. The stored photo goes when a new one was uploaded or when the
// user removed it (imageUrl is none). A failure is logged and swallowed, because the customer is
// already saved.
QCoro::Task<void> CustomerFormController::deleteStaleImage(std::optional<QString> imageUrl,
                                                           std::optional<Upload> uploaded,
                                                           std::optional<QString> storedImageUrl,
                                                           QString businessId) {
  const QString stored = storedImageUrl.value_or(QString()).trimmed();
  if (stored.isEmpty()) co_return;
  if (!uploaded && imageUrl) co_return;  // the stored photo is still the one shown
  auto storage = deps_.storage;
  std::exception_ptr failure;
  try {
    const QString storedPath = storage->pathFromUrl(stored);
    // A stored link is outside input: only this business's customer photos
    // are ever removed through it.
    const QString folder = StoragePaths::customerAttachment(businessId, QStringLiteral("x")).chopped(1);
    // With equal paths the upload has already overwritten the old object, and deleting it would
    // remove the new photo.
    const bool replacedInPlace = uploaded && storedPath == uploaded->path;
    if (!replacedInPlace && storedPath.startsWith(folder)) co_await storage->deleteByUrl(stored);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) qDebug().noquote() << "Replaced customer photo not deleted:" << errorText(failure);
}

QCoro::Task<void> CustomerFormController::loadCustomer(QString customerId) {
  QPointer<CustomerFormController> self(this);
  {
    CustomerFormState next = state();
    next.isLoadingCustomer = true;
    next.customerNotFound = false;
    setState(std::move(next));
  }
  std::optional<Customer> found;
  try {
    auto repository = deps_.repository;
    found = co_await repository->getCustomer(customerId);
  } catch (...) {
    // A read that threw leaves found empty, so it is reported like a missing customer.
    qDebug().noquote() << "Edited customer could not be read:" << errorText(std::current_exception());
  }
  if (!self) co_return;
  CustomerFormState next = state();
  next.isLoadingCustomer = false;
  next.loadedCustomer = found;
  next.customerNotFound = !found;
  setState(std::move(next));
}

QCoro::Task<void> CustomerFormController::save(CustomerFormInput input) {
  if (state().isSaving) co_return;
  {
    // isSaving goes up before the first await, which is what blocks a second save. Clearing the
    // earlier outcome keeps a failed save from being read as the last success.
    CustomerFormState next = state();
    next.isSaving = true;
    next.error.reset();
    next.savedCustomer.reset();
    next.successRoute.reset();
    setState(std::move(next));
  }
  QPointer<CustomerFormController> self(this);
  auto repository = deps_.repository;
  auto storage = deps_.storage;
  std::optional<Upload> uploaded;
  std::optional<Customer> saved;
  std::exception_ptr failure;
  try {
    if (deps_.userId.isEmpty()) {
      throw AppException(QStringLiteral("Please sign in again to save this customer."),
                         QStringLiteral("missing-auth-user"));
    }
    if (auto message = validate(input)) throw AppException(*message, QStringLiteral("validation-failed"));
    const DateTime savedAt = nowUtc();
    // The id is settled before the upload because the photo's path and the document both contain
    // it.
    const QString customerId = input.isEdit() ? *input.customerId
                               : deps_.newUuid ? deps_.newUuid()
                                               : QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<QString> imageUrl = input.currentImageUrl;
    if (input.newImage) {
      uploaded = co_await uploadImage(*input.newImage, input.businessId, customerId);
      imageUrl = uploaded->url;
    }
    const Customer customer = buildCustomer(input, customerId, imageUrl, savedAt);
    if (input.isEdit()) {
      saved = co_await repository->updateCustomer(customer);
    } else {
      saved = co_await repository->createCustomer(customer);
    }
    // Reached only once the write has succeeded; after a failed write the stored photo must
    // remain, since the document still points to it.
    co_await deleteStaleImage(imageUrl, uploaded, input.storedImageUrl, input.businessId);
  } catch (...) {
    failure = std::current_exception();
  }
  // C++ does not allow co_await inside a catch handler, so the failure is kept and the cleanup
  // happens here. uploaded is set only when uploadImage has finished.
  if (failure && uploaded) {
    std::exception_ptr cleanup;
    try {
      co_await storage->deleteByUrl(uploaded->url);
    } catch (...) {
      cleanup = std::current_exception();
    }
    if (cleanup) qDebug().noquote() << "Uploaded customer photo not removed:" << errorText(cleanup);
  }
  if (!self) co_return;
  // Read again after the awaits, so changes made to the state meanwhile are kept.
  CustomerFormState next = state();
  next.isSaving = false;
  if (failure) {
    next.error = ErrorHandler::handle(failure);
  } else {
    next.error.reset();
    next.savedCustomer = saved;
    next.successRoute = QStringLiteral("/customers");
  }
  setState(std::move(next));
}

}  // namespace zk
