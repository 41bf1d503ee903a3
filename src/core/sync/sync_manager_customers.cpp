// The customer batch sync: customers in pages of 100 by their last update,
// from the stored checkpoint on, then the removal of cached customers that
// no longer exist in the backend.
#include "core/sync/sync_manager.h"

#include <QSet>

#include "core/services/local_storage_service.h"
#include "core/sync/cache_scope.h"
#include "core/sync/local_cache_manager.h"
#include "platform/async/fire_and_forget.h"
#include "shared/local_models/local_database_service.h"
#include "shared/models/customer.h"
#include "shared/models/money_rounding.h"

namespace zk {

using backend::DocumentSnapshot;
using backend::FieldPath;
using backend::QuerySnapshot;

namespace {
bool notEmptyId(const std::optional<QString>& id) { return id && !id->isEmpty(); }
}  // namespace

// Ties a run to the listener generation it was started with: once stop or new listeners move the
// counter on, the run counts as stale. It reads members, so coroutines test the life token before
// calling it.
bool SyncManager::isCustomerRunCurrent(std::int64_t generation) const {
  return isRunning_ && listenerGeneration_ == generation;
}

// Calls for the same user and business share one run through a completer; the run keeps the
// generation of the call that started it. Without a user or business it returns with nothing done.
QCoro::Task<> SyncManager::syncCustomersInBatches(std::int64_t generation) {
  if (!uid_ || !businessId_) co_return;
  const QString key = *uid_ + QStringLiteral("::") + *businessId_;
  std::optional<Completer<void>> run;
  if (customerSyncFuture_ && customerSyncScopeKey_ == key) {
    run = customerSyncFuture_;
  } else {
    // A run remembered for another key is forgotten here; its own
    // generation checks end it.
    Completer<void> started;
    // The number tells this run from a later one. If run 1 ends after run 2 has replaced it, the
    // ids differ and the callback leaves run 2's future and key in place.
    const std::int64_t id = ++customerSyncRunId_;
    customerSyncFuture_ = started;
    customerSyncScopeKey_ = key;
    run = started;
    const auto life = lifeToken();
    started.whenDone([this, life, id] {
      if (life.expired() || customerSyncRunId_ != id) return;
      customerSyncFuture_.reset();
      customerSyncScopeKey_.reset();
    });
    // A QCoro task begins executing at the call, up to its first real wait. The future, the key
    // and the callback are therefore set beforehand. The ids are passed by value, so the run does
    // not depend on members that may change while it waits.
    settleInto(runCustomerBatchSync(*businessId_, generation, *uid_), started);
  }
  // Waits on a local handle, because the callback above may empty customerSyncFuture_ while this
  // call is suspended.
  const Completer<void> shared = *run;
  co_await shared;
}

// Reads page after page, stores progress after each, then clears out vanished customers and
// reports synced. For example, 250 customers arrive as 100, 100 and 50, and the short page ends
// the loop; with exactly 200, a third, empty page ends it. An error while paging leaves through
// the task, unlike a clean-up error, which is dispatched here.
QCoro::Task<> SyncManager::runCustomerBatchSync(QString businessId, std::int64_t generation, QString uid) {
  const auto life = lifeToken();
  // The life token comes first: after destruction, reading the generation would touch a dead
  // object.
  auto current = [&] { return !life.expired() && isCustomerRunCurrent(generation); };

  const std::optional<CustomerSyncCheckpoint> checkpoint = co_await readUsableCustomerSyncCheckpoint(businessId, uid);
  if (!current()) co_return;
  std::optional<DocumentSnapshot> lastDocument;
  while (current()) {
    const QuerySnapshot page = co_await customerBatchQuery(businessId, checkpoint, lastDocument).get();
    if (!current()) co_return;
    if (page.empty()) break;
    std::vector<CustomerSyncBatchDocument> documents;
    documents.reserve(page.docs.size());
    for (const DocumentSnapshot& document : page.docs) documents.push_back({document.id, document.data});
    const auto reached = co_await cacheCustomerDocuments(businessId, std::move(documents), uid, generation);
    if (!current()) co_return;
    if (reached) {
      // Written only once the whole page is in the cache. A run cut short within a page leaves the
      // previous checkpoint, so the next run reads that page again and repeats its upserts.
      co_await writeCustomerSyncCheckpoint(businessId, uid, *reached);
      if (!current()) co_return;
    }
    if (page.size() < customerPageSize) break;
    lastDocument = page.docs.back();
  }
  if (!current()) co_return;

  // C++ allows no co_await inside a catch block, so the exception is kept and handled after it.
  std::exception_ptr cleanupFailure;
  try {
    co_await removeDeletedCachedCustomers(businessId, generation, uid);
  } catch (...) {
    cleanupFailure = std::current_exception();
  }
  if (!current()) co_return;
  if (cleanupFailure) {
    // The mirror may still hold customers that are gone: not "synced".
    co_await handleSyncError(cleanupFailure, QStringLiteral("customerBatchSync"));
    co_return;
  }
  co_await markSynced();
}

backend::Query SyncManager::customerBatchQuery(const QString& businessId,
                                               const std::optional<CustomerSyncCheckpoint>& checkpoint,
                                               const std::optional<DocumentSnapshot>& lastDocument) const {
  backend::Query query = firestore_->collection(QStringLiteral("businesses/%1/customers").arg(businessId));
  // The checkpoint's own document is read again: the condition includes
  // equality, so customers sharing its update time are never skipped.
  if (checkpoint) query = query.where("updatedAt", ">=", Value(checkpoint->updatedAt.toTimestamp()));
  // The document id breaks ties between equal update times. This gives the cursor one fixed order,
  // so a page boundary inside such a group neither skips nor repeats a customer.
  query = query.orderBy("updatedAt").orderBy(FieldPath::documentId()).limit(customerPageSize);
  if (lastDocument) query = query.startAfter(*lastDocument);
  return query;
}

// Writes the documents in query order and returns the position of the last one fully written, or
// nothing if the scope ended before the first was done.
QCoro::Task<std::optional<CustomerSyncCheckpoint>> SyncManager::cacheCustomerDocuments(
    QString businessId, std::vector<CustomerSyncBatchDocument> documents, QString uid, std::int64_t generation) {
  const auto life = lifeToken();
  auto current = [&] { return !life.expired() && isCustomerRunCurrent(generation); };
  auto cache = std::make_shared<LocalCacheManager>(*localDatabase_, businessId, uid);
  std::optional<CustomerSyncCheckpoint> reached;
  for (const CustomerSyncBatchDocument& document : documents) {
    ValueMap data = document.data;
    // The document's own id and the business being synced override whatever the stored fields say.
    data.insert(QStringLiteral("customerId"), document.customerId);
    data.insert(QStringLiteral("businessId"), businessId);
    const Customer customer = Customer::fromJson(data);
    co_await cache->upsertCustomerCache(customer);
    if (!current()) co_return reached;
    // A customer flagged as deleted still has a document, so it is upserted and then marked, along
    // with its ledger summary. Without a deletion date in the data, the last update time stands
    // in.
    if (customer.isDeleted) {
      const DateTime deletedAt = dateFromData(document.data).value_or(customer.updatedAt);
      co_await cache->markCustomerDeleted(document.customerId, deletedAt, customer.updatedAt, customer.version);
      if (!current()) co_return reached;
      co_await cache->markCustomerLedgerSummaryDeleted(document.customerId, deletedAt, customer.updatedAt,
                                                       customer.version);
    } else {
      // A due amount of 120.50 and an overdue amount of 79.25 give 199.75, which is passed for two
      // of the summary's amounts.
      const double outstanding = roundMoney(customer.dueAmount + customer.overdueAmount);
      co_await cache->upsertCustomerLedgerSummary(document.customerId, customer.updatedAt, customer.updatedAt,
                                                  customer.version, outstanding, customer.paidAmountMonth,
                                                  outstanding);
    }
    if (!current()) co_return reached;
    // Advanced only after both the customer and the summary are written, so the checkpoint never
    // passes a half-written customer.
    reached = CustomerSyncCheckpoint{customer.updatedAt.toUtc(), document.customerId};
  }
  co_return reached;
}

// Finds customers whose document is gone altogether. The paged query cannot reveal them, since it
// returns only documents that exist, so the cached ids are looked up instead.
QCoro::Task<> SyncManager::removeDeletedCachedCustomers(QString businessId, std::int64_t generation, QString uid) {
  const auto life = lifeToken();
  auto current = [&] { return !life.expired() && isCustomerRunCurrent(generation); };
  auto cache = std::make_shared<LocalCacheManager>(*localDatabase_, businessId, uid);
  const std::vector<Customer> cached = co_await cache->getCachedCustomers();
  if (!current()) co_return;
  QStringList ids;
  QSet<QString> seen;
  for (const Customer& customer : cached) {
    const QString id = customer.customerId.trimmed();
    // A blank id names no document to look up, and a repeated one would only take up room in a
    // chunk.
    if (id.isEmpty() || seen.contains(id)) continue;
    seen.insert(id);
    ids.push_back(id);
  }
  // 23 ids are asked for as 10, 10 and 3, which keeps the "in" list short; mid() stops at the end
  // of the list.
  for (qsizetype start = 0; start < ids.size(); start += customerCleanupChunk) {
    if (!current()) co_return;
    const QStringList chunk = ids.mid(start, customerCleanupChunk);
    ValueList wanted;
    for (const QString& id : chunk) wanted.push_back(id);
    // If this query throws, the chunk's customers stay cached: absence is concluded only from an
    // answer.
    const QuerySnapshot found =
        co_await firestore_->collection(QStringLiteral("businesses/%1/customers").arg(businessId))
            .where(FieldPath::documentId(), "in", Value(std::move(wanted)))
            .get();
    if (!current()) co_return;
    QSet<QString> present;
    for (const DocumentSnapshot& document : found.docs) present.insert(document.id);
    for (const QString& id : chunk) {
      if (present.contains(id)) continue;
      co_await cache->removeCachedCustomer(id);
      co_await cache->removeCachedCustomerLedgerSummary(id);
      // Checked after the pair of removals, so a scope change between them does not leave a
      // summary without its customer.
      if (!current()) co_return;
    }
  }
}

QCoro::Task<std::optional<CustomerSyncCheckpoint>> SyncManager::readCustomerSyncCheckpoint(QString businessId,
                                                                                           QString uid) {
  co_await localStorage_->initialize();
  co_return CustomerSyncCheckpoint::fromJsonString(
      localStorage_->readString(CacheKeys::customerSyncCheckpoint(uid, businessId)));
}

// A checkpoint counts only while the cache holds customer rows. With an empty cache, the query
// would fetch only customers updated since the checkpoint and the older ones would stay missing.
QCoro::Task<std::optional<CustomerSyncCheckpoint>> SyncManager::readUsableCustomerSyncCheckpoint(QString businessId,
                                                                                                 QString uid) {
  const auto life = lifeToken();
  const auto checkpoint = co_await readCustomerSyncCheckpoint(businessId, uid);
  if (!checkpoint || life.expired()) co_return std::nullopt;
  LocalCacheManager cache(*localDatabase_, businessId, uid);
  const bool hasRows = co_await cache.hasCachedCustomerRowsForSync();
  if (hasRows) co_return checkpoint;
  // The mirror was emptied (a sign-out): start again from the beginning.
  if (!life.expired()) co_await clearCustomerSyncCheckpoint(businessId, uid);
  co_return std::nullopt;
}

QCoro::Task<> SyncManager::clearCustomerSyncCheckpoint(QString businessId, QString uid) {
  co_await localStorage_->writeString(CacheKeys::customerSyncCheckpoint(uid, businessId), std::nullopt);
}

QCoro::Task<> SyncManager::writeCustomerSyncCheckpoint(QString businessId, QString uid,
                                                       CustomerSyncCheckpoint checkpoint) {
  co_await localStorage_->writeString(CacheKeys::customerSyncCheckpoint(uid, businessId), checkpoint.toJsonString());
}

// Runs the batch sync on request, joining one already under way for the same scope. The generation
// is taken before the first wait, so a restart during the online check makes this call stale.
QCoro::Task<> SyncManager::syncCustomersNow(bool surfaceErrors) {
  const auto life = lifeToken();
  const std::int64_t generation = listenerGeneration_;
  if (!isRunning_ || !notEmptyId(uid_) || !notEmptyId(businessId_)) co_return;
  const bool online = co_await networkStatus_->isOnline();
  if (life.expired()) co_return;
  isOnline_ = online;
  // Being offline is reported as a status, not as an error, even with surfaceErrors set.
  if (!online) {
    co_await refreshPendingCount(SyncStatus::offline, QStringLiteral("Offline mode"));
    co_return;
  }
  emitStatus(currentStatus_.copyWith(QStringLiteral("Syncing..."), SyncStatus::syncing,
                                     SyncStatusChanges::clearingError(false)));
  std::exception_ptr failure;
  try {
    // A completed run publishes synced itself. A clean-up failure is also dispatched inside the
    // run and does not reach the catch below.
    co_await syncCustomersInBatches(generation);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // The error status belongs to the scope that failed, so it is dropped after a stop or restart.
  // The rethrow below depends only on surfaceErrors, so the caller still learns of the failure.
  if (!life.expired() && isRunning_ && listenerGeneration_ == generation)
    co_await handleSyncError(failure, QStringLiteral("customerBatchSyncManual"));
  if (surfaceErrors) std::rethrow_exception(failure);
}

}  // namespace zk
