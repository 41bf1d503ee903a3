/*
 * Mirrors an order into a row owned by one business and user, and turns it back into an order. Key
 * fields, version and times are copied into columns for lookups, and the full order is kept as a
 * JSON payload. Reading back takes the payload alone and recalculates it, so edits to the columns
 * do not reach the order. The schema and the row conversions share one column table.
 */
#include "shared/local_models/cached_order.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_columns.h"

namespace zk {

namespace {

const localrow::RowColumns<CachedOrder>& orderColumns() {
  using localrow::column;
  using R = CachedOrder;
  static const localrow::RowColumns<R> columns{
      column<&R::ownerUserId>("ownerUserId"),
      column<&R::businessId>("businessId"),
      column<&R::orderId>("orderId"),
      column<&R::retailerBusinessId>("retailerBusinessId"),
      column<&R::wholesalerBusinessId>("wholesalerBusinessId"),
      column<&R::orderNumber>("orderNumber"),
      column<&R::payload>("payload"),
      column<&R::version>("version"),
      column<&R::sourceVersion>("sourceVersion"),
      column<&R::isDeleted>("isDeleted"),
      column<&R::createdAt>("createdAt"),
      column<&R::updatedAt>("updatedAt"),
      column<&R::sourceUpdatedAt>("sourceUpdatedAt"),
      column<&R::cachedAt>("cachedAt"),
      column<&R::deletedAt>("deletedAt"),
  };
  return columns;
}

}  // namespace

const localdb::CollectionSchema& CachedOrder::schema() {
  static const localdb::CollectionSchema s{
      collection,
      orderColumns().declarations(),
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

// The holding business is a parameter because the order names two, retailer and wholesaler, and
// either side may cache it. One order can therefore have two rows with the same orderId and
// different businessId.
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
  // Both version columns start from the order's version, just as updatedAt and sourceUpdatedAt
  // both start from its update time.
  row.sourceVersion = order.version;
  row.isDeleted = order.isDeleted;
  row.createdAt = order.createdAt;
  row.updatedAt = order.updatedAt;
  row.sourceUpdatedAt = order.updatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  // The order's last update time stands in as the deletion time; a live order leaves deletedAt
  // empty.
  if (order.isDeleted) row.deletedAt = order.updatedAt;
  return row;
}

Order CachedOrder::toOrder() const { return Order::fromJson(decodeLocalJson(payload)).recalculated(); }

localdb::Row CachedOrder::toRow() const { return orderColumns().toRow(*this); }

CachedOrder CachedOrder::fromRow(const localdb::Row& r) { return orderColumns().fromRow(r); }

}  // namespace zk
