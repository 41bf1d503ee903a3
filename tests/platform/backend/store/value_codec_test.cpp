#include "platform/backend/store/value_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/backend/document_store.h"

namespace zk::backend::store {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(ValueCodec, SortKeysCompareNumbersByValueAcrossIntegersAndDoubles) {
  const double inf = std::numeric_limits<double>::infinity();
  // Each value sorts strictly before the next.
  const std::vector<Value> ascending = {
      Value(std::nan("")), Value(-inf), Value(-9.3e18), Value(kMin), Value(kMin + 1), Value(-1.5),
      Value(-1),           Value(0),    Value(1e-300),  Value(1),    Value(1.5),      Value(9007199254740992.0),
      Value(std::int64_t{9007199254740993}), Value(kMax - 1), Value(kMax), Value(9.3e18), Value(inf)};
  for (size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(sortKey(ascending[i]), sortKey(ascending[i + 1])) << i;
  }
  EXPECT_EQ(sortKey(Value(1)), sortKey(Value(1.0)));
  EXPECT_EQ(sortKey(Value(0.0)), sortKey(Value(-0.0)));
  EXPECT_NE(sortKey(Value(kMax)), sortKey(Value(9223372036854775808.0)));
  // Maps compare by content, whatever the key order.
  EXPECT_EQ(sortKey(Value(ValueMap{{"a", 1}, {"b", 2}})), sortKey(Value(ValueMap{{"b", 2}, {"a", 1}})));
  // A text with a zero character still sorts after its prefix.
  EXPECT_LT(sortKey(Value("a")), sortKey(Value(QString(QStringLiteral("a")) + QChar(0))));
  EXPECT_LT(nameKey("a/b"), nameKey("a/b/c/d"));
  EXPECT_LT(nameKey("a/b/c/d"), nameKey("a/ba"));
  // Each segment's UTF-8, a zero byte escaped, then the segment's end.
  EXPECT_EQ(nameKey(QStringLiteral("ab/\u00e9")), QByteArray("\x70" "ab\0\1" "\xc3\xa9\0\1", 9));
  EXPECT_EQ(nameKey(QStringLiteral("a") + QChar(0) + QStringLiteral("b/c")), QByteArray("\x70" "a\0\xff" "b\0\1" "c\0\1", 10));
}

// Texts order by their UTF-8 bytes, a text before every longer one it
// starts, whether plain ASCII or not and with or without a U+0000.
TEST(ValueCodec, TextSortKeysFollowTheirUtf8Bytes) {
  const QChar zero(0);
  const QStringList ascending{QString(),
                              "A",
                              "AB",
                              "a",
                              QStringLiteral("a") + zero,
                              QStringLiteral("a") + zero + QStringLiteral("b"),
                              "ab",
                              "z",
                              QString::fromUtf8("\u00e9"),
                              QString::fromUtf8("\u00e9a"),
                              QString::fromUtf8("\u4e2d")};
  for (qsizetype i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(sortKey(Value(ascending[i])), sortKey(Value(ascending[i + 1]))) << i;
  }
}

// A key's text is stored once per document, then named by its number, also
// in a document of more distinct keys than the encoder's table holds.
TEST(ValueCodec, EachKeyIsSpelledOncePerDocumentHoweverManyItHas) {
  for (const int distinct : {3, 511, 512, 513, 1500}) {
    ValueMap doc;
    for (int i = 0; i < distinct; ++i) {
      doc.insert(QStringLiteral("field%1").arg(i),
                 ValueMap{{QStringLiteral("sharedKey"), i}, {QStringLiteral("field%1").arg(i / 2), i}});
    }
    const QByteArray bytes = encodeDocument(doc);
    EXPECT_EQ(bytes.count("sharedKey"), 1) << distinct;
    EXPECT_EQ(decodeDocument(bytes), doc) << distinct;
    EXPECT_EQ(encodeDocument(decodeDocument(bytes)), bytes) << distinct;
  }
}

TEST(ValueCodec, StorageFormRoundTripsEveryKindExactly) {
  const ValueMap doc{{"min", kMin},
                     {"max", kMax},
                     {"neg", -0.0},
                     {"tiny", 5e-324},
                     {"text", QString::fromUtf8("\xe2\x82\xb9 \xe0\xa4\xb9")},
                     {"empty", ""},
                     {"bytes", QByteArray("\x00\xff", 2)},
                     {"ts", Timestamp{-1, 999'999'000}},
                     {"list", Value::list({Value(), true, ValueMap{{"k", Value::list({})}}})},
                     {"map", ValueMap{{"z", 1}, {"a", 2}}}};
  const ValueMap back = decodeDocument(encodeDocument(doc));
  EXPECT_EQ(back, doc);
  EXPECT_EQ(back.keys(), doc.keys());
  EXPECT_TRUE(std::signbit(back["neg"].toDouble()));

  QByteArray damaged = encodeDocument(doc);
  damaged.chop(3);
  try {
    decodeDocument(damaged);
    ADD_FAILURE() << "a damaged record was read";
  } catch (const BackendException& e) {
    EXPECT_EQ(e.code(), ErrorCode::Unavailable);
  }
}

TEST(ValueCodec, NestingBeyondTheStoredLimitIsRefusedBothWays) {
  const auto nested = [](int n) {
    Value v(1);
    for (int i = 0; i < n; ++i) v = i % 2 ? Value(ValueList{v}) : Value(ValueMap{{"k", v}});
    return v;
  };
  const ValueMap deepest{{"v", nested(kMaxStoredDepth)}};
  EXPECT_EQ(decodeDocument(encodeDocument(deepest)), deepest);
  for (int depth : {kMaxStoredDepth + 1, 100'000}) {
    try {
      encodeDocument({{"v", nested(depth)}});
      ADD_FAILURE() << "encoded " << depth << " levels";
    } catch (const BackendException& e) {
      EXPECT_EQ(e.code(), ErrorCode::InvalidArgument);
    }
  }
  // A record nested far deeper, as damage or an old writer could leave it,
  // reads as damaged instead of exhausting the stack, whole or field by field.
  QByteArray record("\x01\x01\x01k", 4);  // format 1, one field "k"
  for (int i = 0; i < 100'000; ++i) record.append("\x09\x01", 2);  // a list of one
  record.append(char(0));
  for (auto read : {+[](const QByteArray& b) { decodeDocument(b); },
                    +[](const QByteArray& b) { decodeFields(b, {QStringLiteral("other")}); }}) {
    try {
      read(record);
      ADD_FAILURE() << "a 100,000-deep record was read";
    } catch (const BackendException& e) {
      EXPECT_EQ(e.code(), ErrorCode::Unavailable);
    }
  }
}

// A record read through the reader value by value, or only skipped.
ValueMap readThrough(RecordReader& r, QByteArrayView record, bool skipAll) {
  ValueMap m;
  for (std::uint64_t i = 0, n = r.openDocument(record); i < n; ++i) {
    const QString k = QString::fromUtf8(r.key().bytes);
    if (skipAll) {
      r.skip();
    } else {
      m.append(k, r.value());
    }
  }
  r.finish();
  return m;
}

QString outcome(const std::function<ValueMap()>& read) {
  try {
    read();
    return QStringLiteral("read");
  } catch (const BackendException& e) {
    return e.code();
  }
}

TEST(ValueCodec, ARecordReadInPlaceReadsAndRefusesAsDecodingItWhole) {
  // Records in turn through one reader, each with keys of its own: the key
  // numbers of one record never carry over to the next.
  RecordReader reader;
  const std::vector<ValueMap> docs{
      {{"a", 1}, {"lines", Value::list({ValueMap{{"a", 2.5}, {"b", "हिन्दी"}}, ValueMap{{"b", Value()}, {"a", 3}}})}},
      {{"a", 1}, {"lines", Value::list({ValueMap{{"c", true}, {"a", Timestamp{-1, 999'999'000}}}})}},
      {{"x", QByteArray("\x00\xff", 2)}, {"a", ValueMap{{"x", false}}}, {"lines", Value::list({})}},
      {{"a", 1}, {"lines", Value::list({ValueMap{{"a", 2.5}, {"b", "हिन्दी"}}})}}};
  for (const ValueMap& doc : docs) {
    const QByteArray record = encodeDocument(doc);
    ASSERT_TRUE(RecordReader::canRead(record));
    EXPECT_EQ(readThrough(reader, record, false), doc);
    EXPECT_TRUE(readThrough(reader, record, true).isEmpty());
  }

  // Hand-made records of the current format: a count, then each key spelled
  // (its length twice) or named by its number (twice it, plus one).
  const QByteArray valid = encodeDocument({{"a", 1}});
  const std::vector<std::pair<QByteArray, QString>> records{
      {QByteArray("\x02\x02\x02" "a\x00\x01\x00", 7), ErrorCode::Unavailable},          // "a" twice, by number
      {QByteArray("\x02\x02\x02" "a\x00\x02" "a\x00", 8), ErrorCode::Unavailable},     // "a" spelled twice
      {QByteArray("\x02\x02\x02" "a\x0a\x01\x02" "b\x00\x02" "b\x00", 12), "read"},  // "b" in two maps
      {QByteArray("\x02\x02\x02" "a\x0a\x01\x02" "b\x00\x03\x00", 11), "read"},      // the same by number
      {QByteArray("\x02\x01\x02" "a\x0a\x02\x02" "b\x00\x03\x00", 11), ErrorCode::Unavailable},  // "b" twice in one inner map
      {valid + QByteArray(1, '\0'), ErrorCode::Unavailable},  // a byte after the document
      {valid.chopped(1), ErrorCode::Unavailable},
      {QByteArray("\x02\x01\x02" "a\x07", 5), ErrorCode::Unavailable},  // no such kind
      // Keys and texts are UTF-8: anything else is damage, read alike both ways
      // (read with replacement characters, "a\xff" and "a\xfe" would be one key).
      {QByteArray("\x02\x01\x02\xff\x00", 5), ErrorCode::Unavailable},
      {QByteArray("\x02\x02\x04" "a\xff\x00\x04" "a\xfe\x00", 10), ErrorCode::Unavailable},
      {QByteArray("\x02\x01\x02" "a\x0a\x01\x02\xff\x00", 9), ErrorCode::Unavailable},  // in an inner map
      {QByteArray("\x02\x01\x02" "a\x05\x01\xc3", 7), ErrorCode::Unavailable},            // cut short
      {QByteArray("\x02\x01\x02" "a\x05\x02\xc0\x80", 8), ErrorCode::Unavailable},       // overlong
      {QByteArray("\x02\x01\x02" "a\x05\x03\xed\xa0\x80", 9), ErrorCode::Unavailable},  // a surrogate
      {QByteArray("\x02\x01\x02" "a\x05\x04\xf4\x90\x80\x80", 10), ErrorCode::Unavailable},  // past U+10FFFF
      {QByteArray("\x02\x01\x02" "a\x09\x01\x05\x01\x80", 9), ErrorCode::Unavailable},  // in a list
      {QByteArray("\x02\x01\x02" "a\x05\x04\xf0\x9f\x98\x80", 10), "read"},
      {QByteArray("\x02\x01\x02" "a\x08\x01\xff", 7), "read"},  // bytes are bytes
  };
  for (const auto& [record, expected] : records) {
    EXPECT_EQ(outcome([&] { return decodeDocument(record); }), expected) << record.toHex().toStdString();
    for (bool skipAll : {false, true}) {
      EXPECT_EQ(outcome([&] { return readThrough(reader, record, skipAll); }), expected) << record.toHex().toStdString();
    }
  }

  // Nested deeper than the store keeps, in the current format.
  QByteArray deep("\x02\x01\x02k", 4);
  for (int i = 0; i < kMaxStoredDepth + 1; ++i) deep.append("\x09\x01", 2);
  deep.append(char(0));
  EXPECT_EQ(outcome([&] { return decodeDocument(deep); }), ErrorCode::Unavailable);
  EXPECT_EQ(outcome([&] { return readThrough(reader, deep, true); }), ErrorCode::Unavailable);
  EXPECT_FALSE(RecordReader::canRead(QByteArray("\x01\x00", 2)));
  // A record of the first format, with a key that is not UTF-8.
  const QByteArray oldFormat("\x01\x01\x01\xff\x00", 5);
  EXPECT_EQ(outcome([&] { return decodeDocument(oldFormat); }), ErrorCode::Unavailable);
  EXPECT_EQ(outcome([&] { return reader.fields(oldFormat, FieldSelection({QStringLiteral("a")})); }),
            ErrorCode::Unavailable);
}

}  // namespace
}  // namespace zk::backend::store
