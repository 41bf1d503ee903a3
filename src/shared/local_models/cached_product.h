// An inventory product mirrored in the local database for one business and owner.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/localdb/query.h"
#include "platform/localdb/schema.h"
#include "shared/models/date_time.h"
#include "shared/models/product.h"

namespace zk {

struct CachedProduct {
  static inline const QString collection = QStringLiteral("CachedProduct");

  std::optional<std::int64_t> rowId;
  QString ownerUserId;
  QString businessId;
  QString productId;
  QString payload;
  std::int64_t version = 0;
  std::optional<std::int64_t> sourceVersion;
  bool isDeleted = false;
  DateTime updatedAt;
  std::optional<DateTime> sourceUpdatedAt;
  DateTime cachedAt;
  std::optional<DateTime> deletedAt;

  static const localdb::CollectionSchema& schema();

  static CachedProduct fromProduct(const Product& product, const QString& ownerUserId,
                                   std::optional<std::int64_t> rowId = std::nullopt);
  // The payload read as a product, with the low-stock flag and the stock
  // value worked out again (what the payload holds for them is not trusted).
  Product toProduct() const;
  // The same for a payload read on its own.
  static Product productFromPayload(const QString& payload);

  localdb::Row toRow() const;
  static CachedProduct fromRow(const localdb::Row& row);
};

}  // namespace zk
