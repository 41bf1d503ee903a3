// The dates the program writes. Screens write them in the chosen language: English month
// and weekday names, or Hindi ones when Hindi is chosen. Documents (PDF invoices, thermal
// receipts) ask for English, whatever the language. Values are written as given, in their
// own time zone kind, without turning them into local time.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include "shared/models/clock_time.h"

namespace zk {

enum class DateLanguage {
  app,      // the language the copy table speaks now
  english,  // documents and anything else that must not change with the language
};

// formatTime, the time of day written alike in every language, comes from ClockTime.
class DateTimeUtils : public ClockTime {
 public:
  // "dd MMM yyyy": 05 Sept 2025 (the Indian English short month names), 05 सित॰ 2025 in
  // Hindi; an invalid value gives "".
  static QString formatDate(const QDateTime& dateTime, DateLanguage language = DateLanguage::app);
  // "dd MMM yyyy, hh:mm a": 05 Sept 2025, 03:07 pm; an invalid value gives "".
  static QString formatDateTime(const QDateTime& dateTime, DateLanguage language = DateLanguage::app);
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
