/*
 * Builds the clock text by hand from the hour and minute, so no locale can alter it.
 */
#include "shared/models/clock_time.h"

namespace zk {

QString ClockTime::formatTime(const QDateTime& dateTime, TimeHour hour) {
  if (!dateTime.isValid()) return {};
  const QTime time = dateTime.time();
  // Hours 0 and 12 both leave remainder 0 and must show as 12; 15 gives 3 and 23 gives 11.
  const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  const QString period = time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
  const QString minutes = QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
  const QString hours = hour == TimeHour::twoDigits ? QStringLiteral("%1").arg(hour12, 2, 10, QLatin1Char('0'))
                                                    : QString::number(hour12);
  return hours + QLatin1Char(':') + minutes + QLatin1Char(' ') + period;
}

}  // namespace zk
