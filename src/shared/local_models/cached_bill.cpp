/*
 * Turns a bill into a local database row and back. One column table drives the schema's
 * declarations, toRow and fromRow, so the three agree on names and fields. fromBill stores the
 * bill's JSON as given and fills the list columns from a recalculated copy; toBill decodes the
 * JSON and recalculates again, so both routes give the same figures.
 */
#include "shared/local_models/cached_bill.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_columns.h"

namespace zk {

namespace {

// A field added to the struct is neither declared nor carried by the table until it is listed
// here. rowId is not among these columns.
const localrow::RowColumns<CachedBill>& billColumns() {
  using localrow::column;
  using R = CachedBill;
  static const localrow::RowColumns<R> columns{
      column<&R::ownerUserId>("ownerUserId"),
      column<&R::businessId>("businessId"),
      column<&R::billId>("billId"),
      column<&R::invoiceNumber>("invoiceNumber"),
      column<&R::payload>("payload"),
      column<&R::version>("version"),
      column<&R::sourceVersion>("sourceVersion"),
      column<&R::isDeleted>("isDeleted"),
      column<&R::createdAt>("createdAt"),
      column<&R::updatedAt>("updatedAt"),
      column<&R::sourceUpdatedAt>("sourceUpdatedAt"),
      column<&R::cachedAt>("cachedAt"),
      column<&R::deletedAt>("deletedAt"),
      column<&R::customerName>("customerName"),
      column<&R::customerPhone>("customerPhone"),
      column<&R::paymentStatus>("paymentStatus"),
      column<&R::dueAmount>("dueAmount"),
      column<&R::grandTotal>("grandTotal"),
      column<&R::dueDate>("dueDate"),
  };
  return columns;
}

}  // namespace

const localdb::CollectionSchema& CachedBill::schema() {
  // Built once, on the first call, so the returned reference stays valid. The names in the lists
  // below repeat those in billColumns(), and a rename must be made in both.
  static const localdb::CollectionSchema s{
      collection,
      billColumns().declarations(),
      {
          {{"ownerUserId", "businessId", "billId"}},
          {{"businessId", "billId"}},
          {{"billId"}},
          // The list, page and prune reads: one business's live rows.
          {{"businessId", "isDeleted", "sourceUpdatedAt", "billId"}},
          {{"businessId", "isDeleted", "createdAt", "billId"}},
          {{"businessId", "isDeleted", "grandTotal", "billId"}},
      },
  };
  return s;
}

CachedBill CachedBill::fromBill(const Bill& bill, const QString& ownerUserId, std::optional<std::int64_t> rowId) {
  CachedBill row;
  row.rowId = rowId;
  row.ownerUserId = ownerUserId.trimmed();
  row.businessId = bill.businessId;
  row.billId = bill.billId;
  row.invoiceNumber = bill.invoiceNumber;
  // The payload is the bill before recalculation. If its due amount says 0 and the arithmetic
  // gives 50, the JSON keeps 0 while the dueAmount column and toBill() both give 50.
  row.payload = encodeLocalJson(bill.toJson());
  row.version = bill.version;
  row.sourceVersion = bill.version;
  row.isDeleted = bill.isDeleted;
  row.createdAt = bill.createdAt;
  row.updatedAt = bill.updatedAt;
  row.sourceUpdatedAt = bill.updatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  // The bill's last update stands in for the deletion time; a live bill leaves this empty.
  if (bill.isDeleted) row.deletedAt = bill.updatedAt;
  // The list columns hold what a read of the payload gives.
  const Bill read = bill.recalculated();
  row.customerName = read.customerName;
  row.customerPhone = read.customerPhone;
  row.paymentStatus = read.paymentStatus;
  row.dueAmount = read.dueAmount;
  row.grandTotal = read.grandTotal;
  row.dueDate = read.dueDate;
  return row;
}

Bill CachedBill::toBill() const { return Bill::fromJson(decodeLocalJson(payload)).recalculated(); }

localdb::Row CachedBill::toRow() const { return billColumns().toRow(*this); }

CachedBill CachedBill::fromRow(const localdb::Row& r) { return billColumns().fromRow(r); }

}  // namespace zk
