/*
 * Turns the wizard's entries into a stored business and an account that is ready to use. A submit
 * validates, creates or updates the business, saves it as this device's active one, uploads the
 * images, marks the session ready and starts the sync, in that order. Progress lives in the
 * published state: once a business is stored, its profile stays there, so a submit after a later
 * failure updates that business instead of creating a second one. A failure along the way ends as
 * an error in the state and is not thrown to the caller.
 */
#include "features/business_setup/domain/providers/business_setup_controller.h"

#include <QRegularExpression>
#include <QUuid>

#include "core/errors/error_handler.h"
#include "core/utils/validators.h"
#include "platform/async/fire_and_forget.h"
#include "shared/models/business_categories.h"
#include "shared/models/business_currency.h"
#include "shared/models/business_types.h"

namespace zk {

namespace {

// Optional fields are stored as none rather than as empty text: three spaces give none, and "
// Patna " gives "Patna".
std::optional<QString> blankToNull(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// Parameters by value: the task outlives the caller.
QCoro::Task<void> startSyncSafely(std::function<QCoro::Task<void>(QString, QString, QString)> startSync,
                                  std::function<void(std::exception_ptr, QString)> recordError, QString uid,
                                  QString businessId, QString sessionId) {
  // Nobody awaits this task, so an exception is caught and handed to recordError here; a sync that
  // fails to start does not undo the finished setup.
  try {
    co_await startSync(uid, businessId, sessionId);
  } catch (...) {
    if (recordError) recordError(std::current_exception(), QStringLiteral("business_setup_sync_start_failed"));
  }
}

const QString kMissingUser = QStringLiteral("Please sign in again before completing business setup.");

}  // namespace

std::optional<QString> validateBusinessSetupInput(const BusinessSetupFormInput& input,
                                                  const std::optional<QString>& category,
                                                  const std::optional<QString>& businessType) {
  const std::vector<std::function<ValidationResult()>> rules{
      [&] { return Validators::requiredTextLength(input.businessName, QStringLiteral("Business name"), 120); },
      [&] { return Validators::requiredTextLength(input.ownerName, QStringLiteral("Owner name"), 100); },
      [&] { return Validators::requiredPhoneForCountry(input.phone, QStringLiteral("India")); },
      [&] { return Validators::email(input.email); },
      [&]() -> ValidationResult {
        if (!category || !BusinessCategories::isSupported(*category))
          return QStringLiteral("Select a valid business category");
        return std::nullopt;
      },
      [&]() -> ValidationResult {
        if (!businessType || !BusinessTypes::isSupported(*businessType))
          return QStringLiteral("Select a valid business type");
        return std::nullopt;
      },
      [&] { return Validators::gstNumber(input.gstNumber, false, input.state); },
      [&] { return Validators::requiredTextLength(input.invoicePrefix, QStringLiteral("Invoice prefix"), 10); },
      [&]() -> ValidationResult {
        if (!BusinessCurrencyCodes::isValid(input.currencyCode)) return QStringLiteral("Select a valid business currency");
        return std::nullopt;
      },
      [&] { return Validators::requiredTextLength(input.address, QStringLiteral("Address"), 150); },
      [&] { return Validators::requiredTextLength(input.city, QStringLiteral("City"), 60); },
      [&] { return Validators::requiredTextLength(input.state, QStringLiteral("State"), 60); },
      [&] { return Validators::requiredPostalCodeForCountry(input.pincode, QStringLiteral("India")); },
      [&] { return Validators::requiredUpiId(input.upiId); },
      [&] { return Validators::textLength(input.bankName, QStringLiteral("Bank name"), 100); },
      [&] { return Validators::textLength(input.accountNumber, QStringLiteral("Account number"), 34); },
      [&] { return Validators::ifscCode(input.ifscCode); },
      [&] {
        return Validators::requiredTextLength(input.termsAndConditions, QStringLiteral("Terms and conditions"), 2000);
      },
  };
  // The list order is the reporting order: with a bad business name and a bad e-mail, the message
  // about the name is returned and the e-mail rule does not run.
  for (const auto& rule : rules) {
    if (auto message = rule()) return message;
  }
  return std::nullopt;
}

// Fills in the two dependencies that have a default. businesses and localState are used without a
// null check and must be set; without auth a submit fails as signed out.
BusinessSetupController::BusinessSetupController(Dependencies dependencies) : deps_(std::move(dependencies)) {
  if (!deps_.clock) deps_.clock = &defaultClock();
  if (!deps_.newBusinessId) deps_.newBusinessId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

// A new choice also clears the result of the last submit, so an old error does not stay beside
// changed input. createdProfile is left in place, because the next submit must still know which
// business to update.
void BusinessSetupController::updateCategory(QString category) {
  BusinessSetupState next = state();
  next.selectedCategory = category;
  next.error.reset();
  next.isSuccess = false;
  next.successRoute.reset();
  setState(std::move(next));
}

void BusinessSetupController::updateBusinessType(QString businessType) {
  BusinessSetupState next = state();
  next.selectedBusinessType = businessType;
  next.error.reset();
  next.isSuccess = false;
  next.successRoute.reset();
  setState(std::move(next));
}

// Builds the complete record for a new business and for a retry alike. Logo, signature, version
// and creation time come from existing when there is one; the flags and the approval status get
// the same values in both cases.
BusinessProfile BusinessSetupController::profileFromInput(const QString& businessId, const QString& businessType,
                                                          const QString& category, const BusinessSetupFormInput& input,
                                                          const QString& ownerUid,
                                                          const std::optional<BusinessProfile>& existing) const {
  const DateTime now = DateTime::fromMicrosecondsSinceEpoch(deps_.clock->nowMicros(), true);
  BusinessProfile p;
  p.businessId = businessId;
  p.ownerUid = ownerUid;
  p.businessName = input.businessName.trimmed();
  p.ownerName = input.ownerName.trimmed();
  p.phone = Validators::normalizePhone(input.phone, QStringLiteral("India"));
  p.email = blankToNull(input.email);
  p.category = category;
  p.businessType = businessType;
  // Spaces inside the number go too, not just those at the ends: "22 aaaaa 0000a1z5" is stored as
  // "22AAAAA0000A1Z5". Blank input becomes none.
  QString gst = input.gstNumber;
  gst.remove(QRegularExpression(QStringLiteral("\\s")));
  p.gstNumber = blankToNull(gst.toUpper());
  p.address = input.address.trimmed();
  p.city = input.city.trimmed();
  p.state = input.state.trimmed();
  p.pincode = input.pincode.trimmed();
  p.upiId = input.upiId.trimmed();
  p.country = QStringLiteral("India");
  p.bankName = blankToNull(input.bankName);
  p.accountNumber = blankToNull(input.accountNumber);
  p.ifscCode = blankToNull(input.ifscCode.toUpper());
  p.invoicePrefix = input.invoicePrefix.trimmed().toUpper();
  p.currencyCode = BusinessCurrencyCodes::normalize(input.currencyCode);
  p.termsAndConditions = input.termsAndConditions.trimmed();
  // A retry builds the record anew from the form, which holds no links; without these two lines
  // the update would drop images already uploaded.
  p.logoUrl = existing ? existing->logoUrl : std::nullopt;
  p.signatureUrl = existing ? existing->signatureUrl : std::nullopt;
  p.stampUrl.reset();
  p.isActive = true;
  p.isDeleted = false;
  p.marketplaceVisible = false;
  p.approvalStatus = QStringLiteral("not_requested");
  p.version = existing ? existing->version : 1;
  p.createdAt = existing ? existing->createdAt : now;
  p.updatedAt = now;
  return p;
}

QCoro::Task<BusinessProfile> BusinessSetupController::createOrContinue(BusinessProfile profile, QString uid) {
  std::optional<AppException> alreadyCompleted;
  try {
    BusinessProfile created = co_await deps_.businesses->createBusinessProfile(profile);
    co_return created;
  } catch (const AppException& e) {
    if (e.codeOr() != QLatin1String("business-already-completed") || !deps_.store) throw;
    // co_await is not allowed inside a catch block, so the exception is kept and the lookup
    // happens after it. It is thrown again if the lookup finds nothing usable.
    alreadyCompleted = e;
  }
  // An earlier attempt committed although this client saw an error (or the
  // wizard was opened again): carry on with the business the user document
  // points at instead of failing every retry.
  const backend::DocumentSnapshot user = co_await deps_.store->doc(QStringLiteral("users/") + uid).get();
  const QString activeId = user.data.value(QStringLiteral("activeBusinessId")).toString();
  std::optional<BusinessProfile> existing;
  if (!activeId.isEmpty()) existing = co_await deps_.businesses->getBusinessProfile(activeId);
  // An empty id skips the read and leaves existing at none. A business owned by another uid is
  // refused as well, and the caller gets the original error in both cases.
  if (!existing || existing->ownerUid != uid) throw *alreadyCompleted;
  co_return *existing;
}

QCoro::Task<void> BusinessSetupController::activateBusinessContext(BusinessProfile profile) {
  // Read before saveBusinessContext stores the new business; afterwards the previous id would be
  // lost and businessScopeChanged could not compare the two.
  const std::optional<QString> previous = deps_.localState->readString(QStringLiteral("activeBusinessId"));
  if (deps_.businessScopeChanged) co_await deps_.businessScopeChanged(profile.businessId, previous);
  co_await deps_.localState->saveBusinessContext(profile.businessId, profile.category, profile.currencyCode,
                                                 profile.businessName, profile.businessType);
}

// Each image goes through upload, business update and state update before the next begins. If the
// signature upload fails, the state already holds the profile with the logo link, and the next
// submit carries that link on through profileFromInput.
QCoro::Task<BusinessProfile> BusinessSetupController::uploadBusinessAssets(BusinessSetupFormInput input,
                                                                         BusinessProfile profile) {
  if (input.logoFile && deps_.uploads) {
    const QString url = co_await deps_.uploads->uploadBusinessLogo(profile.businessId, *input.logoFile);
    BusinessProfile withLogo = profile;
    withLogo.logoUrl = url;
    profile = co_await deps_.businesses->updateBusinessProfile(withLogo);
    BusinessSetupState next = state();
    next.createdProfile = profile;
    setState(std::move(next));
  }
  if (input.signatureBytes && !input.signatureBytes->isEmpty() && deps_.uploads) {
    const QString url = co_await deps_.uploads->uploadSignatureBytes(profile.businessId, *input.signatureBytes);
    BusinessProfile withSignature = profile;
    withSignature.signatureUrl = url;
    profile = co_await deps_.businesses->updateBusinessProfile(withSignature);
    BusinessSetupState next = state();
    next.createdProfile = profile;
    setState(std::move(next));
  }
  BusinessProfile result = profile;
  co_return result;
}

// Throws when no session id is stored, which the submit turns into its error state. The business
// exists by then, so the following submit updates it.
void BusinessSetupController::publishReadyScope(const BusinessProfile& profile) {
  const QString sessionId = deps_.localState->readString(QStringLiteral("currentSessionId")).value_or(QString());
  if (sessionId.isEmpty()) {
    throw AppException(QStringLiteral("Your account session is incomplete. Please sign in again."),
                       QStringLiteral("missing-auth-session"));
  }
  if (!deps_.accountSession) return;
  // After a restart in the middle of setup the session starts signed out, and
  // a ready mark outside the initialising phase would be ignored.
  int generation = deps_.accountSession->generation();
  // beginInitialization answers the generation that markReady must carry; if the phase is already
  // initializing, the current number is used and no new run is started.
  if (deps_.accountSession->phase() != SignInAccountSession::Phase::initializing) {
    generation = deps_.accountSession->beginInitialization();
  }
  deps_.accountSession->markReady(profile.ownerUid, sessionId, profile.businessId, profile.category,
                                  profile.businessType, generation);
}

void BusinessSetupController::queuePostSetupTasks(const BusinessProfile& profile, const QString& uid) {
  const QString sessionId = deps_.localState->readString(QStringLiteral("currentSessionId")).value_or(QString());
  if (sessionId.isEmpty() || !deps_.startSync) return;
  auto startSync = deps_.startSync;
  auto recordError = deps_.recordError;
  const QString businessId = profile.businessId;
  fireAndForget(startSyncSafely(startSync, recordError, uid, businessId, sessionId));
}

QCoro::Task<void> BusinessSetupController::submitBusinessProfile(BusinessSetupFormInput input) {
  // No suspension lies between this check and setting isLoading, so a second call on the same
  // thread returns here while the first is still running.
  if (state().isLoading) co_return;
  {
    BusinessSetupState next = state();
    next.isLoading = true;
    next.error.reset();
    next.isSuccess = false;
    next.successRoute.reset();
    setState(std::move(next));
  }
  std::exception_ptr failure;
  try {
    const auto user = deps_.auth ? deps_.auth->currentUser() : std::nullopt;
    if (!user) throw AppException(kMissingUser, QStringLiteral("missing-auth-user"));
    const auto category = state().selectedCategory;
    const auto businessType = state().selectedBusinessType;
    // Past this check both optionals hold a supported value, which makes *category and
    // *businessType below valid.
    if (auto message = validateBusinessSetupInput(input, category, businessType)) {
      throw AppException(*message, QStringLiteral("validation-failed"));
    }
    BusinessProfile profile;
    // Decides between creating and updating. Suppose the first submit stores the business and the
    // logo upload then fails: the second finds createdProfile here and updates the same
    // businessId, with no new id drawn.
    const std::optional<BusinessProfile> earlier = state().createdProfile;
    if (!earlier) {
      const BusinessProfile fresh =
          profileFromInput(deps_.newBusinessId(), *businessType, *category, input, user->uid, std::nullopt);
      profile = co_await createOrContinue(fresh, user->uid);
    } else {
      const BusinessProfile again =
          profileFromInput(earlier->businessId, *businessType, *category, input, user->uid, earlier);
      profile = co_await deps_.businesses->updateBusinessProfile(again);
    }
    {
      // Published before activation and uploads, because a failure in those must leave the
      // business known to the next submit.
      BusinessSetupState next = state();
      next.businessId = profile.businessId;
      next.createdProfile = profile;
      setState(std::move(next));
    }
    co_await activateBusinessContext(profile);
    profile = co_await uploadBusinessAssets(input, profile);
    // Comes after the uploads, so a failed upload leaves the session as it was instead of marking
    // it ready.
    publishReadyScope(profile);
    queuePostSetupTasks(profile, user->uid);
    BusinessSetupState next = state();
    next.isLoading = false;
    next.isSuccess = true;
    next.businessId = profile.businessId;
    next.createdProfile = profile;
    next.successRoute = QStringLiteral("/dashboard");
    next.error.reset();
    setState(std::move(next));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (deps_.recordError) deps_.recordError(failure, QStringLiteral("business_setup_failed"));
    // Starts from the current state, so createdProfile and the two choices survive the failure and
    // the form can be submitted again.
    BusinessSetupState next = state();
    next.isLoading = false;
    next.error = ErrorHandler::handle(failure);
    setState(std::move(next));
  }
}

}  // namespace zk
