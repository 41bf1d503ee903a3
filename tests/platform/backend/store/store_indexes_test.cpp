// Declared indexes change how a query is answered, never what it answers;
// a query without its index is answered all the same and named once.
#include "platform/backend/embedded_document_store.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

#include "platform/backend/store/value_codec.h"
#include "store_test_support.h"
#include "support/test_support.h"

namespace zk::backend {
namespace {

using test::await;

// Queries on this path see only b1's bills. The few that open() puts under businesses/b2/bills
// have the same collection name and show up only in the collectionGroup queries.
const QString kBills = QStringLiteral("businesses/b1/bills");
constexpr std::int64_t kDay = 86'400;
// Base for the createdAt and dueDate values, which lie a whole number of kDay seconds after it.
// Bill 30 has createdAt kStart + 7 days (30 % 23 = 7), exactly the bound called week in cases(),
// so the ranges are tried on their edge.
constexpr std::int64_t kStart = 1'767'225'600;

// Many bills over a few customers and statuses, with ties on the ordered
// fields, a few odd values and documents that lack a field.
ValueMap billOf(int i) {
  // The fields cycle with different periods, so their values mix: bill 10 is customer c3 (10 % 7)
  // and "partial" (10 % 3 = 1). Everything follows from i alone, so each store gets the same
  // documents and answers can be compared across stores.
  const char* statuses[] = {"paid", "partial", "unpaid"};
  ValueMap bill{{"customerId", QStringLiteral("c%1").arg(i % 7)},
                {"customerNameSearch", QStringLiteral("customer %1 %2").arg(i % 7).arg(i % 3)},
                {"paymentStatus", statuses[i % 3]},
                {"isDeleted", i % 11 == 0},
                {"grandTotal", i % 5 == 0 ? Value(100 + i % 40) : Value(100.5 + i % 40)},
                {"createdAt", Timestamp{kStart + (i % 23) * kDay, 0}},
                {"tags", Value::list({i % 2 ? "gst" : "cash", QStringLiteral("t%1").arg(i % 4)})},
                {"items", Value::list({ValueMap{{"productId", QStringLiteral("p%1").arg(i % 9)}, {"quantity", 1}}})}};
  // Multiples of 3 are the "paid" bills, so only partial and unpaid ones have a due date.
  if (i % 3 != 0) bill.insert("dueDate", Timestamp{kStart + (i % 17) * kDay, 0});
  // Replaces the timestamp set above, for example on bills 0, 29 and 58. These bills still have
  // the field, so ordering by createdAt keeps them in the answer.
  if (i % 29 == 0) bill.insert("createdAt", "not a time");  // another type sorts apart
  // Bill 31 would be "partial" (31 % 3 = 1), but with the field gone no status filter may find it.
  if (i % 31 == 0) bill.remove("paymentStatus");
  return bill;
}

// A query belongs to the store it was built on, so a case holds a function that builds it. The
// test can then ask the same question of several stores and add a cursor to a newly built query.
struct QueryCase {
  const char* name;
  std::function<Query(DocumentStore&)> make;
};

std::vector<QueryCase> cases() {
  // The returned functions outlive this call, so they capture this helper and week by value; a
  // capture by reference would dangle.
  const auto bills = [](DocumentStore& s) { return s.collection(kBills); };
  const Timestamp week{kStart + 7 * kDay, 0};
  return {
      {"list, newest first", [=](DocumentStore& s) { return bills(s).where("isDeleted", "==", false).orderBy("createdAt", true).limit(25); }},
      {"list, oldest first", [=](DocumentStore& s) { return bills(s).where("isDeleted", "==", false).orderBy("createdAt").limit(25); }},
      {"by status and amount",
       [=](DocumentStore& s) {
         return bills(s).where("isDeleted", "==", false).where("paymentStatus", "==", "partial").orderBy("grandTotal", true).limit(25);
       }},
      {"a customer's bills", [=](DocumentStore& s) { return bills(s).where("customerId", "==", "c3").orderBy("createdAt", true).limit(25); }},
      {"a customer's bills, all", [=](DocumentStore& s) { return bills(s).where("customerId", "==", "c3").orderBy("createdAt", true); }},
      {"a date range",
       [=](DocumentStore& s) {
         // Half-open range: days 7 to 11 after kStart match and day 12 does not. One bound is
         // inclusive and the other exclusive, so an index scan must treat its two ends
         // differently.
         return bills(s).where("isDeleted", "==", false).where("createdAt", ">=", week)
             .where("createdAt", "<", Timestamp{kStart + 12 * kDay, 0}).orderBy("createdAt", true).limit(25);
       }},
      {"an open-ended range", [=](DocumentStore& s) { return bills(s).where("isDeleted", "==", false).where("createdAt", ">", week).orderBy("createdAt"); }},
      {"overdue",
       [=](DocumentStore& s) {
         // Many bills share a due date, since i % 17 repeats, so the second order field decides
         // which of them fall within the limit.
         return bills(s).where("isDeleted", "==", false).where("paymentStatus", "in", Value::list({"partial", "unpaid"}))
             .where("dueDate", "<=", week).orderBy("dueDate").orderBy("createdAt").limit(25);
       }},
      {"name prefix",
       [=](DocumentStore& s) {
         // U+F8FF sorts after the spaces and digits used in these names, so the two cursors
         // enclose "customer 4 0" to "customer 4 2" and nothing of customer 5.
         return bills(s).where("isDeleted", "==", false).orderBy("customerNameSearch").startAt({"customer 4"})
             .endAt({QStringLiteral("customer 4") + QChar(0xF8FF)}).limit(25);
       }},
      {"name prefix by range",
       [=](DocumentStore& s) {
         return bills(s).where("isDeleted", "==", false).where("customerNameSearch", ">=", "customer 2")
             .where("customerNameSearch", "<=", QStringLiteral("customer 2") + QChar(0xF8FF)).orderBy("customerNameSearch");
       }},
      {"the last ones", [=](DocumentStore& s) { return bills(s).where("isDeleted", "==", false).orderBy("createdAt").limitToLast(7); }},
      {"with another filter",
       [=](DocumentStore& s) {
         // Only bills with i % 4 == 2 carry t2, so the limit must count matches and not the bills
         // passed over on the way.
         return bills(s).where("isDeleted", "==", false).where("tags", "array-contains", "t2").orderBy("createdAt", true).limit(10);
       }},
      {"by value cursor",
       [=](DocumentStore& s) { return bills(s).where("customerId", "==", "c1").orderBy("createdAt", true).startAfter({week}).limit(5); }},
      {"no match", [=](DocumentStore& s) { return bills(s).where("customerId", "==", "nobody").orderBy("createdAt", true).limit(25); }},
      {"one field's equality", [=](DocumentStore& s) { return bills(s).where("paymentStatus", "==", "paid"); }},
      {"one field's range", [=](DocumentStore& s) { return bills(s).where("grandTotal", ">", 120).orderBy("grandTotal").limit(30); }},
      {"a list's element", [=](DocumentStore& s) { return bills(s).where("tags", "array-contains", "t1"); }},
      {"by a list", [=](DocumentStore& s) { return bills(s).orderBy("tags", true).limit(9); }},
      {"every customer's bills of one day",
       [=](DocumentStore& s) { return s.collectionGroup("bills").where("isDeleted", "==", false).orderBy("createdAt", true).limit(30); }},
  };
}

class StoreIndexesTest : public zk::test::TempDirTest {
 protected:
  std::unique_ptr<EmbeddedDocumentStore> open(const QString& name, IndexDeclarations indexes) {
    EmbeddedDocumentStore::Options o;
    o.dataFolder = QDir(path()).filePath(name);
    o.uncheckedAdminAccess = true;
    o.indexes = std::move(indexes);
    auto store = std::make_unique<EmbeddedDocumentStore>(std::move(o));
    WriteBatch batch = store->batch();
    // The number is padded to three digits, b000 to b419, so that the order of the paths is also
    // the order of i.
    for (int i = 0; i < 420; ++i) batch.set(store->doc(kBills + QStringLiteral("/b%1").arg(i, 3, 10, QLatin1Char('0'))), billOf(i));
    await(batch.commit());
    for (int i = 0; i < 30; ++i) {
      // Steps of 13 reuse the contents of b1's bills 0 to 377, which gives the group queries equal
      // createdAt values in two different collections.
      await(store->doc(QStringLiteral("businesses/b2/bills/x%1").arg(i)).set(billOf(i * 13)));
    }
    return store;
  }

  // Paths in the order of the answer, so comparing two of these lists checks the order as well as
  // the set of documents.
  static QStringList pathsOf(const Query& q) {
    QStringList out;
    for (const DocumentSnapshot& d : await(q.get()).docs) out << d.path;
    return out;
  }
};

TEST_F(StoreIndexesTest, QueriesAnswerTheSameWithAndWithoutTheirIndexes) {
  // Composite indexes, every top-level field indexed; the baseline (the
  // composites and the bills' field list); no single-field index on the
  // bills at all; and neither.
  const IndexDeclarations baseline = IndexDeclarations::baseline();
  // Only the composites are copied. A collection with no field list has all its top-level fields
  // indexed, while an empty list, as given to noFields below, turns single-field indexes off.
  IndexDeclarations everyField;
  for (const CompositeIndex& c : baseline.all()) everyField.add(c.collectionGroup, c.fields);
  IndexDeclarations noFields = everyField;
  noFields.indexFields("bills", {});
  IndexDeclarations onlyFields;
  onlyFields.indexFields("bills", baseline.fieldLists().at("bills"));
  auto plain = open("plain", IndexDeclarations());
  // Built in a function called on the spot because unique_ptr cannot be copied out of an
  // initializer list. The order matters: the checks at the end pick the variants by position.
  const std::vector<std::pair<const char*, std::unique_ptr<EmbeddedDocumentStore>>> variants = [&] {
    std::vector<std::pair<const char*, std::unique_ptr<EmbeddedDocumentStore>>> v;
    v.emplace_back("every field", open("every", everyField));
    v.emplace_back("baseline", open("baseline", baseline));
    v.emplace_back("no single-field index", open("none", noFields));
    v.emplace_back("the field list alone", open("fields", onlyFields));
    return v;
  }();
  for (const auto& [variant, indexed] : variants) {
    SCOPED_TRACE(variant);
    for (const QueryCase& c : cases()) {
      SCOPED_TRACE(c.name);
      const QStringList expected = pathsOf(c.make(*plain));
      EXPECT_EQ(pathsOf(c.make(*indexed)), expected);
      EXPECT_EQ(await(c.make(*indexed).count()), await(c.make(*plain).count()));
      // Paging by the last document gives the same pages.
      const QuerySnapshot page = await(c.make(*indexed).get());
      // With at least three documents the middle one has a neighbour on each side; a page of 25
      // gives index 12. The same snapshot then serves as the cursor on both stores.
      if (page.size() > 2 && !c.make(*indexed).queryPlan().limitToLast) {
        const DocumentSnapshot& mid = page.docs[static_cast<size_t>(page.size() / 2)];
        EXPECT_EQ(pathsOf(c.make(*indexed).startAfter(mid)), pathsOf(c.make(*plain).startAfter(mid)));
        EXPECT_EQ(pathsOf(c.make(*indexed).endBefore(mid)), pathsOf(c.make(*plain).endBefore(mid)));
      }
    }
  }
  // Every one of these but those on one field alone has its composite index
  // in the baseline, whose bills keep no single-field index a query here
  // reads; without them each shape is named once.
  const QStringList singleFieldShapes{"bills: paymentStatus", "bills: grandTotal", "bills: tags", "bills: tags desc"};
  EXPECT_EQ(variants[0].second->missingIndexes(), QStringList());
  // The list is compared in order, and its shapes stand in the order in which cases() first asks
  // for them. Each query ran several times by now, yet its shape may appear only once.
  EXPECT_EQ(variants[1].second->missingIndexes(), singleFieldShapes);
  EXPECT_EQ(variants[2].second->missingIndexes(), singleFieldShapes);
  EXPECT_TRUE(plain->missingIndexes().contains("bills: customerId, createdAt desc"));
  // The name puts the filtered fields first, "in" included, and then the ordered ones. Limits are
  // not part of it.
  EXPECT_TRUE(plain->missingIndexes().contains("bills: isDeleted, paymentStatus, dueDate, createdAt"));
}

TEST_F(StoreIndexesTest, AnIndexDeclaredLaterTakesInTheDocumentsAlreadyStored) {
  { auto plain = open("later", IndexDeclarations()); }
  IndexDeclarations declared;
  // Declared ascending while the query below sorts descending. The empty missingIndexes() further
  // down shows that one index serves both directions.
  declared.add("bills", {"customerId", "createdAt"});
  EmbeddedDocumentStore::Options o;
  o.dataFolder = QDir(path()).filePath("later");
  o.uncheckedAdminAccess = true;
  o.indexes = declared;
  EmbeddedDocumentStore reopened(std::move(o));
  const Query q = reopened.collection(kBills).where("customerId", "==", "c2").orderBy("createdAt", true);
  // 420 bills over 7 customers make 60. Bills 58 and 261, whose createdAt is text, are among them,
  // so the index must hold values of other types too.
  EXPECT_EQ(await(q.get()).size(), 60);
  EXPECT_EQ(await(q.count()), 60);
  EXPECT_TRUE(reopened.missingIndexes().isEmpty());
  // Later writes keep it.
  await(reopened.doc(kBills + "/b002").update({{"customerId", "c3"}}));
  await(reopened.doc(kBills + "/b009").remove());
  await(reopened.doc(kBills + "/new").set(billOf(2)));
  // b002 moved to c3 and b009 was a c2 bill (9 % 7 = 2), while the new one copies bill 2: 60 - 2 +
  // 1 = 59. A stale or missing index entry would change this number.
  EXPECT_EQ(await(q.count()), 59);
  EXPECT_EQ(await(q.get()).size(), 59);
}

// A walk that cannot stop at the limit (every document ties on the ordered
// field, a nested field with no index, several collections of a group) holds
// only about the limit's worth of documents as it goes; its answer is still
// the head (or, for limitToLast, the tail) of the unlimited one.
TEST_F(StoreIndexesTest, ALimitedAnswerIsTheHeadOfTheWholeOneWhenTheWalkCannotStop) {
  for (const bool withIndexes : {true, false}) {
    SCOPED_TRACE(withIndexes ? "indexed" : "plain");
    auto store = open(withIndexes ? "ties-indexed" : "ties-plain",
                      withIndexes ? IndexDeclarations::baseline() : IndexDeclarations());
    // Written in one batch at one moment: the same updatedAt on every bill.
    WriteBatch batch = store->batch();
    // The merge keeps the fields open() wrote; a plain set would drop isDeleted and leave the
    // filtered query below with no answer. The rank takes four values, so 105 bills tie on each.
    for (int i = 0; i < 420; ++i) {
      batch.set(store->doc(kBills + QStringLiteral("/b%1").arg(i, 3, 10, QLatin1Char('0'))),
                {{"updatedAt", Timestamp{kStart, 0}}, {"meta", ValueMap{{"rank", i % 4}}}}, SetOptions::mergeAll());
    }
    await(batch.commit());
    const std::vector<std::pair<const char*, Query>> bases{
        {"all tied, newest first", store->collection(kBills).orderBy("updatedAt", true)},
        {"all tied, with a filter", store->collection(kBills).where("isDeleted", "==", false).orderBy("updatedAt")},
        {"nested field", store->collection(kBills).orderBy("meta.rank", true)},
        {"a group", store->collectionGroup("bills").orderBy("createdAt")},
    };
    for (const auto& [name, base] : bases) {
      SCOPED_TRACE(name);
      const QStringList whole = pathsOf(base);
      // Guards the slices below, which reach index 140. The filtered query is the shortest, with
      // 420 - 39 deleted = 381 bills.
      ASSERT_GT(whole.size(), 200);
      for (const int n : {1, 7, 40}) {
        EXPECT_EQ(pathsOf(base.limit(n)), whole.mid(0, n));
        // The tail comes back in the query's own order, not reversed.
        EXPECT_EQ(pathsOf(base.limitToLast(n)), whole.mid(whole.size() - n));
        const DocumentSnapshot from = await(store->doc(whole[100]).get());
        // The cursor is a document, not just its ordered value: where all bills tie, a cursor by
        // value would skip every one. whole[100] itself is left out, so n = 7 gives positions 101
        // to 107.
        EXPECT_EQ(pathsOf(base.startAfter(from).limit(n)), whole.mid(101, n));
      }
    }
  }
}

}  // namespace
}  // namespace zk::backend
