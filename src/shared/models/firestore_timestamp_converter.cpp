/*
 * Turns stored time values into DateTime and back. The required converter picks a reading by the
 * kind of the value: text goes through the ISO-8601 parser, whole numbers through a range check,
 * and kinds it can't read end in a ModelReadError. The nullable converter deals with null itself
 * and hands everything else to the required one, so both read the same values and fail in the same
 * way.
 */
#include "shared/models/firestore_timestamp_converter.h"

#include <QRegularExpression>

#include "shared/models/document_fields.h"
#include "shared/models/model_read_error.h"

namespace zk {

namespace {

// The limit applies on both sides of the epoch. Multiplied by 1000 it is 8.64e18, still under the
// signed 64-bit maximum of about 9.22e18, so an accepted value can also be held in microseconds.
constexpr std::int64_t kMaxMillisecondsSinceEpoch = 8'640'000'000'000'000;

}  // namespace

std::optional<DateTime> parseIso8601DateTime(const QString& text) {
  // Groups 1 to 3 are the date, 4 to 7 the time with its fraction, 8 the whole zone, and 9 to 11
  // its sign, hours and minutes. The zone sits inside the optional time group, so a date followed
  // directly by "Z" doesn't match.
  static const QRegularExpression re(QStringLiteral(
      R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
      R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
      R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const int year = m.captured(1).toInt();
  const int month = m.captured(2).toInt();
  const int day = m.captured(3).toInt();
  const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
  const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
  const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
  int micros = 0;
  const QString fraction = m.captured(7);
  // Always runs six rounds, so short fractions are padded with zeros and long ones cut: "5" gives
  // 500000 and "1234567" gives 123456.
  for (int i = 0; i < 6; ++i) {
    micros *= 10;
    if (i < fraction.size()) micros += fraction.at(i).unicode() - '0';
  }
  // An impossible calendar date or clock time is refused rather than rolled
  // over into the next month or day.
  const QDate date(year, month, day);
  if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const QTime time(hour, minute, second);

  const bool hasZone = !m.captured(8).isEmpty();
  if (!hasZone) {
    const QDateTime local(date, time, Qt::LocalTime);
    return DateTime::fromMicrosecondsSinceEpoch(local.toMSecsSinceEpoch() * 1000 + micros, false);
  }
  std::int64_t offsetSeconds = 0;
  // Group 9 is empty for "Z", which leaves the offset at zero.
  if (!m.captured(9).isEmpty()) {
    const int offHours = m.captured(10).toInt();
    const int offMinutes = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
    offsetSeconds = (offHours * 60 + offMinutes) * 60;
    if (m.captured(9) == QLatin1String("-")) offsetSeconds = -offsetSeconds;
  }
  const QDateTime utc(date, time, Qt::UTC);
  // The offset is taken away to reach UTC: 10:00+05:30 has an offset of 19800 seconds and becomes
  // 04:30 UTC. The fraction is added after scaling to microseconds, as QDateTime counts only
  // milliseconds.
  const std::int64_t micro =
      (utc.toMSecsSinceEpoch() - offsetSeconds * 1000) * 1000 + micros;
  return DateTime::fromMicrosecondsSinceEpoch(micro, true);
}

DateTime FirestoreTimestampConverter::fromJson(const Value& value) {
  switch (value.type()) {
    case Value::Type::Timestamp:
      return DateTime::fromTimestamp(value.toTimestamp(), false);
    case Value::Type::DateTime:
      return DateTime(value.toDateTime());
    case Value::Type::String: {
      const auto parsed = parseIso8601DateTime(value.toString());
      if (!parsed) throw ModelReadError::formatError(QStringLiteral("Invalid date format"));
      return *parsed;
    }
    // Only whole-number values are read as milliseconds; a real number such as 5.0 falls through
    // to the format error.
    case Value::Type::Int: {
      const std::int64_t millis = value.toInt();
      if (millis > kMaxMillisecondsSinceEpoch || millis < -kMaxMillisecondsSinceEpoch) {
        throw ModelReadError::rangeError(
            QStringLiteral("DateTime is outside valid range: %1").arg(millis));
      }
      return DateTime::fromMillisecondsSinceEpoch(millis, false);
    }
    default:
      throw ModelReadError::formatError(QStringLiteral("Invalid timestamp value: ") +
                                        fields::textForm(value));
  }
}

Value FirestoreTimestampConverter::toJson(const DateTime& dateTime) {
  return Value(dateTime.toTimestamp());
}

std::optional<DateTime> NullableFirestoreTimestampConverter::fromJson(const Value& value) {
  // Null must be caught here, because the required converter throws on it.
  if (value.isNull()) return std::nullopt;
  return FirestoreTimestampConverter::fromJson(value);
}

Value NullableFirestoreTimestampConverter::toJson(const std::optional<DateTime>& dateTime) {
  if (!dateTime) return Value();
  return FirestoreTimestampConverter::toJson(*dateTime);
}

}  // namespace zk
