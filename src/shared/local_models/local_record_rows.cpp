/*
 * Binds four device-made record types to their database rows. A private column list for each type
 * is the single source for both its collection schema and its row conversions, so a column added
 * there reaches the declarations, the writer and, unless it is derived, the reader. The lists and
 * schemas are built on first use and then shared for the life of the process.
 */
#include "shared/local_models/local_record_rows.h"

#include "shared/local_models/local_row_columns.h"

namespace zk::localrecords {

namespace {

// The static list is built once and handed out by reference; the schema and both row conversions
// of bill drafts go through it.
const localrow::RowColumns<LocalBillDraft>& billDraftColumns() {
  using localrow::column;
  using R = LocalBillDraft;
  static const localrow::RowColumns<R> columns{
      column<&R::businessId>("businessId"),
      column<&R::billId>("billId"),
      column<&R::customerName>("customerName"),
      column<&R::payload>("payload"),
      column<&R::createdAt>("createdAt"),
      column<&R::updatedAt>("updatedAt"),
  };
  return columns;
}

const localrow::RowColumns<LocalOrderDraft>& orderDraftColumns() {
  using localrow::column;
  using R = LocalOrderDraft;
  // Each entry ties a column name to a member, and the member's C++ type picks the column type.
  // Changing a member's type therefore changes the declared schema as well as the conversion.
  static const localrow::RowColumns<R> columns{
      column<&R::businessId>("businessId"),
      column<&R::orderId>("orderId"),
      column<&R::wholesalerBusinessId>("wholesalerBusinessId"),
      column<&R::payload>("payload"),
      column<&R::createdAt>("createdAt"),
      column<&R::updatedAt>("updatedAt"),
  };
  return columns;
}

const localrow::RowColumns<SyncQueueItem>& syncQueueColumns() {
  using localrow::column;
  using localrow::derivedColumn;
  using R = SyncQueueItem;
  // Of these columns only lastError may be empty, being a std::optional member. The derived
  // canRetry column has no reader, so loading an item skips it and the method works the answer out
  // afresh from the loaded status and counts.
  static const localrow::RowColumns<R> columns{
      // The item's own id; "id" is the row id of every collection.
      column<&R::id>("itemId"),
      column<&R::ownerUserId>("ownerUserId"),
      column<&R::businessId>("businessId"),
      column<&R::type>("type"),
      column<&R::idempotencyKey>("idempotencyKey"),
      column<&R::payload>("payload"),
      column<&R::status>("status"),
      column<&R::retryCount>("retryCount"),
      column<&R::maxRetries>("maxRetries"),
      column<&R::createdAt>("createdAt"),
      column<&R::updatedAt>("updatedAt"),
      column<&R::lastError>("lastError"),
      derivedColumn<&R::canRetry>("canRetry"),
  };
  return columns;
}

const localrow::RowColumns<LocalAppMeta>& appMetaColumns() {
  using localrow::column;
  using R = LocalAppMeta;
  static const localrow::RowColumns<R> columns{
      column<&R::key>("key"),
      column<&R::value>("value"),
      column<&R::updatedAt>("updatedAt"),
  };
  return columns;
}

}  // namespace

// The column groups name columns as plain strings that the compiler does not check against the
// column list, so renaming a column means changing both places.
const localdb::CollectionSchema& billDraftSchema() {
  static const localdb::CollectionSchema s{
      billDraftCollection,
      billDraftColumns().declarations(),
      {
          {{"businessId", "billId"}},
          {{"billId"}},
          // The draft list: one business's drafts, latest first.
          {{"businessId", "updatedAt"}},
      },
  };
  return s;
}

const localdb::CollectionSchema& orderDraftSchema() {
  static const localdb::CollectionSchema s{
      orderDraftCollection,
      orderDraftColumns().declarations(),
      {
          {{"businessId", "orderId"}},
          {{"orderId"}},
          {{"wholesalerBusinessId"}},
          {{"businessId", "updatedAt"}},
      },
  };
  return s;
}

const localdb::CollectionSchema& syncQueueSchema() {
  static const localdb::CollectionSchema s{
      syncQueueCollection,
      syncQueueColumns().declarations(),
      {
          {{"itemId"}},
          {{"ownerUserId"}},
          {{"businessId"}},
          {{"type"}},
          {{"idempotencyKey"}},
          {{"status"}},
      },
  };
  return s;
}

const localdb::CollectionSchema& appMetaSchema() {
  static const localdb::CollectionSchema s{
      appMetaCollection,
      appMetaColumns().declarations(),
      {
          {{"key"}},
      },
  };
  return s;
}

localdb::Row toRow(const LocalBillDraft& d) { return billDraftColumns().toRow(d); }

localdb::Row toRow(const LocalOrderDraft& d) { return orderDraftColumns().toRow(d); }

localdb::Row toRow(const LocalAppMeta& m) { return appMetaColumns().toRow(m); }

// The stored canRetry is a snapshot: a pending item with retryCount 2 and maxRetries 3 is written
// as true, and the column stays true until the item is written again, even if the item in memory
// reaches 3.
localdb::Row toRow(const SyncQueueItem& i) { return syncQueueColumns().toRow(i); }

LocalBillDraft billDraftFromRow(const localdb::Row& r) { return billDraftColumns().fromRow(r); }

// A row id of zero or less comes back as no rowId, matching the 0 that is written for a draft
// without one. A null time column reads as the epoch instead of failing.
LocalOrderDraft orderDraftFromRow(const localdb::Row& r) { return orderDraftColumns().fromRow(r); }

LocalAppMeta appMetaFromRow(const localdb::Row& r) { return appMetaColumns().fromRow(r); }

SyncQueueItem syncQueueItemFromRow(const localdb::Row& r) { return syncQueueColumns().fromRow(r); }

}  // namespace zk::localrecords
