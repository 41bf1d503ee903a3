/*
 * Pins how FirestoreTimestampConverter turns stored values into DateTime and back, and which error
 * kind and text a bad value gives. A time carries a UTC flag besides its instant, and both count
 * for equality. Backend timestamps and whole numbers come back as local times, text with a zone as
 * UTC. A UTC time therefore loses its flag on a trip through the backend form but keeps it through
 * ISO text.
 */
#include "shared/models/firestore_timestamp_converter.h"

#include <gtest/gtest.h>

#include "shared/models/model_read_error.h"
#include "support/test_support.h"

namespace zk {
namespace {

// The kind tells unusable input (Format) from a whole number beyond the limit (Range); the message
// is compared in full.
struct Failing {
  const char* name;
  Value value;
  ModelReadError::Kind kind;
  QString message;
};

TEST(FirestoreTimestampConverterTest, ReadsEachStoredKind) {
  // With a zone away from UTC, mixing up local and UTC readings of a text shifts the instant by
  // 5:30 and fails the comparison.
  test::ScopedTimeZone tz("Asia/Kolkata");
  // A backend timestamp: local time, nanoseconds below a microsecond dropped.
  const DateTime fromTs =
      FirestoreTimestampConverter::fromJson(Value(Timestamp{1716372000, 123456789}));
  EXPECT_FALSE(fromTs.isUtc());
  // 123456789 nanoseconds are 123456.789 microseconds; the fraction is cut off, not rounded up to
  // 123457.
  EXPECT_EQ(fromTs.microsecondsSinceEpoch(), 1716372000123456);

  // A date-time keeps its flag.
  const QDateTime utcDt = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
  EXPECT_TRUE(FirestoreTimestampConverter::fromJson(Value(utcDt)).isUtc());
  EXPECT_FALSE(FirestoreTimestampConverter::fromJson(
                   Value(QDateTime::fromMSecsSinceEpoch(1000, Qt::LocalTime)))
                   .isUtc());

  // Text with a zone is UTC, without one local.
  EXPECT_EQ(FirestoreTimestampConverter::fromJson(Value("2024-05-22T10:00:00Z")),
            DateTime::utc(2024, 5, 22, 10));
  EXPECT_EQ(FirestoreTimestampConverter::fromJson(Value("2024-05-22 10:00:00")),
            DateTime::local(2024, 5, 22, 10));
  // 15:30 at +05:30 is 10:00 UTC; the result is a UTC time and does not keep the offset.
  EXPECT_EQ(FirestoreTimestampConverter::fromJson(Value("2024-05-22T15:30:00+05:30")),
            DateTime::utc(2024, 5, 22, 10));
  EXPECT_EQ(FirestoreTimestampConverter::fromJson(Value("2024-05-22T10:00:00.123456Z"))
                .microsecondsSinceEpoch(),
            DateTime::utc(2024, 5, 22, 10).microsecondsSinceEpoch() + 123456);
  EXPECT_EQ(FirestoreTimestampConverter::fromJson(Value("2024-05-22")),
            DateTime::local(2024, 5, 22));

  // Whole numbers are milliseconds, as local time.
  EXPECT_EQ(FirestoreTimestampConverter::fromJson(Value(0)),
            DateTime::fromMicrosecondsSinceEpoch(0, false));
  EXPECT_EQ(FirestoreTimestampConverter::fromJson(Value(5)).microsecondsSinceEpoch(), 5000);
  // This is the last millisecond value accepted; one more is the Range case in the next test.
  EXPECT_NO_THROW(FirestoreTimestampConverter::fromJson(Value(std::int64_t{8'640'000'000'000'000})));
}

TEST(FirestoreTimestampConverterTest, FailuresCarryTheirTexts) {
  // The real 5.0 fails although the integer 5 is read as 5 milliseconds, so the kind of number
  // matters, not its value. Month 13 is rejected rather than rolled over into the next year.
  const std::vector<Failing> cases = {
      {"null", Value(), ModelReadError::Kind::Format, "Invalid timestamp value: null"},
      {"real", Value(5.0), ModelReadError::Kind::Format, "Invalid timestamp value: 5.0"},
      {"bool", Value(true), ModelReadError::Kind::Format, "Invalid timestamp value: true"},
      {"map", Value(ValueMap{{"a", 1}}), ModelReadError::Kind::Format,
       "Invalid timestamp value: {a: 1}"},
      {"list", Value::list({1, "x"}), ModelReadError::Kind::Format,
       "Invalid timestamp value: [1, x]"},
      {"slashes", Value("22/05/2024"), ModelReadError::Kind::Format, "Invalid date format"},
      {"month 13", Value("2024-13-01"), ModelReadError::Kind::Format, "Invalid date format"},
      {"too late", Value(std::int64_t{8'640'000'000'000'001}), ModelReadError::Kind::Range,
       "DateTime is outside valid range: 8640000000000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      FirestoreTimestampConverter::fromJson(c.value);
      // Reached when nothing was thrown; without it such a case would pass unnoticed.
      ADD_FAILURE() << "no failure";
    } catch (const ModelReadError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST(FirestoreTimestampConverterTest, WritesMicrosecondTimestamps) {
  // 1500001 microseconds are 1 second and 500001 microseconds, hence 500001000 nanoseconds.
  EXPECT_EQ(FirestoreTimestampConverter::toJson(DateTime::fromMicrosecondsSinceEpoch(1'500'001)),
            Value(Timestamp{1, 500'001'000}));
  // Before the epoch the nanoseconds stay non-negative.
  EXPECT_EQ(FirestoreTimestampConverter::toJson(DateTime::fromMicrosecondsSinceEpoch(-1, true)),
            Value(Timestamp{-1, 999'999'000}));
  EXPECT_EQ(NullableFirestoreTimestampConverter::toJson(std::nullopt), Value());
  EXPECT_EQ(NullableFirestoreTimestampConverter::fromJson(Value()), std::nullopt);
  // Null becomes empty, but a value of the wrong kind still fails instead of turning into nullopt.
  EXPECT_THROW(NullableFirestoreTimestampConverter::fromJson(Value(1.5)), ModelReadError);
}

TEST(FirestoreTimestampConverterTest, UtcTimesComeBackLocalFromTheBackend) {
  const DateTime utc = DateTime::utc(2024, 5, 22, 10, 0, 0, 250);
  const DateTime back =
      FirestoreTimestampConverter::fromJson(FirestoreTimestampConverter::toJson(utc));
  EXPECT_EQ(back.microsecondsSinceEpoch(), utc.microsecondsSinceEpoch());
  EXPECT_FALSE(back.isUtc());
  EXPECT_NE(back, utc);
  // Through ISO text (the local cache form) they stay UTC.
  EXPECT_EQ(utc.toIso8601String(), "2024-05-22T10:00:00.000250Z");
  EXPECT_EQ(FirestoreTimestampConverter::fromJson(Value(utc.toIso8601String())), utc);
}

}  // namespace
}  // namespace zk
