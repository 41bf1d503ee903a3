/*
 * Converts one customer's ledger totals between a struct and a local database row. A single column
 * table, built on first use, feeds the schema, toRow and fromRow, so the three agree on column
 * names. create copies the caller's figures unchanged and adds the caching time; it does not check
 * that due, debit and credit agree with each other.
 */
#include "shared/local_models/cached_customer_ledger_summary.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_row_columns.h"

namespace zk {

namespace {

const localrow::RowColumns<CachedCustomerLedgerSummary>& ledgerSummaryColumns() {
  using localrow::column;
  using R = CachedCustomerLedgerSummary;
  // isDeleted is indexed by the schema but not listed here, so it has to come from
  // mirrorStateColumns.
  static const localrow::RowColumns<R> columns({
      column<&R::ownerUserId>("ownerUserId"),
      column<&R::businessId>("businessId"),
      column<&R::customerId>("customerId"),
      column<&R::currentDueAmount>("currentDueAmount"),
      column<&R::totalDebit>("totalDebit"),
      column<&R::totalCredit>("totalCredit"),
      column<&R::lastTransactionAt>("lastTransactionAt"),
  }, localrow::mirrorStateColumns<R>());
  return columns;
}

}  // namespace

const localdb::CollectionSchema& CachedCustomerLedgerSummary::schema() {
  static const localdb::CollectionSchema s{
      collection,
      ledgerSummaryColumns().declarations(),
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
  // Fields holds the source version and time as plain values, so a created row has both set, with
  // version 0 if the caller left it alone.
  row.sourceVersion = f.sourceVersion;
  row.sourceUpdatedAt = f.sourceUpdatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  // Neither value is derived from the other: the caller passes the flag and the time together.
  row.isDeleted = f.isDeleted;
  row.deletedAt = f.deletedAt;
  return row;
}

localdb::Row CachedCustomerLedgerSummary::toRow() const { return ledgerSummaryColumns().toRow(*this); }

CachedCustomerLedgerSummary CachedCustomerLedgerSummary::fromRow(const localdb::Row& r) { return ledgerSummaryColumns().fromRow(r); }

}  // namespace zk
