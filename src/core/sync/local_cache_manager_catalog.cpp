// The product, customer, ledger summary and business profile mirrors.
#include <QSet>

#include <algorithm>
#include <limits>

#include "core/sync/local_cache_manager.h"
#include "core/sync/local_cache_manager_support.h"
#include "shared/local_models/cached_business_profile.h"
#include "shared/local_models/cached_customer.h"
#include "shared/local_models/cached_customer_ledger_summary.h"
#include "shared/local_models/cached_product.h"
#include "shared/local_models/local_database_service.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_values.h"

namespace zk {

using namespace cachedetail;

namespace {

QString productBusiness(const CachedProduct& r) { return r.businessId; }
QString productKey(const CachedProduct& r) { return r.productId; }
std::optional<DateTime> productSortTimestamp(const CachedProduct& r) {
  return r.sourceUpdatedAt ? r.sourceUpdatedAt : std::optional<DateTime>(r.updatedAt);
}
QString customerBusiness(const CachedCustomer& r) { return r.businessId; }
QString customerKey(const CachedCustomer& r) { return r.customerId; }
QString summaryBusiness(const CachedCustomerLedgerSummary& r) { return r.businessId; }
QString summaryKey(const CachedCustomerLedgerSummary& r) { return r.customerId; }
QString profileBusiness(const CachedBusinessProfile& r) { return r.businessId; }

QString customerSortKey(const CachedCustomer& r) {
  const QString normalized = r.normalizedName.value_or(QString()).trimmed();
  if (!normalized.isEmpty()) return normalized;
  return normalizeCustomerName(r.customerName ? *r.customerName : r.customerId);
}

// What choosing and ordering the product rows needs, without the payload.
struct ProductListEntry {
  std::int64_t rowId = 0;
  QString ownerUserId;
  QString productId;
  std::int64_t sortMillis = 0;  // the list's time, as LocalPageCursor compares it
};

constexpr std::size_t kPayloadChunk = 500;

// The list's order: the later millisecond first, equal ones by product id.
bool ordersBefore(std::int64_t aMillis, const QString& aId, std::int64_t bMillis, const QString& bId) {
  if (aMillis != bMillis) return aMillis > bMillis;
  return QString::compare(aId, bId, Qt::CaseSensitive) < 0;
}

bool listsBefore(const ProductListEntry& a, const ProductListEntry& b) {
  return ordersBefore(a.sortMillis, a.productId, b.sortMillis, b.productId);
}

// The usable row of each product of one business, ordered as the list shows
// them, newest first. Only the first `wanted` entries (all when negative) are
// put in order; the caller orders the rest when it reaches them.
std::vector<ProductListEntry> preferredProductEntries(const localdb::Database& db, const QString& businessId,
                                                     const QString& userId, std::ptrdiff_t wanted) {
  // Every row read here is of businessId, so its column is not read.
  const QString owner = QStringLiteral("ownerUserId");
  const QString product = QStringLiteral("productId");
  const QString updated = QStringLiteral("updatedAt");
  const QString sourceUpdated = QStringLiteral("sourceUpdatedAt");
  localdb::Query query{{Filter::eq("businessId", businessId), Filter::eq("isDeleted", false)}};
  query.columns = {owner, product, updated, sourceUpdated};
  std::vector<ProductListEntry> all;
  const std::vector<localdb::Row> rows = db.find(CachedProduct::collection, query);
  all.reserve(rows.size());
  for (const localdb::Row& r : rows) {
    ProductListEntry e;
    e.rowId = r.id;
    e.ownerUserId = localrow::reqText(r, owner);
    e.productId = localrow::reqText(r, product);
    std::optional<DateTime> sortTime = localrow::optTime(r, sourceUpdated);
    if (!sortTime) sortTime = localrow::reqTime(r, updated);
    e.sortMillis = LocalPageCursor::millis(sortTime);
    all.push_back(std::move(e));
  }
  std::vector<ProductListEntry> entries = prefer(
      all, businessId, userId, [&businessId](const ProductListEntry&) { return businessId; },
      [](const ProductListEntry& e) { return e.productId; });
  const auto size = static_cast<std::ptrdiff_t>(entries.size());
  if (wanted < 0 || wanted >= size) {
    std::sort(entries.begin(), entries.end(), listsBefore);
  } else {
    std::partial_sort(entries.begin(), entries.begin() + wanted, entries.end(), listsBefore);
  }
  return entries;
}

// The payloads of entries [from, to), by row id.
QHash<std::int64_t, QString> readPayloads(const localdb::Database& db, const std::vector<ProductListEntry>& entries,
                                          std::size_t from, std::size_t to) {
  ValueList ids;
  for (std::size_t i = from; i < to; ++i) ids.push_back(entries[i].rowId);
  localdb::Query query{{Filter::in("id", std::move(ids))}};
  const QString payload = QStringLiteral("payload");
  query.columns = {payload};
  QHash<std::int64_t, QString> payloads;
  for (const localdb::Row& r : db.find(CachedProduct::collection, query))
    payloads.insert(r.id, localrow::reqText(r, payload));
  return payloads;
}

// How many product ids one count or read of the head's rows names. A shorter
// list is padded with its last id, so these queries are a few prepared
// statements whatever the page holds (a statement's cost to prepare grows
// with the square of its parameters).
constexpr std::size_t kIdsPerQuery = 256;

std::vector<ValueList> idChunks(const std::vector<QString>& ids) {
  std::vector<ValueList> chunks;
  for (std::size_t from = 0; from < ids.size(); from += kIdsPerQuery) {
    ValueList chunk;
    chunk.reserve(kIdsPerQuery);
    for (std::size_t i = from; i < std::min(ids.size(), from + kIdsPerQuery); ++i) chunk.push_back(ids[i]);
    while (chunk.size() < kIdsPerQuery) chunk.push_back(chunk.back());
    chunks.push_back(std::move(chunk));
  }
  return chunks;
}

// Every owner the product rows hold, of any business (the device's users and
// the blank of shared rows), each found by one step along the owner index;
// none when there are more than a device has users.
std::optional<ValueList> productRowOwners(const localdb::Database& db) {
  constexpr int kMostOwners = 32;
  const QString owner = QStringLiteral("ownerUserId");
  localdb::Query next{{}, {{owner}, {QStringLiteral("businessId")}, {QStringLiteral("productId")}, {QStringLiteral("id")}}};
  next.columns = {owner};
  next.limit = 1;
  ValueList owners;
  for (;;) {
    const std::vector<localdb::Row> first = db.find(CachedProduct::collection, next);
    if (first.empty()) return owners;
    if (owners.size() == kMostOwners) return std::nullopt;
    owners.push_back(localrow::reqText(first.front(), owner));
    next.filters = {Filter::gt(owner, owners.back())};
  }
}

// The head of the list read in its order, newest first, backwards along the
// index on (businessId, isDeleted, sourceUpdatedAt, productId), a page at a
// time, instead of ordering every row's keys. Only the rows of owners the
// scope rule lets the user read are read (another user's copies never count).
// A product's row is taken where it is met when it is the row the scope rule
// prefers for it, and is decoded there. Which row that is needs every usable
// row of the product: one count of the rows of the products first met on a
// page tells whether any of them has a row off the page (a shared copy beside
// the user's own, a tombstone); only then are those rows read. Reading stops
// at the first millisecond that `limit` active products lie strictly before
// (the list orders by the millisecond, then the id, so a millisecond is only
// complete once an older one is met). None when some usable row keeps no
// source time: those are ordered by another column, so only the full ordering
// places them.
std::optional<std::vector<Product>> newestProducts(const localdb::Database& db, const QString& businessId,
                                                  const QString& userId, std::size_t limit) {
  const QString owner = QStringLiteral("ownerUserId");
  const QString product = QStringLiteral("productId");
  const QString sourceUpdated = QStringLiteral("sourceUpdatedAt");
  const QString payload = QStringLiteral("payload");
  const QString deleted = QStringLiteral("isDeleted");
  std::vector<Filter> usable{Filter::eq("businessId", businessId)};
  if (const std::optional<ValueList> owners = productRowOwners(db)) {
    ValueList readable;
    for (const Value& o : *owners)
      if (isCacheRecordUsableForScope(businessId, userId, businessId, o.toString())) readable.push_back(o);
    if (readable.empty()) return std::vector<Product>{};
    usable.push_back(Filter::in(owner, std::move(readable)));
  }
  std::vector<Filter> live = usable;
  live.push_back(Filter::eq(deleted, false));
  {
    localdb::Query untimed{live};
    untimed.filters.push_back(Filter::isNull(sourceUpdated));
    untimed.columns = {product};
    untimed.limit = 1;
    if (!db.find(CachedProduct::collection, untimed).empty()) return std::nullopt;
  }
  const int pageSize = static_cast<int>(std::max<std::size_t>(limit + limit / 8, 64));
  // Rows of one product at one instant come by descending row id, so the
  // whole order is the index's, read backwards, with nothing left to sort.
  localdb::Query ordered{live, {{sourceUpdated, true}, {product, true}, {QStringLiteral("id"), true}}};
  ordered.columns = {owner, product, sourceUpdated, payload};
  ordered.limit = pageSize;

  // The preferred row of a product: the usable row of the lowest rank, of
  // those the lowest row id (the first one the scope rule would walk).
  struct Choice {
    int rank = std::numeric_limits<int>::max();
    std::int64_t rowId = 0;  // 0 while no usable row is known
    int page = 0;            // the page the product was first met on
  };
  QHash<QString, Choice> chosen;
  const auto consider = [&](Choice& choice, const QString& rowOwner, std::int64_t rowId) {
    if (!isCacheRecordUsableForScope(businessId, userId, businessId, rowOwner)) return;
    const int rank = cacheScopeRank(userId, rowOwner);
    if (rank < choice.rank || (rank == choice.rank && rowId < choice.rowId)) choice = Choice{rank, rowId, choice.page};
  };

  struct Listed {
    std::int64_t sortMillis = 0;
    QString productId;
    Product product;
  };
  std::vector<Listed> listed;  // the active products taken, in the walk's order
  std::int64_t walkedMillis = std::numeric_limits<std::int64_t>::max();
  std::size_t newerThanWalked = 0;  // active products of milliseconds before walkedMillis
  bool complete = false;
  for (int pageNumber = 1; !complete; ++pageNumber) {
    const std::vector<localdb::Row> page = db.find(CachedProduct::collection, ordered);
    std::vector<QString> fresh;  // products first met on this page
    std::size_t freshRows = 0;   // this page's rows of them
    for (const localdb::Row& r : page) {
      const QString id = localrow::reqText(r, product);
      auto it = chosen.find(id);
      if (it == chosen.end()) {
        it = chosen.insert(id, Choice{std::numeric_limits<int>::max(), 0, pageNumber});
        fresh.push_back(id);
      }
      if (it->page != pageNumber) continue;  // every row of it was weighed when it was first met
      ++freshRows;
      consider(*it, localrow::reqText(r, owner), r.id);
    }
    if (!fresh.empty()) {
      const std::vector<ValueList> chunks = idChunks(fresh);
      std::int64_t rowsOfFresh = 0;
      const auto ofFresh = [&](const ValueList& ids) {
        std::vector<Filter> filters = usable;
        filters.push_back(Filter::in(product, ids));
        return filters;
      };
      for (const ValueList& ids : chunks) rowsOfFresh += db.count(CachedProduct::collection, ofFresh(ids));
      if (rowsOfFresh != static_cast<std::int64_t>(freshRows)) {
        for (const ValueList& ids : chunks) {
          localdb::Query rowsOf{ofFresh(ids)};
          rowsOf.columns = {owner, product, deleted};
          for (const localdb::Row& r : db.find(CachedProduct::collection, rowsOf)) {
            if (localrow::flag(r, deleted)) continue;
            auto it = chosen.find(localrow::reqText(r, product));
            if (it != chosen.end() && it->page == pageNumber) consider(*it, localrow::reqText(r, owner), r.id);
          }
        }
      }
    }
    for (const localdb::Row& r : page) {
      QString id = localrow::reqText(r, product);
      if (chosen.value(id).rowId != r.id) continue;
      const std::int64_t millis = LocalPageCursor::millis(localrow::optTime(r, sourceUpdated));
      if (millis != walkedMillis) {
        walkedMillis = millis;
        newerThanWalked = listed.size();
      }
      if (newerThanWalked >= limit) {
        complete = true;
        break;
      }
      Product p = CachedProduct::productFromPayload(localrow::reqText(r, payload));
      if (p.isActive) listed.push_back(Listed{millis, std::move(id), std::move(p)});
    }
    if (static_cast<int>(page.size()) < pageSize) break;
    ordered.offset += pageSize;
  }
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    return ordersBefore(a.sortMillis, a.productId, b.sortMillis, b.productId);
  });
  if (listed.size() > limit) listed.resize(limit);
  std::vector<Product> products;
  products.reserve(listed.size());
  for (Listed& l : listed) products.push_back(std::move(l.product));
  return products;
}

bool matchesProduct(const Product& p, const QString& needle) {
  auto has = [&](const std::optional<QString>& field) { return field && field->toLower().contains(needle); };
  return p.name.toLower().contains(needle) || has(p.barcode) || has(p.sku) || has(p.brand);
}

}  // namespace

// ---- products

QCoro::Task<> LocalCacheManager::cacheProducts(std::vector<Product> products) {
  if (products.empty()) co_return;
  const auto database = co_await database_->database();
  const std::vector<Product> incoming = onePerDocument(
      products, [](const Product& p) { return p.businessId + QChar(u'\n') + p.productId; },
      [](const Product& p) { return p.updatedAt; },
      [](const Product& p) { return std::optional<std::int64_t>(p.version); });
  database->writeTransaction([&] {
    std::vector<localdb::Row> batch;
    for (const Product& product : incoming) {
      const auto rows = load<CachedProduct>(
          *database, {Filter::eq("businessId", product.businessId), Filter::eq("productId", product.productId)});
      const auto existing = preferOne(rows, businessId_, ownerUserId_, productBusiness, productKey);
      std::optional<std::int64_t> localVersion;
      std::optional<DateTime> localTime;
      if (existing) {
        localVersion = existing->sourceVersion ? existing->sourceVersion : existing->version;
        localTime = existing->sourceUpdatedAt ? existing->sourceUpdatedAt : existing->updatedAt;
      }
      if (!shouldApplyRemoteCacheUpdate(localTime, localVersion, product.updatedAt, product.version)) continue;
      batch.push_back(
          CachedProduct::fromProduct(product, ownerForWrite(), existing ? existing->rowId : std::nullopt).toRow());
    }
    if (!batch.empty()) database->putAll(CachedProduct::collection, batch);
  });
}

QCoro::Task<> LocalCacheManager::markProductDeleted(QString productId, DateTime updatedAt, std::int64_t version,
                                                    std::optional<DateTime> deletedAt) {
  const auto database = co_await database_->database();
  const TombstoneWrite mark{businessId_, ownerUserId_, ownerForWrite(), deletedAt.value_or(updatedAt), updatedAt,
                            version};
  database->writeTransaction([&] {
    writeTombstone<CachedProduct>(
        *database, QStringLiteral("productId"), productId, mark, productBusiness, productKey,
        [](const CachedProduct& r) { return r.sourceVersion ? r.sourceVersion : r.version; },
        [&] {
          CachedProduct row;
          row.businessId = businessId_;
          row.productId = productId;
          row.payload = QStringLiteral("{}");
          row.version = version;
          row.updatedAt = updatedAt;
          return row;
        });
  });
}

QCoro::Task<> LocalCacheManager::removeCachedProduct(QString productId) {
  const auto database = co_await database_->database();
  database->writeTransaction([&] {
    database->removeWhere(CachedProduct::collection,
                          {Filter::eq("businessId", businessId_), Filter::eq("productId", productId)});
  });
}

QCoro::Task<std::optional<Product>> LocalCacheManager::getCachedProduct(QString productId) {
  const auto database = co_await database_->database();
  const auto rows = load<CachedProduct>(*database, {Filter::eq("businessId", businessId_),
                                                    Filter::eq("productId", productId),
                                                    Filter::eq("isDeleted", false)});
  const auto row = preferOne(rows, businessId_, ownerUserId_, productBusiness, productKey);
  std::optional<Product> product;
  if (row) product = row->toProduct();
  co_return product;
}

std::vector<Product> LocalCacheManager::readCachedProducts(localdb::Database& database, int limit) const {
  // The choice of row and the order need only the key columns; the payload is
  // read and converted for the rows handed out, a chunk at a time. With a
  // limit, only the head of the list is ordered at first: the tail is ordered
  // once inactive products make the list reach into it.
  if (limit >= 0) {
    if (std::optional<std::vector<Product>> newest =
            newestProducts(database, businessId_, ownerUserId_, static_cast<std::size_t>(limit)))
      return std::move(*newest);
  }
  std::vector<ProductListEntry> entries = preferredProductEntries(database, businessId_, ownerUserId_, limit);
  std::size_t ordered = limit < 0 ? entries.size() : std::min<std::size_t>(entries.size(), limit);
  std::vector<Product> products;
  std::size_t next = 0;
  while (next < entries.size() && (limit < 0 || products.size() < static_cast<std::size_t>(limit))) {
    const std::size_t wanted = limit < 0 ? kPayloadChunk : static_cast<std::size_t>(limit) - products.size();
    const std::size_t end = std::min(entries.size(), next + std::min(kPayloadChunk, std::max<std::size_t>(wanted, 16)));
    if (end > ordered) {
      std::sort(entries.begin() + static_cast<std::ptrdiff_t>(ordered), entries.end(), listsBefore);
      ordered = entries.size();
    }
    const QHash<std::int64_t, QString> payloads = readPayloads(database, entries, next, end);
    for (; next < end; ++next) {
      if (limit >= 0 && products.size() >= static_cast<std::size_t>(limit)) break;
      Product p = CachedProduct::productFromPayload(payloads.value(entries[next].rowId));
      if (p.isActive) products.push_back(std::move(p));
    }
  }
  return products;
}

QCoro::Task<std::vector<Product>> LocalCacheManager::getCachedProducts() {
  const auto database = co_await database_->database();
  co_return readCachedProducts(*database, maxProductsListed);
}

QCoro::Task<std::vector<Product>> LocalCacheManager::searchCachedProducts(QString query) {
  const auto database = co_await database_->database();
  const QString needle = query.trimmed().toLower();
  if (needle.isEmpty()) co_return readCachedProducts(*database, maxProductsListed);
  // Every active product is searched before the result is cut, so a match
  // beyond the first 1000 of the list is still found.
  std::vector<Product> found;
  for (Product& p : readCachedProducts(*database, -1)) {
    if (found.size() >= static_cast<std::size_t>(maxProductSearchResults)) break;
    if (matchesProduct(p, needle)) found.push_back(std::move(p));
  }
  co_return found;
}

QCoro::Task<std::optional<Product>> LocalCacheManager::findCachedProductByBarcode(QString barcode) {
  std::optional<Product> found;
  if (barcode.isEmpty()) co_return found;
  const auto database = co_await database_->database();
  std::vector<Filter> filters{Filter::eq("businessId", businessId_), Filter::eq("isDeleted", false)};
  // A code the JSON payload holds as typed can be looked for in the text by
  // the database; only the products whose rows hold it are read. Any other
  // code is compared after reading every product.
  const bool plainCode = std::all_of(barcode.begin(), barcode.end(), [](QChar c) {
    return c.unicode() > 0x20 && c.unicode() < 0x7F && c != u'"' && c != u'\\' && c != u'/' && c != u'<' &&
           c != u'>' && c != u'&';
  });
  if (plainCode) {
    localdb::Query hits{{Filter::eq("businessId", businessId_), Filter::eq("isDeleted", false),
                         Filter::contains("payload", barcode)}};
    hits.columns = {QStringLiteral("productId")};
    ValueList ids;
    QSet<QString> seen;
    for (const localdb::Row& r : database->find(CachedProduct::collection, hits)) {
      const QString id = r["productId"].toString();
      if (!seen.contains(id)) {
        seen.insert(id);
        ids.push_back(id);
      }
    }
    if (ids.empty()) co_return found;
    // Every row of those products, so the preferred copy is the one compared
    // (a code held by very many payloads is looked for among every product).
    if (ids.size() <= kPayloadChunk) filters.push_back(Filter::in("productId", std::move(ids)));
  }
  std::vector<CachedProduct> rows =
      prefer(load<CachedProduct>(*database, std::move(filters)), businessId_, ownerUserId_, productBusiness, productKey);
  std::sort(rows.begin(), rows.end(), [](const CachedProduct& a, const CachedProduct& b) {
    return LocalPageCursor::compareRows(a.productId, productSortTimestamp(a), b.productId,
                                        productSortTimestamp(b)) < 0;
  });
  for (const CachedProduct& row : rows) {
    if (plainCode && !row.payload.contains(barcode)) continue;
    Product p = row.toProduct();
    if (p.isActive && p.barcode && *p.barcode == barcode) {
      found = std::move(p);
      break;
    }
  }
  co_return found;
}

localdb::Subscription LocalCacheManager::watchCachedProducts(ListCallback<Product> onData, ErrorCallback onError) {
  return watchCollection<Product>(
      CachedProduct::collection,
      [self = *this](localdb::Database& d) { return self.readCachedProducts(d, maxProductsListed); },
      std::move(onData), std::move(onError));
}

// ---- customers

QCoro::Task<> LocalCacheManager::upsertCustomerCache(Customer customer) {
  const auto database = co_await database_->database();
  database->writeTransaction([&] {
    const auto rows = load<CachedCustomer>(*database, {Filter::eq("businessId", customer.businessId),
                                                       Filter::eq("customerId", customer.customerId)});
    const auto existing = preferOne(rows, businessId_, ownerUserId_, customerBusiness, customerKey);
    if (existing && !shouldApplyRemoteCacheUpdate(existing->sourceUpdatedAt, existing->sourceVersion,
                                                  customer.updatedAt, customer.version))
      return;
    database->put(CachedCustomer::collection,
                  CachedCustomer::fromCustomer(customer, ownerForWrite(), existing ? existing->rowId : std::nullopt)
                      .toRow());
  });
}

QCoro::Task<> LocalCacheManager::markCustomerDeleted(QString customerId, DateTime deletedAt, DateTime updatedAt,
                                                     std::int64_t version) {
  const auto database = co_await database_->database();
  const TombstoneWrite mark{businessId_, ownerUserId_, ownerForWrite(), deletedAt, updatedAt, version};
  database->writeTransaction([&] {
    writeTombstone<CachedCustomer>(
        *database, QStringLiteral("customerId"), customerId, mark, customerBusiness, customerKey,
        [](const CachedCustomer& r) { return r.sourceVersion; },
        [&] {
          CachedCustomer row;
          row.businessId = businessId_;
          row.customerId = customerId;
          row.payloadJson = QStringLiteral("{}");
          row.dueAmount = 0.0;
          return row;
        });
  });
}

QCoro::Task<> LocalCacheManager::removeCachedCustomer(QString customerId) {
  const auto database = co_await database_->database();
  database->writeTransaction([&] {
    database->removeWhere(CachedCustomer::collection,
                          {Filter::eq("businessId", businessId_), Filter::eq("customerId", customerId)});
  });
}

std::vector<Customer> LocalCacheManager::readCachedCustomers(localdb::Database& database) const {
  const std::vector<CachedCustomer> rows = prefer(
      load<CachedCustomer>(database, {Filter::eq("businessId", businessId_), Filter::eq("isDeleted", false)}),
      businessId_, ownerUserId_, customerBusiness, customerKey);
  struct Keyed {
    QString sortKey;
    QString customerId;
    Customer customer;
  };
  std::vector<Keyed> active;
  for (const CachedCustomer& row : rows) {
    Customer c = row.toCustomer();
    if (c.isActive) active.push_back({customerSortKey(row), row.customerId, std::move(c)});
  }
  std::sort(active.begin(), active.end(), [](const Keyed& a, const Keyed& b) {
    const int byName = QString::compare(a.sortKey, b.sortKey);
    return byName != 0 ? byName < 0 : QString::compare(a.customerId, b.customerId) < 0;
  });
  std::vector<Customer> customers;
  customers.reserve(active.size());
  for (Keyed& k : active) customers.push_back(std::move(k.customer));
  return customers;
}

QCoro::Task<std::vector<Customer>> LocalCacheManager::getCachedCustomers() {
  const auto database = co_await database_->database();
  co_return readCachedCustomers(*database);
}

localdb::Subscription LocalCacheManager::watchCachedCustomers(ListCallback<Customer> onData, ErrorCallback onError) {
  return watchCollection<Customer>(
      CachedCustomer::collection, [self = *this](localdb::Database& d) { return self.readCachedCustomers(d); },
      std::move(onData), std::move(onError));
}

QCoro::Task<bool> LocalCacheManager::hasCachedCustomerRowsForSync() {
  const auto database = co_await database_->database();
  const auto rows = load<CachedCustomer>(*database, {Filter::eq("businessId", businessId_), Filter::eq("isDeleted", false)});
  const bool any = std::any_of(rows.begin(), rows.end(), [&](const CachedCustomer& r) {
    return isCacheRecordUsableForScope(businessId_, ownerUserId_, r.businessId, r.ownerUserId);
  });
  co_return any;
}

QCoro::Task<> LocalCacheManager::upsertCustomerLedgerSummary(QString customerId,
                                                             std::optional<DateTime> lastTransactionAt,
                                                             DateTime updatedAt, std::int64_t version,
                                                             double currentDueAmount, double totalCredit,
                                                             double totalDebit) {
  const auto database = co_await database_->database();
  database->writeTransaction([&] {
    const auto rows = load<CachedCustomerLedgerSummary>(
        *database, {Filter::eq("businessId", businessId_), Filter::eq("customerId", customerId)});
    const auto existing = preferOne(rows, businessId_, ownerUserId_, summaryBusiness, summaryKey);
    if (existing && !shouldApplyRemoteCacheUpdate(existing->sourceUpdatedAt, existing->sourceVersion, updatedAt, version))
      return;
    CachedCustomerLedgerSummary::Fields f;
    f.businessId = businessId_;
    f.customerId = customerId;
    f.ownerUserId = ownerForWrite();
    f.sourceUpdatedAt = updatedAt;
    f.sourceVersion = version;
    f.currentDueAmount = currentDueAmount;
    f.totalCredit = totalCredit;
    f.totalDebit = totalDebit;
    f.lastTransactionAt = lastTransactionAt;
    f.rowId = existing ? existing->rowId : std::nullopt;
    database->put(CachedCustomerLedgerSummary::collection, CachedCustomerLedgerSummary::create(f).toRow());
  });
}

QCoro::Task<> LocalCacheManager::markCustomerLedgerSummaryDeleted(QString customerId, DateTime deletedAt,
                                                                  DateTime updatedAt, std::int64_t version) {
  const auto database = co_await database_->database();
  const TombstoneWrite mark{businessId_, ownerUserId_, ownerForWrite(), deletedAt, updatedAt, version};
  database->writeTransaction([&] {
    writeTombstone<CachedCustomerLedgerSummary>(
        *database, QStringLiteral("customerId"), customerId, mark, summaryBusiness, summaryKey,
        [](const CachedCustomerLedgerSummary& r) { return r.sourceVersion; },
        [&] {
          CachedCustomerLedgerSummary row;
          row.businessId = businessId_;
          row.customerId = customerId;
          return row;
        });
  });
}

QCoro::Task<> LocalCacheManager::removeCachedCustomerLedgerSummary(QString customerId) {
  const auto database = co_await database_->database();
  database->writeTransaction([&] {
    const auto rows = load<CachedCustomerLedgerSummary>(
        *database, {Filter::eq("businessId", businessId_), Filter::eq("customerId", customerId)});
    std::vector<std::int64_t> ids;
    for (const auto& r : rows)
      if (isCacheRecordUsableForScope(businessId_, ownerUserId_, r.businessId, r.ownerUserId)) ids.push_back(*r.rowId);
    if (!ids.empty()) database->remove(CachedCustomerLedgerSummary::collection, ids);
  });
}

// ---- business profile

QCoro::Task<std::optional<BusinessProfile>> LocalCacheManager::getCachedBusinessProfile() {
  const auto database = co_await database_->database();
  const auto rows = load<CachedBusinessProfile>(
      *database, {Filter::eq("businessId", businessId_), Filter::eq("isDeleted", false)});
  const auto row = preferOne(rows, businessId_, ownerUserId_, profileBusiness, profileBusiness);
  std::optional<BusinessProfile> profile;
  if (row) profile = row->toBusinessProfile();
  co_return profile;
}

QCoro::Task<> LocalCacheManager::upsertBusinessProfileCache(BusinessProfile profile) {
  const auto database = co_await database_->database();
  database->writeTransaction([&] {
    const auto rows = load<CachedBusinessProfile>(*database, {Filter::eq("businessId", profile.businessId)});
    const auto existing = preferOne(rows, businessId_, ownerUserId_, profileBusiness, profileBusiness);
    if (existing && !shouldApplyRemoteCacheUpdate(existing->sourceUpdatedAt, existing->sourceVersion,
                                                  profile.updatedAt, profile.version))
      return;
    database->put(CachedBusinessProfile::collection,
                  CachedBusinessProfile::fromBusinessProfile(profile, ownerForWrite(),
                                                             existing ? existing->rowId : std::nullopt)
                      .toRow());
  });
}

}  // namespace zk
