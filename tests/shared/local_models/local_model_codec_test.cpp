/*
 * Pins the text the local JSON codec writes, the kinds and key order it reads back, and the
 * exception for different sorts of failure. Times are encoded as ISO UTC strings, which the
 * Firestore timestamp converter turns back into instants. A small table covers customer name
 * normalization.
 */
#include "shared/local_models/local_model_codec.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/value/json.h"
#include "shared/models/firestore_timestamp_converter.h"
#include "shared/models/model_read_error.h"
#include "support/test_support.h"

namespace zk {
namespace {

TEST(LocalModelCodecTest, DateForm) {
  // Must be set before the local QDateTime is encoded, because Qt::LocalTime takes its offset from
  // the process zone. At +05:30, 10:15:30.25 becomes 04:45:30.25 UTC, the same instant as ts.
  test::ScopedTimeZone india("Asia/Kolkata");
  // 10:15:30.25 India time on 1 May 2024.
  const QDateTime local(QDate(2024, 5, 1), QTime(10, 15, 30, 250), Qt::LocalTime);
  const Timestamp ts{1714538730, 250000000};
  // 250001000 ns is 250001 microseconds and needs six fraction digits; whole milliseconds are
  // written with three.
  const Timestamp micro{1714538730, 250001000};
  const Timestamp subMicro{1714538730, 250000999};  // below a microsecond is dropped
  const ValueMap map{{"local", local}, {"ts", ts}, {"micro", micro}, {"sub", subMicro},
                     {"nested", ValueMap{{"list", Value::list({Value(ts), Value(1)})}}}};
  EXPECT_EQ(encodeLocalJson(map),
            "{\"local\":\"2024-05-01T04:45:30.250Z\",\"ts\":\"2024-05-01T04:45:30.250Z\","
            "\"micro\":\"2024-05-01T04:45:30.250001Z\",\"sub\":\"2024-05-01T04:45:30.250Z\","
            "\"nested\":{\"list\":[\"2024-05-01T04:45:30.250Z\",1]}}");
}

TEST(LocalModelCodecTest, KeepsOrderKindsAndNulls) {
  const ValueMap map{{"z", 1}, {"a", 1.0}, {"n", Value()}, {"t", "x"}, {"b", false}};
  const QString text = encodeLocalJson(map);
  // The double keeps its ".0", which lets the reader tell it from an integer.
  EXPECT_EQ(text, "{\"z\":1,\"a\":1.0,\"n\":null,\"t\":\"x\",\"b\":false}");
  const ValueMap back = decodeLocalJson(text);
  EXPECT_EQ(back.keys(), (QStringList{"z", "a", "n", "t", "b"}));
  EXPECT_TRUE(back.value("z").isInt());
  EXPECT_TRUE(back.value("a").isDouble());
  EXPECT_TRUE(back.contains("n") && back.value("n").isNull());
}

TEST(LocalModelCodecTest, TimesReadBackAsTheSameInstants) {
  const Timestamp ts{1714538730, 250001000};
  const ValueMap back = decodeLocalJson(encodeLocalJson(ValueMap{{"at", ts}}));
  const DateTime read = FirestoreTimestampConverter::fromJson(back.value("at"));
  EXPECT_TRUE(read.isUtc());
  EXPECT_EQ(read.microsecondsSinceEpoch(), 1714538730250001);
}

TEST(LocalModelCodecTest, Failures) {
  EXPECT_TRUE(decodeLocalJson("{}").isEmpty());
  // Text that parses but has no object at the top is a ModelReadError; text that does not parse is
  // a JsonError.
  EXPECT_THROW(decodeLocalJson("[1,2]"), ModelReadError);
  EXPECT_THROW(decodeLocalJson("null"), ModelReadError);
  EXPECT_THROW(decodeLocalJson("{not json"), json::JsonError);
  // JSON has no NaN or infinity, and the refusal also reaches values inside a list.
  EXPECT_THROW(encodeLocalJson(ValueMap{{"x", std::nan("")}}), json::JsonError);
  EXPECT_THROW(encodeLocalJson(ValueMap{{"x", Value::list({Value(INFINITY)})}}), json::JsonError);
}

TEST(NormalizeCustomerNameTest, Table) {
  const std::vector<std::pair<QString, QString>> cases = {
      {" Ravi   KUMAR", "ravi kumar"},
      {"\tAsha\n\nRao \r", "asha rao"},
      {"", ""},
      {"   ", ""},
      {"Single", "single"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalizeCustomerName(in), out) << in.toStdString();
}

}  // namespace
}  // namespace zk
