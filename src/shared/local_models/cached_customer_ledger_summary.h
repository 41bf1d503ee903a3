// A customer's ledger totals kept for one business and owner. It has no
// payload: it is written from figures the caller passes.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/localdb/query.h"
#include "platform/localdb/schema.h"
#include "shared/models/date_time.h"

namespace zk {

struct CachedCustomerLedgerSummary {
  static inline const QString collection = QStringLiteral("CachedCustomerLedgerSummary");

  std::optional<std::int64_t> rowId;
  QString ownerUserId;
  QString businessId;
  QString customerId;
  double currentDueAmount = 0.0;
  double totalDebit = 0.0;
  double totalCredit = 0.0;
  std::optional<DateTime> lastTransactionAt;
  std::optional<std::int64_t> sourceVersion;
  std::optional<DateTime> sourceUpdatedAt;
  DateTime cachedAt;
  bool isDeleted = false;
  std::optional<DateTime> deletedAt;

  static const localdb::CollectionSchema& schema();

  struct Fields {
    QString businessId;
    QString customerId;
    QString ownerUserId;
    DateTime sourceUpdatedAt;
    std::int64_t sourceVersion = 0;
    double currentDueAmount = 0.0;
    double totalCredit = 0.0;
    double totalDebit = 0.0;
    std::optional<std::int64_t> rowId = std::nullopt;
    std::optional<DateTime> lastTransactionAt = std::nullopt;
    bool isDeleted = false;
    std::optional<DateTime> deletedAt = std::nullopt;
  };
  // The owner is trimmed; cachedAt is now (UTC).
  static CachedCustomerLedgerSummary create(const Fields& fields);

  localdb::Row toRow() const;
  static CachedCustomerLedgerSummary fromRow(const localdb::Row& row);
};

}  // namespace zk
