/*
 * Reads and writes business profiles as documents under businesses/. Reads go through readProfile,
 * once or for each snapshot of a listener. Creating and updating each run one transaction that
 * reads and checks first and sets afterwards, so a refusal, thrown as AppException, comes before
 * any write. An update may also rewrite the marketplace card, which marketplaceBusinessFromProfile
 * builds from the new profile and the stored card.
 */
#include "core/services/business_repository.h"

#include "shared/models/app_exception.h"

namespace zk {

namespace {

// The document's id replaces any businessId stored in its data, so the profile names the document
// it came from.
BusinessProfile readProfile(const backend::DocumentSnapshot& snapshot) {
  ValueMap data = snapshot.data;
  data.insert(QStringLiteral("businessId"), snapshot.id);
  return BusinessProfile::fromJson(data);
}

bool isWholesaler(const QString& type) { return type == QLatin1String("wholesaler"); }

}  // namespace

// With a stored card, visibility and approval stay as they are there, and so does any field not
// set below; without one, both start from the profile.
MarketplaceBusiness marketplaceBusinessFromProfile(const BusinessProfile& profile,
                                                   const std::optional<MarketplaceBusiness>& existing) {
  MarketplaceBusiness card = existing.value_or(MarketplaceBusiness{});
  if (!existing) {
    card.marketplaceVisible = profile.marketplaceVisible;
    card.approvalStatus = profile.approvalStatus;
  }
  card.businessId = profile.businessId;
  card.businessName = profile.businessName;
  card.ownerName = profile.ownerName;
  card.category = profile.category;
  card.businessType = profile.businessType;
  card.city = profile.city;
  card.state = profile.state;
  card.pincode = profile.pincode;
  card.address = profile.address;
  card.phone = profile.phone;
  card.currencyCode = profile.currencyCode;
  card.logoUrl = profile.logoUrl;
  card.ownerUid = profile.ownerUid;
  card.distanceKm.reset();
  // A deleted profile gives an inactive card even if its isActive is still true.
  card.isActive = profile.isActive && !profile.isDeleted;
  card.createdAt = profile.createdAt;
  card.updatedAt = profile.updatedAt;
  return card;
}

QCoro::Task<std::optional<BusinessProfile>> BusinessRepositoryImpl::getBusinessProfile(QString businessId) {
  const backend::DocumentSnapshot snapshot = co_await store_->doc(QStringLiteral("businesses/") + businessId).get();
  if (!snapshot.exists) co_return std::nullopt;
  co_return readProfile(snapshot);
}

backend::ListenerRegistration BusinessRepositoryImpl::watchBusinessProfile(
    QString businessId, std::function<void(const std::optional<BusinessProfile>&)> onNext,
    backend::ErrorListener onError) {
  return store_->doc(QStringLiteral("businesses/") + businessId)
      .onSnapshot(
          [onNext](const backend::DocumentSnapshot& snapshot) {
            if (!snapshot.exists) {
              onNext(std::nullopt);
            } else {
              onNext(readProfile(snapshot));
            }
          },
          std::move(onError));
}

// Refuses when the owner has no user document or has finished setup before. The check and both
// writes share one transaction, so the flags are not stored without the business.
QCoro::Task<BusinessProfile> BusinessRepositoryImpl::createBusinessProfile(BusinessProfile profile) {
  backend::DocumentStore* store = store_.get();
  const BusinessProfile given = profile;
  auto body = [store, given](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentReference userRef = store->doc(QStringLiteral("users/") + given.ownerUid);
    const backend::DocumentSnapshot user = co_await tx.get(userRef);
    if (!user.exists) {
      throw AppException(QStringLiteral("Please sign in again before completing business setup."),
                         QStringLiteral("missing-user-profile"));
    }
    const Value& completed = user.data.value(QStringLiteral("isBusinessProfileCompleted"));
    const Value& active = user.data.value(QStringLiteral("activeBusinessId"));
    // Both signs are needed: a true flag beside an empty activeBusinessId lets the setup run, and
    // so does a value of the wrong type.
    if (completed.isBool() && completed.toBool() && active.isString() && !active.toString().isEmpty()) {
      throw AppException(QStringLiteral("Business setup is already completed for this account."),
                         QStringLiteral("business-already-completed"));
    }
    tx.set(store->doc(QStringLiteral("businesses/") + given.businessId), given.toJson());
    ValueMap flags{{QStringLiteral("activeBusinessId"), given.businessId},
                   {QStringLiteral("isBusinessProfileCompleted"), true},
                   {QStringLiteral("updatedAt"), given.updatedAt.toTimestamp()}};
    // Merging keeps the user's other fields, while the business document above is set whole.
    tx.set(userRef, std::move(flags), backend::SetOptions::mergeAll());
    co_return true;
  };
  co_await store_->runTransaction(body);
  co_return profile;
}

// Loads the stored profile first, because the fields a caller does not decide come from it. The
// result is the profile as written, with its new version and time, not the one passed in.
QCoro::Task<BusinessProfile> BusinessRepositoryImpl::updateBusinessProfile(BusinessProfile profile) {
  backend::DocumentStore* store = store_.get();
  Clock* clock = clock_;
  const BusinessProfile given = profile;
  auto body = [store, clock, given](backend::Transaction& tx) -> QCoro::Task<BusinessProfile> {
    const backend::DocumentReference ref = store->doc(QStringLiteral("businesses/") + given.businessId);
    const backend::DocumentSnapshot snapshot = co_await tx.get(ref);
    if (!snapshot.exists) {
      throw AppException(QStringLiteral("Business profile was not found."), QStringLiteral("business-not-found"));
    }
    const BusinessProfile stored = readProfile(snapshot);
    if (stored.ownerUid != given.ownerUid) {
      throw AppException(QStringLiteral("Business owner cannot be changed."), QStringLiteral("invalid-business-owner"));
    }
    const backend::DocumentReference cardRef =
        store->doc(QStringLiteral("marketplace_businesses/") + given.businessId);
    // The stored type, not the given one, decides whether the card is read, and the read comes
    // before the first set.
    const bool readCard = isWholesaler(stored.businessType);
    std::optional<MarketplaceBusiness> card;
    if (readCard) {
      const backend::DocumentSnapshot cardSnapshot = co_await tx.get(cardRef);
      if (cardSnapshot.exists) {
        ValueMap data = cardSnapshot.data;
        data.insert(QStringLiteral("businessId"), cardSnapshot.id);
        card = MarketplaceBusiness::fromJson(data);
      }
    }
    BusinessProfile updated = given;
    updated.ownerUid = stored.ownerUid;
    // Counts from the stored version, whatever the caller sent: stored 4 and given 2 make 5.
    updated.version = stored.version + 1;
    updated.createdAt = stored.createdAt;
    updated.updatedAt = DateTime::fromMicrosecondsSinceEpoch(clock->nowMicros(), true);
    tx.set(ref, updated.toJson(), backend::SetOptions::mergeAll());
    // The business must have been a wholesaler and remain one. A missing card is made only once
    // approval has left "not_requested"; a card that exists is brought up to date whatever the
    // status.
    if (readCard && isWholesaler(updated.businessType) &&
        !(!card && updated.approvalStatus == QLatin1String("not_requested"))) {
      tx.set(cardRef, marketplaceBusinessFromProfile(updated, card).toJson(), backend::SetOptions::mergeAll());
    }
    co_return updated;
  };
  BusinessProfile result = co_await store_->runTransaction(body);
  co_return result;
}

// Sets the same three flags as createBusinessProfile, but leaves the business document alone and
// takes the time from the clock instead of a profile.
QCoro::Task<void> BusinessRepositoryImpl::updateUserBusinessSetup(QString uid, QString businessId) {
  ValueMap flags{{QStringLiteral("activeBusinessId"), businessId},
                 {QStringLiteral("isBusinessProfileCompleted"), true},
                 {QStringLiteral("updatedAt"), clock_->nowTimestamp()}};
  co_await store_->doc(QStringLiteral("users/") + uid).set(std::move(flags), backend::SetOptions::mergeAll());
}

}  // namespace zk
