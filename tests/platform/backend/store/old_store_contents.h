// The documents of the schema-1 store file in fixtures/documents_v1.db, as
// the store of that schema wrote them (then deleted bill005 and updated
// bill006), so that a migrated file can be compared with a fresh one.
#pragma once

#include <QString>

#include <utility>
#include <vector>

#include "platform/value/value.h"

namespace zk::backend::test {

// Builds the expected documents from loop counters and literals alone, with no clock or random
// input, so each call gives the same 59 path and field-map pairs in the same order. The list holds
// the state before the later changes: bill005 is still in it and bill006 still has version 1. A
// value altered here no longer matches what the stored fixture file holds.
inline std::vector<std::pair<QString, ValueMap>> oldStoreContents() {
  std::vector<std::pair<QString, ValueMap>> docs;
  docs.push_back({"businesses/b1", {{"ownerUid", "u1"}, {"businessName", "Sharma Stores"}}});
  docs.push_back({"businesses/b2", {{"ownerUid", "u2"}, {"businessName", "Gupta Traders"}}});
  const char* statuses[] = {"paid", "partial", "unpaid"};
  for (int i = 0; i < 40; ++i) {
    ValueList items;
    for (int k = 0; k < 2; ++k) {
      // Product ids wrap at 7, so bill006 holds p6 and then p0. Quantities are integers while
      // prices are doubles (10.5, 21.0), which keeps both number types inside a nested list.
      items.push_back(ValueMap{{"productId", QStringLiteral("p%1").arg((i + k) % 7)},
                               {"productName", QString::fromUtf8("\xe0\xa4\x9a\xe0\xa4\xbe\xe0\xa4\xaf %1").arg(k)},
                               {"quantity", 1 + k},
                               {"sellingPrice", 10.5 * (k + 1)}});
    }
    const QString customer = QStringLiteral("c%1").arg(i % 4);
    // Zero padding makes text order equal number order (bill009 before bill010). For i = 7 the
    // bill is "partial", belongs to c3 and totals 100 + 259 % 250 = 109. The "paid" bills, where i
    // % 3 is 0, are the ones with a null dueDate. Since createdAt repeats every 13 bills, bill000
    // and bill013 tie on it.
    docs.push_back({QStringLiteral("businesses/b1/bills/bill%1").arg(i, 3, 10, QLatin1Char('0')),
                    {{"billId", QStringLiteral("bill%1").arg(i, 3, 10, QLatin1Char('0'))},
                     {"customerId", customer},
                     {"customerName", QStringLiteral("Customer %1").arg(i % 4)},
                     {"customerNameSearch", QStringLiteral("customer %1").arg(i % 4)},
                     {"invoiceNumber", QStringLiteral("INV-%1").arg(i)},
                     {"paymentStatus", statuses[i % 3]},
                     {"grandTotal", 100.0 + (i * 37) % 250},
                     {"dueDate", i % 3 == 0 ? Value() : Value(Timestamp{1'767'225'600 + i * 3600, 0})},
                     {"isDeleted", i % 10 == 0},
                     {"tags", Value::list({i % 2 ? "gst" : "cash", "b1"})},
                     {"items", Value(std::move(items))},
                     {"createdAt", Timestamp{1'767'225'600 + (i % 13) * 86'400, 0}},
                     {"version", 1}}});
  }
  for (int c = 0; c < 4; ++c) {
    docs.push_back({QStringLiteral("businesses/b1/customers/c%1").arg(c),
                    {{"name", QStringLiteral("Customer %1").arg(c)},
                     {"dueAmount", c * 125.5},
                     {"address", ValueMap{{"city", c % 2 ? "Pune" : "Indore"}, {"pin", 411001 + c}}},
                     {"isDeleted", false}}});
    docs.push_back({QStringLiteral("businesses/b1/customers/c%1/ledger_transactions/t1").arg(c),
                    {{"amount", 50.0 * c}, {"type", c % 2 ? "credit" : "debit"}, {"createdAt", Timestamp{1'767'225'600, 0}}}});
  }
  docs.push_back({"businesses/b1/orders/o1", {{"retailerBusinessId", "b1"}, {"status", "pending"}, {"total", 10}}});
  // Stored under b2 but naming b1 as retailer, so the owner in the path and the one in the field
  // differ.
  docs.push_back({"businesses/b2/orders/o2", {{"retailerBusinessId", "b1"}, {"status", "accepted"}, {"total", 20}}});
  docs.push_back({"businesses/b2/incoming_orders/o2", {{"retailerBusinessId", "b1"}, {"status", "accepted"}}});
  for (int n = 0; n < 5; ++n) {
    docs.push_back({QStringLiteral("users/u1/notifications/n%1").arg(n),
                    {{"isRead", n % 2 == 0}, {"createdAt", Timestamp{1'767'225'600 + n, 0}}}});
  }
  // The byte array needs its explicit length 3 because its first byte is zero and would otherwise
  // end it. The timestamp is one microsecond before the epoch: -1 s plus 999,999,000 ns. NaN never
  // equals itself and -0.0 equals 0.0, so plain double comparison can't check either.
  docs.push_back({"kinds/all",
                  {{"null", Value()},
                   {"bool", true},
                   {"int", std::int64_t{-9'223'372'036'854'775'807}},
                   {"double", -0.0},
                   {"nan", std::nan("")},
                   {"text", QString::fromUtf8("\xe2\x82\xb9 \xe0\xa4\xb9 \xf0\x9f\x98\x80")},
                   {"bytes", QByteArray("\x00\x01\xff", 3)},
                   {"ts", Timestamp{-1, 999'999'000}},
                   {"list", Value::list({1, "a", Value::list({ValueMap{{"deep", true}}})})},
                   {"map", ValueMap{{"z", 1}, {"a", ValueMap{{"b", Value::list({})}}}}}}});
  return docs;
}

}  // namespace zk::backend::test
