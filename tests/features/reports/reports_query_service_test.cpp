/*
 * Checks the report figures in three layers. The first tests build bills by hand, turn them into a
 * bundle and pass it to the computations of a service that has no store. The next ones seed the
 * embedded store and read through the service or the report providers, watching the query count to
 * see what is shared, dropped or loaded again. The last ones write whole reports out as text and
 * compare them with stored texts, so a change in any written figure shows. Local days decide most
 * of the expected values, so a test sets its time zone before it makes a local time.
 */
#include <gtest/gtest.h>

#include "features/reports/report_figures_golden.h"
#include "features/reports/reports_fixture.h"

namespace zk::test {
namespace {

// Has neither store nor network, so only validation and the computations may be called on it, not
// the loads. One instance serves all tests, which works because it is const. Its business "b1" is
// the one validateFilter accepts.
const ReportsQueryService& pure() {
  static const ReportsQueryService service(nullptr, nullptr, std::nullopt, "b1", "retailer");
  return service;
}

// Gives an empty string when nothing is thrown, which lets a table of cases use "" for "accepted".
// Exceptions other than AppException pass through and fail the test by themselves.
QString codeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AppException& e) {
    return e.codeOr();
  }
  return {};
}

// The end is exclusive: the local midnight after the last day that should count.
ReportFilter localRange(const DateTime& start, const DateTime& end) { return {start.toUtc(), end.toUtc(), "sales", "b1"}; }

std::vector<ReportBill> asReportBills(const std::vector<Bill>& bills) {
  std::vector<ReportBill> out;
  for (const Bill& bill : bills) out.push_back(ReportBill::of(bill));
  return out;
}

// Fills only the two lists of bills and leaves previousFilter at its default; a test that compares
// the trend of the previous period sets that itself.
ReportBillsBundle bundleOf(const std::vector<Bill>& bills, const std::vector<Bill>& previous = {}) {
  ReportBillsBundle b;
  b.bills = asReportBills(bills);
  b.previousBills = asReportBills(previous);
  return b;
}

TEST(ReportFrame, ValidationCodesInOrder) {
  ScopedTimeZone zone("Asia/Kolkata");
  const DateTime start = DateTime::utc(2024, 1, 1);
  struct Case {
    QString business;
    std::int64_t lengthMinutes;
    // An empty code means the filter is accepted; a null QString from codeOf compares equal to it.
    QString code;
  } cases[] = {
      {"other", 0, "invalid-report-business"},  // business first, even with an empty range
      {"b1", 0, "invalid-date-filter"},
      {"b1", -60, "invalid-date-filter"},
      {"b1", (366 * 24 + 23) * 60, ""},
      {"b1", 367 * 24 * 60, "date-range-too-large"},
  };
  for (const auto& c : cases) {
    // Lengths are in minutes, 60'000'000 microseconds each. 366 days and 23 hours still pass while
    // 367 days do not, so the limit goes by whole days and a part of a day does not count against
    // it.
    const ReportFilter f{start, start.addMicroseconds(c.lengthMinutes * 60'000'000), "x", c.business};
    EXPECT_EQ(codeOf([&] { pure().validateFilter(f); }), c.code) << c.lengthMinutes;
  }
}

TEST(ReportFrame, PercentChangeAndPreviousPeriod) {
  struct Case {
    double current, previous, expected;
  } cases[] = {{0, 0, 0}, {5, 0, 100}, {0, 10, -100}, {10, -10, -200}, {150, 100, 50}};
  // A previous value of zero cannot be divided by: 5 after 0 gives 100 and 0 after 0 gives 0.
  // Otherwise the difference is divided by the previous value with its sign, so 10 after -10 is 20
  // / -10, that is -200.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReportsQueryService::percentChange(c.current, c.previous), c.expected);

  const ReportFilter f{DateTime::utc(2024, 3, 10), DateTime::utc(2024, 3, 17), "gst", "b1"};
  // The previous period has the same length and ends where the range starts: 10 to 17 March gives
  // 3 to 10 March. As ends are exclusive, a bill at the shared midnight belongs to one period
  // only.
  const ReportFilter p = ReportsQueryService::previousPeriodFilter(f);
  EXPECT_EQ(p.startDate, DateTime::utc(2024, 3, 3));
  EXPECT_EQ(p.endDate, f.startDate.toUtc());
  EXPECT_EQ(p.reportType, "gst");
}

// Bucket starts as local "yyyy-MM-dd HH:mm".
QStringList bucketStarts(const ReportFilter& f) {
  QStringList out;
  for (const auto& b : ReportsQueryService::reportBuckets(f))
    out << b.start.toLocal().toQDateTime().toString("yyyy-MM-dd HH:mm");
  return out;
}

// The length of the range picks the bucket size: 31 days give daily buckets, 32 give weekly ones
// and 181 give calendar months. London changes its clocks inside the range and Kolkata does not,
// so buckets made by adding 24 hours at a time would leave midnight in London alone.
TEST(ReportFrame, BucketsFollowLocalCalendarDays) {
  for (const char* tz : {"Asia/Kolkata", "Europe/London"}) {
    ScopedTimeZone zone(tz);
    const DateTime from = DateTime::local(2024, 3, 15);
    EXPECT_EQ(ReportsQueryService::reportBuckets(localRange(from, DateTime::local(2024, 3, 16))).size(), 1u) << tz;
    // 31 days across the clock change of 31 March in London: every bucket a local midnight.
    const auto daily = bucketStarts(localRange(from, DateTime::local(2024, 4, 15)));
    ASSERT_EQ(daily.size(), 31) << tz;
    // The range ends at midnight on 15 April, so the 31st and last bucket is 14 April.
    EXPECT_EQ(daily.last(), "2024-04-14 00:00") << tz;
    const auto weekly = ReportsQueryService::reportBuckets(localRange(from, DateTime::local(2024, 4, 16)));
    // 32 days are four full weeks and a rest: the last bucket runs from 12 to 16 April, four days.
    // The dates are subtracted, not the instants, so the hour lost in London does not matter.
    ASSERT_EQ(weekly.size(), 5u) << tz;
    EXPECT_EQ(weekly.back().start.toLocal().date().daysTo(weekly.back().end.toLocal().date()), 4) << tz;
    // Three weeks after 15 March, and still a local midnight although the clocks changed in
    // between.
    EXPECT_EQ(weekly[3].start.toLocal().toQDateTime().toString("yyyy-MM-dd HH:mm"), "2024-04-05 00:00") << tz;
    const auto months = ReportsQueryService::reportBuckets(
        localRange(from, DateTime(QDateTime(QDate(2024, 3, 15).addDays(181), QTime(0, 0)))));
    // 181 days after 15 March is 12 September, so the range touches seven months. The first and
    // last buckets are cut to the range: March starts on the 15th and September ends on the 12th,
    // while the ones between follow the calendar.
    ASSERT_EQ(months.size(), 7u) << tz;
    EXPECT_EQ(months[0].end.toLocal().toQDateTime().toString("yyyy-MM-dd HH:mm"), "2024-04-01 00:00") << tz;
    EXPECT_EQ(months[1].start.toLocal().toQDateTime().toString("yyyy-MM-dd HH:mm"), "2024-04-01 00:00") << tz;
    EXPECT_EQ(months.back().end.toLocal().date(), QDate(2024, 3, 15).addDays(181)) << tz;
    // Inside one day, 10:00 to 18:00: one bucket over the whole day.
    const auto inside = ReportsQueryService::reportBuckets(
        localRange(DateTime::local(2024, 3, 15, 10), DateTime::local(2024, 3, 15, 18)));
    ASSERT_EQ(inside.size(), 1u);
    // The end moves out from 18:00 to the next midnight, so a range shorter than a day still has a
    // full day to show.
    EXPECT_EQ(inside[0].end.toLocal().toQDateTime(), QDateTime(QDate(2024, 3, 16), QTime(0, 0)));
  }
}

// The reports sort the same stored modes by rules of their own, and the test holds those
// differences in place. The amounts 100, 200 and 400 have distinct sums, so each total tells which
// bills went into it.
TEST(ReportComputations, PaymentModesDifferAcrossTheThreeReports) {
  ScopedTimeZone zone("Asia/Kolkata");
  const ReportFilter f = localRange(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 8));
  const auto at = DateTime::local(2024, 3, 2, 10).toUtc();
  const auto bundle = bundleOf({reportBill("a", at, {reportLine("p1", 1, 100)}, "transfer"),
                                reportBill("b", at, {reportLine("p1", 1, 200)}, "Cash"),
                                reportBill("c", at, {reportLine("p1", 1, 400)}, "UPI")});
  const auto overview = pure().computeOverviewFromBundle(bundle, std::nullopt, f, {}, {}, {});
  // The overview has no name for "transfer" and puts it under "Others", but it matches "Cash" and
  // "UPI" whatever their case.
  EXPECT_EQ(amountOf(overview.paymentModeBreakdown, "Others"), 100);
  EXPECT_EQ(amountOf(overview.paymentModeBreakdown, "Cash"), 200);
  EXPECT_EQ(amountOf(overview.paymentModeBreakdown, "UPI"), 400);
  const auto sales = pure().computeSalesReportFromBundle(bundle, std::nullopt, f, {}, {});
  // The sales report does know "transfer", as a bank transfer.
  EXPECT_EQ(amountOf(sales.paymentModeSales, "Bank Transfer"), 100);
  EXPECT_EQ(amountOf(sales.paymentModeSales, "Cash"), 200);
  EXPECT_EQ(sales.cashSales, 0);  // "Cash" is not exactly "cash"
  // Three modes occur, yet five entries are listed: modes without sales keep their place.
  EXPECT_EQ(sales.paymentModeSales.size(), 5u);
  const auto payments = pure().computePaymentReportFromBundle(bundle, std::nullopt, f);
  // The payment report matches the stored spelling exactly, so none of the three is recognised and
  // the whole 700 lands in other.
  EXPECT_EQ(payments.otherCollected, 700);
  EXPECT_EQ(payments.cashCollected, 0);
  // One entry for each of the seven days, those without a bill included.
  EXPECT_EQ(payments.dailySummary.size(), 7u);
  EXPECT_EQ(payments.peakDayLabel, "02 March 2024 (Saturday)");
  // The average is over the days of the range, 700 / 7, not over the single day that had payments.
  EXPECT_DOUBLE_EQ(payments.averageDailyCollection, 100);
}

// Each bill counts on its own local day around a clock change and past the
// range's last midnight; the listed bills outlive the bundle they came from.
TEST(ReportComputations, PaymentDaysAcrossAClockChangeAndListedBills) {
  ScopedTimeZone zone("Europe/London");  // clocks go forward at 01:00 on 31 March 2024
  // The range ends at noon, not at midnight, so 1 April is only half inside. It still needs a day
  // of its own, or bill "d" at 9:00 would have none to count on.
  const ReportFilter f = localRange(DateTime::local(2024, 3, 30), DateTime::local(2024, 4, 1, 12));
  // Declared outside the block below, so that the bundle is gone by the time the reports are
  // looked at. A listed bill that merely pointed into the bundle would dangle here.
  PaymentReport payments;
  SalesReport sales;
  {
    const auto bundle = bundleOf({reportBill("a", DateTime::local(2024, 3, 30, 23, 30).toUtc(), {reportLine("p1", 1, 100)}),
                                  reportBill("b", DateTime::local(2024, 3, 31, 0, 30).toUtc(), {reportLine("p1", 1, 200)}),
                                  reportBill("c", DateTime::local(2024, 3, 31, 23, 30).toUtc(), {reportLine("p1", 1, 400)}),
                                  reportBill("d", DateTime::local(2024, 4, 1, 9).toUtc(), {reportLine("p1", 1, 800)})});
    payments = pure().computePaymentReportFromBundle(bundle, std::nullopt, f);
    sales = pure().computeSalesReportFromBundle(bundle, std::nullopt, f, {}, {});
  }
  ASSERT_EQ(payments.dailySummary.size(), 3u);
  // 31 March holds both "b" at 00:30 before the change and "c" at 23:30 after it, 200 + 400,
  // although that day is only 23 hours long.
  const std::pair<DateTime, double> days[] = {
      {DateTime::local(2024, 3, 30), 100}, {DateTime::local(2024, 3, 31), 600}, {DateTime::local(2024, 4, 1), 800}};
  for (std::size_t i = 0; i < 3; ++i) {
    // Compares instants: a day's date must be its local midnight, which is 00:00 UTC on 31 March
    // but 23:00 UTC of the evening before on 1 April.
    EXPECT_EQ(payments.dailySummary[i].date.microsecondsSinceEpoch(), days[i].first.microsecondsSinceEpoch()) << i;
    EXPECT_EQ(payments.dailySummary[i].cash, days[i].second) << i;
  }
  QStringList listed;
  for (const ReportBill& bill : payments.bills) listed << bill.billId;
  // The bundle holds the bills oldest first; the reports list them newest first.
  EXPECT_EQ(listed, QStringList({"d", "c", "b", "a"}));
  ASSERT_EQ(sales.bills.size(), 4u);
  // The last one listed is the oldest, "a", in the same order as the payment report.
  EXPECT_EQ(sales.bills[3].grandTotal, 100);
}

TEST(ReportComputations, OverviewCustomersKeepTheirOwnChangeAndDue) {
  ScopedTimeZone zone("Asia/Kolkata");
  const ReportFilter f = localRange(DateTime::local(2024, 3, 8), DateTime::local(2024, 3, 15));
  // 3 x 100 with half of it paid: 300 spent and 150 still due.
  auto now = reportBill("a", DateTime::local(2024, 3, 9).toUtc(), {reportLine("p1", 3, 100)}, "cash", 0.5);
  now.customerPhone = "98";
  now.customerName = "Ravi kumar";
  // Has a phone but no name, so only the phone can tie it to the customer of the current bill.
  auto before = reportBill("b", DateTime::local(2024, 3, 2).toUtc(), {reportLine("p1", 1, 100)});
  before.customerPhone = "98";
  // The {2, 0} are the counts of new customers in the current and the previous period. They are
  // handed in, because finding them takes a query and this computation runs without a store.
  const auto d = pure().computeOverviewFromBundle(bundleOf({now}, {before}), std::nullopt, f, {2, 0}, {}, {});
  ASSERT_EQ(d.topCustomers.size(), 1u);
  // From 100 to 300, measured against the same customer's previous spending.
  EXPECT_DOUBLE_EQ(d.topCustomers[0].changePercent, 200);
  EXPECT_DOUBLE_EQ(d.topCustomers[0].dueAmount, 150);
  EXPECT_EQ(d.topCustomers[0].initials, "RK");
  // 2 after 0 follows the rule of percentChange for a zero base and gives 100.
  EXPECT_DOUBLE_EQ(d.newCustomersChange, 100);
  EXPECT_DOUBLE_EQ(d.salesChange, 200);
  // A blank name must give no initials instead of reading a letter that is not there; a single
  // word gives one.
  EXPECT_EQ(ReportsQueryService::initialsOf("  "), "");
  EXPECT_EQ(ReportsQueryService::initialsOf("asha"), "A");
}

// The first two characters of a customer's GSTIN are compared with those of the business, "27"
// here. A different pair makes the bill interstate, with its whole tax as IGST; otherwise the tax
// is halved into CGST and SGST.
TEST(ReportComputations, GstSplitsInterstateRatesSlabsAndHsn) {
  ScopedTimeZone zone("Asia/Kolkata");
  const ReportFilter f = localRange(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 8));
  BusinessProfile profile;
  profile.gstNumber = "27ABCDE1234F1Z5";
  const auto at = DateTime::local(2024, 3, 3, 12).toUtc();
  auto across = reportBill("x", at, {reportLine("p1", 1, 1000, 18, "1001")});
  across.customerGstin = "29XYZ";
  // Two characters are enough to tell the state, so this bill is interstate although the number is
  // incomplete.
  auto twoChars = reportBill("y", at, {reportLine("p1", 1, 100, 12, "1002")});
  twoChars.customerGstin = "29";
  // One character is too short to compare, so the bill stays local. It still counts as B2B, since
  // a GSTIN is present.
  auto oneChar = reportBill("z", at, {reportLine("p1", 1, 100.83, 18, "1003")});  // tax 18.15
  oneChar.customerGstin = "2";
  // The first line is taxed below half a percent, 0.20 on 50; the second is untaxed and has no HSN
  // code. Between them they separate the rate rows, the slabs and the zero-rated total below.
  auto local = reportBill("w", at, {reportLine("p2", 1, 50, 0.4, "1004"), reportLine("p3", 2, 10, 0)});
  auto nonGst = reportBill("n", at, {reportLine("p1", 1, 999, 18)});
  nonGst.billType = "non_gst";
  const auto r = pure().computeGstReportFromBundle(bundleOf({across, twoChars, oneChar, local, nonGst}), profile, f);
  // The non_gst bill is left out even though its line carries tax; its 999 must not show in any
  // figure below.
  EXPECT_EQ(r.gstInvoiceCount, 4);
  EXPECT_EQ(r.b2bInvoiceCount, 3);
  EXPECT_EQ(r.b2cInvoiceCount, 1);
  EXPECT_DOUBLE_EQ(r.igst, 192);  // 180 + 12
  // The intra-state tax 18.15 + 0.20: the halves add up to it exactly.
  EXPECT_DOUBLE_EQ(r.cgst, 9.18);
  EXPECT_DOUBLE_EQ(r.sgst, 9.17);
  EXPECT_DOUBLE_EQ(r.totalGstCollected, 210.35);
  // Only the line at exactly 0 %, 2 x 10. The 0.4 % line is not zero-rated, although it shares
  // slab 0 with it.
  EXPECT_DOUBLE_EQ(r.zeroRatedSales, 20);
  // The line without a code does not count as a code.
  EXPECT_EQ(r.hsnCount, 4);
  EXPECT_TRUE(r.interstateByBillId->value("y"));
  EXPECT_FALSE(r.interstateByBillId->value("z"));
  std::vector<std::int64_t> rates;
  for (const auto& row : r.rateBreakdown) rates.push_back(row.rate);
  EXPECT_EQ(rates, (std::vector<std::int64_t>{12, 18}));  // the 0.4 % line is not a rate row
  ASSERT_EQ(r.slabSummaries.size(), 3u);
  EXPECT_EQ(r.slabSummaries[0].rate, 0);
  // Two lines of one bill fall into slab 0, 50 + 20 taxable, yet the invoice is counted once.
  EXPECT_EQ(r.slabSummaries[0].invoiceCount, 1);
  EXPECT_DOUBLE_EQ(r.slabSummaries[0].taxableValue, 70);
  // Largest taxable value first: 1,000 under code 1001.
  EXPECT_EQ(r.topTaxableCategories.front().label, "HSN 1001");
  EXPECT_EQ(r.filedStatus, "Not available");
  EXPECT_EQ(r.liabilityTrend.size(), 7u);
}

TEST(ReportComputations, GstListsTheFiveLargestHsnGroups) {
  ScopedTimeZone zone("Asia/Kolkata");
  const ReportFilter f = localRange(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 2));
  std::vector<BillItem> lines;
  // Seven lines of one bill with taxable values 10 to 70, the code equal to the rank. Listed from
  // the largest, the five kept are 7, 6, 5, 4 and 3; 1 and 2 drop out.
  for (int i = 1; i <= 7; ++i) lines.push_back(reportLine("p", 1, i * 10, 5, QString::number(i)));
  const auto r = pure().computeGstReportFromBundle(
      bundleOf({reportBill("a", DateTime::local(2024, 3, 1, 9).toUtc(), lines)}), std::nullopt, f);
  ASSERT_EQ(r.topTaxableCategories.size(), 5u);
  EXPECT_EQ(r.topTaxableCategories.front().label, "HSN 7");
  EXPECT_EQ(r.topTaxableCategories.back().label, "HSN 3");
}

TEST(ReportComputations, ProfitAndLoss) {
  ScopedTimeZone zone("Asia/Kolkata");
  const ReportFilter f = localRange(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 8));
  // The details hold category, image and purchase price. "b" has a blank category and "free" a
  // purchase price of zero, the two cases that need a rule.
  ProductDetailsMap details{{"a", {"Grocery", std::nullopt, 1}}, {"b", {"", std::nullopt, 2}},
                            {"free", {"Grocery", std::nullopt, 0}}};
  const auto at = DateTime::local(2024, 3, 2, 9).toUtc();
  // The id is longer than four characters and no invoice number is set, so the entry's number
  // below has to come from the id.
  auto first = reportBill("ab12xyz", at, {reportLine("a", 1, 10, 18), reportLine("b", 1, 10)});
  auto second = reportBill("cd34", at.addMicroseconds(1), {reportLine("free", 1, 50)});
  second.invoiceNumber = "INV-9";
  const auto r = pure().computeProfitAndLossReportFromBundle(bundleOf({first, second}), std::nullopt, f, details);
  EXPECT_DOUBLE_EQ(r.totalRevenue, 70);  // 21.80 - 1.80 + 50
  // 1 for "a" and 2 for "b"; the line with no cost adds nothing here but keeps its revenue.
  EXPECT_DOUBLE_EQ(r.costOfGoodsSold, 3);
  EXPECT_DOUBLE_EQ(r.grossProfit, 67);
  ASSERT_EQ(r.expenseCategories.size(), 2u);
  // The blank category is shown as "Others" and comes first as the larger: 2 of 3 is 66.7 % and 1
  // of 3 is 33.3 %, to one decimal.
  EXPECT_EQ(r.expenseCategories[0].name, "Others");
  EXPECT_DOUBLE_EQ(r.expenseCategories[0].percentage, 66.7);
  EXPECT_DOUBLE_EQ(r.expenseCategories[1].percentage, 33.3);
  EXPECT_EQ(r.expenseHeads[0].name, "Purchases - Others");
  ASSERT_EQ(r.recentEntries.size(), 1u);  // the free line keeps its bill out
  // The first four characters of the bill's id in capitals, because the bill has no invoice
  // number.
  EXPECT_EQ(r.recentEntries[0].invoiceNumber, "INV-AB12");
  // Revenue without tax less cost: 20 - 3.
  EXPECT_DOUBLE_EQ(r.recentEntries[0].profit, 17);

  // A bill whose tax exceeds its total, 5 - 9, would bring a negative revenue. Together with a
  // bill that has costs but no price, it gives a range with no revenue at all.
  auto taxHeavy = reportBill("t", at, {reportLine("free", 1, 0)});
  taxHeavy.grandTotal = 5;
  taxHeavy.totalTax = 9;
  auto costOnly = reportBill("c", at, {reportLine("a", 50, 0)});
  const auto zero = pure().computeProfitAndLossReportFromBundle(bundleOf({taxHeavy, costOnly}), std::nullopt, f, details);
  // The revenue stops at zero and does not become -4.
  EXPECT_DOUBLE_EQ(zero.totalRevenue, 0);
  // 50 units at a cost of 1 against no revenue; a loss is allowed to show here.
  EXPECT_DOUBLE_EQ(zero.grossProfit, -50);
  // The ratios have the revenue as divisor, so without revenue they must be 0 and not infinite or
  // undefined.
  EXPECT_DOUBLE_EQ(zero.netProfitMargin, 0);
  EXPECT_DOUBLE_EQ(zero.cogsRatio, 0);
}

Product stocked(const QString& id, std::int64_t stock, std::int64_t alert, double price, const QString& category,
                const DateTime& created) {
  Product p;
  p.productId = id;
  p.businessId = "b1";
  p.name = "Product " + id;
  p.category = category;
  p.currentStock = stock;
  p.minimumStockAlert = alert;
  p.purchasePrice = price;
  p.createdAt = created;
  p.updatedAt = created;
  // Called last, once all the raw fields are set, so that nothing is derived from a default.
  return p.withDerivedFields();
}

// previous is the stock before the movement, from which the report can work back to the opening
// stock. quantity carries a sign only for adjustments; a sale is given as a positive number.
StockMovement movement(const QString& product, const QString& type, std::int64_t quantity, std::int64_t previous,
                       const DateTime& at) {
  StockMovement m;
  m.productId = product;
  m.type = type;
  m.quantity = quantity;
  m.previousStock = previous;
  m.createdAt = at;
  return m;
}

TEST(ReportComputations, InventoryOpeningStockAdjustmentsAndClamp) {
  ScopedTimeZone zone("Asia/Kolkata");
  const ReportFilter f = localRange(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 4));
  const DateTime early = DateTime::utc(2024, 1, 1);
  // "a" and "b" exist before the range, while "c" is created on its second day and so is no part
  // of the opening stock. Neither "a" nor "c" is at or below its alert.
  const std::vector<Product> products{stocked("a", 8, 3, 10, "Grocery", early), stocked("b", 0, 0, 5, "", early),
                                      stocked("c", 4, 1, 2, "Others", DateTime::local(2024, 3, 2).toUtc())};
  // Deliberately out of order: the sale of 2 March stands before the purchase of 1 March. The
  // opening stock must come from the earliest movement, which found 5, and not from the first in
  // the list, which found 10.
  const std::vector<StockMovement> movements{
      movement("a", "sale", 2, 10, DateTime::local(2024, 3, 2, 9).toUtc()),
      movement("a", "purchase", 5, 5, DateTime::local(2024, 3, 1, 9).toUtc()),
      movement("c", "adjustment", -4, 8, DateTime::local(2024, 3, 3, 9).toUtc()),
      movement("c", "adjustment", 4, 4, DateTime::local(2024, 3, 3, 10).toUtc()),
      movement("c", "adjustment", 0, 4, DateTime::local(2024, 3, 3, 11).toUtc())};
  const auto r = pure().computeInventoryReportFromData(std::nullopt, f, products, movements);
  EXPECT_EQ(r.totalProducts, 3);
  EXPECT_EQ(r.previousTotalProducts, 2);  // c came later
  // "b", the only product without stock. It is also the one low product, as its stock of 0 is not
  // above its alert of 0.
  EXPECT_EQ(r.outOfStockCount, 1);
  EXPECT_EQ(r.lowStockCount, 1);
  EXPECT_DOUBLE_EQ(r.previousStockValue, 50);  // a opened at 5 x 10, b at 0
  // 8 x 10 for "a", nothing for "b" and 4 x 2 for "c".
  EXPECT_DOUBLE_EQ(r.totalStockValue, 88);
  ASSERT_EQ(r.stockTrend.size(), 3u);
  // The numbers are stock in, stock out and closing stock. The opening 5 plus the purchase of 5
  // closes at 10, and the sale of 2 on the next day leaves 8.
  EXPECT_EQ(r.stockTrend[0], (InventoryTrendPoint{5, 0, 10}));
  EXPECT_EQ(r.stockTrend[1], (InventoryTrendPoint{0, 2, 8}));
  // An adjustment counts by its sign, -4 as out and +4 as in, and one of zero as neither. The
  // closing stock therefore stays at 8.
  EXPECT_EQ(r.stockTrend[2], (InventoryTrendPoint{4, 4, 8}));
  EXPECT_EQ(r.fastMovingCount, 1);
  EXPECT_EQ(r.deadStockCount, 1);
  ASSERT_EQ(r.categoryValues.size(), 2u);  // "" joins "Others"
  EXPECT_EQ(r.categoryValues[0].name, "Grocery");
  // 80 of 88, to two decimals.
  EXPECT_DOUBLE_EQ(r.categoryValues[0].percentage, 90.91);

  // The closing stock is kept between 0 and 999'999 after each day. From an opening of 10, a sale
  // of 50 stops at 0. The purchase of 3 then counts up from that 0, not from -40, and the two
  // million stop at the upper limit.
  const auto clamped = ReportsQueryService::buildInventoryTrendPoints(
      f, {movement("x", "sale", 50, 0, DateTime::local(2024, 3, 1, 9).toUtc()),
          movement("x", "purchase", 3, 0, DateTime::local(2024, 3, 2, 9).toUtc()),
          movement("x", "purchase", 2'000'000, 0, DateTime::local(2024, 3, 3, 9).toUtc())},
      10);
  EXPECT_EQ(clamped[0].closingStock, 0);
  EXPECT_EQ(clamped[1].closingStock, 3);
  EXPECT_EQ(clamped[2].closingStock, 999'999);
}

// ---- on the embedded store

TEST_F(ReportsStoreTest, TwoReportsOfOneRangeLoadOnceWithinTheKeepAlive) {
  store(reportBill("a", DateTime::local(2024, 3, 5, 10).toUtc(), {reportLine("p1", 2, 50)}));
  auto draft = reportBill("d", DateTime::local(2024, 3, 5, 11).toUtc(), {reportLine("p1", 1, 70)});
  // Differs from the first bill in its status; if drafts were read, the total would be 170 and not
  // 100.
  draft.status = "draft";
  store(draft);
  auto container = makeContainer();
  auto sales = container->read(salesReportProvider(march(1, 15, "sales")));
  // A subscription holds the provider while its load runs and until it is cancelled below.
  Subscription keepSales = container->listen(salesReportProvider(march(1, 15, "sales")), [](const auto&) {});
  const auto salesValue = settled(sales);
  ASSERT_TRUE(salesValue.hasValue()) << salesValue.errorText().toStdString();
  EXPECT_DOUBLE_EQ(salesValue.value().totalSales, 100);
  const int afterFirst = counting->queries;
  // With the last listener gone, the load is held only by the keep-alive. The events are processed
  // so that the release has happened before the clock moves.
  keepSales.cancel();
  QCoreApplication::processEvents();

  // Virtual time, so nothing really waits. 200 seconds are still within the keep-alive.
  clock.advance(std::chrono::seconds(200));
  auto payments = container->read(paymentReportProvider(march(1, 15, "payment")));
  Subscription keepPayments = container->listen(paymentReportProvider(march(1, 15, "payment")), [](const auto&) {});
  ASSERT_TRUE(settled(payments).hasValue());
  EXPECT_EQ(counting->queries, afterFirst);  // the bills of both periods were read once
  EXPECT_DOUBLE_EQ(payments->state().value().totalCollected, 100);
  keepPayments.cancel();

  // 301 seconds since the sales report was let go. The payment report used the same load 101
  // seconds ago, and that use has not extended it.
  clock.advance(std::chrono::seconds(101));
  QCoreApplication::processEvents();
  auto again = container->read(paymentReportProvider(march(1, 15, "payment")));
  Subscription keepAgain = container->listen(paymentReportProvider(march(1, 15, "payment")), [](const auto&) {});
  ASSERT_TRUE(settled(again).hasValue());
  EXPECT_GT(counting->queries, afterFirst);  // past the keep-alive, loaded again
}

// A report shown again with no write since its loads reads nothing; after a write it reads the
// store again and shows the write.
TEST_F(ReportsStoreTest, AShowingAfterAWriteReadsAgainAndOneWithoutReadsNothing) {
  store(reportBill("a", DateTime::local(2024, 3, 5, 10).toUtc(), {reportLine("p1", 2, 50)}));
  auto container = makeContainer();
  // The two reports differ only in their type; the range, and with it the load of the bills, is
  // the same.
  const ReportFilter sales = march(1, 15, "sales");
  Subscription keepSales = container->listen(salesReportProvider(sales), [](const auto&) {});
  ASSERT_DOUBLE_EQ(settled(container->read(salesReportProvider(sales))).value().totalSales, 100);
  const int loaded = counting->queries;

  // Nothing has been written since the load, so this must drop nothing, and the payment report
  // that follows finds the bills already there.
  dropStaleReportLoads(*container);
  const ReportFilter payments = march(1, 15, "payment");
  Subscription keepPayments = container->listen(paymentReportProvider(payments), [](const auto&) {});
  ASSERT_TRUE(settled(container->read(paymentReportProvider(payments))).hasValue());
  EXPECT_EQ(counting->queries, loaded);

  const auto watch = container->read(reportWriteWatchProvider);
  store(reportBill("b", DateTime::local(2024, 3, 6, 10).toUtc(), {reportLine("p1", 1, 70)}));
  // The write reaches the watch through the store's listeners. Dropping before it has been heard
  // would find nothing stale and leave the old figures in place.
  ASSERT_TRUE(waitUntil([&] { return watch->writesHeard() > 0; }));
  dropStaleReportLoads(*container);
  const auto again = settled(container->read(salesReportProvider(sales)));
  ASSERT_TRUE(again.hasValue()) << again.errorText().toStdString();
  // 100 + 70, also in the payment report below: both reports were loaded before the write and both
  // must let go of what they had.
  EXPECT_DOUBLE_EQ(again.value().totalSales, 170);
  EXPECT_DOUBLE_EQ(settled(container->read(paymentReportProvider(payments))).value().totalCollected, 170);
  EXPECT_GT(counting->queries, loaded);
}

TEST_F(ReportsStoreTest, AFailedLoadIsLoadedAgainOnRetry) {
  store(reportBill("a", DateTime::local(2024, 3, 5, 10).toUtc(), {reportLine("p1", 2, 50)}));
  // Exactly as many failures as the first load makes queries. One more would be left over and fail
  // the retry too.
  counting->failNextQueries = 2;  // the bills and the product details the range's figures read
  auto container = makeContainer();
  const ReportFilter f = march(1, 15, "gst");
  // The subscription keeps the failed state alive, so the second read shows the work of
  // retryReportLoads and not that of a provider made anew.
  Subscription keep = container->listen(gstReportProvider(f), [](const auto&) {});
  auto first = settled(container->read(gstReportProvider(f)));
  ASSERT_TRUE(first.hasError());
  retryReportLoads(*container, f);
  auto second = settled(container->read(gstReportProvider(f)));
  ASSERT_TRUE(second.hasValue()) << second.errorText().toStdString();
  EXPECT_DOUBLE_EQ(second.value().totalTaxableSales, 100);
}

TEST_F(ReportsStoreTest, OfflineReadsFinalizedBillsOfTheMirror) {
  auto finalized = reportBill("a", DateTime::local(2024, 3, 5, 10).toUtc(), {reportLine("p1", 2, 50)});
  auto draft = reportBill("d", DateTime::local(2024, 3, 5, 11).toUtc(), {reportLine("p1", 1, 70)});
  draft.status = "draft";
  // Opened on the same database, business and user as the service's own manager, so the service
  // finds what is cached here. The bills are not written to the backend at all.
  LocalCacheManager cache(*database, "b1", "u1");
  std::vector<Bill> cached{finalized, draft};
  runTask(cache.cacheBills(cached));
  setOnline(false);
  const auto bundle = runTask(service->loadBillsBundle(ReportRangeCacheKey::of(march(1, 15))));
  ASSERT_EQ(bundle.bills.size(), 1u);
  EXPECT_EQ(bundle.bills[0].billId, "a");
  EXPECT_TRUE(bundle.builtOffline);
  // Neither the range nor its previous period may ask the backend while offline.
  EXPECT_EQ(counting->queries, 0);
}

TEST_F(ReportsStoreTest, NewCustomersOnlineIgnoreCaseAndSpaces) {
  // 1 February lies before the range and also before its previous period, which starts on 15
  // February. The bundle does not hold this bill, so the customer can only be recognised by
  // looking further back in the store.
  auto earlier = reportBill("e", DateTime::local(2024, 2, 1, 10).toUtc(), {reportLine("p1", 1, 10)});
  earlier.customerPhone = " 98AB ";
  store(earlier);
  auto returning = reportBill("r", DateTime::local(2024, 3, 5, 10).toUtc(), {reportLine("p1", 1, 10)});
  returning.customerPhone = "98ab";
  auto fresh = reportBill("f", DateTime::local(2024, 3, 6, 10).toUtc(), {reportLine("p1", 1, 10)});
  // Known by name alone, without a phone, and still counted as a customer.
  fresh.customerName = "Meena";
  store(returning);
  store(fresh);
  const ReportFilter f = march(1, 15, "overview");
  auto bundle = std::make_shared<ReportBillsBundle>(runTask(service->loadBillsBundle(ReportRangeCacheKey::of(f))));
  // The details are empty and there is no profile: the customers needed for the next call come
  // from the bills alone.
  const auto figures = service->computeRangeFigures(f, bundle, {}, std::nullopt);
  const auto counts = runTask(service->loadNewCustomerCounts(figures.customers, f));
  // " 98AB " and "98ab" are one customer once spaces and case are set aside, so only Meena is new.
  EXPECT_EQ(counts.current, 1);
}

// A range read a page at a time still gives every bill once, in createdAt
// order, bills of one instant across a page's end included.
TEST_F(ReportsStoreTest, ARangeOfManyBillsIsReadWholeAPageAtATime) {
  // More than a thousand bills share this instant, so the last createdAt of a page cannot tell
  // where the next one starts. Continuing after it would skip bills, and continuing from it would
  // repeat them.
  const DateTime same = DateTime::local(2024, 3, 5, 10).toUtc();
  backend::WriteBatch batch = embedded->batch();
  int inBatch = 0;
  auto add = [&](const Bill& bill) {
    batch.set(embedded->doc("businesses/b1/bills/" + bill.billId), bill.toFirestoreJson());
    // A batch takes a limited number of writes, so a full one is committed and a new one begun.
    // The last, partly filled batch is committed after the loop.
    if (++inBatch == backend::kMaxWritesPerBatch) {
      runTask(batch.commit());
      batch = embedded->batch();
      inBatch = 0;
    }
  };
  for (int i = 0; i < 1'205; ++i)
    add(reportBill(QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')), same, {reportLine("p1", 1, 10)}));
  add(reportBill("early", DateTime::local(2024, 3, 2, 10).toUtc(), {reportLine("p1", 1, 10)}));
  add(reportBill("late", DateTime::local(2024, 3, 9, 10).toUtc(), {reportLine("p1", 1, 10)}));
  add(reportBill("before", DateTime::local(2024, 2, 20, 10).toUtc(), {reportLine("p1", 1, 10)}));
  runTask(batch.commit());

  const auto bundle = runTask(service->loadBillsBundle(ReportRangeCacheKey::of(march(1, 14))));
  // 1'205 of one instant plus "early" and "late". "before" falls into the 14 days ahead of the
  // range and must show up among the previous bills instead.
  ASSERT_EQ(bundle.bills.size(), 1'207u);
  EXPECT_EQ(bundle.bills.front().billId, "early");
  EXPECT_EQ(bundle.bills.back().billId, "late");
  QSet<QString> ids;
  for (const ReportBill& bill : bundle.bills) ids.insert(bill.billId);
  // The size alone would not notice one bill read twice while another is missing; the distinct ids
  // do.
  EXPECT_EQ(ids.size(), 1'207);
  ASSERT_EQ(bundle.previousBills.size(), 1u);
  EXPECT_EQ(bundle.previousBills[0].billId, "before");
}

// The bills read straight from the stored records are those the reader of
// decoded documents makes, field for field, whatever the stored kinds; a
// field of the wrong kind fails both alike, and so does another user.
TEST_F(ReportsStoreTest, BillsReadFromTheRecordsAreThoseOfTheDecodedDocuments) {
  auto line = [](const char* id, const char* name, const Value& quantity, const Value& hsn, const Value& discount) {
    ValueMap m{{"productId", id}, {"productName", QString::fromUtf8(name)}, {"unit", "pcs"}, {"quantity", quantity},
               {"sellingPrice", 12.5}, {"taxPercent", 5}, {"taxAmount", 0.63}, {"lineTotal", 13.13}};
    // A null argument leaves the key out of the line altogether, which is a different case from a
    // key stored as null, like the quantity below.
    if (!hsn.isNull()) m.insert("hsnCode", hsn);
    if (!discount.isNull()) m.insert("discount", discount);
    return Value(m);
  };
  const DateTime at = DateTime::local(2024, 3, 5, 10).toUtc();
  // The minute fixes the order by createdAt, so the bills can be addressed by index below: "hindi"
  // 0, "nulls" 1, "double" 2 and "plain" 3.
  auto stored = [&](const QString& id, int minute) {
    ValueMap m = reportBill(id, at.addMicroseconds(minute * 60'000'000LL), {reportLine("p1", 2, 50, 18, "1006")})
                     .toFirestoreJson();
    return m;
  };
  ValueMap hindi = stored("hindi", 1);
  hindi.insert("customerName", QString::fromUtf8("रमेश किराना"));
  hindi.insert("customerPhone", "98765 43210");
  hindi.insert("customerGstin", "29ABCDE1234F1Z5");
  // The second line has a null quantity and neither code nor discount; the quantity is then read
  // as 1.
  hindi.insert("items", Value::list({line("p2", "चावल", 3, "1006", 2.5), line("p3", "दाल", Value(), Value(), Value())}));
  ValueMap nulls = stored("nulls", 2);
  for (const char* key : {"invoiceNumber", "customerName", "billType", "paymentStatus", "totalDiscount", "items"})
    nulls.insert(key, Value());
  // Two keys are removed where the ones above are stored as null, so that both forms of a missing
  // value are read.
  nulls.remove("customerPhone");
  nulls.remove("paymentMode");
  nulls.insert("grandTotal", 354);  // a whole number
  // A field no report reads, holding a nested productId that is a number. A reader that walks the
  // raw record must skip all of it and not take the inner key for one of a bill's lines.
  nulls.insert("extra", ValueMap{{"nested", Value::list({1, ValueMap{{"productId", 5}}})}});
  ValueMap asDouble = stored("double", 3);
  asDouble.insert("items", Value::list({line("p4", "Soap", 2.0, "3401", 0)}));  // a quantity stored as a double
  for (const ValueMap& bill : {hindi, nulls, asDouble})
    runTask(embedded->doc("businesses/b1/bills/" + bill.value("billId").toString()).set(bill));
  store(reportBill("plain", at.addMicroseconds(4 * 60'000'000LL), {reportLine("p1", 1, 10)}));

  const auto key = ReportRangeCacheKey::of(march(1, 15));
  const ReportBillsBundle fromRecords = runTask(service->loadBillsBundle(key));
  // The same range is read again through runQuery, so any difference comes from the way of reading
  // and not from the data.
  counting->storedRecords = false;
  const ReportBillsBundle decoded = runTask(service->loadBillsBundle(key));
  ASSERT_EQ(fromRecords.bills.size(), 4u);
  // Compares whole bills, lines included; the checks after it name single values, so that two
  // readers wrong in the same way would still be noticed.
  EXPECT_TRUE(fromRecords.bills == decoded.bills);
  EXPECT_EQ(fromRecords.bills[0].customerName, QString::fromUtf8("रमेश किराना"));
  ASSERT_EQ(fromRecords.bills[0].items.size(), 2u);
  EXPECT_DOUBLE_EQ(fromRecords.bills[0].items[0].discount, 2.5);
  EXPECT_EQ(fromRecords.bills[0].items[1].quantity, 1);
  EXPECT_FALSE(fromRecords.bills[0].items[1].hsnCode.has_value());
  // The stored null became the default type, and not an empty text.
  EXPECT_EQ(fromRecords.bills[1].billType, "non_gst");
  EXPECT_FALSE(fromRecords.bills[1].customerPhone.has_value());
  EXPECT_DOUBLE_EQ(fromRecords.bills[1].grandTotal, 354);
  EXPECT_EQ(fromRecords.bills[2].items[0].quantity, 2);

  // Gives the message of the failure, or "loaded" when there is none, so the two ways of reading
  // can be compared as text.
  auto failure = [&](bool records) {
    counting->storedRecords = records;
    try {
      runTask(service->loadBillsBundle(key));
      return std::string("loaded");
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  };
  // A text for a number, a number for a text and a text for a list. Each round starts from a good
  // bill and overwrites the same document, so just one field is wrong at a time.
  for (const auto& [field, value] : std::vector<std::pair<const char*, Value>>{
           {"grandTotal", Value("lots")}, {"customerName", Value(7)}, {"items", Value("none")}}) {
    ValueMap wrong = stored("wrong", 5);
    wrong.insert(field, value);
    runTask(embedded->doc("businesses/b1/bills/wrong").set(wrong));
    const std::string expected = failure(false);
    EXPECT_NE(expected, "loaded") << field;
    // The message must be the same word for word, not merely some failure.
    EXPECT_EQ(failure(true), expected) << field;
  }
  // Removed first, or the load for the other user could fail on this bill and hide the refusal.
  runTask(embedded->doc("businesses/b1/bills/wrong").remove());

  // Set on the inner store, which does the refusing; the counting store keeps its user "u1".
  embedded->setCurrentUserProvider([] { return QStringLiteral("u2"); });
  for (bool records : {true, false}) {
    const std::string refused = failure(records);
    EXPECT_NE(refused.find("permission-denied"), std::string::npos) << refused;
  }
}

// ---- the figures of the lean bills read against the old full read

QString num(double v) { return QString::number(v, 'g', 17); }

// Dates are written as microseconds and values with 17 significant digits, enough to tell any two
// doubles apart. The comparisons made with these texts are therefore exact, without a tolerance.
QString trendText(const std::vector<ReportTrendPoint>& points) {
  QStringList out;
  for (const auto& p : points) out << QString::number(p.date.microsecondsSinceEpoch()) + "=" + num(p.value);
  return out.join(",");
}

QString amountsText(const OrderedAmounts& amounts) {
  QStringList out;
  for (const auto& [name, value] : amounts) out << name + "=" + num(value);
  return out.join(",");
}

// Unset optional fields are written as "-". Lines and phones are not written, so bills listed with
// and without them give the same text.
QString listedBillsText(const ReportBillList& bills) {
  QStringList out;
  for (const ReportBill& b : bills)
    out << QStringList{b.billId, b.invoiceNumber.value_or("-"), b.customerName.value_or("-"), b.paymentStatus,
                       b.paymentMode, num(b.grandTotal), num(b.paidAmount), num(b.dueAmount), num(b.taxableAmount),
                       num(b.totalTax), QString::number(b.createdAt.microsecondsSinceEpoch())}
               .join("|");
  return out.join("\n");
}

QString pointsText(const std::vector<PaymentTrendPoint>& points) {
  QStringList out;
  for (const auto& p : points) out << num(p.upi) + "/" + num(p.cash) + "/" + num(p.bank) + "/" + num(p.other);
  return out.join(",");
}

// Every figure of the five bill reports, as text, so two computations compare whole.
QString figuresText(const ViewReportsOverviewData& o, const SalesReport& sales, const GstReport& gst,
                    const PaymentReport& pay, const ProfitAndLossReport& pnl) {
  // The order and the number of entries are part of the stored texts: adding, moving or dropping
  // one changes both expected constants. newCustomersChange is not among them, which lets
  // figuresOf pass fixed counts while the providers take theirs from the store, and both still
  // match one text.
  QStringList out;
  out << num(o.totalSales) << num(o.salesChange) << num(o.totalCollected) << num(o.collectedChange)
      << QString::number(o.totalOrders) << num(o.ordersChange) << num(o.outstandingAmount) << num(o.outstandingChange)
      << amountsText(o.paymentModeBreakdown) << trendText(o.salesTrend) << trendText(o.collectionTrend)
      << trendText(o.previousSalesTrend);
  for (const auto& p : o.topProducts)
    out << p.productName + num(p.revenue) + "x" + QString::number(p.quantitySold) + p.imageUrl.value_or("-");
  for (const auto& c : o.topCustomers)
    out << c.name + num(c.totalSpend) + num(c.dueAmount) + num(c.changePercent) + c.initials +
               QString::number(c.billCount);
  out << num(sales.totalSales) << num(sales.previousTotalSales) << QString::number(sales.totalOrders)
      << QString::number(sales.previousTotalOrders) << num(sales.averageOrderValue)
      << num(sales.previousAverageOrderValue) << num(sales.cashSales) << num(sales.previousCashSales)
      << num(sales.creditSales) << num(sales.previousCreditSales) << num(sales.totalDiscount)
      << num(sales.previousTotalDiscount) << QString::number(sales.itemsSold) << QString::number(sales.previousItemsSold)
      << trendText(sales.salesTrend) << trendText(sales.previousSalesTrend) << amountsText(sales.categorySales)
      << amountsText(sales.paymentModeSales) << listedBillsText(sales.bills);
  for (const auto& p : sales.topProducts)
    out << p.productName + num(p.revenue) + "x" + QString::number(p.quantitySold) + p.imageUrl.value_or("-");
  for (const auto& c : sales.topCustomers)
    out << c.name + num(c.totalSpend) + QString::number(c.billCount) + num(c.changePercent) + num(c.dueAmount);
  out << num(gst.totalTaxableSales) << num(gst.totalGstCollected) << num(gst.cgst) << num(gst.sgst) << num(gst.igst)
      << num(gst.netGstPayable) << num(gst.previousTaxableSales) << num(gst.previousGstCollected)
      << num(gst.previousNetGstPayable) << num(gst.taxableSalesChange) << num(gst.gstCollectedChange)
      << num(gst.netGstPayableChange) << num(gst.invoiceCountChange) << QString::number(gst.gstInvoiceCount)
      << num(gst.zeroRatedSales) << QString::number(gst.b2bInvoiceCount) << QString::number(gst.b2cInvoiceCount)
      << QString::number(gst.hsnCount) << trendText(gst.gstTrend) << listedBillsText(gst.gstBills);
  // Tells for each GST bill which way its tax was split, so a bill that changes sides shows even
  // if the totals happen to agree.
  for (auto it = gst.interstateByBillId->cbegin(); it != gst.interstateByBillId->cend(); ++it)
    out << it.key() + (it.value() ? "=igst" : "=local");
  for (const auto& p : gst.liabilityTrend) out << num(p.outputGst) + "/" + num(p.netPayable);
  for (const auto& r : gst.rateBreakdown)
    out << QString::number(r.rate) + "|" + num(r.taxableValue) + "|" + num(r.cgst) + "|" + num(r.sgst) + "|" + num(r.igst);
  for (const auto& s : gst.slabSummaries)
    out << QString::number(s.rate) + "|" + num(s.taxableValue) + "|" + num(s.taxAmount) + "|" +
               QString::number(s.invoiceCount);
  for (const auto& c : gst.topTaxableCategories) out << c.label + num(c.taxableValue) + num(c.taxAmount);
  out << num(pay.totalCollected) << num(pay.cashCollected) << num(pay.upiCollected) << num(pay.bankTransferCollected)
      << num(pay.otherCollected) << num(pay.pendingAmount) << num(pay.previousTotalCollected)
      << num(pay.previousCashCollected) << num(pay.previousUpiCollected) << num(pay.previousBankTransferCollected)
      << num(pay.previousPendingAmount) << num(pay.upiChange) << num(pay.cashChange) << num(pay.totalCollectedChange)
      << pay.peakDayLabel << num(pay.peakDayAmount) << num(pay.averageDailyCollection) << num(pay.collectionGrowth)
      << num(pay.outstandingKhata) << pointsText(pay.modeTrend) << trendText(pay.collectionTrend)
      << listedBillsText(pay.bills);
  for (const auto& d : pay.dailySummary)
    out << QString::number(d.date.microsecondsSinceEpoch()) + "|" + num(d.upi) + "|" + num(d.cash) + "|" + num(d.bank) +
               "|" + num(d.other) + "|" + num(d.total);
  out << num(pnl.totalRevenue) << num(pnl.totalExpenses) << num(pnl.costOfGoodsSold) << num(pnl.grossProfit)
      << num(pnl.netProfit) << num(pnl.netProfitMargin) << num(pnl.revenueChange) << num(pnl.expensesChange)
      << num(pnl.grossProfitChange) << num(pnl.marginChange) << num(pnl.costOfGoodsSoldChange)
      << num(pnl.netProfitChange) << num(pnl.grossMargin) << num(pnl.netMargin) << num(pnl.expenseRatio)
      << num(pnl.cogsRatio) << trendText(pnl.profitTrend);
  for (const auto& p : pnl.pnlTrend) out << num(p.revenue) + "/" + num(p.expenses) + "/" + num(p.netProfit);
  for (const auto& c : pnl.expenseCategories) out << c.name + num(c.percentage) + num(c.amount);
  for (const auto& h : pnl.expenseHeads) out << h.name + num(h.amount) + num(h.percentage);
  for (const auto& p : pnl.topProducts)
    out << p.productId + p.productName + num(p.profit) + num(p.profitShare) + num(p.marginPercent) +
               p.imageUrl.value_or("-");
  for (const auto& e : pnl.recentEntries)
    out << e.invoiceNumber + num(e.revenue) + num(e.cost) + num(e.profit) + e.paymentStatus +
               QString::number(e.date.microsecondsSinceEpoch());
  return out.join("\n");
}

QString figuresOf(const ReportsQueryService& service, const SharedReportBillsBundle& bundle, const ReportFilter& f,
                  const std::optional<BusinessProfile>& profile, const ProductDetailsMap& details,
                  const ReportOrdersBundle& orders = {}) {
  // The {2, 1} are fixed counts of new customers; they affect no figure that is written out.
  return figuresText(service.computeOverviewFromBundle(*bundle, profile, f, {2, 1}, orders, details),
                     service.computeSalesReportFromBundle(bundle, profile, f, orders, details),
                     service.computeGstReportFromBundle(bundle, profile, f),
                     service.computePaymentReportFromBundle(bundle, profile, f),
                     service.computeProfitAndLossReportFromBundle(*bundle, profile, f, details));
}

// Bills of every kind over four months, as billing stores them (finalized
// bills carry their recalculated totals), and the details of their products:
// February and March against the 60 days before (December and January).
class ReportFiguresTest : public ReportsStoreTest {
 protected:
  void SetUp() override {
    // Comes first, as seed() writes through the store that this call creates.
    ReportsStoreTest::SetUp();
    const char* modes[] = {"cash", "upi", "bank_transfer", "Card", "credit", "netbanking"};
    for (const auto& [y, m] : std::vector<std::pair<int, int>>{{2023, 12}, {2024, 1}, {2024, 2}, {2024, 3}}) {
      for (int day = 1; day <= 28; day += 3) {
        // Days go in steps of 3, so a month meets two of the six modes; the four months together
        // meet all six. March, for example, has only "credit" and "upi".
        const QString mode = QString::fromLatin1(modes[(day + m) % 6]);
        // Five bills a day, of which the first three count. The draft and the deleted bill must be
        // kept out, each by one field of its own: status for the one, isDeleted for the other.
        seed(y, m, day, "finalized", false, 1.0, mode, "gst", std::nullopt);
        seed(y, m, day, "finalized", false, 0.4, mode, "gst", QString("29AAAAA%1").arg(day));  // part-paid, interstate
        seed(y, m, day, "finalized", false, 0.0, mode, "non_gst", std::nullopt);               // unpaid
        seed(y, m, day, "draft", false, 0.0, mode, "gst", std::nullopt);
        seed(y, m, day, "finalized", true, 1.0, mode, "gst", std::nullopt);  // deleted
      }
    }
    // The stored products are made from the details map, so what the providers load agrees with
    // what the direct computations are given.
    for (auto it = details.cbegin(); it != details.cend(); ++it) {
      ValueMap product{{"productId", it.key()}, {"category", it->category}, {"purchasePrice", it->purchasePrice},
                       {"isDeleted", false}};
      if (it->imageUrl) product.insert("imageUrl", *it->imageUrl);
      runTask(embedded->doc("businesses/b1/products/" + it.key()).set(product));
    }
    profile.businessId = "b1";
    profile.gstNumber = "27ABCDE1234F1Z5";  // as the stored business
  }

  void seed(int year, int month, int day, const QString& status, bool deleted, double paidShare, const QString& mode,
            const QString& billType, std::optional<QString> gstin) {
    // The running number decides product, quantity, price, tax, code, hour and customer, so the
    // order of the calls is part of the expected figures. Number 4 gives product p0, quantity 2,
    // price 103.99, 5 % tax, code "104", a discount of 7.25 and 13:00.
    const QString id = QStringLiteral("bill%1").arg(++n);
    std::vector<BillItem> lines{reportLine(QString("p%1").arg(n % 4), 1 + n % 3, 99.99 + n, n % 2 ? 18 : 5,
                                           n % 3 ? QString("10%1").arg(n % 5) : QString()),
                                reportLine("p9", 2, 12.5, 0)};
    lines[0].discount = n % 4 == 0 ? 7.25 : 0;
    Bill bill = reportBill(id, DateTime::local(year, month, day, 9 + n % 10).toUtc(), lines, mode, paidShare);
    bill.billType = billType;
    bill.customerGstin = gstin;
    bill.invoiceNumber = QStringLiteral("INV-%1").arg(n);
    // Every fifth bill has no name and only every third has a phone, so there are customers known
    // by both, by either one and by neither.
    if (n % 5) bill.customerName = QStringLiteral("Customer %1").arg(n % 6);
    if (n % 3 == 0) bill.customerPhone = QStringLiteral("98765%1").arg(n % 4);
    bill.notes = "kept out of the reports";
    // Takes the discount set above into the totals. Status and deletion are put on afterwards, so
    // they are stored just as given.
    bill = bill.recalculated();
    bill.status = status;
    bill.isDeleted = deleted;
    runTask(embedded->doc("businesses/b1/bills/" + id).set(bill.toFirestoreJson()));
  }

  int n = 0;
  // 60 days, so the previous period starts on 3 December 2023 and the bills seeded on 1 December
  // belong to neither period. The fixture's zone is already set when these local times are made.
  const ReportFilter f{DateTime::local(2024, 2, 1).toUtc(), DateTime::local(2024, 4, 1).toUtc(), "sales", "b1"};
  // "p2" has a blank category and no cost. The bills also sell "p3" and "p9", which have no
  // details at all.
  const ProductDetailsMap details{{"p0", {"Grocery", QString("https://img.example/p0.png"), 40}},
                                  {"p1", {"Dairy", std::nullopt, 70.5}},
                                  {"p2", {"", std::nullopt, 0}}};
  BusinessProfile profile;
};

TEST_F(ReportFiguresTest, LeanBillsGiveTheFiguresOfTheFullRead) {
  // The old read: every stored field, every bill recalculated.
  auto fullRead = [&](const ReportFilter& period) {
    // Asks embedded directly with the conditions the reports go by: not deleted, finalized, start
    // included and end excluded.
    const auto snapshot = runTask(embedded->collection("businesses/b1/bills")
                                      .where("isDeleted", "==", Value(false))
                                      .where("status", "==", Value("finalized"))
                                      .where("createdAt", ">=", Value(period.startDate.toUtc().toTimestamp()))
                                      .where("createdAt", "<", Value(period.endDate.toUtc().toTimestamp()))
                                      .get());
    std::vector<Bill> bills;
    for (const auto& doc : snapshot.docs) {
      ValueMap data = doc.data;
      data.insert("billId", doc.id);
      data.insert("businessId", "b1");
      bills.push_back(Bill::fromJson(data).recalculated());
    }
    return bills;
  };
  auto old = std::make_shared<ReportBillsBundle>();
  // Set by hand as a loaded bundle would carry it; the two bundles must agree in this as well as
  // in their bills.
  old->previousFilter = ReportsQueryService::previousPeriodFilter(f);
  old->bills = asReportBills(fullRead(f));
  old->previousBills = asReportBills(fullRead(old->previousFilter));
  // Guards against two empty sides that would agree without showing anything.
  ASSERT_GT(old->bills.size(), 30u);
  ASSERT_GT(old->previousBills.size(), 10u);

  const auto lean = std::make_shared<const ReportBillsBundle>(runTask(service->loadBillsBundle(ReportRangeCacheKey::of(f))));
  ASSERT_EQ(lean->bills.size(), old->bills.size());
  ASSERT_EQ(lean->previousBills.size(), old->previousBills.size());
  const QString expected = figuresOf(*service, old, f, profile, details);
  // The full read is held against the stored text first, then the lean read against the full one.
  // If only the first fails, the computations have changed; if only the second fails, the reading
  // has.
  EXPECT_EQ(expected.toStdString(), std::string(kFiguresOfTheSeededRange));
  EXPECT_EQ(figuresOf(*service, lean, f, profile, details).toStdString(), expected.toStdString());

  // Without bills the overview and the sales report count the orders.
  ReportOrdersBundle orders;
  // Three orders now and one before, all with default values, so only their number can show in the
  // figures.
  orders.orders.resize(3);
  orders.previousOrders.resize(1);
  // No bills are seeded in this range, and the bundle for it is built empty, without a load.
  const ReportFilter empty{DateTime::local(2025, 2, 1).toUtc(), DateTime::local(2025, 4, 1).toUtc(), "sales", "b1"};
  auto none = std::make_shared<ReportBillsBundle>();
  none->previousFilter = ReportsQueryService::previousPeriodFilter(empty);
  EXPECT_EQ(figuresOf(*service, none, empty, profile, details, orders).toStdString(),
            std::string(kFiguresOfAnEmptyRangeWithOrders));
}

// What the report screens get is the computation over the range's bills; the
// shared load keeps the listed bills without their lines, and the five
// reports of the range read its bills once.
TEST_F(ReportFiguresTest, ScreensGetTheFiguresOfTheirRangeAndTheBillsGo) {
  auto container = makeContainer();
  auto withType = [this](const char* type) {
    // Copies the range and changes only the type, so the five filters select different reports
    // over one shared load.
    ReportFilter typed = f;
    typed.reportType = type;
    return typed;
  };
  // Holds all subscriptions to the end of the test, so that no report is released and loaded again
  // while queries are counted.
  std::vector<Subscription> keep;
  auto overview = container->read(viewReportsOverviewProvider(withType("overview")));
  keep.push_back(container->listen(viewReportsOverviewProvider(withType("overview")), [](const auto&) {}));
  const auto overviewValue = settled(overview);
  ASSERT_TRUE(overviewValue.hasValue()) << overviewValue.errorText().toStdString();
  // Taken once the overview has settled, so the shared load and the overview's own queries are all
  // behind it.
  const int afterFirst = counting->queries;
  auto sales = container->read(salesReportProvider(withType("sales")));
  keep.push_back(container->listen(salesReportProvider(withType("sales")), [](const auto&) {}));
  auto gst = container->read(gstReportProvider(withType("gst")));
  keep.push_back(container->listen(gstReportProvider(withType("gst")), [](const auto&) {}));
  auto payment = container->read(paymentReportProvider(withType("payment")));
  keep.push_back(container->listen(paymentReportProvider(withType("payment")), [](const auto&) {}));
  auto pnl = container->read(profitAndLossReportProvider(withType("profit_loss")));
  keep.push_back(container->listen(profitAndLossReportProvider(withType("profit_loss")), [](const auto&) {}));
  for (bool done : {settled(sales).hasValue(), settled(gst).hasValue(), settled(payment).hasValue(),
                    settled(pnl).hasValue()})
    ASSERT_TRUE(done);
  EXPECT_EQ(counting->queries, afterFirst);  // the four reports after the overview read nothing
  // The figures are shared, yet a report must carry the filter it was asked for and not that of
  // the report that loaded first.
  EXPECT_EQ(sales->state().value().filter.reportType, "sales");
  EXPECT_EQ(gst->state().value().filter, withType("gst"));

  // The same stored text as in the test above, reached here through the providers, with the
  // profile and product details read from the store.
  EXPECT_EQ(figuresText(overview->state().value(), sales->state().value(), gst->state().value(),
                        payment->state().value(), pnl->state().value())
                .toStdString(),
            std::string(kFiguresOfTheSeededRange));

  const SharedReportRangeFigures figures = container->read(reportBillsBundleProvider(ReportRangeCacheKey::of(f))).get();
  // Without this the loop below would pass on an empty list.
  ASSERT_GT(figures->payment.bills.size(), 30u);
  for (const ReportBill& bill : figures->payment.bills) {
    // Once the figures are computed, the lines and phones are no longer needed; keeping them would
    // hold the range's full bills in memory as long as the load lives.
    EXPECT_TRUE(bill.items.empty());
    EXPECT_FALSE(bill.customerPhone.has_value());
  }
}

// The shared figures read the product details too; a product that cannot be
// read fails the reports that use products, not the GST or payment report.
TEST_F(ReportsStoreTest, AnUnreadableProductFailsOnlyTheReportsThatReadProducts) {
  store(reportBill("a", DateTime::local(2024, 3, 5, 10).toUtc(), {reportLine("p1", 2, 50)}));
  // A text where a price belongs. No bill sells this product, so the failure shows that the
  // details are read for the business's products and not just for those sold.
  runTask(embedded->doc("businesses/b1/products/bad").set({{"purchasePrice", "twelve"}, {"isDeleted", false}}));
  auto container = makeContainer();
  // Both reports listen to one range before either has settled, so they share one load in which
  // the bills succeed and the product details fail.
  Subscription keepGst = container->listen(gstReportProvider(march(1, 15, "gst")), [](const auto&) {});
  Subscription keepSales = container->listen(salesReportProvider(march(1, 15, "sales")), [](const auto&) {});
  const auto gst = settled(container->read(gstReportProvider(march(1, 15, "gst"))));
  ASSERT_TRUE(gst.hasValue()) << gst.errorText().toStdString();
  EXPECT_DOUBLE_EQ(gst.value().totalTaxableSales, 100);
  const auto sales = settled(container->read(salesReportProvider(march(1, 15, "sales"))));
  // The failure of the details must survive in the shared load, beside the good GST figures, and
  // reach this report with its own code.
  ASSERT_TRUE(sales.hasError());
  EXPECT_TRUE(sales.errorText().contains("invalid-product-data")) << sales.errorText().toStdString();
}

}  // namespace
}  // namespace zk::test
