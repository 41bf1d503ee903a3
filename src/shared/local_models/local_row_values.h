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

// A column's value as the member type it holds.
inline std::optional<DateTime> optTime(const Value& v) {
  if (v.isNull()) return std::nullopt;
  if (v.isTimestamp()) return DateTime::fromMicrosecondsSinceEpoch(v.toTimestamp().toMicros(), false);
  return DateTime(v.toDateTime()).toLocal();
}
inline DateTime reqTime(const Value& v) { return optTime(v).value_or(DateTime::fromMicrosecondsSinceEpoch(0, false)); }
inline std::optional<QString> optText(const Value& v) {
  if (v.isNull()) return std::nullopt;
  return v.toString();
}
inline std::optional<std::int64_t> optInt(const Value& v) {
  if (v.isNull()) return std::nullopt;
  return v.toInt();
}

// The same, read from a row's column.
inline std::optional<DateTime> optTime(const localdb::Row& row, const QString& column) { return optTime(row[column]); }
inline DateTime reqTime(const localdb::Row& row, const QString& column) { return reqTime(row[column]); }
inline std::optional<QString> optText(const localdb::Row& row, const QString& column) { return optText(row[column]); }
inline QString reqText(const localdb::Row& row, const QString& column) { return row[column].toString(); }
inline std::optional<std::int64_t> optInt(const localdb::Row& row, const QString& column) { return optInt(row[column]); }
inline std::int64_t reqInt(const localdb::Row& row, const QString& column) { return row[column].toInt(); }
inline double real(const localdb::Row& row, const QString& column) { return row[column].toDouble(); }
inline bool flag(const localdb::Row& row, const QString& column) { return row[column].toBool(); }
inline std::optional<std::int64_t> rowIdOf(const localdb::Row& row) {
  return row.id > 0 ? std::optional<std::int64_t>(row.id) : std::nullopt;
}

}  // namespace zk::localrow
