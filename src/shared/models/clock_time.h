// The time of day as the program writes it, the same in every language.
#pragma once

#include <QDateTime>
#include <QString>

namespace zk {

// How formatTime writes the hour: "03:07 pm" or "3:07 pm".
enum class TimeHour {
  twoDigits,
  noLeadingZero,
};

class ClockTime {
 public:
  // "hh:mm a" on a 12-hour clock with the day period in small letters (00:00 is "12:00 am",
  // 12:00 "12:00 pm", 23:59 "11:59 pm"). Both languages write it alike, as the Hindi locale
  // writes its own day periods; an invalid value gives "".
  static QString formatTime(const QDateTime& dateTime, TimeHour hour = TimeHour::twoDigits);
};

}  // namespace zk
