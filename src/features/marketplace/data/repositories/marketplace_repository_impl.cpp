/*
 * Serves the marketplace from the document store with a local mirror behind it, and handles a
 * business's own listings. The page, category and single-wholesaler reads test connectivity first:
 * offline they answer from the mirror, online they query and write what they read to the mirror,
 * and a failed query falls back to the mirror unless that has nothing. The live catalogue picks
 * its source once, then passes snapshots through a queue that one coroutine empties. Calls on the
 * caller's own business compare its id with businessId_ first, and the two writes among them also
 * need a connection.
 */
#include "features/marketplace/data/repositories/marketplace_repository_impl.h"

#include <algorithm>
#include <deque>

#include "core/connectivity/connectivity_providers.h"
#include "shared/models/app_exception.h"
#include "core/services/marketplace_product_listing.h"
#include "features/marketplace/domain/services/marketplace_filter_service.h"
#include "platform/async/fire_and_forget.h"
#include "core/providers/backend_providers.h"
#include "providers/local_cache_provider.h"

namespace zk {

namespace {

// The product id and its owner are put into the map before decoding, so fromJson finds them under
// productId and businessId even when the document body does not carry them.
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

// Keeps "no category" apart from a blank one: nullopt stays nullopt, "  " becomes an empty string
// and " Rice " becomes "Rice". Callers that build a query must still test for the empty string.
std::optional<QString> trimmedCategory(const std::optional<QString>& category) {
  if (!category) return std::nullopt;
  return category->trimmed();
}

}  // namespace

// service_ is built from the members, because the parameters have already been moved from by then.
// Members are initialised in declaration order, so store_, businessId_, userId_ and clock_ must be
// declared before service_. A null clock selects the default one; a passed clock is kept as a
// pointer and has to outlive the repository.
MarketplaceRepositoryImpl::MarketplaceRepositoryImpl(std::shared_ptr<backend::DocumentStore> store,
                                                     LocalCacheManager cache,
                                                     std::shared_ptr<NetworkStatusService> network, QString businessId,
                                                     QString userId, Clock* clock)
    : store_(std::move(store)),
      cache_(std::move(cache)),
      network_(std::move(network)),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      clock_(clock ? clock : &defaultClock()),
      service_(std::make_shared<MarketplaceFirestoreService>(store_, businessId_, userId_, clock_)) {}

void MarketplaceRepositoryImpl::ensureCurrentBusiness(const QString& businessId) const {
  if (businessId != businessId_)
    throw AppException(QStringLiteral("Only the active business can manage marketplace visibility."),
                       QStringLiteral("invalid-business-context"));
}

// Asks once, just before a write, and turns "offline" into an exception so that the service call
// after it is never reached.
QCoro::Task<void> MarketplaceRepositoryImpl::ensureOnline() {
  const bool online = co_await network_->isOnline();
  if (!online)
    throw AppException(QStringLiteral("Go online to manage marketplace visibility."), QStringLiteral("network-offline"));
}

// Repeats in memory the three conditions of the product queries. It is needed for products that
// did not come through such a query, namely those read by document path or taken from the mirror.
bool MarketplaceRepositoryImpl::isVisibleProduct(const MarketplaceProduct& p) {
  return p.marketplaceVisible && p.isActive && !p.isDeleted;
}

// The same four conditions that wholesalersQuery sends to the store, for a card that was fetched
// by its id and so passed no filter.
bool MarketplaceRepositoryImpl::isVisibleWholesaler(const MarketplaceBusiness& b) {
  return b.businessType == QLatin1String("wholesaler") && b.marketplaceVisible &&
         b.approvalStatus == QLatin1String("approved") && b.isActive;
}

// Newest first, with ties broken by ascending product id so the order does not depend on how the
// list arrived: P2 and P1 with the same updatedAt come out as P1, P2.
void MarketplaceRepositoryImpl::sortProductsByNewest(std::vector<MarketplaceProduct>& products) {
  std::stable_sort(products.begin(), products.end(), [](const MarketplaceProduct& a, const MarketplaceProduct& b) {
    if (a.updatedAt.microsecondsSinceEpoch() != b.updatedAt.microsecondsSinceEpoch())
      return a.updatedAt.isAfter(b.updatedAt);
    return a.productId < b.productId;
  });
}

// A missing or blank category adds no filter, so products of all categories are returned. The
// descending updatedAt order is what a startAfter cursor continues from, so changing it changes
// what the next page means.
backend::Query MarketplaceRepositoryImpl::productsQuery(int limit, const QString& wholesalerBusinessId,
                                                        const std::optional<QString>& category) const {
  backend::Query q = store_->collection(marketplace_listing::collectionPath(wholesalerBusinessId))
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

// Takes no cursor: the mirror only ever supplies this one page, marked isFromCache so the caller
// can tell it from a live one.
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
  // The error is kept and dealt with after the try block, because co_await is not allowed inside a
  // catch handler and the fallback has to await the mirror.
  std::exception_ptr failure;
  MarketplaceProductPage page;
  try {
    backend::Query q = productsQuery(productPageSize, wholesalerBusinessId, category);
    if (lastDocument) q = q.startAfter(*lastDocument);
    const backend::QuerySnapshot snapshot = co_await q.get();
    page.products = visibleProducts(snapshot, wholesalerBusinessId);
    // Inside the try block, so a failed mirror write counts as a failed read too: the page built
    // so far is dropped and the fallback below runs.
    co_await cache_.cacheMarketplaceProducts(page.products, wholesalerBusinessId);
    // The cursor and hasMore come from the raw snapshot, not from the filtered products; otherwise
    // a dropped product on a full page would look like the end of the catalogue. An empty snapshot
    // keeps the incoming cursor, so the position is not lost.
    page.lastDocument = snapshot.empty() ? lastDocument : std::optional(snapshot.docs.back());
    page.hasMore = snapshot.size() == productPageSize;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return page;
  MarketplaceProductPage fallback = co_await cachedFirstPage(wholesalerBusinessId, category);
  // With nothing mirrored, the original error is passed on, so the caller does not mistake a
  // failed read for an empty catalogue.
  if (fallback.products.empty()) std::rethrow_exception(failure);
  co_return fallback;
}

// Shared by the SKU and barcode searches, with field naming the document field to match. A failed
// online query goes to the caller; the mirror is searched only when the device is offline.
QCoro::Task<std::vector<MarketplaceProduct>> MarketplaceRepositoryImpl::searchByExactField(
    QString field, QString wholesalerBusinessId, QString value, std::optional<QString> category) {
  const QString wanted = value.trimmed();
  // A blank search ends here, before the network or the mirror is touched.
  if (wanted.isEmpty()) co_return std::vector<MarketplaceProduct>{};
  const std::optional<QString> c = trimmedCategory(category);
  const bool online = co_await network_->isOnline();
  std::vector<MarketplaceProduct> out;
  if (online) {
    backend::Query q = store_->collection(marketplace_listing::collectionPath(wholesalerBusinessId))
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
    // The mirror gets the conditions that the store would apply in a query: visibility, category,
    // then the code. The stored code is trimmed like the wanted one, so " A12 " matches "A12", and
    // a product without a code never matches.
    for (const MarketplaceProduct& p : cached) {
      if (!isVisibleProduct(p)) continue;
      if (c && !c->isEmpty() && p.category != *c) continue;
      // Anything but "barcode" compares the SKU, so a third searchable field would need its own
      // case here as well as in the query.
      const std::optional<QString>& code = barcode ? p.barcode : p.sku;
      if (code && code->trimmed() == wanted) out.push_back(p);
    }
  }
  // The online query sets no order and the mirror loop keeps the mirror's, so both results are
  // sorted here to come out newest first.
  sortProductsByNewest(out);
  co_return out;
}

// Returns the inner task directly. That works because searchByExactField takes its arguments by
// value and so keeps nothing that belongs to this call.
QCoro::Task<std::vector<MarketplaceProduct>> MarketplaceRepositoryImpl::searchWholesalerProductsBySku(
    QString wholesalerBusinessId, QString sku, std::optional<QString> category) {
  return searchByExactField(QStringLiteral("sku"), std::move(wholesalerBusinessId), std::move(sku), std::move(category));
}

QCoro::Task<std::vector<MarketplaceProduct>> MarketplaceRepositoryImpl::searchWholesalerProductsByBarcode(
    QString wholesalerBusinessId, QString barcode, std::optional<QString> category) {
  return searchByExactField(QStringLiteral("barcode"), std::move(wholesalerBusinessId), std::move(barcode),
                            std::move(category));
}

// Derives the categories from the newest products, at most categoryReadLimit of them, so a
// category found only on older products does not appear.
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
    // Names are trimmed before the duplicate test: "Tea", " Rice " and "Tea" give Rice, Tea after
    // sorting. The comparison is case-sensitive, so "tea" would be a separate entry.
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
  // An empty mirror cannot be told from a wholesaler without categories, so the read error is
  // reported instead.
  if (cached.isEmpty()) std::rethrow_exception(failure);
  co_return cached;
}

// An empty result means that the card does not exist, is not open to buyers, or is not in the
// mirror while offline. A failed read throws only when the mirror has no card either.
QCoro::Task<std::optional<MarketplaceBusiness>> MarketplaceRepositoryImpl::getWholesalerById(
    QString wholesalerBusinessId) {
  const bool online = co_await network_->isOnline();
  if (!online) {
    std::optional<MarketplaceBusiness> cached = co_await cache_.getCachedMarketplaceBusinessById(wholesalerBusinessId);
    co_return cached;
  }
  std::exception_ptr failure;
  std::optional<MarketplaceBusiness> card;
  // Sets "no such document" apart from a failed read, since both leave card empty but only the
  // failure may be answered from the mirror.
  bool missing = false;
  try {
    const backend::DocumentSnapshot doc =
        co_await store_->doc(QStringLiteral("marketplace_businesses/") + wholesalerBusinessId).get();
    if (!doc.exists) {
      missing = true;
    } else {
      card = marketplaceBusinessFromDoc(doc);
      std::vector<MarketplaceBusiness> cards{*card};
      // Written before the visibility test below, so the mirror also receives the current flags of
      // a card that is then withheld from the caller.
      co_await cache_.cacheMarketplaceBusinesses(std::move(cards));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (missing) co_return std::nullopt;
  if (!failure) {
    // The document was read by path, without the filters of the list query, so a hidden,
    // unapproved or inactive wholesaler has to be turned into an empty result here.
    if (card && !isVisibleWholesaler(*card)) card.reset();
    co_return card;
  }
  std::optional<MarketplaceBusiness> cached = co_await cache_.getCachedMarketplaceBusinessById(wholesalerBusinessId);
  if (!cached) std::rethrow_exception(failure);
  co_return cached;
}

namespace {

// One live catalogue stream: snapshots are handled strictly in order, each
// (tombstones, mirror write, page) finished before the next begins.
struct ProductPageStream {
  MarketplaceProductPageHandlers handlers;
  // Snapshots wait here while an earlier one is still being written to the mirror; they are added
  // at the back and taken from the front.
  std::deque<backend::QuerySnapshot> pending;
  // True while a drain coroutine runs. A second one would interleave with the first at each
  // co_await and could deliver an older page after a newer one.
  bool draining = false;
  // Set on cancel and never reset. Code that resumes after an await checks it before calling a
  // handler.
  bool closed = false;
  // One of listener and mirror is filled, according to connectivity at the start: the listener
  // online, the mirror subscription offline.
  backend::ListenerRegistration listener;
  localdb::Subscription mirror;
};

}  // namespace

// Returns at once, before connectivity is known and before anything is attached. The source is
// chosen a single time; later changes in connectivity do not switch a running stream between the
// live query and the mirror.
Subscription MarketplaceRepositoryImpl::watchWholesalerProductsPage(QString wholesalerBusinessId,
                                                                    std::optional<QString> category,
                                                                    MarketplaceProductPageHandlers handlers) {
  auto stream = std::make_shared<ProductPageStream>();
  stream->handlers = std::move(handlers);
  // Needs the repository to be owned by a shared_ptr, as makeMarketplaceRepository arranges; on
  // any other instance shared_from_this throws.
  auto self = shared_from_this();
  // Captures nothing and takes all it needs as parameters. A coroutine lambda reads its captures
  // from the closure object, which is gone once this method returns, while parameters are kept in
  // the coroutine's own frame.
  auto start = [](std::shared_ptr<MarketplaceRepositoryImpl> repo, std::shared_ptr<ProductPageStream> s, QString seller,
                  std::optional<QString> cat) -> QCoro::Task<void> {
    const bool online = co_await repo->network_->isOnline();
    // The caller may have cancelled while connectivity was being checked; attaching now would
    // leave a listener that the finished cancel can no longer remove.
    if (s->closed) co_return;
    // The callbacks hold the stream weakly because the stream owns the registrations that may hold
    // the callbacks; strong pointers would form a cycle and keep it alive.
    std::weak_ptr<ProductPageStream> weak = s;
    if (!online) {
      s->mirror = repo->cache_.watchCachedMarketplaceProducts(
          trimmedCategory(cat), seller,
          [weak](const std::vector<MarketplaceProduct>& list) {
            auto st = weak.lock();
            if (!st || st->closed || !st->handlers.onData) return;
            MarketplaceProductPage page;
            // Cuts the mirrored list to one page: a list shorter than productPageSize is passed
            // whole, a longer one loses its tail.
            page.products.assign(list.begin(), list.begin() + std::min<size_t>(list.size(), productPageSize));
            page.isFromCache = true;
            st->handlers.onData(page);
          },
          [weak](std::exception_ptr e) {
            auto st = weak.lock();
            if (st && !st->closed && st->handlers.onError) st->handlers.onError(e);
          });
      co_return;
    }
    // An attached listener should not keep the repository alive. Once the repository is gone, its
    // snapshots are ignored.
    std::weak_ptr<MarketplaceRepositoryImpl> weakRepo = repo;
    // Also without captures, for the same lifetime reason. The strong pointers passed in keep the
    // repository and the stream alive until the queue has been worked through.
    auto drain = [](std::shared_ptr<MarketplaceRepositoryImpl> r, std::shared_ptr<ProductPageStream> st,
                    QString id) -> QCoro::Task<void> {
      st->draining = true;
      while (!st->pending.empty() && !st->closed) {
        // Taken out of the queue before the first await, since new snapshots can be added and a
        // cancel can clear the queue while this one is being handled.
        const backend::QuerySnapshot snap = std::move(st->pending.front());
        st->pending.pop_front();
        std::exception_ptr failure;
        MarketplaceProductPage page;
        try {
          for (const backend::DocumentChange& change : snap.docChanges) {
            if (change.type != backend::DocumentChangeType::Removed) continue;
            const DateTime at(r->clock_->now().toUTC());
            co_await r->cache_.markMarketplaceProductDeleted(change.doc.id, id, at);
          }
          page.products = r->visibleProducts(snap, id);
          co_await r->cache_.cacheMarketplaceProducts(page.products, id);
          // Unlike the paged read there is no earlier cursor to keep, so an empty snapshot leaves
          // lastDocument unset.
          if (!snap.empty()) page.lastDocument = snap.docs.back();
          page.hasMore = snap.size() == productPageSize;
        } catch (...) {
          failure = std::current_exception();
        }
        // A cancel during the mirror writes stops here, so no handler is called after the
        // subscription has ended.
        if (st->closed) break;
        // An error is reported for its own snapshot only; the loop then goes on with the next one
        // in the queue.
        if (failure) {
          if (st->handlers.onError) st->handlers.onError(failure);
        } else if (st->handlers.onData) {
          st->handlers.onData(page);
        }
      }
      st->draining = false;
    };
    // No await lies between the closed check and this assignment, so a cancel on the same thread
    // comes either before the check or when the listener is already stored and can be removed.
    s->listener = repo->productsQuery(productPageSize, seller, cat)
                      .onSnapshot(
                          [weak, weakRepo, seller, drain](const backend::QuerySnapshot& snap) {
                            auto st = weak.lock();
                            auto r = weakRepo.lock();
                            if (!st || !r || st->closed) return;
                            // Queue first, then start a drain if none is running. A running drain
                            // tests the queue again after each snapshot and so picks this one up
                            // by itself.
                            st->pending.push_back(snap);
                            if (!st->draining) fireAndForget(drain(r, st, seller), QStringLiteral("Catalogue page"));
                          },
                          [weak](const BackendException& e) {
                            auto st = weak.lock();
                            if (st && !st->closed && st->handlers.onError)
                              st->handlers.onError(std::make_exception_ptr(e));
                          });
  };
  fireAndForget(start(self, stream, wholesalerBusinessId, category), QStringLiteral("Catalogue stream"));
  // The returned subscription holds the strong pointer that keeps the stream alive between
  // snapshots, so the caller must hold on to it for as long as it wants pages.
  return Subscription([stream]() {
    // Set before the rest is taken down, so a callback or a suspended drain that runs later
    // already finds the stream closed.
    stream->closed = true;
    stream->listener.remove();
    stream->mirror.cancel();
    stream->pending.clear();
  });
}

// Reads one document at a time, so the result follows the order of productIds, and a repeated id
// is read and returned twice. Products that are missing, hidden or unreadable are left out, so the
// result can be shorter than the list and must not be matched to it by position. There is no
// mirror fallback; an error other than permission-denied ends the whole call.
QCoro::Task<std::vector<MarketplaceProduct>> MarketplaceRepositoryImpl::getWholesalerProductsByIds(
    QString wholesalerBusinessId, QStringList productIds) {
  std::vector<MarketplaceProduct> out;
  for (const QString& id : productIds) {
    // The id becomes the last segment of a path: an empty one would leave no document to name, and
    // a slash would point to a deeper path. From "a", "", "b/c", "d" only a and d are read.
    if (id.isEmpty() || id.contains(QLatin1Char('/'))) continue;
    backend::DocumentSnapshot doc;
    try {
      doc = co_await store_->doc(marketplace_listing::collectionPath(wholesalerBusinessId) + QLatin1Char('/') + id)
                .get();
    } catch (const BackendException& e) {
      // A product the wholesaler has hidden cannot be read by a buyer.
      if (e.code() != QLatin1String("permission-denied")) throw;
      continue;
    }
    if (!doc.exists) continue;
    MarketplaceProduct p = marketplaceProductFromDoc(doc, wholesalerBusinessId);
    if (isVisibleProduct(p)) out.push_back(std::move(p));
  }
  co_return out;
}

// The category is required and matched as given, while a missing or blank city adds no filter.
// Distance and search text are not part of the query; they are applied to the documents after
// reading.
backend::Query MarketplaceRepositoryImpl::wholesalersQuery(const QString& category, const std::optional<QString>& city,
                                                           const QString& sortBy, int pageSize) const {
  backend::Query q = store_->collection(QStringLiteral("marketplace_businesses"))
                         .where("businessType", "==", QStringLiteral("wholesaler"))
                         .where("approvalStatus", "==", QStringLiteral("approved"))
                         .where("marketplaceVisible", "==", true)
                         .where("isActive", "==", true)
                         .where("category", "==", category);
  const QString c = city.value_or(QString()).trimmed();
  if (!c.isEmpty()) q = q.where("city", "==", c);
  // An unknown sort key falls through to newest first. The order is set in the query and not just
  // on the finished page, because the cursor continues along it from one page to the next.
  if (sortBy == MarketplaceSortKeys::mostProducts) q = q.orderBy("productsCount", true);
  else if (sortBy == MarketplaceSortKeys::az) q = q.orderBy("businessName");
  else q = q.orderBy("updatedAt", true);
  return q.limit(pageSize);
}

QCoro::Task<std::vector<MarketplaceBusiness>> MarketplaceRepositoryImpl::getCachedWholesalers(
    QString category, std::optional<QString> city) {
  std::vector<MarketplaceBusiness> cached = co_await cache_.getCachedMarketplaceBusinesses(category, city);
  co_return cached;
}

// Both sources go through the same filter and sort function, so a mirrored page obeys the same
// distance, search and order settings as a live one.
QCoro::Task<MarketplaceWholesalerPage> MarketplaceRepositoryImpl::getWholesalersPage(
    QString category, std::optional<QString> city, std::optional<double> distanceKm, int pageSize, QString searchText,
    QString sortBy, std::optional<double> userLatitude, std::optional<double> userLongitude,
    std::optional<backend::DocumentSnapshot> lastDocument) {
  const bool online = co_await network_->isOnline();
  // Capturing by reference is fine here: the lambda is not a coroutine, and the parameters it
  // refers to live in this method's frame until the method ends.
  auto fromCache = [&](const std::vector<MarketplaceBusiness>& cached) {
    MarketplaceWholesalerPage page;
    page.businesses =
        filterAndSortMarketplaceBusinesses(cached, distanceKm, searchText, sortBy, userLatitude, userLongitude);
    page.isFromCache = true;
    return page;
  };
  if (!online) {
    const std::vector<MarketplaceBusiness> cached = co_await getCachedWholesalers(category, city);
    co_return fromCache(cached);
  }
  std::exception_ptr failure;
  MarketplaceWholesalerPage page;
  try {
    backend::Query q = wholesalersQuery(category, city, sortBy, pageSize);
    if (lastDocument) q = q.startAfter(*lastDocument);
    const backend::QuerySnapshot snapshot = co_await q.get();
    std::vector<MarketplaceBusiness> read;
    for (const backend::DocumentSnapshot& doc : snapshot.docs) {
      MarketplaceBusiness b = marketplaceBusinessFromDoc(doc);
      // The query cannot know who is asking, so the active business is removed here to keep a
      // wholesaler from finding itself in the list.
      if (b.businessId != businessId_) read.push_back(std::move(b));
    }
    page.businesses =
        filterAndSortMarketplaceBusinesses(read, distanceKm, searchText, sortBy, userLatitude, userLongitude);
    co_await cache_.cacheMarketplaceBusinesses(page.businesses);
    // Taken from the documents as read, before filtering. With a pageSize of 20, a full read of
    // which 3 pass the filters still gives hasMore true and a cursor at the 20th document. If
    // exactly 40 match the query, the second page also reports more, and the third read is empty,
    // keeps the cursor and reports false.
    page.lastDocument = snapshot.empty() ? lastDocument : std::optional(snapshot.docs.back());
    page.hasMore = snapshot.size() == pageSize;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return page;
  const std::vector<MarketplaceBusiness> cached = co_await getCachedWholesalers(category, city);
  // Tests the mirrored list before filtering: if it has wholesalers but none passes the filters,
  // the caller gets an empty page and not the error.
  if (cached.empty()) std::rethrow_exception(failure);
  co_return fromCache(cached);
}

// A wrong business id throws directly from this call, since it is not a coroutine; onError does
// not hear of it.
Subscription MarketplaceRepositoryImpl::watchMarketplaceProfile(QString businessId, MarketplaceProfileListener onData,
                                                                MarketplaceErrorListener onError) {
  ensureCurrentBusiness(businessId);
  return service_->watchMarketplaceProfile(std::move(onData), std::move(onError));
}

QCoro::Task<void> MarketplaceRepositoryImpl::requestMarketplaceApproval(BusinessProfile profile, QString businessId) {
  ensureCurrentBusiness(businessId);
  co_await ensureOnline();
  co_await service_->requestMarketplaceApproval(std::move(profile));
}

// Lists the business's own products, visible in the marketplace or not, so that their visibility
// can be managed. Online, an error from the service or from the mirror write reaches the caller;
// the mirror answers only when the device is offline.
QCoro::Task<MarketplaceProductManagementPage> MarketplaceRepositoryImpl::getProductsForMarketplaceManagementPage(
    QString businessId, int pageSize, QString searchText, std::optional<backend::DocumentSnapshot> lastDocument) {
  ensureCurrentBusiness(businessId);
  const bool online = co_await network_->isOnline();
  if (online) {
    MarketplaceProductManagementPage page = co_await service_->getProductsPage(pageSize, searchText, lastDocument);
    co_await cache_.cacheProducts(page.products);
    co_return page;
  }
  const std::vector<Product> cached = co_await cache_.getCachedProducts();
  MarketplaceProductManagementPage page;
  page.isFromCache = true;
  for (const Product& p : cached) {
    // Tested before adding, so the page never exceeds pageSize, and a pageSize of 0 gives an empty
    // page. Only matching products count: with a pageSize of 2, a deleted product followed by
    // three matches yields the first two matches.
    if (static_cast<int>(page.products.size()) >= pageSize) break;
    if (!p.isDeleted && MarketplaceFirestoreService::productMatchesSearch(p, searchText)) page.products.push_back(p);
  }
  co_return page;
}

QCoro::Task<void> MarketplaceRepositoryImpl::updateProductMarketplaceVisibility(QString businessId, QString productId,
                                                                                bool visible) {
  ensureCurrentBusiness(businessId);
  co_await ensureOnline();
  co_await service_->updateProductMarketplaceVisibility(std::move(productId), visible);
}

// Binds the repository to the account in scope at the time of the call. The clock argument is left
// out, which selects the default clock.
std::shared_ptr<MarketplaceRepository> makeMarketplaceRepository(Ref& ref) {
  const AccountScope scope = requireAccountScope(ref);
  // Watched only for the dependency; its value is not used.
  ref.watch(firebaseServiceProvider);
  auto store = ref.watch(documentStoreProvider);
  LocalCacheManager cache = ref.watch(localCacheProvider);
  auto network = ref.watch(networkStatusServiceProvider);
  return std::make_shared<MarketplaceRepositoryImpl>(store, std::move(cache), network, scope.businessId, scope.userId);
}

}  // namespace zk
