// The sync manager against the embedded document store, with its own timers
// on virtual time. The store delivers its listeners through the Qt event
// loop, so the tests wait for them with waitUntil.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "core/services/app_cache_cleanup_service.h"
#include "core/services/local_storage_service.h"
#include "core/sync/cache_scope.h"
#include "core/sync/local_cache_manager.h"
#include "core/sync/sync_manager.h"
#include "core/sync/sync_queue_service.h"
#include "platform/async/async.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/auth/auth_backend.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/localdb/database.h"
#include "shared/local_models/cached_bill.h"
#include "shared/local_models/cached_business_profile.h"
#include "shared/local_models/cached_customer_ledger_summary.h"
#include "shared/local_models/cached_product.h"
#include "shared/local_models/local_database_service.h"
#include "shared/models/app_exception.h"
#include "shared/models/bill.h"
#include "shared/models/business_profile.h"
#include "shared/models/customer.h"
#include "shared/models/product.h"
#include "support/forwarding_store.h"
#include "support/test_support.h"

namespace zk {
namespace {

using namespace std::chrono_literals;
using backend::EmbeddedDocumentStore;

// Online or not as the test says; isOnline may be held until released.
class FakeNetwork final : public SyncNetworkStatus {
 public:
  bool online = true;
  // While this holds a completer, calls to isOnline wait for it; empty means they answer at once.
  std::optional<Completer<void>> gate;

  QCoro::Task<bool> isOnline() override {
    if (gate) {
      // The copy shares its state with the test's completer and keeps it alive. The test empties
      // gate before completing it, so waiting on the member itself would leave a dangling
      // reference.
      const Completer<void> wait = *gate;
      co_await wait;
    }
    // Read after the wait, so the answer is the value at the release, not at the call.
    co_return online;
  }
  // Nothing is sent on subscribing and the error callback is dropped: listeners hear from this
  // fake through set alone.
  Subscription watchOnlineStatus(std::function<void(bool)> onOnline, std::function<void(std::exception_ptr)>) override {
    const int id = ++nextId_;
    listeners_[id] = std::move(onOnline);
    // Cancelling removes the entry, so subscriptions() counts the live ones. The lambda holds
    // this, so the fake must outlive its subscriptions.
    return Subscription([this, id] { listeners_.erase(id); });
  }
  // Changes the answer and tells the listeners before returning. Writing to online directly
  // changes the answer without an event.
  void set(bool value) {
    online = value;
    // A callback may subscribe or cancel, which would change the map during the loop, so the loop
    // runs over a copy.
    auto copy = listeners_;
    for (auto& [id, fn] : copy) fn(value);
  }
  int subscriptions() const { return static_cast<int>(listeners_.size()); }

 private:
  std::map<int, std::function<void(bool)>> listeners_;
  int nextId_ = 0;
};

class FakeAuth final : public AuthBackend {
 public:
  // Borrowed from the fixture, which also records the session callback there, so one list shows
  // the order of the two.
  std::vector<QString>* log = nullptr;
  QCoro::Task<AuthUser> signInWithCredential(QString, QString) override {
    // There is no co_await or co_return here, so this is a plain function and throws at the call,
    // not when the task is awaited.
    throw BackendException(QStringLiteral("auth"), QStringLiteral("unsupported"), QStringLiteral("not here"));
  }
  std::optional<AuthUser> currentUser() const override { return std::nullopt; }
  QCoro::Task<void> signOut() override {
    if (log) log->push_back(QStringLiteral("signOut"));
    co_return;
  }
};

// The store over a shared server that is up without its records: while
// `down` its reads from the server fail with "unavailable" and its listeners
// say nothing.
class ServerWithoutRecords final : public test::ForwardingStore {
 public:
  using ForwardingStore::ForwardingStore;
  // Looked at on each read and each delivery, so a test can flip it while listeners stay
  // registered.
  bool down = false;
  int serverReads = 0;

  QCoro::Task<backend::DocumentSnapshot> getDocument(QString path, backend::Source source) override {
    // Counted before the failure below, so failed attempts are included.
    if (source == backend::Source::Server) ++serverReads;
    if (down && source == backend::Source::Server)
      throw BackendException(QStringLiteral("unavailable"), QStringLiteral("No records."));
    return ForwardingStore::getDocument(std::move(path), source);
  }
  backend::ListenerRegistration listenDocument(const QString& path, backend::DocumentListener onNext,
                                               backend::ErrorListener onError) override {
    return ForwardingStore::listenDocument(path, whileServing(std::move(onNext)), std::move(onError));
  }
  backend::ListenerRegistration listenQuery(const backend::QueryPlan& plan, backend::QueryListener onNext,
                                            backend::ErrorListener onError) override {
    return ForwardingStore::listenQuery(plan, whileServing(std::move(onNext)), std::move(onError));
  }

 private:
  // Wraps document and query listeners alike through a generic lambda. Snapshots that arrive while
  // the server is down are dropped, not kept for later, so recovery cannot lean on them. The
  // wrapper holds this and must not outlive the store.
  template <typename Listener>
  Listener whileServing(Listener onNext) {
    return [this, onNext](const auto& snapshot) {
      if (!down) onNext(snapshot);
    };
  }
};

// All test times lie in one hour, 2024-03-01 from 10:00 UTC, so the minute alone orders the
// documents.
Value ts(int minute, int second = 0) {
  return Value(DateTime::utc(2024, 3, 1, 10, minute, second).toTimestamp());
}

// Complete stored forms, built by the documents' own writers.
template <typename Document>
ValueMap stored(ValueMap changes) {
  // Starts from what an empty document writes, so the fields not named in changes are present with
  // their defaults. Keys the writer does not know are added too.
  ValueMap m = Document{}.toJson();
  for (const auto& key : changes.keys()) m.insert(key, changes.value(key));
  return m;
}

// The minute gives the invoice number and both times: 5 makes INV-5, created and updated at 10:05.
ValueMap billData(int minute, bool deleted = false) {
  return stored<Bill>(ValueMap{{"invoiceNumber", "INV-" + QString::number(minute)},
                               {"customerName", "Asha"},
                               {"status", "finalized"},
                               {"createdAt", ts(minute)},
                               {"updatedAt", ts(minute)},
                               {"version", 1},
                               {"isDeleted", deleted}});
}

// Gives each test its own folder with backend, local database and key-value store, a virtual clock
// and a manager that is built but not started. Tests that need other dependencies replace the
// manager through makeManager.
class SyncManagerTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    store = openStore();
    database = std::make_unique<LocalDatabaseService>(path() + "/local");
    storage = std::make_shared<LocalStorageService>(path() + "/documents");
    queue = std::make_shared<SyncQueueService>(*database, std::map<QString, SyncQueueService::Executor>{}, clock);
    auth = std::make_shared<FakeAuth>();
    auth->log = &events;
    // Written before a manager exists, so its first look already finds an active session and the
    // business.
    seed("users/u1/sessions/s1", ValueMap{{"isActive", true}});
    seed("businesses/b1", stored<BusinessProfile>(ValueMap{{"businessName", "Asha Stores"}, {"updatedAt", ts(0)}}));
    manager = makeManager();
  }

  void TearDown() override {
    if (manager) {
      // Stopping is waited for while the store, database and clock still exist, because the
      // manager works with them until it has stopped.
      blockingWait(manager->stop());
      manager.reset();
    }
  }

  std::shared_ptr<EmbeddedDocumentStore> openStore() {
    EmbeddedDocumentStore::Options options;
    options.dataFolder = path() + "/backend";
    options.uncheckedAdminAccess = true;
    // A short interval, so that what a second store writes to the same folder turns up well within
    // the waits of the tests.
    options.pollIntervalMs = 20;
    return std::make_shared<EmbeddedDocumentStore>(options);
  }

  // Null arguments stand for the fixture's own storage and store. The other dependencies are
  // shared, so network, mirror and events carry over to a replacement. The status subscription
  // moves to the new manager, while published keeps what it already holds.
  std::unique_ptr<SyncManager> makeManager(std::shared_ptr<LocalStorageService> storageOverride = nullptr,
                                           std::shared_ptr<backend::DocumentStore> firestore = nullptr) {
    SyncManager::Dependencies d;
    d.firestore = firestore ? firestore : store;
    d.auth = auth;
    d.networkStatus = network;
    // A borrowed pointer, like the clock below; both must outlive the manager.
    d.localDatabase = database.get();
    d.localStorage = storageOverride ? storageOverride : storage;
    d.syncQueue = queue;
    d.onSessionInvalidated = [this] { events.push_back(QStringLiteral("sessionInvalidated")); };
    d.temporaryFiles = std::make_shared<AppCacheCleanupService>(path() + "/tmp", clock);
    d.clock = &clock;
    auto created = std::make_unique<SyncManager>(std::move(d));
    statusSubscription = created->statusStream([this](const SyncStatusState& s) { published.push_back(s); });
    return created;
  }

  void seed(const QString& docPath, ValueMap data) { blockingWait(store->doc(docPath).set(std::move(data))); }

  // Lets the store deliver and the manager react, then publishes what the
  // coalescing timer holds.
  bool settle(const std::function<bool()>& until, int timeoutMs = 3000) {
    // Each poll moves virtual time on by one coalescing window before it asks until, while
    // timeoutMs is real time. Much virtual time can pass in a short wait, so tests that check
    // exact timer moments use waitUntil and move the clock themselves.
    return test::waitUntil(
        [&] {
          clock.advance(SyncManager::statusCoalescingWindow);
          return until();
        },
        timeoutMs);
  }

  void startAndSync() {
    // Probed rather than waited for, so that the clock can move and the store can deliver while
    // the start is under way.
    auto started = probe(manager->start("u1", "b1", "s1"));
    // A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_TRUE(settle([&] { return started.isDone(); }));
    // Rethrows the error if the start failed.
    started.value();
    ASSERT_TRUE(settle([&] { return manager->currentStatus().status == SyncStatus::synced; }));
  }

  std::vector<localdb::Row> rows(const QString& collection) {
    return database->openDatabase()->find(collection);
  }
  // Reads the stored row itself, so tombstones can be examined with their isDeleted and deletedAt
  // columns.
  std::optional<localdb::Row> row(const QString& collection, const QString& column, const QString& id) {
    return database->openDatabase()->findFirst(collection, localdb::Query{{localdb::Filter::eq(column, id)}});
  }

  // Members are destroyed in reverse order: the manager goes first and the clock, which the queue
  // and the manager refer to, goes last. Keep this order when adding members.
  VirtualClock clock;
  std::shared_ptr<EmbeddedDocumentStore> store;
  std::unique_ptr<LocalDatabaseService> database;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<SyncQueueService> queue;
  std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
  std::shared_ptr<FakeAuth> auth;
  // The session callback and the fake sign-out both write here, so their order can be checked.
  std::vector<QString> events;
  std::vector<SyncStatusState> published;
  Subscription statusSubscription;
  std::unique_ptr<SyncManager> manager;
};

TEST_F(SyncManagerTest, SignInWorkSignOutLeavesNothingBehind) {
  startAndSync();
  EXPECT_EQ(manager->runIds(), (SyncRunIds{"u1", "b1", "s1"}));
  // Six is the full set for one scope. Later tests compare with it after restarts, where a leaked
  // or doubled listener would change the number.
  EXPECT_EQ(manager->activeListenerCount(), 6);
  EXPECT_TRUE(manager->hasListener(SyncQueryIdentity::coreBills("b1", "u1")));
  EXPECT_TRUE(manager->hasSessionTimer());
  EXPECT_EQ(network->subscriptions(), 1);
  EXPECT_TRUE(manager->currentStatus().lastSyncedAt.has_value());

  // A second program on the same data folder writes a bill; it reaches this
  // program's mirror through the bill listener.
  auto other = openStore();
  blockingWait(other->doc("businesses/b1/bills/bill-1").set(billData(5)));
  LocalCacheManager cache(*database, "b1", "u1");
  ASSERT_TRUE(settle([&] { return blockingWait(cache.getCachedBill("bill-1")).has_value(); }));
  EXPECT_EQ(blockingWait(cache.getCachedBill("bill-1"))->invoiceNumber, "INV-5");
  ASSERT_TRUE(row(CachedBusinessProfile::collection, "businessId", "b1").has_value());

  blockingWait(manager->stop());
  EXPECT_FALSE(manager->isRunning());
  EXPECT_FALSE(manager->runIds().has_value());
  EXPECT_EQ(manager->activeListenerCount(), 0);
  EXPECT_FALSE(manager->hasSessionTimer());
  EXPECT_FALSE(manager->hasPendingStatusTimer());
  EXPECT_FALSE(manager->hasNetworkSubscription());
  EXPECT_FALSE(manager->isCustomerSyncRunning());
  EXPECT_EQ(network->subscriptions(), 0);
  // The sync queue runs on the same clock, so this covers its timers as well as the manager's.
  EXPECT_EQ(clock.pendingTimers(), 0);

  // A change after the stop never reaches the mirror.
  blockingWait(other->doc("businesses/b1/bills/bill-2").set(billData(6)));
  // There is no event to wait for when nothing should happen, so this is a fixed real pause, ten
  // times the store's poll interval of 20 ms.
  QTest::qWait(200);
  EXPECT_FALSE(blockingWait(cache.getCachedBill("bill-2")).has_value());

  statusSubscription.cancel();
  EXPECT_EQ(manager->statusListenerCount(), 0);
}

TEST_F(SyncManagerTest, OfOverlappingStartsOnlyTheLaterProceeds) {
  seed("businesses/b2", stored<BusinessProfile>(ValueMap{{"businessName", "Second"}, {"updatedAt", ts(0)}}));
  // Holds the starts at their question whether the device is online, so that they overlap.
  network->gate = Completer<void>();
  auto first = probe(manager->start("u1", "b1", "s1"));
  auto second = probe(manager->start("u1", "b2", "s1"));
  // The gate is copied and taken out before it is completed, so later questions are answered at
  // once instead of waiting again.
  Completer<void> gate = *network->gate;
  network->gate.reset();
  gate.complete();
  ASSERT_TRUE(settle([&] { return first.isDone() && second.isDone(); }));
  // The start that was overtaken also ends without an error; value() would rethrow one.
  first.value();
  second.value();
  ASSERT_TRUE(settle([&] { return manager->currentStatus().status == SyncStatus::synced; }));
  EXPECT_EQ(manager->runIds(), (SyncRunIds{"u1", "b2", "s1"}));
  EXPECT_EQ(manager->activeListenerCount(), 6);
  EXPECT_FALSE(manager->hasListener(SyncQueryIdentity::coreBills("b1", "u1")));
  EXPECT_TRUE(manager->hasListener(SyncQueryIdentity::coreBills("b2", "u1")));
  // Both starts may have come as far as the network, but one subscription may remain.
  EXPECT_EQ(network->subscriptions(), 1);
}

TEST_F(SyncManagerTest, SameScopeAgainKeepsListenersAndBlankIdsStop) {
  startAndSync();
  // Ids are trimmed before they are compared, so this is the running scope again and nothing is
  // torn down.
  blockingWait(manager->start(" u1 ", "b1", "s1 "));
  EXPECT_EQ(manager->activeListenerCount(), 6);

  // A business id of blanks is empty after trimming. That is no scope to sync, so the running sync
  // stops and the status goes back to idle without a sync time.
  blockingWait(manager->start("u1", " ", "s1"));
  EXPECT_FALSE(manager->isRunning());
  EXPECT_EQ(manager->currentStatus().status, SyncStatus::idle);
  EXPECT_EQ(manager->currentStatus().message, "Waiting for account context.");
  EXPECT_FALSE(manager->currentStatus().lastSyncedAt.has_value());
}

TEST_F(SyncManagerTest, CoalescesStatusesWithin250Milliseconds) {
  startAndSync();
  const auto before = published.size();
  network->set(false);  // "Offline mode", coalesced
  // waitUntil leaves the clock alone. settle would move it by a whole window and publish "Offline
  // mode" before the next change arrives.
  ASSERT_TRUE(test::waitUntil([&] { return manager->activeListenerCount() == 0; }));
  network->set(true);  // "Syncing...", coalesced into the same window
  // The window is tested at its edge: nothing after 249 ms, exactly one status after 250 ms.
  clock.advance(249ms);
  EXPECT_EQ(published.size(), before);
  clock.advance(1ms);
  ASSERT_EQ(published.size(), before + 1);
  // The later status replaces the one that was held, so listeners do not hear of the short offline
  // spell.
  EXPECT_NE(published.back().message, "Offline mode");
  ASSERT_TRUE(settle([&] { return manager->currentStatus().status == SyncStatus::synced; }));
  EXPECT_EQ(manager->activeListenerCount(), 6);
}

TEST_F(SyncManagerTest, OfflineStartListensToNothingUntilOnline) {
  // Set directly, so no event is sent and the manager has to find out by asking isOnline.
  network->online = false;
  blockingWait(manager->start("u1", "b1", "s1"));
  // The offline status is held by the coalescing timer too, and one window brings it out.
  clock.advance(250ms);
  EXPECT_EQ(manager->currentStatus().status, SyncStatus::offline);
  EXPECT_EQ(manager->currentStatus().message, "Offline mode");
  EXPECT_EQ(manager->activeListenerCount(), 0);
  EXPECT_FALSE(manager->hasSessionTimer());
  // This time an event is sent, and it alone must bring up the listeners and the session timer;
  // start is not called again.
  network->set(true);
  ASSERT_TRUE(settle([&] { return manager->currentStatus().status == SyncStatus::synced; }));
  EXPECT_EQ(manager->activeListenerCount(), 6);
  EXPECT_TRUE(manager->hasSessionTimer());
}

TEST_F(SyncManagerTest, DeletedDocumentsLeaveTombstonesAndRemovedBillsGo) {
  ValueMap deletedBill = billData(7, true);
  // Deleted at 10:30 but updated at 10:07, so the check below shows which of the two times the
  // tombstone took.
  deletedBill.insert("deletedAt", ts(30));
  seed("businesses/b1/bills/gone-soft", deletedBill);
  seed("businesses/b1/bills/gone-hard", billData(8));
  ValueMap product = stored<Product>(ValueMap{{"name", "Tea"},          {"currentStock", 5}, {"minimumStockAlert", 5},
                   {"purchasePrice", 0.125}, {"isDeleted", true}, {"deletedAt", "2024-03-02T00:00:00Z"},
                   {"updatedAt", ts(9)},     {"version", 2}});
  seed("businesses/b1/products/p1", product);
  startAndSync();

  ASSERT_TRUE(settle([&] { return row(CachedBill::collection, "billId", "gone-hard").has_value(); }));
  const auto soft = row(CachedBill::collection, "billId", "gone-soft");
  ASSERT_TRUE(soft.has_value());
  EXPECT_TRUE((*soft)["isDeleted"].toBool());
  EXPECT_EQ(DateTime((*soft)["deletedAt"].toDateTime()).toUtc(), DateTime::utc(2024, 3, 1, 10, 30));

  ASSERT_TRUE(settle([&] { return row(CachedProduct::collection, "productId", "p1").has_value(); }));
  const auto tea = row(CachedProduct::collection, "productId", "p1");
  EXPECT_TRUE((*tea)["isDeleted"].toBool());
  // Text under deletedAt is no date: the tombstone takes the update time.
  EXPECT_EQ(DateTime((*tea)["deletedAt"].toDateTime()).toUtc(), DateTime::utc(2024, 3, 1, 10, 9));

  // Removed outright from the backend: the cached rows of that bill go.
  blockingWait(store->doc("businesses/b1/bills/gone-hard").remove());
  ASSERT_TRUE(settle([&] { return !row(CachedBill::collection, "billId", "gone-hard").has_value(); }));
  // The removal touches the rows of that one bill; the tombstone of the other stays.
  EXPECT_TRUE(row(CachedBill::collection, "billId", "gone-soft").has_value());
}

// Every start hands the listeners' whole result sets over again: the mirror's
// lists must see each snapshot as one write, not one write for each document.
TEST_F(SyncManagerTest, ASnapshotReachesTheMirrorsListsAsOneWrite) {
  // The bill query is limited to 20, so these fill one snapshot exactly. The newest, bill-20, is
  // marked as deleted.
  for (int minute = 1; minute <= 20; ++minute)
    seed("businesses/b1/bills/bill-" + QString::number(minute), billData(minute, minute == 20));
  for (int i = 1; i <= 30; ++i)
    seed("businesses/b1/products/p" + QString::number(i),
         stored<Product>(ValueMap{{"name", "Item " + QString::number(i)}, {"updatedAt", ts(i)}, {"version", 1}}));
  LocalCacheManager cache(*database, "b1", "u1");
  std::vector<std::size_t> billLists;
  std::vector<std::size_t> productLists;
  const auto bills = cache.watchCachedRecentBills([&](const std::vector<Bill>& list) { billLists.push_back(list.size()); });
  const auto products =
      cache.watchCachedProducts([&](const std::vector<Product>& list) { productLists.push_back(list.size()); });
  // Waits for the first lists of the still empty mirror, so that they are not counted as writes of
  // the sync.
  ASSERT_TRUE(settle([&] { return !billLists.empty() && !productLists.empty(); }));
  const std::size_t billsBefore = billLists.size();
  const std::size_t productsBefore = productLists.size();

  startAndSync();
  // Requires both the full product list and the row of the deleted bill, so the counts below are
  // taken after the writes they are about.
  ASSERT_TRUE(settle([&] { return productLists.back() == 30 && row(CachedBill::collection, "billId", "bill-20"); }));
  // Upper bounds, as the watchers may merge changes. Writing document by document would give about
  // 20 bill lists and 30 product lists.
  EXPECT_LE(billLists.size() - billsBefore, 3u);  // the writes, then the tombstone
  EXPECT_LE(productLists.size() - productsBefore, 2u);
  const auto tombstoned = row(CachedBill::collection, "billId", "bill-20");
  EXPECT_TRUE((*tombstoned)["isDeleted"].toBool());
  EXPECT_FALSE((*row(CachedBill::collection, "billId", "bill-19"))["isDeleted"].toBool());
}

TEST_F(SyncManagerTest, CustomersArePagedByHundredFromTheCheckpoint) {
  // 250 customers make pages of 100, 100 and 50, so the last page is a short one. They are one
  // second apart: number 249 has 249 / 60 = 4 minutes and 9 seconds, the 10:04:09 expected in the
  // checkpoint.
  for (int i = 0; i < 250; ++i) {
    ValueMap customer = stored<Customer>(ValueMap{{"name", "Customer " + QString::number(i)},
                      {"phone", "98000" + QString::number(10000 + i)},
                      {"dueAmount", 100.0},
                      {"overdueAmount", 50.0},
                      {"paidAmountMonth", 30.0},
                      {"updatedAt", ts(i / 60, i % 60)},
                      {"version", 1}});
    // Padded to three digits, so that the ids sort as text in the same order as their numbers.
    seed(QStringLiteral("businesses/b1/customers/c%1").arg(i, 3, 10, QChar('0')), customer);
  }
  startAndSync();
  LocalCacheManager cache(*database, "b1", "u1");
  // Both conditions are needed: the customer sync also counts as not running before it has begun.
  ASSERT_TRUE(settle([&] { return !manager->isCustomerSyncRunning() && blockingWait(cache.getCachedCustomers()).size() == 250; }));
  const QString key = CacheKeys::customerSyncCheckpoint("u1", "b1");
  const auto checkpoint = CustomerSyncCheckpoint::fromJsonString(storage->readString(key));
  ASSERT_TRUE(checkpoint.has_value());
  EXPECT_EQ(checkpoint->documentId, "c249");
  EXPECT_EQ(checkpoint->updatedAt, DateTime::utc(2024, 3, 1, 10, 4, 9));
  const auto summary = row(CachedCustomerLedgerSummary::collection, "customerId", "c010");
  ASSERT_TRUE(summary.has_value());
  // The due 100 and the overdue 50 add up to 150, and the 30 paid this month become the credit.
  EXPECT_DOUBLE_EQ((*summary)["currentDueAmount"].toDouble(), 150.0);
  EXPECT_DOUBLE_EQ((*summary)["totalCredit"].toDouble(), 30.0);

  // The next run reads only what changed since the checkpoint.
  ValueMap changed = stored<Customer>(
      ValueMap{{"name", "Renamed"}, {"phone", "9800000001"}, {"updatedAt", ts(20)}, {"version", 2}});
  seed("businesses/b1/customers/c001", changed);
  blockingWait(manager->syncCustomersNow());
  const auto next = CustomerSyncCheckpoint::fromJsonString(storage->readString(key));
  ASSERT_TRUE(next.has_value());
  // c001 sorts before c249, yet the checkpoint moves to it: the update time, 10:20 against
  // 10:04:09, counts before the id.
  EXPECT_EQ(next->documentId, "c001");
  const auto customers = blockingWait(cache.getCachedCustomers());
  EXPECT_TRUE(std::any_of(customers.begin(), customers.end(), [](const Customer& c) { return c.name == "Renamed"; }));

  // Emptied mirror: the stored checkpoint is no longer usable and everything is read again.
  blockingWait(database->clearAllUserCache());
  blockingWait(manager->syncCustomersNow());
  EXPECT_EQ(blockingWait(cache.getCachedCustomers()).size(), 250u);
}

TEST_F(SyncManagerTest, SessionTurnedOffForcesTheLogoutAndTheStatusStays) {
  startAndSync();
  LocalCacheManager cache(*database, "b1", "u1");
  // An unsent draft is put in place, so that the test can see the forced logout remove it.
  blockingWait(cache.saveBillDraft(Bill::fromJson([] {
    ValueMap m = billData(1);
    m.insert("billId", "draft-1");
    m.insert("businessId", "b1");
    return m;
  }())));
  auto other = openStore();
  blockingWait(other->doc("users/u1/sessions/s1").set(ValueMap{{"isActive", false}}));
  ASSERT_TRUE(settle([&] { return !manager->isRunning(); }));
  const SyncStatusState status = manager->currentStatus();
  EXPECT_EQ(status.status, SyncStatus::conflict);
  EXPECT_EQ(status.message, "You were logged out because this account was opened on another device.");
  EXPECT_EQ(status.errorMessage, "Session invalid");
  EXPECT_TRUE(status.hasConflict);
  // The session callback comes first and the sign-out after it.
  EXPECT_EQ(events, (std::vector<QString>{"sessionInvalidated", "signOut"}));
  EXPECT_TRUE(blockingWait(cache.getBillDrafts()).empty());
  EXPECT_EQ(manager->activeListenerCount(), 0);
  // Four coalescing windows: a status still held by the timer would come out now and replace the
  // conflict message.
  clock.advance(1s);
  EXPECT_EQ(manager->currentStatus().status, SyncStatus::conflict);
}

TEST_F(SyncManagerTest, ForcedLogoutSignsOutEvenWhenTheCleanupFails) {
  // A blank stored user id passes the emptiness test but fails the key
  // builders inside the clean-up.
  blockingWait(storage->writeString("activeBusinessId", QString("b1")));
  blockingWait(storage->initialize());
  storage->box()->put("currentUserId", Value(QString("  ")));
  auto logout = probe(manager->forceLogoutForInvalidSession());
  ASSERT_TRUE(test::waitUntil([&] { return logout.isDone(); }));
  // The clean-up's error does reach the caller, but after the sign-out has been done and the
  // conflict status set.
  EXPECT_TRUE(logout.hasError());
  EXPECT_THROW(logout.value(), CacheScopeArgumentError);
  EXPECT_EQ(events, (std::vector<QString>{"sessionInvalidated", "signOut"}));
  EXPECT_EQ(manager->currentStatus().status, SyncStatus::conflict);
  // The failure does not keep the clean-up from removing the stored business id.
  EXPECT_FALSE(storage->readString("activeBusinessId").has_value());
}

TEST_F(SyncManagerTest, UnreachableServerAtTheSessionCheckIsNoLogout) {
  startAndSync();
  store->setOnline(false);  // the device still counts as online
  // Brings on the periodic session check, which now cannot reach the server.
  clock.advance(SyncManager::sessionCheckInterval);
  ASSERT_TRUE(settle([&] { return manager->currentStatus().message == "Reconnecting..."; }));
  EXPECT_TRUE(manager->isRunning());
  // Neither the session callback nor the sign-out has run: a check without an answer is not taken
  // as an invalid session.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(manager->currentStatus().status, SyncStatus::syncing);
}

// The shared server without its records at the session check: the manager
// says "Reconnecting...", looks again by itself further apart each time, and
// once the server serves again it reports synced within the longest pause,
// with no snapshot, no network event and no click.
TEST_F(SyncManagerTest, AfterAFailureInPassingTheSyncRecoversByItself) {
  auto server = std::make_shared<ServerWithoutRecords>(store);
  // Takes the place of the manager from SetUp, which has not been started.
  manager = makeManager(nullptr, server);
  startAndSync();
  server->down = true;
  clock.advance(SyncManager::sessionCheckInterval);
  ASSERT_TRUE(settle([&] { return manager->currentStatus().message == "Reconnecting..."; }));
  // Taken after the failed check, so that read is not among the five counted below.
  const int readsBefore = server->serverReads;

  // Half a minute of it: a look after 1, 2, 4, 8 and 8 s.
  for (int step = 0; step < 120; ++step) {
    clock.advance(250ms);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(manager->currentStatus().message, "Reconnecting...");
  EXPECT_TRUE(manager->hasRecoveryTimer());
  EXPECT_EQ(server->serverReads - readsBefore, 5);

  server->down = false;
  // Virtual time, because settle moves the clock while it waits.
  const QDateTime back = clock.now();
  ASSERT_TRUE(settle([&] { return manager->currentStatus().status == SyncStatus::synced; }));
  // The extra second leaves room for the 250 ms steps in which settle moves the clock.
  EXPECT_LE(back.msecsTo(clock.now()), (SyncManager::longestRecoveryDelay + 1s).count());
  EXPECT_EQ(manager->currentStatus().message, "Online and synced");
  EXPECT_FALSE(manager->hasRecoveryTimer());
  // The listeners were neither lost nor doubled by the failures and the recovery.
  EXPECT_EQ(manager->activeListenerCount(), 6);
  EXPECT_TRUE(events.empty());
}

TEST_F(SyncManagerTest, AFailedStartRollsBackAndTheNextStartIsClean) {
  // The key-value store cannot open: its folder is a file.
  const QString blocked = path() + "/blocked";
  // An ordinary file under the name that the storage needs for its folder makes opening fail on
  // every platform.
  QFile file(blocked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  auto broken = std::make_shared<LocalStorageService>(blocked);
  manager = makeManager(broken);
  auto failed = probe(manager->start("u1", "b1", "s1"));
  ASSERT_TRUE(settle([&] { return failed.isDone(); }));
  // The failure is reported twice: to the caller of start and in a status that asks to notify the
  // user.
  EXPECT_TRUE(failed.hasError());
  EXPECT_FALSE(manager->isRunning());
  EXPECT_EQ(manager->currentStatus().status, SyncStatus::error);
  EXPECT_TRUE(manager->currentStatus().shouldNotifyUser);

  // With the file gone the same storage object can open, so the second start uses the same manager
  // and the same dependencies.
  ASSERT_TRUE(QFile::remove(blocked));
  auto again = probe(manager->start("u1", "b1", "s1"));
  ASSERT_TRUE(settle([&] { return again.isDone(); }));
  again.value();
  ASSERT_TRUE(settle([&] { return manager->currentStatus().status == SyncStatus::synced; }));
  EXPECT_EQ(manager->activeListenerCount(), 6);
  EXPECT_TRUE(manager->hasSessionTimer());
  // One subscription shows that the failed start left none of its own behind.
  EXPECT_EQ(network->subscriptions(), 1);
}

}  // namespace
}  // namespace zk
