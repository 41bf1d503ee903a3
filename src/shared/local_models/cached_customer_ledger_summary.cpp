#include "shared/local_models/cached_customer_ledger_summary.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_row_values.h"

namespace zk {

using localdb::ColumnType;

const localdb::CollectionSchema& CachedCustomerLedgerSummary::schema() {
  static const localdb::CollectionSchema s{
      collection,
      {
          {"ownerUserId", ColumnType::Text},
          {"businessId", ColumnType::Text},
          {"customerId", ColumnType::Text},
          {"currentDueAmount", ColumnType::Double},
          {"totalDebit", ColumnType::Double},
          {"totalCredit", ColumnType::Double},
          {"lastTransactionAt", ColumnType::DateTime, true},
          {"sourceVersion", ColumnType::Int64, true},
          {"sourceUpdatedAt", ColumnType::DateTime, true},
          {"cachedAt", ColumnType::DateTime},
          {"isDeleted", ColumnType::Bool},
          {"deletedAt", ColumnType::DateTime, true},
      },
      {
          {{"ownerUserId", "businessId", "customerId"}},
          {{"businessId", "customerId"}},
          {{"customerId"}},
          {{"isDeleted"}},
      },
  };
  return s;
}

CachedCustomerLedgerSummary CachedCustomerLedgerSummary::create(const Fields& f) {
  CachedCustomerLedgerSummary row;
  row.rowId = f.rowId;
  row.ownerUserId = f.ownerUserId.trimmed();
  row.businessId = f.businessId;
  row.customerId = f.customerId;
  row.currentDueAmount = f.currentDueAmount;
  row.totalDebit = f.totalDebit;
  row.totalCredit = f.totalCredit;
  row.lastTransactionAt = f.lastTransactionAt;
  row.sourceVersion = f.sourceVersion;
  row.sourceUpdatedAt = f.sourceUpdatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  row.isDeleted = f.isDeleted;
  row.deletedAt = f.deletedAt;
  return row;
}

localdb::Row CachedCustomerLedgerSummary::toRow() const {
  using namespace localrow;
  return localdb::Row{rowId.value_or(0),
                      ValueMap{
                          {"ownerUserId", ownerUserId},
                          {"businessId", businessId},
                          {"customerId", customerId},
                          {"currentDueAmount", currentDueAmount},
                          {"totalDebit", totalDebit},
                          {"totalCredit", totalCredit},
                          {"lastTransactionAt", time(lastTransactionAt)},
                          {"sourceVersion", integer(sourceVersion)},
                          {"sourceUpdatedAt", time(sourceUpdatedAt)},
                          {"cachedAt", time(cachedAt)},
                          {"isDeleted", isDeleted},
                          {"deletedAt", time(deletedAt)},
                      }};
}

CachedCustomerLedgerSummary CachedCustomerLedgerSummary::fromRow(const localdb::Row& r) {
  using namespace localrow;
  CachedCustomerLedgerSummary row;
  row.rowId = rowIdOf(r);
  row.ownerUserId = reqText(r, "ownerUserId");
  row.businessId = reqText(r, "businessId");
  row.customerId = reqText(r, "customerId");
  row.currentDueAmount = real(r, "currentDueAmount");
  row.totalDebit = real(r, "totalDebit");
  row.totalCredit = real(r, "totalCredit");
  row.lastTransactionAt = optTime(r, "lastTransactionAt");
  row.sourceVersion = optInt(r, "sourceVersion");
  row.sourceUpdatedAt = optTime(r, "sourceUpdatedAt");
  row.cachedAt = reqTime(r, "cachedAt");
  row.isDeleted = flag(r, "isDeleted");
  row.deletedAt = optTime(r, "deletedAt");
  return row;
}

}  // namespace zk
