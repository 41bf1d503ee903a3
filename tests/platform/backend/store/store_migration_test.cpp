// A store file written by the first schema opens, moves to the current one
// in place and answers as a fresh store holding the same documents; a
// migration cut off half-way leaves the old file as it was.
#include "platform/backend/embedded_document_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cstdlib>

#include "old_store_contents.h"
#include "platform/backend/store/value_codec.h"
#include "store_test_support.h"
#include "support/test_support.h"

namespace zk::backend {
namespace {

using test::await;

const char* kChildFolder = "ZK_MIGRATION_CHILD_FOLDER";

std::unique_ptr<EmbeddedDocumentStore> openIn(const QString& folder, std::function<void(int)> progress = {}) {
  EmbeddedDocumentStore::Options o;
  o.dataFolder = folder;
  o.uncheckedAdminAccess = true;
  o.migrationProgress = std::move(progress);
  return std::make_unique<EmbeddedDocumentStore>(std::move(o));
}

// What the file says of itself, read past the store.
std::pair<int, int> versionAndDocuments(const QString& file) {
  std::pair<int, int> out{-1, -1};
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "zk_migration_probe");
    db.setDatabaseName(file);
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec("PRAGMA user_version") && q.next()) out.first = q.value(0).toInt();
      if (q.exec("SELECT COUNT(*) FROM documents") && q.next()) out.second = q.value(0).toInt();
    }
  }
  QSqlDatabase::removeDatabase("zk_migration_probe");
  return out;
}

class StoreMigrationTest : public zk::test::TempDirTest {
 protected:
  QString copyFixture(const QString& name) {
    const QString folder = QDir(path()).filePath(name);
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath("documents.db");
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZK_STORE_FIXTURES "/documents_v1.db"), file));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return folder;
  }

  // A store of the current schema holding what the fixture holds.
  std::unique_ptr<EmbeddedDocumentStore> freshStore() {
    auto store = openIn(QDir(path()).filePath("fresh"));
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
  EXPECT_EQ(versionAndDocuments(QDir(folder).filePath("documents.db")).first, 2);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "zk_migration_meta");
    db.setDatabaseName(QDir(folder).filePath("documents.db"));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT value FROM meta WHERE key = 'migratedFromSchema'") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
  }
  QSqlDatabase::removeDatabase("zk_migration_meta");
  // Opening again migrates nothing more.
  auto again = openIn(folder, [](int) { ADD_FAILURE() << "migrated twice"; });
  EXPECT_EQ(await(again->collection("businesses/b1/bills").count()), 39);
}

// Run only as the child of the next test: migrates the fixture copy in the
// folder it is given and dies half-way, as a killed program would.
TEST(StoreMigrationChild, DiesHalfWayThroughTheMigration) {
  const char* folder = std::getenv(kChildFolder);
  if (!folder) GTEST_SKIP() << "runs as the child of KilledMidwayTheOldFileStaysUsable";
  openIn(QString::fromLocal8Bit(folder), [](int migrated) {
    if (migrated == 20) std::_Exit(9);
  });
  ADD_FAILURE() << "the migration did not reach its 20th document";
}

TEST_F(StoreMigrationTest, KilledMidwayTheOldFileStaysUsable) {
  const QString folder = copyFixture("killed");
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildFolder, folder);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=StoreMigrationChild.DiesHalfWayThroughTheMigration"});
  ASSERT_TRUE(child.waitForFinished(60'000));
  EXPECT_EQ(child.exitCode(), 9) << child.readAllStandardOutput().toStdString();

  // The old schema and every document are still there, and the next open
  // migrates the whole file.
  EXPECT_EQ(versionAndDocuments(QDir(folder).filePath("documents.db")), std::make_pair(1, 58));
  auto migrated = openIn(folder);
  auto fresh = freshStore();
  expectSameAnswers(*migrated, *fresh);
}

}  // namespace
}  // namespace zk::backend
