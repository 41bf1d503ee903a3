// One copy of an order mirrored in the local database: the row's business is
// the business whose cache holds it (retailer or wholesaler side).
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/localdb/query.h"
#include "platform/localdb/schema.h"
#include "shared/models/date_time.h"
#include "shared/models/order.h"

namespace zk {

struct CachedOrder {
  static inline const QString collection = QStringLiteral("CachedOrder");

  std::optional<std::int64_t> rowId;
  QString ownerUserId;
  QString businessId;
  QString orderId;
  QString retailerBusinessId;
  QString wholesalerBusinessId;
  std::optional<QString> orderNumber;
  QString payload;
  std::int64_t version = 0;
  std::optional<std::int64_t> sourceVersion;
  bool isDeleted = false;
  DateTime createdAt;
  DateTime updatedAt;
  std::optional<DateTime> sourceUpdatedAt;
  DateTime cachedAt;
  std::optional<DateTime> deletedAt;

  static const localdb::CollectionSchema& schema();

  static CachedOrder fromOrder(const Order& order, const QString& businessId, const QString& ownerUserId,
                               std::optional<std::int64_t> rowId = std::nullopt);
  // The payload read as an order and passed through the order arithmetic.
  Order toOrder() const;

  localdb::Row toRow() const;
  static CachedOrder fromRow(const localdb::Row& row);
};

}  // namespace zk
