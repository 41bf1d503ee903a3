#include "core/utils/date_time_utils.h"

namespace zk {

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString datePart(const QDate& date) {
  return twoDigits(date.day()) + QLatin1Char(' ') + DateTimeUtils::shortMonthName(date.month()) +
         QLatin1Char(' ') + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

}  // namespace

QString DateTimeUtils::shortMonthName(int month) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"};
  if (month < 1 || month > 12) return {};
  return QString::fromLatin1(names[month - 1]);
}

QString DateTimeUtils::formatDate(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return {};
  return datePart(dateTime.date());
}

QString DateTimeUtils::formatDateTime(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return {};
  const QTime time = dateTime.time();
  const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  const QString period = time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
  return datePart(dateTime.date()) + QStringLiteral(", ") + twoDigits(hour12) + QLatin1Char(':') +
         twoDigits(time.minute()) + QLatin1Char(' ') + period;
}

}  // namespace zk
