// What only the embedded store has: its file, its offline switch and its
// configurable rules.
#include "platform/backend/embedded_document_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "store_test_support.h"
#include "support/plain_sqlite.h"
#include "support/test_support.h"

namespace zk::backend {
namespace {

using test::await;
using test::errorCodeOf;

class EmbeddedDocumentStoreTest : public zk::test::TempDirTest {
 protected:
  std::unique_ptr<EmbeddedDocumentStore> open(bool admin, AccessRules rules = AccessRules::baseline()) {
    EmbeddedDocumentStore::Options o;
    o.dataFolder = path();
    o.uncheckedAdminAccess = admin;
    o.rules = std::move(rules);
    o.clock = [this] { return clockNow; };
    return std::make_unique<EmbeddedDocumentStore>(std::move(o));
  }
  Timestamp clockNow{1'767'225'600, 123'456'000};
};

using zk::test::PlainConnection;

// The log's frames are written together, in parts when a commit is large:
// every acknowledged commit, of one page or of many, is in the file for
// another connection at once, and for the store opened again.
TEST_F(EmbeddedDocumentStoreTest, EveryCommitIsInTheFileForAnotherConnectionAtOnce) {
  auto store = open(true);
  PlainConnection other(store->databasePath());
  const QString filler = QStringLiteral("x").repeated(6000);
  int written = 0;
  for (const int batchSize : {1, 3, 40, 400}) {  // the last one more than a megabyte of log
    WriteBatch batch = store->batch();
    for (int i = 0; i < batchSize; ++i, ++written) {
      batch.set(store->doc(QStringLiteral("items/i%1").arg(written)), {{"n", written}, {"text", filler}});
    }
    await(batch.commit());
    EXPECT_EQ(other.number("SELECT COUNT(*) FROM documents"), written) << batchSize;
  }
  store.reset();
  store = open(true);
  EXPECT_EQ(await(store->collection("items").get()).docs.size(), static_cast<size_t>(written));
  EXPECT_EQ(await(store->doc("items/i443").get()).data["n"], Value(443));
}

// A composite entry already there for a key (left by a document of the same
// name whose row went without it) is pointed at the document written now.
TEST_F(EmbeddedDocumentStoreTest, ACompositeEntryLeftForTheSameNameIsTakenOver) {
  auto store = open(true);
  const ValueMap bill{{"isDeleted", false}, {"createdAt", Timestamp{1'767'225'600, 0}}, {"customerId", "c1"}};
  await(store->doc("businesses/b1/bills/a").set(bill));
  await(store->doc("businesses/b1/bills/z").set(bill));  // a's row number is not given again
  {
    PlainConnection other(store->databasePath());
    other.exec("DELETE FROM documents WHERE id = 'a'");
  }
  store.reset();
  store = open(true);
  await(store->doc("businesses/b1/bills/a").set(bill));
  const QuerySnapshot found = await(store->collection("businesses/b1/bills")
                                        .where("isDeleted", "==", false)
                                        .orderBy("createdAt", true)
                                        .limit(5)
                                        .get());
  QStringList ids;
  for (const DocumentSnapshot& doc : found.docs) ids << doc.id;
  ids.sort();
  EXPECT_EQ(ids, QStringList({"a", "z"}));
}

TEST_F(EmbeddedDocumentStoreTest, DataSurvivesReopeningAndServerTimeComesFromTheClock) {
  {
    auto store = open(true);
    await(store->doc("items/a").set({{"at", FieldValue::serverTimestamp()}, {"n", 1}}));
    EXPECT_TRUE(store->databasePath().startsWith(path()));
  }
  auto store = open(true);
  const DocumentSnapshot snap = await(store->doc("items/a").get());
  ASSERT_TRUE(snap.exists);
  EXPECT_EQ(snap.data["at"].toTimestamp(), clockNow);
  EXPECT_EQ(snap.data["n"], Value(1));
}

TEST_F(EmbeddedDocumentStoreTest, OfflineReadsComeFromTheCacheAndWritesAreRefused) {
  auto store = open(true);
  await(store->doc("items/a").set({{"n", 1}}));
  std::vector<QuerySnapshot> seen;
  ListenerRegistration reg = store->collection("items").onSnapshot([&](const QuerySnapshot& s) { seen.push_back(s); });
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 1; }));
  EXPECT_FALSE(seen[0].metadata.fromCache);

  store->setOnline(false);
  ASSERT_TRUE(zk::test::waitUntil([&] { return seen.size() == 2; }));
  EXPECT_TRUE(seen[1].metadata.fromCache);
  EXPECT_TRUE(seen[1].docChanges.empty());

  EXPECT_EQ(errorCodeOf([&] { await(store->doc("items/a").get(Source::Server)); }), ErrorCode::Unavailable);
  EXPECT_EQ(errorCodeOf([&] { await(store->collection("items").get(Source::Server)); }), ErrorCode::Unavailable);
  const DocumentSnapshot cached = await(store->doc("items/a").get());
  EXPECT_TRUE(cached.exists);
  EXPECT_TRUE(cached.metadata.fromCache);
  EXPECT_EQ(errorCodeOf([&] { await(store->doc("items/b").set({{"n", 2}})); }), ErrorCode::Unavailable);
  EXPECT_EQ(errorCodeOf([&] { await(store->collection("items").count()); }), ErrorCode::Unavailable);

  store->setOnline(true);
  EXPECT_FALSE(await(store->doc("items/a").get(Source::Server)).metadata.fromCache);
  EXPECT_TRUE(await(store->doc("items/a").get(Source::Cache)).metadata.fromCache);
  await(store->doc("items/b").set({{"n", 2}}));
  EXPECT_TRUE(await(store->doc("items/b").get()).exists);
}

TEST_F(EmbeddedDocumentStoreTest, AddedRulesOpenMorePaths) {
  AccessRules rules = AccessRules::baseline();
  rules.allowRead("partner_cards/{businessId}",
                  [](const AccessRequest& r, const RuleParams&) { return r.signedIn(); });
  rules.allowWrite("partner_cards/{businessId}", [](const AccessRequest& r, const RuleParams& p) {
    return r.newData && r.newData->value("ownerUid").toString() == r.uid &&
           p.value("businessId") == r.newData->value("businessId").toString();
  });
  auto store = open(false, std::move(rules));
  store->setCurrentUserProvider([] { return QStringLiteral("u1"); });

  EXPECT_TRUE(errorCodeOf([&] { await(store->doc("partner_cards/b9").get()); }).isEmpty());
  EXPECT_TRUE(errorCodeOf([&] {
                await(store->doc("partner_cards/b1").set({{"ownerUid", "u1"}, {"businessId", "b1"}}));
              }).isEmpty());
  EXPECT_EQ(errorCodeOf([&] {
              await(store->doc("partner_cards/b2").set({{"ownerUid", "u1"}, {"businessId", "b1"}}));
            }),
            ErrorCode::PermissionDenied);
  EXPECT_EQ(errorCodeOf([&] { await(store->doc("marketplace_coupons/x").get()); }), ErrorCode::PermissionDenied);
}

// The records handed over undecoded are judged each as a document: a rule
// that looks at one sees it decoded, and refuses the whole answer before any
// record is handed over.
TEST_F(EmbeddedDocumentStoreTest, ARuleThatLooksAtAStoredRecordRefusesTheWholeAnswer) {
  AccessRules rules = AccessRules::baseline();
  rules.deny("businesses/{businessId}/bills/{billId}", [](const AccessRequest& r, const RuleParams&) {
    return r.isList() && r.resource && r.resource->value("hidden").toBool();
  });
  auto admin = open(true);
  auto store = open(false, std::move(rules));
  store->setCurrentUserProvider([] { return QStringLiteral("u1"); });
  await(admin->doc("businesses/b1").set({{"ownerUid", "u1"}}));
  await(admin->doc("businesses/b1/bills/a").set({{"n", 1}}));
  await(admin->doc("businesses/b1/bills/b").set({{"n", 2}, {"hidden", false}}));
  QStringList handed;
  const StoredDocumentReader read = [&](const StoredDocument& doc) {
    EXPECT_FALSE(doc.record.isEmpty());
    handed << doc.id;
  };
  await(store->collection("businesses/b1/bills").readStored(read));
  EXPECT_EQ(handed, QStringList({"a", "b"}));

  await(admin->doc("businesses/b1/bills/c").set({{"n", 3}, {"hidden", true}}));
  handed.clear();
  EXPECT_EQ(errorCodeOf([&] { await(store->collection("businesses/b1/bills").readStored(read)); }),
            ErrorCode::PermissionDenied);
  EXPECT_TRUE(handed.isEmpty());
}

TEST_F(EmbeddedDocumentStoreTest, TheDataFolderAndItsFilesAreForTheUserAlone) {
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  const QString folder = QDir(path()).filePath("backend");
  const auto openIn = [&] {
    EmbeddedDocumentStore::Options o;
    o.dataFolder = folder;
    o.uncheckedAdminAccess = true;
    return std::make_unique<EmbeddedDocumentStore>(std::move(o));
  };
  const auto expectPrivate = [&](const QString& db) {
    for (const QString& f : {folder, db, db + "-wal", db + "-shm"}) {
      ASSERT_TRUE(QFileInfo::exists(f)) << f.toStdString();
      EXPECT_EQ(QFileInfo(f).permissions() & others, QFileDevice::Permissions()) << f.toStdString();
    }
  };
  QString db;
  {
    auto store = openIn();
    await(store->doc("items/a").set({{"n", 1}}));
    db = store->databasePath();
    expectPrivate(db);
  }
  // Files an earlier version left readable to others are closed on opening.
  QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOther | QFileDevice::ExeOther);
  auto store = openIn();
  await(store->doc("items/b").set({{"n", 2}}));
  expectPrivate(db);
}


// A document read for a transaction is kept decoded for its commit; a write
// must still build on the document as stored when it commits, whoever
// changed it meanwhile, and on no other document that came to hold its row.
TEST_F(EmbeddedDocumentStoreTest, AWriteBuildsOnTheDocumentAsStoredWhenItCommits) {
  auto mine = open(true);
  auto other = open(true);  // another program on the same folder
  await(mine->doc("items/a").set({{"n", 1}}));
  ASSERT_TRUE(await(mine->doc("items/a").get(Source::Server)).exists);
  await(other->doc("items/a").set({{"m", 2}}, SetOptions::mergeAll()));
  await(mine->doc("items/a").set({{"k", 3}}, SetOptions::mergeAll()));
  EXPECT_EQ(await(mine->doc("items/a").get()).data, (ValueMap{{"n", 1}, {"m", 2}, {"k", 3}}));

  // The last row freed and taken again by a new document.
  await(mine->doc("items/last").set({{"old", true}}));
  ASSERT_TRUE(await(mine->doc("items/last").get(Source::Server)).exists);
  await(other->doc("items/last").remove());
  await(other->doc("items/next").set({{"new", true}}));
  await(mine->doc("items/next").set({{"k", 3}}, SetOptions::mergeAll()));
  EXPECT_EQ(await(mine->doc("items/next").get()).data, (ValueMap{{"new", true}, {"k", 3}}));

  // A transaction whose read changed before its commit runs again on what
  // is stored then.
  int attempts = 0;
  const DocumentReference a = mine->doc("items/a");
  const auto addOne = [&](Transaction& tx) -> QCoro::Task<void> {
    ++attempts;
    QCoro::Task<DocumentSnapshot> reading = tx.get(a);
    const DocumentSnapshot read = co_await reading;
    if (attempts == 1) await(other->doc("items/a").set({{"n", 10}}, SetOptions::mergeAll()));
    tx.set(a, {{"n", read.data["n"].toInt() + 1}}, SetOptions::mergeAll());
  };
  await(mine->runTransaction(addOne));
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(await(mine->doc("items/a").get()).data["n"], Value(11));
}

}  // namespace
}  // namespace zk::backend
