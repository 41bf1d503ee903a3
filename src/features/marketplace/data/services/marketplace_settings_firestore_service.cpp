/*
 * Keeps a wholesaler's marketplace settings and the two places that repeat parts of them, the
 * business document and the public card. The live view joins three listeners and works out
 * defaults without storing them; creating and saving run in transactions that read all three
 * documents, check owner and business type, and then write. The business decides owner, approval
 * and activity, so those are copied into the settings on each path, while the card is rebuilt from
 * business and settings at each write. A save must start from the settings last stored, which is
 * checked by their update time.
 */
#include "features/marketplace/data/services/marketplace_settings_firestore_service.h"

#include "platform/async/clock.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {

const QString kSettingsWholesaler = QStringLiteral("wholesaler");
const QString kSettingsApproved = QStringLiteral("approved");
// Shared by the owner check and by the check of the owner id passed when settings are created, so
// both refusals read the same.
const QString kSettingsOwnerMessage = QStringLiteral("Only the business owner can manage marketplace settings.");

DateTime settingsStoreNow() { return DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true); }

bool businessIsLive(const BusinessProfile& business) { return business.isActive && !business.isDeleted; }

// The live view's three latest snapshots and its listeners.
struct SettingsViewSlots {
  std::optional<backend::DocumentSnapshot> business;
  std::optional<backend::DocumentSnapshot> settings;
  // Optional for the view: it is not waited for, and it matters only while no settings are stored.
  std::optional<backend::DocumentSnapshot> card;
  backend::ListenerRegistration businessListener;
  backend::ListenerRegistration settingsListener;
  backend::ListenerRegistration cardListener;
  // Checked before anything is handed out, so snapshots and errors arriving after cancellation are
  // dropped.
  bool closed = false;
};

}  // namespace

MarketplaceSettingsFirestoreService::MarketplaceSettingsFirestoreService(std::shared_ptr<backend::DocumentStore> store,
                                                                         QString businessId, QString userId)
    : store_(std::move(store)), businessId_(std::move(businessId)), userId_(std::move(userId)) {}

backend::DocumentReference MarketplaceSettingsFirestoreService::businessRef() const {
  return store_->doc(QStringLiteral("businesses/") + businessId_);
}
backend::DocumentReference MarketplaceSettingsFirestoreService::settingsRef() const {
  return store_->doc(QStringLiteral("businesses/") + businessId_ + QStringLiteral("/marketplace_settings/main"));
}
backend::DocumentReference MarketplaceSettingsFirestoreService::marketplaceRef() const {
  return store_->doc(QStringLiteral("marketplace_businesses/") + businessId_);
}

// Turns a missing business into an exception, so callers can go straight on to the owner and type
// checks with a parsed profile.
BusinessProfile MarketplaceSettingsFirestoreService::requiredBusiness(const backend::DocumentSnapshot& doc) const {
  if (!doc.exists)
    throw AppException(QStringLiteral("Business profile was not found."), QStringLiteral("business-not-found"));
  ValueMap data = doc.data;
  data.insert(QStringLiteral("businessId"), doc.id);
  return BusinessProfile::fromJson(data);
}

void MarketplaceSettingsFirestoreService::ensureOwner(const BusinessProfile& business) const {
  if (business.ownerUid != userId_) throw AppException(kSettingsOwnerMessage, QStringLiteral("permission-denied"));
}

void MarketplaceSettingsFirestoreService::ensureWholesaler(const BusinessProfile& business) {
  if (business.businessType != kSettingsWholesaler)
    throw AppException(QStringLiteral("Marketplace settings are available for wholesalers only."),
                       QStringLiteral("not-wholesaler"));
}

// The id comes from the service and not from the document, whose own id is main for every
// business.
MarketplaceSettings MarketplaceSettingsFirestoreService::settingsFromDoc(const backend::DocumentSnapshot& doc) const {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("businessId"), businessId_);
  return MarketplaceSettings::fromJson(data);
}

// Keeps the raw map beside the parsed card. The defaults need it to tell a field that is absent or
// of another type from one that holds a value.
std::optional<StoredMarketplaceCard> MarketplaceSettingsFirestoreService::cardFromDoc(
    const backend::DocumentSnapshot& doc) {
  if (!doc.exists) return std::nullopt;
  StoredMarketplaceCard stored;
  stored.data = doc.data;
  ValueMap data = doc.data;
  data.insert(QStringLiteral("businessId"), doc.id);
  stored.card = MarketplaceBusiness::fromJson(data);
  return stored;
}

// Overwrites just the three values that the business decides; visibility, charges and the update
// time stay as stored. As the update time does not move, mirroring does not make an edit in
// progress look outdated.
MarketplaceSettings MarketplaceSettingsFirestoreService::mirrorBusiness(MarketplaceSettings settings,
                                                                        const BusinessProfile& business) {
  settings.ownerUid = business.ownerUid;
  settings.approvalStatus = business.approvalStatus;
  settings.isActive = businessIsLive(business);
  return settings;
}

// First settings for a shop that has none, taken as far as possible from its existing card so that
// its terms carry over. Nothing is stored here; the caller decides whether to write the result.
MarketplaceSettings MarketplaceSettingsFirestoreService::defaultSettingsFromBusiness(
    const BusinessProfile& business, const DateTime& now, const std::optional<QString>& approvalStatus,
    const std::optional<StoredMarketplaceCard>& stored) {
  // An explicit status, if given, wins over that of the business.
  const QString rawStatus = approvalStatus.value_or(business.approvalStatus);
  MarketplaceSettings s = MarketplaceSettings::defaultSettings(business.businessId, business.ownerUid,
                                                               MarketplaceApprovalStatuses::normalize(rawStatus), now);
  const MarketplaceBusiness* card = stored ? &stored->card : nullptr;
  s.businessId = business.businessId;
  s.ownerUid = business.ownerUid;
  s.approvalStatus = MarketplaceApprovalStatuses::normalize(rawStatus);
  // Compares the status as it was given, not the normalised one, so only the exact approved value
  // lets the card's or business's flag through.
  s.marketplaceVisible = rawStatus == kSettingsApproved && (card ? card->marketplaceVisible : business.marketplaceVisible);
  s.acceptOrders = card ? card->acceptOrders : true;
  s.isActive = businessIsLive(business);
  if (!card) {
    s.deliveryType = MarketplaceDeliveryTypes::both;
  } else if (stored->data.contains(QStringLiteral("deliveryType")) &&
             stored->data.value(QStringLiteral("deliveryType")).isString()) {
    s.deliveryType = card->deliveryType;
  } else {
    const Value& enabled = stored->data.value(QStringLiteral("deliveryEnabled"));
    // Only an explicit false means pickup alone; true, a missing field or a value of another type
    // gives both.
    s.deliveryType = enabled.isBool() && !enabled.toBool() ? MarketplaceDeliveryTypes::selfPickup
                                                           : MarketplaceDeliveryTypes::both;
  }
  // The card has an amount but no switch, so the amount decides: 40 gives an enabled charge of 40,
  // and 0 leaves it off.
  s.deliveryChargeEnabled = card && card->deliveryCharge > 0;
  s.fixedDeliveryCharge = card ? card->deliveryCharge : 0;
  const double otherCharges = card ? card->otherCharges : 0;
  s.otherChargeEnabled = otherCharges > 0;
  s.otherChargeName = otherCharges > 0 ? QStringLiteral("Other charges") : QString();
  s.otherChargeAmount = otherCharges;
  if (!card) {
    s.couponsEnabled = false;
  } else if (stored->data.value(QStringLiteral("couponsEnabled")).isBool()) {
    s.couponsEnabled = card->couponsEnabled;
  } else {
    // A card without a stored switch is judged by its coupons: with two coupons they are on, with
    // an empty list they are off.
    s.couponsEnabled = !card->coupons.empty();
  }
  s.createdAt = now;
  s.updatedAt = now;
  s.updatedBy = business.ownerUid;
  return s;
}

// Builds the card that buyers see. Contact details come from the business and trading terms from
// the settings; rating, position, product count and coupons are not held in either, so they are
// carried over from the previous card.
MarketplaceBusiness MarketplaceSettingsFirestoreService::publicProfileFromBusiness(
    const BusinessProfile& business, const std::optional<StoredMarketplaceCard>& stored, const DateTime& now,
    const MarketplaceSettings& settings) {
  const MarketplaceBusiness* card = stored ? &stored->card : nullptr;
  const bool live = businessIsLive(business);
  MarketplaceBusiness out;
  out.businessId = business.businessId;
  out.businessName = business.businessName;
  out.ownerName = business.ownerName;
  out.category = business.category;
  out.businessType = business.businessType;
  out.city = business.city;
  out.state = business.state;
  out.pincode = business.pincode;
  out.address = business.address;
  out.phone = business.phone;
  out.currencyCode = business.currencyCode;
  out.logoUrl = business.logoUrl;
  out.ownerUid = business.ownerUid;
  out.productsCount = card ? card->productsCount : 0;
  if (card) {
    out.rating = card->rating;
    out.latitude = card->latitude;
    out.longitude = card->longitude;
    out.coupons = card->coupons;
    // The card keeps its own creation date across rebuilds; a new card takes that of the business.
    out.createdAt = card->createdAt;
  } else {
    out.createdAt = business.createdAt;
  }
  out.distanceKm.reset();
  // All three must hold, so a shop that loses its approval or is deactivated is hidden at the next
  // rebuild even if the seller's switch is still on.
  out.marketplaceVisible = settings.marketplaceVisible && business.approvalStatus == kSettingsApproved && live;
  out.approvalStatus = business.approvalStatus;
  out.isActive = live;
  out.acceptOrders = settings.canAcceptOrders();
  out.deliveryType = settings.deliveryType;
  out.minimumOrderAmount = settings.minimumOrderAmount;
  out.couponsEnabled = settings.couponsEnabled;
  out.hasDelivery = settings.supportsDelivery();
  out.deliveryEnabled = out.hasDelivery;
  out.hasSelfPickup = settings.supportsSelfPickup();
  // A disabled charge is published as 0 although the settings may keep the amount: 40 with the
  // switch off appears as 0 on the card and is still there when it is switched on again.
  out.deliveryCharge = settings.deliveryChargeEnabled ? settings.fixedDeliveryCharge : 0;
  out.otherCharges = settings.otherChargeEnabled ? settings.otherChargeAmount : 0;
  out.otherChargesApplyTo = QStringLiteral("all");
  out.updatedAt = now;
  return out;
}

// Shared path of the live view. The owner and type checks run for each emission, so a business
// that changes hands turns into an error for the former owner rather than further data.
MarketplaceSettings MarketplaceSettingsFirestoreService::settingsFromSnapshots(
    const backend::DocumentSnapshot& businessDoc, const std::optional<backend::DocumentSnapshot>& cardDoc,
    const std::optional<backend::DocumentSnapshot>& settingsDoc) const {
  const BusinessProfile business = requiredBusiness(businessDoc);
  ensureOwner(business);
  ensureWholesaler(business);
  const std::optional<StoredMarketplaceCard> card = cardDoc ? cardFromDoc(*cardDoc) : std::nullopt;
  // A missing settings document is a normal state and not an error; the defaults are computed
  // afresh for each emission until one is stored.
  if (!settingsDoc || !settingsDoc->exists)
    return defaultSettingsFromBusiness(business, settingsStoreNow(), std::nullopt, card);
  return mirrorBusiness(settingsFromDoc(*settingsDoc), business);
}

// Each of the three listeners stores its snapshot and then tries to emit. The subscription owns
// the shared slots, and the callbacks hold them weakly, as the slots own the listeners and would
// otherwise keep themselves alive.
Subscription MarketplaceSettingsFirestoreService::watchSettings(MarketplaceSettingsStreamHandlers handlers) const {
  auto view = std::make_shared<SettingsViewSlots>();
  auto sink = std::make_shared<MarketplaceSettingsStreamHandlers>(std::move(handlers));
  // The callbacks work on a copy, which shares the store and carries both ids, so the stream does
  // not depend on this service object staying alive.
  const MarketplaceSettingsFirestoreService self = *this;
  std::weak_ptr<SettingsViewSlots> weak = view;
  auto emitIfReady = [weak, sink, self]() {
    auto live = weak.lock();
    // Business and settings must both have reported, even if only to say that the document does
    // not exist. Emitting earlier would show defaults to a seller who has settings stored.
    if (!live || live->closed || !live->business || !live->settings) return;
    try {
      const MarketplaceSettings settings = self.settingsFromSnapshots(*live->business, live->card, live->settings);
      // Called inside the guarded block, so an exception thrown by the data handler also ends up
      // in onError.
      if (sink->onData) sink->onData(settings);
    } catch (...) {
      if (sink->onError) sink->onError(std::current_exception());
    }
  };
  auto onError = [weak, sink](const BackendException& error) {
    auto live = weak.lock();
    if (!live || live->closed) return;
    if (sink->onError) sink->onError(std::make_exception_ptr(error));
  };
  view->businessListener = businessRef().onSnapshot(
      [weak, emitIfReady](const backend::DocumentSnapshot& doc) {
        if (auto live = weak.lock()) live->business = doc;
        emitIfReady();
      },
      onError);
  view->settingsListener = settingsRef().onSnapshot(
      [weak, emitIfReady](const backend::DocumentSnapshot& doc) {
        if (auto live = weak.lock()) live->settings = doc;
        emitIfReady();
      },
      onError);
  view->cardListener = marketplaceRef().onSnapshot(
      [weak, emitIfReady](const backend::DocumentSnapshot& doc) {
        if (auto live = weak.lock()) live->card = doc;
        emitIfReady();
      },
      onError);
  // The flag is set before the listeners are removed, so a callback during removal emits nothing.
  return Subscription([view]() mutable {
    view->closed = true;
    view->businessListener.remove();
    view->settingsListener.remove();
    view->cardListener.remove();
  });
}

// Returns the stored settings with the business values mirrored in, or creates them from the
// defaults. The approval status argument is used only on creation; for stored settings the
// business's status applies.
QCoro::Task<MarketplaceSettings> MarketplaceSettingsFirestoreService::getOrCreateDefaultSettings(
    std::optional<QString> approvalStatus, QString ownerUid) {
  const DateTime now = settingsStoreNow();
  const backend::DocumentReference business = businessRef();
  const backend::DocumentReference settingsDocRef = settingsRef();
  const backend::DocumentReference cardRef = marketplaceRef();
  // Documents, time and arguments are captured by value but the service itself by pointer, so it
  // has to stay alive until the task is done.
  auto body = [this, business, settingsDocRef, cardRef, now, approvalStatus,
               ownerUid](backend::Transaction& tx) -> QCoro::Task<MarketplaceSettings> {
    const backend::DocumentSnapshot businessDoc = co_await tx.get(business);
    const BusinessProfile profile = requiredBusiness(businessDoc);
    ensureOwner(profile);
    ensureWholesaler(profile);
    // The caller's idea of the owner must match the stored one too; being signed in as the owner
    // is not enough if a different id is passed.
    if (ownerUid != profile.ownerUid) throw AppException(kSettingsOwnerMessage, QStringLiteral("permission-denied"));
    const backend::DocumentSnapshot settingsDoc = co_await tx.get(settingsDocRef);
    const backend::DocumentSnapshot cardDoc = co_await tx.get(cardRef);
    const std::optional<StoredMarketplaceCard> card = cardFromDoc(cardDoc);
    MarketplaceSettings settings;
    if (!settingsDoc.exists) {
      settings = defaultSettingsFromBusiness(profile, now, approvalStatus, card);
      tx.set(settingsDocRef, settings.toJson());
    } else {
      const MarketplaceSettings storedSettings = settingsFromDoc(settingsDoc);
      settings = mirrorBusiness(storedSettings, profile);
      // Skipped when mirroring changed nothing, so that opening the settings does not rewrite them
      // each time.
      if (!(settings == storedSettings)) tx.set(settingsDocRef, settings.toJson(), backend::SetOptions::mergeAll());
    }
    // The card is written in either case, which creates a missing one and brings an old one in
    // line with the business.
    tx.set(cardRef, publicProfileFromBusiness(profile, card, now, settings).toJson(), backend::SetOptions::mergeAll());
    co_return settings;
  };
  MarketplaceSettings settled = co_await store_->runTransaction(body);
  co_return settled;
}

// Brings the caller's settings into the form that is stored. Ids, owner, approval and activity are
// replaced before validation, so the check sees the final values and not what the caller sent for
// them.
MarketplaceSettings MarketplaceSettingsFirestoreService::normalizeSettingsForSave(MarketplaceSettings settings,
                                                                                  const BusinessProfile& business,
                                                                                  const DateTime& now) const {
  settings.businessId = businessId_;
  settings = mirrorBusiness(std::move(settings), business);
  settings.deliveryType = MarketplaceDeliveryTypes::normalize(settings.deliveryType);
  settings.packingChargeType = MarketplacePackingChargeTypes::normalize(settings.packingChargeType);
  settings.weeklyOffDay = MarketplaceWeeklyOffDays::normalize(settings.weeklyOffDay);
  settings.updatedAt = now;
  settings.updatedBy = userId_;
  // Runs after normalising, so it judges the normalised choices; its message is passed on to the
  // user as it is.
  if (const std::optional<QString> message = settings.validationError())
    throw AppException(*message, QStringLiteral("validation-failed"));
  return settings;
}

// Stops only settings that ask to be visible. Hiding the shop is allowed in any approval state.
void MarketplaceSettingsFirestoreService::validateMarketplaceVisibility(const MarketplaceSettings& settings,
                                                                        const BusinessProfile& business) {
  if (settings.marketplaceVisible && business.approvalStatus != kSettingsApproved)
    throw AppException(QStringLiteral("Marketplace visibility can be changed after approval."),
                       QStringLiteral("marketplace-not-approved"));
}

// Saves an edit and returns what was stored. The next save has to start from that result: after
// settings loaded at time T1 are saved at T2, a second save still carrying T1 is refused as a
// conflict. If no settings document exists there is nothing to compare and the save goes through.
QCoro::Task<MarketplaceSettings> MarketplaceSettingsFirestoreService::updateSettings(MarketplaceSettings settings) {
  const DateTime now = settingsStoreNow();
  const backend::DocumentReference business = businessRef();
  const backend::DocumentReference settingsDocRef = settingsRef();
  const backend::DocumentReference cardRef = marketplaceRef();
  auto body = [this, business, settingsDocRef, cardRef, now,
               settings](backend::Transaction& tx) -> QCoro::Task<MarketplaceSettings> {
    const backend::DocumentSnapshot businessDoc = co_await tx.get(business);
    const BusinessProfile profile = requiredBusiness(businessDoc);
    ensureOwner(profile);
    ensureWholesaler(profile);
    // Read before any write, as Firestore transactions require, although the card is not needed
    // until the end.
    const backend::DocumentSnapshot settingsDoc = co_await tx.get(settingsDocRef);
    const backend::DocumentSnapshot cardDoc = co_await tx.get(cardRef);
    const std::optional<StoredMarketplaceCard> card = cardFromDoc(cardDoc);
    MarketplaceSettings incoming = settings;
    if (settingsDoc.exists) {
      // The edit started from the stored settings of that time: a save made
      // meanwhile, from another device or window, is never overwritten.
      const MarketplaceSettings stored = settingsFromDoc(settingsDoc);
      // The same moment, however each side's time was read (local or UTC).
      if (stored.updatedAt.toTimestamp() != settings.updatedAt.toTimestamp())
        throw AppException(QStringLiteral("The marketplace settings were changed on another device while you "
                                          "edited them. Reload them and save again."),
                           QStringLiteral("settings-version-conflict"));
      // The creation date is taken from the store, so an edit cannot change it.
      incoming.createdAt = stored.createdAt;
    } else {
      incoming.createdAt = defaultSettingsFromBusiness(profile, now).createdAt;
    }
    // Normalising and the visibility check can both throw, and they come before the first write,
    // so a refused save leaves all three documents as they were.
    const MarketplaceSettings result = normalizeSettingsForSave(incoming, profile, now);
    validateMarketplaceVisibility(result, profile);
    // Replaces the whole document instead of merging, so a key that the model no longer writes
    // does not linger.
    tx.set(settingsDocRef, result.toJson());
    // The business repeats the visibility flag, so it changes in the same transaction. The merge
    // leaves its other fields alone, and the version goes up by one from the value just read, such
    // as 7 to 8.
    ValueMap businessKeys{{QStringLiteral("marketplaceVisible"), result.marketplaceVisible},
                          {QStringLiteral("marketplaceUpdatedAt"), now.toTimestamp()},
                          {QStringLiteral("updatedAt"), now.toTimestamp()},
                          {QStringLiteral("version"), profile.version + 1}};
    tx.set(business, std::move(businessKeys), backend::SetOptions::mergeAll());
    // Built from the normalised result and not from the caller's settings, so the card cannot show
    // a value that was not stored.
    tx.set(cardRef, publicProfileFromBusiness(profile, card, now, result).toJson(), backend::SetOptions::mergeAll());
    co_return result;
  };
  MarketplaceSettings stored = co_await store_->runTransaction(body);
  co_return stored;
}

}  // namespace zk
