/*
 * Reads and writes the cached dashboard figures together with the bills and orders nested in them.
 * Missing figures and lists fall back to zero or empty, but lastUpdatedAt has no fallback, so a
 * snapshot of unknown age is refused. Nested records are converted by their own fromJson and
 * toJson, and a failure in one of them ends the whole read. The hash covers every member, though
 * each bill takes part with only some of its fields.
 */
#include "shared/models/dashboard_summary.h"

#include "shared/models/document_fields.h"
#include "shared/models/firestore_timestamp_converter.h"
#include "shared/models/order_model_support.h"

namespace zk {

namespace {

// Reads a list of maps into records of type T in stored order. A missing or null key gives an
// empty list, whereas a value of another kind throws.
template <typename T>
std::vector<T> readList(const ValueMap& map, const char* key) {
  std::vector<T> out;
  const Value* v = fields::present(map, key);
  if (!v) return out;
  if (!v->isList()) fields::throwWrongKind(key, "list", v);
  for (const Value& element : v->asList()) {
    // A null element is not skipped; it is no map and therefore throws like any other wrong kind.
    if (!element.isMap()) fields::throwWrongKind(key, "list of maps", &element);
    out.push_back(T::fromJson(element.asMap()));
  }
  return out;
}

// Equal bills agree on every field, so hashing a few of them keeps the hash
// consistent with equality.
size_t billHash(const Bill& b) {
  // Bills that differ only in other fields get the same hash here, and equality still tells them
  // apart.
  size_t h = record::hashOf(b.billId);
  h = record::combine(h, record::hashOf(b.businessId));
  h = record::combine(h, record::hashOf(b.updatedAt));
  return h;
}

}  // namespace

DashboardSummary DashboardSummary::fromJson(const ValueMap& map) {
  DashboardSummary s;
  s.totalSalesToday = fields::doubleOr(map, "totalSalesToday", 0);
  // Counts may be stored as doubles: 12.0 reads as 12.
  s.totalOrdersToday = fields::intOr(map, "totalOrdersToday", 0);
  s.pendingPayments = fields::doubleOr(map, "pendingPayments", 0);
  s.totalProducts = fields::intOr(map, "totalProducts", 0);
  s.lowStockCount = fields::intOr(map, "lowStockCount", 0);
  s.recentBills = readList<Bill>(map, "recentBills");
  s.recentOrders = readList<Order>(map, "recentOrders");
  s.topSellingProducts = fields::textListOr(map, "topSellingProducts");
  // The raw value goes straight to the converter, which decides about a missing or unreadable
  // time.
  s.lastUpdatedAt = FirestoreTimestampConverter::fromJson(map.value(QStringLiteral("lastUpdatedAt")));
  return s;
}

ValueMap DashboardSummary::toJson() const {
  // Both lists are filled before the return expression, which moves them into the map and leaves
  // the locals spent.
  ValueList bills;
  for (const Bill& b : recentBills) bills.push_back(Value(b.toJson()));
  ValueList orders;
  for (const Order& o : recentOrders) orders.push_back(Value(o.toJson()));
  return ValueMap{{"totalSalesToday", totalSalesToday},
                  {"totalOrdersToday", totalOrdersToday},
                  {"pendingPayments", pendingPayments},
                  {"totalProducts", totalProducts},
                  {"lowStockCount", lowStockCount},
                  {"recentBills", Value(std::move(bills))},
                  {"recentOrders", Value(std::move(orders))},
                  {"topSellingProducts", fields::toValue(topSellingProducts)},
                  {"lastUpdatedAt", FirestoreTimestampConverter::toJson(lastUpdatedAt)}};
}

size_t DashboardSummary::hash() const {
  using namespace record;
  // Starts from the type name. The leading :: names Qt's overload directly, past the qHash
  // overloads declared in zk.
  size_t h = ::qHash(QLatin1String("DashboardSummary"));
  h = combine(h, hashOf(totalSalesToday));
  h = combine(h, hashOf(totalOrdersToday));
  h = combine(h, hashOf(pendingPayments));
  h = combine(h, hashOf(totalProducts));
  h = combine(h, hashOf(lowStockCount));
  // A member added to the struct should be added here as well; leaving it out keeps the hash valid
  // but causes more collisions.
  for (const Bill& b : recentBills) h = combine(h, billHash(b));
  h = combine(h, hashOf(recentOrders));
  h = combine(h, hashOf(topSellingProducts));
  return combine(h, hashOf(lastUpdatedAt));
}

QString DashboardSummary::toString() const {
  return fields::TextForm("DashboardSummary")
      .field("totalSalesToday", totalSalesToday)
      .field("totalOrdersToday", totalOrdersToday)
      .field("pendingPayments", pendingPayments)
      .field("totalProducts", totalProducts)
      .field("lowStockCount", lowStockCount)
      .field("recentBills", recentBills)
      .field("recentOrders", recentOrders)
      .field("topSellingProducts", topSellingProducts)
      .field("lastUpdatedAt", lastUpdatedAt)
      .str();
}

}  // namespace zk
