/*
 * Tests the key-value side of local storage: a KeyValueStore is opened on a folder and hands out
 * named boxes, and each Box keeps typed values under text keys in one shared SQLite file. Most
 * tests use the fixture's store and its "local_state" box, and those about persistence release
 * every handle before opening the folder again. Separate tests cover which writes flush to disk,
 * the refusal of corrupt bytes, file permissions, and a stored fixture file that is also read
 * through Database. expectSame is the strict comparison used wherever the kind of a value and the
 * order of a map matter.
 */
#include "platform/localdb/key_value_store.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

#include "platform/localdb/database.h"
#include "platform/localdb/value_codec.h"
#include "support/sync_counter.h"
#include "support/test_support.h"

namespace zk::localdb {
namespace {

class KeyValueStoreTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    store_ = KeyValueStore::open(path());
    // The box belongs to this store, so a test that wants a fresh read of the file resets both
    // pointers.
    box_ = store_->openBox("local_state");
  }

  std::shared_ptr<KeyValueStore> store_;
  std::shared_ptr<Box> box_;
};

// Exact equality, with the kind of every nested value checked as well
// (Value's == already keeps int and double apart).
void expectSame(const Value& a, const Value& b) {
  // An ASSERT leaves only the current call. In a nested call it records the failure and the outer
  // comparison goes on.
  ASSERT_EQ(a.type(), b.type());
  if (a.isMap()) {
    ASSERT_EQ(a.asMap().keys(), b.asMap().keys());  // order kept
    // The key lists were found equal above, so looking each key up in b cannot miss.
    for (const auto& [k, v] : a.asMap()) expectSame(v, b.asMap().value(k));
  } else if (a.isList()) {
    ASSERT_EQ(a.asList().size(), b.asList().size());
    for (std::size_t i = 0; i < a.asList().size(); ++i) expectSame(a.asList()[i], b.asList()[i]);
  } else if (a.isDateTime()) {
    EXPECT_EQ(a.toDateTime(), b.toDateTime());
    // QDateTime's == compares instants, so a local time that came back as UTC would pass the line
    // above. Only local against non-local is told apart.
    EXPECT_EQ(a.toDateTime().timeSpec() == Qt::LocalTime, b.toDateTime().timeSpec() == Qt::LocalTime);
  } else {
    EXPECT_EQ(a, b);
  }
}

TEST_F(KeyValueStoreTest, TypedValuesRoundTripThroughTheFile) {
  // The keys are deliberately not in alphabetical order, so a store that sorted them would fail
  // the order check.
  ValueMap nested{{"zeta", 1}, {"alpha", Value::list({Value("x"), Value(2.0), Value()})}, {"mid", true}};
  // The values sit where a loose encoding would change them. The integer is one beyond 2^53 in
  // size, which a double cannot hold exactly, 5.0 must not turn into the integer 5, and the bytes
  // contain a zero. The list holds "a" twice, and empty text must stay distinct from null.
  const std::vector<std::pair<QString, Value>> cases = {
      {"text", Value("  x  ")},
      {"empty text", Value("")},
      {"unicode", Value(QStringLiteral("₹ नमस्ते 😀"))},
      {"int", Value(std::int64_t{-9007199254740993})},
      {"whole double", Value(5.0)},
      {"double", Value(0.1)},
      {"bool", Value(false)},
      {"null", Value()},
      {"list", Value::list({Value("a"), Value("b"), Value("a"), Value(3)})},
      {"map keeps order", Value(nested)},
      {"bytes", Value(QByteArray("\x00\xff", 2))},
      {"timestamp", Value(Timestamp{1714538730, 250'123'000})},
      {"utc date-time", Value(QDateTime(QDate(2024, 5, 1), QTime(4, 45, 30, 250), QTimeZone::utc()))},
      {"local date-time", Value(QDateTime(QDate(2024, 5, 1), QTime(10, 15, 30, 250)))},
  };
  for (const auto& [key, value] : cases) box_->put(key, value);

  // Read back from a fresh store over the same file.
  box_.reset();
  // Box and store are both released before the folder is opened again, because an open store is
  // shared and would be handed back as it is.
  store_.reset();
  store_ = KeyValueStore::open(path());
  box_ = store_->openBox("local_state");
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key.toStdString());
    const auto back = box_->get(key);
    ASSERT_TRUE(back);
    expectSame(*back, value);
  }
  EXPECT_FALSE(box_->get("missing"));
  EXPECT_TRUE(box_->contains("null"));  // a stored null is not a missing key
}

TEST_F(KeyValueStoreTest, KeysKeepTheirFirstWriteOrder) {
  box_->put("b", 1);
  box_->put("a", 2);
  box_->put("c", 3);
  box_->put("b", 10);  // overwriting keeps the place
  EXPECT_EQ(box_->keys(), (QStringList{"b", "a", "c"}));
  box_->remove("a");
  box_->put("a", 4);  // written again after deletion: last
  EXPECT_EQ(box_->keys(), (QStringList{"b", "c", "a"}));
  // The map has to follow the same order as keys(), with the overwritten value 10 in the first
  // place.
  const ValueMap all = box_->toMap();
  EXPECT_EQ(all.keys(), (QStringList{"b", "c", "a"}));
  EXPECT_EQ(all.value("b"), Value(10));
  EXPECT_EQ(box_->size(), 3);
}

TEST_F(KeyValueStoreTest, BatchesAndDeletions) {
  box_->putAll(ValueMap{{"currentUserId", "u1"}, {"currentSessionId", "s1"}, {"cross_platform_promo_a", 1},
                        {"cross_platform_promoX", 2}, {"crossXplatform_promo", 3}, {"Cross_platform_promo_b", 4},
                        {"app_language_code", "hi"}});
  EXPECT_EQ(box_->size(), 7);

  // Counts the keys that were there: two of the three, as "nope" does not exist.
  EXPECT_EQ(box_->removeAll({"currentUserId", "nope", "currentSessionId"}), 2);
  // No prefixes means nothing to remove, not everything.
  EXPECT_EQ(box_->removeByPrefixes({}), 0);
  // Exact, case-sensitive prefixes: "_" is no wildcard.
  EXPECT_EQ(box_->removeByPrefixes({"cross_platform_promo", "app_language_code_extra"}), 2);
  // The two removed keys are cross_platform_promo_a and cross_platform_promoX. The X and the
  // capital C would have matched under SQL LIKE rules, and app_language_code is shorter than the
  // prefix given for it.
  EXPECT_EQ(box_->keys(), (QStringList{"crossXplatform_promo", "Cross_platform_promo_b", "app_language_code"}));
  // Both prefixes match the same key, which is counted once. The lower-case crossXplatform_promo
  // stays.
  EXPECT_EQ(box_->removeByPrefixes({"Cross", "Cross_platform"}), 1);

  // A second box in the same store is independent of the first.
  auto other = store_->openBox("other_box");
  other->put("app_language_code", "en");
  // Two keys are left in this box, and the key of the same name in the other box must survive the
  // clear.
  EXPECT_EQ(box_->clear(), 2);
  EXPECT_EQ(box_->size(), 0);
  EXPECT_EQ(other->get("app_language_code"), Value("en"));
}

TEST_F(KeyValueStoreTest, KeyWatchersHearTheNewValueOrItsAbsence) {
  // An empty optional means the key is gone, which a stored null could not express, since null is
  // a valid value.
  std::vector<std::optional<Value>> seen;
  auto sub = box_->watch("appearanceSettings", [&](const std::optional<Value>& v) { seen.push_back(v); });
  int otherCalls = 0;
  auto otherSub = box_->watch("other", [&](const std::optional<Value>&) { ++otherCalls; });

  box_->put("appearanceSettings", "{\"theme\":\"dark\"}");
  box_->put("unrelated", 1);
  box_->putAll(ValueMap{{"appearanceSettings", "v2"}, {"x", 1}});
  box_->remove("appearanceSettings");
  box_->remove("appearanceSettings");  // nothing to delete: no notice
  box_->put("appearanceSettings", "v3");
  box_->removeByPrefixes({"appear"});
  box_->put("appearanceSettings", "v4");
  box_->clear();

  // Seven notices: put, putAll, the first remove, put, removeByPrefixes, put and clear. The write
  // to "unrelated" and the second remove add none.
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[0], Value("{\"theme\":\"dark\"}"));
  EXPECT_EQ(seen[1], Value("v2"));
  EXPECT_EQ(seen[2], std::nullopt);
  EXPECT_EQ(seen[3], Value("v3"));
  EXPECT_EQ(seen[4], std::nullopt);
  EXPECT_EQ(seen[5], Value("v4"));
  EXPECT_EQ(seen[6], std::nullopt);
  // The clear emptied the whole box, but "other" was not stored in it, so its watcher has nothing
  // to hear.
  EXPECT_EQ(otherCalls, 0);

  sub.cancel();
  box_->put("appearanceSettings", "v5");
  EXPECT_EQ(seen.size(), 7u);
}

TEST_F(KeyValueStoreTest, OneStorePerFolderAndOneBoxPerName) {
  EXPECT_EQ(KeyValueStore::open(path()).get(), store_.get());
  EXPECT_EQ(QCoro::waitFor(KeyValueStore::openAsync(path())).get(), store_.get());
  EXPECT_EQ(store_->openBox("local_state").get(), box_.get());
  EXPECT_EQ(store_->box("local_state").get(), box_.get());
  // box() only looks up boxes that are already open and returns null otherwise, while openBox()
  // opens the box when needed.
  EXPECT_EQ(store_->box("never_opened"), nullptr);
  EXPECT_EQ(QFileInfo(store_->filePath()).absolutePath(), QFileInfo(path()).canonicalFilePath());

  // A trailing line break once passed a pattern whose "$" matched before it.
  for (const char* name : {"a-b", "a b", "x\"; DROP TABLE y; --", "", "state\n", "\xc3\xa9t\xc3\xa9"}) {
    // Box names are stricter than keys: a space, a dash, quotes, an empty name, a line break and
    // letters beyond ASCII are all refused.
    SCOPED_TRACE(name);
    try {
      store_->openBox(name);
      ADD_FAILURE() << "opened";
    } catch (const LocalDbException& e) {
      EXPECT_EQ(e.code(), "invalid-name");
    }
  }
}

// A cache's write commits without waiting for the disk; every other write,
// also the next after a cache's, still waits for it.
TEST(KeyValueStoreFlushTest, OnlyWritesOfWhatCanBeMadeAgainGoWithoutAFlush) {
  QTemporaryDir dir;
  test::SyncCounter counter;
  auto store = KeyValueStore::open(dir.path());
  auto settings = store->openBox("local_state");
  // Resets the counter right before the write, so the syncs of opening the store and the boxes are
  // not counted.
  const auto syncsOf = [&](const std::function<void()>& write) {
    counter.reset();
    write();
    return counter.syncs();
  };
  // Only "more than none" is required, as the number of syncs for one commit is up to SQLite.
  EXPECT_GT(syncsOf([&] { settings->put("appearanceSettings", Value("dark")); }), 0);
  EXPECT_EQ(syncsOf([&] { settings->put("dashboard_stats_b1", Value("{}"), Durability::Unflushed); }), 0);
  // The batch form takes the same option, and the whole commit must go through without a sync.
  EXPECT_EQ(syncsOf([&] {
              settings->putAll({{"dashboard_summary_b1", Value("{}")}, {"dashboard_stats_b1", Value("{\"a\":1}")}},
                               Durability::Unflushed);
            }),
            0);
  // Default durability directly after unflushed writes: the relaxed setting must not stick to the
  // connection.
  EXPECT_GT(syncsOf([&] { settings->put("app_language_code", Value("hi")); }), 0);
  EXPECT_GT(syncsOf([&] { settings->remove("app_language_code"); }), 0);
  // Another box on the same file flushes as before.
  auto other = store->openBox("drafts");
  EXPECT_GT(syncsOf([&] { other->put("draft_1", Value("bill")); }), 0);
  // What went in without the flush reads back as written, also after the
  // store is opened again.
  EXPECT_EQ(settings->get("dashboard_stats_b1"), Value("{\"a\":1}"));
  // Every handle is released so that the last line reads through a newly opened store. That proves
  // the write reached the file, not that it would outlive a power loss.
  other.reset();
  settings.reset();
  store.reset();
  EXPECT_EQ(KeyValueStore::open(dir.path())->openBox("local_state")->get("dashboard_summary_b1"), Value("{}"));
}

TEST(ValueCodecTest, RefusesBytesItDidNotWrite) {
  // Empty input is among the refused cases: it counts as corrupt, not as a stored null.
  for (const QByteArray& bad : {QByteArray("\xff\xff", 2), QByteArray(), QByteArray("\xd9\xff\xff\x01", 4)}) {
    try {
      decodeValue(bad);
      // The bytes are shown as hex because they are not printable text.
      ADD_FAILURE() << "decoded " << bad.toHex().toStdString();
    } catch (const LocalDbException& e) {
      EXPECT_EQ(e.code(), "corrupt-value");
    }
  }
}

TEST(KeyValueStoreFiles, TheFolderAndTheFilesAreForTheUserAlone) {
  QTemporaryDir dir;
  // The folder does not exist yet, so open() has to create it and give it the right permissions.
  const QString folder = dir.filePath("app_data");
  {
    // The store stays open during the checks, because SQLite normally deletes the -wal and -shm
    // files when the last connection closes. The put below makes sure that both exist.
    auto store = KeyValueStore::open(folder);
    store->openBox("local_state")->put("k", Value("v"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& f : {folder, store->filePath(), store->filePath() + "-wal", store->filePath() + "-shm"}) {
      ASSERT_TRUE(QFileInfo::exists(f)) << f.toStdString();
      // Masks out the owner's rights. What is left must be empty, so a single group or other bit
      // fails the test.
      EXPECT_EQ(QFileInfo(f).permissions() & others, QFileDevice::Permissions()) << f.toStdString();
    }
  }
}

// A boxes file an earlier build wrote (boxes, a collection with every column
// type, deleted rows and keys) reads as it was written and takes new writes
// the way a file this build made does.
TEST(KeyValueStoreFileTest, AFileWrittenByAnEarlierBuildReadsAndWritesAsBefore) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Works on a copy, since the test writes to the file and the fixture must stay as it is.
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZK_LOCALDB_FIXTURES "/boxes.sqlite"), dir.filePath("boxes.sqlite")));
  // QFile::copy takes the permissions of the source along, so a read-only fixture would otherwise
  // give a file that cannot be written.
  QFile::setPermissions(dir.filePath("boxes.sqlite"), QFile::ReadOwner | QFile::WriteOwner);

  auto store = KeyValueStore::open(dir.path());
  auto settings = store->openBox("settings");
  const ValueMap expected{{"name", QStringLiteral("Dukaan ₹ नमस्ते")},
                          {"count", 42},
                          {"ratio", 2.5},
                          {"on", true},
                          {"none", Value()},
                          {"bytes", QByteArray("\x00\x01\xff", 3)},
                          {"empty", ""},
                          {"list", Value::list({1, "a"})},
                          {"map", ValueMap{{"k", "v"}}}};
  expectSame(Value(settings->toMap()), Value(expected));  // in the order the keys were first written
  EXPECT_EQ(store->openBox("session")->get("token"), Value("abc"));

  // Must fit the table already in the file, as an existing collection with conflicting columns is
  // refused.
  const CollectionSchema items{"Item",
                               {{"key", ColumnType::Text},
                                {"qty", ColumnType::Int64, true},
                                {"price", ColumnType::Double},
                                {"paid", ColumnType::Bool},
                                {"at", ColumnType::DateTime, true},
                                {"blob", ColumnType::Bytes, true},
                                {"note", ColumnType::Text, true}},
                               {{{"key"}, true}, {{"paid", "qty"}}}};
  // The name "boxes" leads to the same boxes.sqlite the store has open, so both classes work on
  // one file here.
  auto db = Database::open("boxes", {items}, dir.path());
  const std::vector<Row> rows = db->find("Item");
  ASSERT_EQ(rows.size(), 3u);
  const QDateTime utc = QDateTime::fromMSecsSinceEpoch(1'767'225'600'123, QTimeZone::utc());
  // Ids 1, 2 and 4 are expected: the gap is a deleted row, and its id must not be closed up. The
  // first qty is 2^53 + 1, which would lose its last digit if it passed through a double.
  const std::vector<std::pair<std::int64_t, ValueMap>> want = {
      {1, {{"key", "a"}, {"qty", std::int64_t{9'007'199'254'740'993}}, {"price", 12.75}, {"paid", true}, {"at", utc},
           {"blob", QByteArray("\x00z", 2)}, {"note", QStringLiteral("₹ 500")}}},
      // A date before 1970 rounds down to its millisecond; empty text and bytes are not missing.
      {2, {{"key", "b"}, {"qty", Value()}, {"price", 3.0}, {"paid", false},
           {"at", QDateTime::fromMSecsSinceEpoch(-2, QTimeZone::utc())}, {"blob", QByteArray("")}, {"note", ""}}},
      {4, {{"key", "d"}, {"qty", -7}, {"price", 0.0}, {"paid", false}, {"at", Value()}, {"blob", Value()},
           {"note", Value()}}},
  };
  // Indexing rows by want's size is sound because the assertion above fixed the row count at
  // three.
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].id, want[i].first);
    expectSame(Value(rows[i].values), Value(want[i].second));
  }
  // Ids 2 and 4 are unpaid, so filters work on stored booleans as well as reading them does.
  EXPECT_EQ(db->count("Item", {Filter::eq("paid", false)}), 2);

  // The unique key still finds its row, and ids go on after the highest ever given.
  EXPECT_EQ(db->put("Item", Row{0, ValueMap{{"key", "b"}, {"qty", 1}}}), 2);
  // The highest id in the file is 4, so the new row gets 5 and the free 3 is not filled.
  EXPECT_EQ(db->put("Item", Row{0, ValueMap{{"key", "e"}}}), 5);
  settings->put("added", 1);
  settings->put("count", 43);
  // Overwriting "count" keeps its second place, and the new key "added" goes to the end.
  EXPECT_EQ(settings->keys(), QStringList({"name", "count", "ratio", "on", "none", "bytes", "empty", "list", "map", "added"}));
}

}  // namespace
}  // namespace zk::localdb
