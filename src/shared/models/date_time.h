// A point in time as the stored documents hold it: microseconds since the
// epoch plus whether it is held as UTC or as local time. Two date-times are
// equal only when they denote the same instant and both are UTC or both local.
#pragma once

#include <QDateTime>
#include <QString>

#include <compare>
#include <cstdint>

#include "platform/value/value.h"

namespace zk {

class DateTime {
 public:
  // 1970-01-01 00:00 UTC.
  DateTime() = default;
  // Keeps the UTC or local flag; a date-time with another zone or offset is
  // the same instant held as UTC. An invalid QDateTime gives the epoch (UTC).
  DateTime(const QDateTime& dt);  // NOLINT: implicit on purpose

  static DateTime fromMicrosecondsSinceEpoch(std::int64_t micros, bool isUtc = false);
  static DateTime fromMillisecondsSinceEpoch(std::int64_t millis, bool isUtc = false);
  // The instant of a backend timestamp, sub-microsecond nanoseconds dropped.
  static DateTime fromTimestamp(const Timestamp& ts, bool isUtc = false);
  static DateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int microsecond = 0);
  static DateTime local(int year, int month, int day, int hour = 0, int minute = 0,
                        int second = 0, int microsecond = 0);

  std::int64_t microsecondsSinceEpoch() const { return micros_; }
  std::int64_t millisecondsSinceEpoch() const;  // rounded down
  bool isUtc() const { return utc_; }

  DateTime toUtc() const { return fromMicrosecondsSinceEpoch(micros_, true); }
  DateTime toLocal() const { return fromMicrosecondsSinceEpoch(micros_, false); }
  DateTime addMicroseconds(std::int64_t micros) const {
    return fromMicrosecondsSinceEpoch(micros_ + micros, utc_);
  }

  // Millisecond precision, with Qt::UTC or Qt::LocalTime.
  QDateTime toQDateTime() const;
  // Seconds rounded down, nanoseconds the (never negative) remainder.
  Timestamp toTimestamp() const;

  // The wall-clock fields in the held zone.
  QDate date() const;
  QTime time() const;  // millisecond precision
  int microsecond() const;  // 0..999'999 within the second

  // "2024-05-22T10:00:00.000Z" (no "Z" when local; six fraction digits when
  // the microseconds are not whole milliseconds).
  QString toIso8601String() const;
  // The log form: "2024-05-22 10:00:00.000Z".
  QString toString() const;

  bool isBefore(const DateTime& other) const { return micros_ < other.micros_; }
  bool isAfter(const DateTime& other) const { return micros_ > other.micros_; }
  // Orders by instant only (the flag does not take part).
  std::strong_ordering compareInstant(const DateTime& other) const {
    return micros_ <=> other.micros_;
  }

  friend bool operator==(const DateTime&, const DateTime&) = default;

 private:
  DateTime(std::int64_t micros, bool utc) : micros_(micros), utc_(utc) {}
  QString format(QChar separator) const;

  std::int64_t micros_ = 0;
  bool utc_ = true;
};

size_t qHash(const DateTime& dt, size_t seed = 0);

}  // namespace zk
