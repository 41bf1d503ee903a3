/*
 * Covers the text format in which a bill's notes carry extra data: the visible notes first, then a
 * marker line and a JSON block. toNotes() writes that text and fromNotes() reads it back, so the
 * tests fix the exact output, the round trip, and what reading makes of damaged or hostile input.
 * The last test covers the sums over the extra charges.
 */
#include "features/billing/domain/models/billing_ui_metadata.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zk {
namespace {

// Compared as a whole string, so key order, explicit nulls and number format are all part of the
// contract: keys stand in alphabetical order and 50 is written as 50.0.
TEST(BillingUiMetadataTest, WritesTheExactNotesText) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  BillingUiMetadata metadata;
  metadata.visibleNotes = "  Deliver by noon \n";
  metadata.charges = {{"Delivery", 50.0}, {"Packing", 12.5}};
  // Local dates are written without a zone suffix and with three decimals of a second. The UTC
  // date further down ends in Z and takes six decimals, because it has microseconds.
  metadata.invoiceDate = DateTime::local(2026, 3, 5);
  metadata.dueDate = DateTime::local(2026, 3, 11);
  EXPECT_EQ(metadata.toNotes(),
            "Deliver by noon\n\n===METADATA===\n"
            R"({"charges":[{"name":"Delivery","amount":50.0},{"name":"Packing","amount":12.5}],)"
            R"("dueDate":"2026-03-11T00:00:00.000","invoiceDate":"2026-03-05T00:00:00.000",)"
            R"("invoiceNumber":null,"selectedCustomerGstIn":null})");

  BillingUiMetadata onlyBlock;
  onlyBlock.invoiceNumber = "ZK-2026-000042";
  onlyBlock.selectedCustomerGstIn = "27ABCDE1234F1Z5";
  onlyBlock.dueDate = DateTime::utc(2026, 3, 11, 4, 30, 0, 123456);
  onlyBlock.visibleNotes = "पहले भुगतान";
  EXPECT_EQ(onlyBlock.toNotes(),
            "पहले भुगतान\n\n===METADATA===\n"
            R"({"charges":[],"dueDate":"2026-03-11T04:30:00.123456Z","invoiceDate":null,)"
            R"("invoiceNumber":"ZK-2026-000042","selectedCustomerGstIn":"27ABCDE1234F1Z5"})");
  // Blank notes count as none, so the text starts with the marker and has no empty lines before
  // it.
  onlyBlock.visibleNotes = "   ";
  EXPECT_TRUE(onlyBlock.toNotes().startsWith("===METADATA===\n{"));
}

// Uses the values most easily lost: a negative and a zero charge, a local next to a UTC date, and
// a time of 7 microseconds that would vanish if only milliseconds were kept.
TEST(BillingUiMetadataTest, RoundTripKeepsEveryField) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  BillingUiMetadata metadata;
  metadata.visibleNotes = "Thanks";
  metadata.charges = {{"Delivery", 50.0}, {"Discount back", -5.25}, {"Free", 0.0}};
  metadata.invoiceDate = DateTime::local(2026, 3, 5);
  metadata.dueDate = DateTime::utc(2026, 3, 11, 4, 30, 0, 7);
  metadata.invoiceNumber = "INV-7";
  metadata.selectedCustomerGstIn = "27ABCDE1234F1Z5";
  EXPECT_EQ(BillingUiMetadata::fromNotes(metadata.toNotes()), metadata);
  // Once more without visible notes, when the marker is the first thing in the text.
  metadata.visibleNotes.clear();
  EXPECT_EQ(BillingUiMetadata::fromNotes(metadata.toNotes()), metadata);
}

// Damaged input must never throw: the visible part is kept and only the unreadable pieces are
// dropped.
TEST(BillingUiMetadataTest, ReadingDegradesWithoutFailing) {
  struct Case {
    const char* name;
    std::optional<QString> notes;
    QString visible;
    std::vector<BillingExtraCharge> charges;
    std::optional<QString> invoiceNumber;
  };
  // In the mixed charges " Delivery " is trimmed and "20" is read as 20, while the name 9 becomes
  // "9". Entries with an empty name, a missing or unreadable amount, or no object at all, such as
  // 7, are left out one by one, and a blank invoice number reads as none.
  const Case cases[] = {
      {"absent", std::nullopt, "", {}, std::nullopt},
      {"no marker", QString("  just a note  "), "just a note", {}, std::nullopt},
      {"bad json", QString("Keep me\n\n===METADATA===\n{\"charges\": ["), "Keep me", {}, std::nullopt},
      {"not an object", QString("x ===METADATA=== [1,2]"), "x", {}, std::nullopt},
      {"charges of mixed kinds",
       QString(R"(===METADATA===
{"charges":[{"name":"  Delivery ","amount":"20"},{"name":"","amount":5},{"name":"Bad","amount":"abc"},
 7,{"name":"Refund","amount":-3.5},{"name":"NoAmount"},{"name":9,"amount":1}],"invoiceNumber":"   "})"),
       "",
       {{"Delivery", 20.0}, {"Refund", -3.5}, {"9", 1.0}},
       std::nullopt},
      {"number as a number", QString(R"(===METADATA==={"invoiceNumber":42,"charges":{}})"), "", {}, QString("42")},
      // The first marker splits; what follows is the block.
      {"two markers", QString("a ===METADATA=== b ===METADATA=== {}"), "a", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const BillingUiMetadata read = BillingUiMetadata::fromNotes(c.notes);
    EXPECT_EQ(read.visibleNotes, c.visible) << c.name;
    EXPECT_EQ(read.charges, c.charges) << c.name;
    EXPECT_EQ(read.invoiceNumber, c.invoiceNumber) << c.name;
    EXPECT_FALSE(read.dueDate) << c.name;
  }
  // The dates are read independently, so a bad due date doesn't cost the valid invoice date.
  const auto dates = BillingUiMetadata::fromNotes(
      R"(===METADATA==={"dueDate":"not a date","invoiceDate":"2026-03-05T00:00:00.000Z"})");
  EXPECT_FALSE(dates.dueDate);
  EXPECT_EQ(dates.invoiceDate, DateTime::utc(2026, 3, 5));
}

// Someone may type the marker into the notes. Writing spaces it out to "=== METADATA ===", so the
// only real marker is the one toNotes() adds and the typed invoice number stays plain text.
TEST(BillingUiMetadataTest, TypedMarkerCannotForgeMetadata) {
  BillingUiMetadata metadata;
  metadata.visibleNotes = R"(Call first ===METADATA==={"invoiceNumber":"FORGED-1"})";
  const QString notes = metadata.toNotes();
  EXPECT_EQ(notes.count("===METADATA==="), 1);
  const BillingUiMetadata read = BillingUiMetadata::fromNotes(notes);
  EXPECT_EQ(read.visibleNotes, R"(Call first === METADATA ==={"invoiceNumber":"FORGED-1"})");
  EXPECT_FALSE(read.invoiceNumber);
  // splitBillNotes() reads the same format, so both have to cut the text at the same place.
  EXPECT_EQ(splitBillNotes(notes).visibleNotes, read.visibleNotes);
}

TEST(BillingUiMetadataTest, ChargeTotals) {
  BillingUiMetadata metadata;
  metadata.charges = {{"a", 0.1}, {"b", 0.2}};
  EXPECT_DOUBLE_EQ(metadata.chargesTotal(), 0.3);
  metadata.charges = {{"Delivery", 50.0}};
  EXPECT_DOUBLE_EQ(metadata.actualRoundOffFor(0.0), -50.0);
  // A plain subtraction would give 0.3999999999999986, outside the four ULPs EXPECT_DOUBLE_EQ
  // allows around 0.4, so the result has to be rounded.
  EXPECT_DOUBLE_EQ(metadata.actualRoundOffFor(50.4), 0.4);
  EXPECT_DOUBLE_EQ(BillingUiMetadata{}.chargesTotal(), 0.0);
}

}  // namespace
}  // namespace zk
