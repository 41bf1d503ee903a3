// The order mirror, the bill and order drafts, and clearing one business's
// downloaded cache.
#include <algorithm>

#include "core/sync/local_cache_manager.h"
#include "core/sync/local_cache_manager_support.h"
#include "shared/local_models/cached_order.h"
#include "shared/local_models/local_database_service.h"
#include "shared/local_models/local_record_rows.h"

namespace zk {

using namespace cachedetail;

namespace {

// Mirrors a business's orders, stores its bill and order drafts, and clears its downloaded data.
// Incoming orders and deletion marks go through version checks before they touch a row, while
// drafts are local work and simply overwrite their previous save. Order reads skip deleted rows,
// pick the preferred copy of each order and sort with one shared comparator, which the page cursor
// also depends on. Everything is scoped by the manager's business id, so each lookup and write
// must carry it.
QString orderBusiness(const CachedOrder& r) { return r.businessId; }
QString orderKey(const CachedOrder& r) { return r.orderId; }
// Falls back to the creation time, not updatedAt, when the source gave no time. Sorting and page
// cursors must both use this function, or a page could skip or repeat orders.
std::optional<DateTime> orderSortTimestamp(const CachedOrder& r) {
  return r.sourceUpdatedAt ? r.sourceUpdatedAt : std::optional<DateTime>(r.createdAt);
}
// Ids are compared along with times, so orders sharing a timestamp can still be told apart.
bool newestOrderFirst(const CachedOrder& a, const CachedOrder& b) {
  return LocalPageCursor::compareRows(a.orderId, orderSortTimestamp(a), b.orderId, orderSortTimestamp(b)) < 0;
}

// The needle must already be lower case, since only the order's texts are lowered here. It matches
// anywhere in a text: "ice" finds an item named "Basmati Rice". An empty needle would match, so
// the caller skips the search in that case.
bool orderMatchesSearch(const Order& o, const QString& needle) {
  if (o.orderNumber && o.orderNumber->toLower().contains(needle)) return true;
  if (o.retailerBusinessName.toLower().contains(needle)) return true;
  if (o.wholesalerBusinessName.toLower().contains(needle)) return true;
  return std::any_of(o.items.begin(), o.items.end(),
                     [&](const OrderItem& item) { return item.productName.toLower().contains(needle); });
}

}  // namespace

QCoro::Task<> LocalCacheManager::cacheOrders(std::vector<Order> orders) {
  if (orders.empty()) co_return;
  const auto database = co_await database_->database();
  if (orders.size() > static_cast<std::size_t>(maxOrdersPerWrite)) orders.resize(maxOrdersPerWrite);
  // Unlike marketplace documents, orders carry a version, and it takes part in choosing between
  // two copies in the same call.
  const std::vector<Order> incoming = onePerDocument(
      orders, [](const Order& o) { return o.orderId; },
      [](const Order& o) { return o.updatedAt; },
      [](const Order& o) { return std::optional<std::int64_t>(o.version); });
  database->writeTransaction([&] {
    std::vector<localdb::Row> batch;
    for (const Order& order : incoming) {
      const auto rows = load<CachedOrder>(
          *database, {Filter::eq("businessId", businessId_), Filter::eq("orderId", order.orderId)});
      const auto existing = preferOne(rows, businessId_, ownerUserId_, orderBusiness, orderKey);
      std::optional<std::int64_t> localVersion;
      std::optional<DateTime> localTime;
      if (existing) {
        // The version and time received from the source come first; the row's own fields fill in
        // when those are missing. Both stay empty for an order not stored yet.
        localVersion = existing->sourceVersion ? existing->sourceVersion : existing->version;
        localTime = existing->sourceUpdatedAt ? existing->sourceUpdatedAt : existing->updatedAt;
      }
      // An order the rule rejects is skipped on its own; the rest of the batch is still written.
      if (!shouldApplyRemoteCacheUpdate(localTime, localVersion, order.updatedAt, order.version)) continue;
      batch.push_back(CachedOrder::fromOrder(order, businessId_, ownerForWrite(),
                                             existing ? existing->rowId : std::nullopt)
                          .toRow());
    }
    if (!batch.empty()) database->putAll(CachedOrder::collection, batch);
  });
}

// Records a deletion unless the stored order is newer. With version 7 cached, a mark of version 6
// changes nothing, while 7 or higher lands; a row without a version accepts the mark too.
QCoro::Task<> LocalCacheManager::markOrderDeleted(QString orderId, DateTime deletedAt, DateTime updatedAt,
                                                  std::int64_t version) {
  const auto database = co_await database_->database();
  // Fields are filled by position: three strings, then deletedAt before updatedAt. Swapping
  // neighbours of the same type would still compile.
  const TombstoneWrite mark{businessId_, ownerUserId_, ownerForWrite(), deletedAt, updatedAt, version};
  database->writeTransaction([&] {
    writeTombstone<CachedOrder>(
        *database, QStringLiteral("orderId"), orderId, mark, orderBusiness, orderKey,
        [](const CachedOrder& r) { return r.sourceVersion ? r.sourceVersion : r.version; },
        [&] {
          // Runs only when no row for the order exists. writeTombstone then adds the owner, source
          // time, source version and deletion fields, so this sets just the rest.
          CachedOrder row;
          row.businessId = businessId_;
          // The mark does not say who bought or sold, so both sides get this business's id.
          row.retailerBusinessId = businessId_;
          row.wholesalerBusinessId = businessId_;
          row.orderId = orderId;
          row.payload = QStringLiteral("{}");
          row.version = version;
          row.createdAt = deletedAt;
          row.updatedAt = updatedAt;
          return row;
        });
  });
}

// Deleted rows are excluded in the query, before the preferred copy is picked, so an order with
// only deleted rows comes back empty.
QCoro::Task<std::optional<Order>> LocalCacheManager::getCachedOrder(QString orderId) {
  const auto database = co_await database_->database();
  const auto rows = load<CachedOrder>(*database, {Filter::eq("businessId", businessId_),
                                                  Filter::eq("orderId", orderId), Filter::eq("isDeleted", false)});
  const auto row = preferOne(rows, businessId_, ownerUserId_, orderBusiness, orderKey);
  std::optional<Order> order;
  if (row) order = row->toOrder();
  co_return order;
}

std::vector<Order> LocalCacheManager::readCachedOrders(localdb::Database& database) const {
  std::vector<CachedOrder> rows =
      prefer(load<CachedOrder>(database, {Filter::eq("businessId", businessId_), Filter::eq("isDeleted", false)}),
             businessId_, ownerUserId_, orderBusiness, orderKey);
  // Sorting and cutting work on rows, so only the orders that will be returned are decoded.
  std::sort(rows.begin(), rows.end(), newestOrderFirst);
  if (rows.size() > static_cast<std::size_t>(maxOrdersListed)) rows.resize(maxOrdersListed);
  std::vector<Order> orders;
  orders.reserve(rows.size());
  for (const CachedOrder& row : rows) orders.push_back(row.toOrder());
  return orders;
}

QCoro::Task<std::vector<Order>> LocalCacheManager::getCachedOrders() {
  const auto database = co_await database_->database();
  co_return readCachedOrders(*database);
}

// Returns one page of the orders that pass the filters. The cursor remembers a position but not
// the filters, so the caller must repeat the same ones for each following page.
QCoro::Task<LocalPage<Order>> LocalCacheManager::getCachedOrdersPage(
    std::optional<LocalPageCursor> cursor, std::optional<DateTime> fromDate, int pageSize,
    std::optional<QString> paymentStatus, std::optional<QString> viewType, std::optional<QString> searchQuery,
    std::optional<QString> status) {
  const auto database = co_await database_->database();
  const QString search = searchQuery.value_or(QString()).trimmed().toLower();
  // Only the exact text "retailer" selects the buying side; an absent or different value selects
  // the wholesaler side.
  const bool retailerView = viewType && *viewType == QLatin1String("retailer");
  const std::vector<CachedOrder> rows =
      prefer(load<CachedOrder>(*database, {Filter::eq("businessId", businessId_), Filter::eq("isDeleted", false)}),
             businessId_, ownerUserId_, orderBusiness, orderKey);
  // The row supplies the sort time and cursor key, the decoded order supplies the fields to filter
  // and return.
  struct Kept {
    CachedOrder row;
    Order order;
  };
  std::vector<Kept> kept;
  for (const CachedOrder& row : rows) {
    Order order = row.toOrder();
    if ((retailerView ? order.retailerBusinessId : order.wholesalerBusinessId) != businessId_) continue;
    if (status && !status->isEmpty() && order.status != *status) continue;
    if (paymentStatus && !paymentStatus->isEmpty() && order.paymentStatus != *paymentStatus) continue;
    // The bound is inclusive: an order created exactly at fromDate stays.
    if (fromDate && order.createdAt.isBefore(*fromDate)) continue;
    if (!search.isEmpty() && !orderMatchesSearch(order, search)) continue;
    kept.push_back({row, std::move(order)});
  }
  // buildLocalPage takes the first row after the cursor as the page start, which is correct only
  // on sorted input.
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return newestOrderFirst(a.row, b.row); });
  // Filtering comes before paging, so pages are full and hasMore counts matches only. With 45
  // matches and a page size of 20, the pages hold 20, 20 and 5, and the last reports no more. A
  // page size of zero or less becomes 20.
  co_return buildLocalPage<Order>(
      cursor, pageSize, kept, [](const Kept& k) { return k.row.orderId; },
      [](const Kept& k) { return orderSortTimestamp(k.row); }, [](const Kept& k) { return k.order; });
}

localdb::Subscription LocalCacheManager::watchCachedRecentOrders(ListCallback<Order> onData, ErrorCallback onError) {
  // The first read is delivered at once and another after each commit to the collection.
  // Exceptions from the read or from onData go to onError.
  return watchCollection<Order>(
      CachedOrder::collection, [self = *this](localdb::Database& d) { return self.readCachedOrders(d); },
      std::move(onData), std::move(onError));
}

// ---- drafts

QCoro::Task<> LocalCacheManager::saveBillDraft(Bill bill) {
  const auto database = co_await database_->database();
  database->writeTransaction([&] {
    // The lookup and the put share a transaction, and the found id is reused, so saving a draft
    // again updates its row instead of adding one.
    const auto existing = database->findFirst(
        localrecords::billDraftCollection,
        {{Filter::eq("businessId", businessId_), Filter::eq("billId", bill.billId)}});
    LocalBillDraft draft =
        LocalBillDraft::fromBill(bill, existing ? std::optional<std::int64_t>(existing->id) : std::nullopt);
    // Kept under the business the user works in, where every draft read
    // looks, even when the bill names another business.
    draft.businessId = businessId_;
    database->put(localrecords::billDraftCollection, localrecords::toRow(draft));
  });
}

QCoro::Task<std::optional<Bill>> LocalCacheManager::getBillDraft(QString billId) {
  const auto database = co_await database_->database();
  const auto row = database->findFirst(localrecords::billDraftCollection,
                                       {{Filter::eq("businessId", businessId_), Filter::eq("billId", billId)}});
  std::optional<Bill> bill;
  if (row) bill = localrecords::billDraftFromRow(*row).toBill();
  co_return bill;
}

QCoro::Task<std::vector<Bill>> LocalCacheManager::getBillDrafts() {
  const auto database = co_await database_->database();
  // Drafts come sorted by updatedAt and, unlike the order list, are not cut to a maximum.
  const auto rows = database->find(localrecords::billDraftCollection,
                                   {{Filter::eq("businessId", businessId_)}, {Sort{"updatedAt", true}}});
  std::vector<Bill> bills;
  bills.reserve(rows.size());
  for (const auto& row : rows) bills.push_back(localrecords::billDraftFromRow(row).toBill());
  co_return bills;
}

QCoro::Task<> LocalCacheManager::deleteBillDraft(QString billId) {
  const auto database = co_await database_->database();
  database->writeTransaction([&] {
    // Removes each row that matches both ids; when none does, nothing changes.
    database->removeWhere(localrecords::billDraftCollection,
                          {Filter::eq("businessId", businessId_), Filter::eq("billId", billId)});
  });
}

QCoro::Task<> LocalCacheManager::saveOrderDraft(Order order) {
  const auto database = co_await database_->database();
  database->writeTransaction([&] {
    const auto existing = database->findFirst(
        localrecords::orderDraftCollection,
        {{Filter::eq("businessId", businessId_), Filter::eq("orderId", order.orderId)}});
    // Built from the whole order, so the new save replaces the earlier draft's content with no
    // version or time check.
    LocalOrderDraft draft =
        LocalOrderDraft::fromOrder(order, existing ? std::optional<std::int64_t>(existing->id) : std::nullopt);
    // Set after fromOrder so that it overrides the business taken from the order; otherwise
    // getOrderDraft and deleteOrderDraft, which filter on businessId_, could miss the draft.
    draft.businessId = businessId_;
    database->put(localrecords::orderDraftCollection, localrecords::toRow(draft));
  });
}

QCoro::Task<std::optional<Order>> LocalCacheManager::getOrderDraft(QString orderId) {
  const auto database = co_await database_->database();
  const auto row = database->findFirst(localrecords::orderDraftCollection,
                                       {{Filter::eq("businessId", businessId_), Filter::eq("orderId", orderId)}});
  std::optional<Order> order;
  // Without a matching row the result stays empty, which callers must tell apart from a draft with
  // no items.
  if (row) order = localrecords::orderDraftFromRow(*row).toOrder();
  co_return order;
}

QCoro::Task<std::vector<Order>> LocalCacheManager::getOrderDrafts() {
  const auto database = co_await database_->database();
  const auto rows = database->find(localrecords::orderDraftCollection,
                                   {{Filter::eq("businessId", businessId_)}, {Sort{"updatedAt", true}}});
  std::vector<Order> orders;
  orders.reserve(rows.size());
  for (const auto& row : rows) orders.push_back(localrecords::orderDraftFromRow(row).toOrder());
  co_return orders;
}

QCoro::Task<> LocalCacheManager::deleteOrderDraft(QString orderId) {
  const auto database = co_await database_->database();
  database->writeTransaction([&] {
    database->removeWhere(localrecords::orderDraftCollection,
                          {Filter::eq("businessId", businessId_), Filter::eq("orderId", orderId)});
  });
}

QCoro::Task<> LocalCacheManager::clearDownloadedCache() {
  // Passes only this manager's business id, so the request is limited to that business.
  co_await database_->clearBusinessDownloadedCache(businessId_);
}

}  // namespace zk
