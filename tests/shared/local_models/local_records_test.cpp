/*
 * Exercises the records kept in the local store: order and bill drafts, sync queue items and app
 * metadata. A draft copies a few identifying fields out of its model and keeps the whole model as
 * JSON text in payload, so the tests look at both the encoded payload and the model rebuilt from
 * it. Saving as a draft resets what belongs to a submitted document, and reading back goes through
 * the model reader with its checks and recalculation.
 */
#include "shared/local_models/local_app_meta.h"
#include "shared/local_models/local_bill_draft.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_order_draft.h"
#include "shared/local_models/sync_queue_item.h"

#include <gtest/gtest.h>

#include "shared/models/model_read_error.h"

namespace zk {
namespace {

// Builds an order in the state a draft must not keep: accepted, numbered and deleted. The fields
// are set after fromJson so that the reader has no part in them.
Order acceptedOrder() {
  Order o = Order::fromJson(ValueMap{{"orderId", "o1"},
                                     {"retailerBusinessId", "r1"},
                                     {"retailerBusinessName", "Retail"},
                                     {"wholesalerBusinessId", "w1"},
                                     {"wholesalerBusinessName", "Wholesale"},
                                     {"category", "grocery"},
                                     {"createdBy", "u1"},
                                     {"createdAt", Timestamp{1714538730, 250001000}},
                                     {"updatedAt", Timestamp{1714538800, 0}}});
  o.status = "accepted";
  o.orderNumber = "ORD-7";
  o.isDeleted = true;
  OrderItem item;
  item.productId = "p1";
  item.productName = "Rice";
  item.unit = "kg";
  item.quantity = 3;
  // Chosen for rounding: as doubles, 3 x 2.675 falls just below 8.025, so the subtotal is 8.02.
  // Rounding the price first would give 3 x 2.68 = 8.04.
  item.sellingPrice = 2.675;
  item.subtotal = 999;  // stale: recalculated on read
  o.items = {item};
  o.acceptedAt = DateTime::utc(2024, 5, 2, 1, 2, 3, 4);
  return o;
}

TEST(LocalOrderDraftTest, FromOrderAndBack) {
  const Order order = acceptedOrder();
  const LocalOrderDraft row = LocalOrderDraft::fromOrder(order, 42);
  EXPECT_EQ(row.rowId, 42);
  EXPECT_EQ(row.businessId, "r1");
  EXPECT_EQ(row.wholesalerBusinessId, "w1");
  EXPECT_EQ(row.orderId, "o1");
  EXPECT_EQ(row.createdAt, order.createdAt);
  const ValueMap payload = decodeLocalJson(row.payload);
  // Looking into the payload itself shows that fromOrder does the reset before storing, rather
  // than toOrder hiding old values while reading.
  EXPECT_EQ(payload.value("status"), Value("pending"));
  EXPECT_TRUE(payload.value("orderNumber").isNull());
  EXPECT_EQ(payload.value("isDeleted"), Value(false));
  EXPECT_EQ(payload.value("createdAt"), Value("2024-05-01T04:45:30.250001Z"));

  const Order back = row.toOrder();
  EXPECT_EQ(back.status, "pending");
  EXPECT_FALSE(back.orderNumber);
  EXPECT_EQ(back.items.at(0).subtotal, 8.02);
  EXPECT_EQ(back.subtotal, 8.02);
  // Compared as microseconds because the time read from the payload is UTC, whatever form the
  // order held; the instant has to match, including the final microsecond.
  EXPECT_EQ(back.createdAt.microsecondsSinceEpoch(), order.createdAt.microsecondsSinceEpoch());
  EXPECT_TRUE(back.createdAt.isUtc());
  EXPECT_EQ(back.acceptedAt, order.acceptedAt);  // UTC in, UTC back from the ISO text
  EXPECT_FALSE(LocalOrderDraft::fromOrder(order).rowId);
}

TEST(LocalOrderDraftTest, UnreadablePayloadFails) {
  LocalOrderDraft row = LocalOrderDraft::fromOrder(acceptedOrder());
  // Two ways to fail with the same exception type: "[]" is not an object, so decoding refuses it,
  // while the second text decodes but lacks fields an order requires.
  row.payload = "[]";
  EXPECT_THROW(row.toOrder(), ModelReadError);
  row.payload = "{\"orderId\":\"o1\"}";
  EXPECT_THROW(row.toOrder(), ModelReadError);
}

TEST(LocalBillDraftTest, FromBillAndBack) {
  Bill bill = Bill::fromJson(ValueMap{{"billId", "b-1"},
                                      {"businessId", "biz"},
                                      {"createdBy", "u1"},
                                      {"createdAt", Timestamp{1714538730, 250001000}},
                                      {"updatedAt", Timestamp{1714538730, 250001000}}});
  bill.status = "finalized";
  bill.invoiceNumber = "INV-1";
  bill.isDeleted = true;
  const LocalBillDraft row = LocalBillDraft::fromBill(bill);
  EXPECT_FALSE(row.rowId);
  EXPECT_EQ(row.billId, "b-1");
  EXPECT_EQ(row.businessId, "biz");
  // The bill has no customer name, and the draft keeps that as an empty optional rather than an
  // empty string.
  EXPECT_FALSE(row.customerName);
  const ValueMap payload = decodeLocalJson(row.payload);
  // As with orders, the reset is already in the stored text: a finalized, numbered, deleted bill
  // is saved as a plain draft.
  EXPECT_EQ(payload.value("status"), Value("draft"));
  EXPECT_TRUE(payload.value("invoiceNumber").isNull());
  EXPECT_EQ(payload.value("isDeleted"), Value(false));
  const Bill back = row.toBill();
  EXPECT_FALSE(back.invoiceNumber);
  EXPECT_EQ(back.status, "draft");
  EXPECT_EQ(back.createdAt.microsecondsSinceEpoch(), 1714538730250001);
}

TEST(SyncQueueItemTest, CanRetry) {
  struct Case {
    QString status;
    std::int64_t retryCount, maxRetries;
    bool canRetry;
  };
  // A retry needs the exact text "pending" and a retryCount below maxRetries: 2 of 3 may go again,
  // 3 of 3 may not. A failed item is refused even with no retries used, and a capital letter is
  // enough to miss.
  for (const Case& c : std::vector<Case>{{"pending", 3, 3, false},
                                         {"pending", 2, 3, true},
                                         {"failed", 0, 3, false},
                                         {"completed", 0, 3, false},
                                         {"Pending", 0, 3, false}}) {
    SyncQueueItem item;
    item.status = c.status;
    item.retryCount = c.retryCount;
    item.maxRetries = c.maxRetries;
    EXPECT_EQ(item.canRetry(), c.canRetry) << c.status.toStdString() << " " << c.retryCount;
  }
}

TEST(LocalAppMetaTest, EntryIsANewUtcRow) {
  // A local time is passed on purpose: entry has to convert it to UTC. The last check covers the
  // call that gives no time.
  const LocalAppMeta a = LocalAppMeta::entry("draft_migration", QString("done"),
                                             DateTime::local(2024, 5, 1, 10));
  EXPECT_FALSE(a.rowId);
  EXPECT_EQ(a.key, "draft_migration");
  EXPECT_EQ(a.value, "done");
  EXPECT_TRUE(a.updatedAt.isUtc());
  EXPECT_TRUE(LocalAppMeta::entry("k", std::nullopt).updatedAt.isUtc());
}

}  // namespace
}  // namespace zk
