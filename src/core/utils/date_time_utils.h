// The dates the program writes. Screens write them in the chosen language: English month
// and weekday names, or Hindi ones when Hindi is chosen. Documents (PDF invoices, thermal
// receipts) ask for English, whatever the language. Values are written as given, in their
// own time zone kind, without turning them into local time.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace zk {

enum class DateLanguage {
  app,      // the language the copy table speaks now
  english,  // documents and anything else that must not change with the language
};

// How formatTime writes the hour: "03:07 pm" or "3:07 pm".
enum class TimeHour {
  twoDigits,
  noLeadingZero,
};

class DateTimeUtils {
 public:
  // "dd MMM yyyy": 05 Sept 2025 (the Indian English short month names), 05 सित॰ 2025 in
  // Hindi; an invalid value gives "".
  static QString formatDate(const QDateTime& dateTime, DateLanguage language = DateLanguage::app);
  // "dd MMM yyyy, hh:mm a": 05 Sept 2025, 03:07 pm; an invalid value gives "".
  static QString formatDateTime(const QDateTime& dateTime, DateLanguage language = DateLanguage::app);
  // The time of day as formatDateTime writes it, "hh:mm a" on a 12-hour clock with the day
  // period in small letters (00:00 is "12:00 am", 12:00 "12:00 pm", 23:59 "11:59 pm"). Both
  // languages write it alike, as the Hindi locale writes its own day periods; an invalid value
  // gives "".
  static QString formatTime(const QDateTime& dateTime, TimeHour hour = TimeHour::twoDigits);
  // The short month name of month 1..12 ("Sept" for September in English), "" otherwise.
  static QString shortMonthName(int month, DateLanguage language = DateLanguage::app);

  // Any date-time pattern of the toolkit (d, dd, ddd, dddd, M, MM, MMM, MMMM, yy, yyyy, h,
  // hh, H, HH, mm, ss, AP, ap) with the month names, weekday names and day-period markers of
  // the language. English here is the plain English locale ("Sep", "AM"); an invalid value
  // gives "".
  static QString format(const QDateTime& dateTime, const QString& pattern,
                        DateLanguage language = DateLanguage::app);
  static QString format(const QDate& date, const QString& pattern,
                        DateLanguage language = DateLanguage::app);
  // The stored instant in local time, written with the pattern.
  static QString formatLocal(const QDateTime& instant, const QString& pattern,
                             DateLanguage language = DateLanguage::app);

  // The locale whose month names, weekday names and day periods `language` writes now.
  static const QLocale& locale(DateLanguage language = DateLanguage::app);
  // True when `language` writes Hindi now.
  static bool writesHindi(DateLanguage language);
};

}  // namespace zk
