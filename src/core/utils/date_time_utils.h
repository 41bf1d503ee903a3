// The two shared date patterns, in the Indian English forms: "05 Sept 2025"
// and "05 Sept 2025, 03:07 pm". The value is written as given, in its own
// time zone kind, without turning it into local time.
#pragma once

#include <QDateTime>
#include <QString>

namespace zk {

class DateTimeUtils {
 public:
  // "dd MMM yyyy"; an invalid value gives "".
  static QString formatDate(const QDateTime& dateTime);
  // "dd MMM yyyy, hh:mm a"; an invalid value gives "".
  static QString formatDateTime(const QDateTime& dateTime);
  // The short month name of month 1..12 ("Sept" for September).
  static QString shortMonthName(int month);
};

}  // namespace zk
