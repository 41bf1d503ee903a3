#include "shared/local_models/local_record_rows.h"

#include "shared/local_models/local_row_values.h"

namespace zk::localrecords {

using localdb::ColumnType;

const localdb::CollectionSchema& billDraftSchema() {
  static const localdb::CollectionSchema s{
      billDraftCollection,
      {
          {"businessId", ColumnType::Text},
          {"billId", ColumnType::Text},
          {"customerName", ColumnType::Text, true},
          {"payload", ColumnType::Text},
          {"createdAt", ColumnType::DateTime},
          {"updatedAt", ColumnType::DateTime},
      },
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
      {
          {"businessId", ColumnType::Text},
          {"orderId", ColumnType::Text},
          {"wholesalerBusinessId", ColumnType::Text},
          {"payload", ColumnType::Text},
          {"createdAt", ColumnType::DateTime},
          {"updatedAt", ColumnType::DateTime},
      },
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
      {
          // The item's own id; "id" is the row id of every collection.
          {"itemId", ColumnType::Text},
          {"ownerUserId", ColumnType::Text},
          {"businessId", ColumnType::Text},
          {"type", ColumnType::Text},
          {"idempotencyKey", ColumnType::Text},
          {"payload", ColumnType::Text},
          {"status", ColumnType::Text},
          {"retryCount", ColumnType::Int64},
          {"maxRetries", ColumnType::Int64},
          {"createdAt", ColumnType::DateTime},
          {"updatedAt", ColumnType::DateTime},
          {"lastError", ColumnType::Text, true},
          {"canRetry", ColumnType::Bool},
      },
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
      {
          {"key", ColumnType::Text},
          {"value", ColumnType::Text, true},
          {"updatedAt", ColumnType::DateTime},
      },
      {
          {{"key"}},
      },
  };
  return s;
}

localdb::Row toRow(const LocalBillDraft& d) {
  using namespace localrow;
  return localdb::Row{d.rowId.value_or(0), ValueMap{
                                               {"businessId", d.businessId},
                                               {"billId", d.billId},
                                               {"customerName", text(d.customerName)},
                                               {"payload", d.payload},
                                               {"createdAt", time(d.createdAt)},
                                               {"updatedAt", time(d.updatedAt)},
                                           }};
}

localdb::Row toRow(const LocalOrderDraft& d) {
  using namespace localrow;
  return localdb::Row{d.rowId.value_or(0), ValueMap{
                                               {"businessId", d.businessId},
                                               {"orderId", d.orderId},
                                               {"wholesalerBusinessId", d.wholesalerBusinessId},
                                               {"payload", d.payload},
                                               {"createdAt", time(d.createdAt)},
                                               {"updatedAt", time(d.updatedAt)},
                                           }};
}

localdb::Row toRow(const LocalAppMeta& m) {
  using namespace localrow;
  return localdb::Row{m.rowId.value_or(0), ValueMap{
                                               {"key", m.key},
                                               {"value", text(m.value)},
                                               {"updatedAt", time(m.updatedAt)},
                                           }};
}

localdb::Row toRow(const SyncQueueItem& i) {
  using namespace localrow;
  return localdb::Row{i.rowId.value_or(0), ValueMap{
                                               {"itemId", i.id},
                                               {"ownerUserId", i.ownerUserId},
                                               {"businessId", i.businessId},
                                               {"type", i.type},
                                               {"idempotencyKey", i.idempotencyKey},
                                               {"payload", i.payload},
                                               {"status", i.status},
                                               {"retryCount", i.retryCount},
                                               {"maxRetries", i.maxRetries},
                                               {"createdAt", time(i.createdAt)},
                                               {"updatedAt", time(i.updatedAt)},
                                               {"lastError", text(i.lastError)},
                                               {"canRetry", i.canRetry()},
                                           }};
}

LocalBillDraft billDraftFromRow(const localdb::Row& r) {
  using namespace localrow;
  LocalBillDraft d;
  d.rowId = rowIdOf(r);
  d.businessId = reqText(r, "businessId");
  d.billId = reqText(r, "billId");
  d.customerName = optText(r, "customerName");
  d.payload = reqText(r, "payload");
  d.createdAt = reqTime(r, "createdAt");
  d.updatedAt = reqTime(r, "updatedAt");
  return d;
}

LocalOrderDraft orderDraftFromRow(const localdb::Row& r) {
  using namespace localrow;
  LocalOrderDraft d;
  d.rowId = rowIdOf(r);
  d.businessId = reqText(r, "businessId");
  d.orderId = reqText(r, "orderId");
  d.wholesalerBusinessId = reqText(r, "wholesalerBusinessId");
  d.payload = reqText(r, "payload");
  d.createdAt = reqTime(r, "createdAt");
  d.updatedAt = reqTime(r, "updatedAt");
  return d;
}

LocalAppMeta appMetaFromRow(const localdb::Row& r) {
  using namespace localrow;
  LocalAppMeta m;
  m.rowId = rowIdOf(r);
  m.key = reqText(r, "key");
  m.value = optText(r, "value");
  m.updatedAt = reqTime(r, "updatedAt");
  return m;
}

SyncQueueItem syncQueueItemFromRow(const localdb::Row& r) {
  using namespace localrow;
  SyncQueueItem i;
  i.rowId = rowIdOf(r);
  i.id = reqText(r, "itemId");
  i.ownerUserId = reqText(r, "ownerUserId");
  i.businessId = reqText(r, "businessId");
  i.type = reqText(r, "type");
  i.idempotencyKey = reqText(r, "idempotencyKey");
  i.payload = reqText(r, "payload");
  i.status = reqText(r, "status");
  i.retryCount = reqInt(r, "retryCount");
  i.maxRetries = reqInt(r, "maxRetries");
  i.createdAt = reqTime(r, "createdAt");
  i.updatedAt = reqTime(r, "updatedAt");
  i.lastError = optText(r, "lastError");
  return i;
}

}  // namespace zk::localrecords
