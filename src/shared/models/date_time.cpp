/*
 * Implements a point in time as one microsecond count plus a UTC flag. The count is the same
 * whatever the flag says; the flag decides only how calendar fields and text are shown.
 * Conversions through QDateTime carry milliseconds, so the finer digits are taken from the count
 * itself. Divisions round down rather than towards zero, which keeps times before 1970 correct.
 */
#include "shared/models/date_time.h"

#include <QHashFunctions>
#include <QTimeZone>

namespace zk {

namespace {

// C++ division cuts towards zero, so the quotient is lowered by one when there is a remainder and
// the signs differ: -1 / 1000 gives 0 and becomes -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// For a positive b the result lies in 0..b-1: floorMod(-1, 1000) is -1 - (-1 * 1000) = 999.
std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

DateTime fromFields(int year, int month, int day, int hour, int minute, int second,
                    int microsecond, bool utc) {
  const QDateTime dt(QDate(year, month, day), QTime(hour, minute, second),
                     utc ? Qt::UTC : Qt::LocalTime);
  // The fields give whole seconds, and the microseconds are added on top; a value of 1'000'000 or
  // more would simply run on into the next second.
  return DateTime::fromMicrosecondsSinceEpoch(dt.toMSecsSinceEpoch() * 1000 + microsecond, utc);
}

}  // namespace

DateTime::DateTime(const QDateTime& dt) {
  // Returning early leaves the member defaults, which are the epoch and UTC.
  if (!dt.isValid()) return;
  micros_ = dt.toMSecsSinceEpoch() * 1000;
  // Any spec other than local time, a fixed offset included, is held as UTC; the instant is
  // already right.
  utc_ = dt.timeSpec() != Qt::LocalTime;
}

DateTime DateTime::fromMicrosecondsSinceEpoch(std::int64_t micros, bool isUtc) {
  return DateTime(micros, isUtc);
}

DateTime DateTime::fromMillisecondsSinceEpoch(std::int64_t millis, bool isUtc) {
  return DateTime(millis * 1000, isUtc);
}

DateTime DateTime::fromTimestamp(const Timestamp& ts, bool isUtc) {
  // Nanoseconds 1'500 become 1 microsecond.
  return DateTime(ts.seconds * 1'000'000 + ts.nanoseconds / 1000, isUtc);
}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second,
                       int microsecond) {
  return fromFields(year, month, day, hour, minute, second, microsecond, true);
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second,
                         int microsecond) {
  return fromFields(year, month, day, hour, minute, second, microsecond, false);
}

std::int64_t DateTime::millisecondsSinceEpoch() const { return floorDiv(micros_, 1000); }

QDateTime DateTime::toQDateTime() const {
  return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(), utc_ ? Qt::UTC : Qt::LocalTime);
}

Timestamp DateTime::toTimestamp() const {
  // One microsecond before the epoch becomes seconds -1 and nanoseconds 999'999'000, so the
  // fraction always counts forward from the second.
  return Timestamp{floorDiv(micros_, 1'000'000),
                   static_cast<std::int32_t>(floorMod(micros_, 1'000'000) * 1000)};
}

QDate DateTime::date() const { return toQDateTime().date(); }
QTime DateTime::time() const { return toQDateTime().time(); }
int DateTime::microsecond() const { return static_cast<int>(floorMod(micros_, 1'000'000)); }

QString DateTime::format(QChar separator) const {
  const QDateTime dt = toQDateTime();
  const QDate d = dt.date();
  const QTime t = dt.time();
  const int year = d.year();
  // The sign is put in front after padding, so year -5 reads "-0005" and not "00-5".
  QString yearText = QString::number(std::abs(year)).rightJustified(4, QLatin1Char('0'));
  if (year < 0) yearText.prepend(QLatin1Char('-'));
  const int us = microsecond();
  QString fraction = QString::number(us / 1000).rightJustified(3, QLatin1Char('0'));
  // Added only when needed: 5'000 microseconds give "005", while 5'007 give "005007". Padding
  // keeps the zeros inside the fraction.
  if (us % 1000 != 0) fraction += QString::number(us % 1000).rightJustified(3, QLatin1Char('0'));
  QString text = QStringLiteral("%1-%2-%3%4%5:%6:%7.%8")
                     .arg(yearText)
                     .arg(d.month(), 2, 10, QLatin1Char('0'))
                     .arg(d.day(), 2, 10, QLatin1Char('0'))
                     .arg(separator)
                     .arg(t.hour(), 2, 10, QLatin1Char('0'))
                     .arg(t.minute(), 2, 10, QLatin1Char('0'))
                     .arg(t.second(), 2, 10, QLatin1Char('0'))
                     .arg(fraction);
  if (utc_) text += QLatin1Char('Z');
  return text;
}

QString DateTime::toIso8601String() const { return format(QLatin1Char('T')); }
QString DateTime::toString() const { return format(QLatin1Char(' ')); }

// Instant and flag both take part, matching operator==.
size_t qHash(const DateTime& dt, size_t seed) {
  return qHashMulti(seed, dt.microsecondsSinceEpoch(), dt.isUtc());
}

}  // namespace zk
