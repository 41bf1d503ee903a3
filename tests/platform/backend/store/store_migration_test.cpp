// A store file written by an earlier schema opens, moves to the current one
// in place and answers as a fresh store holding the same documents, with the
// same index entries; a migration cut off half-way leaves the old file as it
// was. So does a change of the declared field lists.
#include "platform/backend/embedded_document_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>

#include "old_store_contents.h"
#include "platform/backend/store/value_codec.h"
#include "store_test_support.h"
#include "support/plain_sqlite.h"
#include "support/test_support.h"

namespace zk::backend {
namespace {

using test::await;

const char* kChildFolder = "ZK_MIGRATION_CHILD_FOLDER";
const char* kChildKillAt = "ZK_MIGRATION_CHILD_KILL_AT";

std::unique_ptr<EmbeddedDocumentStore> openIn(const QString& folder, std::function<void(int)> progress = {},
                                              IndexDeclarations indexes = IndexDeclarations::baseline()) {
  EmbeddedDocumentStore::Options o;
  o.dataFolder = folder;
  o.uncheckedAdminAccess = true;
  o.migrationProgress = std::move(progress);
  o.indexes = std::move(indexes);
  return std::make_unique<EmbeddedDocumentStore>(std::move(o));
}

// Every index entry of the file, named by document path and field rather
// than by the file's own numbers, sorted.
QStringList indexEntries(const QString& file) {
  QStringList out;
  zk::test::PlainConnection db(file);
  EXPECT_TRUE(db.isOpen());
  for (const char* table : {"field_index", "array_index"}) {
    for (const QByteArrayList& row : db.rows(QStringLiteral("SELECT c.parent || '/' || d.id, f.name, hex(i.value) FROM %1 i"
                                                            " JOIN collections c ON c.cid = i.cid JOIN documents d ON d.doc = i.doc"
                                                            " JOIN fields f ON f.fid = i.fid").arg(table))) {
      out << QStringLiteral("%1 %2 %3 %4").arg(table, QString::fromUtf8(row[0]), QString::fromUtf8(row[1]),
                                               QString::fromUtf8(row[2]));
    }
  }
  for (const QByteArrayList& row : db.rows("SELECT c.parent || '/' || d.id, x.group_id, x.fields, hex(i.key) FROM composite_index i"
                                           " JOIN collections c ON c.cid = i.cid JOIN documents d ON d.doc = i.doc"
                                           " JOIN composite_defs x ON x.ix = i.ix")) {
    out << QStringLiteral("composite %1 %2 %3 %4")
               .arg(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]),
                    QString::fromUtf8(row[2]).replace(QChar(0x1F), ','), QString::fromUtf8(row[3]));
  }
  out.sort();
  return out;
}

int rowsOf(const QString& file, const char* table) {
  zk::test::PlainConnection db(file);
  return db.isOpen() ? static_cast<int>(db.number(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))) : -1;
}

QString fileIn(const QString& folder) { return QDir(folder).filePath("documents.db"); }

// What the file says of itself, read past the store.
std::pair<int, int> versionAndDocuments(const QString& file) {
  zk::test::PlainConnection db(file);
  if (!db.isOpen()) return {-1, -1};
  return {static_cast<int>(db.number("PRAGMA user_version")),
          static_cast<int>(db.number("SELECT COUNT(*) FROM documents"))};
}

class StoreMigrationTest : public zk::test::TempDirTest {
 protected:
  // fixture: documents_v1.db (schema 1) or documents_v2.db (schema 2, every
  // top-level field indexed), both holding oldStoreContents.
  QString copyFixture(const QString& name, const char* fixture = "documents_v1.db") {
    const QString folder = QDir(path()).filePath(name);
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath("documents.db");
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZK_STORE_FIXTURES "/") + QString::fromLatin1(fixture), file));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return folder;
  }

  // A store of the current schema holding what the fixture holds.
  std::unique_ptr<EmbeddedDocumentStore> freshStore(IndexDeclarations indexes = IndexDeclarations::baseline(),
                                                    const QString& name = QStringLiteral("fresh")) {
    auto store = openIn(QDir(path()).filePath(name), {}, std::move(indexes));
    for (const auto& [p, data] : test::oldStoreContents()) await(store->doc(p).set(data));
    await(store->doc("businesses/b1/bills/bill005").remove());
    await(store->doc("businesses/b1/bills/bill006").update({{"paymentStatus", "paid"}, {"version", 2}}));
    return store;
  }

  static void expectSameAnswers(DocumentStore& migrated, DocumentStore& fresh) {
    const std::vector<std::pair<const char*, Query>> queries[] = {{
        {"bills", migrated.collection("businesses/b1/bills")},
        {"bills, newest first", migrated.collection("businesses/b1/bills").where("isDeleted", "==", false).orderBy("createdAt", true).limit(25)},
        {"a customer's unpaid bills", migrated.collection("businesses/b1/bills").where("customerId", "==", "c1").where("paymentStatus", "==", "unpaid")},
        {"by total", migrated.collection("businesses/b1/bills").orderBy("grandTotal", true).limit(10)},
        {"tags", migrated.collection("businesses/b1/bills").where("tags", "array-contains", "gst").orderBy("createdAt")},
        {"name prefix", migrated.collection("businesses/b1/bills").orderBy("customerNameSearch").startAt({"customer 2"}).endAt({QStringLiteral("customer 2") + QChar(0xF8FF)})},
        {"nested field", migrated.collection("businesses/b1/customers").where("address.city", "==", "Pune")},
        {"orders everywhere", migrated.collectionGroup("orders").where("retailerBusinessId", "==", "b1")},
        {"ledger", migrated.collectionGroup("ledger_transactions").orderBy("amount", true)},
        {"unread", migrated.collection("users/u1/notifications").where("isRead", "==", false)},
        {"kinds", migrated.collection("kinds")},
    }};
    for (const auto& [name, q] : queries[0]) {
      SCOPED_TRACE(name);
      QueryPlan plan = q.queryPlan();
      const QuerySnapshot a = await(migrated.runQuery(plan, Source::Default));
      const QuerySnapshot b = await(fresh.runQuery(plan, Source::Default));
      ASSERT_EQ(a.size(), b.size());
      for (int i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a.docs[i].path, b.docs[i].path);
        // Byte for byte, NaN included.
        EXPECT_EQ(store::encodeDocument(a.docs[i].data), store::encodeDocument(b.docs[i].data)) << a.docs[i].path.toStdString();
        EXPECT_EQ(a.docs[i].data.keys(), b.docs[i].data.keys());
      }
      EXPECT_EQ(await(migrated.runCount(plan)), await(fresh.runCount(plan)));
    }
  }
};

TEST_F(StoreMigrationTest, AFirstSchemaFileMigratesInPlaceAndAnswersTheSame) {
  const QString folder = copyFixture("old");
  ASSERT_EQ(versionAndDocuments(QDir(folder).filePath("documents.db")), std::make_pair(1, 58));
  std::int64_t revisionBefore = 0;
  {
    auto migrated = openIn(folder);
    auto fresh = freshStore();
    expectSameAnswers(*migrated, *fresh);
    // Versions and times come along; new writes continue after them.
    const DocumentSnapshot bill = await(migrated->doc("businesses/b1/bills/bill006").get());
    EXPECT_EQ(bill.data["paymentStatus"], Value("paid"));
    revisionBefore = bill.revision;
    EXPECT_GT(revisionBefore, 58);
    await(migrated->doc("businesses/b1/bills/bill006").update({{"version", 3}}));
    EXPECT_GT(await(migrated->doc("businesses/b1/bills/bill006").get()).revision, revisionBefore);
  }
  EXPECT_EQ(versionAndDocuments(QDir(folder).filePath("documents.db")).first, 3);
  {
    zk::test::PlainConnection db(QDir(folder).filePath("documents.db"));
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(db.number("SELECT value FROM meta WHERE key = 'migratedFromSchema'"), 1);
  }
  // Opening again migrates nothing more.
  auto again = openIn(folder, [](int) { ADD_FAILURE() << "migrated twice"; });
  EXPECT_EQ(await(again->collection("businesses/b1/bills").count()), 39);
}

TEST_F(StoreMigrationTest, ASecondSchemaFileKeepsOnlyTheIndexEntriesQueriesRead) {
  const QString folder = copyFixture("v2", "documents_v2.db");
  const QString file = fileIn(folder);
  ASSERT_EQ(versionAndDocuments(file), std::make_pair(2, 58));
  const int entriesBefore = rowsOf(file, "field_index") + rowsOf(file, "array_index");
  {
    auto migrated = openIn(folder);
    auto fresh = freshStore();
    expectSameAnswers(*migrated, *fresh);
  }
  // The entries are a fresh store's: the bills' lines, tags and names, the
  // customers' addresses and the ledgers' amounts are gone; the orders and
  // notifications, which list no fields, keep every one.
  const QStringList entries = indexEntries(file);
  EXPECT_EQ(entries, indexEntries(fileIn(QDir(path()).filePath("fresh"))));
  EXPECT_LT(rowsOf(file, "field_index") + rowsOf(file, "array_index"), entriesBefore);
  EXPECT_TRUE(entries.filter(" businesses/b1/bills/bill001 items ").isEmpty());
  EXPECT_TRUE(entries.filter(" businesses/b1/bills/bill001 tags ").isEmpty());
  // A bill's isDeleted is held by its composites alone.
  EXPECT_TRUE(entries.filter(" businesses/b1/bills/bill001 isDeleted ").isEmpty());
  EXPECT_FALSE(entries.filter("composite businesses/b1/bills/bill001 bills isDeleted,createdAt ").isEmpty());
  EXPECT_FALSE(entries.filter(" businesses/b1/orders/o1 total ").isEmpty());
  EXPECT_EQ(versionAndDocuments(file), std::make_pair(3, 58));
  // Opening again reworks nothing.
  auto again = openIn(folder, [](int) { ADD_FAILURE() << "migrated twice"; });
  EXPECT_EQ(await(again->collection("businesses/b1/bills").where("tags", "array-contains", "gst").count()), 19);
}

// A file of the current schema an earlier build wrote opens as it is: the
// same documents, found by their indexes, and new writes go on after its own.
TEST_F(StoreMigrationTest, ACurrentSchemaFileOfAnEarlierBuildOpensAsItIs) {
  const QString folder = copyFixture("v3", "documents_v3.db");
  const QString file = fileIn(folder);
  ASSERT_EQ(versionAndDocuments(file), std::make_pair(3, 2));
  const QStringList entries = indexEntries(file);
  {
    auto store = openIn(folder, [](int) { ADD_FAILURE() << "migrated"; });
    const DocumentSnapshot p1 = await(store->doc("businesses/b1/products/p1").get());
    ASSERT_TRUE(p1.exists);
    EXPECT_EQ(store::encodeDocument(p1.data),
              store::encodeDocument(ValueMap{{"name", QStringLiteral("Chai ₹")}, {"price", 12.5}, {"stock", 40},
                                             {"active", true}, {"tags", Value::list({"tea", "hot"})},
                                             {"at", Timestamp{1'767'225'600, 5000}}, {"raw", QByteArray("\x00\x02", 2)},
                                             {"meta", ValueMap{{"hsn", "0902"}}}}));
    EXPECT_FALSE(await(store->doc("businesses/b1/products/p3").get()).exists);
    const QuerySnapshot stocked =
        await(store->collection("businesses/b1/products").where("stock", ">", 10).orderBy("stock").get());
    ASSERT_EQ(stocked.size(), 2);
    EXPECT_EQ(stocked.docs[0].id, "p2");
    EXPECT_EQ(stocked.docs[0].data["stock"], Value(12));
    EXPECT_EQ(stocked.docs[1].id, "p1");

    const std::int64_t before = await(store->doc("businesses/b1/products/p2").get()).revision;
    await(store->doc("businesses/b1/products/p4").set(ValueMap{{"name", "Salt"}, {"stock", 11}}));
    EXPECT_GT(await(store->doc("businesses/b1/products/p4").get()).revision, before);
  }
  EXPECT_EQ(versionAndDocuments(file), std::make_pair(3, 3));
  // Opening touched no index entry of the documents already there.
  const QStringList after = indexEntries(file);
  for (const QString& entry : entries) EXPECT_TRUE(after.contains(entry)) << entry.toStdString();
}

// A field list changed between two starts (a new version of the program):
// entries of the fields no longer listed go, those of fields listed anew are
// built, and the file holds what a fresh store with the new lists holds. A
// copy of the program still open with the old lists plans by the file's.
TEST_F(StoreMigrationTest, ChangedFieldListsAreAppliedInPlace) {
  // The baseline's composite indexes throughout (a file keeps every one it
  // was given), with other field lists.
  const auto withLists = [](const std::function<void(IndexDeclarations&)>& lists) {
    const IndexDeclarations baseline = IndexDeclarations::baseline();
    IndexDeclarations declared;
    for (const CompositeIndex& c : baseline.all()) declared.add(c.collectionGroup, c.fields);
    lists(declared);
    return declared;
  };
  const std::vector<std::pair<QString, IndexDeclarations>> steps{
      {"narrow", withLists([](IndexDeclarations& d) { d.indexFields("bills", {"isDeleted"}).indexFields("customers", {}); })},
      {"wide", withLists([](IndexDeclarations& d) { d.indexFields("bills", {"isDeleted", "customerId", "tags"}); })},
      {"every field", withLists([](IndexDeclarations&) {})},
      // What the baseline listed before its composites served the bills'
      // and stock movements' fields.
      {"earlier lists", withLists([](IndexDeclarations& d) {
         d.indexFields("bills", {"createdAt", "customerId", "customerNameSearch", "customerPhoneSearch", "dueDate",
                                 "grandTotal", "invoiceNumberSearch", "isDeleted", "paymentStatus", "status",
                                 "updatedAt"});
         d.indexFields("stock_movements", {"createdAt", "productId"});
       })},
      {"baseline", IndexDeclarations::baseline()}};
  // Edits made in every step, by both copies; each fresh store gets them too.
  const auto edit = [](DocumentStore& a, DocumentStore& b) {
    await(a.doc("businesses/b1/bills/bill007").update({{"tags", Value::list({"gst", "late"})}, {"customerId", "c3"}}));
    await(b.doc("businesses/b1/bills/bill008").remove());
  };
  const QString folder = copyFixture("changing", "documents_v2.db");
  auto older = openIn(folder);  // open while the next copies change the lists
  for (const auto& [name, declared] : steps) {
    SCOPED_TRACE(name.toStdString());
    int reworked = 0;
    auto reopened = openIn(folder, [&](int n) { reworked = n; }, declared);
    EXPECT_GT(reworked, 0);
    edit(*older, *reopened);
    auto fresh = freshStore(declared, "fresh_" + name);
    edit(*fresh, *fresh);
    expectSameAnswers(*reopened, *fresh);
    expectSameAnswers(*older, *fresh);
    reopened.reset();
    fresh.reset();
    older.reset();
    EXPECT_EQ(indexEntries(fileIn(folder)), indexEntries(fileIn(QDir(path()).filePath("fresh_" + name))));
    older = openIn(folder, [](int) { ADD_FAILURE() << "reworked twice"; }, declared);
  }
}

// Run only as the child of the next test: migrates the fixture copy in the
// folder it is given and dies half-way, as a killed program would.
TEST(StoreMigrationChild, DiesHalfWayThroughTheMigration) {
  const char* folder = std::getenv(kChildFolder);
  if (!folder) GTEST_SKIP() << "runs as the child of KilledMidwayTheOldFileStaysUsable";
  const int killAt = std::atoi(std::getenv(kChildKillAt));
  openIn(QString::fromLocal8Bit(folder), [killAt](int migrated) {
    if (migrated == killAt) std::_Exit(9);
  });
  ADD_FAILURE() << "the migration did not reach step " << killAt;
}

TEST_F(StoreMigrationTest, KilledMidwayTheOldFileStaysUsable) {
  // Half-way through moving the documents of schema 1, and through removing
  // the surplus entries of schema 2, collection by collection.
  const std::vector<std::tuple<const char*, const char*, int>> cases{{"documents_v1.db", "20", 1},
                                                                     {"documents_v2.db", "3", 2}};
  for (const auto& [fixture, killAt, schema] : cases) {
    SCOPED_TRACE(fixture);
    const QString folder = copyFixture(QStringLiteral("killed_%1").arg(schema), fixture);
    const QStringList entriesBefore = schema == 2 ? indexEntries(fileIn(folder)) : QStringList();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildFolder, folder);
    env.insert(kChildKillAt, killAt);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=StoreMigrationChild.DiesHalfWayThroughTheMigration"});
    ASSERT_TRUE(child.waitForFinished(60'000));
    EXPECT_EQ(child.exitCode(), 9) << child.readAllStandardOutput().toStdString();

    // The old schema, every document and every entry are still there, and
    // the next open migrates the whole file.
    EXPECT_EQ(versionAndDocuments(fileIn(folder)), std::make_pair(schema, 58));
    if (schema == 2) {
      EXPECT_EQ(indexEntries(fileIn(folder)), entriesBefore);
    }
    auto migrated = openIn(folder);
    auto fresh = freshStore(IndexDeclarations::baseline(), QStringLiteral("fresh_%1").arg(schema));
    expectSameAnswers(*migrated, *fresh);
  }
}

}  // namespace
}  // namespace zk::backend
