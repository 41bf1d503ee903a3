#include "shared/local_models/cached_bill.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_values.h"

namespace zk {

using localdb::ColumnType;

const localdb::CollectionSchema& CachedBill::schema() {
  static const localdb::CollectionSchema s{
      collection,
      {
          {"ownerUserId", ColumnType::Text},
          {"businessId", ColumnType::Text},
          {"billId", ColumnType::Text},
          {"invoiceNumber", ColumnType::Text, true},
          {"payload", ColumnType::Text},
          {"version", ColumnType::Int64},
          {"sourceVersion", ColumnType::Int64, true},
          {"isDeleted", ColumnType::Bool},
          {"createdAt", ColumnType::DateTime},
          {"updatedAt", ColumnType::DateTime},
          {"sourceUpdatedAt", ColumnType::DateTime, true},
          {"cachedAt", ColumnType::DateTime},
          {"deletedAt", ColumnType::DateTime, true},
          {"customerName", ColumnType::Text, true},
          {"customerPhone", ColumnType::Text, true},
          {"paymentStatus", ColumnType::Text},
          {"dueAmount", ColumnType::Double},
          {"grandTotal", ColumnType::Double},
          {"dueDate", ColumnType::DateTime, true},
      },
      {
          {{"ownerUserId", "businessId", "billId"}},
          {{"businessId", "billId"}},
          {{"billId"}},
          // The list, page and prune reads: one business's live rows.
          {{"businessId", "isDeleted", "sourceUpdatedAt", "billId"}},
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
  row.payload = encodeLocalJson(bill.toJson());
  row.version = bill.version;
  row.sourceVersion = bill.version;
  row.isDeleted = bill.isDeleted;
  row.createdAt = bill.createdAt;
  row.updatedAt = bill.updatedAt;
  row.sourceUpdatedAt = bill.updatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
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

localdb::Row CachedBill::toRow() const {
  using namespace localrow;
  return localdb::Row{rowId.value_or(0),
                      ValueMap{
                          {"ownerUserId", ownerUserId},
                          {"businessId", businessId},
                          {"billId", billId},
                          {"invoiceNumber", text(invoiceNumber)},
                          {"payload", payload},
                          {"version", version},
                          {"sourceVersion", integer(sourceVersion)},
                          {"isDeleted", isDeleted},
                          {"createdAt", time(createdAt)},
                          {"updatedAt", time(updatedAt)},
                          {"sourceUpdatedAt", time(sourceUpdatedAt)},
                          {"cachedAt", time(cachedAt)},
                          {"deletedAt", time(deletedAt)},
                          {"customerName", text(customerName)},
                          {"customerPhone", text(customerPhone)},
                          {"paymentStatus", paymentStatus},
                          {"dueAmount", dueAmount},
                          {"grandTotal", grandTotal},
                          {"dueDate", time(dueDate)},
                      }};
}

CachedBill CachedBill::fromRow(const localdb::Row& r) {
  using namespace localrow;
  CachedBill row;
  row.rowId = rowIdOf(r);
  row.ownerUserId = reqText(r, "ownerUserId");
  row.businessId = reqText(r, "businessId");
  row.billId = reqText(r, "billId");
  row.invoiceNumber = optText(r, "invoiceNumber");
  row.payload = reqText(r, "payload");
  row.version = reqInt(r, "version");
  row.sourceVersion = optInt(r, "sourceVersion");
  row.isDeleted = flag(r, "isDeleted");
  row.createdAt = reqTime(r, "createdAt");
  row.updatedAt = reqTime(r, "updatedAt");
  row.sourceUpdatedAt = optTime(r, "sourceUpdatedAt");
  row.cachedAt = reqTime(r, "cachedAt");
  row.deletedAt = optTime(r, "deletedAt");
  row.customerName = optText(r, "customerName");
  row.customerPhone = optText(r, "customerPhone");
  row.paymentStatus = reqText(r, "paymentStatus");
  row.dueAmount = real(r, "dueAmount");
  row.grandTotal = real(r, "grandTotal");
  row.dueDate = optTime(r, "dueDate");
  return row;
}

}  // namespace zk
