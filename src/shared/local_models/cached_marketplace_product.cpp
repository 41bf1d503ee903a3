/*
 * Stores a wholesaler's product for the business that browses it, as a JSON payload plus columns
 * for searching and filtering. The browsing business, its user and the seller are passed in by the
 * caller, and the rest is taken from the product or the clock. Reading back decodes the payload
 * and ignores the columns. The column table behind the schema and the row conversions is built
 * once, on first use.
 */
#include "shared/local_models/cached_marketplace_product.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_columns.h"

namespace zk {

namespace {

const localrow::RowColumns<CachedMarketplaceProduct>& marketplaceProductColumns() {
  using localrow::column;
  using R = CachedMarketplaceProduct;
  static const localrow::RowColumns<R> columns{
      column<&R::ownerUserId>("ownerUserId"),
      column<&R::ownerBusinessId>("ownerBusinessId"),
      column<&R::sellerBusinessId>("sellerBusinessId"),
      column<&R::productId>("productId"),
      column<&R::category>("category"),
      column<&R::normalizedName>("normalizedName"),
      column<&R::barcode>("barcode"),
      column<&R::sku>("sku"),
      column<&R::payloadJson>("payloadJson"),
      column<&R::sellingPrice>("sellingPrice"),
      column<&R::currentStock>("currentStock"),
      column<&R::marketplaceVisible>("marketplaceVisible"),
      column<&R::isActive>("isActive"),
      column<&R::isDeleted>("isDeleted"),
      column<&R::sourceUpdatedAt>("sourceUpdatedAt"),
      column<&R::updatedAt>("updatedAt"),
      column<&R::cachedAt>("cachedAt"),
      column<&R::deletedAt>("deletedAt"),
  };
  return columns;
}

}  // namespace

// The same product can be cached for several browsing businesses, so productId alone, or seller
// and product together, may match more than one row. Add ownerBusinessId to a lookup to stay
// within one business's cache.
const localdb::CollectionSchema& CachedMarketplaceProduct::schema() {
  static const localdb::CollectionSchema s{
      collection,
      marketplaceProductColumns().declarations(),
      {
          {{"ownerUserId", "ownerBusinessId", "sellerBusinessId"}},
          {{"ownerBusinessId", "sellerBusinessId"}},
          {{"sellerBusinessId", "productId"}},
          {{"productId"}},
          {{"category"}},
          {{"normalizedName"}},
      },
  };
  return s;
}

CachedMarketplaceProduct CachedMarketplaceProduct::fromMarketplaceProduct(const MarketplaceProduct& product,
                                                                          std::optional<std::int64_t> rowId,
                                                                          const QString& ownerBusinessId,
                                                                          const QString& ownerUserId,
                                                                          const QString& sellerBusinessId) {
  CachedMarketplaceProduct row;
  row.rowId = rowId;
  row.ownerUserId = ownerUserId.trimmed();
  row.ownerBusinessId = ownerBusinessId;
  row.sellerBusinessId = sellerBusinessId;
  row.productId = product.productId;
  row.category = product.category;
  // The search name goes through the same normalizer that customer names use, so text searched for
  // must be normalized the same way to match. The name as written stays in the payload.
  row.normalizedName = normalizeCustomerName(product.productName);
  row.barcode = product.barcode;
  row.sku = product.sku;
  row.payloadJson = encodeLocalJson(product.toJson());
  row.sellingPrice = product.sellingPrice;
  row.currentStock = product.currentStock;
  row.marketplaceVisible = product.marketplaceVisible;
  row.isActive = product.isActive;
  row.isDeleted = product.isDeleted;
  row.sourceUpdatedAt = product.updatedAt;
  row.updatedAt = product.updatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  // A hidden product gets a deletion time too. With isDeleted false and marketplaceVisible false,
  // the row has deletedAt equal to the product's updatedAt while isDeleted stays false. An
  // inactive product that is still visible gets none.
  if (product.isDeleted || !product.marketplaceVisible) row.deletedAt = product.updatedAt;
  return row;
}

// The decoded product is returned as stored, with no figures worked out again, unlike
// CachedProduct and CachedOrder.
MarketplaceProduct CachedMarketplaceProduct::toMarketplaceProduct() const {
  return MarketplaceProduct::fromJson(decodeLocalJson(payloadJson));
}

localdb::Row CachedMarketplaceProduct::toRow() const { return marketplaceProductColumns().toRow(*this); }

CachedMarketplaceProduct CachedMarketplaceProduct::fromRow(const localdb::Row& r) { return marketplaceProductColumns().fromRow(r); }

}  // namespace zk
