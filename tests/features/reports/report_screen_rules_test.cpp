/*
 * Pins the rules behind the report screens: date ranges and filters, chart axes, change badges,
 * labels, stock series and paging. The rules that depend on today or on the local day read an
 * ambient clock and time zone, so those tests install scoped overrides before calling them. The
 * path under test often runs from an option or a pair of days to a UTC filter, and from that
 * filter to buckets, labels or local days again. Active language is shared state too, so tests
 * that switch it put English back when they end.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/localization/app_ui_copy.h"
#include "features/reports/presentation/utils/report_date_range.h"
#include "features/reports/presentation/utils/report_screen_rules.h"
#include "platform/async/virtual_clock.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

// The local day of a test, at noon India time.
struct ReportDay {
  // Noon keeps the instant well inside the local day: 31 March 2024 at 12:00 in India is 06:30 UTC
  // on the same date.
  explicit ReportDay(QDate day)
      : zone("Asia/Kolkata"), clock(QDateTime(day, QTime(12, 0), Qt::LocalTime).toUTC()), scoped(clock) {}
  // Declaration order matters, because members are initialised in this order. The zone has to be
  // in force before the clock's local time is converted to UTC, and the override needs a
  // constructed clock. Destruction runs backwards, so the override ends before the clock it was
  // built on.
  ScopedTimeZone zone;
  VirtualClock clock;
  ScopedClockOverride scoped;
};

// Both ends are inclusive, so a single day is written with the same date twice. Nothing is checked
// or reordered here, which lets the tests pass ranges that lie in the future.
ReportDateRange days(QDate a, QDate b) { return {a, b}; }

TEST(ReportDateRangeRules, PresetsOnEdgeDays) {
  struct Case {
    QDate today;
    ReportRangeOption option;
    ReportDateRange expected;
  };
  const QDate monday(2024, 3, 11);  // a Monday
  // Running periods end today, not at the end of the week or month. Weeks start on Monday, so
  // Sunday the 17th still belongs to the week of the 11th. The first of January checks that
  // yesterday crosses the year, and that the custom option without dates falls back to today.
  const std::vector<Case> cases = {
      {monday, ReportRangeOption::thisWeek, days(monday, monday)},
      {QDate(2024, 3, 14), ReportRangeOption::thisWeek, days(monday, QDate(2024, 3, 14))},
      {QDate(2024, 3, 17), ReportRangeOption::thisWeek, days(monday, QDate(2024, 3, 17))},  // Sunday
      {QDate(2024, 3, 1), ReportRangeOption::thisMonth, days(QDate(2024, 3, 1), QDate(2024, 3, 1))},
      {QDate(2024, 3, 20), ReportRangeOption::thisMonth, days(QDate(2024, 3, 1), QDate(2024, 3, 20))},
      {QDate(2024, 1, 1), ReportRangeOption::yesterday, days(QDate(2023, 12, 31), QDate(2023, 12, 31))},
      {QDate(2024, 1, 1), ReportRangeOption::today, days(QDate(2024, 1, 1), QDate(2024, 1, 1))},
      {QDate(2024, 1, 1), ReportRangeOption::custom, days(QDate(2024, 1, 1), QDate(2024, 1, 1))},
  };
  for (const Case& c : cases) {
    // Rebuilt on each pass, so the zone and clock of one case are gone before the next case sets
    // its own.
    ReportDay day(c.today);
    EXPECT_EQ(reportDateRangeForOption(c.option), c.expected) << c.today.toString(Qt::ISODate).toStdString();
  }
}

TEST(ReportDateRangeRules, SanitizeClipsFutureInvertedAndLongRanges) {
  ReportDay day(QDate(2024, 3, 31));
  // An end in the future is pulled back to today and the start is kept.
  EXPECT_EQ(sanitizeReportDateRange(days(QDate(2024, 3, 20), QDate(2024, 4, 10))),
            days(QDate(2024, 3, 20), QDate(2024, 3, 31)));
  // Clipping the end alone would leave 5 April to 31 March, an inverted range, so the result
  // collapses to today.
  EXPECT_EQ(sanitizeReportDateRange(days(QDate(2024, 4, 5), QDate(2024, 4, 10))),
            days(QDate(2024, 3, 31), QDate(2024, 3, 31)));
  // This range has 456 days counting both ends. The end stays and the start moves forward until
  // 366 days are left.
  EXPECT_EQ(sanitizeReportDateRange(days(QDate(2023, 1, 1), QDate(2024, 3, 31))),
            days(QDate(2023, 4, 1), QDate(2024, 3, 31)));
  EXPECT_EQ(sanitizeReportDateRange(days(QDate(2023, 4, 1), QDate(2024, 3, 31))),
            days(QDate(2023, 4, 1), QDate(2024, 3, 31)));  // exactly 366 days stays
}

TEST(ReportDateRangeRules, Formats) {
  ReportDay day(QDate(2024, 6, 1));
  // A one-day range prints a single date. Within one year the year appears once, at the end;
  // across two years both dates carry theirs.
  EXPECT_EQ(formatReportDateRange(days(QDate(2024, 3, 5), QDate(2024, 3, 5))), "5 Mar 2024");
  EXPECT_EQ(formatReportDateRange(days(QDate(2024, 3, 1), QDate(2024, 3, 15))), "1 Mar - 15 Mar 2024");
  EXPECT_EQ(formatReportDateRange(days(QDate(2023, 12, 20), QDate(2024, 1, 5))), "20 Dec 2023 - 5 Jan 2024");
}

TEST(ReportDateRangeRules, FilterUnderIndiaAndItsInverse) {
  ReportDay day(QDate(2024, 6, 1));
  const auto range = days(QDate(2024, 3, 1), QDate(2024, 3, 15));
  const ReportFilter f = buildReportFilter("b1", range, ReportRangeOption::custom, "sales");
  // The filter holds UTC instants, with an exclusive end. Midnight of 1 March in India is 18:30
  // UTC on 29 February, and the end is the midnight that follows 15 March, so the whole last day
  // is covered.
  EXPECT_EQ(f.startDate, DateTime::utc(2024, 2, 29, 18, 30));
  EXPECT_EQ(f.endDate, DateTime::utc(2024, 3, 15, 18, 30));
  EXPECT_EQ(f.reportType, "sales");
  EXPECT_EQ(f.businessId, "b1");
  // The way back has to turn the exclusive end into the last included day; otherwise the range
  // would grow by a day on each round trip.
  EXPECT_EQ(reportFilterToLocalRange(f), range);
  // Without an explicit range the option decides. Today is 1 June, so this month is one day long.
  const ReportFilter month = buildReportFilter("b1", std::nullopt, ReportRangeOption::thisMonth, "gst");
  EXPECT_EQ(reportFilterToLocalRange(month), days(QDate(2024, 6, 1), QDate(2024, 6, 1)));
}

TEST(ReportDateRangeRules, DaysAcrossAClockChangeStayWholeDays) {
  // ReportDay is tied to India, which has no clock change in this period, so the same three
  // objects are set up by hand in the same order.
  ScopedTimeZone zone("Europe/London");
  VirtualClock clock(QDateTime(QDate(2024, 4, 10), QTime(12, 0), Qt::UTC));
  ScopedClockOverride scoped(clock);
  const auto range = days(QDate(2024, 3, 30), QDate(2024, 3, 31));  // the clocks go forward on the 31st
  const ReportFilter f = buildReportFilter("b1", range, ReportRangeOption::custom, "sales");
  // The 31st has 23 hours here. Adding 24 hours to its midnight would give 00:00 UTC on 1 April,
  // which is 01:00 in London, so day ends must come from calendar dates.
  EXPECT_EQ(f.endDate, DateTime::utc(2024, 3, 31, 23, 0));  // local midnight of 1 April
  EXPECT_EQ(reportFilterToLocalRange(f), range);
  const auto buckets = _reportBuckets(f);
  ASSERT_EQ(buckets.size(), 2u);
  EXPECT_EQ(buckets[1].start.date(), QDate(2024, 3, 31));
  EXPECT_EQ(buckets[1].end.date(), QDate(2024, 4, 1));
  EXPECT_EQ(buckets[1].end.time(), QTime(0, 0));
}

TEST(ReportChartRules, BoundsStepsAndCompactNumbers) {
  // The third number is the grid step, a quarter of the top: 9000 / 4 = 2250. Small peaks such as
  // 0.4 and 5 share a top of 10, which keeps the axis from collapsing.
  EXPECT_EQ(_chartBounds(7300, 0), (_YAxisBounds{0, 9000, 2250}));
  EXPECT_EQ(_chartBounds(250'000, 0), (_YAxisBounds{0, 300'000, 75'000}));
  EXPECT_EQ(_chartBounds(0.4, 0), (_YAxisBounds{0, 10, 2.5}));
  EXPECT_EQ(_chartBounds(5, 0), (_YAxisBounds{0, 10, 2.5}));
  // A negative low makes the axis symmetric around zero. The step is still a quarter of the top,
  // so there are eight steps in total.
  EXPECT_EQ(_chartBounds(3000, -1200), (_YAxisBounds{-4000, 4000, 1000}));
  EXPECT_EQ(_xInterval(30), 6);
  EXPECT_EQ(_xInterval(6), 1);
  // Labels fall on multiples of the step, and the last point is added even when it is off the
  // grid: 29 follows 24 by five, not six.
  EXPECT_EQ(_bottomLabelIndexes(30, _xInterval(30)), (std::vector<int>{0, 6, 12, 18, 24, 29}));
  EXPECT_EQ(_bottomLabelIndexes(6, _xInterval(6)), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  struct Case {
    double value;
    const char* text;
  };
  // L stands for lakh, 100,000. The unit is chosen before rounding, so 99,999 stays in thousands
  // and reads 100K instead of 1L. A value that rounds to zero loses its minus sign.
  for (const Case& c : std::vector<Case>{{-250'000, "-2.5L"},
                                         {99'999, "100K"},
                                         {0, "0"},
                                         {150'000, "1.5L"},
                                         {12'345, "12K"},
                                         {1'500, "2K"},
                                         {2'500, "3K"},  // halves away from zero, never to even
                                         {499.6, "500"},
                                         {-0.4, "0"}})
    EXPECT_EQ(_compactNumber(c.value), c.text) << c.value;
}

TEST(ReportMetricRules, ChangesColoursAndTexts) {
  using V = ReportMetricVariant;
  // The current value comes first, then the previous one. Zero against zero is no change, and
  // growth from zero counts as 100 percent.
  EXPECT_EQ(reportMetricChange(V::sales, 0, 0), 0);
  EXPECT_EQ(reportMetricChange(V::sales, 250, 0), 100);
  // With a previous value of -10, the gst variant reports 100, while sales and payments divide by
  // the signed value: (5 + 10) / -10 gives -150.
  EXPECT_EQ(reportMetricChange(V::gst, 5, -10), 100);
  EXPECT_EQ(reportMetricChange(V::sales, 5, -10), -150);
  EXPECT_EQ(reportMetricChange(V::payments, 5, -10), -150);
  struct Case {
    V variant;
    double change;
    bool lowerIsBetter;
    bool rise;
    // Six hex digits carry no alpha. QColor built from a QRgb is opaque, so the comparison still
    // works.
    QRgb color;
    const char* text;
  };
  // Direction and colour follow the raw change, not the rounded text: -0.04 prints as 0.0% but is
  // still a red fall, while an exact zero counts as a rise. Where lower is better the two colours
  // swap. The text drops the sign, and profit and loss adds an arrow in its place. 12.25 is exact
  // in binary, so 12.3% shows that halves round away from zero.
  const std::vector<Case> cases = {
      {V::sales, 0, false, true, 0x16A34A, "0.0%"},
      {V::sales, 0, true, true, 0xDC2626, "0.0%"},
      {V::sales, -150, false, false, 0xDC2626, "150.0%"},
      {V::sales, -0.04, false, false, 0xDC2626, "0.0%"},
      {V::sales, 20, true, true, 0xDC2626, "20.0%"},
      {V::sales, -12.34, false, false, 0xDC2626, "12.3%"},
      {V::payments, 20, true, true, 0x10B981, "20.0%"},  // no swap on the payments screen
      {V::gst, 100, false, true, 0x16A34A, "100.0%"},
      {V::inventory, 100, true, true, 0xEF4444, "100.0% "},
      {V::profitAndLoss, 0, true, true, 0xEF4444, "↑ 0.0%"},
      {V::profitAndLoss, -5, true, false, 0x22C55E, "↓ 5.0%"},
      {V::sales, 12.25, false, true, 0x16A34A, "12.3%"},
  };
  for (const Case& c : cases) {
    const auto view = reportMetricChangeView(c.variant, c.change, c.lowerIsBetter);
    EXPECT_EQ(view.rise, c.rise) << c.change;
    EXPECT_EQ(view.color, QColor(c.color)) << c.change;
    EXPECT_EQ(view.text, QString::fromUtf8(c.text)) << c.change;
  }
}

TEST(ReportMetricRules, ComparisonLabels) {
  using O = ReportRangeOption;
  const DateTime march = DateTime::utc(2024, 2, 29, 18, 30);  // this month on 10 March, India
  // January has to wrap round to December instead of producing month zero.
  const DateTime january = DateTime::utc(2023, 12, 31, 18, 30);
  EXPECT_EQ(_getPreviousPeriodLabel(O::thisMonth, march), "vs Feb");
  EXPECT_EQ(_getPreviousPeriodLabel(O::thisMonth, january), "vs Dec");
  EXPECT_EQ(_getPreviousPeriodLabel(O::yesterday, march), "vs Day Before");
  EXPECT_EQ(_getPreviousPeriodLabel(O::thisWeek, march), "vs Prev Week");
  // The sales helper words the same option differently from the helper above, so the two are not
  // interchangeable.
  EXPECT_EQ(salesComparisonLabel(O::yesterday), "vs Prev Day");
  EXPECT_EQ(salesComparisonLabel(O::custom), "vs Prev Period");
  // A month outside the calendar gives empty text.
  EXPECT_EQ(_getMonthName(13), "");
}

TEST(ReportHomeRules, ComparisonPeriodTextAndAvatars) {
  struct Case {
    ReportDateRange range;
    const char* text;
  };
  // Here n is the number of days from start to end, one less than the days covered. A full
  // calendar month is recognised before the length is looked at: all of February has n = 28 yet
  // names January. 1 to 15 March also starts on the first but is judged by length, as it stops
  // short of the month's end.
  const std::vector<Case> cases = {
      {days(QDate(2024, 1, 1), QDate(2024, 1, 31)), "vs Dec 2023"},
      {days(QDate(2024, 3, 1), QDate(2024, 3, 1)), "vs yesterday"},    // n = 0
      {days(QDate(2024, 3, 1), QDate(2024, 3, 5)), "vs last week"},    // n = 4
      {days(QDate(2024, 3, 1), QDate(2024, 3, 8)), "vs last week"},    // n = 7
      {days(QDate(2024, 3, 1), QDate(2024, 3, 9)), "vs last month"},   // n = 8
      {days(QDate(2024, 3, 1), QDate(2024, 3, 15)), "vs last month"},  // n = 14
      {days(QDate(2024, 1, 10), QDate(2024, 2, 19)), "vs previous period"},  // n = 40
      {days(QDate(2024, 2, 1), QDate(2024, 2, 29)), "vs Jan 2024"},
  };
  for (const Case& c : cases) EXPECT_EQ(getComparisonPeriodText(c.range), c.text) << c.text;
  // Text and background colours are picked separately from the same initials, and the two must
  // stay a matching pair.
  EXPECT_EQ(getCustomerAvatarTextColor("AB"), QColor(0xE65100));
  EXPECT_EQ(getCustomerAvatarBgColor("AB"), QColor(0xFFF3E0));
  EXPECT_EQ(customerAvatarIndex(""), 0);
  // The arrow carries the sign, so the number is printed without one.
  EXPECT_EQ(reportArrowChangeText(-4), QString::fromUtf8("↓ 4.0%"));
}

// The dates of the report screens in both languages: month names from the date helper, and in
// Hindi the compared period before its "vs".
TEST(ReportDateTexts, FollowTheChosenLanguage) {
  ScopedTimeZone zone("Asia/Kolkata");
  // Restoring in a destructor covers every way out of the test. Without it, later tests that
  // expect English texts would run in Hindi.
  struct English {
    ~English() { AppUiCopy::setActiveLocale(QLocale(QLocale::English)); }
  } restore;
  using O = ReportRangeOption;
  // This is midnight of 1 March in India. Read as UTC it would still be February, and the label
  // would name January.
  const DateTime march = DateTime::utc(2024, 2, 29, 18, 30);
  const struct {
    // Each text is a callable so that it is built after the language switch inside the loop.
    // Stored strings would all keep the language active when the table was made.
    std::function<QString()> text;
    const char* english;
    const char* hindi;
  } cases[] = {
      {[&] { return _getPreviousPeriodLabel(O::thisMonth, march); }, "vs Feb", "फ़र॰ से तुलना"},
      {[] { return getComparisonPeriodText(days(QDate(2024, 1, 1), QDate(2024, 1, 31))); }, "vs Dec 2023",
       "दिस॰ 2023 से तुलना"},
      {[] { return formatReportDateRange(days(QDate(2024, 3, 1), QDate(2024, 3, 7))); }, "1 Mar - 7 Mar 2024",
       "1 मार्च - 7 मार्च 2024"},
      {[] { return formatReportDateRange(days(QDate(2023, 12, 30), QDate(2024, 1, 2))); },
       "30 Dec 2023 - 2 Jan 2024", "30 दिस॰ 2023 - 2 जन॰ 2024"},
      {[] { return _dateLabel(DateTime::utc(2026, 12, 15, 20, 0)); }, "16 Dec", "16 दिस॰"},  // the local day
  };
  for (const char* language : {"en", "hi"}) {
    AppUiCopy::setActiveLocale(QString::fromLatin1(language));
    for (const auto& c : cases)
      EXPECT_EQ(c.text(), QString::fromUtf8(language[0] == 'h' ? c.hindi : c.english)) << language << " " << c.english;
  }
}

TEST(ReportCategoryRules, ProductFormLabelsInEitherLanguage) {
  struct English {
    ~English() { AppUiCopy::setActiveLocale(QLocale(QLocale::English)); }
  } restore;
  // Ids are trimmed before lookup. An empty id and the Others bucket differ in English but share
  // one Hindi word. An id without a known label is turned into title case from its underscores and
  // reads the same in both languages.
  const struct {
    const char* category;
    const char* english;
    const char* hindi;
  } cases[] = {
      {"kirana", "Kirana", "किराना"},
      {"grocery", "Grocery", "ग्रॉसरी"},  // an id older records carry
      {" medical ", "Medical", "मेडिकल"},
      {"", "Other", "अन्य"},
      {"Others", "Others", "अन्य"},  // the reports' bucket of products without one
      {"home_decor", "Home Decor", "Home Decor"},
  };
  for (const char* language : {"en", "hi"}) {
    AppUiCopy::setActiveLocale(QString::fromLatin1(language));
    for (const auto& c : cases)
      EXPECT_EQ(AppUiCopy::active(reportCategoryLabel(QString::fromUtf8(c.category))),
                QString::fromUtf8(language[0] == 'h' ? c.hindi : c.english))
          << language << " " << c.category;
  }
}

TEST(ReportPaymentRules, InitialsFiltersAndChips) {
  // Two words give their first letters, a single word its first two. Outer spaces are ignored, and
  // a blank name falls back to C.
  EXPECT_EQ(_getInitials("asha devi"), "AD");
  EXPECT_EQ(_getInitials("  Ravi  "), "RA");
  EXPECT_EQ(_getInitials("R"), "R");
  EXPECT_EQ(_getInitials("   "), "C");
  EXPECT_EQ(_getInitials("Anonymous"), "AN");
  // Credit is neither cash, UPI nor bank, so this bill lands under Other, and being unpaid it also
  // passes Pending.
  ReportBill credit;
  credit.paymentMode = "credit";
  credit.paymentStatus = "unpaid";
  credit.dueAmount = 50;
  EXPECT_EQ(paymentModeLabel(credit.paymentMode), "CREDIT");
  EXPECT_EQ(paymentModeLabel("bank_transfer"), "Bank Transfer");
  for (const char* f : {"All", "Pending", "Other"}) EXPECT_TRUE(paymentFilterPasses(f, credit)) << f;
  for (const char* f : {"Cash", "UPI", "Bank"}) EXPECT_FALSE(paymentFilterPasses(f, credit)) << f;
  EXPECT_EQ(paymentBillStatusChip(credit).text, "Unpaid");
  // Money still due outweighs the stored status: a bill marked paid with 1 outstanding shows
  // Pending until the due amount reaches zero.
  ReportBill partial;
  partial.paymentStatus = "paid";
  partial.dueAmount = 1;
  EXPECT_EQ(paymentBillStatusChip(partial).text, "Pending");
  partial.dueAmount = 0;
  EXPECT_EQ(paymentBillStatusChip(partial).text, "Paid");
  // The sales chip says Pending for a status that the payments chip shows as Unpaid.
  EXPECT_EQ(salesBillStatusChip("unpaid").text, "Pending");
  EXPECT_EQ(salesBillStatusChip("partial").text, "Partial");
}

TEST(ReportGstRules, StatusAxisAndScale) {
  EXPECT_EQ(gstInvoiceStatus("partial"), "Due Soon");
  // Nothing records a filed return: a paid bill is paid, never "Filed".
  EXPECT_EQ(gstInvoiceStatus("paid"), "Paid");
  EXPECT_EQ(gstInvoiceStatusBadge("paid").text, "Paid");
  EXPECT_EQ(gstInvoiceStatus("unpaid"), "Pending");
  EXPECT_EQ(_compactCurrencyAxis(0), QString::fromUtf8("₹0"));
  EXPECT_EQ(_compactCurrencyAxis(250'000), QString::fromUtf8("₹2.5L"));
  EXPECT_EQ(_compactCurrencyAxis(45'000), QString::fromUtf8("₹45K"));
  EXPECT_EQ(_compactCurrencyAxis(2'500), QString::fromUtf8("₹3K"));
  EXPECT_EQ(_compactCurrencyAxis(750), QString::fromUtf8("₹750"));
  // The top is the peak plus 15 percent, with the peak taken as at least 1000. So 800 and an empty
  // list both give 1150, and 20,000 gives 23,000.
  EXPECT_EQ(gstTrendMaxY({{DateTime(), 800}}), 1150);
  EXPECT_EQ(gstTrendMaxY({{DateTime(), 20'000}}), 23'000);
  EXPECT_EQ(gstTrendMaxY({}), 1150);
  // Seven points over five give 1.4. Two points would give 0.4, so the interval is held at 1.
  EXPECT_DOUBLE_EQ(gstTrendLabelInterval(7), 1.4);
  EXPECT_EQ(gstTrendLabelInterval(2), 1);
  // On the last day of the year this month spans all 31 days, and the other 2024 ranges do not
  // reach into the future. Bucket size then follows length: 31 days are daily, 61 weekly and 366
  // monthly.
  ReportDay day(QDate(2024, 12, 31));
  EXPECT_EQ(reportTrendBucketLabel(buildReportFilter("b1", std::nullopt, ReportRangeOption::thisMonth, "gst")),
            "Daily");
  EXPECT_EQ(reportTrendBucketLabel(buildReportFilter("b1", days(QDate(2024, 9, 1), QDate(2024, 10, 31)),
                                                     ReportRangeOption::custom, "gst")),
            "Weekly");
  EXPECT_EQ(reportTrendBucketLabel(buildReportFilter("b1", days(QDate(2024, 1, 1), QDate(2024, 12, 31)),
                                                     ReportRangeOption::custom, "gst")),
            "Monthly");
  EXPECT_TRUE(isPaidStatus("PAID"));
  EXPECT_FALSE(isPaidStatus("partial"));
}

TEST(ReportInventoryRules, BucketsSeriesAndHealth) {
  ReportDay day(QDate(2024, 12, 31));
  auto filterOf = [](QDate a, QDate b) { return buildReportFilter("b1", days(a, b), ReportRangeOption::custom, "inventory"); };
  EXPECT_EQ(_reportBuckets(filterOf(QDate(2024, 3, 1), QDate(2024, 3, 31))).size(), 31u);
  // One day more than the daily limit switches to weeks: four full weeks take 28 days and the last
  // bucket holds the remaining 4.
  const auto weekly = _reportBuckets(filterOf(QDate(2024, 3, 1), QDate(2024, 4, 1)));  // 32 days
  ASSERT_EQ(weekly.size(), 5u);
  EXPECT_EQ(weekly[4].start.date().daysTo(weekly[4].end.date()), 4);
  // Monthly buckets follow the calendar, so the first is cut short at 1 February. The last ends at
  // the filter's exclusive end, the day after 13 July.
  const auto monthly = _reportBuckets(filterOf(QDate(2024, 1, 15), QDate(2024, 7, 13)));  // 181 days
  ASSERT_GE(monthly.size(), 2u);
  EXPECT_EQ(monthly[0].end.date(), QDate(2024, 2, 1));
  EXPECT_EQ(monthly.back().end.date(), QDate(2024, 7, 14));

  InventoryReport report;
  report.filter = filterOf(QDate(2024, 3, 1), QDate(2024, 3, 2));
  auto movement = [](const char* type, std::int64_t quantity, QDateTime at) {
    StockMovement m;
    m.type = type;
    m.quantity = quantity;
    m.createdAt = DateTime(at);
    return m;
  };
  const QDateTime day1(QDate(2024, 3, 1), QTime(10, 0), Qt::LocalTime);
  const QDateTime day2start(QDate(2024, 3, 2), QTime(0, 0), Qt::LocalTime);  // a bucket's end is the next one's
  // The sign of an adjustment decides its series: 5 goes in and -3 goes out as 3. A sale counts as
  // out although its quantity is positive. The unknown type adds to neither series, or day one
  // would not stay at 5 and 3. The sale at midnight belongs to the second day.
  report.stockMovements = {movement("adjustment", 5, day1), movement("adjustment", -3, day1),
                           movement("adjustment", 0, day1), movement("sale", 2, day2start),
                           movement("mystery", 9, day1)};
  const auto series = _stockMovementSeries(report);
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[0].label, "Stock In");
  EXPECT_EQ(series[0].points[0].value, 5);
  EXPECT_EQ(series[1].points[0].value, 3);
  EXPECT_EQ(series[1].points[1].value, 2);
  EXPECT_EQ(stockMovementBadge("mystery").text, "Adjustment");

  // The low-stock count of 3 includes the one product that is out, so the split is 10 - 3 = 7
  // healthy, 3 - 1 = 2 low and 1 out.
  const auto health = stockHealthSplit(10, 3, 1);
  EXPECT_EQ(health[0].count, 7);
  EXPECT_DOUBLE_EQ(health[0].share, 0.7);
  EXPECT_EQ(health[1].count, 2);
  EXPECT_EQ(health[2].count, 1);
  // No product records an expiry date, so no row claims a count of expiring stock.
  ASSERT_EQ(health.size(), 3u);
  for (const auto& row : health) EXPECT_NE(row.label, "Expiring Soon");
  // An empty catalogue must give zero shares instead of dividing by zero.
  for (const auto& row : stockHealthSplit(0, 0, 0)) EXPECT_EQ(row.share, 0);

  // The text comes from new stock minus previous stock, not from the type or quantity: this sale
  // of 3 reads +2 once the new stock is 12. Zero has no sign, and a null product falls back to
  // units.
  StockMovement sale = movement("sale", 3, day1);
  sale.previousStock = 10;
  sale.newStock = 7;
  Product pieces;
  pieces.unit = "pcs";
  EXPECT_EQ(stockMovementChangeText(sale, &pieces), "-3 pcs");
  sale.newStock = 10;
  EXPECT_EQ(stockMovementChangeText(sale, nullptr), "0 units");
  sale.newStock = 12;
  EXPECT_EQ(stockMovementChangeText(sale, &pieces), "+2 pcs");
}

TEST(ReportEntriesRules, PagingAndRangeLabels) {
  // Pages hold ten rows and are numbered from zero, as is firstIndex, while from and to are the
  // one-based numbers a reader sees. Row 11 is thus alone on page 1.
  const EntriesPage second = entriesPage(11, 1);
  EXPECT_EQ(second.pages, 2);
  EXPECT_EQ(second.page, 1);
  EXPECT_EQ(second.firstIndex, 10);
  EXPECT_EQ(second.rowCount, 1);
  EXPECT_EQ(second.from, 11);
  EXPECT_EQ(second.to, 11);
  const EntriesPage ten = entriesPage(10, 0);
  EXPECT_EQ(ten.pages, 1);
  EXPECT_EQ(ten.from, 1);
  EXPECT_EQ(ten.to, 10);
  // With no rows the requested page drops to 0, and from is 0 as well, so no first row is claimed.
  const EntriesPage none = entriesPage(0, 3);
  EXPECT_EQ(none.pages, 0);
  EXPECT_EQ(none.page, 0);
  EXPECT_EQ(none.from, 0);
  EXPECT_EQ(entriesPage(11, 7).page, 1);  // clamped

  ReportDay day(QDate(2024, 3, 14));
  // No explicit range is passed, so the filter's dates come from the option and the pinned day.
  // Today and this week print those dates, this month names the month, and custom has no label.
  auto label = [](ReportRangeOption o) {
    return _optionRangeLabel(o, buildReportFilter("b1", std::nullopt, o, "profitAndLoss"));
  };
  EXPECT_EQ(label(ReportRangeOption::today), "Today (14 Mar 2024)");
  EXPECT_EQ(label(ReportRangeOption::thisWeek), "This week (11 Mar - 14 Mar)");
  EXPECT_EQ(label(ReportRangeOption::thisMonth), "This month (March 2024)");
  EXPECT_EQ(label(ReportRangeOption::custom), "");
}

}  // namespace
}  // namespace zk::test
