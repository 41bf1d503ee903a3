// A wholesaler's product as a browsing business fetched it from the
// marketplace. The row's business (ownerBusinessId) is the browsing business;
// sellerBusinessId names the wholesaler.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/localdb/query.h"
#include "platform/localdb/schema.h"
#include "shared/models/date_time.h"
#include "shared/models/marketplace_product.h"

namespace zk {

struct CachedMarketplaceProduct {
  static inline const QString collection = QStringLiteral("CachedMarketplaceProduct");

  // Supplied by the caller, since the product itself carries no row id into this struct.
  std::optional<std::int64_t> rowId;
  QString ownerUserId;
  QString ownerBusinessId;
  QString sellerBusinessId;
  QString productId;
  QString category;
  // A search key derived from the product name, not text for display.
  std::optional<QString> normalizedName;
  std::optional<QString> barcode;
  std::optional<QString> sku;
  // The whole product as JSON; the neighbouring product columns are copies made when the row was
  // built.
  QString payloadJson;
  double sellingPrice = 0.0;
  std::int64_t currentStock = 0;
  bool marketplaceVisible = false;
  bool isActive = false;
  bool isDeleted = false;
  std::optional<DateTime> sourceUpdatedAt;
  DateTime updatedAt;
  DateTime cachedAt;
  // A value here does not imply isDeleted: products hidden from the marketplace get one as well.
  std::optional<DateTime> deletedAt;

  static const localdb::CollectionSchema& schema();

  // The last three arguments are all strings, so swapping them still compiles and would file the
  // product under the wrong business or user. Their order is browsing business, its user, then
  // seller.
  static CachedMarketplaceProduct fromMarketplaceProduct(const MarketplaceProduct& product,
                                                         std::optional<std::int64_t> rowId,
                                                         const QString& ownerBusinessId,
                                                         const QString& ownerUserId,
                                                         const QString& sellerBusinessId);
  // Reads the payload alone.
  MarketplaceProduct toMarketplaceProduct() const;

  localdb::Row toRow() const;
  static CachedMarketplaceProduct fromRow(const localdb::Row& row);
};

}  // namespace zk
