/*
 * Sets down the billing rules that work on plain values: forming an invoice number, reading the
 * yearly counter, the time limit for deleting, the summary of a list of bills, and the receipt
 * defaults. Nothing here reads the clock or a store: the current time, the year and the counter
 * document are passed in as arguments. Rules that depend on local months run under a fixed time
 * zone.
 */
#include <gtest/gtest.h>

#include "features/billing/domain/models/billing_summary.h"
#include "features/billing/domain/models/thermal_pdf_settings.h"
#include "features/billing/domain/services/invoice_delete_policy.h"
#include "features/billing/domain/services/invoice_numbering.h"
#include "shared/models/app_exception.h"
#include "support/test_support.h"

namespace zk {
namespace {

// The prefix is trimmed and put in capitals, and a blank one becomes ZK. The serial is padded to
// at least six digits, so 42 gives 000042, while 1000000 keeps its seven digits and is not cut.
TEST(InvoiceNumberingTest, NumbersFromPrefixYearAndSerial) {
  EXPECT_EQ(formatInvoiceNumber(" zk ", 2026, 42), "ZK-2026-000042");
  EXPECT_EQ(formatInvoiceNumber("", 2026, 1), "ZK-2026-000001");
  EXPECT_EQ(formatInvoiceNumber("  ", 2027, 1), "ZK-2027-000001");
  EXPECT_EQ(formatInvoiceNumber("inv", 2026, 1000000), "INV-2026-1000000");
  EXPECT_EQ(normalizedInvoicePrefix(" ab c "), "AB C");
}

// A missing counter, or one from another year, means the count starts at 0. A counter of this year
// with an unusable number is an error, since starting again at 0 could give out numbers already
// used.
TEST(InvoiceNumberingTest, CounterOfTheYearOrNone) {
  struct Case {
    const char* name;
    std::optional<ValueMap> counter;
    std::int64_t expected;  // -1: invoice-counter-failure
  };
  // The year is looked at before the number: "x" under 2025 gives 0, not a failure. The year must
  // be text, so the number 2026 doesn't match "2026". The number must be a stored integer, so 41.0
  // is refused although it is whole.
  const Case cases[] = {
      {"no document", std::nullopt, 0},
      {"this year", ValueMap{{"currentNumber", 41}, {"financialYear", "2026"}}, 41},
      {"zero", ValueMap{{"currentNumber", 0}, {"financialYear", "2026"}}, 0},
      {"older year", ValueMap{{"currentNumber", 41}, {"financialYear", "2025"}}, 0},
      {"older year, bad number", ValueMap{{"currentNumber", "x"}, {"financialYear", "2025"}}, 0},
      {"no year", ValueMap{{"currentNumber", 41}}, 0},
      {"year as a number", ValueMap{{"currentNumber", 41}, {"financialYear", 2026}}, 0},
      {"missing number", ValueMap{{"financialYear", "2026"}}, -1},
      {"text number", ValueMap{{"currentNumber", "41"}, {"financialYear", "2026"}}, -1},
      {"negative", ValueMap{{"currentNumber", -1}, {"financialYear", "2026"}}, -1},
      {"fraction", ValueMap{{"currentNumber", 41.5}, {"financialYear", "2026"}}, -1},
      {"whole double", ValueMap{{"currentNumber", 41.0}, {"financialYear", "2026"}}, -1},
  };
  for (const Case& c : cases) {
    if (c.expected >= 0) {
      EXPECT_EQ(currentCounterNumber(c.counter, "2026"), c.expected) << c.name;
      continue;
    }
    try {
      currentCounterNumber(c.counter, "2026");
      // Reached only if the call above did not throw.
      ADD_FAILURE() << c.name;
    } catch (const AppException& e) {
      EXPECT_EQ(e.codeOr(), "invoice-counter-failure") << c.name;
      EXPECT_EQ(e.message(), "Invoice counter is invalid. Please try again.");
    }
  }
}

// The limit is inclusive: exactly 30 minutes after creation still allows deletion, one microsecond
// later does not.
TEST(InvoiceDeletePolicyTest, WindowOfThirtyMinutesFromCreation) {
  Bill bill;
  bill.status = "finalized";
  bill.createdAt = DateTime::utc(2026, 3, 5, 10, 0);
  const DateTime end = DateTime::utc(2026, 3, 5, 10, 30);
  EXPECT_TRUE(InvoiceDeletePolicy::canDelete(bill, bill.createdAt));
  EXPECT_TRUE(InvoiceDeletePolicy::canDelete(bill, end));
  // The same moment in local time: the rule compares instants, not clock readings.
  EXPECT_TRUE(InvoiceDeletePolicy::canDelete(bill, end.toLocal()));
  EXPECT_FALSE(InvoiceDeletePolicy::canDelete(bill, end.addMicroseconds(1)));
  Bill draft = bill;
  draft.status = "draft";
  Bill cancelled = bill;
  cancelled.status = "cancelled";
  Bill deleted = bill;
  deleted.isDeleted = true;
  // Asked at the moment of creation, well inside the window, so each refusal comes from the status
  // or the deleted flag alone.
  for (const Bill& b : {draft, cancelled, deleted}) EXPECT_FALSE(InvoiceDeletePolicy::canDelete(b, bill.createdAt));
}

// The due amount is derived from the other two, so paid and due add up to the total whatever the
// status says.
Bill summaryBill(const QString& status, double total, double paid, const DateTime& createdAt, bool deleted = false) {
  Bill bill;
  bill.paymentStatus = status;
  bill.grandTotal = total;
  bill.paidAmount = paid;
  bill.dueAmount = total - paid;
  bill.createdAt = createdAt;
  bill.isDeleted = deleted;
  return bill;
}

// The deleted bill counts nowhere. The refunded one has no status count of its own but is in the
// total count and the sums: 100 + 200 + 300 + 10 = 610, with 150 paid and 460 outstanding.
TEST(BillingSummaryTest, CountsSumsAndLocalMonths) {
  test::ScopedTimeZone zone("Asia/Kolkata");
  const DateTime now = DateTime::local(2026, 1, 15, 12);
  // Midnight on 1 January in Kolkata is 18:30 on 31 December in UTC, so months taken in UTC would
  // put the first bill in December.
  const std::vector<Bill> bills = {
      summaryBill("paid", 100, 100, DateTime::local(2026, 1, 1, 0, 0)),     // this month, first instant
      summaryBill("partial", 200, 50, DateTime::local(2025, 12, 31, 23, 30)),  // last month (December)
      summaryBill("unpaid", 300, 0, DateTime::local(2025, 11, 30)),          // older
      summaryBill("refunded", 10, 0, DateTime::local(2026, 1, 20)),          // other status
      summaryBill("paid", 999, 999, DateTime::local(2026, 1, 2), true),      // deleted: nowhere
  };
  const BillingSummary s = BillingSummary::fromBills(bills, now);
  EXPECT_EQ(s.totalCount, 4);
  EXPECT_EQ(s.paidCount, 1);
  EXPECT_EQ(s.partialCount, 1);
  EXPECT_EQ(s.unpaidCount, 1);
  EXPECT_DOUBLE_EQ(s.totalAmount, 610);
  EXPECT_DOUBLE_EQ(s.paidAmount, 150);
  EXPECT_DOUBLE_EQ(s.outstandingAmount, 460);
  // Holds the bills of 1 and 20 January: 100 + 10 = 110. The second is dated after now, so the
  // whole calendar month counts, not just the days up to now.
  EXPECT_EQ(s.thisMonth, (BillingSummaryPeriod{2, 110, 100, 10}));
  EXPECT_EQ(s.lastMonth, (BillingSummaryPeriod{1, 200, 50, 150}));
  EXPECT_EQ(BillingSummary::fromBills({}, now), BillingSummary::empty());
}

TEST(ThermalPdfSettingsTest, DefaultsAndPaper) {
  const ThermalPdfSettings settings;
  EXPECT_EQ(settings.paperSize, "58mm");
  EXPECT_EQ(settings.density, "Medium");
  EXPECT_EQ(settings.alignment, "Center");
  EXPECT_TRUE(settings.showLogo && settings.showQrCode && settings.showDivider);
  EXPECT_TRUE(settings.is58mm());
  EXPECT_FALSE(ThermalPdfSettings{"80mm"}.is58mm());
  // The paper name is matched with its case: "80MM" is not taken for "80mm" and counts as the
  // narrow roll.
  EXPECT_TRUE(ThermalPdfSettings{"80MM"}.is58mm());
}

}  // namespace
}  // namespace zk
