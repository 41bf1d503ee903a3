/*
 * Keeps two copies of the settings, the stored one and the edited draft, and takes them through
 * loading, editing, validation and saving. Loaded, edited and saved values all pass through
 * normalizeDraft, so comparing the copies shows real edits and not differences in form. A save
 * trims and validates the draft, writes it, and then makes the repository's answer the new value
 * of both copies. Nothing can be edited or saved until hydrate has filled them, directly or
 * through ensureDefaultSettings.
 */
#include "features/marketplace/presentation/providers/manage_marketplace_settings_controller.h"

#include <QRegularExpression>

#include <cmath>

#include "core/errors/error_handler.h"
#include "core/utils/validators.h"
#include "platform/value/json.h"

namespace zk {

ManageMarketplaceSettingsController::ManageMarketplaceSettingsController(
    std::shared_ptr<MarketplaceSettingsRepository> repository)
    : repository_(std::move(repository)) {}

// Brings fields that depend on each other into agreement. It works on its own copy and returns it,
// so the caller's value is untouched.
MarketplaceSettings ManageMarketplaceSettingsController::normalizeDraft(MarketplaceSettings s) {
  s.deliveryType = MarketplaceDeliveryTypes::normalize(s.deliveryType);
  s.packingChargeType = MarketplacePackingChargeTypes::normalize(s.packingChargeType);
  s.weeklyOffDay = MarketplaceWeeklyOffDays::normalize(s.weeklyOffDay);
  // Forced off whatever the store or an updater says, so setting it to true in a draft has no
  // effect.
  s.autoAcceptOrders = false;
  // Visibility needs approval. The flag is cleared, not remembered, so a later approval does not
  // switch it back on.
  if (s.approvalStatus != MarketplaceApprovalStatuses::approved) s.marketplaceVisible = false;
  // Only the switch is cleared and the amount stays: going to self pickup and back to delivery
  // leaves the charge off with its old fixedDeliveryCharge.
  if (s.deliveryType == MarketplaceDeliveryTypes::selfPickup) s.deliveryChargeEnabled = false;
  if (!s.gstEnabled) {
    s.pricesIncludeGst = false;
    s.showGstBreakup = false;
  }
  return s;
}

// Trimming waits until the save because normalizeDraft runs on every updateDraft and would strip
// the space just typed between two words.
MarketplaceSettings ManageMarketplaceSettingsController::normalizeForSave(MarketplaceSettings s) {
  s = normalizeDraft(std::move(s));
  for (QString* text : {&s.otherChargeName, &s.orderTerms, &s.deliveryNote, &s.paymentNote, &s.returnPolicyNote,
                        &s.openingTime, &s.closingTime})
    *text = text->trimmed();
  return s;
}

// Collects the errors of all fields instead of stopping at the first. Amounts are checked even
// while their switch is off, because they are saved with the rest.
MarketplaceFieldErrors ManageMarketplaceSettingsController::validate(const MarketplaceSettings& s) {
  // Needs two digits on both sides: "09:05" and "23:59" pass, "9:05" and "24:00" do not.
  static const QRegularExpression timePattern(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
  MarketplaceFieldErrors errors;
  const auto check = [&errors](const char* key, const std::optional<QString>& message) {
    if (message) errors.add(QString::fromLatin1(key), *message);
  };
  check("minimumOrderAmount", Validators::generalMoneyValue(s.minimumOrderAmount, QStringLiteral("Minimum order amount")));
  check("minimumOrderQuantity", Validators::intRange(QString::number(s.minimumOrderQuantity),
                                                     QStringLiteral("Minimum order quantity"), 1, 99999));
  if (!MarketplaceDeliveryTypes::isSupported(s.deliveryType))
    check("deliveryType", QStringLiteral("Select a valid delivery type."));
  check("fixedDeliveryCharge", Validators::generalMoneyValue(s.fixedDeliveryCharge, QStringLiteral("Delivery charge")));
  check("freeDeliveryAboveAmount",
        Validators::generalMoneyValue(s.freeDeliveryAboveAmount, QStringLiteral("Free delivery amount")));
  if (s.deliveryType == MarketplaceDeliveryTypes::delivery || s.deliveryType == MarketplaceDeliveryTypes::both) {
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    // A radius of 0.5 fails here but passes under self pickup, where only negative values and NaN
    // are errors.
    if (!(s.deliveryRadiusKm >= 1 && s.deliveryRadiusKm <= 500))
      check("deliveryRadiusKm", QStringLiteral("Delivery radius must be between 1 and 500 km."));
  } else if (!(s.deliveryRadiusKm >= 0)) {
    check("deliveryRadiusKm", QStringLiteral("Delivery radius cannot be negative."));
  }
  if (s.packingChargeType == MarketplacePackingChargeTypes::percentage) {
    // An infinite or NaN value is handed over as "-", which is not a number, instead of being
    // formatted.
    check("packingChargeValue",
          Validators::percentage(std::isfinite(s.packingChargeValue) ? json::formatDouble(s.packingChargeValue) : QStringLiteral("-"),
                                 QStringLiteral("Packing charge percentage")));
  } else {
    check("packingChargeValue", Validators::generalMoneyValue(s.packingChargeValue, QStringLiteral("Packing charge")));
  }
  check("otherChargeAmount", Validators::generalMoneyValue(s.otherChargeAmount, QStringLiteral("Other charge")));
  // An empty name matters only while the charge is on; the length limit below holds either way.
  if (s.otherChargeEnabled && s.otherChargeName.trimmed().isEmpty())
    check("otherChargeName", QStringLiteral("Other charge name is required."));
  check("otherChargeName", Validators::textLength(s.otherChargeName, QStringLiteral("Other charge name"), 50));
  if (!MarketplaceWeeklyOffDays::isSupported(s.weeklyOffDay))
    check("weeklyOffDay", QStringLiteral("Select a valid weekly off day."));
  if (s.businessHoursEnabled) {
    if (!timePattern.match(s.openingTime.trimmed()).hasMatch())
      check("openingTime", QStringLiteral("Opening time must use HH:mm format."));
    if (!timePattern.match(s.closingTime.trimmed()).hasMatch())
      check("closingTime", QStringLiteral("Closing time must use HH:mm format."));
  }
  check("orderTerms", Validators::textLength(s.orderTerms, QStringLiteral("Order terms"), 2000));
  check("deliveryNote", Validators::textLength(s.deliveryNote, QStringLiteral("Delivery note"), 300));
  check("paymentNote", Validators::textLength(s.paymentNote, QStringLiteral("Payment note"), 300));
  check("returnPolicyNote", Validators::textLength(s.returnPolicyNote, QStringLiteral("Return policy note"), 500));
  // The entity's own check concerns the settings as a whole, so its message gets a key that names
  // no single field.
  check("settings", s.validationError());
  return errors;
}

void ManageMarketplaceSettingsController::hydrate(const MarketplaceSettings& incoming, bool force) {
  // Unsaved edits win over a refresh from the store unless the caller forces it.
  if (!force && state().isDirty()) return;
  const MarketplaceSettings normalized = normalizeDraft(incoming);
  // An identical refresh changes nothing, so formRevision does not move and messages stay.
  if (!force && state().settings == normalized && state().editedSettings == normalized) return;
  ManageMarketplaceSettingsState next = state();
  next.settings = normalized;
  next.editedSettings = normalized;
  next.isLoading = false;
  next.formRevision += 1;
  next.validationErrors = {};
  next.errorMessage.reset();
  setState(std::move(next));
}

QCoro::Task<void> ManageMarketplaceSettingsController::ensureDefaultSettings(std::optional<QString> approvalStatus,
                                                                            QString businessId, QString ownerUid) {
  clearMessages();
  QPointer<ManageMarketplaceSettingsController> self(this);
  auto repository = repository_;
  std::optional<MarketplaceSettings> settled;
  std::optional<QString> failure;
  try {
    settled = co_await repository->getOrCreateDefaultSettings(businessId, ownerUid, approvalStatus);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception()).message;
  }
  if (!self) co_return;
  if (failure) {
    ManageMarketplaceSettingsState next = state();
    next.errorMessage = failure;
    setState(std::move(next));
    co_return;
  }
  // Forced only when nothing was loaded yet. Otherwise edits begun during the await are kept,
  // since the state is read after it.
  hydrate(*settled, !state().settings.has_value());
}

void ManageMarketplaceSettingsController::updateDraft(const MarketplaceSettingsUpdater& updater) {
  // While a save runs, edits are dropped: its result replaces the draft and would overwrite them.
  if (!state().editedSettings || state().isSaving) return;
  ManageMarketplaceSettingsState next = state();
  // Normalising the updater's result applies the side effects in the same step; choosing self
  // pickup, for example, also turns the delivery charge off.
  next.editedSettings = normalizeDraft(updater(*state().editedSettings));
  next.validationErrors = {};
  next.errorMessage.reset();
  next.successMessage.reset();
  setState(std::move(next));
}

QCoro::Task<bool> ManageMarketplaceSettingsController::save(QString businessId) {
  if (!state().editedSettings || state().isSaving) co_return false;
  if (state().isOffline) {
    ManageMarketplaceSettingsState next = state();
    next.errorMessage = QStringLiteral("Go online to update marketplace settings.");
    next.successMessage.reset();
    setState(std::move(next));
    co_return false;
  }
  const MarketplaceSettings draft = normalizeForSave(*state().editedSettings);
  const MarketplaceFieldErrors errors = validate(draft);
  if (!errors.empty()) {
    ManageMarketplaceSettingsState next = state();
    // The trimmed draft goes back into the state, so the errors describe the values the form now
    // holds.
    next.editedSettings = draft;
    next.validationErrors = errors;
    next.errorMessage = errors.firstMessage();
    next.successMessage.reset();
    setState(std::move(next));
    co_return false;
  }
  {
    ManageMarketplaceSettingsState next = state();
    next.isSaving = true;
    next.editedSettings = draft;
    next.validationErrors = {};
    next.errorMessage.reset();
    next.successMessage.reset();
    setState(std::move(next));
  }
  QPointer<ManageMarketplaceSettingsController> self(this);
  auto repository = repository_;
  std::optional<QString> failure;
  std::optional<MarketplaceSettings> stored;
  try {
    MarketplaceSettings saved = co_await repository->updateSettings(businessId, draft);
    // The answer is normalised like any loaded value; otherwise a mere difference in form would
    // sit in the baseline.
    stored = normalizeDraft(saved);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception()).message;
  }
  if (!self) co_return false;
  ManageMarketplaceSettingsState next = state();
  next.isSaving = false;
  if (failure) {
    // The draft is left as it was sent, so the user can try again without retyping.
    next.errorMessage = failure;
    setState(std::move(next));
    co_return false;
  }
  // The stored settings carry the new `updatedAt`: the next save starts from them.
  next.settings = stored;
  // With both copies equal isDirty turns false, and a later hydrate is accepted again.
  next.editedSettings = stored;
  next.formRevision += 1;
  next.successMessage = QStringLiteral("Marketplace settings updated.");
  setState(std::move(next));
  co_return true;
}

void ManageMarketplaceSettingsController::resetChanges() {
  // Before the first load there is no stored copy to return to.
  if (!state().settings) return;
  ManageMarketplaceSettingsState next = state();
  next.editedSettings = state().settings;
  next.formRevision += 1;
  next.validationErrors = {};
  next.errorMessage.reset();
  next.successMessage.reset();
  setState(std::move(next));
}

void ManageMarketplaceSettingsController::setOffline(bool offline) {
  if (state().isOffline == offline) return;
  ManageMarketplaceSettingsState next = state();
  next.isOffline = offline;
  setState(std::move(next));
}

void ManageMarketplaceSettingsController::clearMessages() {
  if (!state().errorMessage && !state().successMessage) return;
  ManageMarketplaceSettingsState next = state();
  next.errorMessage.reset();
  next.successMessage.reset();
  setState(std::move(next));
}

}  // namespace zk
