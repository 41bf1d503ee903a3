/*
 * Owns the local database: it opens it on first need with the full list of schemas, hands out
 * shared access, clears cached data and brings over drafts from an older key-value store. The
 * asynchronous methods that touch data first await database(), so no separate start-up call is
 * required. Clearing and migration group their writes in one transaction each. The collection
 * names appear in several lists here, and these have to be kept in step.
 */
#include "shared/local_models/local_database_service.h"

#include <QDebug>

#include "platform/localdb/box.h"
#include "platform/value/json.h"
#include "shared/local_models/cached_bill.h"
#include "shared/local_models/cached_business_profile.h"
#include "shared/local_models/cached_customer.h"
#include "shared/local_models/cached_customer_ledger_summary.h"
#include "shared/local_models/cached_marketplace_business.h"
#include "shared/local_models/cached_marketplace_product.h"
#include "shared/local_models/cached_order.h"
#include "shared/local_models/cached_product.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_record_rows.h"
#include "shared/local_models/local_row_values.h"

namespace zk {

using localdb::Filter;

LocalDatabaseService& LocalDatabaseService::instance() {
  static LocalDatabaseService service;
  return service;
}

LocalDatabaseService::LocalDatabaseService(QString folder) : folder_(std::move(folder)) {}

// A new collection must be added here to be part of the opened database. If it holds downloaded
// data, it also belongs in downloadedCollections and in both clearing methods below.
std::vector<localdb::CollectionSchema> LocalDatabaseService::collectionSchemas() {
  return {
      CachedProduct::schema(),
      CachedMarketplaceBusiness::schema(),
      CachedMarketplaceProduct::schema(),
      CachedBill::schema(),
      CachedOrder::schema(),
      CachedBusinessProfile::schema(),
      CachedCustomer::schema(),
      CachedCustomerLedgerSummary::schema(),
      localrecords::billDraftSchema(),
      localrecords::orderDraftSchema(),
      localrecords::syncQueueSchema(),
      localrecords::appMetaSchema(),
  };
}

// Leaves out the drafts, the sync queue and the app's own bookkeeping, which are made on this
// device and are not downloaded copies.
QStringList LocalDatabaseService::downloadedCollections() {
  return {CachedProduct::collection,         CachedBill::collection,
          CachedOrder::collection,           CachedMarketplaceBusiness::collection,
          CachedMarketplaceProduct::collection, CachedBusinessProfile::collection,
          CachedCustomer::collection,        CachedCustomerLedgerSummary::collection};
}

std::shared_ptr<localdb::Database> LocalDatabaseService::openDatabase() {
  // Opening runs to its end without suspending, so two callers can never
  // both find the database closed and open it twice.
  if (!db_) db_ = localdb::Database::open(databaseName, collectionSchemas(), folder_);
  return db_;
}

// Opens the database ahead of its first use; calling it again finds it open and does nothing more.
QCoro::Task<> LocalDatabaseService::initialize() {
  openDatabase();
  co_return;
}

QCoro::Task<std::shared_ptr<localdb::Database>> LocalDatabaseService::database() {
  // The caller receives its own shared pointer, which keeps the database object alive while its
  // coroutine is suspended.
  auto db = openDatabase();
  co_return db;
}

QCoro::Task<> LocalDatabaseService::clearAllUserCache(bool keepDrafts) {
  auto db = co_await database();
  db->writeTransaction([&] {
    for (const QString& c : {CachedProduct::collection, CachedBill::collection, CachedOrder::collection,
                             CachedMarketplaceBusiness::collection, CachedMarketplaceProduct::collection,
                             CachedBusinessProfile::collection, CachedCustomer::collection,
                             CachedCustomerLedgerSummary::collection, localrecords::billDraftCollection,
                             localrecords::orderDraftCollection, localrecords::syncQueueCollection,
                             localrecords::appMetaCollection}) {
      const bool isDraft = c == localrecords::billDraftCollection || c == localrecords::orderDraftCollection;
      // keepDrafts spares the two draft collections and nothing else: the sync queue and the
      // bookkeeping rows go either way. That removes the migration marker too, so the next
      // migration call looks through the old store again.
      if (!(keepDrafts && isDraft)) db->clear(c);
    }
  });
}

// The id is taken by value so that the coroutine holds its own copy after it suspends. Drafts and
// queued sync work of the business are kept.
QCoro::Task<> LocalDatabaseService::clearBusinessDownloadedCache(QString businessId) {
  auto db = co_await database();
  const Value id(businessId);
  db->writeTransaction([&] {
    db->removeWhere(CachedProduct::collection, {Filter::eq("businessId", id)});
    db->removeWhere(CachedBill::collection, {Filter::eq("businessId", id)});
    db->removeWhere(CachedOrder::collection, {Filter::eq("businessId", id)});
    // In marketplace rows the browsing business is in ownerBusinessId. Filtering this collection
    // on businessId would instead remove one wholesaler's card from every business's cache.
    db->removeWhere(CachedMarketplaceBusiness::collection, {Filter::eq("ownerBusinessId", id)});
    db->removeWhere(CachedMarketplaceProduct::collection, {Filter::eq("ownerBusinessId", id)});
    db->removeWhere(CachedBusinessProfile::collection, {Filter::eq("businessId", id)});
    db->removeWhere(CachedCustomer::collection, {Filter::eq("businessId", id)});
    db->removeWhere(CachedCustomerLedgerSummary::collection, {Filter::eq("businessId", id)});
  });
}

QCoro::Task<bool> LocalDatabaseService::hasLocalDrafts() {
  auto db = co_await database();
  if (db->count(localrecords::billDraftCollection) > 0) co_return true;
  co_return db->count(localrecords::orderDraftCollection) > 0;
}

void LocalDatabaseService::markLegacyMigrationDone(localdb::Database& db) {
  db.writeTransaction([&] { db.put(localrecords::appMetaCollection, localrecords::toRow(LocalAppMeta::entry(legacyDraftMigrationKey, migrationDone))); });
}

namespace {

// Puts a migrated draft unless the collection already holds a copy of the
// same document updated at the same time or later; a newer migrated copy
// replaces the older row in place.
template <typename Draft>
void putMigratedDraft(localdb::Database& db, const QString& collection, const QString& idColumn,
                      const QString& documentId, Draft draft) {
  // Both ids must match, so a draft with the same document id under another business is left alone
  // and a new row is added.
  const auto existing = db.findFirst(
      collection, {{Filter::eq("businessId", draft.businessId), Filter::eq(idColumn, documentId)}});
  if (existing) {
    const DateTime existingUpdatedAt = localrow::reqTime(*existing, "updatedAt");
    // Equal times keep the stored row, which makes a repeated migration of the same draft harmless
    // to it.
    if (!draft.updatedAt.isAfter(existingUpdatedAt)) return;
    // Taking over the found row's id makes the put below replace that row instead of adding a
    // second one.
    draft.rowId = existing->id;
  }
  db.put(collection, localrecords::toRow(draft));
}

}  // namespace

// Runs in a fixed order: check the marker, read and decode the old entries, write drafts and
// marker in one transaction, then remove the old keys. The source is held by reference across
// suspension, so it must outlive the task.
QCoro::Task<> LocalDatabaseService::migrateLegacyDraftsIfNeeded(LegacyDraftSource& storage) {
  auto db = co_await database();
  const auto marker = db->findFirst(localrecords::appMetaCollection,
                                    {{Filter::eq("key", legacyDraftMigrationKey)}});
  if (marker && (*marker)["value"].toString() == migrationDone) co_return;

  co_await storage.initialize();
  const std::shared_ptr<localdb::Box> box = storage.openBox();
  // With no old store there is nothing to move, and setting the marker spares later runs from
  // opening the source again.
  if (!box) {
    markLegacyMigrationDone(*db);
    co_return;
  }

  QStringList keysToDelete;
  std::vector<LocalBillDraft> billDrafts;
  std::vector<LocalOrderDraft> orderDrafts;
  for (const QString& key : box->keys()) {
    // This test has to come before the draft prefixes. A key such as "billing_draft_ids_7" also
    // starts with "billing_draft_" and would otherwise be decoded as a bill. These index entries
    // are dropped without being migrated.
    if (key.startsWith(QLatin1String("billing_draft_ids_")) || key.startsWith(QLatin1String("order_draft_ids_"))) {
      keysToDelete.push_back(key);
      continue;
    }
    const std::optional<Value> value = box->get(key);
    // Entries that are not text are neither migrated nor removed.
    if (!value || !value->isString()) continue;
    try {
      if (key.startsWith(QLatin1String("billing_draft_"))) {
        const Bill bill = Bill::fromJson(decodeLocalJson(value->toString())).recalculated();
        billDrafts.push_back(LocalBillDraft::fromBill(bill));
        // Reached once the bill has been decoded and turned into a row; an exception earlier skips
        // this line, so the key is not marked for deletion.
        keysToDelete.push_back(key);
      } else if (key.startsWith(QLatin1String("order_draft_"))) {
        const Order order = Order::fromJson(decodeLocalJson(value->toString())).recalculated();
        orderDrafts.push_back(LocalOrderDraft::fromOrder(order));
        keysToDelete.push_back(key);
      }
    } catch (const std::exception& e) {
      // An unreadable draft stays in the store for a later look.
      qDebug() << "LocalDatabaseService: legacy draft" << key << "not migrated:" << e.what();
    }
  }

  // The marker shares the transaction with the drafts, so it is not recorded as done if writing
  // one of them throws.
  db->writeTransaction([&] {
    for (const LocalBillDraft& d : billDrafts)
      putMigratedDraft(*db, localrecords::billDraftCollection, QStringLiteral("billId"), d.billId, d);
    for (const LocalOrderDraft& d : orderDrafts)
      putMigratedDraft(*db, localrecords::orderDraftCollection, QStringLiteral("orderId"), d.orderId, d);
    db->put(localrecords::appMetaCollection,
            localrecords::toRow(LocalAppMeta::entry(legacyDraftMigrationKey, migrationDone)));
  });

  // Deletion waits until the transaction has returned. If that throws, the old entries are all
  // still there for another run.
  for (const QString& key : keysToDelete) box->remove(key);
}

}  // namespace zk
