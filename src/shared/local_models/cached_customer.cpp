#include "shared/local_models/cached_customer.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_values.h"

namespace zk {

using localdb::ColumnType;

const localdb::CollectionSchema& CachedCustomer::schema() {
  static const localdb::CollectionSchema s{
      collection,
      {
          {"ownerUserId", ColumnType::Text},
          {"businessId", ColumnType::Text},
          {"customerId", ColumnType::Text},
          {"customerName", ColumnType::Text, true},
          {"normalizedName", ColumnType::Text, true},
          {"phone", ColumnType::Text, true},
          {"payloadJson", ColumnType::Text},
          {"dueAmount", ColumnType::Double},
          {"sourceVersion", ColumnType::Int64, true},
          {"sourceUpdatedAt", ColumnType::DateTime, true},
          {"cachedAt", ColumnType::DateTime},
          {"isDeleted", ColumnType::Bool},
          {"deletedAt", ColumnType::DateTime, true},
      },
      {
          {{"ownerUserId", "businessId", "customerId"}},
          {{"businessId", "customerId"}},
          {{"businessId", "normalizedName"}},
          {{"businessId", "phone"}},
          {{"customerId"}},
          {{"isDeleted"}},
          {{"businessId", "isDeleted", "normalizedName", "customerId"}},
      },
  };
  return s;
}

CachedCustomer CachedCustomer::fromCustomer(const Customer& customer, const QString& ownerUserId,
                                            std::optional<std::int64_t> rowId) {
  CachedCustomer row;
  row.rowId = rowId;
  row.ownerUserId = ownerUserId.trimmed();
  row.businessId = customer.businessId;
  row.customerId = customer.customerId;
  row.customerName = customer.name;
  row.normalizedName = normalizeCustomerName(customer.name);
  row.phone = customer.phone;
  row.payloadJson = encodeLocalJson(customer.toJson());
  row.dueAmount = customer.dueAmount;
  row.sourceVersion = customer.version;
  row.sourceUpdatedAt = customer.updatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  row.isDeleted = customer.isDeleted;
  if (customer.isDeleted) row.deletedAt = customer.updatedAt;
  return row;
}

Customer CachedCustomer::toCustomer() const { return Customer::fromJson(decodeLocalJson(payloadJson)); }

localdb::Row CachedCustomer::toRow() const {
  using namespace localrow;
  return localdb::Row{rowId.value_or(0),
                      ValueMap{
                          {"ownerUserId", ownerUserId},
                          {"businessId", businessId},
                          {"customerId", customerId},
                          {"customerName", text(customerName)},
                          {"normalizedName", text(normalizedName)},
                          {"phone", text(phone)},
                          {"payloadJson", payloadJson},
                          {"dueAmount", dueAmount},
                          {"sourceVersion", integer(sourceVersion)},
                          {"sourceUpdatedAt", time(sourceUpdatedAt)},
                          {"cachedAt", time(cachedAt)},
                          {"isDeleted", isDeleted},
                          {"deletedAt", time(deletedAt)},
                      }};
}

CachedCustomer CachedCustomer::fromRow(const localdb::Row& r) {
  using namespace localrow;
  CachedCustomer row;
  row.rowId = rowIdOf(r);
  row.ownerUserId = reqText(r, "ownerUserId");
  row.businessId = reqText(r, "businessId");
  row.customerId = reqText(r, "customerId");
  row.customerName = optText(r, "customerName");
  row.normalizedName = optText(r, "normalizedName");
  row.phone = optText(r, "phone");
  row.payloadJson = reqText(r, "payloadJson");
  row.dueAmount = real(r, "dueAmount");
  row.sourceVersion = optInt(r, "sourceVersion");
  row.sourceUpdatedAt = optTime(r, "sourceUpdatedAt");
  row.cachedAt = reqTime(r, "cachedAt");
  row.isDeleted = flag(r, "isDeleted");
  row.deletedAt = optTime(r, "deletedAt");
  return row;
}

}  // namespace zk
