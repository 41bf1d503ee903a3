/*
 * Joins a seller's business document with its public marketplace card into one live profile,
 * submits the shop for approval, pages through its products and switches their visibility. The two
 * operations that change several documents work the same way: a transaction reads the business
 * afresh, checks owner and business type on that stored copy, and only then writes. The card's
 * product count is brought up to date after the commit, outside the transaction, so it can lag for
 * a moment. Paths are built from the business id given to the constructor, and operations that
 * write take their time from the injected clock.
 */
#include "features/marketplace/data/services/marketplace_firestore_service.h"

#include <QDebug>

#include "core/services/marketplace_product_listing.h"
#include "platform/error_text.h"
#include "shared/models/app_exception.h"
#include "shared/models/firestore_timestamp_converter.h"

namespace zk {

namespace {

const QString kPending = QStringLiteral("pending");

Value sellerTimestamp(const DateTime& t) { return FirestoreTimestampConverter::toJson(t); }

// The document id is added to a copy of the data before parsing, because the model reads its
// business id from the map; the snapshot itself stays unchanged. The same pattern is used for the
// business and for products.
MarketplaceBusiness sellerCardFromDoc(const backend::DocumentSnapshot& doc) {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("businessId"), doc.id);
  return MarketplaceBusiness::fromJson(data);
}

BusinessProfile sellerBusinessFromDoc(const backend::DocumentSnapshot& doc) {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("businessId"), doc.id);
  return BusinessProfile::fromJson(data);
}

// The state one profile stream shares between its two listeners.
struct ProfileStreamState {
  // Empty until the first snapshot arrives. Nothing is published before that, whatever the card
  // listener has delivered.
  std::optional<backend::DocumentSnapshot> business;
  // Empty means that no card snapshot has come yet; a snapshot whose exists flag is false means
  // the shop has no card. The stream treats both alike and falls back to the business document.
  std::optional<backend::DocumentSnapshot> card;
  // Set when the subscription is cancelled and tested before each callback, so a late snapshot
  // cannot reach the listeners.
  bool closed = false;
  // The state owns the registrations while their callbacks refer back to the state, which is why
  // those callbacks hold it only weakly.
  backend::ListenerRegistration businessListener;
  backend::ListenerRegistration cardListener;
};

}  // namespace

// A null clock selects the shared default clock. The pointer is not owned, so a clock passed in
// has to outlive the service.
MarketplaceFirestoreService::MarketplaceFirestoreService(std::shared_ptr<backend::DocumentStore> store,
                                                         QString businessId, QString userId, Clock* clock)
    : store_(std::move(store)),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      clock_(clock ? clock : &defaultClock()) {}

// Converted to UTC so that stored times do not depend on the device's time zone.
DateTime MarketplaceFirestoreService::now() const { return DateTime(clock_->now().toUTC()); }

backend::DocumentReference MarketplaceFirestoreService::businessRef() const {
  return store_->doc(QStringLiteral("businesses/") + businessId_);
}
backend::DocumentReference MarketplaceFirestoreService::marketplaceRef() const {
  return store_->doc(QStringLiteral("marketplace_businesses/") + businessId_);
}
backend::DocumentReference MarketplaceFirestoreService::settingsRef() const {
  return store_->doc(QStringLiteral("businesses/") + businessId_ + QStringLiteral("/marketplace_settings/main"));
}
backend::CollectionReference MarketplaceFirestoreService::productsRef() const {
  return store_->collection(QStringLiteral("businesses/") + businessId_ + QStringLiteral("/products"));
}

BusinessProfile MarketplaceFirestoreService::businessFromDoc(const backend::DocumentSnapshot& doc) const {
  return sellerBusinessFromDoc(doc);
}

// The product id comes from the document and the business id from the service, since the
// collection is already scoped to that business. Derived fields are worked out last, from the
// parsed values.
Product MarketplaceFirestoreService::productFromDoc(const backend::DocumentSnapshot& doc) const {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("productId"), doc.id);
  data.insert(QStringLiteral("businessId"), businessId_);
  return Product::fromJson(data).withDerivedFields();
}

// Meaningful only with a profile parsed from the stored document. A profile handed in by the
// caller could name a different owner, so the transactions pass the copy they have just read.
void MarketplaceFirestoreService::ensureOwner(const BusinessProfile& profile) const {
  if (profile.ownerUid != userId_)
    throw AppException(QStringLiteral("Only the business owner can manage marketplace visibility."),
                       QStringLiteral("permission-denied"));
}

void MarketplaceFirestoreService::ensureWholesaler(const BusinessProfile& profile) {
  if (profile.businessType != QLatin1String("wholesaler"))
    throw AppException(QStringLiteral("Marketplace visibility is available for wholesalers only."),
                       QStringLiteral("not-wholesaler"));
}

// Identity, contact and approval dates come from the business in every case. For visibility,
// approval status and update time the card wins when there is one: a business marked pending with
// a card marked approved is shown as approved.
MarketplaceProfile MarketplaceFirestoreService::profileFrom(const BusinessProfile& b,
                                                            const std::optional<MarketplaceBusiness>& card) {
  MarketplaceProfile p;
  p.businessId = b.businessId;
  p.businessName = b.businessName;
  p.ownerName = b.ownerName;
  p.category = b.category;
  p.businessType = b.businessType;
  p.city = b.city;
  p.state = b.state;
  p.pincode = b.pincode;
  p.address = b.address;
  p.phone = b.phone;
  p.currencyCode = b.currencyCode;
  p.logoUrl = b.logoUrl;
  p.approvalRequestedAt = b.approvalRequestedAt;
  p.approvedAt = b.approvedAt;
  p.rejectedAt = b.rejectedAt;
  p.rejectionReason = b.rejectionReason;
  // A deleted business counts as inactive even if its own active flag is still set.
  p.isActive = b.isActive && !b.isDeleted;
  if (card) {
    p.productsCount = card->productsCount;
    p.marketplaceVisible = card->marketplaceVisible;
    p.approvalStatus = card->approvalStatus;
    p.acceptOrders = card->acceptOrders;
    p.deliveryType = card->deliveryType;
    p.minimumOrderAmount = card->minimumOrderAmount;
    p.hasDelivery = card->hasDelivery;
    p.hasSelfPickup = card->hasSelfPickup;
    p.couponsEnabled = card->couponsEnabled;
    p.deliveryEnabled = card->deliveryEnabled;
    p.deliveryCharge = card->deliveryCharge;
    p.otherCharges = card->otherCharges;
    p.otherChargesApplyTo = card->otherChargesApplyTo;
    p.coupons = card->coupons;
    p.updatedAt = card->updatedAt;
  } else {
    // Without a card only these three have a counterpart on the business; product count, delivery,
    // charges and coupons keep the defaults of MarketplaceProfile.
    p.marketplaceVisible = b.marketplaceVisible;
    p.approvalStatus = b.approvalStatus;
    p.updatedAt = b.updatedAt;
  }
  return p;
}

// Two listeners feed one shared state, and each snapshot republishes the whole joined profile. The
// returned subscription is the lasting owner of that state; the callbacks lock a weak pointer and
// do nothing once it is gone.
Subscription MarketplaceFirestoreService::watchMarketplaceProfile(MarketplaceProfileListener onData,
                                                                  MarketplaceErrorListener onError) {
  auto state = std::make_shared<ProfileStreamState>();
  std::weak_ptr<ProfileStreamState> weak = state;
  auto publish = [weak, onData, onError]() {
    auto s = weak.lock();
    // Only the business is waited for. If it arrives first, a profile without card data goes out
    // and a second one follows when the card comes in.
    if (!s || s->closed || !s->business) return;
    std::exception_ptr failure;
    MarketplaceProfile profile;
    // Only the joining is guarded. The listeners are called after the block, so an exception
    // thrown by onData is not reported back through onError as a failure of the data.
    try {
      if (!s->business->exists)
        throw AppException(QStringLiteral("Business profile was not found."), QStringLiteral("business-not-found"));
      std::optional<MarketplaceBusiness> card;
      if (s->card && s->card->exists) card = sellerCardFromDoc(*s->card);
      profile = profileFrom(sellerBusinessFromDoc(*s->business), card);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      if (onError) onError(failure);
      return;
    }
    if (onData) onData(profile);
  };
  // Errors of either listener go out through the same path. The stored snapshots are kept, so a
  // later snapshot can publish again.
  auto fail = [weak, onError](const BackendException& e) {
    auto s = weak.lock();
    if (!s || s->closed) return;
    if (onError) onError(std::make_exception_ptr(e));
  };
  state->businessListener = businessRef().onSnapshot(
      [weak, publish](const backend::DocumentSnapshot& doc) {
        // The snapshot is stored before publishing, because publish reads it from the shared state
        // and takes no argument.
        if (auto s = weak.lock()) {
          s->business = doc;
          publish();
        }
      },
      fail);
  state->cardListener = marketplaceRef().onSnapshot(
      [weak, publish](const backend::DocumentSnapshot& doc) {
        if (auto s = weak.lock()) {
          s->card = doc;
          publish();
        }
      },
      fail);
  // This closure keeps the state alive for as long as the subscription exists. The flag is set
  // before the listeners are removed, so a callback that fires during removal finds the stream
  // closed.
  return Subscription([state]() {
    state->closed = true;
    state->businessListener.remove();
    state->cardListener.remove();
  });
}

// Builds on the stored settings when they exist and on the defaults otherwise, then overwrites
// what the business and card decide: ids, approval, visibility and activity. The seller's own
// choices, such as charges and the coupon switch, are taken from the card only when no settings
// have been stored yet.
MarketplaceSettings MarketplaceFirestoreService::marketplaceSettingsFromBusiness(
    const BusinessProfile& profile, const std::optional<MarketplaceSettings>& stored,
    const std::optional<MarketplaceBusiness>& card, const DateTime& now, const QString& updatedBy) {
  const QString approval = card ? card->approvalStatus : profile.approvalStatus;
  MarketplaceSettings s =
      stored ? *stored : MarketplaceSettings::defaultSettings(profile.businessId, profile.ownerUid, approval, now);
  s.businessId = profile.businessId;
  s.ownerUid = profile.ownerUid;
  s.approvalStatus = approval;
  // Visible needs both the flag and an approved status: a card flagged visible but rejected gives
  // hidden settings.
  s.marketplaceVisible = (card ? card->marketplaceVisible : profile.marketplaceVisible) &&
                         approval == QLatin1String("approved");
  s.isActive = profile.isActive && !profile.isDeleted;
  // The card's delivery type comes first, then the stored one, then both ways of delivery.
  s.deliveryType = card ? card->deliveryType : stored ? stored->deliveryType : QStringLiteral("both");
  if (!stored) {
    s.acceptOrders = card ? card->acceptOrders : true;
    // The card holds bare amounts, so the switch is inferred from them: a charge of 40 gives an
    // enabled charge of 40, while 0 gives a disabled one.
    s.deliveryChargeEnabled = card && card->deliveryCharge > 0;
    s.fixedDeliveryCharge = card ? card->deliveryCharge : 0;
    s.minimumOrderAmount = card ? card->minimumOrderAmount : 0;
    s.otherChargeEnabled = card && card->otherCharges > 0;
    s.otherChargeName = card && card->otherCharges > 0 ? QStringLiteral("Other charges") : QString();
    s.otherChargeAmount = card ? card->otherCharges : 0;
    s.couponsEnabled = card ? card->couponsEnabled : false;
  }
  s.updatedAt = now;
  s.updatedBy = updatedBy;
  return s;
}

// The details come from the profile, the trading terms mostly from the settings, and rating,
// position, product count and coupons from the existing card, so that a repeated request does not
// lose them.
MarketplaceBusiness MarketplaceFirestoreService::publicProfileFromBusiness(const BusinessProfile& profile,
                                                                           const std::optional<MarketplaceBusiness>& card,
                                                                           const DateTime& now,
                                                                           const MarketplaceSettings& settings) {
  MarketplaceBusiness b;
  b.businessId = profile.businessId;
  b.businessName = profile.businessName;
  b.ownerName = profile.ownerName;
  b.category = profile.category;
  b.businessType = profile.businessType;
  b.city = profile.city;
  b.state = profile.state;
  b.pincode = profile.pincode;
  b.address = profile.address;
  b.phone = profile.phone;
  b.logoUrl = profile.logoUrl;
  b.ownerUid = profile.ownerUid;
  // Buyers pay in the seller's own currency, so the card carries it.
  b.currencyCode = profile.currencyCode;
  // Carried over as it stands; the recount after the commit replaces it.
  b.productsCount = card ? card->productsCount : 0;
  if (card) {
    b.rating = card->rating;
    b.latitude = card->latitude;
    b.longitude = card->longitude;
  }
  b.distanceKm = std::nullopt;
  // Fixed values, whatever the settings or the old card say, so this builder suits only a new
  // request and not a shop that is already on show.
  b.marketplaceVisible = false;
  b.approvalStatus = kPending;
  b.isActive = profile.isActive && !profile.isDeleted;
  b.acceptOrders = settings.acceptOrders && settings.isApprovedAndVisible();
  b.deliveryType = settings.deliveryType;
  b.minimumOrderAmount = settings.minimumOrderAmount;
  b.couponsEnabled = settings.couponsEnabled;
  b.hasDelivery = settings.supportsDelivery();
  b.deliveryEnabled = settings.supportsDelivery();
  b.hasSelfPickup = settings.supportsSelfPickup();
  b.deliveryCharge = settings.deliveryChargeEnabled ? settings.fixedDeliveryCharge : card ? card->deliveryCharge : 0;
  b.otherCharges = settings.otherChargeEnabled ? settings.otherChargeAmount : card ? card->otherCharges : 0;
  b.otherChargesApplyTo = card ? card->otherChargesApplyTo : QStringLiteral("all");
  if (card) b.coupons = card->coupons;
  // An existing card keeps its first creation date when a rejected seller asks again.
  b.createdAt = card ? card->createdAt : profile.createdAt;
  b.updatedAt = now;
  return b;
}

// The passed profile supplies the details shown on the card, while the right to ask and the
// current status are judged on the stored documents. The business, card and settings are written
// together, so they cannot end up with different statuses.
QCoro::Task<void> MarketplaceFirestoreService::requestMarketplaceApproval(BusinessProfile profile) {
  const DateTime at = now();
  const backend::DocumentReference business = businessRef();
  const backend::DocumentReference card = marketplaceRef();
  const backend::DocumentReference settings = settingsRef();
  const QString updatedBy = userId_;
  // The lambda captures by reference. That holds because the transaction is awaited in this same
  // coroutine, whose frame keeps the locals alive until it ends.
  auto body = [&](backend::Transaction& tx) -> QCoro::Task<void> {
    const backend::DocumentSnapshot businessDoc = co_await tx.get(business);
    if (!businessDoc.exists)
      throw AppException(QStringLiteral("Business profile was not found."), QStringLiteral("business-not-found"));
    const BusinessProfile stored = businessFromDoc(businessDoc);
    ensureOwner(stored);
    ensureWholesaler(stored);
    // All three documents are read before the first write, as Firestore transactions require.
    const backend::DocumentSnapshot cardDoc = co_await tx.get(card);
    const backend::DocumentSnapshot settingsDoc = co_await tx.get(settings);
    std::optional<MarketplaceBusiness> storedCard;
    if (cardDoc.exists) storedCard = sellerCardFromDoc(cardDoc);
    // A pending or approved business keeps its status: asking again would
    // take an approved shop out of the marketplace.
    const QString current = storedCard ? storedCard->approvalStatus : stored.approvalStatus;
    // This is a list of what is allowed, so a status that is neither of the two, even an unknown
    // one, is refused too.
    if (current != QLatin1String("not_requested") && current != QLatin1String("rejected"))
      throw AppException(QStringLiteral("Approval cannot be requested now."), QStringLiteral("approval-not-allowed"));
    std::optional<MarketplaceSettings> storedSettings;
    if (settingsDoc.exists) {
      ValueMap data = settingsDoc.data;
      data.insert(QStringLiteral("businessId"), businessId_);
      storedSettings = MarketplaceSettings::fromJson(data);
    }

    // The id, owner and creation date are put back from the stored business, so the caller's copy
    // cannot change them.
    BusinessProfile updated = profile;
    updated.businessId = stored.businessId;
    updated.ownerUid = stored.ownerUid;
    updated.createdAt = stored.createdAt;
    updated.marketplaceVisible = false;
    updated.approvalStatus = kPending;
    updated.approvalRequestedAt = at;
    updated.marketplaceUpdatedAt = at;
    updated.updatedAt = at;

    // The settings have to be ready before the card, which takes its delivery type, charges and
    // minimum order from them.
    MarketplaceSettings nextSettings = marketplaceSettingsFromBusiness(updated, storedSettings, storedCard, at, updatedBy);
    // The builder takes its approval from the stored card, so for a seller asking again it returns
    // rejected; pending has to be set over it here.
    nextSettings.marketplaceVisible = false;
    nextSettings.approvalStatus = kPending;
    nextSettings.updatedAt = at;
    nextSettings.updatedBy = updatedBy;

    // Merging just these keys leaves the rest of the business document alone, including details in
    // which the passed profile differs from it.
    ValueMap businessWrite;
    businessWrite.insert(QStringLiteral("approvalStatus"), kPending);
    businessWrite.insert(QStringLiteral("approvalRequestedAt"), sellerTimestamp(at));
    businessWrite.insert(QStringLiteral("marketplaceVisible"), false);
    businessWrite.insert(QStringLiteral("marketplaceUpdatedAt"), sellerTimestamp(at));
    businessWrite.insert(QStringLiteral("updatedAt"), sellerTimestamp(at));
    // Counted up from the version read in this transaction: a stored 4 becomes 5.
    businessWrite.insert(QStringLiteral("version"), static_cast<std::int64_t>(stored.version + 1));
    tx.set(business, businessWrite, backend::SetOptions::mergeAll());
    tx.set(card, publicProfileFromBusiness(updated, storedCard, at, nextSettings).toJson(),
           backend::SetOptions::mergeAll());
    tx.set(settings, nextSettings.toJson(), backend::SetOptions::mergeAll());
  };
  co_await store_->runTransaction(body);
  co_await refreshCountAfterCommit("approval request");
}

// Changes the product's flag and its marketplace listing in one transaction. The shop's approval
// status plays no part here, so a product can be flagged before the shop is approved.
QCoro::Task<void> MarketplaceFirestoreService::updateProductMarketplaceVisibility(QString productId, bool visible) {
  const DateTime at = now();
  const backend::DocumentReference business = businessRef();
  const backend::DocumentReference product = productsRef().doc(productId);
  const QString updatedBy = userId_;
  auto body = [&](backend::Transaction& tx) -> QCoro::Task<void> {
    const backend::DocumentSnapshot businessDoc = co_await tx.get(business);
    if (!businessDoc.exists)
      throw AppException(QStringLiteral("Business profile was not found."), QStringLiteral("business-not-found"));
    const BusinessProfile stored = businessFromDoc(businessDoc);
    ensureOwner(stored);
    ensureWholesaler(stored);
    const backend::DocumentSnapshot productDoc = co_await tx.get(product);
    if (!productDoc.exists)
      throw AppException(QStringLiteral("Product was not found."), QStringLiteral("product-not-found"));
    const Product p = productFromDoc(productDoc);
    // Applies whether the product is to be shown or hidden: a deleted product is not touched at
    // all.
    if (p.isDeleted)
      throw AppException(QStringLiteral("Deleted products cannot be shown in marketplace."),
                         QStringLiteral("product-deleted"));
    ValueMap write;
    write.insert(QStringLiteral("marketplaceVisible"), visible);
    write.insert(QStringLiteral("marketplaceUpdatedAt"), sellerTimestamp(at));
    write.insert(QStringLiteral("updatedAt"), sellerTimestamp(at));
    write.insert(QStringLiteral("updatedBy"), updatedBy);
    write.insert(QStringLiteral("version"), static_cast<std::int64_t>(p.version + 1));
    tx.set(product, write, backend::SetOptions::mergeAll());
    // The listing writer receives the product before and after the change. Passing the same
    // transaction makes the listing commit or fail together with the flag.
    Product shown = p;
    shown.marketplaceVisible = visible;
    shown.updatedAt = at;
    marketplace_listing::writeInTransaction(tx, product, p, shown);
  };
  co_await store_->runTransaction(body);
  co_await refreshCountAfterCommit("visibility change");
}

// The text is kept as a plain pointer across the await, so it must outlive the task; both callers
// pass string literals.
QCoro::Task<void> MarketplaceFirestoreService::refreshCountAfterCommit(const char* what) {
  std::exception_ptr failure;
  try {
    co_await syncVisibleProductsCount();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure)
    qWarning().noquote() << "Marketplace product count not refreshed after" << what << ":" << errorText(failure);
}

// The three filters define a shown product. In Firestore an equality filter skips documents that
// lack the field, so a product without one of these fields is not counted.
QCoro::Task<std::int64_t> MarketplaceFirestoreService::countVisibleProducts() {
  const backend::Query q = productsRef()
                               .where("marketplaceVisible", "==", true)
                               .where("isActive", "==", true)
                               .where("isDeleted", "==", false);
  const std::int64_t n = co_await q.count();
  co_return n;
}

// Recounts from the products rather than adding or subtracting one, so a refresh that failed
// earlier is made good by the next that succeeds.
QCoro::Task<void> MarketplaceFirestoreService::syncVisibleProductsCount() {
  const backend::DocumentReference card = marketplaceRef();
  const backend::DocumentSnapshot doc = co_await card.get();
  // A merging set creates a missing document, so without this check a shop that never asked for
  // approval would get a card holding little but a count.
  if (!doc.exists) co_return;
  const std::int64_t count = co_await countVisibleProducts();
  ValueMap write;
  write.insert(QStringLiteral("businessId"), businessId_);
  write.insert(QStringLiteral("productsCount"), count);
  write.insert(QStringLiteral("updatedAt"), sellerTimestamp(now()));
  co_await card.set(write, backend::SetOptions::mergeAll());
}

// A blank search matches everything. Otherwise \"  Tea \" becomes \"tea\" and matches \"Green
// Tea\"; an optional field that is not set simply does not match.
bool MarketplaceFirestoreService::productMatchesSearch(const Product& p, const QString& search) {
  const QString s = search.trimmed().toLower();
  if (s.isEmpty()) return true;
  auto has = [&s](const std::optional<QString>& v) { return v && v->toLower().contains(s); };
  return p.name.toLower().contains(s) || has(p.barcode) || has(p.sku) || has(p.brand);
}

// The search runs on the page after it has been fetched. A page can therefore hold fewer products
// than pageSize, or none, while hasMore is still true, and the caller has to go on with the
// returned cursor.
QCoro::Task<MarketplaceProductManagementPage> MarketplaceFirestoreService::getProductsPage(
    int pageSize, QString searchText, std::optional<backend::DocumentSnapshot> lastDocument) {
  backend::Query q = productsRef().where("isDeleted", "==", false).orderBy("updatedAt", true).limit(pageSize);
  if (lastDocument) q = q.startAfter(*lastDocument);
  const backend::QuerySnapshot snapshot = co_await q.get();
  MarketplaceProductManagementPage page;
  for (const backend::DocumentSnapshot& doc : snapshot.docs) {
    Product p = productFromDoc(doc);
    if (productMatchesSearch(p, searchText)) page.products.push_back(std::move(p));
  }
  // The cursor is the last document fetched, not the last one that matched, so the next page skips
  // nothing and repeats nothing already searched. An empty page hands back the cursor it was
  // given.
  page.lastDocument = snapshot.empty() ? lastDocument : std::optional(snapshot.docs.back());
  // Compares the fetched number, not the matches. With 40 products and a page size of 20 the
  // second page still reports more, and the empty third page ends the list.
  page.hasMore = snapshot.size() == pageSize;
  co_return page;
}

}  // namespace zk
