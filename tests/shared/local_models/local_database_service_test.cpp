/*
 * Runs the local database service against a real database in a temporary folder: opening,
 * reopening, clearing, and moving old drafts in from a key-value store. Tests mostly write through
 * LocalCacheManager and then count or read raw rows through the database, so both views of the
 * same data are checked. The migration tests fill a fake legacy store first, run the migration,
 * then compare what is left in the store with the rows that arrived. The last tests need no
 * database and check how models turn into rows and back.
 */
#include "shared/local_models/local_database_service.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include "core/sync/local_cache_manager.h"
#include "platform/async/task_probe.h"
#include "platform/localdb/box.h"
#include "platform/localdb/key_value_store.h"
#include "platform/value/json.h"
#include "shared/local_models/cached_bill.h"
#include "shared/local_models/cached_business_profile.h"
#include "shared/local_models/cached_customer.h"
#include "shared/local_models/cached_customer_ledger_summary.h"
#include "shared/local_models/cached_marketplace_business.h"
#include "shared/local_models/cached_marketplace_product.h"
#include "shared/local_models/cached_order.h"
#include "shared/local_models/cached_product.h"
#include "shared/local_models/local_model_codec.h"
#include "shared/local_models/local_record_rows.h"
#include "support/test_support.h"

namespace zk::test {
namespace {

using localdb::Filter;

class LocalDatabaseServiceTest : public TempDirTest {
 protected:
  // The base set-up runs first because the service is built on the folder that path() names.
  void SetUp() override {
    TempDirTest::SetUp();
    service_ = std::make_unique<LocalDatabaseService>(path());
  }
  // The reference belongs to what service_ opened, so don't use it after service_.reset().
  localdb::Database& db() { return *service_->openDatabase(); }

  // The minute goes into both createdAt and updatedAt, which lets a test decide which of two
  // copies is later. No totals are set; the single line sells at 50, the figure a recomputed grand
  // total must match.
  static Bill bill(const QString& id, const QString& businessId, int minute) {
    Bill b;
    b.billId = id;
    b.businessId = businessId;
    b.createdBy = "u1";
    b.createdAt = DateTime::utc(2024, 5, 1, 6, minute);
    b.updatedAt = b.createdAt;
    BillItem item;
    item.productId = "p";
    item.productName = "Item";
    item.unit = "pcs";
    item.sellingPrice = 50;
    item.stockTracked = false;
    b.items = {item};
    return b;
  }

  std::unique_ptr<LocalDatabaseService> service_;
};

// The key-value store of older installations, in a folder of its own.
class FakeLegacyStore : public LegacyDraftSource {
 public:
  explicit FakeLegacyStore(QString folder) : folder_(std::move(folder)) {}
  // Calls are counted even when nothing opens, so a test can tell whether the migration got as far
  // as the store. With openable false the box stays null.
  QCoro::Task<> initialize() override {
    ++initializeCalls;
    if (!box_ && openable) box_ = localdb::KeyValueStore::open(folder_)->openBox("local_state");
    co_return;
  }
  // Opens nothing itself: it returns null until initialize() or box() has opened the box.
  std::shared_ptr<localdb::Box> openBox() const override { return box_; }
  // For the tests' own use: it opens the box whatever openable says and without raising
  // initializeCalls. The box is shared with openBox(), so entries put here are what the migration
  // finds.
  std::shared_ptr<localdb::Box> box() {
    if (!box_) box_ = localdb::KeyValueStore::open(folder_)->openBox("local_state");
    return box_;
  }
  int initializeCalls = 0;
  bool openable = true;

 private:
  QString folder_;
  std::shared_ptr<localdb::Box> box_;
};

TEST_F(LocalDatabaseServiceTest, OpensOnceWithTwelveCollections) {
  EXPECT_FALSE(service_->isInitialized());
  const auto a = blockingWait(service_->database());
  const auto b = blockingWait(service_->database());
  EXPECT_EQ(a.get(), b.get());
  EXPECT_TRUE(service_->isInitialized());
  EXPECT_EQ(QFileInfo(a->filePath()).fileName(), "zorvikavro_sync.sqlite");
  EXPECT_EQ(QFileInfo(a->filePath()).absolutePath(), QFileInfo(path()).absoluteFilePath());
  // List equality includes order, so adding, dropping or reordering a collection fails here.
  EXPECT_EQ(a->collections(), (QStringList{"CachedProduct", "CachedMarketplaceBusiness", "CachedMarketplaceProduct",
                                           "CachedBill", "CachedOrder", "CachedBusinessProfile", "CachedCustomer",
                                           "CachedCustomerLedgerSummary", "LocalBillDraft", "LocalOrderDraft",
                                           "SyncQueueItem", "LocalAppMeta"}));
}

TEST_F(LocalDatabaseServiceTest, RowsSurviveAReopen) {
  LocalCacheManager m(*service_, "b1", "u1");
  blockingWait(m.cacheBills({bill("x", "b1", 1)}));
  // The first service goes before a second one opens the same folder, so the bill can only come
  // from disk. The manager m was built on the old service and must not be used from here on.
  service_.reset();
  LocalDatabaseService again(path());
  EXPECT_TRUE(blockingWait(LocalCacheManager(again, "b1", "u1").getCachedBill("x")));
}

// The starting rows are three bills (two of business B under different users, one of C), one bill
// draft, two marketplace cards and one meta entry.
TEST_F(LocalDatabaseServiceTest, ClearingOneBusinessAndEverything) {
  LocalCacheManager b(*service_, "B", "u1");
  LocalCacheManager other(*service_, "B", "u2");
  LocalCacheManager c(*service_, "C", "u1");
  blockingWait(b.cacheBills({bill("x", "B", 1)}));
  blockingWait(other.cacheBills({bill("y", "B", 1)}));
  blockingWait(c.cacheBills({bill("z", "C", 1)}));
  blockingWait(b.saveBillDraft(bill("d", "B", 1)));
  MarketplaceBusiness card;
  card.businessId = "B";  // B's own card, downloaded by C
  card.updatedAt = DateTime::utc(2024, 5, 1);
  blockingWait(c.cacheMarketplaceBusinesses({card}));
  card.businessId = "W";
  blockingWait(b.cacheMarketplaceBusinesses({card}));
  db().put(localrecords::appMetaCollection, localrecords::toRow(LocalAppMeta::entry("k", "v")));

  // The id must match exactly: neither another letter case nor surrounding spaces may clear B's
  // rows, so all three bills stay.
  for (const QString& wrong : {QString("b"), QString(" B ")}) {
    blockingWait(service_->clearBusinessDownloadedCache(wrong));
    EXPECT_EQ(db().count(CachedBill::collection), 3);
  }
  // Bills x and y go although they belong to different users, leaving only z. Cards are matched by
  // the business that downloaded them, not the one they describe: B's download of W goes, while
  // C's copy of B's card stays.
  blockingWait(service_->clearBusinessDownloadedCache("B"));
  EXPECT_EQ(db().count(CachedBill::collection), 1);
  const auto cards = db().find(CachedMarketplaceBusiness::collection);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0]["ownerBusinessId"].toString(), "C");
  EXPECT_EQ(db().count(localrecords::billDraftCollection), 1);
  EXPECT_EQ(db().count(localrecords::appMetaCollection), 1);
  EXPECT_TRUE(blockingWait(service_->hasLocalDrafts()));

  // The clean-up before a fresh sign-in keeps the drafts and empties the rest.
  blockingWait(service_->clearAllUserCache(true));
  // Looping over the schemas brings a newly added collection under this check too. The meta
  // collection is emptied as well; only the bill draft is spared.
  for (const auto& schema : LocalDatabaseService::collectionSchemas()) {
    const bool draft = schema.name == localrecords::billDraftCollection;
    EXPECT_EQ(db().count(schema.name), draft ? 1 : 0) << schema.name.toStdString();
  }
  EXPECT_EQ(blockingWait(LocalCacheManager(*service_, "B", "u1").getBillDraft("d")).has_value(), true);

  // Without the argument the drafts are deleted too.
  blockingWait(service_->clearAllUserCache());
  for (const auto& schema : LocalDatabaseService::collectionSchemas())
    EXPECT_EQ(db().count(schema.name), 0) << schema.name.toStdString();
  EXPECT_FALSE(blockingWait(service_->hasLocalDrafts()));
}

TEST_F(LocalDatabaseServiceTest, AnOrderDraftOfAnyBusinessCounts) {
  Order o;
  o.orderId = "o1";
  o.retailerBusinessId = "r9";
  // The draft is saved with an empty user id, and hasLocalDrafts() takes neither user nor
  // business, so any draft row is enough.
  blockingWait(LocalCacheManager(*service_, "r9", "").saveOrderDraft(o));
  EXPECT_TRUE(blockingWait(service_->hasLocalDrafts()));
}

TEST_F(LocalDatabaseServiceTest, MigrationMovesReadableDraftsOnce) {
  FakeLegacyStore store(path() + "/kv");
  Bill legacy = bill("b-legacy", "biz", 1);
  // These three fields are ones a draft must not carry over: the status has to return to draft,
  // the number has to vanish, and the total has to follow the line.
  legacy.status = "finalized";
  legacy.invoiceNumber = "INV-1";
  legacy.grandTotal = 12345;  // disagrees with the line
  store.box()->put("billing_draft_ids_biz", Value(ValueList{Value("b-legacy")}));
  store.box()->put("billing_draft_b-legacy", encodeLocalJson(legacy.toJson()));
  store.box()->put("order_draft_o-bad", "not json");
  // This key starts like a bill draft's but holds an integer, so the migration must leave it in
  // place rather than read it as a bill or delete it.
  store.box()->put("billing_draft_number", Value(std::int64_t{7}));
  store.box()->put("unrelated", "kept");

  blockingWait(service_->migrateLegacyDraftsIfNeeded(store));
  // The id list and the migrated draft are gone. The unreadable order draft stays, so a failed
  // decode loses nothing.
  EXPECT_EQ(store.box()->keys(), (QStringList{"order_draft_o-bad", "billing_draft_number", "unrelated"}));
  const auto drafts = db().find(localrecords::billDraftCollection);
  ASSERT_EQ(drafts.size(), 1u);
  const Bill migrated = localrecords::billDraftFromRow(drafts[0]).toBill();
  EXPECT_EQ(migrated.status, "draft");
  EXPECT_FALSE(migrated.invoiceNumber);
  // The stored 12345 is dropped in favour of the one line's 50.
  EXPECT_EQ(migrated.grandTotal, 50.0);
  EXPECT_EQ(db().count(localrecords::orderDraftCollection), 0);
  const auto marker = db().findFirst(localrecords::appMetaCollection,
                                     {{Filter::eq("key", LocalDatabaseService::legacyDraftMigrationKey)}});
  ASSERT_TRUE(marker);
  // The marker is written even though an unreadable draft was left behind, so that entry does not
  // cause another run.
  EXPECT_EQ((*marker)["value"].toString(), "done");

  // Done: a second run looks only at the marker.
  store.box()->put("billing_draft_again", encodeLocalJson(legacy.toJson()));
  blockingWait(service_->migrateLegacyDraftsIfNeeded(store));
  // Still 1 from the first run: the second returned before touching the store, which is why the
  // new entry below is still there.
  EXPECT_EQ(store.initializeCalls, 1);
  EXPECT_TRUE(store.box()->contains("billing_draft_again"));
}

// A legacy copy of a bill that already has a draft row does not add a second
// row: the copy updated last is kept.
TEST_F(LocalDatabaseServiceTest, MigrationKeepsTheLaterOfTwoCopiesOfADraft) {
  // Each bill covers one direction. For b1 the row is from minute 30 and the legacy copy from 10,
  // so the row wins; for b2 the row is from 5 and the legacy copy from 40, so the legacy copy
  // wins.
  LocalCacheManager m(*service_, "biz", "u1");
  Bill current = bill("b1", "biz", 30);
  current.notes = "current";
  blockingWait(m.saveBillDraft(current));
  Bill olderLegacy = bill("b1", "biz", 10);
  olderLegacy.notes = "older";
  Bill newerLegacy = bill("b2", "biz", 40);
  newerLegacy.notes = "newer legacy";
  Bill stale = bill("b2", "biz", 5);
  blockingWait(m.saveBillDraft(stale));

  FakeLegacyStore store(path() + "/kv");
  store.box()->put("billing_draft_b1", encodeLocalJson(olderLegacy.toJson()));
  store.box()->put("billing_draft_b2", encodeLocalJson(newerLegacy.toJson()));
  blockingWait(service_->migrateLegacyDraftsIfNeeded(store));

  EXPECT_EQ(db().count(localrecords::billDraftCollection), 2);
  EXPECT_EQ(blockingWait(m.getBillDraft("b1"))->notes, "current");
  EXPECT_EQ(blockingWait(m.getBillDraft("b2"))->notes, "newer legacy");
  // The losing copy of b1 is removed from the old store as well, not just the one that was taken
  // over.
  EXPECT_TRUE(store.box()->keys().isEmpty());
}

TEST_F(LocalDatabaseServiceTest, MigrationWithoutAStoreOrWithAStaleMarker) {
  FakeLegacyStore closed(path() + "/kv");
  // initialize() now leaves the box null, and the migration has to finish without one.
  closed.openable = false;
  db().put(localrecords::appMetaCollection,
           localrecords::toRow(LocalAppMeta::entry(LocalDatabaseService::legacyDraftMigrationKey, "started")));
  blockingWait(service_->migrateLegacyDraftsIfNeeded(closed));
  EXPECT_EQ(closed.initializeCalls, 1);  // a marker that is not "done" does not count
  EXPECT_EQ(db().count(localrecords::appMetaCollection), 2);
}

TEST(LocalRowBuildersTest, DeletedDocumentsCarryTheirDeletionTime) {
  Bill b;
  b.billId = "x";
  b.businessId = "b1";
  b.updatedAt = DateTime::utc(2024, 5, 1, 4);
  b.version = 3;
  EXPECT_FALSE(CachedBill::fromBill(b, " u1 ").deletedAt);
  b.isDeleted = true;
  const CachedBill row = CachedBill::fromBill(b, " u1 ");
  // The deletion time is taken from updatedAt, and the owner id is stored trimmed: " u1 " becomes
  // "u1".
  EXPECT_EQ(row.deletedAt, b.updatedAt);
  EXPECT_EQ(row.ownerUserId, "u1");
  EXPECT_EQ(row.version, *row.sourceVersion);
  EXPECT_EQ(row.updatedAt, *row.sourceUpdatedAt);

  BusinessProfile p;
  p.isDeleted = true;
  const auto profile = CachedBusinessProfile::fromBusinessProfile(p, "u1");
  EXPECT_TRUE(profile.isDeleted);
  // A deleted profile can lack a deletion time, so deletion must be read from isDeleted and not
  // from deletedAt.
  EXPECT_FALSE(profile.deletedAt);

  MarketplaceProduct mp;
  mp.productName = "  Basmati   RICE";
  mp.marketplaceVisible = false;
  mp.updatedAt = DateTime::utc(2024, 5, 2);
  const auto mpRow = CachedMarketplaceProduct::fromMarketplaceProduct(mp, std::nullopt, "r1", "u1", "w1");
  // A product hidden from the marketplace is treated as deleted at its updatedAt; making it
  // visible again clears that time.
  EXPECT_EQ(mpRow.deletedAt, mp.updatedAt);
  // Normalizing trims the ends, reduces inner runs of spaces to one and lowers the case.
  EXPECT_EQ(mpRow.normalizedName, "basmati rice");
  mp.marketplaceVisible = true;
  EXPECT_FALSE(CachedMarketplaceProduct::fromMarketplaceProduct(mp, std::nullopt, "r1", "u1", "w1").deletedAt);

  MarketplaceBusiness card;
  card.updatedAt = DateTime::utc(2024, 5, 3);
  const auto cardRow = CachedMarketplaceBusiness::fromMarketplaceBusiness(card, std::nullopt, "r1", "u1");
  EXPECT_FALSE(cardRow.sourceVersion);
  EXPECT_EQ(cardRow.sourceUpdatedAt, card.updatedAt);
}

TEST(LocalRowBuildersTest, ProductRowsDecodeOnlyThePayload) {
  MarketplaceProduct mp;
  mp.productId = "p";
  mp.businessId = "w1";
  mp.sellingPrice = 40;
  mp.updatedAt = DateTime::utc(2024, 5, 2);
  CachedMarketplaceProduct row = CachedMarketplaceProduct::fromMarketplaceProduct(mp, 7, "r1", "u1", "w1");
  // Only the column changes to 99; the payload still holds 40. The product read back shows 40, so
  // editing a column alone never changes the decoded model.
  row.sellingPrice = 99;
  const auto back = CachedMarketplaceProduct::fromRow(row.toRow());
  EXPECT_EQ(back.rowId, 7);
  EXPECT_EQ(back.toMarketplaceProduct().sellingPrice, 40.0);
}

TEST(LocalRowBuildersTest, SyncQueueRowsKeepTheirOwnId) {
  SyncQueueItem item;
  item.id = "q1";
  item.status = SyncQueueItem::statusPending;
  item.retryCount = 2;
  item.maxRetries = 3;
  const localdb::Row row = localrecords::toRow(item);
  // Two of three retries are used on a pending item, so one more is allowed. The row stores that
  // answer as its own column.
  EXPECT_TRUE(row["canRetry"].toBool());
  EXPECT_EQ(localrecords::syncQueueItemFromRow(row).id, "q1");
}

}  // namespace
}  // namespace zk::test
