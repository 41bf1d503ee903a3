// A customer mirrored in the local database for one business and owner, with
// its name, the name's sort form, the phone and the due amount as columns.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/localdb/query.h"
#include "platform/localdb/schema.h"
#include "shared/models/customer.h"
#include "shared/models/date_time.h"

namespace zk {

struct CachedCustomer {
  static inline const QString collection = QStringLiteral("CachedCustomer");

  std::optional<std::int64_t> rowId;
  QString ownerUserId;
  QString businessId;
  QString customerId;
  std::optional<QString> customerName;
  std::optional<QString> normalizedName;
  std::optional<QString> phone;
  QString payloadJson;
  double dueAmount = 0.0;
  std::optional<std::int64_t> sourceVersion;
  std::optional<DateTime> sourceUpdatedAt;
  DateTime cachedAt;
  bool isDeleted = false;
  std::optional<DateTime> deletedAt;

  static const localdb::CollectionSchema& schema();

  static CachedCustomer fromCustomer(const Customer& customer, const QString& ownerUserId,
                                     std::optional<std::int64_t> rowId = std::nullopt);
  // The payload read as a customer, as stored.
  Customer toCustomer() const;

  localdb::Row toRow() const;
  static CachedCustomer fromRow(const localdb::Row& row);
};

}  // namespace zk
