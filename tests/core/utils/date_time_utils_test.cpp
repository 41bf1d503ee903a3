/*
 * Checks how dates and times become text in English and Hindi, both when the text follows the
 * active language and when a caller asks for English. The tests set the process-wide locale
 * through AppUiCopy, call DateTimeUtils and compare the strings, so padding, commas and month
 * spelling all count. The inputs are fixed instants, mostly in UTC, which keeps their text the
 * same in whatever time zone the machine runs. The last test ties the weekday names of the date
 * helper to those of the copy table.
 */
#include "core/utils/date_time_utils.h"

#include <gtest/gtest.h>

#include "core/localization/app_ui_copy.h"

namespace zk {
namespace {

// The copy language is process-wide; every test leaves it at English.
class DateTextTest : public ::testing::Test {
 protected:
  // GoogleTest runs this after a failed assertion too, so a test that stops early cannot leave
  // Hindi active for the next one.
  void TearDown() override { AppUiCopy::setActiveLocale(QLocale(QLocale::English)); }
};

// A one-digit day and an afternoon hour, in a month with two English short forms: formatDate
// writes "Sept" where the pattern "d MMM" writes "Sep".
const QDateTime kAfternoon(QDate(2025, 9, 5), QTime(15, 7), Qt::UTC);
const QDateTime kMorning(QDate(2026, 12, 16), QTime(9, 5), Qt::UTC);

TEST_F(DateTextTest, ScreensWriteTheChosenLanguage) {
  const struct {
    QDateTime at;
    const char* pattern;  // nullptr: formatDate, "*": formatDateTime
    const char* english;
    const char* hindi;
  } cases[] = {
      {kAfternoon, nullptr, "05 Sept 2025", "05 सित॰ 2025"},
      {kAfternoon, "*", "05 Sept 2025, 03:07 pm", "05 सित॰ 2025, 03:07 pm"},
      {kMorning, "*", "16 Dec 2026, 09:05 am", "16 दिस॰ 2026, 09:05 am"},
      {kMorning, "d MMM", "16 Dec", "16 दिस॰"},
      {kAfternoon, "d MMM", "5 Sep", "5 सित॰"},
      {kMorning, "MMM yyyy", "Dec 2026", "दिस॰ 2026"},
      {kMorning, "MMMM yyyy", "December 2026", "दिसंबर 2026"},
      {kAfternoon, "dd MMMM yyyy", "05 September 2025", "05 सितंबर 2025"},
      {kMorning, "dd MMM, hh:mm AP", "16 Dec, 09:05 AM", "16 दिस॰, 09:05 AM"},
      {kAfternoon, "h:mm AP", "3:07 PM", "3:07 PM"},
      {kMorning, "ddd, d MMM", "Wed, 16 Dec", "बुध, 16 दिस॰"},
      {kMorning, "dddd", "Wednesday", "बुधवार"},
      {kMorning, "dd/MM/yyyy", "16/12/2026", "16/12/2026"},
  };
  for (const char* language : {"en", "hi"}) {
    AppUiCopy::setActiveLocale(QString::fromLatin1(language));
    const bool hindi = language[1] == 'i';
    for (const auto& c : cases) {
      // nullptr and "*" select the two fixed layouts and the rest goes in as a pattern. The
      // pattern "h:mm AP" yields "3:07 PM" in capitals, while formatDateTime ends in "03:07 pm".
      const QString got = !c.pattern                    ? DateTimeUtils::formatDate(c.at)
                          : QLatin1String(c.pattern) == "*" ? DateTimeUtils::formatDateTime(c.at)
                                                            : DateTimeUtils::format(c.at, QString::fromLatin1(c.pattern));
      EXPECT_EQ(got, QString::fromUtf8(hindi ? c.hindi : c.english)) << language << " " << (c.pattern ? c.pattern : "date");
    }
  }
}

// The time of day is written alike in both languages, with the day period in small letters as
// the Hindi locale writes it, never the English "AM" or "PM".
TEST_F(DateTextTest, TimesReadAlikeInBothLanguages) {
  // Hours 0 and 12 are the turning points of the 12-hour clock: 00:05 reads "12:05 am" and 12:00
  // reads "12:00 pm". From 13 on, 12 is taken off, so 13:07 gives "01:07 pm" or "1:07 pm".
  const struct {
    QTime at;
    const char* twoDigits;
    const char* noLeadingZero;
  } cases[] = {
      {QTime(0, 0), "12:00 am", "12:00 am"},   {QTime(0, 5), "12:05 am", "12:05 am"},
      {QTime(9, 5), "09:05 am", "9:05 am"},    {QTime(11, 59), "11:59 am", "11:59 am"},
      {QTime(12, 0), "12:00 pm", "12:00 pm"},  {QTime(13, 7), "01:07 pm", "1:07 pm"},
      {QTime(15, 7), "03:07 pm", "3:07 pm"},   {QTime(23, 59), "11:59 pm", "11:59 pm"},
  };
  for (const char* language : {"en", "hi"}) {
    AppUiCopy::setActiveLocale(QString::fromLatin1(language));
    for (const auto& c : cases) {
      const QDateTime at(QDate(2025, 9, 5), c.at, Qt::UTC);
      EXPECT_EQ(DateTimeUtils::formatTime(at), QString::fromLatin1(c.twoDigits)) << language;
      EXPECT_EQ(DateTimeUtils::formatTime(at, TimeHour::noLeadingZero), QString::fromLatin1(c.noLeadingZero)) << language;
      // The date and time together end with the same time.
      EXPECT_TRUE(DateTimeUtils::formatDateTime(at).endsWith(QStringLiteral(", ") + c.twoDigits)) << language;
    }
  }
  EXPECT_EQ(DateTimeUtils::formatTime(QDateTime()), "");
}

TEST_F(DateTextTest, DocumentsAndInvalidValuesDoNotFollowTheLanguage) {
  // Hindi stays active for the whole test, so an English month name can only come from the
  // DateLanguage argument.
  AppUiCopy::setActiveLocale(QStringLiteral("hi"));
  EXPECT_EQ(DateTimeUtils::formatDate(kAfternoon, DateLanguage::english), "05 Sept 2025");
  EXPECT_EQ(DateTimeUtils::formatDateTime(kAfternoon, DateLanguage::english), "05 Sept 2025, 03:07 pm");
  EXPECT_EQ(DateTimeUtils::format(kMorning, QStringLiteral("d MMM"), DateLanguage::english), "16 Dec");
  EXPECT_EQ(DateTimeUtils::shortMonthName(9, DateLanguage::english), "Sept");
  EXPECT_EQ(DateTimeUtils::shortMonthName(9), QString::fromUtf8("सित॰"));
  EXPECT_EQ(DateTimeUtils::shortMonthName(13), "");
  EXPECT_EQ(DateTimeUtils::formatDate(QDateTime()), "");
  EXPECT_EQ(DateTimeUtils::format(QDate(), QStringLiteral("d MMM")), "");
  // Written in its own time zone kind; formatLocal turns a stored instant into local time first.
  const QDateTime local(QDate(2025, 1, 31), QTime(0, 5), Qt::LocalTime);
  // Where local time is 5:30 ahead of UTC, toUTC makes this 18:35 on 30 January; without the step
  // back to local time both the day and the hour would differ.
  EXPECT_EQ(DateTimeUtils::formatLocal(local.toUTC(), QStringLiteral("dd MMM yyyy, hh:mm"), DateLanguage::english),
            "31 Jan 2025, 00:05");
}

// The calendars write their weekday headings through the copy table; its rows must name the
// days as the date helper does.
TEST_F(DateTextTest, HindiWeekdayNamesMatchTheCopyTable) {
  AppUiCopy::setActiveLocale(QStringLiteral("hi"));
  const QDate monday(2026, 12, 14);
  for (int i = 0; i < 7; ++i) {
    const QDate day = monday.addDays(i);
    // The English short name doubles as the lookup key into the copy table.
    const QString english = DateTimeUtils::format(day, QStringLiteral("ddd"), DateLanguage::english);
    EXPECT_EQ(AppUiCopy::active(english), DateTimeUtils::format(day, QStringLiteral("ddd"))) << english.toStdString();
  }
  EXPECT_EQ(AppUiCopy::active(QStringLiteral("Monday")), DateTimeUtils::format(monday, QStringLiteral("dddd")));
}

}  // namespace
}  // namespace zk
