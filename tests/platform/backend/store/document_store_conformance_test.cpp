// The semantics every DocumentStore implementation must share. Each
// implementation adds one factory to the instantiation at the end.
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "platform/backend/embedded_document_store.h"
#include "platform/backend/store/value_codec.h"
#include "server/store/postgres_database.h"
#include "server/store/postgres_document_store.h"
#include "store_test_support.h"
#include "support/postgres_cluster.h"
#include "support/test_server.h"
#include "support/test_support.h"

namespace zk::backend {
namespace {

using test::await;
using test::errorCodeOf;

// Runs one set of tests against three stores: the embedded one, the PostgreSQL one and one that
// reaches a server inside the test process. Before each test the fixture opens two handles on the
// same data: admin, which skips the access rules and is used to seed and inspect, and user, which
// is judged as the current uid. A factory must give stores opened on one folder the same data,
// because the contention and cross-store listener tests write through a second handle. The two
// flags mark where the stores may differ: the outcome of a contended last attempt, and whether
// unchecked requests get past the rules.
struct StoreFactory {
  // Becomes the suffix of the generated test names, so it may hold only letters, digits and
  // underscores, and must be unique.
  const char* name;
  // Opens a store on the data folder; admin stores skip the access rules.
  std::function<std::unique_ptr<DocumentStore>(const QString& folder, bool admin)> open;
  // Whether a transaction's last attempt holds the store's write lock, so
  // that no other writer can change what it read.
  bool locksLastAttempt = false;
  // Whether the store's owner reads and writes past the access rules
  // (WriteOp::unchecked); a store that passes requests on to a server cannot.
  bool ownerPassesRules = true;
};

class DocumentStoreConformance : public ::testing::TestWithParam<StoreFactory> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    admin = GetParam().open(dir_.path(), true);
    user = GetParam().open(dir_.path(), false);
    // Reads the member at every call instead of copying it, so a test can sign the user out by
    // clearing uid without opening a new store.
    user->setCurrentUserProvider([this] { return uid; });
  }

  // Gives a second, independent handle on the same data, used as the competing writer or the
  // outside observer.
  std::unique_ptr<DocumentStore> openAnother(bool asAdmin) { return GetParam().open(dir_.path(), asAdmin); }

  // Replaces the whole document past the rules and waits for the commit, so the next line can rely
  // on it.
  void put(const QString& path, ValueMap data) { await(admin->doc(path).set(std::move(data))); }
  // A missing document reads as an empty map here, which is why tests that care about existence
  // check the snapshot's own flag.
  ValueMap read(const QString& path) { return await(admin->doc(path).get()).data; }

  // Keeps the order of the result, since many checks are about order; a caller that only wants the
  // set has to sort.
  QStringList ids(const Query& q) {
    QStringList out;
    for (const DocumentSnapshot& d : await(q.get()).docs) out << d.id;
    return out;
  }

  // Declared before the stores because members are destroyed in reverse: both stores go away
  // before their folder is deleted.
  QTemporaryDir dir_;
  QString uid = QStringLiteral("u1");
  std::unique_ptr<DocumentStore> admin;
  std::unique_ptr<DocumentStore> user;
};

// ---- documents ------------------------------------------------------------------

TEST_P(DocumentStoreConformance, DocumentsRoundTripWithTypesNullsOrderAndMicroseconds) {
  // The nanoseconds are a whole number of microseconds, so this value must survive exactly; the
  // finer one further down must not.
  const Timestamp ts{1714538730, 123456000};
  // The keys are deliberately out of alphabetical order, so a store that sorts keys fails the
  // order checks.
  ValueMap nested{{"z", 1}, {"a", Value()}};
  // The document holds both 3 and 3.0, so that the type checks can tell a kept integer from a kept
  // double. The byte array is given its length because its first byte is a zero, which would end a
  // plain string.
  ValueMap doc{{"name", "Chai"},     {"count", 3},      {"price", 3.0},
               {"none", Value()},    {"flag", false},   {"at", ts},
               {"bytes", QByteArray("\x00\x01", 2)},   {"tags", Value::list({"a", 1, 2.5})},
               {"nested", nested}};
  put("items/i1", doc);

  const DocumentSnapshot snap = await(admin->doc("items/i1").get());
  EXPECT_TRUE(snap.exists);
  EXPECT_EQ(snap.id, "i1");
  EXPECT_EQ(snap.path, "items/i1");
  EXPECT_EQ(snap.data, doc);
  EXPECT_EQ(snap.data.keys(), doc.keys());  // key order is kept
  EXPECT_TRUE(snap.data["count"].isInt());
  EXPECT_TRUE(snap.data["price"].isDouble());
  EXPECT_TRUE(snap.data.contains("none"));
  EXPECT_EQ(snap.data["at"].toTimestamp(), ts);
  EXPECT_EQ(snap.data["nested"].asMap().keys(), QStringList({"z", "a"}));

  // Nanoseconds below a microsecond do not survive; date-times come back as timestamps.
  const QDateTime dt = QDateTime::fromMSecsSinceEpoch(1714538730250, Qt::UTC);
  // 1,999 nanoseconds come back as 1,000: the rest is cut off, not rounded, as rounding would give
  // 2,000.
  put("items/i2", {{"t", Timestamp{5, 1'999}}, {"d", dt}});
  const ValueMap back = read("items/i2");
  EXPECT_EQ(back["t"].toTimestamp(), (Timestamp{5, 1'000}));
  ASSERT_TRUE(back["d"].isTimestamp());
  EXPECT_EQ(back["d"].toTimestamp().toMillis(), 1714538730250);

  const DocumentSnapshot missing = await(admin->doc("items/nope").get());
  EXPECT_FALSE(missing.exists);
  // The id comes from the path asked for, so a caller can still tell which document was missing.
  EXPECT_EQ(missing.id, "nope");
  EXPECT_TRUE(missing.data.isEmpty());
}

TEST_P(DocumentStoreConformance, SetReplacesAndMergeKeepsUnknownKeys) {
  put("items/a", {{"a", 1}, {"b", ValueMap{{"x", 1}, {"y", 2}}}, {"keep", "k"}});
  // The merge goes into nested maps: b.x becomes 5 while b.y, which is not named, stays at 2.
  await(admin->doc("items/a").set({{"b", ValueMap{{"x", 5}}}, {"c", 3}}, SetOptions::mergeAll()));
  EXPECT_EQ(read("items/a"),
            (ValueMap{{"a", 1}, {"b", ValueMap{{"x", 5}, {"y", 2}}}, {"keep", "k"}, {"c", 3}}));

  // Without the merge option every field not named is dropped. The null is stored as a field of
  // its own, which is different from the field being absent.
  await(admin->doc("items/a").set({{"c", 4}, {"n", Value()}}));
  EXPECT_EQ(read("items/a"), (ValueMap{{"c", 4}, {"n", Value()}}));

  // Merge into a missing document creates it.
  await(admin->doc("items/new").set({{"v", 1}}, SetOptions::mergeAll()));
  EXPECT_EQ(read("items/new"), (ValueMap{{"v", 1}}));
}

TEST_P(DocumentStoreConformance, UpdateWritesDottedPathsAndNeedsTheDocument) {
  put("items/a", {{"b", ValueMap{{"x", 1}, {"y", 2}}}, {"s", "text"}});
  // A dotted key touches only the field at its end: b.x leaves b.y alone, and n.m creates the map
  // n on the way. The undotted s is replaced as a whole, from a text to a map.
  await(admin->doc("items/a").update({{"b.x", 9}, {"n.m", 1}, {"s", ValueMap{{"only", true}}}}));
  EXPECT_EQ(read("items/a"), (ValueMap{{"b", ValueMap{{"x", 9}, {"y", 2}}},
                                       {"s", ValueMap{{"only", true}}},
                                       {"n", ValueMap{{"m", 1}}}}));
  // Unlike a merging set, an update does not create what it cannot find, and the next line shows
  // that nothing was left behind.
  EXPECT_EQ(errorCodeOf([&] { await(admin->doc("items/missing").update({{"a", 1}})); }), ErrorCode::NotFound);
  EXPECT_FALSE(await(admin->doc("items/missing").get()).exists);
}

TEST_P(DocumentStoreConformance, FieldTransformsApplyAtCommit) {
  put("items/a", {{"n", 5}, {"d", 1.5}, {"s", "x"}, {"tags", Value::list({"a", "b", 1})}, {"gone", 1},
                  {"m", ValueMap{{"k", 1}}}});
  // The times before and after bracket the commit. All are compared in whole milliseconds, so a
  // commit in the same millisecond as either bound still passes.
  const std::int64_t before = QDateTime::currentMSecsSinceEpoch();
  // Integer plus integer stays an integer, 5 + 2 = 7, while 1.5 + 2 gives the double 3.5. All
  // transforms of one update are applied to the document as stored before it.
  await(admin->doc("items/a").update({{"n", FieldValue::increment(2)},
                                      {"d", FieldValue::increment(2)},
                                      {"s", FieldValue::increment(std::int64_t{7})},
                                      {"fresh", FieldValue::increment(0.5)},
                                      {"tags", FieldValue::arrayUnion({"b", "c", 1.0})},
                                      {"gone", FieldValue::deleteField()},
                                      {"m.k", FieldValue::deleteField()},
                                      {"at", FieldValue::serverTimestamp()}}));
  const std::int64_t after = QDateTime::currentMSecsSinceEpoch();
  const ValueMap v = read("items/a");
  EXPECT_EQ(v["n"], Value(7));
  EXPECT_EQ(v["d"], Value(3.5));
  EXPECT_EQ(v["s"], Value(7));  // not a number: the operand
  // An increment of an absent field starts from the operand, just as it does for a field that is
  // not a number.
  EXPECT_EQ(v["fresh"], Value(0.5));
  EXPECT_EQ(v["tags"], Value::list({"a", "b", 1, "c"}));  // 1.0 equals 1: not added
  EXPECT_FALSE(v.contains("gone"));
  // Deleting the last key of a nested map leaves the map empty; it does not remove the map itself.
  EXPECT_EQ(v["m"], Value(ValueMap{}));
  ASSERT_TRUE(v["at"].isTimestamp());
  EXPECT_GE(v["at"].toTimestamp().toMillis(), before);
  EXPECT_LE(v["at"].toTimestamp().toMillis(), after);

  // The tags are now a, b, 1, c, so removing a and 1 leaves b and c. The union on a field that
  // does not exist drops the duplicate within its own operand too, so x becomes a list with one 1.
  await(admin->doc("items/a").set({{"tags", FieldValue::arrayRemove({"a", 1})}, {"x", FieldValue::arrayUnion({1, 1})}},
                                  SetOptions::mergeAll()));
  EXPECT_EQ(read("items/a")["tags"], Value::list({"b", "c"}));
  EXPECT_EQ(read("items/a")["x"], Value::list({1}));

  // Outside merge and update there is nothing to delete.
  EXPECT_EQ(errorCodeOf([&] { await(admin->doc("items/a").set({{"g", FieldValue::deleteField()}})); }),
            ErrorCode::InvalidArgument);
  // A transform stands for a field's whole value; placed inside a list it has no field to act on
  // and is refused.
  EXPECT_EQ(errorCodeOf([&] { await(admin->doc("items/a").set({{"l", Value::list({FieldValue::serverTimestamp()})}})); }),
            ErrorCode::InvalidArgument);
}

TEST_P(DocumentStoreConformance, AutoIdsAndPathValidation) {
  const DocumentReference ref = await(admin->collection("items").add({{"v", 1}}));
  EXPECT_EQ(ref.id().size(), 20);
  EXPECT_TRUE(await(ref.get()).exists);
  // Asking for a document without an id makes up a new id at each call, so two calls must not
  // agree.
  EXPECT_NE(admin->collection("items").doc().id(), admin->collection("items").doc().id());
  EXPECT_EQ(admin->doc("businesses/b1").collection("bills").doc("x").path(), "businesses/b1/bills/x");
  // A document path needs an even number of non-empty segments, which rules out one, three or
  // none, and a segment made of two dots is refused as well. The error comes while the reference
  // is built, before any request is sent.
  for (const char* bad : {"items", "items//a", "a/b/c", "", "items/.."}) {
    EXPECT_EQ(errorCodeOf([&] { admin->doc(bad); }), ErrorCode::InvalidArgument) << bad;
  }
  // A collection path needs an odd number of segments, and this has two.
  EXPECT_EQ(errorCodeOf([&] { admin->collection("a/b"); }), ErrorCode::InvalidArgument);
}

TEST_P(DocumentStoreConformance, DocumentsNestAtMostTwentyLevels) {
  // A value wrapped in n maps and lists, alternating.
  const auto nested = [](int n) {
    Value v(1);
    // Wraps from the inside out, a map for even i and a list for odd i. nested(20) is therefore a
    // list on the outside, and nested(21) a map around that list.
    for (int i = 0; i < n; ++i) v = i % 2 ? Value(ValueList{v}) : Value(ValueMap{{"k", v}});
    return v;
  };
  // Exactly at the limit: levels are counted from the field's value, and the document's own
  // top-level map is not one of them.
  put("deep/ok", {{"v", nested(20)}});
  EXPECT_EQ(read("deep/ok")["v"], nested(20));
  EXPECT_EQ(errorCodeOf([&] { put("deep/no", {{"v", nested(21)}}); }), ErrorCode::InvalidArgument);
  // The value alone is within the limit, but writing it at v.k puts it inside a map under v, which
  // makes 21 levels. The check has to look at the document that results, not just at the value
  // sent.
  EXPECT_EQ(errorCodeOf([&] { await(admin->doc("deep/ok").update({{"v.k", nested(20)}})); }),
            ErrorCode::InvalidArgument);
  // The value is a plain 1; all the depth comes from the path, whose 30 parts would create 29
  // nested maps below the first field.
  const QString dotted = QStringList(30, QStringLiteral("a")).join('.');
  EXPECT_EQ(errorCodeOf([&] { await(admin->doc("deep/ok").update({{dotted, 1}})); }), ErrorCode::InvalidArgument);
  // The same limit reached through a transform: the union would put a value of 20 levels inside a
  // list, making 21.
  EXPECT_EQ(errorCodeOf([&] { await(admin->doc("deep/ok").set({{"v", FieldValue::arrayUnion({nested(20)})}})); }),
            ErrorCode::InvalidArgument);
  EXPECT_FALSE(await(admin->doc("deep/no").get()).exists);
  // The refused update and set must have left the earlier value as it was.
  EXPECT_EQ(read("deep/ok")["v"], nested(20));

  // Far deeper values are refused as well, by writes and by queries, and
  // never exhaust the stack.
  const Value abyss = nested(100'000);
  EXPECT_EQ(errorCodeOf([&] { put("deep/abyss", {{"v", abyss}}); }), ErrorCode::InvalidArgument);
  // Values in filters and cursors go through the same depth check as stored ones, although they
  // are never written.
  EXPECT_EQ(errorCodeOf([&] { await(admin->collection("deep").where("v", "==", abyss).get()); }),
            ErrorCode::InvalidArgument);
  EXPECT_EQ(errorCodeOf([&] { await(admin->collection("deep").orderBy("v").startAt({abyss}).get()); }),
            ErrorCode::InvalidArgument);
}

// ---- queries ----------------------------------------------------------------------

TEST_P(DocumentStoreConformance, QueryOperatorsOnFieldsAndDocumentId) {
  // The field opt is null here, 1 in c and absent elsewhere, so the cases can tell a null from a
  // missing field.
  put("q/a", {{"n", 1}, {"s", "x"}, {"tags", Value::list({"red", "blue"})}, {"opt", Value()}});
  put("q/b", {{"n", 2.0}, {"s", "y"}, {"tags", Value::list({"green"})}});
  put("q/c", {{"n", 3}, {"s", "z"}, {"tags", Value::list({})}, {"opt", 1}});
  // Holds the text "3", so that a comparison with the number 3 shows whether types are kept apart.
  put("q/d", {{"n", "3"}, {"s", Value()}});
  put("q/e", {{"other", true}});

  const CollectionReference q = admin->collection("q");
  struct Case {
    const char* field;
    const char* op;
    Value value;
    QStringList expected;
  };
  // Comparisons stay within one type: n >= "" finds only the text in d, although a, b and c have
  // numbers there. not-in passes values of another type, so d survives the list 1, 3, but e, which
  // lacks n, does not. On the document id both a bare id and a full path are accepted.
  const std::vector<Case> cases = {
      {"n", "==", 2, {"b"}},  // an integer finds an equal double
      {"n", "==", "3", {"d"}},
      {"n", "!=", 2, {"a", "c", "d"}},  // documents without the field never match
      {"n", "<", 3, {"a", "b"}},        // only numbers compare with numbers
      {"n", "<=", 3, {"a", "b", "c"}},
      {"n", ">", 1.5, {"b", "c"}},
      {"n", ">=", "", {"d"}},
      {"n", "in", Value::list({1, "3", 99}), {"a", "d"}},
      {"n", "not-in", Value::list({1, 3}), {"b", "d"}},
      {"s", "==", Value(), {"d"}},
      {"s", "!=", Value(), {"a", "b", "c"}},
      {"opt", "not-in", Value::list({5}), {"c"}},  // not-in skips nulls
      {"tags", "array-contains", "red", {"a"}},
      {"tags", "array-contains-any", Value::list({"green", "blue"}), {"a", "b"}},
      {"__name__", "==", "c", {"c"}},
      {"__name__", "in", Value::list({"q/a", "e"}), {"a", "e"}},
      {"__name__", ">=", "d", {"d", "e"}},
      {"__name__", "not-in", Value::list({"a", "b", "c"}), {"d", "e"}},
  };
  for (const Case& c : cases) {
    // Sorted because the operators imply different orders: an inequality orders by its field and
    // the others by id. Only the set of matches is checked here.
    QStringList got = ids(q.where(FieldPath(c.field), c.op, c.value));
    got.sort();
    EXPECT_EQ(got, c.expected) << c.field << " " << c.op;
  }
  // Several filters together.
  EXPECT_EQ(ids(q.where("n", ">", 0).where("tags", "array-contains", "green")), QStringList({"b"}));
  // Both mistakes are reported by where() itself, with nothing awaited: an empty list for "in",
  // and then an unknown operator.
  EXPECT_EQ(errorCodeOf([&] { q.where("n", "in", Value::list({})); }), ErrorCode::InvalidArgument);
  EXPECT_EQ(errorCodeOf([&] { q.where("n", "~", 1); }), ErrorCode::InvalidArgument);
}

TEST_P(DocumentStoreConformance, MixedTypesOrderByTheDocumentedTypeOrder) {
  // 2^53 + 1 has no exact double; converted, it would become 2^53 and equal the entry before it.
  // The order between integers and doubles therefore has to be worked out without that conversion.
  const std::int64_t big = (std::int64_t{1} << 53) + 1;
  // The digits that start each id give the expected place. Types come first, from null to map, and
  // values are compared only within a type. Lists compare element by element with the shorter one
  // first, so 1, 2 comes before 1, "a" because a number sorts below a text.
  const std::vector<std::pair<QString, Value>> ordered = {
      {"01null", Value()},
      {"02false", false},
      {"03true", true},
      {"04nan", std::nan("")},
      {"05neg", -std::numeric_limits<double>::infinity()},
      {"06minus1", -1},
      {"07half", 0.5},
      {"08one", 1},
      {"09two53", 9007199254740992.0},
      {"10big", big},  // larger than the double just below it
      {"11ts", Timestamp{1, 0}},
      {"12ts", Timestamp{1, 1000}},
      {"13str", ""},
      {"14str", "B"},
      {"15str", "a"},
      {"16str", "ab"},
      {"17str", QString::fromUtf8("\xc3\xa9")},
      {"18bytes", QByteArray("\x00", 1)},
      {"19arr", Value::list({})},
      {"20arr", Value::list({1, 2})},
      {"21arr", Value::list({1, "a"})},
      {"22arr", Value::list({2})},
      {"23map", ValueMap{}},
      {"24map", ValueMap{{"a", 1}}},
      {"25map", ValueMap{{"a", 1}, {"b", 0}}},
      {"26map", ValueMap{{"b", 0}}},
  };
  // Written in reverse so that insertion order cannot pass for ordering.
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) put("mix/" + it->first, {{"v", it->second}});
  // Has no field v, so it must not appear in either direction when ordering by v. A stored null,
  // by contrast, does take part.
  put("mix/zz-missing", {{"w", 1}});

  QStringList expected;
  for (const auto& [id, v] : ordered) expected << id;
  EXPECT_EQ(ids(admin->collection("mix").orderBy("v")), expected);
  std::reverse(expected.begin(), expected.end());
  // Descending is the exact reverse, which puts null last.
  EXPECT_EQ(ids(admin->collection("mix").orderBy("v", true)), expected);
  // Without an ordering, the document id orders.
  EXPECT_EQ(ids(admin->collection("mix").limit(2)), QStringList({"01null", "02false"}));
}

TEST_P(DocumentStoreConformance, CursorsByValuesAndSnapshotsWithIdTieBreak) {
  for (int i = 0; i < 6; ++i) {
    put(QStringLiteral("c/d%1").arg(i), {{"g", i / 2}, {"n", i}});  // g: 0 0 1 1 2 2
  }
  const Query byG = admin->collection("c").orderBy("g");
  // A cursor on the value alone stands for every document with that value: startAt keeps both d2
  // and d3, and startAfter skips both.
  EXPECT_EQ(ids(byG.startAt({1})), QStringList({"d2", "d3", "d4", "d5"}));
  EXPECT_EQ(ids(byG.startAfter({1})), QStringList({"d4", "d5"}));
  EXPECT_EQ(ids(byG.endAt({1})), QStringList({"d0", "d1", "d2", "d3"}));
  EXPECT_EQ(ids(byG.endBefore({1})), QStringList({"d0", "d1"}));
  // One cursor value more than the orderings is taken as the document id, which makes it possible
  // to start between two equal values.
  EXPECT_EQ(ids(byG.startAt({1, "d3"})), QStringList({"d3", "d4", "d5"}));  // value, then id

  // Supplies both the value of g and the id, so a cursor made from it marks one exact position
  // among equal values.
  const DocumentSnapshot d2 = await(admin->doc("c/d2").get());
  EXPECT_EQ(ids(byG.startAfter(d2)), QStringList({"d3", "d4", "d5"}));  // the snapshot's id breaks the tie
  EXPECT_EQ(ids(byG.startAt(d2).limit(2)), QStringList({"d2", "d3"}));
  EXPECT_EQ(ids(byG.endBefore(d2)), QStringList({"d0", "d1"}));

  // Descending with an id tie-break in the same direction; paging by snapshot.
  const Query desc = admin->collection("c").orderBy("g", true).limit(2);
  const QuerySnapshot page1 = await(desc.get());
  ASSERT_EQ(page1.size(), 2);
  EXPECT_EQ(ids(desc), QStringList({"d5", "d4"}));
  // The first page ends at d4, where g is 2. The next page starts with the group where g is 1, and
  // d3 comes before d2 since the id tie-break is descending as well.
  EXPECT_EQ(ids(desc.startAfter(page1.docs.back())), QStringList({"d3", "d2"}));

  // The last documents, in the query's order.
  EXPECT_EQ(ids(admin->collection("c").orderBy("n").limitToLast(2)), QStringList({"d4", "d5"}));
  // The end cursor is applied first and leaves d0 to d3. The last two of those are returned in
  // ascending order, not reversed.
  EXPECT_EQ(ids(admin->collection("c").orderBy("n").endBefore({4}).limitToLast(2)), QStringList({"d2", "d3"}));
  // Without an explicit ordering, "last" is refused instead of falling back to the id order.
  EXPECT_EQ(errorCodeOf([&] { await(admin->collection("c").limitToLast(1).get()); }), ErrorCode::InvalidArgument);

  // An inequality filter orders by its field.
  EXPECT_EQ(ids(admin->collection("c").where("n", ">=", 4)), QStringList({"d4", "d5"}));
}

// Cursors on the document id order: at, before and after the last document,
// between two ids and beyond either end, both ways.
TEST_P(DocumentStoreConformance, CursorsOnTheDocumentIdOrder) {
  // "b" is a prefix of "b0", so a cursor after "b" has to skip that one id and still return the
  // longer one.
  for (const char* id : {"a", "b", "b0", "c", "d"}) put(QStringLiteral("ids/") + id, {{"n", 1}});
  // Its path begins with that of the last document, so a range over paths that starts after "d"
  // would pick it up.
  put("ids/d/sub/x", {{"n", 1}});  // a deeper document is not of the collection
  const Query byId = admin->collection("ids").orderBy(FieldPath::documentId());
  const QStringList all{"a", "b", "b0", "c", "d"};
  EXPECT_EQ(ids(byId), all);
  EXPECT_EQ(ids(admin->collection("ids").startAfter({"b"})), QStringList({"b0", "c", "d"}));  // implied order
  // A cursor value is only a position in the order: "cc", "e" and "0" name no document, yet each
  // cuts the list where it would sort. The descending cases read the same bounds from the other
  // end, so nothing follows the first id.
  const std::vector<std::tuple<const char*, Query, QStringList>> cases{
      {"after the last", byId.startAfter({"d"}), {}},
      {"at the last", byId.startAt({"d"}), {"d"}},
      {"after the one before the last", byId.startAfter({"c"}), {"d"}},
      {"between two ids", byId.startAfter({"cc"}), {"d"}},
      {"beyond the last", byId.startAt({"e"}), {}},
      {"before the first", byId.startAfter({"0"}), all},
      {"after a prefix", byId.startAfter({"b"}).limit(2), {"b0", "c"}},
      {"up to the last", byId.endAt({"d"}), all},
      {"before the last", byId.startAt({"b"}).endBefore({"d"}), {"b", "b0", "c"}},
      {"descending after the first", admin->collection("ids").orderBy(FieldPath::documentId(), true).startAfter({"a"}), {}},
      {"descending after the last id", admin->collection("ids").orderBy(FieldPath::documentId(), true).startAfter({"d"}).limit(2),
       {"c", "b0"}},
      {"descending down to", admin->collection("ids").orderBy(FieldPath::documentId(), true).endAt({"b0"}),
       {"d", "c", "b0"}},
      {"the last two before the last", byId.endBefore({"d"}).limitToLast(2), {"b0", "c"}},
      {"a full path", byId.startAfter({"ids/c"}), {"d"}},
  };
  for (const auto& [what, query, expected] : cases) {
    EXPECT_EQ(ids(query), expected) << what;
  }
  // Paging by the last snapshot of each page reads every document once.
  QStringList paged;
  std::optional<DocumentSnapshot> cursor;
  for (;;) {
    // Each page starts after the last snapshot of the page before, and the first page has no
    // cursor. The five ids arrive as pages of two, two and one.
    const QuerySnapshot page = await((cursor ? byId.limit(2).startAfter(*cursor) : byId.limit(2)).get());
    for (const auto& d : page.docs) paged << d.id;
    // A short page ends the loop. If the total were a multiple of two, one further, empty page
    // would end it.
    if (page.size() < 2) break;
    cursor = page.docs.back();
  }
  EXPECT_EQ(paged, all);
}

TEST_P(DocumentStoreConformance, PrefixRangesWithTheHighPrivateUseCharacter) {
  // The names surround the range: "ra" is shorter than the prefix, "Ram" differs in case and sorts
  // before it, and "rb" comes after every name that starts with "ram".
  for (const char* name : {"ram", "ramesh", "ramu", "rb", "Ram", "ra"}) {
    put(QStringLiteral("p/") + name, {{"name", name}});
  }
  const QString prefix = QStringLiteral("ram");
  EXPECT_EQ(ids(admin->collection("p").orderBy("name").startAt({prefix}).endAt({prefix + QChar(0xF8FF)})),
            QStringList({"ram", "ramesh", "ramu"}));
  // The same range written as two filters must select the same documents, and the limit then takes
  // the first two in name order.
  EXPECT_EQ(ids(admin->collection("p")
                    .where("name", ">=", prefix)
                    .where("name", "<=", prefix + QChar(0xF8FF))
                    .orderBy("name")
                    .limit(2)),
            QStringList({"ram", "ramesh"}));
}

TEST_P(DocumentStoreConformance, CollectionGroupsSpanEveryCollectionOfOneName) {
  put("businesses/b1/orders/o1", {{"retailer", "r1"}, {"at", 3}});
  put("businesses/b2/orders/o2", {{"retailer", "r1"}, {"at", 1}});
  put("businesses/b2/orders/o3", {{"retailer", "r2"}, {"at", 2}});
  // The collection's name only ends in "orders". A group takes whole names, so this must stay out
  // although the retailer matches.
  put("businesses/b2/incoming_orders/o4", {{"retailer", "r1"}, {"at", 0}});
  // Lies two levels deeper than the others and still belongs to the group, as depth does not
  // matter.
  put("users/u1/old/x/orders/o5", {{"retailer", "r1"}, {"at", 5}});

  const Query group = admin->collectionGroup("orders").where("retailer", "==", "r1");
  const QuerySnapshot snap = await(group.orderBy("at", true).get());
  QStringList paths;
  for (const auto& d : snap.docs) paths << d.path;
  EXPECT_EQ(paths, QStringList({"users/u1/old/x/orders/o5", "businesses/b1/orders/o1", "businesses/b2/orders/o2"}));
  // Without an ordering the whole path decides, so the documents under businesses come before the
  // one under users, which the limit cuts off.
  EXPECT_EQ(ids(group.limit(2)), QStringList({"o1", "o2"}));  // by full path
  EXPECT_EQ(await(group.count()), 3);
  // Ids may repeat between the collections of a group, so here the document id is given as a full
  // path.
  EXPECT_EQ(ids(admin->collectionGroup("orders").where(FieldPath::documentId(), "==", "businesses/b2/orders/o3")),
            QStringList({"o3"}));
}

TEST_P(DocumentStoreConformance, CountAggregates) {
  // Multiples of 3 are marked read: 0, 3, 6 and 9. That leaves eight of the twelve unread.
  for (int i = 0; i < 12; ++i) {
    put(QStringLiteral("users/u1/notifications/n%1").arg(i, 2, 10, QLatin1Char('0')),
        {{"isRead", i % 3 == 0}, {"n", i}});
  }
  const CollectionReference inbox = admin->collection("users/u1/notifications");
  EXPECT_EQ(await(inbox.count()), 12);
  EXPECT_EQ(await(inbox.where("isRead", "==", false).count()), 8);
  EXPECT_EQ(await(inbox.where("isRead", "==", false).where("n", ">", 6).count()), 4);  // 7, 8, 10, 11
  // The count respects the query's limit: eight match, but the answer is 3.
  EXPECT_EQ(await(inbox.where("isRead", "==", false).limit(3).count()), 3);
  // A collection that was never written counts as zero and is not an error.
  EXPECT_EQ(await(admin->collection("empty").count()), 0);
}

TEST_P(DocumentStoreConformance, EqualityOrderAndLimitPagesThroughLargeCollections) {
  // Enough documents that both index strategies (small and large equality
  // sets) are taken; the result is the same either way.
  WriteBatch batch = admin->batch();
  // Gives 45 rare and 405 common documents in one commit, which stays below the limit of 500
  // writes. The remainder by 97 repeats, so d001 and d098, both common, share the value 1 and only
  // the id can order them.
  for (int i = 0; i < 450; ++i) {
    batch.set(admin->doc(QStringLiteral("big/d%1").arg(i, 3, 10, QLatin1Char('0'))),
              {{"kind", i % 10 == 0 ? "rare" : "common"}, {"at", i % 97}, {"i", i}});
  }
  await(batch.commit());
  for (const char* kind : {"rare", "common"}) {
    const Query q = admin->collection("big").where("kind", "==", kind).orderBy("at", true).limit(25);
    // The expected order is worked out here from a query without ordering or limit, so it does not
    // depend on the paging being checked.
    std::vector<std::pair<int, QString>> all;
    for (const auto& d : await(admin->collection("big").where("kind", "==", kind).get()).docs) {
      all.emplace_back(static_cast<int>(d.data["at"].toInt()), d.id);
    }
    // Expected: at descending, then id descending.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a > b; });
    QStringList expected;
    for (const auto& [at, id] : all) expected << id;

    QStringList paged;
    std::optional<DocumentSnapshot> cursor;
    for (;;) {
      const QuerySnapshot page = await((cursor ? q.startAfter(*cursor) : q).get());
      for (const auto& d : page.docs) paged << d.id;
      // The rare set ends after pages of 25 and 20; the common one after sixteen full pages and a
      // last one of 5.
      if (page.size() < 25) break;
      cursor = page.docs.back();
    }
    EXPECT_EQ(paged, expected) << kind;
  }
}

// A reader of stored documents gets the answer of the query, in its order,
// as records or as decoded data, judged by the same rules.
TEST_P(DocumentStoreConformance, StoredDocumentsAreTheQueryAnswerJudgedAlike) {
  put("businesses/b1", {{"ownerUid", "u1"}});
  put("businesses/b2", {{"ownerUid", "u2"}});
  for (int i = 0; i < 7; ++i) {
    // The field at runs 0, 1, 2, 0, 1, 2, 0, so exactly four bills pass the filter below, in two
    // pairs of equal values that need the id to order them. The name is not ASCII, to send such
    // text through the stored form too.
    put(QStringLiteral("businesses/b1/bills/x%1").arg(i),
        {{"at", i % 3}, {"name", QStringLiteral("बिल %1").arg(i)}, {"lines", Value::list({ValueMap{{"q", i}}})}});
  }
  put("businesses/b2/bills/y", {{"at", 1}});
  const Query q = user->collection("businesses/b1/bills").where("at", ">=", 1).orderBy("at", true).limit(4);
  std::vector<std::tuple<QString, QString, ValueMap>> stored;
  const StoredDocumentReader read = [&](const StoredDocument& doc) {
    // A store may hand over decoded data or just its encoded record. The record is decoded only
    // when no data came with it, so one reader serves both kinds.
    stored.emplace_back(doc.id, doc.path, doc.data ? *doc.data : store::decodeDocument(doc.record));
  };
  await(q.readStored(read));
  std::vector<std::tuple<QString, QString, ValueMap>> expected;
  for (const DocumentSnapshot& d : await(q.get()).docs) expected.emplace_back(d.id, d.path, d.data);
  // Guards against two empty lists comparing as equal, which would let the test pass without
  // reading anything.
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(stored, expected);

  // Emptied first, so that the last check shows the refused read handed no document to the reader.
  stored.clear();
  EXPECT_EQ(errorCodeOf([&] { await(user->collection("businesses/b2/bills").readStored(read)); }),
            ErrorCode::PermissionDenied);
  EXPECT_TRUE(stored.empty());
}

// ---- listeners ---------------------------------------------------------------------

TEST_P(DocumentStoreConformance, DocumentListenerTellsMissingFromExistingAndStopsWhenCancelled) {
  std::vector<DocumentSnapshot> seen;
  ListenerRegistration reg = admin->doc("items/x").onSnapshot([&](const DocumentSnapshot& s) { seen.push_back(s); });
  // The first snapshot arrives even though the document does not exist. Waiting for it here makes
  // the write below the cause of the second one.
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 1; }));
  EXPECT_FALSE(seen[0].exists);
  EXPECT_FALSE(seen[0].metadata.fromCache);

  // A QCoro task starts running when it is created, so the write is already under way when the
  // next line looks at the count. A callback made from inside the call would show up there.
  QCoro::Task<void> write = admin->doc("items/x").set({{"v", 1}});
  EXPECT_EQ(seen.size(), 1u);  // never delivered inside the write's call
  await(std::move(write));
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 2; }));
  EXPECT_TRUE(seen[1].exists);
  EXPECT_EQ(seen[1].data["v"], Value(1));

  await(admin->doc("items/other").set({{"v", 1}}));  // another document: nothing
  await(admin->doc("items/x").update({{"v", 2}}));
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 3; }));
  // The value 2 in the third snapshot also shows that the write to the other document delivered
  // nothing in between.
  EXPECT_EQ(seen[2].data["v"], Value(2));
  await(admin->doc("items/x").remove());
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 4; }));
  EXPECT_FALSE(seen[3].exists);

  reg.remove();
  await(admin->doc("items/x").set({{"v", 3}}));
  // Something that must not happen cannot be waited for, so events run for a fixed time before the
  // count is checked.
  zk::test::runEventsFor(300);
  EXPECT_EQ(seen.size(), 4u);
}

TEST_P(DocumentStoreConformance, QueryListenerReportsChangeSetsOfALimitedWindow) {
  const CollectionReference bills = admin->collection("bills");
  // Fills the window of 20 exactly, so one more bill has to push one out. The padded ids keep
  // their text order equal to their number order.
  for (int i = 0; i < 20; ++i) put(QStringLiteral("bills/b%1").arg(i, 2, 10, QLatin1Char('0')), {{"updatedAt", i}});
  std::vector<QuerySnapshot> seen;
  ListenerRegistration reg =
      bills.orderBy("updatedAt", true).limit(20).onSnapshot([&](const QuerySnapshot& s) { seen.push_back(s); });
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 1; }));
  ASSERT_EQ(seen[0].size(), 20);
  // With nothing delivered before, the whole first result is reported as added, in result order.
  EXPECT_EQ(seen[0].docChanges.size(), 20u);
  EXPECT_EQ(seen[0].docChanges[0].type, DocumentChangeType::Added);
  EXPECT_EQ(seen[0].docChanges[0].newIndex, 0);
  EXPECT_EQ(seen[0].docs[0].id, "b19");

  // A newer bill pushes the oldest out of the window.
  put("bills/b20", {{"updatedAt", 20}});
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 2; }));
  // Removals come before additions. The old index refers to the previous result and the new index
  // to the current one, and -1 stands for not being in that result.
  const auto& changes = seen[1].docChanges;
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].type, DocumentChangeType::Removed);
  EXPECT_EQ(changes[0].doc.id, "b00");
  EXPECT_EQ(changes[0].oldIndex, 19);
  EXPECT_EQ(changes[0].newIndex, -1);
  EXPECT_EQ(changes[1].type, DocumentChangeType::Added);
  EXPECT_EQ(changes[1].doc.id, "b20");
  EXPECT_EQ(changes[1].oldIndex, -1);
  EXPECT_EQ(changes[1].newIndex, 0);

  // A bill that moves to the front is modified with both indexes.
  await(admin->doc("bills/b05").update({{"updatedAt", 30}}));
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 3; }));
  // The window ran from b20 down to b01, which put b05 at index 15. Bills that only shift down a
  // place to make room are not reported as changes.
  ASSERT_EQ(seen[2].docChanges.size(), 1u);
  EXPECT_EQ(seen[2].docChanges[0].type, DocumentChangeType::Modified);
  EXPECT_EQ(seen[2].docChanges[0].oldIndex, 15);
  EXPECT_EQ(seen[2].docChanges[0].newIndex, 0);
  EXPECT_EQ(seen[2].docs[0].id, "b05");

  // A write outside the query's collection delivers nothing.
  put("other/x", {{"updatedAt", 99}});
  zk::test::runEventsFor(300);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_P(DocumentStoreConformance, ListenerOnAnotherStoreSeesCommitsOnTheSameFile) {
  // The commit is made through another handle, so the listeners cannot learn of it from calls on
  // their own store.
  std::unique_ptr<DocumentStore> other = openAnother(true);
  std::vector<QuerySnapshot> seen;
  std::vector<DocumentSnapshot> docSeen;
  ListenerRegistration q = admin->collection("shared").onSnapshot([&](const QuerySnapshot& s) { seen.push_back(s); });
  ListenerRegistration d = admin->doc("shared/x").onSnapshot([&](const DocumentSnapshot& s) { docSeen.push_back(s); });
  // Both first snapshots must be in before the write; otherwise one of them could already contain
  // it and the expected second would never come.
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 1 && docSeen.size() == 1; }));

  await(other->doc("shared/x").set({{"from", "other"}}));
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 2 && docSeen.size() == 2; }, 1000));
  EXPECT_EQ(seen[1].docs.at(0).data["from"], Value("other"));
  EXPECT_EQ(docSeen[1].data["from"], Value("other"));
}

// ---- transactions and batches -----------------------------------------------------------

TEST_P(DocumentStoreConformance, TransactionRerunsWhenAReadDocumentChangesBeforeCommit) {
  put("counters/main", {{"n", 1}});
  std::unique_ptr<DocumentStore> other = openAnother(true);
  int attempts = 0;
  // The first attempt reads 1, then the other store writes 10, so the commit finds its read out of
  // date and the body runs again. The second attempt reads 10 and writes 11, and the value
  // returned is the one from that attempt.
  const std::int64_t result = await(admin->runTransaction([&](Transaction& tx) -> QCoro::Task<std::int64_t> {
    ++attempts;
    const DocumentSnapshot s = co_await tx.get(admin->doc("counters/main"));
    // GCC 12 cannot keep a braced list alive across co_await: build values first.
    ValueMap contending{{"n", 10}};
    // Has to happen between the read and the commit, and only in the first attempt, or every
    // attempt would be contended.
    if (attempts == 1) co_await other->doc("counters/main").set(contending);
    const std::int64_t next = s.data["n"].toInt() + 1;
    tx.set(admin->doc("counters/main"), {{"n", next}});
    tx.set(admin->doc("counters/log"), {{"last", next}});
    co_return next;
  }));
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(result, 11);
  EXPECT_EQ(read("counters/main")["n"], Value(11));

  // A read of a missing document is checked too: it must still be missing.
  attempts = 0;
  // The first attempt would write 1, but the document appears with 5 before the commit. The second
  // attempt sees it and writes 6, so the other store's write is not lost.
  await(admin->runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
    ++attempts;
    const DocumentSnapshot s = co_await tx.get(admin->doc("counters/new"));
    ValueMap contending{{"n", 5}};
    if (attempts == 1) co_await other->doc("counters/new").set(contending);
    tx.set(admin->doc("counters/new"), {{"n", s.exists ? s.data["n"].toInt() + 1 : 1}});
  }));
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(read("counters/new")["n"], Value(6));
}

// A transaction's writes to what it read build on one another in order, and
// the next transaction, reads and queries see the last of them.
TEST_P(DocumentStoreConformance, TransactionWritesWhatItReadOverAndOver) {
  put("counters/a", {{"n", 1}, {"tag", "old"}});
  // step(1) reads n as 1, sets it to 2 and then updates it to 3. step(10) reads that 3, sets 13
  // and ends at 23. Each write is computed from the values read at the start, not from the write
  // before it.
  const auto step = [&](std::int64_t by) {
    await(admin->runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
      std::vector<DocumentReference> refs{admin->doc("counters/a"), admin->doc("counters/fresh")};
      const std::vector<DocumentSnapshot> snaps = co_await tx.getAll(std::move(refs));
      const std::int64_t n = snaps[0].data["n"].toInt();
      const std::int64_t m = snaps[1].exists ? snaps[1].data["m"].toInt() : 0;
      tx.set(admin->doc("counters/a"), {{"n", n + by}, {"tag", "new"}}, SetOptions::mergeAll());
      tx.update(admin->doc("counters/a"), {{"n", n + 2 * by}});
      // Replaces the whole document, including m from the step before. Only the merge that follows
      // puts m back, one higher than it was read.
      tx.set(admin->doc("counters/fresh"), {{"n", n}});
      tx.set(admin->doc("counters/fresh"), {{"m", m + 1}}, SetOptions::mergeAll());
    }));
  };
  step(1);
  EXPECT_EQ(read("counters/a"), (ValueMap{{"n", 3}, {"tag", "new"}}));
  EXPECT_EQ(read("counters/fresh"), (ValueMap{{"n", 1}, {"m", 1}}));
  step(10);
  EXPECT_EQ(read("counters/a"), (ValueMap{{"n", 23}, {"tag", "new"}}));
  EXPECT_EQ(read("counters/fresh"), (ValueMap{{"n", 3}, {"m", 2}}));
  // Queries on fields that the transaction changed must no longer find the old value and must find
  // the last one written, not one in between.
  EXPECT_EQ(ids(admin->collection("counters").where("tag", "==", "old")), QStringList());
  EXPECT_EQ(ids(admin->collection("counters").where("n", "==", 23)), QStringList({"a"}));
}

// getAll answers in the order asked, missing documents included, and each
// of its reads is checked at commit like a single read; each document is
// checked against the access rules on its own.
TEST_P(DocumentStoreConformance, TransactionReadsSeveralDocumentsTogether) {
  put("counters/a", {{"n", 1}});
  put("counters/b", {{"n", 2}});
  std::unique_ptr<DocumentStore> other = openAnother(true);
  int attempts = 0;
  std::vector<QString> seen;
  // The first attempt adds 2 and 1 with the middle document missing. That document then appears
  // with 4, so the second attempt adds 2, 4 and 1 to make 7.
  const std::int64_t sum = await(admin->runTransaction([&](Transaction& tx) -> QCoro::Task<std::int64_t> {
    ++attempts;
    std::vector<DocumentReference> refs{admin->doc("counters/b"), admin->doc("counters/none"), admin->doc("counters/a")};
    const std::vector<DocumentSnapshot> snaps = co_await tx.getAll(std::move(refs));
    // The body may run more than once, so anything it collects outside itself has to be reset at
    // the start of a run.
    seen.clear();
    std::int64_t total = 0;
    for (const DocumentSnapshot& s : snaps) {
      seen.push_back(s.id + (s.exists ? "+" : "-"));
      total += s.exists ? s.data["n"].toInt() : 0;
    }
    ValueMap contending{{"n", 4}};
    if (attempts == 1) co_await other->doc("counters/none").set(contending);
    tx.set(admin->doc("counters/sum"), {{"n", total}});
    co_return total;
  }));
  EXPECT_EQ(attempts, 2);  // the missing document appeared before the first commit
  EXPECT_EQ(sum, 7);
  EXPECT_EQ(seen, (std::vector<QString>{"b+", "none+", "a+"}));
  EXPECT_EQ(read("counters/sum")["n"], Value(7));

  put("businesses/b1", {{"ownerUid", "u1"}});
  put("businesses/b2", {{"ownerUid", "u2"}});
  put("businesses/b1/bills/x", {{"v", 1}});
  put("businesses/b2/bills/x", {{"v", 1}});
  // Gives the error code of one joint read, with an empty string for success.
  auto readTogether = [&](std::vector<QString> paths) {
    return errorCodeOf([&] { await(user->getDocuments(std::move(paths), Source::Server)); });
  };
  EXPECT_EQ(readTogether({"businesses/b1", "businesses/b1/bills/x"}), QString());
  // One refused document fails the whole call; the readable one is not returned alone.
  EXPECT_EQ(readTogether({"businesses/b1/bills/x", "businesses/b2/bills/x"}), QStringLiteral("permission-denied"));
  // A collection path among the documents is reported as a bad argument, although the other path
  // is fine.
  EXPECT_EQ(readTogether({"businesses/b1", "businesses"}), QStringLiteral("invalid-argument"));
  EXPECT_TRUE(await(user->getDocuments({}, Source::Server)).empty());
}

// A store that locks other writers out of the last attempt commits it (the
// other writer could only wait, so it does not write then); any other store
// gives up after the fifth.
TEST_P(DocumentStoreConformance, TransactionContendedAtEveryAttemptEndsAtTheFifth) {
  // In a store that locks, attempts one to four are overtaken by writes of 1 to 4, and the fifth
  // commits after reading 4. In the others, the fifth is overtaken as well and nothing is written.
  put("counters/main", {{"n", 0}});
  std::unique_ptr<DocumentStore> other = openAnother(true);
  const bool locked = GetParam().locksLastAttempt;
  int attempts = 0;
  const QString code = errorCodeOf([&] {
    await(admin->runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
      ++attempts;
      const DocumentSnapshot counter = co_await tx.get(admin->doc("counters/main"));
      ValueMap contending{{"n", attempts}};
      // While the last attempt holds the write lock, the other store would wait for this
      // transaction, and this body would wait for the other store, so neither could finish.
      if (!locked || attempts < kMaxTransactionAttempts) co_await other->doc("counters/main").set(contending);
      tx.set(admin->doc("counters/written"), {{"by", "tx"}, {"read", counter.data["n"]}});
    }));
  });
  EXPECT_EQ(attempts, 5);
  if (locked) {
    EXPECT_EQ(code, QString());
    EXPECT_EQ(read("counters/written")["read"], Value(4));
  } else {
    // The transaction's only write must be missing too: giving up leaves no trace of any attempt.
    EXPECT_EQ(code, ErrorCode::Aborted);
    EXPECT_FALSE(await(admin->doc("counters/written").get()).exists);
  }
}

TEST_P(DocumentStoreConformance, TransactionBodyErrorsAbortWithNothingWritten) {
  // A type of its own, so the test can tell that the body's exception reaches the caller as thrown
  // and is not turned into a store error.
  struct BodyError : std::runtime_error {
    BodyError() : std::runtime_error("stock too low") {}
  };
  int attempts = 0;
  EXPECT_THROW(await(admin->runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
                 ++attempts;
                 co_await tx.get(admin->doc("items/a"));
                 // Queued before the exception, so the check that the document is missing shows
                 // that writes take effect only at commit.
                 tx.set(admin->doc("items/a"), {{"v", 1}});
                 throw BodyError();
               })),
               BodyError);
  EXPECT_EQ(attempts, 1);  // a body error is not retried
  EXPECT_FALSE(await(admin->doc("items/a").get()).exists);

  // A read after a write is refused.
  EXPECT_EQ(errorCodeOf([&] {
              await(admin->runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
                // The write comes first on purpose: all reads of a transaction have to precede its
                // writes, and the write already queued is dropped with the rest.
                tx.set(admin->doc("items/b"), {{"v", 1}});
                co_await tx.get(admin->doc("items/c"));
              }));
            }),
            ErrorCode::InvalidArgument);
  EXPECT_FALSE(await(admin->doc("items/b").get()).exists);

  // An update of a missing document fails the whole commit.
  EXPECT_EQ(errorCodeOf([&] {
              await(admin->runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
                co_await tx.get(admin->doc("items/c"));
                tx.set(admin->doc("items/c"), {{"v", 1}});
                // The write to items/c was valid by itself, but it is undone because this update
                // cannot find its document.
                tx.update(admin->doc("items/missing"), {{"v", 1}});
              }));
            }),
            ErrorCode::NotFound);
  EXPECT_FALSE(await(admin->doc("items/c").get()).exists);
}

TEST_P(DocumentStoreConformance, BatchesHoldAtMost500WritesAndCommitAtomically) {
  WriteBatch full = admin->batch();
  for (int i = 0; i < 500; ++i) full.set(admin->doc(QStringLiteral("n/d%1").arg(i)), {{"i", i}});
  await(full.commit());
  EXPECT_EQ(await(admin->collection("n").count()), 500);

  WriteBatch tooMany = admin->batch();
  // Adding the extra write lies outside the error check, so the refusal has to come from commit()
  // and not from set().
  for (int i = 0; i < 501; ++i) tooMany.set(admin->doc(QStringLiteral("m/d%1").arg(i)), {{"i", i}});
  EXPECT_EQ(errorCodeOf([&] { await(tooMany.commit()); }), ErrorCode::InvalidArgument);
  EXPECT_EQ(await(admin->collection("m").count()), 0);

  WriteBatch failing = admin->batch();
  // The failing update comes last, after a valid set and a valid removal. The checks below show
  // that neither took effect.
  failing.set(admin->doc("m/a"), {{"v", 1}}).remove(admin->doc("n/d0")).update(admin->doc("m/missing"), {{"v", 1}});
  EXPECT_EQ(errorCodeOf([&] { await(failing.commit()); }), ErrorCode::NotFound);
  EXPECT_FALSE(await(admin->doc("m/a").get()).exists);
  EXPECT_TRUE(await(admin->doc("n/d0").get()).exists);

  // Later writes of one batch see the earlier ones.
  WriteBatch chained = admin->batch();
  // The increment works on the 1 set just before it in the same batch, giving 2.
  chained.set(admin->doc("m/x"), {{"n", 1}}).update(admin->doc("m/x"), {{"n", FieldValue::increment(1)}});
  await(chained.commit());
  EXPECT_EQ(read("m/x")["n"], Value(2));
}

// ---- access rules -----------------------------------------------------------------------

TEST_P(DocumentStoreConformance, BaselineAccessRules) {
  put("businesses/b1", {{"ownerUid", "u1"}, {"name", "Mine"}});
  put("businesses/b2", {{"ownerUid", "u2"}, {"name", "Theirs"}});
  put("businesses/b1/bills/x", {{"v", 1}});
  put("businesses/b2/bills/x", {{"v", 1}});
  put("users/u1/sessions/s", {{"v", 1}});
  put("users/u2/sessions/s", {{"v", 1}});
  put("platform_settings/main/app_control/main", {{"maintenanceModeEnabled", false}});
  put("video_tutorials/t1", {{"title", "Billing"}});
  put("secrets/s", {{"v", 1}});

  // True when the read raises no error, so a missing document that the user may ask about counts
  // as readable.
  auto canRead = [&](const QString& path) {
    return errorCodeOf([&] { await(user->doc(path).get()); }).isEmpty();
  };
  // Each allowed call really writes, so the checks below build on one another and their order
  // matters.
  auto canWrite = [&](const QString& path, ValueMap data) {
    return errorCodeOf([&] { await(user->doc(path).set(std::move(data))); }).isEmpty();
  };
  auto deniedCode = [&](auto call) { return errorCodeOf(call); };

  EXPECT_TRUE(canRead("users/u1/sessions/s"));
  EXPECT_TRUE(canRead("users/u1"));
  EXPECT_FALSE(canRead("users/u2/sessions/s"));
  EXPECT_TRUE(canWrite("users/u1/settings/app", {{"v", 1}}));
  EXPECT_FALSE(canWrite("users/u2/notifications/n", {{"v", 1}}));

  EXPECT_TRUE(canRead("businesses/b1"));
  EXPECT_FALSE(canRead("businesses/b2"));
  EXPECT_TRUE(canRead("businesses/b-missing"));  // reads as missing
  EXPECT_TRUE(canRead("businesses/b1/bills/x"));
  EXPECT_FALSE(canRead("businesses/b2/bills/x"));
  EXPECT_TRUE(canWrite("businesses/b1/bills/y", {{"v", 1}}));
  EXPECT_FALSE(canWrite("businesses/b2/bills/y", {{"v", 1}}));
  // The refusal leaves b3 missing, so the next line is still judged as a creation. Once that
  // succeeds, the third line is judged as a change to an existing business.
  EXPECT_FALSE(canWrite("businesses/b3", {{"ownerUid", "u2"}}));  // creating for someone else
  EXPECT_TRUE(canWrite("businesses/b3", {{"ownerUid", "u1"}}));
  EXPECT_FALSE(canWrite("businesses/b3", {{"ownerUid", "u2"}}));  // handing it over
  EXPECT_FALSE(canWrite("businesses/b2", {{"ownerUid", "u1"}}));  // taking it over
  // With no such business there is no owner to compare the user with, so writing below it is
  // refused.
  EXPECT_FALSE(canWrite("businesses/b-none/bills/z", {{"v", 1}}));
  EXPECT_TRUE(canRead("marketplace_businesses/w-missing"));
  EXPECT_FALSE(canWrite("marketplace_businesses/b3", {{"ownerUid", "u2"}}));
  // Depends on businesses/b3 having been created above for u1; a card is judged by the owner of
  // the business with the same id.
  EXPECT_TRUE(canWrite("marketplace_businesses/b3", {{"ownerUid", "u1"}}));
  EXPECT_FALSE(canWrite("marketplace_businesses/b3", {{"ownerUid", "u2"}}));  // handing it over

  EXPECT_TRUE(canRead("platform_settings/main/app_control/main"));
  EXPECT_TRUE(canRead("video_tutorials/t1"));
  EXPECT_FALSE(canWrite("platform_settings/main/app_control/main", {{"maintenanceModeEnabled", true}}));
  EXPECT_FALSE(canWrite("video_tutorials/t1", {{"title", "x"}}));
  EXPECT_FALSE(canRead("secrets/s"));
  EXPECT_FALSE(canWrite("unknown/s", {{"v", 1}}));

  // Queries, counts, batches and listeners are checked as well.
  EXPECT_EQ(ids(user->collection("businesses/b1/bills")).size(), 2);
  EXPECT_EQ(deniedCode([&] { await(user->collection("businesses/b2/bills").get()); }), ErrorCode::PermissionDenied);
  EXPECT_EQ(deniedCode([&] { await(user->collectionGroup("bills").get()); }), ErrorCode::PermissionDenied);
  EXPECT_EQ(deniedCode([&] { await(user->collection("users/u2/sessions").count()); }), ErrorCode::PermissionDenied);
  EXPECT_EQ(await(user->collection("users/u1/sessions").count()), 1);
  // The first write would be allowed alone. As one write of the batch is refused, neither may be
  // stored.
  WriteBatch mixed = user->batch();
  mixed.set(user->doc("businesses/b1/bills/ok"), {{"v", 1}}).set(user->doc("businesses/b2/bills/no"), {{"v", 1}});
  EXPECT_EQ(deniedCode([&] { await(mixed.commit()); }), ErrorCode::PermissionDenied);
  EXPECT_FALSE(await(admin->doc("businesses/b1/bills/ok").get()).exists);

  std::optional<BackendException> listenError;
  int delivered = 0;
  // The refusal has to reach the error callback without any snapshot before it, hence the count of
  // deliveries.
  ListenerRegistration reg = user->doc("businesses/b2").onSnapshot(
      [&](const DocumentSnapshot&) { ++delivered; }, [&](const BackendException& e) { listenError = e; });
  ASSERT_TRUE(zk::test::waitUntil([&] { return listenError.has_value(); }));
  EXPECT_EQ(listenError->code(), ErrorCode::PermissionDenied);
  EXPECT_EQ(delivered, 0);

  // Signed out: only the application-control document.
  uid.clear();
  EXPECT_FALSE(canRead("users/u1/sessions/s"));
  EXPECT_FALSE(canRead("video_tutorials/t1"));
  EXPECT_TRUE(canRead("platform_settings/main/app_control/main"));
}

// The server's records of its answers lie among a user's documents, yet no
// request may touch them; only the store's owner reads and writes them, in
// the same transaction as the user's own writes. Through a server, what the
// program asks is judged whatever it says of itself.
TEST_P(DocumentStoreConformance, CommitRecordsAreTheStoreOwnersAlone) {
  const QString record = QStringLiteral("users/u1/zk_commit_replies/r1");
  const QString counter = QStringLiteral("users/u1/counters/c");
  // Accepts only the permission error, so a failure of another kind does not pass as a refusal.
  auto denied = [&](auto call) { return errorCodeOf(call) == ErrorCode::PermissionDenied; };
  // The path lies below the user's own document, where other writes are allowed; it is the
  // collection's name that closes it. The last of these checks shows that deeper paths are closed
  // as well.
  EXPECT_TRUE(denied([&] { await(user->doc(record).set({{"status", 200}})); }));
  EXPECT_TRUE(denied([&] { await(user->doc(record).get()); }));
  EXPECT_TRUE(denied([&] { await(user->collection("users/u1/zk_commit_replies").get()); }));
  EXPECT_TRUE(denied([&] { await(user->collectionGroup("zk_commit_replies").get()); }));
  EXPECT_TRUE(denied([&] { await(user->doc(record + "/deeper/d").set({{"v", 1}})); }));

  // Reads the record past the rules, writes an ordinary document and then writes the record, all
  // in one commit. It expects the record to be missing, so it can succeed only once.
  auto commitWithRecord = [&] {
    await(user->runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
      QCoro::Task<DocumentSnapshot> reading = tx.getUnchecked(user->doc(record));
      const DocumentSnapshot kept = co_await reading;
      EXPECT_FALSE(kept.exists);
      tx.set(user->doc(counter), {{"n", 1}});
      tx.setUnchecked(user->doc(record), {{"status", 200}});
    }));
  };
  // Behind a server the unchecked mark carries no weight: the whole transaction is refused, so the
  // counter, which the user could have written alone, is missing as well.
  if (!GetParam().ownerPassesRules) {
    EXPECT_TRUE(denied(commitWithRecord));
    EXPECT_TRUE(denied([&] { await(user->getDocumentUnchecked(record)); }));
    EXPECT_FALSE(await(admin->doc(counter).get()).exists);
    EXPECT_FALSE(await(admin->doc(record).get()).exists);
    return;
  }
  commitWithRecord();
  EXPECT_EQ(read(counter), (ValueMap{{"n", 1}}));
  const DocumentSnapshot kept = await(user->getDocumentUnchecked(record));
  ASSERT_TRUE(kept.exists);
  EXPECT_EQ(kept.data, (ValueMap{{"status", 200}}));
  // The unchecked read must give the same revision as an admin read, not just the same data.
  EXPECT_EQ(kept.revision, await(admin->doc(record).get()).revision);
  EXPECT_FALSE(await(user->getDocumentUnchecked("users/u1/zk_commit_replies/none")).exists);
  // Now that the record exists, an ordinary read by the same user is still refused.
  EXPECT_TRUE(denied([&] { await(user->doc(record).get()); }));

  // The owner's read takes part in the transaction: a record written after
  // it was read runs the body again.
  int runs = 0;
  // The first run sees no record, and admin then writes one with 500 before the commit. The second
  // run sees it and stores 409; had the unchecked read not been tracked, the first run would have
  // overwritten it with 200.
  await(user->runTransaction([&](Transaction& tx) -> QCoro::Task<void> {
    ++runs;
    QCoro::Task<DocumentSnapshot> reading = tx.getUnchecked(user->doc("users/u1/zk_commit_replies/r2"));
    const DocumentSnapshot seen = co_await reading;
    if (runs == 1) {
      ValueMap meanwhile{{"status", 500}};
      QCoro::Task<void> writing = admin->doc("users/u1/zk_commit_replies/r2").set(meanwhile);
      co_await writing;
    }
    tx.setUnchecked(user->doc("users/u1/zk_commit_replies/r2"), {{"status", seen.exists ? 409 : 200}});
  }));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(read("users/u1/zk_commit_replies/r2"), (ValueMap{{"status", 409}}));

  // Its queries and deletes pass as well; the user's own still do not.
  const QuerySnapshot found = await(user->collection("users/u1/zk_commit_replies").unchecked().get(Source::Server));
  // The two records are r1, from the first transaction, and r2, from the one just above.
  EXPECT_EQ(found.docs.size(), 2u);
  EXPECT_TRUE(denied([&] { await(user->doc(record).remove()); }));
  WriteOp gone{WriteOp::Kind::Delete, record, {}};
  // The mark belongs to the single write, not to the store, so other writes of the same user
  // remain judged.
  gone.unchecked = true;
  await(user->commitWrites({gone}));
  EXPECT_FALSE(await(admin->doc(record).get()).exists);
}

// The database of one test: the stores of one folder share it; a new folder
// (a new test) starts from empty tables.
std::shared_ptr<server::PostgresDatabase> conformanceDatabase(const QString& folder) {
  static QString current;
  // Held weakly, so this function does not keep the database open after the last store using it is
  // gone.
  static std::weak_ptr<server::PostgresDatabase> open;
  static bool created = false;
  zk::test::PostgresCluster& cluster = zk::test::sharedPostgres();
  // The named database is created once per process; later tests reuse it and only empty its
  // tables.
  if (!created) {
    cluster.createDatabase(QStringLiteral("conformance"));
    created = true;
  }
  // Shared only while some store still holds it and the folder is unchanged. The folder serves
  // purely as the test's identity here.
  if (std::shared_ptr<server::PostgresDatabase> db = open.lock(); db && folder == current) return db;
  std::shared_ptr<server::PostgresDatabase> db = server::PostgresDatabase::open(cluster.connectionInfo(QStringLiteral("conformance")));
  // If every store of the same folder was closed and one is opened again, the tables are kept, so
  // a test can reopen its data.
  if (folder != current) {
    // Limited to this block, so the lease ends before the database is handed to a store.
    server::PostgresDatabase::Lease lease = db->lease();
    lease.connection.script("TRUNCATE zk_documents, zk_field_keys");
    current = folder;
  }
  open = db;
  return db;
}

// Each entry adds one run of the whole suite. The trailing values set the two flags by position:
// the embedded store locks its last attempt, the PostgreSQL one keeps both defaults, and the
// remote one turns off the owner's way past the rules.
INSTANTIATE_TEST_SUITE_P(
    Stores, DocumentStoreConformance,
    ::testing::Values(StoreFactory{"Embedded",
                                   [](const QString& folder, bool admin) -> std::unique_ptr<DocumentStore> {
                                     EmbeddedDocumentStore::Options o;
                                     o.dataFolder = folder;
                                     o.uncheckedAdminAccess = admin;
                                     return std::make_unique<EmbeddedDocumentStore>(std::move(o));
                                   },
                                   true},
                      StoreFactory{"Postgres",
                                   [](const QString& folder, bool admin) -> std::unique_ptr<DocumentStore> {
                                     server::PostgresDocumentStore::Options o;
                                     o.uncheckedAdminAccess = admin;
                                     return std::make_unique<server::PostgresDocumentStore>(conformanceDatabase(folder),
                                                                                            std::move(o));
                                   }},
                      // Every store talks to one in-process server over the test's
                      // database; the server skips the rules only for the test's own
                      // admin session.
                      StoreFactory{"Remote",
                                   [](const QString& folder, bool admin) -> std::unique_ptr<DocumentStore> {
                                     static const QString adminUid = QStringLiteral("conformance-admin");
                                     // One server for each folder, so admin, user and any further
                                     // store of a test meet the same one. The weak entries do not
                                     // keep a server running once nothing else holds it.
                                     static std::map<QString, std::weak_ptr<zk::test::InProcessServer>> servers;
                                     std::shared_ptr<zk::test::InProcessServer> server = servers[folder].lock();
                                     if (!server) {
                                       server = std::make_shared<zk::test::InProcessServer>(
                                           folder, [folder](const QString& uid) -> std::shared_ptr<DocumentStore> {
                                             server::PostgresDocumentStore::Options o;
                                             // Only a session with the admin uid gets a store that
                                             // skips the rules; any other uid is judged as itself.
                                             o.uncheckedAdminAccess = uid == adminUid;
                                             auto store = std::make_shared<server::PostgresDocumentStore>(
                                                 conformanceDatabase(folder), std::move(o));
                                             store->setCurrentUserProvider([uid] { return uid; });
                                             return store;
                                           });
                                       servers[folder] = server;
                                     }
                                     auto store = zk::test::InProcessServer::openStore(server);
                                     // Only the admin handle names its user here. The fixture sets
                                     // the provider of the user handle after opening it.
                                     if (admin) store->setCurrentUserProvider([] { return adminUid; });
                                     // Opens the listener socket before the test starts: its TLS
                                     // handshake on a loaded machine can outlast a test's wait for a
                                     // first snapshot. Any answer, data or refusal, means it is up.
                                     bool answered = false;
                                     ListenerRegistration warm = store->doc("warmup/socket").onSnapshot(
                                         [&answered](const DocumentSnapshot&) { answered = true; },
                                         [&answered](const BackendException&) { answered = true; });
                                     // The result is not checked: if no answer comes in time, the
                                     // store is returned anyway and the test itself will show it.
                                     zk::test::waitUntil([&answered] { return answered; }, 20000);
                                     // The callbacks write to a local variable, so the listener
                                     // has to be removed before this function returns.
                                     warm.remove();
                                     return store;
                                   },
                                   false, false}),
    [](const ::testing::TestParamInfo<StoreFactory>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zk::backend
