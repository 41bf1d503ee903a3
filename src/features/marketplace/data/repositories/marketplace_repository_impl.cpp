#include "features/marketplace/data/repositories/marketplace_repository_impl.h"

#include <algorithm>

#include "core/connectivity/connectivity_providers.h"
#include "core/providers/backend_providers.h"
#include "shared/providers/local_cache_provider.h"

namespace zk {

namespace {

MarketplaceProduct marketplaceProductFromDoc(const backend::DocumentSnapshot& doc, const QString& wholesalerBusinessId) {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("productId"), doc.id);
  data.insert(QStringLiteral("businessId"), wholesalerBusinessId);
  return MarketplaceProduct::fromJson(data);
}

MarketplaceBusiness marketplaceBusinessFromDoc(const backend::DocumentSnapshot& doc) {
  ValueMap data = doc.data;
  data.insert(QStringLiteral("businessId"), doc.id);
  return MarketplaceBusiness::fromJson(data);
}

std::optional<QString> trimmedCategory(const std::optional<QString>& category) {
  if (!category) return std::nullopt;
  return category->trimmed();
}

}  // namespace

MarketplaceRepositoryImpl::MarketplaceRepositoryImpl(std::shared_ptr<backend::DocumentStore> store,
                                                     LocalCacheManager cache,
                                                     std::shared_ptr<NetworkStatusService> network, QString businessId,
                                                     QString userId)
    : store_(std::move(store)),
      cache_(std::move(cache)),
      network_(std::move(network)),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)) {}

bool MarketplaceRepositoryImpl::isVisibleProduct(const MarketplaceProduct& p) {
  return p.marketplaceVisible && p.isActive && !p.isDeleted;
}

bool MarketplaceRepositoryImpl::isVisibleWholesaler(const MarketplaceBusiness& b) {
  return b.businessType == QLatin1String("wholesaler") && b.marketplaceVisible &&
         b.approvalStatus == QLatin1String("approved") && b.isActive;
}

void MarketplaceRepositoryImpl::sortProductsByNewest(std::vector<MarketplaceProduct>& products) {
  std::stable_sort(products.begin(), products.end(), [](const MarketplaceProduct& a, const MarketplaceProduct& b) {
    if (a.updatedAt.microsecondsSinceEpoch() != b.updatedAt.microsecondsSinceEpoch())
      return a.updatedAt.isAfter(b.updatedAt);
    return a.productId < b.productId;
  });
}

backend::Query MarketplaceRepositoryImpl::productsQuery(int limit, const QString& wholesalerBusinessId,
                                                        const std::optional<QString>& category) const {
  backend::Query q = store_->collection(QStringLiteral("businesses/") + wholesalerBusinessId + QStringLiteral("/products"))
                         .where("marketplaceVisible", "==", true)
                         .where("isActive", "==", true)
                         .where("isDeleted", "==", false);
  const QString c = category.value_or(QString()).trimmed();
  if (!c.isEmpty()) q = q.where("category", "==", c);
  return q.orderBy("updatedAt", true).limit(limit);
}

std::vector<MarketplaceProduct> MarketplaceRepositoryImpl::visibleProducts(const backend::QuerySnapshot& snapshot,
                                                                           const QString& wholesalerBusinessId) const {
  std::vector<MarketplaceProduct> out;
  for (const backend::DocumentSnapshot& doc : snapshot.docs) {
    MarketplaceProduct p = marketplaceProductFromDoc(doc, wholesalerBusinessId);
    if (isVisibleProduct(p)) out.push_back(std::move(p));
  }
  return out;
}

QCoro::Task<MarketplaceProductPage> MarketplaceRepositoryImpl::cachedFirstPage(QString wholesalerBusinessId,
                                                                               std::optional<QString> category) {
  const LocalPage<MarketplaceProduct> cached =
      co_await cache_.getCachedMarketplaceProductsPage(trimmedCategory(category), wholesalerBusinessId);
  MarketplaceProductPage page;
  page.products = cached.items;
  page.isFromCache = true;
  co_return page;
}

QCoro::Task<MarketplaceProductPage> MarketplaceRepositoryImpl::getWholesalerProductsPage(
    QString wholesalerBusinessId, std::optional<QString> category, std::optional<backend::DocumentSnapshot> lastDocument) {
  const bool online = co_await network_->isOnline();
  if (!online) {
    MarketplaceProductPage offline = co_await cachedFirstPage(wholesalerBusinessId, category);
    co_return offline;
  }
  std::exception_ptr failure;
  MarketplaceProductPage page;
  try {
    backend::Query q = productsQuery(productPageSize, wholesalerBusinessId, category);
    if (lastDocument) q = q.startAfter(*lastDocument);
    const backend::QuerySnapshot snapshot = co_await q.get();
    page.products = visibleProducts(snapshot, wholesalerBusinessId);
    co_await cache_.cacheMarketplaceProducts(page.products, wholesalerBusinessId);
    page.lastDocument = snapshot.empty() ? lastDocument : std::optional(snapshot.docs.back());
    page.hasMore = snapshot.size() == productPageSize;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return page;
  MarketplaceProductPage fallback = co_await cachedFirstPage(wholesalerBusinessId, category);
  if (fallback.products.empty()) std::rethrow_exception(failure);
  co_return fallback;
}

QCoro::Task<std::vector<MarketplaceProduct>> MarketplaceRepositoryImpl::searchByExactField(
    QString field, QString wholesalerBusinessId, QString value, std::optional<QString> category) {
  const QString wanted = value.trimmed();
  if (wanted.isEmpty()) co_return std::vector<MarketplaceProduct>{};
  const std::optional<QString> c = trimmedCategory(category);
  const bool online = co_await network_->isOnline();
  std::vector<MarketplaceProduct> out;
  if (online) {
    backend::Query q = store_->collection(QStringLiteral("businesses/") + wholesalerBusinessId + QStringLiteral("/products"))
                           .where("marketplaceVisible", "==", true)
                           .where("isActive", "==", true)
                           .where("isDeleted", "==", false)
                           .where(field, "==", wanted);
    if (c && !c->isEmpty()) q = q.where("category", "==", *c);
    const backend::QuerySnapshot snapshot = co_await q.get();
    out = visibleProducts(snapshot, wholesalerBusinessId);
    co_await cache_.cacheMarketplaceProducts(out, wholesalerBusinessId);
  } else {
    const std::vector<MarketplaceProduct> cached = co_await cache_.getCachedMarketplaceProducts(wholesalerBusinessId, c);
    const bool barcode = field == QLatin1String("barcode");
    for (const MarketplaceProduct& p : cached) {
      if (!isVisibleProduct(p)) continue;
      if (c && !c->isEmpty() && p.category != *c) continue;
      const std::optional<QString>& code = barcode ? p.barcode : p.sku;
      if (code && code->trimmed() == wanted) out.push_back(p);
    }
  }
  sortProductsByNewest(out);
  co_return out;
}

QCoro::Task<std::vector<MarketplaceProduct>> MarketplaceRepositoryImpl::searchWholesalerProductsBySku(
    QString wholesalerBusinessId, QString sku, std::optional<QString> category) {
  return searchByExactField(QStringLiteral("sku"), std::move(wholesalerBusinessId), std::move(sku), std::move(category));
}

QCoro::Task<std::vector<MarketplaceProduct>> MarketplaceRepositoryImpl::searchWholesalerProductsByBarcode(
    QString wholesalerBusinessId, QString barcode, std::optional<QString> category) {
  return searchByExactField(QStringLiteral("barcode"), std::move(wholesalerBusinessId), std::move(barcode),
                            std::move(category));
}

QCoro::Task<QStringList> MarketplaceRepositoryImpl::getWholesalerProductCategories(QString wholesalerBusinessId) {
  const bool online = co_await network_->isOnline();
  if (!online) {
    QStringList cached = co_await cache_.getCachedMarketplaceProductCategories(wholesalerBusinessId);
    co_return cached;
  }
  std::exception_ptr failure;
  QStringList categories;
  try {
    const backend::Query q = productsQuery(categoryReadLimit, wholesalerBusinessId, std::nullopt);
    const backend::QuerySnapshot snapshot = co_await q.get();
    const std::vector<MarketplaceProduct> products = visibleProducts(snapshot, wholesalerBusinessId);
    co_await cache_.cacheMarketplaceProducts(products, wholesalerBusinessId);
    for (const MarketplaceProduct& p : products) {
      const QString c = p.category.trimmed();
      if (!c.isEmpty() && !categories.contains(c)) categories << c;
    }
    std::sort(categories.begin(), categories.end());
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return categories;
  QStringList cached = co_await cache_.getCachedMarketplaceProductCategories(wholesalerBusinessId);
  if (cached.isEmpty()) std::rethrow_exception(failure);
  co_return cached;
}

QCoro::Task<std::optional<MarketplaceBusiness>> MarketplaceRepositoryImpl::getWholesalerById(
    QString wholesalerBusinessId) {
  const bool online = co_await network_->isOnline();
  if (!online) {
    std::optional<MarketplaceBusiness> cached = co_await cache_.getCachedMarketplaceBusinessById(wholesalerBusinessId);
    co_return cached;
  }
  std::exception_ptr failure;
  std::optional<MarketplaceBusiness> card;
  bool missing = false;
  try {
    const backend::DocumentSnapshot doc =
        co_await store_->doc(QStringLiteral("marketplace_businesses/") + wholesalerBusinessId).get();
    if (!doc.exists) {
      missing = true;
    } else {
      card = marketplaceBusinessFromDoc(doc);
      std::vector<MarketplaceBusiness> cards{*card};
      co_await cache_.cacheMarketplaceBusinesses(std::move(cards));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (missing) co_return std::nullopt;
  if (!failure) {
    if (card && !isVisibleWholesaler(*card)) card.reset();
    co_return card;
  }
  std::optional<MarketplaceBusiness> cached = co_await cache_.getCachedMarketplaceBusinessById(wholesalerBusinessId);
  if (!cached) std::rethrow_exception(failure);
  co_return cached;
}

std::shared_ptr<MarketplaceRepository> makeMarketplaceRepository(Ref& ref) {
  const AccountScope scope = requireAccountScope(ref);
  ref.watch(firebaseServiceProvider);
  auto store = ref.watch(documentStoreProvider);
  LocalCacheManager cache = ref.watch(localCacheProvider);
  auto network = ref.watch(networkStatusServiceProvider);
  return std::make_shared<MarketplaceRepositoryImpl>(store, std::move(cache), network, scope.businessId, scope.userId);
}

}  // namespace zk
