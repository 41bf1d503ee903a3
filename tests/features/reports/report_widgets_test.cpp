/*
 * Drives the report date selector, drag calendar, range picker, charts and small controls as real
 * Qt widgets and reads the results through accessors and named child objects. Tests that depend on
 * today build a WidgetDay first, so zone and clock are fixed before a widget computes its dates.
 * Chart input comes from points(), which dates bare numbers as consecutive days, and seriesCount()
 * tells what a chart draws. Language and theme are shared by the whole application, so tests that
 * switch them hold a local object whose destructor puts English or light mode back. Size checks
 * show the widget and run the event loop before reading the layout.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QChart>
#include <QLabel>
#include <QMenu>
#include <QPieSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QLineSeries>
#include <QValueAxis>
#include <QtTest/QTest>

#include "core/localization/app_language_switch.h"
#include "core/theme/app_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/modal_overlay.h"
#include "modules/charts/report_chart_widgets.h"
#include "features/reports/presentation/widgets/report_controls.h"
#include "features/reports/presentation/widgets/report_date_range_selector.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/task_runner.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

// Fixes "now" at local noon on the given day for as long as the object lives. Noon in this zone is
// 06:30 UTC, so the UTC instant falls on the same calendar day.
struct WidgetDay {
  explicit WidgetDay(QDate day)
      : zone("Asia/Kolkata"), clock(QDateTime(day, QTime(12, 0), Qt::LocalTime).toUTC()), scoped(clock) {}
  // Declaration order matters. The zone has to be in force when the clock's initialiser converts
  // Qt::LocalTime to UTC, and the clock has to exist before the override refers to it. Destruction
  // runs in reverse, so the override goes before its clock.
  ScopedTimeZone zone;
  VirtualClock clock;
  ScopedClockOverride scoped;
};

// Gives value i the date 1 March 2024 plus i days, so points({5, 7}) covers 1 and 2 March. The day
// number is not carried into April, which limits the input to 31 values.
std::vector<ReportTrendPoint> points(const std::vector<double>& values) {
  std::vector<ReportTrendPoint> out;
  for (std::size_t i = 0; i < values.size(); ++i)
    out.push_back({DateTime::local(2024, 3, 1 + static_cast<int>(i)), values[i]});
  return out;
}

// Looks at series added to the chart itself, so the boundary line inside an area series is not
// counted unless it was added too. Scatter and line series are siblings under QXYSeries, and
// neither cast matches the other.
template <typename T>
int seriesCount(QChart* chart) {
  int n = 0;
  for (QAbstractSeries* s : chart->series())
    if (qobject_cast<T*>(s)) ++n;
  return n;
}

TEST(ReportDateRangeSelectorTest, OfflineDisablesPresetsCallBackAndCompactHidesTheRange) {
  WidgetDay day(QDate(2024, 3, 14));
  std::vector<ReportRangeSelection> calls;
  ReportDateRangeSelector offline(ReportRangeOption::thisMonth, std::nullopt, true, false,
                                  [&](ReportRangeSelection s) { calls.push_back(s); });
  EXPECT_FALSE(offline.button()->isEnabled());
  // Called directly, past the disabled button, so the refusal has to sit in selectRange as well as
  // in the button state.
  offline.selectRange(ReportRangeOption::today);
  EXPECT_TRUE(calls.empty());

  ReportDateRangeSelector online(ReportRangeOption::thisMonth, std::nullopt, false, false,
                                 [&](ReportRangeSelection s) { calls.push_back(s); });
  EXPECT_TRUE(online.button()->isEnabled());
  // The month runs up to today, 14 March, and not to 31 March.
  EXPECT_EQ(online.rangeText(), "1 Mar - 14 Mar 2024");
  EXPECT_NE(online.findChild<QLabel*>("reportDateRangeText"), nullptr);
  EXPECT_EQ(online.button()->toolTip(), "Select report date range");
  EXPECT_EQ(online.menu()->actions().size(), 5);
  online.selectRange(ReportRangeOption::thisMonth);  // the current preset again
  // Both selectors append to the same vector, so one entry also shows that the offline one stayed
  // silent. The assert guards the indexing below.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].option, ReportRangeOption::thisMonth);
  // A preset is reported by its option alone. The dates are filled in for a custom choice, as the
  // next test checks.
  EXPECT_FALSE(calls[0].range.has_value());

  ReportDateRangeSelector compact(ReportRangeOption::today, std::nullopt, false, true, [](ReportRangeSelection) {});
  // findChild also finds hidden children, so a null result means the compact form has no such
  // label at all.
  EXPECT_EQ(compact.findChild<QLabel*>("reportDateRangeText"), nullptr);
}

TEST(ReportDateRangeSelectorTest, CustomAppliedOrCancelled) {
  WidgetDay day(QDate(2024, 3, 14));
  QWidget window;
  window.resize(900, 800);
  window.show();
  std::vector<ReportRangeSelection> calls;
  auto* selector = new ReportDateRangeSelector(ReportRangeOption::thisMonth, std::nullopt, false, false,
                                               [&](ReportRangeSelection s) { calls.push_back(s); }, &window);
  selector->selectRange(ReportRangeOption::custom);
  ModalOverlay* overlay = nullptr;
  // The overlay does not have to exist when selectRange returns. The lambda stores the pointer as
  // it polls, so overlay is set once the wait succeeds.
  ASSERT_TRUE(waitUntil([&] { return (overlay = ModalOverlay::topOverlay(&window)) != nullptr; }));
  auto* dialog = overlay->findChild<PremiumDateRangePickerDialog*>();
  ASSERT_NE(dialog, nullptr);
  // The picker starts from the dates the current preset stands for, here the month up to today.
  EXPECT_EQ(dialog->tempRange(), (ReportDateRange{QDate(2024, 3, 1), QDate(2024, 3, 14)}));
  QTest::mouseClick(overlay->findChild<QPushButton*>("rangePickerCancel"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(calls.empty());

  selector->selectRange(ReportRangeOption::custom);
  // The cancelled overlay may still be on top while it closes. Without the isFinished check the
  // wait could end on it, and the taps below would go to the old dialog.
  ASSERT_TRUE(waitUntil([&] {
    overlay = ModalOverlay::topOverlay(&window);
    return overlay && !overlay->isFinished();
  }));
  dialog = overlay->findChild<PremiumDateRangePickerDialog*>();
  // Two plain taps: the first replaces 1 to 14 March with the single day 5, the second extends
  // that to 10.
  dialog->calendar()->handleInteraction(QDate(2024, 3, 5), false, false);
  dialog->calendar()->handleInteraction(QDate(2024, 3, 10), false, false);
  QTest::mouseClick(overlay->findChild<QPushButton*>("rangePickerApply"), Qt::LeftButton);
  // The choice may reach the callback after the click has returned, so wait for it before reading
  // calls[0].
  ASSERT_TRUE(waitUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls[0].option, ReportRangeOption::custom);
  EXPECT_EQ(*calls[0].range, (ReportDateRange{QDate(2024, 3, 5), QDate(2024, 3, 10)}));
}

TEST(PremiumDragCalendarTest, RowsTapsDragsAndHitTest) {
  WidgetDay day(QDate(2024, 3, 14));
  std::vector<ReportDateRange> changes;
  PremiumDragCalendar calendar({QDate(2023, 4, 1), QDate(2024, 3, 31)},
                               [&](ReportDateRange r) { changes.push_back(r); });
  // The calendar opens on the month where the range starts, not on the month of its end or of
  // today.
  EXPECT_EQ(calendar.currentMonth(), QDate(2023, 4, 1));
  EXPECT_TRUE(calendar.canGoForward());
  PremiumDragCalendar current({QDate(2024, 3, 2), QDate(2024, 3, 3)}, {});
  EXPECT_FALSE(current.canGoForward());
  // Today's month is the last one that can be shown, so nextMonth leaves March in place.
  current.nextMonth();
  EXPECT_EQ(current.currentMonth(), QDate(2024, 3, 1));

  // Weeks run from Sunday to Saturday. The number of rows is leading blanks plus days in the
  // month, divided by seven and rounded up: March 2025 has 6 + 31 = 37 cells and needs 6 rows,
  // February 2015 has 0 + 28 and needs 4.
  struct Month {
    QDate first;
    int leading;
    int weeks;
  };
  // 1 Sep 2024 is a Sunday; 1 Jun 2024 a Saturday (30 days) and 1 Mar 2025 a Saturday (31 days);
  // Feb 2015 starts on a Sunday in a common year.
  for (const Month& m : std::vector<Month>{{QDate(2024, 9, 1), 0, 5}, {QDate(2025, 3, 1), 6, 6}, {QDate(2015, 2, 1), 0, 4}}) {
    PremiumDragCalendar c({m.first, m.first}, {});
    EXPECT_EQ(c.leading(), m.leading) << m.first.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(c.weeks(), m.weeks) << m.first.toString(Qt::ISODate).toStdString();
    // Cells count from zero and include the leading blanks, so the 1st sits at index leading.
    EXPECT_EQ(c.dayOfCell(m.leading), m.first);
  }

  PremiumDragCalendar march({QDate(2024, 3, 1), QDate(2024, 3, 1)}, [&](ReportDateRange r) { changes.push_back(r); });
  const auto tap = [&](int d) { march.handleInteraction(QDate(2024, 3, d), false, false); };
  // Going back from 10 to 5 gives the single day 5, not 5 to 10. A later tap then completes the
  // range at 10, and a tap on a completed range starts over, so 12 stands alone.
  tap(10);
  tap(5);
  EXPECT_EQ(march.range(), (ReportDateRange{QDate(2024, 3, 5), QDate(2024, 3, 5)}));
  tap(10);
  EXPECT_EQ(march.range(), (ReportDateRange{QDate(2024, 3, 5), QDate(2024, 3, 10)}));
  tap(12);
  EXPECT_EQ(march.range(), (ReportDateRange{QDate(2024, 3, 12), QDate(2024, 3, 12)}));
  // The first flag starts a drag and fixes its anchor, the second moves the other end. Dragging
  // from 13 back to 7 yields 7 to 13, so start never comes after end.
  march.handleInteraction(QDate(2024, 3, 13), true, false);  // dragged backwards
  march.handleInteraction(QDate(2024, 3, 7), false, true);
  EXPECT_EQ(march.range(), (ReportDateRange{QDate(2024, 3, 7), QDate(2024, 3, 13)}));
  // With today on the 14th, the move to the 15th changes nothing and the range keeps the end it
  // had reached.
  march.handleInteraction(QDate(2024, 3, 13), true, false);
  march.handleInteraction(QDate(2024, 3, 14), false, true);
  march.handleInteraction(QDate(2024, 3, 15), false, true);  // tomorrow: ignored
  EXPECT_EQ(march.range(), (ReportDateRange{QDate(2024, 3, 13), QDate(2024, 3, 14)}));

  const QDate first(2024, 3, 1);  // a Friday: leading 5
  // A position above the grid gives no day, whereas one below it still maps to a date, as the last
  // case shows.
  EXPECT_EQ(PremiumDragCalendar::dayAt(first, 0, -1, 350), std::nullopt);
  EXPECT_EQ(PremiumDragCalendar::dayAt(first, 10, 10, 0), std::nullopt);  // no width yet
  // A width of 350 makes columns of 50, so x = 251 is column 5 in row 0. Cell 5 minus 5 leading
  // blanks is offset 0, the 1st.
  EXPECT_EQ(PremiumDragCalendar::dayAt(first, 5 * 50 + 1, 1, 350), first);
  // y = 41 falls in the second row, as rows are 40 high. Column 6 there is cell 7 + 6 = 13, and 13
  // - 5 = 8 days after the 1st is the 9th.
  EXPECT_EQ(PremiumDragCalendar::dayAt(first, 9999, 41, 350), QDate(2024, 3, 9));  // column limited to Saturday
  // Row 6, column 0 is cell 42, and 42 - 5 = 37 days after 1 March is 7 April. The result is not
  // limited to the month, so callers have to expect dates outside it.
  EXPECT_EQ(PremiumDragCalendar::dayAt(first, 0, 40 * 6, 350), QDate(2024, 4, 7));  // below the grid
}

TEST(PremiumDateRangePickerTest, ChipsMatchIndependently) {
  WidgetDay day(QDate(2024, 4, 1));  // a Monday and the 1st
  PremiumDateRangePickerDialog dialog({QDate(2024, 4, 1), QDate(2024, 4, 1)}, [](int) {});
  // Chips are matched by comparing dates, so several can be lit at once. This Week starts on
  // Monday here although the grid starts on Sunday; a Sunday start would give 31 March and the
  // chip would not match.
  EXPECT_EQ(dialog.selectedChips(), (QStringList{"Today", "This Week", "This Month"}));
  dialog.applyPreset(QDate(2024, 3, 3), QDate(2024, 3, 9));
  EXPECT_EQ(dialog.selectedChips(), QStringList{"Custom"});
  // Two steps back from April reach February. That also shows the earlier preset did not move the
  // view to March, since the same steps would then end in January.
  dialog.calendar()->previousMonth();
  dialog.calendar()->previousMonth();
  dialog.applyPreset(QDate(2024, 4, 1), QDate(2024, 4, 1));
  EXPECT_EQ(dialog.calendar()->range(), (ReportDateRange{QDate(2024, 4, 1), QDate(2024, 4, 1)}));
  EXPECT_EQ(dialog.calendar()->currentMonth(), QDate(2024, 2, 1));  // the shown month stays
}

// In Hindi the two boxes read "से" and "तक": the start of a range has a row of its own, not the
// customer cards' "From N Customers" ("कुल", a total).
TEST(PremiumDateRangePickerTest, TheBoxesCaptionsInHindi) {
  // The loop ends in Hindi, so without this destructor later tests that expect texts such as "5
  // Mar" would run in the wrong language.
  struct English {
    ~English() { applyAppLanguage(QLocale(QLocale::English)); }
  } restore;
  WidgetDay day(QDate(2024, 4, 1));
  for (const bool hindi : {false, true}) {
    applyAppLanguage(QLocale(hindi ? QLocale::Hindi : QLocale::English));
    PremiumDateRangePickerDialog dialog({QDate(2024, 3, 1), QDate(2024, 3, 9)}, [](int) {});
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    const QStringList expected = hindi ? QStringList{"से", "तक"} : QStringList{"From", "To"};
    for (const QString& caption : expected) EXPECT_TRUE(texts.contains(caption)) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("कुल")) << texts.join(" | ").toStdString();
  }
}

TEST(ReportChartsTest, TrendLineConfiguration) {
  // A series made up of zeros counts as empty, just like having no data to show.
  ReportTrendLineChart zeros(points({0, 0, 0}), QColor(0x2563EB), 240, "Nothing here.", false);
  EXPECT_TRUE(zeros.isEmpty());

  ReportTrendLineChart one(points({5}), QColor(0x2563EB), 240, "Nothing here.", false);
  ASSERT_FALSE(one.isEmpty());
  EXPECT_EQ(one.bounds(), (_YAxisBounds{0, 10, 2.5}));
  EXPECT_EQ(seriesCount<QScatterSeries>(one.chart()), 1);
  EXPECT_EQ(one.axes().grid->max(), 10);
  EXPECT_EQ(one.chart()->animationDuration(), 150);

  // With a negative value present the axis is symmetric around zero. The larger magnitude, 3000,
  // decides both ends, so -1200 gets the same -4000 as its counterpart above.
  ReportTrendLineChart mixed(points({3000, -1200}), QColor(0x2563EB), 240, "Nothing here.", false);
  EXPECT_TRUE(mixed.negativeMode());
  EXPECT_EQ(mixed.bounds(), (_YAxisBounds{-4000, 4000, 1000}));
  EXPECT_NE(mixed.chart()->findChild<QAbstractSeries*>("reportTrendZeroLine"), nullptr);
  EXPECT_NE(mixed.chart()->findChild<QAbstractSeries*>("reportTrendNegativeFill"), nullptr);
  const QStringList left = mixed.axes().left->categoriesLabels();
  EXPECT_TRUE(left.contains(QString::fromUtf8("₹1K")));
  EXPECT_FALSE(left.contains(QString::fromUtf8("₹4K")));  // no label at the maximum

  ReportTrendLineChart positive(points({100, 200}), QColor(0x2563EB), 240, "Nothing here.", true);
  EXPECT_EQ(positive.bounds().minY, 0);
  EXPECT_EQ(positive.chart()->findChild<QAbstractSeries*>("reportTrendZeroLine"), nullptr);

  // Fourteen points is the most that still get dots. Each temporary chart lives until the end of
  // its full expression, so the pointer from chart() stays valid while seriesCount runs.
  std::vector<double> fourteen(14, 10), fifteen(15, 10);
  EXPECT_EQ(seriesCount<QScatterSeries>(ReportTrendLineChart(points(fourteen), Qt::blue, 200, "x", false).chart()), 1);
  EXPECT_EQ(seriesCount<QScatterSeries>(ReportTrendLineChart(points(fifteen), Qt::blue, 200, "x", false).chart()), 0);

  std::vector<double> thirty(30, 1);
  ReportTrendLineChart month(points(thirty), Qt::blue, 200, "x", false);
  // Thirty days are thinned out to six date labels.
  EXPECT_EQ(month.axes().bottom->count(), 6);
  EXPECT_EQ(ReportTrendLineChart::tooltipText({DateTime::local(2024, 3, 5), 2500}), QString::fromUtf8("5 Mar\n₹2.5K"));
}

// The GST trend labels its maximum too; the label stands whole above the plot, not cut at its top.
TEST(ReportChartsTest, TheGstTrendsTopLabelHasRoomAboveThePlot) {
  struct English {
    ~English() { applyAppLanguage(QLocale(QLocale::English)); }
  } restore;
  for (const bool hindi : {false, true}) {
    applyAppLanguage(QLocale(hindi ? QLocale::Hindi : QLocale::English));  // the font's families too
    ReportStraightTrendChart chart(points({200, 900, 400}), 140);
    // The plot area is worth reading once the chart has a size and its layout has run, hence show
    // and processEvents.
    chart.resize(600, 140);
    chart.show();
    QApplication::processEvents();
    const int labelHeight = QFontMetrics(chart.axes().left->labelsFont()).height();
    // A label is centred on its tick, so half its height reaches above the top of the plot and
    // needs that much margin.
    EXPECT_GE(chart.chart()->plotArea().top(), labelHeight / 2.0) << hindi;
    // No axis label is cut short ("₹1…").
    QStringList labels;
    // Reads the text items actually drawn in the scene. The axis would still return the full label
    // string even if the drawn text had been shortened.
    for (QGraphicsItem* item : chart.chart()->scene()->items())
      if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) labels << text->toPlainText();
    EXPECT_TRUE(labels.contains(QString::fromUtf8("₹1K"))) << hindi << ": " << labels.join(" | ").toStdString();
    for (const QString& label : labels)
      EXPECT_FALSE(label.contains("...") || label.contains(QChar(0x2026))) << hindi << ": " << label.toStdString();
  }
}

TEST(ReportChartsTest, TheCurveKeepsBetweenItsPointsAndStaysFlatWhereTheyAre) {
  const std::vector<std::vector<double>> cases = {
      {0, 0, 500, 0, 0},            // a lone spike between zero days
      {0, 1200, 0, 0, 800, 30, 0},  // steep rises and falls onto zero
      {100, 100, 100, 100},         // flat
      {10, 900, 20},                // a peak is not drawn higher than its point
      {3000, -1200, 500, 500},      // negatives, then flat
      {0, 7},                       // two points: a straight segment
  };
  for (const auto& values : cases) {
    const std::vector<QPointF> curve = reportSmoothCurve(values, 8);
    // Eight samples per segment plus the closing point: five values give 4 * 8 + 1 = 33. The
    // assert protects the indexing in the loop.
    ASSERT_EQ(curve.size(), (values.size() - 1) * 8 + 1);
    for (std::size_t i = 0; i < curve.size(); ++i) {
      // The last sample belongs to no further segment. For five values, sample 32 gives 32 / 8 =
      // 4, which is pulled back to segment 3 so that values[k + 1] stays in range.
      const std::size_t k = std::min(i / 8, values.size() - 2);  // its segment
      const double low = std::min(values[k], values[k + 1]);
      const double high = std::max(values[k], values[k + 1]);
      EXPECT_GE(curve[i].y(), low) << "sample " << i << " of " << ::testing::PrintToString(values);
      EXPECT_LE(curve[i].y(), high) << "sample " << i << " of " << ::testing::PrintToString(values);
      if (i % 8 == 0) {
        EXPECT_EQ(curve[i], QPointF(static_cast<double>(i / 8), values[i / 8]));  // through each point
      }
    }
  }
  // It still curves: half-way up a rise that levels off it is above the straight line.
  const std::vector<QPointF> rise = reportSmoothCurve({0, 100, 120}, 2);
  // With two samples per segment, rise[1] lies at x = 0.5, where a straight line from 0 to 100
  // would give exactly 50.
  EXPECT_GT(rise[1].y(), 50);
  EXPECT_LT(rise[1].y(), 100);
  // Empty input needs a case of its own, because size() - 1 would wrap around. A single value
  // yields one point at x = 0.
  EXPECT_TRUE(reportSmoothCurve({}, 8).empty());
  EXPECT_EQ(reportSmoothCurve({5}, 8), (std::vector<QPointF>{QPointF(0, 5)}));
}

TEST(ReportChartsTest, TheTrendLineAndItsFillNeverDipBelowZeroForAmounts) {
  ReportTrendLineChart chart(points({0, 0, 900, 0, 30, 0, 0}), QColor(0x2563EB), 240, "x", false);
  ASSERT_FALSE(chart.isEmpty());
  auto* line = chart.chart()->findChild<QLineSeries*>("reportTrendLine");
  ASSERT_NE(line, nullptr);
  ASSERT_GT(line->count(), 7);  // the sampled curve, not the seven points
  for (const QPointF& p : line->points()) EXPECT_GE(p.y(), 0) << p.x();
  auto* fill = chart.chart()->findChild<QAreaSeries*>("reportTrendFill");
  ASSERT_NE(fill, nullptr);
  // The fill takes its upper edge from the same samples as the line, so the bounds checked above
  // hold for both.
  EXPECT_EQ(fill->upperSeries()->points(), line->points());
}

TEST(ReportChartsTest, GridLinesAreTheThemesDividerInBothThemes) {
  struct Light {
    ~Light() { ThemeController::instance().setMode(AppThemeMode::light); }
  } restore;
  for (const AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    ThemeController::instance().setMode(mode);
    // Tokens are read and charts built after the mode switch, so both sides of the comparison
    // belong to the same theme.
    const AppThemeExtension t = appThemeTokens();
    // The negative value is needed here: without one the chart has no zero line to compare.
    ReportTrendLineChart trend(points({3000, -1200, 400}), QColor(0x2563EB), 240, "x", false);
    ReportMultiLineChart lines({{"Stock In", points({1, 4, 2}), Qt::blue}}, 210, "x");
    for (const ReportLineAxes* axes : {&trend.axes(), &lines.axes()}) {
      EXPECT_EQ(axes->grid->gridLineColor(), t.divider);
      EXPECT_EQ(axes->grid->gridLinePen().color(), t.divider);
    }
    auto* zero = trend.chart()->findChild<QLineSeries*>("reportTrendZeroLine");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->pen().color(), t.border);
    auto* dots = trend.chart()->findChild<QScatterSeries*>("reportChartDots");
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->borderColor(), t.surface);  // the dots' ring is the card's colour
  }
  // The dark divider is a muted line on the dark card, not a near-white one.
  EXPECT_LT(AppColorScheme::dark().toThemeExtension().divider.lightness(), 80);
}

TEST(ReportChartsTest, MultiLineAndDonut) {
  // The series without points is left out of the chart altogether, so the first series drawn is
  // "Stock Out" and the date labels come from its days.
  ReportMultiLineChart chart({{"Stock In", {}, Qt::blue}, {"Stock Out", points(std::vector<double>(13, 2)), Qt::red}},
                             210, "x");
  ASSERT_FALSE(chart.isEmpty());
  ASSERT_EQ(seriesCount<QLineSeries>(chart.chart()), 1);
  auto* line = qobject_cast<QLineSeries*>(chart.chart()->series().first());
  EXPECT_EQ(line->name(), "Stock Out");
  EXPECT_EQ(seriesCount<QScatterSeries>(chart.chart()), 0);  // 13 points: no dots
  // Dots stop after twelve points here, a lower limit than the fourteen of the single trend line.
  ReportMultiLineChart twelve({{"Stock In", points(std::vector<double>(12, 2)), Qt::blue}}, 210, "x");
  EXPECT_EQ(seriesCount<QScatterSeries>(twelve.chart()), 1);
  EXPECT_EQ(chart.axes().bottom->categoriesLabels().first(), "1 Mar");
  ReportMultiLineChart empty({{"Stock In", points({0, 0}), Qt::blue}}, 210, "x");
  EXPECT_TRUE(empty.isEmpty());

  ReportDonutChart donut({{"A", 500, Qt::red}, {"B", 0, Qt::green}, {"C", 1500, Qt::blue}}, "₹2K", "Collected", "₹2,000",
                         "x", 170);
  ASSERT_FALSE(donut.isEmpty());
  // The zero slice gets neither a pie slice nor a legend row. Shares are taken of the sum 2000, so
  // 500 is 25.0% and 1500 is 75.0%.
  ASSERT_EQ(donut.donut()->series()->count(), 2);
  EXPECT_EQ(donut.donut()->series()->pieStartAngle(), 0);
  const auto shares = donut.findChildren<QLabel*>("pieLegendShare");
  ASSERT_EQ(shares.size(), 2);
  EXPECT_EQ(shares[0]->text(), "25.0%");
  EXPECT_EQ(shares[1]->text(), "75.0%");
  donut.show();
  // The legend moves beside the donut from a width of 380 upwards; one pixel less keeps it out of
  // that place.
  donut.resize(379, 300);
  QApplication::processEvents();
  EXPECT_FALSE(donut.legendBeside());
  donut.resize(380, 300);
  QApplication::processEvents();
  EXPECT_TRUE(donut.legendBeside());
  ReportDonutChart none({{"A", 0, Qt::red}}, "₹0", "Collected", "₹0", "Nothing.", 170);
  EXPECT_TRUE(none.isEmpty());
}

TEST(ReportControlsTest, FittedTextShrinksAndShimmerFollowsWidth) {
  ReportFittedAmountText text("₹12,34,56,789.00", 20, 800, Qt::black, Qt::AlignLeft, QString("full"));
  text.resize(40, text.height());
  EXPECT_LT(text.drawnPixelSize(), 20);
  EXPECT_EQ(text.toolTip(), "full");
  // The size is worked out again from the requested 20 on each of these resizes, so the text
  // recovers after shrinking and does not grow past 20 however wide the widget is.
  text.resize(2000, text.height());
  EXPECT_EQ(text.drawnPixelSize(), 20);

  ReportLoadingShimmer shimmer(false);
  // The layout changes at 720 inclusive, and the wider form has fewer metric blocks, three instead
  // of four.
  shimmer.resize(719, 800);
  shimmer.show();
  QApplication::processEvents();
  EXPECT_EQ(shimmer.metricBlockCount(), 4);
  shimmer.resize(720, 800);
  QApplication::processEvents();
  EXPECT_EQ(shimmer.metricBlockCount(), 3);
}

TEST(ReportControlsTest, ProgressDialogClosesOnce) {
  QWidget window;
  window.resize(600, 400);
  window.show();
  // The task finishes once the dialog is up, not when it closes, and hands back the handle that
  // controls it.
  std::shared_ptr<ReportExportProgressDialogHandle> handle = runTask(ReportExportProgressDialog::show(&window));
  ASSERT_TRUE(handle->isOpen());
  ModalOverlay* overlay = ModalOverlay::topOverlay(&window);
  ASSERT_NE(overlay, nullptr);
  QTest::keyClick(overlay, Qt::Key_Escape);  // back does not dismiss it
  EXPECT_TRUE(handle->isOpen());
  handle->close();
  // Closing again is harmless and not counted, so code paths that both end an export may each call
  // close.
  handle->close();
  EXPECT_FALSE(handle->isOpen());
  EXPECT_EQ(handle->closeCount(), 1);
}

}  // namespace
}  // namespace zk::test
