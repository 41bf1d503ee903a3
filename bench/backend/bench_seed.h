// What the document store benches share: running a task to its end on the
// event loop, and the shop they measure (real bills of ten lines, from
// Bill::toFirestoreJson, one every ten minutes for 200 customers, with the
// business, invoice settings, counter, products and a customer that a
// finalisation reads).
#pragma once

#include <algorithm>
#include <chrono>

#include "platform/async/task_probe.h"
#include "platform/backend/document_store.h"
#include "shared/models/bill.h"

namespace zk::bench {

using namespace zk::backend;

// Seeding writes thousands of bills in one call: far past the tests' limit.
template <typename T>
T runOnLoop(QCoro::Task<T> task) {
  return blockingWait(std::move(task), std::chrono::minutes(30));
}

inline const QString kBills = QStringLiteral("businesses/b1/bills");
inline constexpr int kCustomers = 200;
inline constexpr int kProducts = 6;
inline constexpr std::int64_t kStartMicros = 1'700'000'000'000'000LL;
inline constexpr std::int64_t kBillEveryMicros = 600'000'000LL;  // a bill every ten minutes

inline QString billId(int i) { return QStringLiteral("bill%1").arg(i, 7, 10, QLatin1Char('0')); }
inline QString customerId(int c) { return QStringLiteral("cust_%1").arg(c, 4, 10, QLatin1Char('0')); }
// The time of bill i, so that pages and ranges land inside the data.
inline Timestamp timeOf(int i) { return Timestamp::fromMicros(kStartMicros + i * kBillEveryMicros); }

// A finalised 10-line GST bill, as the billing screens store it.
inline ValueMap billDoc(int i) {
  static const char* names[] = {"Tata Salt 1kg", "Aashirvaad Atta 5kg", "Amul Butter 500g", "Fortune Sunflower Oil 1L",
                                "Parle-G 800g", "Surf Excel 1kg", "Maggi Noodles 12 pack", "Brooke Bond Red Label 500g",
                                "Dettol Soap 4x125g", "Colgate Strong Teeth 200g", "Haldiram Bhujia 400g",
                                "Toor Dal 1kg"};
  Bill b;
  b.billId = billId(i);
  b.businessId = "b1";
  const int c = i % kCustomers;
  b.customerId = QStringLiteral("cust_%1").arg(c, 4, 10, QLatin1Char('0'));
  b.customerName = QStringLiteral("Customer %1 Sharma").arg(c);
  b.customerPhone = QStringLiteral("98765%1").arg(c, 5, 10, QLatin1Char('0'));
  b.customerAddress = QStringLiteral("%1, MG Road, Indore, Madhya Pradesh 452001").arg(c + 1);
  b.invoiceNumber = QStringLiteral("ZK/2026/%1").arg(i + 1, 6, 10, QLatin1Char('0'));
  b.invoiceTemplateId = "clean_retail_invoice";
  const std::int64_t at = kStartMicros + i * kBillEveryMicros;
  b.invoiceDate = DateTime::fromMicrosecondsSinceEpoch(at, true);
  b.dueDate = DateTime::fromMicrosecondsSinceEpoch(at + 7 * 86'400'000'000LL, true);
  b.billType = "gst";
  b.paymentMode = i % 3 ? "cash" : "upi";
  b.notes = "Thank you for shopping with us";
  b.termsAndConditions = "Goods once sold will not be taken back.";
  for (int k = 0; k < 10; ++k) {
    BillItem item;
    const int p = (i * 7 + k * 13) % 200;
    item.productId = QStringLiteral("prod_%1").arg(p, 4, 10, QLatin1Char('0'));
    item.productName = QString::fromLatin1(names[p % 12]);
    item.barcode = QStringLiteral("89012345%1").arg(p, 5, 10, QLatin1Char('0'));
    item.hsnCode = "1006";
    item.unit = "piece";
    item.quantity = 1 + (i + k) % 5;
    item.sellingPrice = 25.5 + (p % 40) * 7.25;
    item.discount = k % 4 == 0 ? 5.0 : 0.0;
    item.taxPercent = (p % 4) * 6.0;
    item.productVersion = 3;
    b.items.push_back(item);
  }
  b.paidAmount = i % 4 == 0 ? 100.0 : 1e9;
  b = b.recalculated();
  if (b.paidAmount > b.grandTotal) b.paidAmount = b.grandTotal;
  b = b.recalculated();
  b.status = "finalized";
  b.createdBy = "uid-owner";
  b.createdAt = DateTime::fromMicrosecondsSinceEpoch(at, true);
  b.updatedAt = b.createdAt;
  b.isDeleted = i % 50 == 0;
  return b.toFirestoreJson();
}

// A business owned by uid and what a finalisation reads there, as one batch.
inline WriteBatch shopDocuments(DocumentStore& s, const QString& business, const QString& uid) {
  WriteBatch batch = s.batch();
  batch.set(s.doc(business), {{"ownerUid", uid}, {"businessName", "Shop"}});
  batch.set(s.doc(business + "/settings/invoice"), {{"invoicePrefix", "ZK"}});
  batch.set(s.doc(business + "/bill_counters/main"), {{"currentNumber", 0}, {"financialYear", "2026"}});
  for (int p = 0; p < kProducts; ++p) {
    batch.set(s.doc(business + QStringLiteral("/products/p%1").arg(p)), {{"currentStock", 1'000'000}, {"version", 1}});
  }
  batch.set(s.doc(business + "/customers/c1"), {{"dueAmount", 0.0}, {"version", 1}});
  return batch;
}

// Writes bills 0..count-1 and what a finalisation reads into s.
inline void seedShop(DocumentStore& s, int count) {
  for (int start = 0; start < count; start += kMaxWritesPerBatch) {
    WriteBatch batch = s.batch();
    for (int i = start; i < std::min(count, start + kMaxWritesPerBatch); ++i) {
      batch.set(s.doc(kBills + QLatin1Char('/') + billId(i)), billDoc(i));
    }
    runOnLoop(batch.commit());
  }
  runOnLoop(shopDocuments(s, QStringLiteral("businesses/b1"), QStringLiteral("u1")).commit());
}

// Shaped like a bill finalisation: 6 reads (the business, its invoice
// settings, the counter and 3 products), then 10 writes (3 stock movements,
// 3 products, the customer and a ledger entry, the bill, the counter). With
// together, the reads travel in one getAll, as a shared server wants them.
inline QCoro::Task<void> finaliseLikeABill(DocumentStore& s, int n, bool together,
                                          QString business = QStringLiteral("businesses/b1")) {
  auto body = [&s, n, together, b = std::move(business)](Transaction& tx) -> QCoro::Task<void> {
    std::vector<DocumentReference> refs{s.doc(b), s.doc(b + "/settings/invoice"),
                                        s.doc(b + "/bill_counters/main")};
    for (int p = 0; p < 3; ++p) refs.push_back(s.doc(b + QStringLiteral("/products/p%1").arg(p)));
    std::vector<DocumentSnapshot> read;
    if (together) {
      QCoro::Task<std::vector<DocumentSnapshot>> all = tx.getAll(refs);
      read = co_await all;
    } else {
      for (const DocumentReference& ref : refs) {
        QCoro::Task<DocumentSnapshot> one = tx.get(ref);
        read.push_back(co_await one);
      }
    }
    for (size_t i = 3; i < read.size(); ++i) {
      const DocumentSnapshot& p = read[i];
      const std::int64_t stock = p.data["currentStock"].toInt();
      tx.set(s.doc(b + QStringLiteral("/stock_movements/m%1_%2").arg(n).arg(p.id)),
             {{"productId", p.id}, {"type", "sale"}, {"quantity", 1}, {"previousStock", stock},
              {"newStock", stock - 1}, {"createdAt", Timestamp::fromMicros(kStartMicros)}});
      tx.set(s.doc(p.path), {{"currentStock", stock - 1}, {"version", p.data["version"].toInt() + 1},
                             {"updatedAt", FieldValue::serverTimestamp()}},
             SetOptions::mergeAll());
    }
    tx.set(s.doc(b + "/customers/c1"), {{"dueAmount", FieldValue::increment(10.0)}}, SetOptions::mergeAll());
    tx.set(s.doc(b + QStringLiteral("/customers/c1/ledger_transactions/l%1").arg(n)),
           {{"amount", 10.0}, {"type", "sale"}});
    tx.set(s.doc(b + QStringLiteral("/bills/tx%1").arg(n)), billDoc(6'000'000 + n));
    tx.set(s.doc(b + "/bill_counters/main"),
           {{"currentNumber", read[2].data["currentNumber"].toInt() + 1}, {"financialYear", "2026"}},
           SetOptions::mergeAll());
  };
  QCoro::Task<void> run = s.runTransaction(body);
  co_await run;
}

}  // namespace zk::bench
