#include "shared/local_models/cached_product.h"

#include <cmath>

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_values.h"

namespace zk {

using localdb::ColumnType;

const localdb::CollectionSchema& CachedProduct::schema() {
  static const localdb::CollectionSchema s{
      collection,
      {
          {"ownerUserId", ColumnType::Text},
          {"businessId", ColumnType::Text},
          {"productId", ColumnType::Text},
          {"payload", ColumnType::Text},
          {"version", ColumnType::Int64},
          {"sourceVersion", ColumnType::Int64, true},
          {"isDeleted", ColumnType::Bool},
          {"updatedAt", ColumnType::DateTime},
          {"sourceUpdatedAt", ColumnType::DateTime, true},
          {"cachedAt", ColumnType::DateTime},
          {"deletedAt", ColumnType::DateTime, true},
      },
      {
          {{"ownerUserId", "businessId", "productId"}},
          {{"businessId", "productId"}},
          {{"productId"}},
          {{"businessId", "isDeleted", "sourceUpdatedAt", "productId"}},
      },
  };
  return s;
}

CachedProduct CachedProduct::fromProduct(const Product& product, const QString& ownerUserId,
                                         std::optional<std::int64_t> rowId) {
  CachedProduct row;
  row.rowId = rowId;
  row.ownerUserId = ownerUserId.trimmed();
  row.businessId = product.businessId;
  row.productId = product.productId;
  row.payload = encodeLocalJson(product.toJson());
  row.version = product.version;
  row.sourceVersion = product.version;
  row.isDeleted = product.isDeleted;
  row.updatedAt = product.updatedAt;
  row.sourceUpdatedAt = product.updatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  if (product.isDeleted) row.deletedAt = product.updatedAt;
  return row;
}

Product CachedProduct::toProduct() const { return productFromPayload(payload); }

Product CachedProduct::productFromPayload(const QString& payload) {
  // The payloads this program writes are read directly; any other text goes
  // through the general decoder, which reads the same or says what is wrong.
  std::optional<Product> plain = Product::fromPlainJsonText(payload);
  Product p = plain ? std::move(*plain) : Product::fromJson(decodeLocalJson(payload));
  p.isLowStock = p.currentStock <= p.minimumStockAlert;
  p.stockValue = std::round(static_cast<double>(p.currentStock) * p.purchasePrice * 100.0) / 100.0;
  return p;
}

localdb::Row CachedProduct::toRow() const {
  using namespace localrow;
  return localdb::Row{rowId.value_or(0),
                      ValueMap{
                          {"ownerUserId", ownerUserId},
                          {"businessId", businessId},
                          {"productId", productId},
                          {"payload", payload},
                          {"version", version},
                          {"sourceVersion", integer(sourceVersion)},
                          {"isDeleted", isDeleted},
                          {"updatedAt", time(updatedAt)},
                          {"sourceUpdatedAt", time(sourceUpdatedAt)},
                          {"cachedAt", time(cachedAt)},
                          {"deletedAt", time(deletedAt)},
                      }};
}

CachedProduct CachedProduct::fromRow(const localdb::Row& r) {
  using namespace localrow;
  CachedProduct row;
  row.rowId = rowIdOf(r);
  row.ownerUserId = reqText(r, "ownerUserId");
  row.businessId = reqText(r, "businessId");
  row.productId = reqText(r, "productId");
  row.payload = reqText(r, "payload");
  row.version = reqInt(r, "version");
  row.sourceVersion = optInt(r, "sourceVersion");
  row.isDeleted = flag(r, "isDeleted");
  row.updatedAt = reqTime(r, "updatedAt");
  row.sourceUpdatedAt = optTime(r, "sourceUpdatedAt");
  row.cachedAt = reqTime(r, "cachedAt");
  row.deletedAt = optTime(r, "deletedAt");
  return row;
}

}  // namespace zk
