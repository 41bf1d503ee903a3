/*
 * Checks bill arithmetic with figures that can be followed by hand. Small builders make lines,
 * charges and one worked bill; recalculated returns a new bill with line taxes, totals, due amount
 * and payment status filled in. Rounding is tested first because the later amounts depend on it,
 * and the rest covers GST against non-GST bills, odd inputs and the fields that must pass through
 * unchanged.
 */
#include <gtest/gtest.h>

#include "shared/models/bill.h"
#include "shared/models/money_rounding.h"

namespace zk {
namespace {

BillItem line(std::int64_t qty, double price, double discount, double taxPercent) {
  BillItem i;
  i.productId = "p";
  i.productName = "Item";
  i.unit = "piece";
  i.quantity = qty;
  i.sellingPrice = price;
  i.discount = discount;
  i.taxPercent = taxPercent;
  return i;
}

BillExtraCharge charge(const QString& label, double amount) {
  BillExtraCharge c;
  c.label = label;
  c.amount = amount;
  return c;
}

// Two of the three charges are there to be dropped, one for its blank label and one for its zero
// amount. The 500 paid is more than the total.
Bill workedExample() {
  Bill b;
  b.billId = "b1";
  b.businessId = "biz";
  b.billType = "gst";
  b.items = {line(3, 99.99, 10, 18), line(2, 45.50, 0, 5)};
  b.extraCharges = {charge("Delivery", 40), charge("  ", 10), charge("Packing", 0)};
  b.roundOff = -0.33;
  b.paidAmount = 500;
  return b;
}

TEST(PaiseRoundingTest, RoundsTheDoubleProductHalfAwayFromZero) {
  struct Case { double in, out; };
  // The result follows the double product with 100: 2.675 gives 267.5 and goes up to 2.68, while
  // 1.005 gives slightly less than 100.5 and stays at 1.00. Negative halves move away from zero.
  const Case cases[] = {{0.125, 0.13}, {-0.125, -0.13}, {2.675, 2.68}, {1.005, 1.00},
                        {52.1946, 52.19}, {-22.615, -22.62}, {0.0, 0.0}};
  for (const auto& c : cases) EXPECT_EQ(roundMoney(c.in), c.out) << c.in;
  // NaN is not equal to itself, so it needs isnan instead of EXPECT_EQ.
  EXPECT_TRUE(std::isnan(roundMoney(std::nan(""))));
  EXPECT_EQ(roundMoney(INFINITY), INFINITY);
}

TEST(BillArithmeticTest, WorkedGstExampleComesOutToThePaisa) {
  const Bill r = workedExample().recalculated();
  ASSERT_EQ(r.items.size(), 2u);
  // The discount is taken off the whole line before tax: 3 x 99.99 - 10 = 289.97, and 18% of that
  // is 52.1946, so 52.19.
  EXPECT_EQ(r.items[0].taxAmount, 52.19);
  EXPECT_EQ(r.items[0].lineTotal, 342.16);
  EXPECT_EQ(r.items[1].taxAmount, 4.55);
  EXPECT_EQ(r.items[1].lineTotal, 95.55);
  EXPECT_EQ(r.subtotal, 390.97);
  EXPECT_EQ(r.totalDiscount, 10);
  EXPECT_EQ(r.taxableAmount, 380.97);
  EXPECT_EQ(r.totalTax, 56.74);
  EXPECT_EQ(r.roundOff, -0.33);
  // 380.97 taxable + 56.74 tax + 40 delivery - 0.33 round-off. Paying 500 leaves a negative due
  // amount, which is kept rather than cut to zero.
  EXPECT_EQ(r.grandTotal, 477.38);
  EXPECT_EQ(r.paidAmount, 500);
  EXPECT_EQ(r.dueAmount, -22.62);
  EXPECT_EQ(r.paymentStatus, "paid");
  ASSERT_EQ(r.extraCharges.size(), 1u);
  EXPECT_EQ(r.extraCharges[0].label, "Delivery");
}

TEST(BillArithmeticTest, WorkedExampleAsNonGstBill) {
  Bill b = workedExample();
  b.billType = "non_gst";
  b.roundOff = 0;
  b.paidAmount = 0;
  const Bill r = b.recalculated();
  // The rate itself is cleared on the line, not just ignored, which is why a later switch to GST
  // finds nothing to apply.
  EXPECT_EQ(r.items[0].taxPercent, 0);
  EXPECT_EQ(r.items[0].taxAmount, 0);
  EXPECT_EQ(r.items[0].lineTotal, 289.97);
  EXPECT_EQ(r.items[1].lineTotal, 91.00);
  EXPECT_EQ(r.totalTax, 0);
  // 289.97 + 91.00 + 40 delivery, with no tax.
  EXPECT_EQ(r.grandTotal, 420.97);
  EXPECT_EQ(r.paymentStatus, "unpaid");
  EXPECT_EQ(r.dueAmount, 420.97);
  // Switching back to GST does not bring the rates back.
  Bill again = r;
  again.billType = "gst";
  EXPECT_EQ(again.recalculated().items[0].taxPercent, 0);
}

TEST(BillArithmeticTest, EdgeCases) {
  Bill empty;
  empty.roundOff = 0.125;
  Bill r = empty.recalculated();
  EXPECT_EQ(r.subtotal, 0);
  EXPECT_EQ(r.taxableAmount, 0);
  // The round-off is rounded too: 0.125 becomes 0.13.
  EXPECT_EQ(r.grandTotal, 0.13);
  EXPECT_EQ(r.paymentStatus, "unpaid");

  empty.roundOff = 0;
  r = empty.recalculated();
  EXPECT_EQ(r.dueAmount, 0);
  // Nothing is due, yet nothing was paid either, so the status stays unpaid; one paisa is enough
  // to turn it into paid.
  EXPECT_EQ(r.paymentStatus, "unpaid");
  empty.paidAmount = 0.01;
  EXPECT_EQ(empty.recalculated().paymentStatus, "paid");

  // Price stored with three decimals: the line total uses it unrounded, the
  // subtotal the rounded price.
  Bill fine;
  fine.items = {line(10, 1.005, 0, 0)};
  r = fine.recalculated();
  // 10 x 1.005 = 10.05 for the line, but 10 x 1.00 = 10.00 for the subtotal.
  EXPECT_EQ(r.items[0].lineTotal, 10.05);
  EXPECT_EQ(r.items[0].sellingPrice, 1.00);
  EXPECT_EQ(r.subtotal, 10.00);

  // A discount above the gross gives negative amounts.
  Bill over;
  over.billType = "gst";
  over.items = {line(1, 100, 150, 18)};
  r = over.recalculated();
  // 100 - 150 = -50, and 18% of that is -9, which makes the line total -59.
  EXPECT_EQ(r.taxableAmount, -50);
  EXPECT_EQ(r.items[0].taxAmount, -9.00);
  EXPECT_EQ(r.items[0].lineTotal, -59.00);

  // Partial payment; charges with blank label or amount <= 0 are dropped, a
  // taxable charge is added at its bare amount.
  Bill part;
  part.billType = "gst";
  part.items = {line(1, 100, 0, 0)};
  BillExtraCharge taxed = charge("Freight", 20);
  taxed.taxable = true;
  taxed.taxPercent = 18;
  part.extraCharges = {taxed, charge("Neg", -5), charge("", 3)};
  part.paidAmount = 50;
  r = part.recalculated();
  // 100 + 20: the charge's own 18% adds nothing.
  EXPECT_EQ(r.grandTotal, 120);
  EXPECT_EQ(r.paymentStatus, "partial");
  EXPECT_EQ(r.dueAmount, 70);
  EXPECT_EQ(r.extraCharges.size(), 1u);

  // Only "gst" exactly is a GST bill.
  Bill upper = workedExample();
  upper.billType = "GST";
  EXPECT_EQ(upper.recalculated().totalTax, 0);
}

TEST(BillArithmeticTest, RecalculatingTwiceChangesNothing) {
  // These prices have at most two decimals, so the first pass leaves them as they are and the
  // second works from the same numbers.
  const Bill once = workedExample().recalculated();
  EXPECT_EQ(once.recalculated(), once);
}

TEST(BillArithmeticTest, CarriesEveryOtherField) {
  Bill b = workedExample();
  b.notes = QString("note");
  b.items[0].productVersion = 4;
  b.items[0].barcode = QString("890");
  const Bill r = b.recalculated();
  EXPECT_EQ(r.notes, b.notes);
  EXPECT_EQ(r.items[0].productVersion, 4);
  EXPECT_EQ(r.items[0].barcode, QString("890"));
  EXPECT_EQ(b.items[0].taxAmount, 0);  // the input is unchanged
}

}  // namespace
}  // namespace zk
