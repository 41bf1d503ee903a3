// A bill mirrored in the local database for one business and owner. Besides
// the payload the row keeps the fields the bill lists filter and sort on, as
// every read sees them (after the bill arithmetic), so that a page needs to
// decode only the bills it returns.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/localdb/query.h"
#include "platform/localdb/schema.h"
#include "shared/models/bill.h"
#include "shared/models/date_time.h"

namespace zk {

struct CachedBill {
  static inline const QString collection = QStringLiteral("CachedBill");

  std::optional<std::int64_t> rowId;  // none until first written
  QString ownerUserId;
  QString businessId;
  QString billId;
  std::optional<QString> invoiceNumber;
  QString payload;
  std::int64_t version = 0;
  std::optional<std::int64_t> sourceVersion;
  bool isDeleted = false;
  DateTime createdAt;
  DateTime updatedAt;
  std::optional<DateTime> sourceUpdatedAt;
  DateTime cachedAt;
  std::optional<DateTime> deletedAt;
  // List columns.
  std::optional<QString> customerName;
  std::optional<QString> customerPhone;
  QString paymentStatus;
  double dueAmount = 0.0;
  double grandTotal = 0.0;
  std::optional<DateTime> dueDate;

  static const localdb::CollectionSchema& schema();

  // With a row id, writing the row replaces that row; without, it adds one.
  // The owner is trimmed; cachedAt is now (UTC) from the default clock.
  static CachedBill fromBill(const Bill& bill, const QString& ownerUserId,
                             std::optional<std::int64_t> rowId = std::nullopt);
  // The payload read as a bill and passed through the bill arithmetic.
  Bill toBill() const;

  localdb::Row toRow() const;
  static CachedBill fromRow(const localdb::Row& row);
};

}  // namespace zk
