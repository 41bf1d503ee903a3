/*
 * Checks, stores and mirrors the edits of a business profile. save takes the picked category and
 * type from the state, or else from the loaded profile, validates the typed texts, builds the
 * edited record and sends it to the repository together with the extra fields. The stored record
 * then feeds the local business context and the final state. Checks signal failure by throwing,
 * and save turns whatever was thrown into the state's error.
 */
#include "features/settings/domain/providers/business_profile_edit_controller.h"

#include <QDebug>

#include "core/errors/error_handler.h"
#include "core/utils/validators.h"
#include "shared/models/business_categories.h"
#include "shared/models/business_types.h"

namespace zk {

namespace {

// A set result is the message of a failed check; an unset one means the check passed.
void failEditIfInvalid(const ValidationResult& message) {
  if (message) throw AppException(*message, QStringLiteral("validation-failed"));
}

// Tests for empty only, so callers trim first: "  " is trimmed to "" and becomes none.
std::optional<QString> blankAsNone(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

bool operator==(const BusinessProfileEditState& a, const BusinessProfileEditState& b) {
  // Errors count as equal when message and code match. Comparing has_value first means b.error is
  // read only when both are set.
  const bool sameError = a.error.has_value() == b.error.has_value() &&
                         (!a.error || (a.error->message == b.error->message && a.error->code == b.error->code));
  return a.isLoading == b.isLoading && a.selectedCategory == b.selectedCategory &&
         a.selectedBusinessType == b.selectedBusinessType && sameError && a.savedProfile == b.savedProfile;
}

// A value that is not a map gives the defaults, and a key that is missing or not a boolean keeps
// its own default. For example, {"phoneCalls": false, "email": "yes"} reads as phone calls off,
// WhatsApp on and email off.
BusinessContactPreferences BusinessContactPreferences::fromJson(const Value& value) {
  BusinessContactPreferences preferences;
  if (!value.isMap()) return preferences;
  const ValueMap& map = value.asMap();
  const auto flag = [&map](const char* key, bool fallback) {
    const Value& stored = map.value(QString::fromUtf8(key));
    return stored.isBool() ? stored.toBool() : fallback;
  };
  preferences.phoneCalls = flag("phoneCalls", preferences.phoneCalls);
  preferences.whatsApp = flag("whatsApp", preferences.whatsApp);
  preferences.email = flag("email", preferences.email);
  return preferences;
}

ValueMap BusinessContactPreferences::toJson() const {
  return ValueMap{{QStringLiteral("phoneCalls"), phoneCalls},
                  {QStringLiteral("whatsApp"), whatsApp},
                  {QStringLiteral("email"), email}};
}

void BusinessProfileEditController::validateInput(const BusinessProfileEditInput& input, const QString& category,
                                                  const QString& businessType) {
  // The order of the checks decides which message the user sees, since the first failure throws.
  // With an empty business name and a bad pincode, only the name is reported.
  failEditIfInvalid(Validators::requiredTextLength(input.businessName.trimmed(), QStringLiteral("Business name"), 120));
  failEditIfInvalid(Validators::requiredTextLength(input.ownerName.trimmed(), QStringLiteral("Owner name"), 100));
  failEditIfInvalid(Validators::requiredPhoneForCountry(input.phone, input.country));
  // The email is optional: a blank one skips both checks and is later stored as none.
  if (!input.email.trimmed().isEmpty()) {
    failEditIfInvalid(Validators::textLength(input.email.trimmed(), QStringLiteral("Email"), 254));
    failEditIfInvalid(Validators::email(input.email));
  }
  if (!BusinessCategories::isSupported(category)) failEditIfInvalid(QStringLiteral("Select a valid business category"));
  if (!BusinessTypes::isSupported(businessType)) failEditIfInvalid(QStringLiteral("Select a valid business type"));
  failEditIfInvalid(Validators::gstNumber(input.gstNumber));
  failEditIfInvalid(Validators::requiredTextLength(input.address.trimmed(), QStringLiteral("Address"), 150));
  failEditIfInvalid(Validators::requiredTextLength(input.city.trimmed(), QStringLiteral("City"), 60));
  failEditIfInvalid(Validators::requiredTextLength(input.state.trimmed(), QStringLiteral("State"), 60));
  // The length is checked before the pincode format, so an overlong text gets the length message.
  failEditIfInvalid(Validators::requiredTextLength(input.pincode.trimmed(), QStringLiteral("Pincode"), 20));
  failEditIfInvalid(Validators::requiredPincode(input.pincode));
}

BusinessProfile BusinessProfileEditController::editedProfile(const BusinessProfile& loaded,
                                                             const BusinessProfileEditInput& input,
                                                             const QString& category, const QString& businessType) {
  // Starting from a copy of the loaded profile keeps the fields the editor does not show, such as
  // the business id, unchanged in the update.
  BusinessProfile edited = loaded;
  edited.businessName = input.businessName.trimmed();
  edited.ownerName = input.ownerName.trimmed();
  edited.phone = input.phone.trimmed();
  edited.email = blankAsNone(input.email.trimmed());
  // Stored in upper case whatever was typed: " 27abc " becomes "27ABC", and a blank text becomes
  // none.
  edited.gstNumber = blankAsNone(input.gstNumber.toUpper().trimmed());
  edited.category = category;
  edited.businessType = businessType;
  edited.address = input.address.trimmed();
  edited.city = input.city.trimmed();
  edited.state = input.state.trimmed();
  edited.pincode = input.pincode.trimmed();
  edited.country = QStringLiteral("India");
  return edited;
}

// These travel beside the profile in the same update call. Here a blank licence text is kept as an
// empty string, not as none, and the language goes through as picked.
ValueMap BusinessProfileEditController::extraFields(const BusinessProfileEditInput& input) {
  return ValueMap{{QStringLiteral("fssaiNumber"), input.fssaiNumber.trimmed()},
                  {QStringLiteral("preferredLanguage"), input.preferredLanguage},
                  {QStringLiteral("contactPreferences"), input.contactPreferences.toJson()}};
}

void BusinessProfileEditController::updateBusinessType(const QString& type) {
  BusinessProfileEditState next = state();
  next.selectedBusinessType = type;
  // The error and saved profile belong to the last save, so a new pick clears them; otherwise an
  // old outcome would be shown beside an unsaved choice.
  next.error.reset();
  next.savedProfile.reset();
  setState(std::move(next));
}

void BusinessProfileEditController::updateCategory(const QString& category) {
  BusinessProfileEditState next = state();
  next.selectedCategory = category;
  next.error.reset();
  next.savedProfile.reset();
  setState(std::move(next));
}

QCoro::Task<void> BusinessProfileEditController::save(BusinessProfile loaded, BusinessProfileEditInput input) {
  // The flag is tested and set before the first await, so a second save started meanwhile returns
  // without doing anything.
  if (state().isLoading) co_return;
  {
    BusinessProfileEditState saving = state();
    saving.isLoading = true;
    saving.error.reset();
    saving.savedProfile.reset();
    setState(std::move(saving));
  }
  // Both choices are fixed here, before any await. A pick made while the save runs does not enter
  // it; on success the stored values replace that pick, on failure it stays.
  const QString category = state().selectedCategory.value_or(loaded.category);
  const QString businessType = state().selectedBusinessType.value_or(loaded.businessType);
  std::exception_ptr failure;
  std::optional<BusinessProfile> stored;
  try {
    // Runs before the repository is loaded, so invalid input costs no backend work.
    validateInput(input, category, businessType);
    const BusinessProfile edited = editedProfile(loaded, input, category, businessType);
    QCoro::Task<std::shared_ptr<SettingsRepository>> loading = loader_();
    std::shared_ptr<SettingsRepository> repository = co_await loading;
    QCoro::Task<BusinessProfile> update = repository->updateBusinessProfile(edited, extraFields(input));
    BusinessProfile saved = co_await update;
    // From here on the save counts as done, whatever happens to the local context.
    stored = saved;
    // The profile is stored: a failing local mirror is logged, not reported
    // as a failed save.
    try {
      QCoro::Task<void> context = localStorage_->saveBusinessContext(saved.businessId, saved.category,
                                                                     saved.currencyCode, saved.businessName,
                                                                     saved.businessType);
      co_await context;
    } catch (const std::exception& error) {
      qWarning() << "Business profile saved, but the local business context could not be written:" << error.what();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // The state is read afresh, because it may have changed during the awaits.
  BusinessProfileEditState done = state();
  done.isLoading = false;
  // Success is judged by the stored profile and not by the failure, so even an exception the inner
  // catch does not take cannot turn a stored profile into a failed save.
  if (stored) {
    done.error.reset();
    done.selectedCategory = stored->category;
    done.selectedBusinessType = stored->businessType;
    done.savedProfile = stored;
  } else {
    done.error = ErrorHandler::handle(failure);
  }
  setState(std::move(done));
}

}  // namespace zk
