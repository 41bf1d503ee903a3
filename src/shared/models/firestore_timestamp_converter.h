// The two converters that carry times between a record and its stored map.
#pragma once

#include <optional>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

// For time fields that must be present.
struct FirestoreTimestampConverter {
  // A backend timestamp gives a local date-time (sub-microsecond part
  // dropped); a date-time is returned as it is; ISO-8601 text gives UTC when
  // it names a zone and local time otherwise; a whole number is milliseconds
  // since the epoch, as local time. Throws ModelReadError: format "Invalid
  // date format" for unreadable text, range for milliseconds beyond
  // ±8,640,000,000,000,000, and format "Invalid timestamp value: <value>" for
  // any other kind (null included).
  static DateTime fromJson(const Value& value);
  // The backend timestamp of the same instant, at microsecond precision.
  static Value toJson(const DateTime& dateTime);
};

// For optional time fields: null reads and writes as null.
struct NullableFirestoreTimestampConverter {
  static std::optional<DateTime> fromJson(const Value& value);
  static Value toJson(const std::optional<DateTime>& dateTime);
};

// The ISO-8601 reading the converter uses: "YYYY-MM-DD" with an optional time
// ("T" or a blank, then HH[:MM[:SS[.fraction]]]) and zone ("Z" or ±HH[:MM]);
// the dashes and colons may be left out. Fractions beyond microseconds are
// cut. nullopt when the text is not such a date or names an impossible one.
std::optional<DateTime> parseIso8601DateTime(const QString& text);

}  // namespace zk
