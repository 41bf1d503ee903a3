/*
 * Pins down the behaviour of the JSON codec and of the Value, ValueMap and Timestamp types it
 * reads and writes, mostly through exact expected texts and byte positions. Decoding tests go from
 * text to a Value and often back through the encoder, so a change on either side shows up as a
 * mismatch. Refusals are checked by catching JsonError and comparing its position or message,
 * which makes both part of the contract. The tests share no state; the one that needs local time
 * sets its own zone first.
 */
#include "platform/value/json.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/test_support.h"

using namespace zk;

TEST(Value, NullMissingAndKindsStayApart) {
  ValueMap m{{"a", Value()}, {"i", 1}, {"d", 1.0}};
  EXPECT_TRUE(m.contains("a"));
  EXPECT_TRUE(m.value("a").isNull());
  EXPECT_FALSE(m.contains("missing"));
  EXPECT_EQ(m.find("missing"), nullptr);
  EXPECT_NE(m.value("i"), m.value("d"));  // int 1 is not double 1.0
  // The kinds differ under comparison, yet the numeric getters convert across them, so a caller
  // that needs the kind must ask isInt or isDouble.
  EXPECT_EQ(m.value("d").toInt(), 1);
  EXPECT_EQ(m.value("i").toDouble(), 1.0);
}

TEST(Value, MapKeepsInsertionOrderAndCopiesOnWrite) {
  ValueMap m;
  m.insert("z", 1);
  m.insert("a", 2);
  // Replacing a value must not move its key: "z" stays ahead of "a", which the encoder relies on
  // for stable member order.
  m.insert("z", 3);  // replaced in place
  EXPECT_EQ(m.keys(), (QStringList{"z", "a"}));
  Value v(m);
  Value copy = v;
  // Writing through the reference from asMap must detach the copy first. If the two still shared
  // storage, v would grow to three entries as well.
  copy.asMap().insert("b", 4);
  EXPECT_EQ(v.asMap().size(), 2);
  EXPECT_EQ(copy.asMap().size(), 3);
  // Content equality ignores key order.
  EXPECT_EQ((ValueMap{{"x", 1}, {"y", 2}}), (ValueMap{{"y", 2}, {"x", 1}}));
}

TEST(Value, MapFindsKeysGivenAsLatin1Text) {
  // The keys are chosen to catch shortcuts in the comparison: "ab" and "ba" have equal length and
  // letters, "b" is a prefix of "ba", and the empty text is a real key. The accented key is one
  // Latin-1 byte, 0xe9, but two bytes in UTF-8, so comparing raw UTF-8 bytes would miss it.
  const ValueMap m{{"ab", 1}, {"ba", 2}, {QString::fromUtf8("caf\u00e9"), 3}, {"", 4}};
  EXPECT_EQ(m.find(QLatin1StringView("ba"))->toInt(), 2);
  EXPECT_EQ(m.find(QLatin1StringView("caf\xe9"))->toInt(), 3);
  EXPECT_EQ(m.find(QLatin1StringView(""))->toInt(), 4);
  EXPECT_EQ(m.find(QLatin1StringView("b")), nullptr);
  EXPECT_EQ(m.find(QLatin1StringView("bb")), nullptr);
  EXPECT_EQ(m.value(QLatin1StringView("ab")).toInt(), 1);
  EXPECT_TRUE(m.value(QLatin1StringView("zz")).isNull());
}

TEST(Json, RoundTripKeepsOrderKindsAndNulls) {
  // The text is already in the compact form the encoder produces, with no spaces, non-ASCII left
  // unescaped and 1.0 keeping its fraction, because it is later compared byte for byte with the
  // encoded result.
  const QByteArray text =
      R"({"z":1,"a":[true,false,null,-0.5,1.0,12345678901234],"m":{"k":"v\n\"q\"","e":{}},"s":"₹ हिन्दी 😀"})";
  const Value v = json::decode(text);
  EXPECT_EQ(v.asMap().keys(), (QStringList{"z", "a", "m", "s"}));
  EXPECT_TRUE(v["z"].isInt());
  EXPECT_TRUE(v["a"].asList()[4].isDouble());
  EXPECT_TRUE(v["a"].asList()[2].isNull());
  EXPECT_EQ(v["a"].asList()[5].toInt(), 12345678901234);
  EXPECT_EQ(json::encode(v), text);
  EXPECT_EQ(json::decode(json::encode(v, json::Format::Indented)), v);
}

TEST(Json, DoublesShortestRoundTrip) {
  struct Case {
    double d;
    const char* text;
  } cases[] = {{5.0, "5.0"}, {0.1, "0.1"}, {2.675, "2.675"}, {1e21, "1e+21"}, {-0.0, "-0.0"},
               {0.30000000000000004, "0.30000000000000004"}, {123456.78, "123456.78"}};
  for (const auto& c : cases) {
    // This text comparison is what checks the sign of -0.0; the numeric one below would also
    // accept 0.0, as the two compare equal.
    EXPECT_EQ(json::formatDouble(c.d), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(json::decode(QByteArray(c.text)).toDouble(), c.d) << c.text;
  }
  // A fraction or exponent makes a number a double even when its value is whole, as with 1.5e3,
  // which is 1500.
  for (const char* t : {"1.5e3", "-2E-2", "1e400x"}) {
    if (QByteArray(t) == "1e400x") {
      EXPECT_THROW(json::decode(QByteArray(t)), json::JsonError);
    } else {
      EXPECT_TRUE(json::decode(QByteArray(t)).isDouble()) << t;
    }
  }
  // Integers beyond 64 bits fall back to doubles.
  EXPECT_TRUE(json::decode(QByteArray("99999999999999999999")).isDouble());
}

TEST(Json, RefusesNanAndInfinity) {
  for (double d : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    try {
      json::encode(Value(ValueMap{{"x", d}}));
      FAIL() << "expected an error";
    } catch (const json::JsonError& e) {
      EXPECT_TRUE(e.message().contains("finite")) << e.message().toStdString();
    }
  }
}

TEST(Json, MalformedInputReportsPosition) {
  struct Case {
    QByteArray text;
    // Offsets count bytes from zero and point at what could not be accepted. In {"a" 1} the blank
    // at 4 is skipped and the 1 at 5 stands where a colon was due. A broken word such as tru is
    // reported at its start, and input that ends early at its length.
    qsizetype position;
  } cases[] = {
      {"", 0}, {"{", 1}, {"{\"a\" 1}", 5}, {"[1,]", 3}, {"[1 2]", 3}, {"\"abc", 4},
      {"tru", 0}, {"{\"a\":1}x", 7}, {"01", 1}, {"\"\\x\"", 2}, {"\"\\ud800\"", 7}, {"-", 1},
  };
  for (const auto& c : cases) {
    try {
      json::decode(c.text);
      ADD_FAILURE() << "no error for " << c.text.constData();
    } catch (const json::JsonError& e) {
      EXPECT_EQ(e.position(), c.position) << c.text.constData() << ": " << e.message().toStdString();
    }
  }
  // Deep nesting is refused, not a stack overflow.
  EXPECT_THROW(json::decode(QByteArray(100000, '[')), json::JsonError);
}

TEST(Json, IsoDatesMillisAndOptionalMicros) {
  // The second field holds nanoseconds: 250'000'000 prints as .250, and six digits appear only
  // when microseconds are present, as in 250'123'000.
  const Timestamp ts{1714538730, 250'000'000};
  EXPECT_EQ(json::formatIsoTimestamp(ts), "2024-05-01T04:45:30.250Z");
  const Timestamp micro{1714538730, 250'123'000};
  EXPECT_EQ(json::formatIsoTimestamp(micro), "2024-05-01T04:45:30.250123Z");
  EXPECT_EQ(json::parseIsoTimestamp("2024-05-01T04:45:30.250123Z"), micro);
  EXPECT_EQ(json::parseIsoTimestamp("2024-05-01T10:15:30.250+05:30"), ts);
  EXPECT_EQ(json::encode(Value(ValueMap{{"t", ts}})), R"({"t":"2024-05-01T04:45:30.250Z"})");

  // The zone must be set before any local time is built. At +05:30, 13:07 local is 07:37 UTC,
  // which the Z form below has to match.
  zk::test::ScopedTimeZone tz("Asia/Kolkata");
  const QDateTime local(QDate(2025, 9, 5), QTime(13, 7, 0, 5), Qt::LocalTime);
  EXPECT_EQ(json::formatIsoDateTime(local), "2025-09-05T13:07:00.005");
  const auto back = json::parseIsoDateTime("2025-09-05T13:07:00.005");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(*back, local);
  const auto utc = json::parseIsoDateTime("2025-09-05T07:37:00.005Z");
  ASSERT_TRUE(utc);
  EXPECT_EQ(utc->timeSpec(), Qt::UTC);
  EXPECT_EQ(utc->toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
  for (const char* bad : {"2025-13-01", "2025-09-05T25:00", "hello", "2025-09-05T10:00:00.Zz", "2025-09-05T10:00:00."}) {
    EXPECT_FALSE(json::parseIsoDateTime(QString::fromLatin1(bad))) << bad;
  }
}

TEST(Timestamp, MicrosAndNegativeTimes) {
  // Seconds round down and the nanoseconds stay non-negative, so -1 microsecond is -1 s plus
  // 999'999'000 ns. toMillis rounds down too, giving -1 rather than 0.
  EXPECT_EQ(Timestamp::fromMicros(-1), (Timestamp{-1, 999'999'000}));
  EXPECT_EQ(Timestamp::fromMicros(-1).toMicros(), -1);
  EXPECT_EQ(Timestamp::fromMicros(-1).toMillis(), -1);
  EXPECT_EQ(Timestamp::fromMicros(1'500'001).toMillis(), 1500);
}

TEST(Json, NumbersADoubleCannotHoldAreRefusedAtTheirStart) {
  // An integer too long for 64 bits is read as a double, but 400 digits exceed even that range, so
  // it is refused at its first digit, just after the bracket.
  const QByteArray hugeInteger = QByteArray("[") + QByteArray(400, '7') + "]";
  struct Case {
    QByteArray text;
    qsizetype position;
  } cases[] = {{"1e400", 0}, {"-1e400", 0}, {"[1, 2.5E+309]", 4}, {hugeInteger, 1}, {"{\"a\":-17976931348623159e292}", 5}};
  for (const auto& c : cases) {
    try {
      json::decode(c.text);
      ADD_FAILURE() << "no error for " << c.text.left(40).constData();
    } catch (const json::JsonError& e) {
      EXPECT_EQ(e.position(), c.position) << c.text.left(40).constData();
      EXPECT_TRUE(e.message().contains("out of range")) << e.message().toStdString();
    }
  }
  // What a double can hold still reads; magnitudes below its range round to zero.
  EXPECT_EQ(json::decode(QByteArray("1.7976931348623157e308")), Value(1.7976931348623157e308));
  EXPECT_EQ(json::decode(QByteArray("123456789012345678901234567890")), Value(1.2345678901234568e29));
  EXPECT_EQ(json::decode(QByteArray("5e-324")), Value(5e-324));
  EXPECT_EQ(json::decode(QByteArray("1e-400")), Value(0.0));
  // Rounding to zero keeps the sign, which an equality check could not show.
  EXPECT_TRUE(std::signbit(json::decode(QByteArray("-1e-400")).toDouble()));
}

TEST(Json, InvalidUtf8IsRefusedWithItsPosition) {
  struct Case {
    QByteArray text;
    // The position is the first byte of the bad sequence, not the byte where it proved wrong. In
    // the key case, the lead byte 0xe2 sits at 3 although the quote that cuts it short is at 5.
    qsizetype position;
  } cases[] = {
      {"\"a\xff\"", 2},              // not a lead byte
      {"\"ab\xc3\"", 3},             // cut off by the quote
      {"\"\xc0\xaf\"", 1},           // overlong "/"
      {"\"\xe0\x80\xaf\"", 1},       // overlong, three bytes
      {"\"\xed\xa0\x80\"", 1},       // an encoded surrogate
      {"\"\xf4\x90\x80\x80\"", 1},   // beyond U+10FFFF
      {"{\"k\xe2\x82\":1}", 3},      // in a key
      {"\"\xe2\x82\xb9\\n\x80\"", 6},  // after an escape
      {"\"\xe2\x82", 1},             // cut off by the end
  };
  for (const auto& c : cases) {
    try {
      json::decode(c.text);
      ADD_FAILURE() << "no error for " << c.text.toHex().constData();
    } catch (const json::JsonError& e) {
      EXPECT_EQ(e.position(), c.position) << c.text.toHex().constData();
    }
  }
  // Well-formed text of every length still reads.
  EXPECT_EQ(json::decode(QByteArray("\"\xc3\xa9\xe2\x82\xb9\xe0\xa4\xb9\xf0\x9f\x98\x80\"")).toString(),
            QString::fromUtf8("\xc3\xa9\xe2\x82\xb9\xe0\xa4\xb9\xf0\x9f\x98\x80"));
}

TEST(Json, NestingIsLimitedTheSameForReadingAndWriting) {
  // Wraps the number 1 in n lists, one per step, so depth can exceed what the reader would accept.
  const auto nested = [](int n) {
    Value v(1);
    for (int i = 0; i < n; ++i) v = Value(ValueList{v});
    return v;
  };
  // The deepest text the reader takes is written back unchanged.
  const QByteArray deepest = QByteArray(json::kMaxNestingDepth, '[') + "1" + QByteArray(json::kMaxNestingDepth, ']');
  EXPECT_EQ(json::encode(json::decode(deepest)), deepest);
  try {
    json::decode(QByteArray(json::kMaxNestingDepth + 1, '[') + "1" + QByteArray(json::kMaxNestingDepth + 1, ']'));
    ADD_FAILURE() << "one level too deep was read";
  } catch (const json::JsonError& e) {
    // The extra bracket is at index kMaxNestingDepth, and the error points just past it.
    EXPECT_EQ(e.position(), json::kMaxNestingDepth + 1);
  }
  // A value built deeper than any text is refused by the writer, not a crash.
  EXPECT_THROW(json::encode(nested(json::kMaxNestingDepth + 1)), json::JsonError);
  // The temporary is also destroyed here, so freeing a value this deep has to work as well as
  // refusing it.
  EXPECT_THROW(json::encode(nested(100'000)), json::JsonError);
}

TEST(Timestamp, TheEndsOfTheRangeSaturateInsteadOfOverflowing) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ((Timestamp{kMax, 999'999'999}).toMicros(), kMax);
  EXPECT_EQ((Timestamp{kMin, 0}).toMicros(), kMin);
  // The result is the saturated microsecond count divided by 1000 and rounded down. Integer
  // division truncates towards zero, hence the extra -1.
  EXPECT_EQ((Timestamp{kMin, 0}).toMillis(), kMin / 1000 - 1);
  EXPECT_EQ((Timestamp{kMax, 0}).toMillis(), kMax / 1000);
  EXPECT_EQ(Timestamp::fromMillis(kMax).toMicros(), kMax);
  EXPECT_EQ(Timestamp::fromMillis(kMin).toMicros(), kMin);
  // Rounded-down seconds are -9'223'372'036'855, and that times 1'000'000 is already below the
  // 64-bit minimum. Only adding the remaining 224'192 microseconds brings it back to exactly kMin,
  // so the product cannot be formed first in 64 bits.
  EXPECT_EQ(Timestamp::fromMicros(kMin).toMicros(), kMin);
  // Inside the range nothing changes.
  EXPECT_EQ((Timestamp{-9'000'000'000'000, 1'000}).toMicros(), -8'999'999'999'999'999'999);
  EXPECT_EQ(Timestamp::fromMillis(-1'500).toMicros(), -1'500'000);
}
