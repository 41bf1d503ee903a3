// The marketplace mirror: the wholesaler cards and the products a browsing
// business fetched.
#include <algorithm>
#include <set>

#include "core/sync/local_cache_manager.h"
#include "core/sync/local_cache_manager_support.h"
#include "shared/local_models/cached_marketplace_business.h"
#include "shared/local_models/cached_marketplace_product.h"
#include "shared/local_models/local_database_service.h"

namespace zk {

using namespace cachedetail;

namespace {

// Keeps a local copy of wholesaler cards and products for the browsing business, filed under that
// business's id. Writes pass through a fixed path: cap the batch, reduce it to one copy per
// document, then, in one transaction, look up the stored row, ask the conflict rule and put the
// accepted rows together. Product lists, pages, categories and the live watch share one read
// method, so they agree on visibility and order. Deleting a product marks its row rather than
// removing it, and the visibility filters of the reads then hide it.
QString productOwnerBusiness(const CachedMarketplaceProduct& r) { return r.ownerBusinessId; }
QString productKey(const CachedMarketplaceProduct& r) { return r.productId; }
// Prefers the time the source gave and falls back to the row's own updatedAt, so a row without a
// source time still has a place in the sorted list.
std::optional<DateTime> productSortTimestamp(const CachedMarketplaceProduct& r) {
  return r.sourceUpdatedAt ? r.sourceUpdatedAt : std::optional<DateTime>(r.updatedAt);
}
// A card involves two businesses: ownerBusinessId is the one browsing, while businessId is the one
// the card describes. The first is the scope and the second the key; swapping them would break the
// choice among copies.
QString cardOwnerBusiness(const CachedMarketplaceBusiness& r) { return r.ownerBusinessId; }
QString cardKey(const CachedMarketplaceBusiness& r) { return r.businessId; }

// Pairs a row with its decoded product, because sorting needs the row's source time while the
// caller receives the product.
struct DecodedProduct {
  CachedMarketplaceProduct row;
  MarketplaceProduct product;
};

}  // namespace

// Parameters are taken by value since the coroutine can suspend at co_await, after which a
// reference to a caller's temporary could dangle.
QCoro::Task<> LocalCacheManager::cacheMarketplaceProducts(std::vector<MarketplaceProduct> products,
                                                          QString sellerBusinessId) {
  if (products.empty()) co_return;
  const auto database = co_await database_->database();
  if (products.size() > static_cast<std::size_t>(maxMarketplaceProductsPerWrite))
    products.resize(maxMarketplaceProductsPerWrite);
  // Products naming another seller are dropped here, because the rows below are looked up and
  // stored under sellerBusinessId.
  std::erase_if(products, [&](const MarketplaceProduct& p) { return p.businessId != sellerBusinessId; });
  // The batch is written after the loop, so the lookup for a second copy of a product could not
  // see the first. Products carry no version here, which leaves the update time to decide between
  // copies.
  const std::vector<MarketplaceProduct> incoming = onePerDocument(
      products, [](const MarketplaceProduct& p) { return p.productId; },
      [](const MarketplaceProduct& p) { return p.updatedAt; },
      [](const MarketplaceProduct&) { return std::optional<std::int64_t>(); });
  // Lookup, decision and write share one transaction, so the rows compared are the rows replaced.
  database->writeTransaction([&] {
    std::vector<localdb::Row> batch;
    for (const MarketplaceProduct& product : incoming) {
      const auto rows = load<CachedMarketplaceProduct>(
          *database, {Filter::eq("ownerBusinessId", businessId_), Filter::eq("sellerBusinessId", sellerBusinessId),
                      Filter::eq("productId", product.productId)});
      const auto existing = preferOne(rows, businessId_, ownerUserId_, productOwnerBusiness, productKey);
      std::optional<DateTime> localTime;
      // With no stored row localTime stays empty, which tells the conflict rule there is nothing
      // local to protect.
      if (existing) localTime = existing->sourceUpdatedAt ? existing->sourceUpdatedAt : existing->updatedAt;
      if (!shouldApplyRemoteCacheUpdate(localTime, std::nullopt, product.updatedAt, std::nullopt)) continue;
      // Passing on the existing rowId makes the put replace that row; an empty one creates a new
      // row.
      batch.push_back(CachedMarketplaceProduct::fromMarketplaceProduct(
                          product, existing ? existing->rowId : std::nullopt, businessId_, ownerForWrite(),
                          sellerBusinessId)
                          .toRow());
    }
    if (!batch.empty()) database->putAll(CachedMarketplaceProduct::collection, batch);
  });
}

// Common read behind the list, page, category and watch methods. It filters by scope and
// visibility, picks the preferred copy of each product, decodes, filters by category, sorts and
// only then cuts.
std::vector<MarketplaceProduct> LocalCacheManager::readCachedMarketplaceProducts(
    localdb::Database& database, const QString& seller, const std::optional<QString>& category, int limit) const {
  const std::vector<CachedMarketplaceProduct> rows = prefer(
      load<CachedMarketplaceProduct>(
          database, {Filter::eq("ownerBusinessId", businessId_), Filter::eq("sellerBusinessId", seller),
                     Filter::eq("isDeleted", false), Filter::eq("marketplaceVisible", true),
                     Filter::eq("isActive", true)}),
      businessId_, ownerUserId_, productOwnerBusiness, productKey);
  // An absent, empty or blank category all become an empty string, which means no category filter.
  // Otherwise the match is exact and case-sensitive.
  const QString wanted = category.value_or(QString()).trimmed();
  std::vector<DecodedProduct> kept;
  for (const CachedMarketplaceProduct& row : rows) {
    MarketplaceProduct product = row.toMarketplaceProduct();
    if (!wanted.isEmpty() && product.category != wanted) continue;
    kept.push_back({row, std::move(product)});
  }
  // This is the comparator that page cursors rely on, so changing the order here would also change
  // where pages begin and end.
  std::sort(kept.begin(), kept.end(), [](const DecodedProduct& a, const DecodedProduct& b) {
    return LocalPageCursor::compareRows(a.row.productId, productSortTimestamp(a.row), b.row.productId,
                                        productSortTimestamp(b.row)) < 0;
  });
  // A negative limit returns everything and zero returns nothing. The cut follows the sort: with
  // 70 matches and a limit of 50, the first 50 in sorted order remain.
  if (limit >= 0 && kept.size() > static_cast<std::size_t>(limit)) kept.resize(limit);
  std::vector<MarketplaceProduct> out;
  out.reserve(kept.size());
  for (DecodedProduct& k : kept) out.push_back(std::move(k.product));
  return out;
}

QCoro::Task<std::vector<MarketplaceProduct>> LocalCacheManager::getCachedMarketplaceProducts(
    QString sellerBusinessId, std::optional<QString> category) {
  const auto database = co_await database_->database();
  co_return readCachedMarketplaceProducts(*database, sellerBusinessId, category, maxMarketplaceProductsListed);
}

QCoro::Task<LocalPage<MarketplaceProduct>> LocalCacheManager::getCachedMarketplaceProductsPage(
    std::optional<QString> category, QString sellerBusinessId) {
  const auto database = co_await database_->database();
  // Sorted the same way; the page needs the rows' keys and times, which the
  // products carry as their id and update time.
  const std::vector<MarketplaceProduct> all =
      readCachedMarketplaceProducts(*database, sellerBusinessId, category, -1);
  // No cursor is passed, so this is the first page. Reading without a limit lets hasMore reflect
  // the full list: 45 products and a page size of 20 give 20 items and hasMore true.
  co_return buildLocalPage<MarketplaceProduct>(
      std::nullopt, defaultPageSize, all, [](const MarketplaceProduct& p) { return p.productId; },
      [](const MarketplaceProduct& p) { return p.updatedAt; },
      [](const MarketplaceProduct& p) { return p; });
}

localdb::Subscription LocalCacheManager::watchCachedMarketplaceProducts(std::optional<QString> category,
                                                                        QString sellerBusinessId,
                                                                        ListCallback<MarketplaceProduct> onData,
                                                                        ErrorCallback onError) {
  return watchCollection<MarketplaceProduct>(
      CachedMarketplaceProduct::collection,
      [self = *this, category, sellerBusinessId](localdb::Database& d) {
        return self.readCachedMarketplaceProducts(d, sellerBusinessId, category, maxMarketplaceProductsListed);
      },
      std::move(onData), std::move(onError));
}

// Leaves a deletion mark even for a product that was never mirrored, so the deletion time is on
// record when a copy of that product arrives later.
QCoro::Task<> LocalCacheManager::markMarketplaceProductDeleted(QString productId, QString sellerBusinessId,
                                                               DateTime time) {
  const auto database = co_await database_->database();
  database->writeTransaction([&] {
    const auto rows = load<CachedMarketplaceProduct>(
        *database, {Filter::eq("ownerBusinessId", businessId_), Filter::eq("sellerBusinessId", sellerBusinessId),
                    Filter::eq("productId", productId)});
    std::optional<CachedMarketplaceProduct> row =
        preferOne(rows, businessId_, ownerUserId_, productOwnerBusiness, productKey);
    // A fresh row needs its scope and key, or later lookups would not find it. The payload is an
    // empty JSON object because no product data is at hand.
    if (!row) {
      row = CachedMarketplaceProduct{};
      row->ownerBusinessId = businessId_;
      row->sellerBusinessId = sellerBusinessId;
      row->productId = productId;
      row->payloadJson = QStringLiteral("{}");
      row->updatedAt = time;
    }
    row->ownerUserId = ownerForWrite();
    // cacheMarketplaceProducts reads this field as the local time, so copies that arrive later are
    // weighed against the deletion time.
    row->sourceUpdatedAt = time;
    row->cachedAt = nowUtc();
    // Each of these three flags fails a filter in readCachedMarketplaceProducts, so the row drops
    // out of lists, pages, categories and watches.
    row->marketplaceVisible = false;
    row->isActive = false;
    row->isDeleted = true;
    row->deletedAt = time;
    database->put(CachedMarketplaceProduct::collection, row->toRow());
  });
}

QCoro::Task<QStringList> LocalCacheManager::getCachedMarketplaceProductCategories(QString sellerBusinessId) {
  const auto database = co_await database_->database();
  // The set removes duplicates and yields the names in sorted order. Categories " Rice", "Rice"
  // and "" give the single entry "Rice", while "rice" would be a separate one.
  std::set<QString> categories;
  for (const MarketplaceProduct& p :
       readCachedMarketplaceProducts(*database, sellerBusinessId, std::nullopt, maxMarketplaceProductsListed)) {
    const QString c = p.category.trimmed();
    if (!c.isEmpty()) categories.insert(c);
  }
  QStringList out;
  for (const QString& c : categories) out.push_back(c);
  co_return out;
}

// Same steps as for products, without a seller filter, since each card is keyed by its own
// business id.
QCoro::Task<> LocalCacheManager::cacheMarketplaceBusinesses(std::vector<MarketplaceBusiness> cards) {
  if (cards.empty()) co_return;
  const auto database = co_await database_->database();
  if (cards.size() > static_cast<std::size_t>(maxMarketplaceCardsPerWrite)) cards.resize(maxMarketplaceCardsPerWrite);
  const std::vector<MarketplaceBusiness> incoming = onePerDocument(
      cards, [](const MarketplaceBusiness& c) { return c.businessId; },
      [](const MarketplaceBusiness& c) { return c.updatedAt; },
      [](const MarketplaceBusiness&) { return std::optional<std::int64_t>(); });
  database->writeTransaction([&] {
    std::vector<localdb::Row> batch;
    for (const MarketplaceBusiness& card : incoming) {
      const auto rows = load<CachedMarketplaceBusiness>(
          *database, {Filter::eq("ownerBusinessId", businessId_), Filter::eq("businessId", card.businessId)});
      const auto existing = preferOne(rows, businessId_, ownerUserId_, cardOwnerBusiness, cardKey);
      std::optional<DateTime> localTime;
      if (existing) localTime = existing->sourceUpdatedAt ? existing->sourceUpdatedAt : existing->updatedAt;
      // The stored version is handed over when there is one, but incoming cards bring none, only
      // their update time.
      if (!shouldApplyRemoteCacheUpdate(localTime, existing ? existing->sourceVersion : std::nullopt,
                                        card.updatedAt, std::nullopt))
        continue;
      batch.push_back(CachedMarketplaceBusiness::fromMarketplaceBusiness(
                          card, existing ? existing->rowId : std::nullopt, businessId_, ownerForWrite())
                          .toRow());
    }
    if (!batch.empty()) database->putAll(CachedMarketplaceBusiness::collection, batch);
  });
}

// Returns approved, active and visible cards, optionally narrowed by category and city; blank
// filters are ignored.
QCoro::Task<std::vector<MarketplaceBusiness>> LocalCacheManager::getCachedMarketplaceBusinesses(
    QString category, std::optional<QString> city) {
  const auto database = co_await database_->database();
  const std::vector<CachedMarketplaceBusiness> rows = prefer(
      load<CachedMarketplaceBusiness>(
          *database,
          {Filter::eq("ownerBusinessId", businessId_), Filter::eq("isActive", true),
           Filter::eq("marketplaceVisible", true), Filter::eq("approvalStatus", QStringLiteral("approved"))},
          {Sort{"updatedAt", true}}),
      businessId_, ownerUserId_, cardOwnerBusiness, cardKey);
  const QString wantedCategory = category.trimmed();
  // City ignores case on both sides, so " Paris " matches "PARIS". Category is only trimmed and
  // must match exactly.
  const QString wantedCity = city.value_or(QString()).trimmed().toLower();
  // The filters run before the cut, so a match among older cards is found.
  std::vector<MarketplaceBusiness> cards;
  for (const CachedMarketplaceBusiness& row : rows) {
    // Checked before decoding, so no further payloads are decoded once the list is full.
    if (cards.size() >= static_cast<std::size_t>(maxMarketplaceCardsListed)) break;
    MarketplaceBusiness card = row.toMarketplaceBusiness();
    if (!wantedCategory.isEmpty() && card.category != wantedCategory) continue;
    if (!wantedCity.isEmpty() && card.city.toLower() != wantedCity) continue;
    cards.push_back(std::move(card));
  }
  co_return cards;
}

QCoro::Task<std::optional<MarketplaceBusiness>> LocalCacheManager::getCachedMarketplaceBusinessById(
    QString businessId) {
  const auto database = co_await database_->database();
  const auto rows = load<CachedMarketplaceBusiness>(
      *database, {Filter::eq("ownerBusinessId", businessId_), Filter::eq("businessId", businessId)});
  // Visibility is not part of the query, so the preferred copy is chosen first and tested after.
  // If that copy is hidden the result is empty, even when another copy would be visible.
  const auto row = preferOne(rows, businessId_, ownerUserId_, cardOwnerBusiness, cardKey);
  std::optional<MarketplaceBusiness> card;
  if (row && row->isVisibleCard()) card = row->toMarketplaceBusiness();
  co_return card;
}

}  // namespace zk
