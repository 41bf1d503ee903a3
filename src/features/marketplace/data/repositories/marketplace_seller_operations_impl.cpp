#include "features/marketplace/data/repositories/marketplace_seller_operations_impl.h"

#include "core/errors/app_exception.h"
#include "features/marketplace/data/services/marketplace_settings_firestore_service.h"
#include "platform/async/clock.h"

namespace zk {

namespace {

DateTime sellerOpsNow() { return DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true); }

bool sellerProductMatches(const Product& p, const QString& search) {
  if (search.isEmpty()) return true;
  const auto has = [&search](const std::optional<QString>& text) {
    return text && text->toLower().contains(search);
  };
  return p.name.toLower().contains(search) || has(p.barcode) || has(p.sku) || has(p.brand);
}

MarketplaceProfile sellerProfileOf(const BusinessProfile& b, const std::optional<MarketplaceBusiness>& card) {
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
  p.isActive = b.isActive && !b.isDeleted;
  p.productsCount = card ? card->productsCount : 0;
  p.marketplaceVisible = card ? card->marketplaceVisible : b.marketplaceVisible;
  p.approvalStatus = card ? card->approvalStatus : b.approvalStatus;
  if (card) {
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
    p.updatedAt = b.updatedAt;
  }
  return p;
}

struct SellerProfileSlots {
  std::optional<backend::DocumentSnapshot> business;
  std::optional<backend::DocumentSnapshot> card;
  backend::ListenerRegistration businessListener;
  backend::ListenerRegistration cardListener;
  bool closed = false;
};

}  // namespace

MarketplaceSellerOperationsImpl::MarketplaceSellerOperationsImpl(std::shared_ptr<backend::DocumentStore> store,
                                                                 LocalCacheManager cache,
                                                                 std::shared_ptr<NetworkStatusService> network,
                                                                 QString businessId, QString userId)
    : store_(std::move(store)),
      cache_(std::move(cache)),
      network_(std::move(network)),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)) {}

void MarketplaceSellerOperationsImpl::ensureCurrentBusiness(const QString& businessId) const {
  if (businessId != businessId_)
    throw AppException(QStringLiteral("Only the active business can manage marketplace visibility."),
                       QStringLiteral("invalid-business-context"));
}

QCoro::Task<void> MarketplaceSellerOperationsImpl::ensureOnline() {
  const bool online = co_await network_->isOnline();
  if (!online)
    throw AppException(QStringLiteral("Go online to manage marketplace visibility."), QStringLiteral("network-offline"));
}

BusinessProfile MarketplaceSellerOperationsImpl::managedBusiness(const backend::DocumentSnapshot& doc) const {
  if (!doc.exists)
    throw AppException(QStringLiteral("Business profile was not found."), QStringLiteral("business-not-found"));
  ValueMap data = doc.data;
  data.insert(QStringLiteral("businessId"), doc.id);
  const BusinessProfile profile = BusinessProfile::fromJson(data);
  if (profile.ownerUid != userId_)
    throw AppException(QStringLiteral("Only the business owner can manage marketplace visibility."),
                       QStringLiteral("permission-denied"));
  if (profile.businessType != QLatin1String("wholesaler"))
    throw AppException(QStringLiteral("Marketplace visibility is available for wholesalers only."),
                       QStringLiteral("not-wholesaler"));
  return profile;
}

Subscription MarketplaceSellerOperationsImpl::watchMarketplaceProfile(const QString& businessId,
                                                                      MarketplaceProfileStreamHandlers handlers) {
  ensureCurrentBusiness(businessId);
  auto view = std::make_shared<SellerProfileSlots>();
  auto sink = std::make_shared<MarketplaceProfileStreamHandlers>(std::move(handlers));
  std::weak_ptr<SellerProfileSlots> weak = view;
  auto emitProfile = [weak, sink]() {
    auto live = weak.lock();
    if (!live || live->closed || !live->business) return;
    try {
      if (!live->business->exists)
        throw AppException(QStringLiteral("Business profile was not found."), QStringLiteral("business-not-found"));
      ValueMap data = live->business->data;
      data.insert(QStringLiteral("businessId"), live->business->id);
      std::optional<MarketplaceBusiness> card;
      if (live->card && live->card->exists) {
        ValueMap c = live->card->data;
        c.insert(QStringLiteral("businessId"), live->card->id);
        card = MarketplaceBusiness::fromJson(c);
      }
      const MarketplaceProfile profile = sellerProfileOf(BusinessProfile::fromJson(data), card);
      if (sink->onData) sink->onData(profile);
    } catch (...) {
      if (sink->onError) sink->onError(std::current_exception());
    }
  };
  auto onError = [weak, sink](const BackendException& error) {
    auto live = weak.lock();
    if (live && !live->closed && sink->onError) sink->onError(std::make_exception_ptr(error));
  };
  view->businessListener = store_->doc(QStringLiteral("businesses/") + businessId_)
                               .onSnapshot(
                                   [weak, emitProfile](const backend::DocumentSnapshot& doc) {
                                     if (auto live = weak.lock()) live->business = doc;
                                     emitProfile();
                                   },
                                   onError);
  view->cardListener = store_->doc(QStringLiteral("marketplace_businesses/") + businessId_)
                           .onSnapshot(
                               [weak, emitProfile](const backend::DocumentSnapshot& doc) {
                                 if (auto live = weak.lock()) live->card = doc;
                                 emitProfile();
                               },
                               onError);
  return Subscription([view] {
    view->closed = true;
    view->businessListener.remove();
    view->cardListener.remove();
  });
}

QCoro::Task<void> MarketplaceSellerOperationsImpl::requestMarketplaceApproval(BusinessProfile profile,
                                                                             QString businessId) {
  ensureCurrentBusiness(businessId);
  co_await ensureOnline();
  const DateTime now = sellerOpsNow();
  const backend::DocumentReference businessRef = store_->doc(QStringLiteral("businesses/") + businessId_);
  const backend::DocumentReference cardRef = store_->doc(QStringLiteral("marketplace_businesses/") + businessId_);
  const backend::DocumentReference settingsRef =
      store_->doc(QStringLiteral("businesses/") + businessId_ + QStringLiteral("/marketplace_settings/main"));
  const QString uid = userId_;
  const QString activeBusiness = businessId_;
  auto body = [this, businessRef, cardRef, settingsRef, now, uid, activeBusiness,
               profile](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot businessDoc = co_await tx.get(businessRef);
    const BusinessProfile stored = managedBusiness(businessDoc);
    const backend::DocumentSnapshot cardDoc = co_await tx.get(cardRef);
    const backend::DocumentSnapshot settingsDoc = co_await tx.get(settingsRef);
    BusinessProfile updated = profile;
    updated.businessId = stored.businessId;
    updated.ownerUid = stored.ownerUid;
    updated.createdAt = stored.createdAt;
    updated.marketplaceVisible = false;
    updated.approvalStatus = QStringLiteral("pending");
    std::optional<StoredMarketplaceCard> card;
    if (cardDoc.exists) {
      StoredMarketplaceCard c;
      c.data = cardDoc.data;
      ValueMap data = cardDoc.data;
      data.insert(QStringLiteral("businessId"), cardDoc.id);
      c.card = MarketplaceBusiness::fromJson(data);
      card = c;
    }
    MarketplaceSettings settings;
    if (settingsDoc.exists) {
      ValueMap data = settingsDoc.data;
      data.insert(QStringLiteral("businessId"), activeBusiness);
      settings = MarketplaceSettings::fromJson(data);
    } else {
      settings = MarketplaceSettingsFirestoreService::defaultSettingsFromBusiness(updated, now, std::nullopt, card);
    }
    settings.marketplaceVisible = false;
    settings.approvalStatus = QStringLiteral("pending");
    settings.isActive = updated.isActive && !updated.isDeleted;
    settings.updatedAt = now;
    settings.updatedBy = uid;
    ValueMap businessKeys{{QStringLiteral("approvalStatus"), QStringLiteral("pending")},
                          {QStringLiteral("approvalRequestedAt"), now.toTimestamp()},
                          {QStringLiteral("marketplaceVisible"), false},
                          {QStringLiteral("marketplaceUpdatedAt"), now.toTimestamp()},
                          {QStringLiteral("updatedAt"), now.toTimestamp()},
                          {QStringLiteral("version"), stored.version + 1}};
    tx.set(businessRef, std::move(businessKeys), backend::SetOptions::mergeAll());
    tx.set(cardRef, MarketplaceSettingsFirestoreService::publicProfileFromBusiness(updated, card, now, settings).toJson(),
           backend::SetOptions::mergeAll());
    tx.set(settingsRef, settings.toJson(), backend::SetOptions::mergeAll());
    co_return true;
  };
  co_await store_->runTransaction(body);
  co_await syncVisibleProductsCount();
}

QCoro::Task<void> MarketplaceSellerOperationsImpl::syncVisibleProductsCount() {
  const backend::DocumentReference cardRef = store_->doc(QStringLiteral("marketplace_businesses/") + businessId_);
  const backend::DocumentSnapshot card = co_await cardRef.get();
  if (!card.exists) co_return;
  const backend::Query visible = store_->collection(QStringLiteral("businesses/") + businessId_ + QStringLiteral("/products"))
                                     .where("marketplaceVisible", "==", true)
                                     .where("isActive", "==", true)
                                     .where("isDeleted", "==", false);
  const std::int64_t count = co_await visible.count();
  ValueMap keys{{QStringLiteral("businessId"), businessId_},
                {QStringLiteral("productsCount"), count},
                {QStringLiteral("updatedAt"), sellerOpsNow().toTimestamp()}};
  co_await cardRef.set(std::move(keys), backend::SetOptions::mergeAll());
}

QCoro::Task<MarketplaceProductManagementPage> MarketplaceSellerOperationsImpl::getProductsForMarketplaceManagementPage(
    QString businessId, int pageSize, QString search, std::optional<backend::DocumentSnapshot> lastDocument) {
  ensureCurrentBusiness(businessId);
  const QString wanted = search.trimmed().toLower();
  MarketplaceProductManagementPage page;
  const bool online = co_await network_->isOnline();
  if (!online) {
    const std::vector<Product> cached = co_await cache_.getCachedProducts();
    for (const Product& p : cached) {
      if (p.isDeleted || !sellerProductMatches(p, wanted)) continue;
      page.products.push_back(p);
      if (static_cast<int>(page.products.size()) >= pageSize) break;
    }
    page.isFromCache = true;
    co_return page;
  }
  backend::Query q = store_->collection(QStringLiteral("businesses/") + businessId_ + QStringLiteral("/products"))
                         .where("isDeleted", "==", false)
                         .orderBy("updatedAt", true)
                         .limit(pageSize);
  if (lastDocument) q = q.startAfter(*lastDocument);
  const backend::QuerySnapshot snapshot = co_await q.get();
  for (const backend::DocumentSnapshot& doc : snapshot.docs) {
    ValueMap data = doc.data;
    data.insert(QStringLiteral("productId"), doc.id);
    data.insert(QStringLiteral("businessId"), businessId_);
    const Product p = Product::fromJson(data).withDerivedFields();
    if (sellerProductMatches(p, wanted)) page.products.push_back(p);
  }
  page.lastDocument = snapshot.empty() ? lastDocument : std::optional(snapshot.docs.back());
  page.hasMore = static_cast<int>(snapshot.size()) == pageSize;
  co_await cache_.cacheProducts(page.products);
  co_return page;
}

QCoro::Task<void> MarketplaceSellerOperationsImpl::updateProductMarketplaceVisibility(QString businessId,
                                                                                     QString productId, bool visible) {
  ensureCurrentBusiness(businessId);
  co_await ensureOnline();
  if (productId.isEmpty() || productId.contains(QLatin1Char('/')))
    throw AppException(QStringLiteral("Product was not found."), QStringLiteral("product-not-found"));
  const backend::DocumentReference ref =
      store_->doc(QStringLiteral("businesses/") + businessId_ + QStringLiteral("/products/") + productId);
  const DateTime now = sellerOpsNow();
  const QString uid = userId_;
  auto body = [ref, now, uid, visible](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot doc = co_await tx.get(ref);
    const Value& deleted = doc.data.value(QStringLiteral("isDeleted"));
    if (!doc.exists || (deleted.isBool() && deleted.toBool()))
      throw AppException(QStringLiteral("Product was not found."), QStringLiteral("product-not-found"));
    const Value& version = doc.data.value(QStringLiteral("version"));
    ValueMap keys{{QStringLiteral("marketplaceVisible"), visible},
                  {QStringLiteral("updatedAt"), now.toTimestamp()},
                  {QStringLiteral("updatedBy"), uid},
                  {QStringLiteral("version"), (version.isInt() ? version.toInt() : 1) + 1}};
    tx.set(ref, std::move(keys), backend::SetOptions::mergeAll());
    co_return true;
  };
  co_await store_->runTransaction(body);
  co_await syncVisibleProductsCount();
}

}  // namespace zk
