#include "shared/local_models/cached_order.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_values.h"

namespace zk {

using localdb::ColumnType;

const localdb::CollectionSchema& CachedOrder::schema() {
  static const localdb::CollectionSchema s{
      collection,
      {
          {"ownerUserId", ColumnType::Text},
          {"businessId", ColumnType::Text},
          {"orderId", ColumnType::Text},
          {"retailerBusinessId", ColumnType::Text},
          {"wholesalerBusinessId", ColumnType::Text},
          {"orderNumber", ColumnType::Text, true},
          {"payload", ColumnType::Text},
          {"version", ColumnType::Int64},
          {"sourceVersion", ColumnType::Int64, true},
          {"isDeleted", ColumnType::Bool},
          {"createdAt", ColumnType::DateTime},
          {"updatedAt", ColumnType::DateTime},
          {"sourceUpdatedAt", ColumnType::DateTime, true},
          {"cachedAt", ColumnType::DateTime},
          {"deletedAt", ColumnType::DateTime, true},
      },
      {
          {{"ownerUserId", "businessId", "orderId"}},
          {{"businessId", "orderId"}},
          {{"orderId"}},
          {{"retailerBusinessId"}},
          {{"wholesalerBusinessId"}},
          // The recent list and the page: one business's live rows.
          {{"businessId", "isDeleted", "sourceUpdatedAt", "orderId"}},
      },
  };
  return s;
}

CachedOrder CachedOrder::fromOrder(const Order& order, const QString& businessId, const QString& ownerUserId,
                                   std::optional<std::int64_t> rowId) {
  CachedOrder row;
  row.rowId = rowId;
  row.ownerUserId = ownerUserId.trimmed();
  row.businessId = businessId;
  row.orderId = order.orderId;
  row.retailerBusinessId = order.retailerBusinessId;
  row.wholesalerBusinessId = order.wholesalerBusinessId;
  row.orderNumber = order.orderNumber;
  row.payload = encodeLocalJson(order.toJson());
  row.version = order.version;
  row.sourceVersion = order.version;
  row.isDeleted = order.isDeleted;
  row.createdAt = order.createdAt;
  row.updatedAt = order.updatedAt;
  row.sourceUpdatedAt = order.updatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  if (order.isDeleted) row.deletedAt = order.updatedAt;
  return row;
}

Order CachedOrder::toOrder() const { return Order::fromJson(decodeLocalJson(payload)).recalculated(); }

localdb::Row CachedOrder::toRow() const {
  using namespace localrow;
  return localdb::Row{rowId.value_or(0),
                      ValueMap{
                          {"ownerUserId", ownerUserId},
                          {"businessId", businessId},
                          {"orderId", orderId},
                          {"retailerBusinessId", retailerBusinessId},
                          {"wholesalerBusinessId", wholesalerBusinessId},
                          {"orderNumber", text(orderNumber)},
                          {"payload", payload},
                          {"version", version},
                          {"sourceVersion", integer(sourceVersion)},
                          {"isDeleted", isDeleted},
                          {"createdAt", time(createdAt)},
                          {"updatedAt", time(updatedAt)},
                          {"sourceUpdatedAt", time(sourceUpdatedAt)},
                          {"cachedAt", time(cachedAt)},
                          {"deletedAt", time(deletedAt)},
                      }};
}

CachedOrder CachedOrder::fromRow(const localdb::Row& r) {
  using namespace localrow;
  CachedOrder row;
  row.rowId = rowIdOf(r);
  row.ownerUserId = reqText(r, "ownerUserId");
  row.businessId = reqText(r, "businessId");
  row.orderId = reqText(r, "orderId");
  row.retailerBusinessId = reqText(r, "retailerBusinessId");
  row.wholesalerBusinessId = reqText(r, "wholesalerBusinessId");
  row.orderNumber = optText(r, "orderNumber");
  row.payload = reqText(r, "payload");
  row.version = reqInt(r, "version");
  row.sourceVersion = optInt(r, "sourceVersion");
  row.isDeleted = flag(r, "isDeleted");
  row.createdAt = reqTime(r, "createdAt");
  row.updatedAt = reqTime(r, "updatedAt");
  row.sourceUpdatedAt = optTime(r, "sourceUpdatedAt");
  row.cachedAt = reqTime(r, "cachedAt");
  row.deletedAt = optTime(r, "deletedAt");
  return row;
}

}  // namespace zk
