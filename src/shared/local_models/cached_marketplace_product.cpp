#include "shared/local_models/cached_marketplace_product.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_values.h"

namespace zk {

using localdb::ColumnType;

const localdb::CollectionSchema& CachedMarketplaceProduct::schema() {
  static const localdb::CollectionSchema s{
      collection,
      {
          {"ownerUserId", ColumnType::Text},
          {"ownerBusinessId", ColumnType::Text},
          {"sellerBusinessId", ColumnType::Text},
          {"productId", ColumnType::Text},
          {"category", ColumnType::Text},
          {"normalizedName", ColumnType::Text, true},
          {"barcode", ColumnType::Text, true},
          {"sku", ColumnType::Text, true},
          {"payloadJson", ColumnType::Text},
          {"sellingPrice", ColumnType::Double},
          {"currentStock", ColumnType::Int64},
          {"marketplaceVisible", ColumnType::Bool},
          {"isActive", ColumnType::Bool},
          {"isDeleted", ColumnType::Bool},
          {"sourceUpdatedAt", ColumnType::DateTime, true},
          {"updatedAt", ColumnType::DateTime},
          {"cachedAt", ColumnType::DateTime},
          {"deletedAt", ColumnType::DateTime, true},
      },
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
  if (product.isDeleted || !product.marketplaceVisible) row.deletedAt = product.updatedAt;
  return row;
}

MarketplaceProduct CachedMarketplaceProduct::toMarketplaceProduct() const {
  return MarketplaceProduct::fromJson(decodeLocalJson(payloadJson));
}

localdb::Row CachedMarketplaceProduct::toRow() const {
  using namespace localrow;
  return localdb::Row{rowId.value_or(0),
                      ValueMap{
                          {"ownerUserId", ownerUserId},
                          {"ownerBusinessId", ownerBusinessId},
                          {"sellerBusinessId", sellerBusinessId},
                          {"productId", productId},
                          {"category", category},
                          {"normalizedName", text(normalizedName)},
                          {"barcode", text(barcode)},
                          {"sku", text(sku)},
                          {"payloadJson", payloadJson},
                          {"sellingPrice", sellingPrice},
                          {"currentStock", currentStock},
                          {"marketplaceVisible", marketplaceVisible},
                          {"isActive", isActive},
                          {"isDeleted", isDeleted},
                          {"sourceUpdatedAt", time(sourceUpdatedAt)},
                          {"updatedAt", time(updatedAt)},
                          {"cachedAt", time(cachedAt)},
                          {"deletedAt", time(deletedAt)},
                      }};
}

CachedMarketplaceProduct CachedMarketplaceProduct::fromRow(const localdb::Row& r) {
  using namespace localrow;
  CachedMarketplaceProduct row;
  row.rowId = rowIdOf(r);
  row.ownerUserId = reqText(r, "ownerUserId");
  row.ownerBusinessId = reqText(r, "ownerBusinessId");
  row.sellerBusinessId = reqText(r, "sellerBusinessId");
  row.productId = reqText(r, "productId");
  row.category = reqText(r, "category");
  row.normalizedName = optText(r, "normalizedName");
  row.barcode = optText(r, "barcode");
  row.sku = optText(r, "sku");
  row.payloadJson = reqText(r, "payloadJson");
  row.sellingPrice = real(r, "sellingPrice");
  row.currentStock = reqInt(r, "currentStock");
  row.marketplaceVisible = flag(r, "marketplaceVisible");
  row.isActive = flag(r, "isActive");
  row.isDeleted = flag(r, "isDeleted");
  row.sourceUpdatedAt = optTime(r, "sourceUpdatedAt");
  row.updatedAt = reqTime(r, "updatedAt");
  row.cachedAt = reqTime(r, "cachedAt");
  row.deletedAt = optTime(r, "deletedAt");
  return row;
}

}  // namespace zk
