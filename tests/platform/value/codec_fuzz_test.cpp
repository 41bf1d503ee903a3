// A bounded random-mutation run over the JSON codec and the store's record
// codec: every mutated input is either read or refused with the codec's own
// error (never a crash, a hang or another exception), and whatever is read
// writes back to something that reads the same. Built with the sanitizers
// (README, "Sanitizer build") it also catches memory and undefined-behaviour
// faults. ZK_FUZZ_ITERATIONS and ZK_FUZZ_SEED make longer or other runs.
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/backend/document_store.h"
#include "platform/backend/store/value_codec.h"
#include "platform/value/json.h"

namespace zk {
namespace {

// The default run stops after this long per codec, so CI stays quick on slow machines; a run given
// ZK_FUZZ_ITERATIONS does every iteration it asks for.
constexpr qint64 kTimeBudgetMs = 3000;

int envNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

ValueMap sampleDocument() {
  ValueList items;
  for (int i = 0; i < 3; ++i) {
    items.push_back(ValueMap{{"productName", QString::fromUtf8("\xe0\xa4\x9a\xe0\xa4\xbe\xe0\xa4\xaf %1").arg(i)},
                             {"quantity", i + 1},
                             {"sellingPrice", 10.5 * (i + 1)},
                             {"tags", Value::list({"a", Value(), true, -0.0})}});
  }
  return ValueMap{{"billId", "b-001"},
                  {"grandTotal", 1234.56},
                  {"big", std::int64_t{-9'007'199'254'740'993}},
                  {"tiny", 5e-324},
                  {"note", QString::fromUtf8("\xe2\x82\xb9 \"quoted\"\n\\ \xf0\x9f\x98\x80")},
                  {"createdAt", Timestamp{1'767'225'600, 123'000}},
                  {"bytes", QByteArray("\x00\xff", 2)},
                  {"items", Value(std::move(items))},
                  {"nested", ValueMap{{"a", ValueMap{{"b", Value::list({Value::list({1, 2}), ValueMap{}})}}}}}};
}

class Mutator {
 public:
  explicit Mutator(quint32 seed) : rng_(seed) {}

  QByteArray mutate(QByteArray data, const std::vector<QByteArray>& corpus) {
    static const char kInteresting[] = {'\0', '\x7f', '\x80', '\xff', '[', ']', '{', '}', '"', '\\', ',', ':',
                                        '0',  '9',    'e',    '-',    '.', '\x09', '\x0a', '\xc3', '\xed', '\xf4'};
    const int steps = 1 + bounded(4);
    for (int s = 0; s < steps; ++s) {
      const qsizetype at = data.isEmpty() ? 0 : bounded(static_cast<int>(data.size()));
      switch (bounded(7)) {
        case 0:
          if (!data.isEmpty()) data[at] = static_cast<char>(data[at] ^ (1 << bounded(8)));
          break;
        case 1:
          if (!data.isEmpty()) data[at] = kInteresting[bounded(sizeof kInteresting)];
          break;
        case 2: data.insert(at, kInteresting[bounded(sizeof kInteresting)]); break;
        case 3: data.remove(at, 1 + bounded(8)); break;
        case 4: data.insert(at, data.mid(at, 1 + bounded(16))); break;
        case 5: {
          const QByteArray& other = corpus[bounded(static_cast<int>(corpus.size()))];
          if (!other.isEmpty()) data.insert(at, other.mid(bounded(static_cast<int>(other.size())), 1 + bounded(32)));
          break;
        }
        default:
          if (!data.isEmpty()) data[at] = static_cast<char>(bounded(256));
      }
    }
    return data;
  }

 private:
  int bounded(int n) { return n <= 0 ? 0 : static_cast<int>(rng_.bounded(static_cast<quint32>(n))); }
  QRandomGenerator rng_;
};

// Runs check on mutations of the corpus until the iterations (or, for the
// default run, the time budget) are spent; reports the seed and input of a
// failure.
void fuzz(const std::vector<QByteArray>& corpus, const std::function<void(const QByteArray&)>& check) {
  const quint32 seed = static_cast<quint32>(envNumber("ZK_FUZZ_SEED", 20260101));
  const int asked = envNumber("ZK_FUZZ_ITERATIONS", 0);
  const int iterations = asked > 0 ? asked : 50'000;
  const bool timed = asked <= 0;
  Mutator mutator(seed);
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < iterations && (!timed || clock.elapsed() < kTimeBudgetMs); ++i) {
    const QByteArray input = mutator.mutate(corpus[static_cast<size_t>(i) % corpus.size()], corpus);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", iteration " + std::to_string(i) + ", input " +
                 input.toHex().left(400).toStdString());
    check(input);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(CodecFuzz, JsonReadsOrRefusesEveryMutationAndWritesBackWhatItRead) {
  std::vector<QByteArray> corpus = {
      json::encode(Value(sampleDocument())),
      json::encode(Value(sampleDocument()), json::Format::Indented),
      R"([1e308,-2.5E-3,0,-0,123456789012345678901234,"\u00e9\ud83d\ude00\/",{"":null}])",
      R"({"a":[[[[[[{"b":[true,false,null]}]]]]]],"c":"\\\"\b\f\n\r\t"})",
  };
  fuzz(corpus, [](const QByteArray& input) {
    Value v;
    try {
      v = json::decode(input);
    } catch (const json::JsonError& e) {
      ASSERT_GE(e.position(), 0);
      ASSERT_LE(e.position(), input.size());
      return;
    }
    const QByteArray written = json::encode(v);
    ASSERT_EQ(json::encode(json::decode(written)), written);
  });
}

TEST(CodecFuzz, StoredRecordsReadOrReadAsDamagedAndWriteBackWhatWasRead) {
  std::vector<QByteArray> corpus = {
      backend::store::encodeDocument(sampleDocument()),
      backend::store::encodeDocument({}),
      backend::store::encodeDocument({{"l", Value::list({Value::list({Value::list({ValueMap{{"x", 1}}})})})}}),
  };
  const QSet<QString> someFields{QStringLiteral("grandTotal"), QStringLiteral("items")};
  fuzz(corpus, [&](const QByteArray& input) {
    try {
      backend::store::decodeFields(input, someFields);
    } catch (const BackendException& e) {
      ASSERT_EQ(e.code(), backend::ErrorCode::Unavailable);
    }
    ValueMap doc;
    try {
      doc = backend::store::decodeDocument(input);
    } catch (const BackendException& e) {
      ASSERT_EQ(e.code(), backend::ErrorCode::Unavailable);
      return;
    }
    // Byte-exact: doubles read back as the same bits, NaN included.
    const QByteArray written = backend::store::encodeDocument(doc);
    ASSERT_EQ(backend::store::encodeDocument(backend::store::decodeDocument(written)), written);
    for (const auto& entry : doc) backend::store::sortKey(entry.second);
  });
}

}  // namespace
}  // namespace zk
