// Reading and writing the typed columns of local database rows. Date-times go
// in as instants (microseconds since the epoch) and come back as the same
// instant in local time.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/localdb/query.h"
#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk::localrow {

inline Value time(const DateTime& t) { return Value(Timestamp::fromMicros(t.microsecondsSinceEpoch())); }
inline Value time(const std::optional<DateTime>& t) { return t ? time(*t) : Value(); }
inline Value text(const std::optional<QString>& t) { return t ? Value(*t) : Value(); }
inline Value integer(const std::optional<std::int64_t>& i) { return i ? Value(*i) : Value(); }

inline std::optional<DateTime> optTime(const localdb::Row& row, const QString& column) {
  const Value& v = row[column];
  if (v.isNull()) return std::nullopt;
  if (v.isTimestamp()) return DateTime::fromMicrosecondsSinceEpoch(v.toTimestamp().toMicros(), false);
  return DateTime(v.toDateTime()).toLocal();
}
inline DateTime reqTime(const localdb::Row& row, const QString& column) {
  return optTime(row, column).value_or(DateTime::fromMicrosecondsSinceEpoch(0, false));
}
inline std::optional<QString> optText(const localdb::Row& row, const QString& column) {
  const Value& v = row[column];
  if (v.isNull()) return std::nullopt;
  return v.toString();
}
inline QString reqText(const localdb::Row& row, const QString& column) { return row[column].toString(); }
inline std::optional<std::int64_t> optInt(const localdb::Row& row, const QString& column) {
  const Value& v = row[column];
  if (v.isNull()) return std::nullopt;
  return v.toInt();
}
inline std::int64_t reqInt(const localdb::Row& row, const QString& column) { return row[column].toInt(); }
inline double real(const localdb::Row& row, const QString& column) { return row[column].toDouble(); }
inline bool flag(const localdb::Row& row, const QString& column) { return row[column].toBool(); }
inline std::optional<std::int64_t> rowIdOf(const localdb::Row& row) {
  return row.id > 0 ? std::optional<std::int64_t>(row.id) : std::nullopt;
}

}  // namespace zk::localrow
