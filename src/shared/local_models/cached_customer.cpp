/*
 * Turns a customer into a local database row and back. fromCustomer writes the whole customer as
 * JSON and copies out the fields used as columns; toCustomer rebuilds from the JSON alone. A
 * column changed by itself therefore does not alter the customer that is read back, and the row
 * should be made anew from the changed customer.
 */
#include "shared/local_models/cached_customer.h"

#include "platform/async/clock.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_row_columns.h"

namespace zk {

namespace {

const localrow::RowColumns<CachedCustomer>& customerColumns() {
  using localrow::column;
  using R = CachedCustomer;
  static const localrow::RowColumns<R> columns({
      column<&R::ownerUserId>("ownerUserId"),
      column<&R::businessId>("businessId"),
      column<&R::customerId>("customerId"),
      column<&R::customerName>("customerName"),
      column<&R::normalizedName>("normalizedName"),
      column<&R::phone>("phone"),
      column<&R::payloadJson>("payloadJson"),
      column<&R::dueAmount>("dueAmount"),
  }, localrow::mirrorStateColumns<R>());
  return columns;
}

}  // namespace

// The lists name columns as strings, so the compiler does not catch one that differs from the
// table in customerColumns().
const localdb::CollectionSchema& CachedCustomer::schema() {
  static const localdb::CollectionSchema s{
      collection,
      customerColumns().declarations(),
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
  // Derived from the name on each conversion. If normalizeCustomerName changes, rows already
  // stored keep the old form until they are written again.
  row.normalizedName = normalizeCustomerName(customer.name);
  row.phone = customer.phone;
  row.payloadJson = encodeLocalJson(customer.toJson());
  // Taken as the customer carries it, with no recalculation here or in toCustomer(), so column and
  // payload start from the same figure.
  row.dueAmount = customer.dueAmount;
  row.sourceVersion = customer.version;
  row.sourceUpdatedAt = customer.updatedAt;
  row.cachedAt = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true);
  row.isDeleted = customer.isDeleted;
  // Uses the customer's last update, not the time of caching, and stays empty for a live customer.
  if (customer.isDeleted) row.deletedAt = customer.updatedAt;
  return row;
}

Customer CachedCustomer::toCustomer() const { return Customer::fromJson(decodeLocalJson(payloadJson)); }

localdb::Row CachedCustomer::toRow() const { return customerColumns().toRow(*this); }

CachedCustomer CachedCustomer::fromRow(const localdb::Row& r) { return customerColumns().fromRow(r); }

}  // namespace zk
