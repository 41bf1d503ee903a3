/*
 * Mirrors an inventory product into a row and rebuilds it from the row's JSON payload. The columns
 * serve lookups and ordering, and reading back does not consult them. Stock figures that depend on
 * other fields are derived afresh on each read, whichever parser handled the text. The static
 * payload reader does that work, so code that holds just the payload gets the same product as code
 * that holds a row.
 */
#include "shared/local_models/cached_product.h"

#include <cmath>

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_columns.h"

namespace zk {

namespace {

const localrow::RowColumns<CachedProduct>& productColumns() {
  using localrow::column;
  using R = CachedProduct;
  static const localrow::RowColumns<R> columns{
      column<&R::ownerUserId>("ownerUserId"),
      column<&R::businessId>("businessId"),
      column<&R::productId>("productId"),
      column<&R::payload>("payload"),
      column<&R::version>("version"),
      column<&R::sourceVersion>("sourceVersion"),
      column<&R::isDeleted>("isDeleted"),
      column<&R::updatedAt>("updatedAt"),
      column<&R::sourceUpdatedAt>("sourceUpdatedAt"),
      column<&R::cachedAt>("cachedAt"),
      column<&R::deletedAt>("deletedAt"),
  };
  return columns;
}

}  // namespace

const localdb::CollectionSchema& CachedProduct::schema() {
  static const localdb::CollectionSchema s{
      collection,
      productColumns().declarations(),
      {
          {{"ownerUserId", "businessId", "productId"}},
          {{"businessId", "productId"}},
          {{"productId"}},
          {{"businessId", "isDeleted", "sourceUpdatedAt", "productId"}},
      },
  };
  return s;
}

// Unlike an order row, the business comes from the product itself, so the caller passes just the
// user and, to replace an existing row, its id.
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
  // No separate deletion time is read from the product, so its last update is used; live rows keep
  // deletedAt empty.
  if (product.isDeleted) row.deletedAt = product.updatedAt;
  return row;
}

Product CachedProduct::toProduct() const { return productFromPayload(payload); }

Product CachedProduct::productFromPayload(const QString& payload) {
  // The payloads this program writes are read directly; any other text goes
  // through the general decoder, which reads the same or says what is wrong.
  std::optional<Product> plain = Product::fromPlainJsonText(payload);
  // An empty result from the direct reader means fall back, not fail; errors in the text surface
  // from the general decoder.
  Product p = plain ? std::move(*plain) : Product::fromJson(decodeLocalJson(payload));
  // Reaching the alert level already counts as low: stock 5 with an alert at 5 sets the flag, and
  // so does 0 with 0.
  p.isLowStock = p.currentStock <= p.minimumStockAlert;
  // Rounds to two decimals, halves away from zero: 3 units at 2.499 make 7.497, scaled to 749.7,
  // rounded to 750 and stored as 7.5.
  p.stockValue = std::round(static_cast<double>(p.currentStock) * p.purchasePrice * 100.0) / 100.0;
  return p;
}

localdb::Row CachedProduct::toRow() const { return productColumns().toRow(*this); }

CachedProduct CachedProduct::fromRow(const localdb::Row& r) { return productColumns().fromRow(r); }

}  // namespace zk
