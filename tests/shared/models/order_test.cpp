/*
 * Checks the order record from reading and writing through to its arithmetic and the snapshots
 * taken for display. Two kinds of order share the record: older ones priced by discount,
 * otherCharges and gst, and marketplace ones priced by discountAmount, packingCharge, otherCharge,
 * gstAmount and grandTotal. hasMarketplaceSnapshot decides between them, and both recalculated and
 * pricingSnapshot give different results for each kind. The tests start from baseOrder, set the
 * fields that matter and compare the outcome, with figures rounded to two decimals.
 */
#include "shared/models/order.h"

#include <gtest/gtest.h>

#include "shared/models/firestore_timestamp_converter.h"
#include "shared/models/model_read_error.h"

namespace zk {
namespace {

// Both stamps name the same instant, once as a backend timestamp and once as text, so one map
// exercises both ways of reading a time.
ValueMap minimalOrderMap() {
  return ValueMap{{"orderId", "o1"},
                  {"retailerBusinessId", "r1"},
                  {"retailerBusinessName", "Retail"},
                  {"wholesalerBusinessId", "w1"},
                  {"wholesalerBusinessName", "Wholesale"},
                  {"category", "grocery"},
                  {"createdBy", "u1"},
                  {"createdAt", Timestamp{1714538730, 250000000}},
                  {"updatedAt", "2024-05-01T04:45:30.250Z"}};
}

Order baseOrder() { return Order::fromJson(minimalOrderMap()); }

// The line subtotal is not set here, so tests that need it must call recalculated.
OrderItem orderLine(std::int64_t quantity, double price) {
  OrderItem item;
  item.productId = "p";
  item.productName = "Product";
  item.unit = "pcs";
  item.quantity = quantity;
  item.sellingPrice = price;
  return item;
}

TEST(OrderReaderTest, MinimalMapTakesTheDefaults) {
  const Order o = baseOrder();
  EXPECT_EQ(o.status, "pending");
  EXPECT_EQ(o.paymentStatus, "unpaid");
  EXPECT_EQ(o.paymentMode, "credit");
  EXPECT_EQ(o.deliveryMethod, "pickup");
  EXPECT_EQ(o.version, 1);
  EXPECT_EQ(o.minimumOrderQuantitySnapshot, 1);
  EXPECT_EQ(o.totalItems, 0);
  EXPECT_EQ(o.grandTotal, 0.0);
  EXPECT_FALSE(o.couponApplied);
  EXPECT_FALSE(o.isDeleted);
  // Some absent texts read as empty while others, such as notes, stay unset. The checks keep the
  // two kinds apart.
  EXPECT_EQ(o.selectedDeliveryType, "");
  EXPECT_EQ(o.acceptedByOwnerUid, "");
  EXPECT_TRUE(o.items.empty());
  EXPECT_FALSE(o.notes);
  EXPECT_FALSE(o.orderNumber);
  EXPECT_FALSE(o.placedAt);
  EXPECT_FALSE(o.rejectedAt);
  // createdAt is compared by its instant because a backend timestamp is held as local time. The
  // text stamp ends in Z, stays in UTC and can be compared whole.
  EXPECT_EQ(o.createdAt.microsecondsSinceEpoch(), 1714538730250000);
  EXPECT_EQ(o.updatedAt, DateTime::utc(2024, 5, 1, 4, 45, 30, 250000));
}

TEST(OrderReaderTest, TextsAreTakenAsStoredAndNumbersConvert) {
  ValueMap m = minimalOrderMap();
  // A stored null takes the default, but the stored empty text below is kept as it is.
  m.insert("status", Value());
  EXPECT_EQ(Order::fromJson(m).status, "pending");
  m.insert("status", "");
  m.insert("paymentMode", " UPI ");
  // The fraction is cut off, so 3.9 items read as 3.
  m.insert("totalItems", 3.9);
  m.insert("subtotal", 12);
  const Order o = Order::fromJson(m);
  EXPECT_EQ(o.status, "");
  EXPECT_EQ(o.paymentMode, " UPI ");
  EXPECT_EQ(o.totalItems, 3);
  EXPECT_EQ(o.subtotal, 12.0);

  // An item with nothing but its three texts still reads, with a quantity of 1 and a price of 0.
  ValueMap item{{"productId", "p1"}, {"productName", "Rice"}, {"unit", "kg"}};
  m.insert("items", Value::list({Value(item)}));
  const OrderItem read = Order::fromJson(m).items.at(0);
  EXPECT_EQ(read.quantity, 1);
  EXPECT_EQ(read.sellingPrice, 0.0);
  EXPECT_FALSE(read.barcode);
}

TEST(OrderReaderTest, WrongKindsFailTheWholeRead) {
  // A single bad line inside items is enough to refuse the whole order, as the last two entries
  // show. No partial order is returned.
  const std::vector<std::pair<const char*, Value>> bad = {
      {"orderId", Value()},
      {"category", 5},
      {"createdBy", Value()},
      {"subtotal", "12"},
      {"couponApplied", "true"},
      {"notes", 3},
      {"items", "x"},
      {"items", Value::list({Value(1)})},
      {"items", Value::list({Value(ValueMap{{"productId", "p"}, {"productName", "n"}})})},  // no unit
  };
  for (const auto& [key, value] : bad) {
    ValueMap m = minimalOrderMap();
    m.insert(key, value);
    EXPECT_THROW(Order::fromJson(m), ModelReadError) << key;
  }
  ValueMap noTime = minimalOrderMap();
  // Removes the key instead of storing null, yet the message still says "null": absent and null
  // times fail alike.
  noTime.remove("createdAt");
  try {
    Order::fromJson(noTime);
    ADD_FAILURE();
  } catch (const ModelReadError& e) {
    EXPECT_EQ(e.message(), "Invalid timestamp value: null");
  }
}

TEST(OrderWriterTest, WritesAll79KeysAndReadsBack) {
  Order o = baseOrder();
  o.notes = "Ring twice";
  // The odd microseconds show that nothing finer than a millisecond is lost on the way through the
  // backend timestamp.
  o.acceptedAt = DateTime::utc(2024, 5, 2, 9, 0, 0, 123456);
  o.items = {orderLine(2, 10.5), orderLine(1, 3)};
  o.items[1].barcode = "890";
  o.couponDiscountValue = 10;
  const ValueMap json = o.toFirestoreJson();
  // The count and the first and last key pin the written layout, so adding a field to the writer
  // means changing them here.
  EXPECT_EQ(json.size(), 79);
  EXPECT_EQ(json.keys().front(), "orderId");
  EXPECT_EQ(json.keys().back(), "isDeleted");
  // Unset optional fields are written as null instead of being left out.
  for (const char* key : {"couponCode", "couponId", "orderNumber", "placedAt", "cancellationReason",
                          "rejectionReason"})
    EXPECT_TRUE(json.contains(key) && json.value(key).isNull()) << key;
  EXPECT_TRUE(json.value("createdAt").isTimestamp());
  // Whole numbers and amounts must keep their own kinds in storage, even when an amount such as
  // 0.0 has no fraction.
  EXPECT_TRUE(json.value("version").isInt());
  EXPECT_TRUE(json.value("subtotal").isDouble());
  ASSERT_EQ(json.value("items").asList().size(), 2u);
  EXPECT_EQ(json.value("items").asList()[0].asMap().size(), 10);

  // Backend timestamps read back as the same instants, held as local time.
  const Order back = Order::fromJson(json);
  EXPECT_EQ(back.acceptedAt->microsecondsSinceEpoch(), o.acceptedAt->microsecondsSinceEpoch());
  EXPECT_EQ(back.items, o.items);
  // The three stamps are turned to local time because equality looks at the UTC or local form as
  // well as the instant.
  Order expected = o;
  expected.createdAt = o.createdAt.toLocal();
  expected.updatedAt = o.updatedAt.toLocal();
  expected.acceptedAt = o.acceptedAt->toLocal();
  EXPECT_EQ(back, expected);
  EXPECT_EQ(back.hash(), expected.hash());
  EXPECT_NE(back, o);  // UTC and local date-times differ
}

TEST(OrderRecordTest, EqualityCopyAndText) {
  Order a = baseOrder();
  a.items = {orderLine(1, 2), orderLine(3, 4)};
  Order b = a;
  EXPECT_EQ(a, b);
  // The same two lines in another order make a different order, so equality depends on the
  // sequence of items.
  std::swap(b.items[0], b.items[1]);
  EXPECT_NE(a, b);
  Order c = a;
  c.notes = "x";
  // A field that was set and then cleared equals one that was never set.
  c.notes.reset();  // clearing an optional field
  EXPECT_EQ(c, a);
  EXPECT_TRUE(a.toString().startsWith("Order(orderId: o1, orderNumber: null, retailerBusinessId: r1"));
  EXPECT_TRUE(a.toString().contains("items: [OrderItem(productId: p, "));
  EXPECT_TRUE(a.toString().endsWith("version: 1, isDeleted: false)"));
}

// The subtotal is taken from the unrounded price, so recalculating twice can change it. In binary
// floating point 3 × 2.675 lands just below 8.025 and rounds to 8.02. The stored price is then
// 2.68, and the second pass gives 3 × 2.68 = 8.04.
TEST(OrderItemTest, RecalculatedRoundsPriceAfterTheSubtotal) {
  const OrderItem once = orderLine(3, 2.675).recalculated();
  EXPECT_EQ(once.sellingPrice, 2.68);
  EXPECT_EQ(once.subtotal, 8.02);  // 3 × 2.675 unrounded
  EXPECT_EQ(once.recalculated().subtotal, 8.04);
  // 1.005 is held slightly below its decimal value, so it rounds down to 1.0.
  EXPECT_EQ(orderLine(1, 1.005).recalculated().sellingPrice, 1.0);
}

TEST(OrderArithmeticTest, HasMarketplaceSnapshotRule) {
  struct Case {
    QString calculationVersion, selectedDeliveryType;
    double grandTotal;
    bool expected;
  };
  // Any one of three signs is enough: the exact version text, a delivery type that is not blank,
  // or a grand total above 0. The version is case-sensitive, and NaN does not count as above 0.
  const std::vector<Case> cases = {
      {"marketplace_v1", "", 0, true},
      {"Marketplace_v1", "", 0, false},
      {"", "self_pickup", 0, true},
      {"", "   ", 0, false},
      {"", "", 50, true},
      {"", "", -1, false},
      {"", "", std::nan(""), false},
      {"", "", 0, false},
  };
  for (const Case& c : cases) {
    Order o = baseOrder();
    o.calculationVersion = c.calculationVersion;
    o.selectedDeliveryType = c.selectedDeliveryType;
    o.grandTotal = c.grandTotal;
    EXPECT_EQ(o.hasMarketplaceSnapshot(), c.expected)
        << c.calculationVersion.toStdString() << "|" << c.selectedDeliveryType.toStdString() << "|"
        << c.grandTotal;
  }
}

TEST(OrderArithmeticTest, Table) {
  // The figures are filled in by position, so the cases must follow this order of fields.
  struct Case {
    const char* name;
    std::function<void(Order&)> setUp;
    std::int64_t totalItems;
    double subtotal, totalAmount, grandTotal, discount, otherCharges, gst;
  };
  const std::vector<Case> cases = {
      {"older order",
       [](Order& o) {
         // The first line gives 3 × 19.999 = 59.997, rounded to 60.00, and the second 11.00,
         // together 71.00. Then 71 − 10 + 15 + 4.25 + 3.6 = 83.85. The grand total stays 0, which
         // keeps the order an older one.
         o.items = {orderLine(3, 19.999), orderLine(2, 5.5)};
         o.discount = 10;
         o.deliveryCharge = 15;
         o.otherCharges = 4.25;
         o.gst = 3.6;
       },
       5, 71.0, 83.85, 0.0, 10.0, 4.25, 3.6},
      {"marketplace order: stored grand total wins",
       [](Order& o) {
         o.calculationVersion = "marketplace_v1";
         // 50 + 30 = 80, then 80 − 8 + 20 + 4 + 6 = 102, equal to the stored grand total. The
         // older otherCharges becomes packing plus other, 4 + 6 = 10.
         o.items = {orderLine(4, 12.5), orderLine(1, 30)};
         o.discountAmount = 8;
         o.deliveryCharge = 20;
         o.packingCharge = 4;
         o.otherCharge = 6;
         o.gstAmount = 0;
         o.grandTotal = 102;
         o.discount = 99;  // older figures are replaced by the marketplace ones
       },
       5, 80.0, 102.0, 102.0, 8.0, 10.0, 0.0},
      {"marketplace order: net raised to 0",
       [](Order& o) {
         o.calculationVersion = "marketplace_v1";
         o.items = {orderLine(4, 12.5), orderLine(1, 30)};
         // 80 − 100 + 10 = −10, which is raised to 0. The discount itself is still reported in
         // full as 100.
         o.discountAmount = 100;
         o.deliveryCharge = 10;
       },
       5, 80.0, 0.0, 0.0, 100.0, 0.0, 0.0},
      {"older order: tax added after the net is raised",
       [](Order& o) {
         // 20 − 50 is raised to 0 before the tax of 5 is added, so 5 remains. Raising after the
         // tax would give 0.
         o.items = {orderLine(2, 10)};
         o.discount = 50;
         o.gst = 5;
       },
       2, 20.0, 5.0, 0.0, 50.0, 0.0, 5.0},
      {"no lines", [](Order&) {}, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
      {"grand total above 0 makes a marketplace order",
       [](Order& o) {
         o.items = {orderLine(1, 10)};
         // The line comes to 10, but the stored 12.345 is used, rounded to 12.35. The older
         // otherCharges of 7 gives way to the marketplace charges, which are 0.
         o.grandTotal = 12.345;
         o.otherCharges = 7;
       },
       1, 10.0, 12.35, 12.35, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    Order o = baseOrder();
    c.setUp(o);
    // The result is a separate order, so o still holds the input for the comparisons that follow.
    const Order r = o.recalculated();
    EXPECT_EQ(r.totalItems, c.totalItems) << c.name;
    EXPECT_EQ(r.subtotal, c.subtotal) << c.name;
    EXPECT_EQ(r.totalAmount, c.totalAmount) << c.name;
    EXPECT_EQ(r.grandTotal, c.grandTotal) << c.name;
    EXPECT_EQ(r.discount, c.discount) << c.name;
    EXPECT_EQ(r.otherCharges, c.otherCharges) << c.name;
    EXPECT_EQ(r.gst, c.gst) << c.name;
    // Marketplace figures, delivery, version and stamps are never touched.
    EXPECT_EQ(r.discountAmount, o.discountAmount) << c.name;
    EXPECT_EQ(r.deliveryCharge, o.deliveryCharge) << c.name;
    EXPECT_EQ(r.version, o.version) << c.name;
    EXPECT_EQ(r.updatedAt, o.updatedAt) << c.name;
  }
  Order older = baseOrder();
  older.items = {orderLine(3, 19.999), orderLine(2, 5.5)};
  const Order r = older.recalculated();
  EXPECT_EQ(r.items[0].sellingPrice, 20.0);
  EXPECT_EQ(r.items[0].subtotal, 60.0);
  EXPECT_EQ(r.items[1].subtotal, 11.0);
}

TEST(OrderSnapshotsTest, PricingAndCoupon) {
  Order older = baseOrder();
  // An older otherCharges includes packing, so the snapshot subtracts it: 10 − 12 is raised to 0,
  // and with packing at 4 the rest is 6. Discount, tax and total come from the older fields.
  older.otherCharges = 10;
  older.packingCharge = 12;
  older.discount = 3;
  older.gst = 1.5;
  older.totalAmount = 40;
  const OrderPricingSnapshot p = older.pricingSnapshot();
  EXPECT_EQ(p.otherCharge, 0.0);
  EXPECT_EQ(p.packingCharge, 12.0);
  EXPECT_EQ(p.discountAmount, 3.0);
  EXPECT_EQ(p.gstAmount, 1.5);
  EXPECT_EQ(p.grandTotal, 40.0);
  older.packingCharge = 4;
  EXPECT_EQ(older.pricingSnapshot().otherCharge, 6.0);

  Order market = baseOrder();
  market.calculationVersion = "marketplace_v1";
  market.discountAmount = 7;
  market.otherCharge = 2;
  market.grandTotal = 90;
  // Built by position: 7 is the discount, 2 the other charge and 90 the grand total. Reordering
  // the snapshot's fields would break this line.
  EXPECT_EQ(market.pricingSnapshot(), (OrderPricingSnapshot{0, 7, 0, 0, "", 2, 0, 90}));
  EXPECT_EQ(market.couponSnapshot().discountAmount, 7.0);

  Order coupon = baseOrder();
  // A code that is not blank counts as applied even when the flag is off, and the flag alone is
  // enough when there is no code. The code keeps its spaces.
  coupon.couponCode = " SAVE10 ";
  EXPECT_TRUE(coupon.couponSnapshot().applied);
  EXPECT_EQ(coupon.couponSnapshot().code, " SAVE10 ");
  coupon.couponCode = "   ";
  EXPECT_FALSE(coupon.couponSnapshot().applied);
  coupon.couponCode.reset();
  EXPECT_FALSE(coupon.couponSnapshot().applied);
  coupon.couponApplied = true;
  EXPECT_TRUE(coupon.couponSnapshot().applied);
}

TEST(OrderSnapshotsTest, DeliveryLabel) {
  struct Case {
    QString selected, label, method, expected;
  };
  // A label that is not blank wins and is trimmed, next comes the normalised selected type, and
  // last the delivery method. The method must be exactly "delivery", so "Delivery" falls back to
  // self pickup.
  const std::vector<Case> cases = {
      {"", "", "pickup", "Self pickup"},
      {"", "", "delivery", "Delivery"},
      {"", "", "Delivery", "Self pickup"},
      {"", "", "", "Self pickup"},
      {"home delivery", "", "pickup", "Delivery"},
      {" both ", "", "delivery", "Self pickup and delivery"},
      {"delivery", "  Courier  ", "pickup", "Courier"},
  };
  for (const Case& c : cases) {
    Order o = baseOrder();
    o.selectedDeliveryType = c.selected;
    o.deliveryTypeLabel = c.label;
    o.deliveryMethod = c.method;
    o.deliveryCharge = 25;
    EXPECT_EQ(o.deliverySnapshot(), (OrderDeliverySnapshot{c.expected, 25})) << c.expected.toStdString();
  }
}

TEST(OrderSnapshotsTest, TermsNeedText) {
  Order o = baseOrder();
  // Acceptance is reported on its own, even while the terms hold no text. Blank notes do not count
  // as text, and a real note keeps its spaces.
  o.orderTermsAccepted = true;
  o.paymentNoteSnapshot = "  ";
  EXPECT_FALSE(o.termsSnapshot().hasAnyText());
  EXPECT_TRUE(o.termsSnapshot().accepted);
  o.returnPolicyNoteSnapshot = " No returns ";
  EXPECT_TRUE(o.termsSnapshot().hasAnyText());
  EXPECT_EQ(o.termsSnapshot().returnPolicyNote, " No returns ");
}

}  // namespace
}  // namespace zk
