// Turning the live listeners' snapshots into writes of the local mirror.
#include "core/sync/sync_manager.h"

#include "core/sync/local_cache_manager.h"
#include "shared/local_models/local_database_service.h"
#include "shared/models/bill.h"
#include "shared/models/business_profile.h"
#include "shared/models/money_rounding.h"
#include "shared/models/order.h"
#include "shared/models/product.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace zk {

using backend::DocumentChangeType;
using backend::DocumentSnapshot;
using backend::QuerySnapshot;

namespace {

// A snapshot's result set is written in one write transaction (or in the
// fewest the mirror's limit of a write allows). Every start hands the whole
// set over again: written one document at a time, the 20 latest bills took
// 20 transactions, and each made the mirror's lists read and show
// themselves again. The conflict rule still judges each document on its
// own, and a document marked deleted is still tombstoned after its write.
struct Tombstone {
  QString id;
  DateTime deletedAt;
  DateTime updatedAt;
  std::int64_t version = 0;
};

// Writes `items` through `write`, at most `perWrite` a call, then tombstones through `mark`.
// False as soon as `current` says the listener's scope ended: nothing more is written then.
template <typename T, typename Mark>
QCoro::Task<bool> writeResultSet(LocalCacheManager& cache, QCoro::Task<> (LocalCacheManager::*write)(std::vector<T>),
                                 std::size_t perWrite, std::vector<T> items, std::vector<Tombstone> tombstones,
                                 Mark mark, std::function<bool()> current) {
  for (std::size_t at = 0; at < items.size(); at += std::min(perWrite, items.size() - at)) {
    const auto from = items.begin() + static_cast<std::ptrdiff_t>(at);
    const auto to = from + static_cast<std::ptrdiff_t>(std::min(perWrite, items.size() - at));
    std::vector<T> part(std::make_move_iterator(from), std::make_move_iterator(to));
    QCoro::Task<> written = (cache.*write)(std::move(part));
    co_await written;
    if (!current()) co_return false;
  }
  for (const Tombstone& t : tombstones) {
    QCoro::Task<> marked = mark(cache, t);
    co_await marked;
    if (!current()) co_return false;
  }
  co_return true;
}

ValueMap prepared(const DocumentSnapshot& document, const QString& idKey, const std::optional<QString>& businessId) {
  ValueMap data = document.data;
  data.insert(idKey, document.id);
  if (businessId) data.insert(QStringLiteral("businessId"), *businessId);
  return data;
}

}  // namespace

std::shared_ptr<LocalCacheManager> SyncManager::snapshotCacheManager() const {
  return std::make_shared<LocalCacheManager>(*localDatabase_, businessId_.value_or(QString()),
                                             uid_.value_or(QString()));
}

std::optional<DateTime> SyncManager::dateFromData(const ValueMap& data) {
  const Value& deletedAt = data.value(QStringLiteral("deletedAt"));
  if (deletedAt.isTimestamp()) return DateTime::fromTimestamp(deletedAt.toTimestamp(), true);
  if (deletedAt.isDateTime()) return DateTime(deletedAt.toDateTime()).toUtc();
  return std::nullopt;
}

QCoro::Task<> SyncManager::markSynced() { co_await refreshPendingCount(SyncStatus::synced, QStringLiteral("Online and synced")); }

// A handler binds the running scope once, when it starts. It stops writing
// as soon as that listener generation is no longer current: after a stop,
// a sign-out or a switch of business nothing of the old scope is written
// into the mirror (a sign-out empties it first) and the status is left alone.

QCoro::Task<> SyncManager::cacheBillSnapshot(QuerySnapshot snapshot) {
  if (!businessId_) co_return;
  const auto life = lifeToken();
  const std::int64_t generation = listenerGeneration_;
  const QString businessId = *businessId_;
  auto current = [&] { return !life.expired() && isRunning_ && listenerGeneration_ == generation; };
  auto cache = snapshotCacheManager();

  for (const auto& change : snapshot.docChanges) {
    if (change.type != DocumentChangeType::Removed) continue;
    co_await removeCachedBillIfSourceDeleted(change.doc.id, businessId, cache);
    if (!current()) co_return;
  }
  std::vector<Bill> bills;
  std::vector<Tombstone> tombstones;
  for (const DocumentSnapshot& document : snapshot.docs) {
    Bill bill = Bill::fromJson(prepared(document, QStringLiteral("billId"), businessId)).recalculated();
    if (bill.isDeleted)
      tombstones.push_back({bill.billId, dateFromData(document.data).value_or(bill.updatedAt), bill.updatedAt,
                            bill.version});
    bills.push_back(std::move(bill));
  }
  const auto mark = [](LocalCacheManager& c, const Tombstone& t) {
    return c.markBillDeleted(t.id, t.deletedAt, t.updatedAt, t.version);
  };
  QCoro::Task<bool> written = writeResultSet(*cache, &LocalCacheManager::cacheBills, LocalCacheManager::maxBillsPerWrite,
                                             std::move(bills), std::move(tombstones), mark, current);
  if (!co_await written) co_return;
  co_await markSynced();
}

QCoro::Task<bool> SyncManager::removeCachedBillIfSourceDeleted(QString billId, QString businessId,
                                                               std::shared_ptr<LocalCacheManager> cache) {
  billId = billId.trimmed();
  if (billId.isEmpty()) co_return false;
  try {
    // A bill leaves the window of the 20 latest both when it was deleted and
    // when newer bills pushed it out; only the server can tell which.
    const DocumentSnapshot document =
        co_await store().doc(QStringLiteral("businesses/%1/bills/%2").arg(businessId, billId)).get();
    if (!document.exists) {
      co_await cache->removeCachedBill(billId);
      co_return true;
    }
    if (document.data.isEmpty()) co_return false;
    const Bill bill = Bill::fromJson(prepared(document, QStringLiteral("billId"), businessId)).recalculated();
    if (!bill.isDeleted) co_return false;
    co_await cache->upsertBill(bill);
    co_await cache->markBillDeleted(bill.billId, dateFromData(document.data).value_or(bill.updatedAt),
                                    bill.updatedAt, bill.version);
    co_return true;
  } catch (...) {
  }
  co_return false;
}

QCoro::Task<> SyncManager::cacheProductSnapshot(QuerySnapshot snapshot) {
  if (!businessId_) co_return;
  const auto life = lifeToken();
  const std::int64_t generation = listenerGeneration_;
  const QString businessId = *businessId_;
  auto current = [&] { return !life.expired() && isRunning_ && listenerGeneration_ == generation; };
  auto cache = snapshotCacheManager();

  std::vector<Product> products;
  std::vector<Tombstone> tombstones;
  for (const DocumentSnapshot& document : snapshot.docs) {
    Product product = Product::fromJson(prepared(document, QStringLiteral("productId"), businessId));
    product.isLowStock = product.currentStock <= product.minimumStockAlert;
    product.stockValue = roundMoney(static_cast<double>(product.currentStock) * product.purchasePrice);
    if (product.isDeleted)
      tombstones.push_back({product.productId, dateFromData(document.data).value_or(product.updatedAt),
                            product.updatedAt, product.version});
    products.push_back(std::move(product));
  }
  const auto mark = [](LocalCacheManager& c, const Tombstone& t) {
    return c.markProductDeleted(t.id, t.updatedAt, t.version, t.deletedAt);
  };
  // The mirror takes a product set of any size in one write.
  const std::size_t all = products.size();
  QCoro::Task<bool> written = writeResultSet(*cache, &LocalCacheManager::cacheProducts, all, std::move(products),
                                             std::move(tombstones), mark, current);
  if (!co_await written) co_return;
  co_await markSynced();
}

QCoro::Task<> SyncManager::cacheOrderSnapshot(QuerySnapshot snapshot) {
  if (!businessId_) co_return;
  const auto life = lifeToken();
  const std::int64_t generation = listenerGeneration_;
  auto current = [&] { return !life.expired() && isRunning_ && listenerGeneration_ == generation; };
  auto cache = snapshotCacheManager();

  std::vector<Order> orders;
  std::vector<Tombstone> tombstones;
  for (const DocumentSnapshot& document : snapshot.docs) {
    // An order carries its own two business ids.
    Order order = Order::fromJson(prepared(document, QStringLiteral("orderId"), std::nullopt)).recalculated();
    if (order.isDeleted)
      tombstones.push_back({order.orderId, dateFromData(document.data).value_or(order.updatedAt), order.updatedAt,
                            order.version});
    orders.push_back(std::move(order));
  }
  const auto mark = [](LocalCacheManager& c, const Tombstone& t) {
    return c.markOrderDeleted(t.id, t.deletedAt, t.updatedAt, t.version);
  };
  QCoro::Task<bool> written = writeResultSet(*cache, &LocalCacheManager::cacheOrders,
                                             LocalCacheManager::maxOrdersPerWrite, std::move(orders),
                                             std::move(tombstones), mark, current);
  if (!co_await written) co_return;
  co_await markSynced();
}

QCoro::Task<> SyncManager::handleBusinessProfileSnapshot(DocumentSnapshot snapshot) {
  const auto life = lifeToken();
  const std::int64_t generation = listenerGeneration_;
  if (snapshot.exists && businessId_) {
    ValueMap data = snapshot.data;
    data.insert(QStringLiteral("businessId"), snapshot.id);
    const BusinessProfile profile = BusinessProfile::fromJson(data);
    co_await snapshotCacheManager()->upsertBusinessProfileCache(profile);
  }
  if (life.expired() || !isRunning_ || listenerGeneration_ != generation) co_return;
  co_await markSynced();
}

bool SyncManager::isActiveSession(const DocumentSnapshot& snapshot) {
  if (!snapshot.exists) return false;
  const Value& active = snapshot.data.value(QStringLiteral("isActive"));
  return active.isBool() && active.toBool();
}

QCoro::Task<> SyncManager::handleSessionSnapshot(DocumentSnapshot snapshot) {
  // A snapshot answered from the local cache proves nothing about the
  // session on the server (a document not yet fetched reads as missing).
  if (snapshot.metadata.fromCache) co_return;
  if (isActiveSession(snapshot)) {
    co_await markSynced();
    co_return;
  }
  // A forced logout empties every collection, drafts included: act only on
  // what a fresh server read confirms.
  const auto life = lifeToken();
  const std::int64_t generation = listenerGeneration_;
  DocumentSnapshot confirmed;
  std::exception_ptr failure;
  try {
    confirmed = co_await store().doc(snapshot.path).get(backend::Source::Server);
  } catch (...) {
    failure = std::current_exception();
  }
  if (life.expired() || !isRunning_ || listenerGeneration_ != generation) co_return;
  if (failure) {
    co_await handleSyncError(failure, QStringLiteral("sessionValidation"));
    co_return;
  }
  if (isActiveSession(confirmed)) {
    co_await markSynced();
    co_return;
  }
  co_await forceLogoutForInvalidSession();
}

}  // namespace zk
