/*
 * Covers how bills, their lines and their extra charges are read from stored maps and written
 * back. Bill and line readers fill in defaults but throw on missing required fields or wrong
 * kinds, whereas the charge reader is lenient and skips or converts what it can. Writing has a
 * plain form and a Firestore form that adds search keys, and both must read back to an equal bill.
 */
#include <gtest/gtest.h>

#include "shared/models/bill.h"
#include "shared/models/model_read_error.h"

namespace zk {
namespace {

// Just the fields a line cannot do without; dropping unit, for instance, makes the bill reader
// throw.
ValueMap storedLine() {
  return ValueMap{{"productId", "p1"}, {"productName", "Nut"}, {"unit", "piece"}};
}

// The smallest bill that reads without error. Tests add or replace keys on a fresh copy, so one
// case does not affect the next.
ValueMap storedBill() {
  return ValueMap{{"billId", "b1"},
                  {"businessId", "biz"},
                  {"createdBy", "u1"},
                  {"createdAt", Value(Timestamp{1716372000, 0})},
                  {"updatedAt", Value(Timestamp{1716372060, 0})}};
}

TEST(BillReaderTest, DefaultsOfAMinimalBill) {
  const Bill b = Bill::fromJson(storedBill());
  EXPECT_EQ(b.billType, "non_gst");
  EXPECT_EQ(b.paymentStatus, "unpaid");
  EXPECT_EQ(b.paymentMode, "cash");
  EXPECT_EQ(b.status, "draft");
  EXPECT_EQ(b.billMode, "standard");
  EXPECT_EQ(b.version, 1);
  EXPECT_FALSE(b.isDeleted);
  EXPECT_TRUE(b.items.empty());
  EXPECT_TRUE(b.isDraft());
  EXPECT_FALSE(b.isFinalized());
  // A Timestamp is read into local time, unlike ISO text ending in Z, which reads back as UTC.
  EXPECT_FALSE(b.createdAt.isUtc());
}

TEST(BillReaderTest, FailsOnMissingRequiredOrWrongKind) {
  // remove tells an absent key from one holding a value of the wrong kind; value is unused when it
  // is set.
  struct Case { const char* name; const char* key; Value value; bool remove; };
  const Case cases[] = {
      {"no createdBy", "createdBy", Value(), true},
      {"createdAt a bool", "createdAt", Value(true), false},
      {"subtotal as text", "subtotal", Value("12"), false},
      {"billType as number", "billType", Value(3), false},
      {"items a map", "items", Value(ValueMap{}), false},
      {"items with a number", "items", Value::list({Value(storedLine()), Value(1)}), false},
      {"line without unit", "items",
       Value::list({Value(ValueMap{{"productId", "p"}, {"productName", "n"}})}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ValueMap m = storedBill();
    if (c.remove) m.remove(c.key);
    else m.insert(c.key, c.value);
    // One bad entry inside items fails the whole bill; it is not skipped the way a bad charge is.
    EXPECT_THROW(Bill::fromJson(m), ModelReadError);
  }
}

TEST(BillReaderTest, KindTextsAreKeptAsStored) {
  ValueMap m = storedBill();
  // The text is neither trimmed nor lowercased, and isGstBill compares it exactly, so " GST"
  // counts as non-GST. An unknown status is likewise kept instead of being replaced by a default.
  m.insert("billType", " GST");
  m.insert("status", "weird");
  const Bill b = Bill::fromJson(m);
  EXPECT_EQ(b.billType, " GST");
  EXPECT_FALSE(b.isGstBill());
  EXPECT_EQ(b.status, "weird");
}

TEST(BillItemReaderTest, DefaultsAndTruncation) {
  BillItem i = BillItem::fromJson(storedLine());
  EXPECT_EQ(i.quantity, 1);
  EXPECT_TRUE(i.stockTracked);
  EXPECT_EQ(i.itemSource, "inventory");
  EXPECT_FALSE(i.isManualItem);
  ValueMap m = storedLine();
  // A fractional quantity is cut, not rounded: 2.7 gives 2.
  m.insert("quantity", 2.7);
  m.insert("sellingPrice", 5);  // a whole number is accepted as a real number
  i = BillItem::fromJson(m);
  EXPECT_EQ(i.quantity, 2);
  EXPECT_EQ(i.sellingPrice, 5.0);
  // Pins the number of keys, so a field added to or dropped from the written line shows up here.
  EXPECT_EQ(i.toJson().size(), 15);
}

TEST(BillExtraChargeTest, ReadingTheChargeList) {
  struct Case { const char* name; Value value; int count; };
  // Anything but a list reads as no charges. In the mixed list the number is skipped and the zero
  // amount dropped, which leaves one of three.
  const Case cases[] = {
      {"null", Value(), 0},
      {"text", Value("x"), 0},
      {"map", Value(ValueMap{{"label", "A"}, {"amount", 5}}), 0},
      {"mixed list",
       Value::list({Value(ValueMap{{"label", "Delivery"}, {"amount", 40}}), Value(3),
                    Value(ValueMap{{"label", "Zero"}, {"amount", 0}})}),
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ValueMap m = storedBill();
    // The null case leaves the key out altogether rather than storing a null.
    if (!c.value.isNull()) m.insert("extraCharges", c.value);
    EXPECT_EQ(static_cast<int>(Bill::fromJson(m).extraCharges.size()), c.count);
  }
}

TEST(BillExtraChargeTest, LegacyNameAndLenientFields) {
  // The older key "name" supplies the label when "label" is absent. Text is trimmed, and an amount
  // stored as text is parsed.
  const BillExtraCharge c =
      BillExtraCharge::fromJson(ValueMap{{"name", "  Packing "}, {"amount", "40"}});
  EXPECT_EQ(c.label, "Packing");
  EXPECT_EQ(c.amount, 40);
  EXPECT_EQ(c.id, "");
  EXPECT_EQ(c.type, std::nullopt);
  EXPECT_FALSE(c.taxable);
  EXPECT_EQ(c.taxPercent, 0);
  EXPECT_EQ(c.sortOrder, std::nullopt);
  // An empty id, type and sortOrder are left out of the map, while taxable and taxPercent are
  // written even at their defaults.
  EXPECT_EQ(c.toJson().keys(), (QStringList{"label", "amount", "taxable", "taxPercent"}));

  // A present but blank label does not fall back to the legacy name.
  EXPECT_EQ(BillExtraCharge::fromJson(ValueMap{{"label", " "}, {"name", "X"}}).label, "");
  // A fractional number is cut to 2 and padded digits are parsed, but text that is no number gives
  // an empty order instead of an error.
  EXPECT_EQ(BillExtraCharge::fromJson(ValueMap{{"sortOrder", 2.9}}).sortOrder, 2);
  EXPECT_EQ(BillExtraCharge::fromJson(ValueMap{{"sortOrder", "two"}}).sortOrder, std::nullopt);
  EXPECT_EQ(BillExtraCharge::fromJson(ValueMap{{"sortOrder", " 7 "}}).sortOrder, 7);
  // The text "true" does not count as a flag; it reads as false.
  EXPECT_FALSE(BillExtraCharge::fromJson(ValueMap{{"taxable", "true"}}).taxable);
  // An unreadable amount becomes 0, and the list reader drops charges with that amount.
  EXPECT_EQ(BillExtraCharge::fromJson(ValueMap{{"amount", "abc"}}).amount, 0);
  EXPECT_EQ(BillExtraCharge::fromJson(ValueMap{{"type", "  "}}).type, std::nullopt);
  EXPECT_EQ(BillExtraCharge::fromJson(ValueMap{{"id", 12}}).id, "12");

  // The untrimmed fields show that the writer trims too, so the stored text does not depend on the
  // charge having come through the reader.
  BillExtraCharge full;
  full.id = " c1 ";
  full.label = " Delivery ";
  full.amount = 40;
  full.type = QString(" transport ");
  full.sortOrder = 1;
  const ValueMap written = full.toJson();
  EXPECT_EQ(written.keys(),
            (QStringList{"id", "label", "amount", "type", "taxable", "taxPercent", "sortOrder"}));
  EXPECT_EQ(written["id"], Value("c1"));
  EXPECT_EQ(written["type"], Value("transport"));
}

TEST(BillWriterTest, LeavesOutOnlyTheListedNullKeys) {
  Bill b = Bill::fromJson(storedBill());
  // A charge with a blank label is dropped on writing, and since it was the sole one, extraCharges
  // is written as null, not as an empty list.
  BillExtraCharge blank;
  blank.label = "  ";
  blank.amount = 10;
  b.extraCharges = {blank};
  const ValueMap m = b.toJson();
  // Empty fields fall into two groups: these keys are left out, while those in the next loop are
  // written with a null. Moving a field from one group to the other changes the stored document.
  for (const char* absent :
       {"invoiceDate", "dueDate", "customerGstin", "invoiceStampUrl", "invoiceMetaVersion"}) {
    EXPECT_FALSE(m.contains(absent)) << absent;
  }
  for (const char* nullKey : {"customerId", "notes", "pdfUrl", "extraCharges"}) {
    ASSERT_TRUE(m.contains(nullKey)) << nullKey;
    EXPECT_TRUE(m[nullKey].isNull()) << nullKey;
  }
  EXPECT_EQ(m["createdAt"], Value(Timestamp{1716372000, 0}));
  EXPECT_EQ(m.keys().first(), "billId");
  EXPECT_EQ(m.keys().last(), "billMode");
}

TEST(BillWriterTest, FirestoreFormAddsSearchKeys) {
  Bill b = Bill::fromJson(storedBill());
  b.invoiceNumber = QString("  ZK-00012 ");
  b.customerName = QString(" Ravi   Kumar\tSharma ");
  b.customerPhone = QString("+91 98765-43210");
  ValueMap m = b.toFirestoreJson();
  // The number is trimmed and lowercased, the name also has its inner whitespace collapsed, and
  // the phone keeps its digits alone, so "+91 98765-43210" becomes 919876543210.
  EXPECT_EQ(m["invoiceNumberSearch"], Value("zk-00012"));
  EXPECT_EQ(m["customerNameSearch"], Value("ravi kumar sharma"));
  EXPECT_EQ(m["customerPhoneSearch"], Value("919876543210"));
  const QStringList keys = m.keys();
  EXPECT_EQ(keys.mid(keys.size() - 3),
            (QStringList{"invoiceNumberSearch", "customerNameSearch", "customerPhoneSearch"}));
  EXPECT_TRUE(m["items"].isList());

  // A blank name is treated like a missing phone: no search key is written, rather than an empty
  // one.
  b.customerName = QString("   ");
  b.customerPhone = std::nullopt;
  m = b.toFirestoreJson();
  EXPECT_TRUE(m.contains("invoiceNumberSearch"));
  EXPECT_FALSE(m.contains("customerNameSearch"));
  EXPECT_FALSE(m.contains("customerPhoneSearch"));
  EXPECT_FALSE(b.toJson().contains("invoiceNumberSearch"));
}

TEST(BillWriterTest, RoundTripsThroughItsMap) {
  Bill b = Bill::fromJson(storedBill());
  b.customerId = QString("c1");
  // Passing false gives a local time, the form the reader produces from a Timestamp, and the
  // fraction 123456 shows that microseconds survive.
  b.invoiceDate = DateTime::fromMicrosecondsSinceEpoch(1716372000123456, false);
  b.customerGstin = QString("27AAPFU0939F1ZV");
  b.billType = "gst";
  b.items = {BillItem::fromJson(storedLine())};
  b.items[0].productVersion = 2;
  BillExtraCharge c;
  c.id = "c";
  c.label = "Delivery";
  c.amount = 40;
  // 0 is a real sort position and must not be mistaken for an empty one and left out.
  c.sortOrder = 0;
  b.extraCharges = {c};
  b.invoiceMetaVersion = 2;
  b.notes = QString("n");
  // Recalculated before the comparison, so that the round trip carries computed amounts as well as
  // the fields set above.
  b = b.recalculated();
  EXPECT_EQ(Bill::fromJson(b.toJson()), b);
  EXPECT_EQ(Bill::fromJson(b.toFirestoreJson()), b);
  EXPECT_TRUE(b.toString().startsWith("Bill(billId: b1, businessId: biz, customerId: c1,"));
}

}  // namespace
}  // namespace zk
