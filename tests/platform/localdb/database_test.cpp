/*
 * Drives Database through its public calls against a real SQLite file in the folder the fixture
 * provides, with Item as the richly typed, indexed collection and Note as the plain one. The
 * fixture opens the database anew for each test and keeps it in db_, and the helpers build rows
 * and reduce results to their keys so that order can be compared. Later tests release db_ and open
 * the file again, because a live handle is shared and would hide what is on disk. Some also look
 * at the file through a second, plain SQLite connection to see what was committed.
 */
#include "platform/localdb/database.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "support/plain_sqlite.h"
#include "support/test_support.h"

namespace zk::localdb {
namespace {

using Op = Filter::Op;

// Has one column of each stored kind. The third field of a column marks it optional: missing
// optional columns read back as null, missing required ones as a zero value such as "" or 0.0. The
// first index is unique, which is what lets put() replace a row by its key. Positions matter to
// other tests: one makes indexes[1] unique, another drops the last column, blob.
CollectionSchema itemSchema() {
  return CollectionSchema{
      QStringLiteral("Item"),
      {
          {QStringLiteral("key"), ColumnType::Text},
          {QStringLiteral("businessId"), ColumnType::Text},
          {QStringLiteral("name"), ColumnType::Text, true},
          {QStringLiteral("qty"), ColumnType::Int64, true},
          {QStringLiteral("price"), ColumnType::Double},
          {QStringLiteral("active"), ColumnType::Bool},
          {QStringLiteral("at"), ColumnType::DateTime, true},
          {QStringLiteral("blob"), ColumnType::Bytes, true},
      },
      {
          {{QStringLiteral("key")}, true},
          {{QStringLiteral("businessId"), QStringLiteral("name")}},
      },
  };
}

// Has no index, so nothing identifies a row but its id, and putting the same text twice gives two
// rows.
CollectionSchema noteSchema() {
  return CollectionSchema{QStringLiteral("Note"), {{QStringLiteral("text"), ColumnType::Text}}, {}};
}

// Id 0 means "no id given", leaving put() to match a unique key or assign a new id. The at and
// blob columns are left out, so they are stored as null unless the caller inserts them.
Row item(const QString& key, const QString& business, const QString& name, std::int64_t qty, double price = 1.0,
         bool active = true) {
  return Row{0,
             ValueMap{{QStringLiteral("key"), key},
                      {QStringLiteral("businessId"), business},
                      {QStringLiteral("name"), name},
                      {QStringLiteral("qty"), qty},
                      {QStringLiteral("price"), price},
                      {QStringLiteral("active"), active}}};
}

// Keeps the order of the rows, so comparing the result checks the sequence as well as the
// selection.
std::vector<QString> keysOf(const std::vector<Row>& rows) {
  std::vector<QString> out;
  for (const Row& r : rows) out.push_back(r[QStringLiteral("key")].toString());
  return out;
}

class DatabaseTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    // The base fixture goes first because the open below needs its path().
    TempDirTest::SetUp();
    db_ = Database::open(QStringLiteral("testdb"), {itemSchema(), noteSchema()}, path());
  }

  // Five rows in two businesses, inserted in this order (ids 1..5).
  void seed() {
    // Key and id run in step: k1 has id 1 and k5 has id 5. Tests that filter or remove by id rely
    // on this, so new rows belong after the last one.
    db_->putAll(QStringLiteral("Item"), {item("k1", "B1", "pear", 3, 2.5), item("k2", "B1", "apple", 7, 1.0, false),
                                         item("k3", "B2", "fig", 3, 9.0), item("k4", "B1", "Apple", 1, 4.0),
                                         item("k5", "B1", "date", 10, 2.5)});
    // A sixth row, k6 with id 6. item() sets name to "" and qty to 0, and the inserts below
    // overwrite both with null, since empty text and zero would not exercise the null rules. Price
    // 1.0 and active true come from the defaults and count in the sorting and removal tests.
    Row nameless = item("k6", "B2", "", 0);
    nameless.values.insert(QStringLiteral("name"), Value());
    nameless.values.insert(QStringLiteral("qty"), Value());
    db_->put(QStringLiteral("Item"), nameless);
  }

  // Open handles to one file share one Database, so a test that wants a real reopen must reset
  // this pointer first.
  std::shared_ptr<Database> db_;
};

TEST_F(DatabaseTest, RowsRoundTripEveryColumnTypeWithZerosForMissingRequiredColumns) {
  // The second field is in nanoseconds: 250'123'000 is 250 milliseconds and 123 microseconds,
  // finer than a QDateTime can hold.
  const Timestamp at{1714538730, 250'123'000};  // 2024-05-01T04:45:30.250123Z
  Row full = item("k1", "B1", "pear", 42, 12.5);
  full.values.insert(QStringLiteral("at"), at);
  // The length is given because the data starts with a zero byte; without it the literal would be
  // read as an empty C string.
  full.values.insert(QStringLiteral("blob"), QByteArray("\x00\x01{}", 4));
  const std::int64_t id = db_->put(QStringLiteral("Item"), full);
  EXPECT_GT(id, 0);

  const auto back = db_->get(QStringLiteral("Item"), id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->id, id);
  EXPECT_EQ(back->values.keys(), (QStringList{"key", "businessId", "name", "qty", "price", "active", "at", "blob"}));
  EXPECT_EQ((*back)["qty"], Value(std::int64_t{42}));
  EXPECT_EQ((*back)["price"], Value(12.5));
  EXPECT_EQ((*back)["active"], Value(true));
  EXPECT_EQ((*back)["blob"], Value(QByteArray("\x00\x01{}", 4)));
  // QDateTime stops at milliseconds, so .250123 is expected as 250 here. The counts below show
  // that the remaining 123 microseconds were stored all the same.
  const QDateTime dt = (*back)["at"].toDateTime();
  EXPECT_EQ(dt.timeSpec(), Qt::UTC);
  EXPECT_EQ(dt, QDateTime(QDate(2024, 5, 1), QTime(4, 45, 30, 250), QTimeZone::utc()));
  // The column keeps the microseconds: a range on them tells them apart.
  EXPECT_EQ(db_->count(QStringLiteral("Item"), {Filter::gt("at", Timestamp{1714538730, 250'122'000})}), 1);
  // The bound equals the stored value and gt is strict, so nothing matches, while one microsecond
  // less matched the row.
  EXPECT_EQ(db_->count(QStringLiteral("Item"), {Filter::gt("at", Timestamp{1714538730, 250'123'000})}), 0);

  // Only the key given: required columns read back as zeros, optional ones empty.
  const std::int64_t bare = db_->put(QStringLiteral("Item"), Row{0, ValueMap{{"key", "k2"}}});
  const auto b = db_->get(QStringLiteral("Item"), bare);
  ASSERT_TRUE(b);
  EXPECT_EQ((*b)["businessId"], Value(""));
  // Qt treats a null QString and an empty one as equal, so the comparison above cannot tell them
  // apart and the null check is needed.
  EXPECT_FALSE((*b)["businessId"].toString().isNull());
  EXPECT_EQ((*b)["price"], Value(0.0));
  EXPECT_EQ((*b)["active"], Value(false));
  EXPECT_TRUE((*b)["name"].isNull());
  EXPECT_TRUE((*b)["qty"].isNull());
  EXPECT_TRUE((*b)["at"].isNull());
  // No row has this id, and get() answers with an empty optional instead of throwing.
  EXPECT_FALSE(db_->get(QStringLiteral("Item"), bare + 100));

  // Texts come back as written, beyond ASCII too, whole rows and single columns alike.
  const QString hindi = QStringLiteral("चावल \u20B9 50 — \U0001F35A \"quoted\"");
  const std::int64_t text = db_->put(QStringLiteral("Item"), item("k3", "B1", hindi, 1));
  EXPECT_EQ((*db_->get(QStringLiteral("Item"), text))["name"], Value(hindi));
  Query names{{Filter::eq("key", "k3")}};
  // Limits the read to one column, so the text is also checked when a row is only partly loaded.
  names.columns = {QStringLiteral("name")};
  const std::vector<Row> projected = db_->find(QStringLiteral("Item"), names);
  ASSERT_EQ(projected.size(), 1u);
  EXPECT_EQ(projected.front()["name"], Value(hindi));
  EXPECT_EQ(db_->count(QStringLiteral("Item"), {Filter::eq("name", hindi)}), 1);
}

// Runs a table of filters over the seeded rows, each through find() and count(). Filters in one
// list must all hold: qty 3 belongs to k1 and k3, and adding businessId B1 leaves k1.
TEST_F(DatabaseTest, FiltersAreAndedAndCompareExactly) {
  seed();
  struct Case {
    const char* label;
    std::vector<Filter> filters;
    std::vector<QString> keys;  // in id order
  };
  // Null rows are the subtle part. "less" with qty below 3 gives only k4 (1), not k6, whose qty is
  // null. "not equal" does keep k6, although a plain SQL <> would drop a null name. Equality with
  // a null value acts as isNull, and an empty in list matches no row instead of lifting the
  // condition. The in case lists k5 before k1 but expects id order.
  const std::vector<Case> cases = {
      {"equality", {Filter::eq("businessId", "B1")}, {"k1", "k2", "k4", "k5"}},
      {"two equalities", {Filter::eq("businessId", "B1"), Filter::eq("qty", 3)}, {"k1"}},
      {"text is case-sensitive", {Filter::eq("name", "apple")}, {"k2"}},
      {"text is not trimmed", {Filter::eq("businessId", " B1")}, {}},
      {"bool", {Filter::eq("active", false)}, {"k2"}},
      {"not equal keeps empty values", {Filter::ne("name", "pear")}, {"k2", "k3", "k4", "k5", "k6"}},
      {"less", {Filter::lt("qty", 3)}, {"k4"}},
      {"less or equal", {Filter::le("qty", 3)}, {"k1", "k3", "k4"}},
      {"greater", {Filter::gt("price", 2.5)}, {"k3", "k4"}},
      {"greater or equal with an int on a double", {Filter::ge("price", 4)}, {"k3", "k4"}},
      {"in", {Filter::in("key", {Value("k5"), Value("k1"), Value("zz")})}, {"k1", "k5"}},
      {"empty in", {Filter::in("key", {})}, {}},
      {"is null", {Filter::isNull("name")}, {"k6"}},
      {"equal to null", {Filter::eq("qty", Value())}, {"k6"}},
      {"not null", {Filter::notNull("qty"), Filter::eq("businessId", "B2")}, {"k3"}},
      {"row id", {Filter::gt("id", 4)}, {"k5", "k6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // No sort is given, so rows are expected in ascending id order.
    EXPECT_EQ(keysOf(db_->find(QStringLiteral("Item"), Query{c.filters})), c.keys);
    // count() has to agree with find() for the same filters, so a condition handled differently by
    // the two shows up here.
    EXPECT_EQ(db_->count(QStringLiteral("Item"), c.filters), static_cast<std::int64_t>(c.keys.size()));
  }
}

TEST_F(DatabaseTest, SortsLimitsAndPagesStably) {
  seed();
  // Takes the query by value and returns only the keys, in result order.
  auto run = [&](Query q) { return keysOf(db_->find(QStringLiteral("Item"), q)); };
  // Ties on the sort column fall back to ascending id; empty values sort first.
  EXPECT_EQ(run(Query{{}, {{"qty"}}}), (std::vector<QString>{"k6", "k4", "k1", "k3", "k2", "k5"}));
  // Price descending gives k3 (9.0) and k4 (4.0). k1 and k5 tie at 2.5 and go by qty, 3 before 10.
  // k6 and k2 tie at 1.0, where the null qty of k6 comes first.
  EXPECT_EQ(run(Query{{}, {{"price", true}, {"qty"}}}), (std::vector<QString>{"k3", "k4", "k1", "k5", "k6", "k2"}));
  // The row id can be sorted on like a column although the schema does not declare it.
  EXPECT_EQ(run(Query{{}, {{"id", true}}}), (std::vector<QString>{"k6", "k5", "k4", "k3", "k2", "k1"}));
  // Binary text order: capitals before lower case.
  EXPECT_EQ(run(Query{{Filter::eq("businessId", "B1")}, {{"name"}}, 2}), (std::vector<QString>{"k4", "k2"}));
  // The fourth field is the offset. The B1 rows by name are k4 (Apple), k2 (apple), k5 (date), k1
  // (pear); skipping two and taking two gives the second page.
  EXPECT_EQ(run(Query{{Filter::eq("businessId", "B1")}, {{"name"}}, 2, 2}), (std::vector<QString>{"k5", "k1"}));
  // An offset must work without a limit too: skipping 4 of the 6 rows leaves k5 and k6.
  EXPECT_EQ(run(Query{{}, {}, std::nullopt, 4}), (std::vector<QString>{"k5", "k6"}));
  // A limit of 0 means no rows, unlike std::nullopt, which means no limit.
  EXPECT_EQ(run(Query{{}, {}, 0}), std::vector<QString>{});

  // The page after the row (price 2.5, id 1): a range on the sort column plus the id.
  EXPECT_EQ(run(Query{{Filter::eq("price", 2.5), Filter::gt("id", 1)}, {{"price", true}}}),
            (std::vector<QString>{"k5"}));

  // B2 holds k3 with qty 3 and k6 with null. Nulls sort first ascending and therefore last
  // descending, which puts k3 in front.
  const auto first = db_->findFirst(QStringLiteral("Item"), Query{{Filter::eq("businessId", "B2")}, {{"qty", true}}});
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)["key"], Value("k3"));
}

// A row with an id replaces the row of that id. With id 0 a matching unique key decides, and
// without a match a new row is added.
TEST_F(DatabaseTest, PutReplacesByIdOrByUniqueKeyInPlace) {
  // The returned ids follow the order of the rows passed in, which the comparisons below depend
  // on.
  const auto ids = db_->putAll(QStringLiteral("Item"), {item("a", "B1", "one", 1), item("b", "B1", "two", 2)});
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_LT(ids[0], ids[1]);

  // Same unique key, no id: the row is replaced and keeps its id and place.
  EXPECT_EQ(db_->put(QStringLiteral("Item"), item("a", "B1", "uno", 11)), ids[0]);
  // By id: replaced whole (columns not given become empty).
  Row byId{ids[1], ValueMap{{"key", "b"}, {"name", "dos"}}};
  // The new row gives neither qty nor businessId. Replacing does not merge, so the old qty 2
  // becomes null and the required businessId becomes "".
  EXPECT_EQ(db_->put(QStringLiteral("Item"), byId), ids[1]);

  const auto rows = db_->find(QStringLiteral("Item"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, ids[0]);
  EXPECT_EQ(rows[0]["name"], Value("uno"));
  EXPECT_EQ(rows[0]["qty"], Value(11));
  EXPECT_EQ(rows[1]["name"], Value("dos"));
  EXPECT_TRUE(rows[1]["qty"].isNull());
  EXPECT_EQ(rows[1]["businessId"], Value(""));

  // A collection without a unique index gets a second row for the same content.
  db_->put(QStringLiteral("Note"), Row{0, ValueMap{{"text", "x"}}});
  db_->put(QStringLiteral("Note"), Row{0, ValueMap{{"text", "x"}}});
  EXPECT_EQ(db_->count(QStringLiteral("Note")), 2);
}

TEST_F(DatabaseTest, BadRowsAndQueriesAreRefusedBeforeAnythingIsWritten) {
  // Runs one call and returns the code of its LocalDbException, or "(none)" if nothing was thrown,
  // so a missing refusal shows up as a plain mismatch. Other exception types pass through and fail
  // the test.
  auto code = [](const std::function<void()>& fn) -> QString {
    try {
      fn();
    } catch (const LocalDbException& e) {
      return e.code();
    }
    return QStringLiteral("(none)");
  };
  Row wrongType = item("x", "B1", "n", 1);
  // Overwrites the integer qty from item() with text, giving a known column a value of the wrong
  // type.
  wrongType.values.insert("qty", "seven");
  Row unknown = item("y", "B1", "n", 1);
  unknown.values.insert("colour", "red");
  // The valid row comes first on purpose. The final count of 0 proves that it was not left behind
  // when the second row was refused.
  EXPECT_EQ(code([&] { db_->putAll("Item", {item("ok", "B1", "n", 1), wrongType}); }), "type-mismatch");
  EXPECT_EQ(code([&] { db_->put("Item", unknown); }), "unknown-column");
  EXPECT_EQ(code([&] { db_->put("Missing", item("z", "B1", "n", 1)); }), "unknown-collection");
  EXPECT_EQ(code([&] { db_->find("Item", Query{{Filter::eq("colour", "red")}}); }), "unknown-column");
  EXPECT_EQ(code([&] { db_->find("Item", Query{{}, {{"colour"}}}); }), "unknown-column");
  // Ordering against null has no meaning and is refused, whereas equality with null is accepted as
  // a null test.
  EXPECT_EQ(code([&] { db_->find("Item", Query{{Filter::lt("qty", Value())}}); }), "invalid-filter");
  // Text is not converted to a number, even when it reads as one. An integer compared with a
  // Double column is accepted elsewhere in these tests.
  EXPECT_EQ(code([&] { db_->count("Item", {Filter::eq("qty", "3")}); }), "type-mismatch");
  EXPECT_EQ(db_->count("Item"), 0);
}

TEST_F(DatabaseTest, RemovesByIdByFilterAndClearsWithoutReusingIds) {
  seed();
  // Returns how many rows went, not how many ids were asked for: 1 and 3 exist, 99 does not.
  EXPECT_EQ(db_->remove("Item", std::vector<std::int64_t>{1, 3, 99}), 2);
  // The explicit type selects the overload for a single id, which returns whether a row was
  // removed. Id 1 is already gone, so the answer is false.
  EXPECT_FALSE(db_->remove("Item", std::int64_t{1}));
  // Ids 2, 4, 5 and 6 are left. Of these 4 and 5 are active B1 rows, 2 is inactive and 6 belongs
  // to B2.
  EXPECT_EQ(db_->removeWhere("Item", {Filter::eq("businessId", "B1"), Filter::eq("active", true)}), 2);
  EXPECT_EQ(keysOf(db_->find("Item")), (std::vector<QString>{"k2", "k6"}));
  EXPECT_EQ(db_->clear("Item"), 2);
  EXPECT_EQ(db_->count("Item"), 0);
  // Ids 1 to 6 have been given out, so the next is 7 even though the collection is empty. An id
  // kept from a deleted row therefore cannot come to mean a new one.
  EXPECT_EQ(db_->put("Item", item("new", "B1", "n", 1)), 7);
}

TEST_F(DatabaseTest, TransactionCommitsTogetherAndRollsBackOnException) {
  db_->writeTransaction([&] {
    db_->put("Item", item("a", "B1", "n", 1));
    // Reads inside the transaction see its writes.
    EXPECT_EQ(db_->count("Item"), 1);
    db_->put("Note", Row{0, ValueMap{{"text", "t"}}});
  });
  EXPECT_EQ(db_->count("Item"), 1);
  EXPECT_EQ(db_->count("Note"), 1);

  // The caller's own exception type must come out unchanged after the rollback. Both the put and
  // the clear are undone, across two collections.
  EXPECT_THROW(db_->writeTransaction([&] {
    db_->put("Item", item("b", "B1", "n", 2));
    db_->clear("Note");
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_FALSE(db_->inTransaction());
  EXPECT_EQ(keysOf(db_->find("Item")), (std::vector<QString>{"a"}));
  EXPECT_EQ(db_->count("Note"), 1);

  // A failing operation inside a transaction rolls back what came before it.
  EXPECT_THROW(db_->writeTransaction([&] {
    db_->put("Item", item("c", "B1", "n", 3));
    // A fractional number does not fit the Int64 column, so put() throws. The exception leaves the
    // lambda and takes the valid put of "c" with it.
    db_->put("Item", Row{0, ValueMap{{"qty", 1.5}}});
  }),
               LocalDbException);
  EXPECT_EQ(db_->count("Item"), 1);

  // Values come out of the transaction.
  const std::int64_t id = db_->writeTransaction([&] { return db_->put("Item", item("d", "B1", "n", 4)); });
  EXPECT_EQ(db_->get("Item", id)->values.value("key"), Value("d"));
}

TEST_F(DatabaseTest, TransactionsNeverNest) {
  bool innerRan = false;
  try {
    db_->writeTransaction([&] {
      db_->put("Item", item("a", "B1", "n", 1));
      // The inner call throws before it runs its lambda. As nothing catches the error inside the
      // outer lambda, it also ends the outer transaction.
      db_->writeTransaction([&] { innerRan = true; });
    });
    FAIL() << "a nested transaction was allowed";
  } catch (const LocalDbException& e) {
    EXPECT_EQ(e.code(), "nested-transaction");
  }
  EXPECT_FALSE(innerRan);
  EXPECT_EQ(db_->count("Item"), 0);  // the outer one rolled back with the error
  // The database is usable afterwards.
  db_->writeTransaction([&] { db_->put("Item", item("b", "B1", "n", 1)); });
  EXPECT_EQ(db_->count("Item"), 1);
}

TEST_F(DatabaseTest, WatchersHearOncePerCommitAfterItAndNeverOnRollback) {
  int items = 0;
  int notes = 0;
  // Starts at -1, a number count() cannot return, so a watcher that did not run is not mistaken
  // for one that saw an empty collection.
  std::int64_t seenInside = -1;
  // The returned subscription has to be kept, because the watch ends with it.
  auto subItems = db_->watch("Item", [&] {
    ++items;
    seenInside = db_->count("Item");  // the commit is visible
    EXPECT_FALSE(db_->inTransaction());
  });
  auto subNotes = db_->watch("Note", [&] { ++notes; });

  // Two rows written by one call are one commit and give one notice. The Note watcher stays silent
  // because its collection was not touched.
  db_->putAll("Item", {item("a", "B1", "n", 1), item("b", "B1", "n", 2)});
  EXPECT_EQ(items, 1);
  EXPECT_EQ(seenInside, 2);
  EXPECT_EQ(notes, 0);

  db_->writeTransaction([&] {
    db_->put("Item", item("c", "B1", "n", 1));
    // Id 1 is the row "a" from the putAll above. A put and a remove on the same collection still
    // add up to a single notice.
    db_->remove("Item", std::int64_t{1});
    db_->put("Note", Row{0, ValueMap{{"text", "t"}}});
    EXPECT_EQ(items, 1);  // nothing before the commit
  });
  EXPECT_EQ(items, 2);
  EXPECT_EQ(notes, 1);

  EXPECT_THROW(db_->writeTransaction([&] {
    db_->put("Item", item("d", "B1", "n", 1));
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(items, 2);

  // A watcher that throws does not undo the commit or silence the others.
  auto throwing = db_->watch("Note", [] { throw std::runtime_error("watcher fault"); });
  db_->put("Note", Row{0, ValueMap{{"text", "u"}}});
  EXPECT_EQ(notes, 2);
  EXPECT_EQ(db_->count("Note"), 2);

  subItems.cancel();
  db_->clear("Item");
  EXPECT_EQ(items, 2);
}

TEST_F(DatabaseTest, WatchCanFireOnceAtTheStartAndEndsWithItsSubscription) {
  int calls = 0;
  {
    // The immediate call happens inside watch(), so calls is 1 before anything is written. Leaving
    // the block destroys sub and ends the watch.
    auto sub = db_->watch("Item", [&] { ++calls; }, /*fireImmediately=*/true);
    EXPECT_EQ(calls, 1);
    db_->put("Item", item("a", "B1", "n", 1));
    EXPECT_EQ(calls, 2);
  }
  db_->put("Item", item("b", "B1", "n", 1));
  EXPECT_EQ(calls, 2);

  // A watcher may cancel another one while a notice is being delivered.
  int second = 0;
  // Declared empty before the first watcher, because that lambda captures it by reference and the
  // second watch is assigned to it only afterwards.
  Subscription other;
  auto first = db_->watch("Item", [&] { other.cancel(); });
  other = db_->watch("Item", [&] { ++second; });
  db_->put("Item", item("c", "B1", "n", 1));
  // The second watcher was still registered when the put began. Cancelled by the first during
  // delivery, it must be skipped in that same round.
  EXPECT_EQ(second, 0);
}

TEST_F(DatabaseTest, OpensOncePerFileAndReopeningKeepsTheData) {
  db_->put("Item", item("a", "B1", "kept", 1));
  const QString file = db_->filePath();
  EXPECT_EQ(QFileInfo(file).fileName(), "testdb.sqlite");
  // The expected side is made canonical because a temporary folder may be reached through a
  // symbolic link.
  EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(path()).canonicalFilePath());

  // With the file already open the same object comes back, even when the call lists only some of
  // its collections.
  auto again = Database::open("testdb", {itemSchema()}, path());
  EXPECT_EQ(again.get(), db_.get());
  auto viaTask = QCoro::waitFor(Database::openAsync("testdb", {noteSchema()}, path()));
  EXPECT_EQ(viaTask.get(), db_.get());

  // All three handles share one Database and all must go; with one left, the open below would
  // return the live object and prove nothing about the file.
  again.reset();
  viaTask.reset();
  db_.reset();

  db_ = Database::open("testdb", {itemSchema(), noteSchema()}, path());
  const auto rows = db_->find("Item");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["name"], Value("kept"));
  // The id sequence survives the reopen: "a" had 1, so "b" gets 2.
  EXPECT_EQ(db_->put("Item", item("b", "B1", "n", 1)), 2);

  // The file is in WAL mode for every connection (it is a property of the file).
  test::PlainConnection raw(file);
  ASSERT_TRUE(raw.isOpen());
  EXPECT_EQ(raw.rows("PRAGMA journal_mode"), std::vector<QByteArrayList>{{"wal"}});
}

TEST_F(DatabaseTest, UncommittedWritesAreInvisibleToOtherConnections) {
  test::PlainConnection raw(db_->filePath());
  ASSERT_TRUE(raw.isOpen());
  auto countRaw = [&] { return raw.number("SELECT COUNT(*) FROM \"Item\""); };
  db_->writeTransaction([&] {
    db_->put("Item", item("a", "B1", "n", 1));
    // In WAL mode a reader is not blocked by an open write transaction. It sees the last committed
    // state, here an empty table.
    EXPECT_EQ(countRaw(), 0);
  });
  EXPECT_EQ(countRaw(), 1);
}

// A statement SQLite refuses is "sql-error", naming the statement in SQLite's
// words; a write it stops is rolled back and the next one runs as usual.
TEST_F(DatabaseTest, AStatementSqliteRefusesIsAnSqlErrorInItsOwnWords) {
  db_->put("Item", item("a", "B1", "n", 1));
  // The temporary connection lives only for this statement, so the table is gone and the
  // connection closed before the loop starts. Database still believes the collection exists, which
  // lets the calls pass its own checks and reach SQLite.
  test::PlainConnection(db_->filePath()).exec("DROP TABLE \"Item\"");
  for (const auto& [what, run] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"read", [&] { db_->find("Item"); }},
           {"write", [&] { db_->put("Item", item("b", "B1", "n", 2)); }},
       }) {
    SCOPED_TRACE(what);
    try {
      run();
      ADD_FAILURE() << "no error";
    } catch (const LocalDbException& e) {
      EXPECT_EQ(e.code(), "sql-error");
      // The message starts with the statement and ends with SQLite's reason. The read names the
      // table after FROM, the write after INTO.
      EXPECT_TRUE(e.message().endsWith(": no such table: Item")) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains("FROM \"Item\"") || e.message().contains("INTO \"Item\""))
          << e.message().toStdString();
    }
    EXPECT_FALSE(db_->inTransaction());
  }
  // Note still has its table, so this write works if the failed one left the connection in order.
  EXPECT_GT(db_->put("Note", Row{0, ValueMap{{"text", "still writes"}}}), 0);
}

TEST_F(DatabaseTest, NewerSchemaAddsColumnsAndIndexesToAnOlderFile) {
  db_->put("Item", item("a", "B1", "old", 1));
  // Released so that the next open applies the new declaration to the file.
  db_.reset();

  CollectionSchema v2 = itemSchema();
  // The two new columns differ on purpose: for the row already stored, the optional one must read
  // as null and the required one as false.
  v2.columns.push_back({"sourceVersion", ColumnType::Int64, true});
  v2.columns.push_back({"isDeleted", ColumnType::Bool});
  // Appended at the end, so indexes[1] is still the index on businessId and name that the next
  // line changes.
  v2.indexes.push_back({{"isDeleted"}});
  v2.indexes[1].unique = true;  // businessId_name becomes a unique key
  db_ = Database::open("testdb", {v2}, path());
  // Idempotent: opening again with the same declaration changes nothing.
  db_.reset();
  db_ = Database::open("testdb", {v2}, path());

  const auto old = db_->findFirst("Item");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->values["name"], Value("old"));
  EXPECT_TRUE(old->values["sourceVersion"].isNull());
  EXPECT_EQ(old->values["isDeleted"], Value(false));

  Row fresh = item("b", "B1", "new", 2);
  fresh.values.insert("sourceVersion", 5);
  fresh.values.insert("isDeleted", true);
  db_->put("Item", fresh);
  EXPECT_EQ(keysOf(db_->find("Item", Query{{Filter::eq("isDeleted", false)}})), (std::vector<QString>{"a"}));
  EXPECT_EQ(db_->count("Item", {Filter::eq("sourceVersion", 5)}), 1);

  // The rebuilt index replaces by (businessId, name) now.
  EXPECT_EQ(db_->put("Item", item("c", "B1", "old", 9)), old->id);
  EXPECT_EQ(keysOf(db_->find("Item")), (std::vector<QString>{"c", "b"}));
}

TEST_F(DatabaseTest, RefusesUnsafeNamesAndConflictingDeclarations) {
  for (const char* name : {"../escape", "a/b", "", ".hidden", "a..b", "shop\n", "-shop"}) {
    SCOPED_TRACE(name);
    try {
      Database::open(name, {}, path());
      ADD_FAILURE() << "opened";
    } catch (const LocalDbException& e) {
      EXPECT_EQ(e.code(), "invalid-name");
    }
  }
  // The relative path is resolved against the test folder, so this looks one level above it, where
  // the first name would have put a file.
  EXPECT_FALSE(QDir(path()).exists("../escape.sqlite"));

  // Opens the file the fixture already holds, so each declaration is checked against a live
  // database. It returns the error code, or "(none)" if the declaration was accepted.
  auto schemaCode = [&](const CollectionSchema& s) -> QString {
    try {
      Database::open("testdb", {s}, path());
    } catch (const LocalDbException& e) {
      return e.code();
    }
    return "(none)";
  };
  CollectionSchema injected{"Item\"; DROP TABLE Item; --", {}, {}};
  // SQLite ignores case in column names, so "ID" would collide with the row id column "id".
  CollectionSchema idColumn{"Other", {{"ID", ColumnType::Int64}}, {}};
  // The index names column "b", which the collection does not declare.
  CollectionSchema badIndex{"Other", {{"a", ColumnType::Text}}, {{{"b"}}}};
  CollectionSchema changed = itemSchema();
  // Drops blob, so Item is declared again with fewer columns than the open database has.
  changed.columns.pop_back();
  EXPECT_EQ(schemaCode(injected), "invalid-schema");
  EXPECT_EQ(schemaCode(idColumn), "invalid-schema");
  EXPECT_EQ(schemaCode(badIndex), "invalid-schema");
  EXPECT_EQ(schemaCode(changed), "invalid-schema");
  // The refused declarations, including the well-named "Other", must leave no trace in the list of
  // collections.
  EXPECT_EQ(db_->collections(), (QStringList{"Item", "Note"}));
}

}  // namespace
}  // namespace zk::localdb
