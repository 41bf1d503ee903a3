// The inventory on the embedded backend in a temporary folder, with the access
// rules on and the signed-in owner "u1" of business "b1"; the local mirror
// beside it; a connectivity that tests switch on and off; a virtual clock.
#pragma once

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "core/connectivity/connectivity_service.h"
#include "shared/models/app_exception.h"
#include "core/notifications/notification_service.h"
#include "core/sync/local_cache_manager.h"
#include "features/inventory/data/repositories/inventory_repository_impl.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/backend/auth/task_runner.h"
#include "shared/local_models/local_database_service.h"
#include "support/forwarding_store.h"
#include "support/test_support.h"

namespace zk::test {

// Stands in for the device's network interfaces. It holds one listener, so a later subscription
// replaces the earlier one. Changing online alone informs nobody; InventoryTest::setOnline()
// changes it and then calls the listener.
class SwitchableInterfaces : public NetworkInterfaceReader {
 public:
  bool online = true;
  QCoro::Task<QStringList> checkConnectivity() override {
    QStringList kinds{online ? QStringLiteral("wifi") : QStringLiteral("none")};
    co_return kinds;
  }
  Subscription onConnectivityChanged(std::function<void(const QStringList&)> next, ErrorCallback) override {
    onNext = std::move(next);
    return Subscription([this] { onNext = nullptr; });
  }
  std::function<void(const QStringList&)> onNext;
};

// Answers from a flag it does not own, so interfaces and reachability cannot disagree. The flag
// has to outlive this object; InventoryTest passes the one inside its interfaces member.
class SwitchableReachability : public ReachabilityChecker {
 public:
  explicit SwitchableReachability(Clock& clock, const bool& online) : ReachabilityChecker(clock), online_(online) {}
  QCoro::Task<bool> hasInternetAccess() override {
    const bool reachable = online_;
    co_return reachable;
  }

 private:
  const bool& online_;
};

// Records the low-stock checks; throws when asked to.
class RecordingNotifications : public NotificationService {
 public:
  RecordingNotifications() : NotificationService(nullptr, nullptr) {}
  // Records the product before it throws, so a test can still count the checks that failed.
  QCoro::Task<void> handleProductStockSnapshot(Product product) override {
    seen.push_back(product);
    if (fail) throw std::runtime_error("notification store failed");
    co_return;
  }
  std::vector<Product> seen;
  bool fail = false;
};

// Forwards to a real store; before the first commit of a transaction that
// read a watched document, writes `interference` into it from elsewhere, so
// the transaction must run again.
class ContendedStore : public test::ForwardingStore {
 public:
  using ForwardingStore::ForwardingStore;
  // The full document path, as it appears in a transaction's reads. Set it and interference before
  // the write under test.
  QString contendedPath;
  ValueMap interference;
  // Counts attempts, including those the real store refuses, so a transaction that had to run
  // again shows at least 2.
  int commits = 0;

 protected:
  // Replays the commit as a transaction of the real store: it commits only
  // when every document read still has the revision the body saw.
  QCoro::Task<bool> commitTransaction(std::vector<backend::Transaction::Read> reads,
                                      std::vector<backend::WriteOp> writes) override {
    ++commits;
    const bool touches = std::any_of(reads.begin(), reads.end(),
                                     [this](const backend::Transaction::Read& r) { return r.path == contendedPath; });
    // Interferes once. The flag is set before the write, so the second attempt finds no new change
    // and can succeed; a conflict on each attempt would keep the transaction from completing.
    if (touches && !interfered_) {
      interfered_ = true;
      std::vector<backend::WriteOp> other{backend::WriteOp{backend::WriteOp::Kind::Merge, contendedPath, interference}};
      // Written to the inner store directly, after the body has read and before its commit is
      // forwarded. The revisions in reads are then out of date, and the real store refuses the
      // commit. As a merge it leaves the document's other fields alone.
      co_await inner()->commitWrites(std::move(other));
    }
    QCoro::Task<bool> commit = ForwardingStore::commitTransaction(std::move(reads), std::move(writes));
    const bool committed = co_await commit;
    co_return committed;
  }

 private:
  bool interfered_ = false;
};

// Two stores share the same data: the service under test writes through contended, while the
// helpers seed and inspect through embedded. Seeding therefore neither counts as a commit nor
// triggers the interference. The mirror lives in a separate local database, so a test can fill
// either side alone.
class InventoryTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    backend::EmbeddedDocumentStore::Options o;
    o.dataFolder = QDir(path()).filePath(QStringLiteral("backend"));
    QDir().mkpath(o.dataFolder);
    embedded = std::make_shared<backend::EmbeddedDocumentStore>(o);
    // The user is read from the member on each call, so a test can change signedInUid after
    // SetUp().
    embedded->setCurrentUserProvider([this] { return signedInUid; });
    contended = std::make_shared<ContendedStore>(embedded);
    contended->setCurrentUserProvider([this] { return signedInUid; });
    // Names u1 as the owner before any test writes products below this business.
    runTask(embedded->doc("businesses/b1").set(ValueMap{{"businessId", "b1"}, {"ownerUid", "u1"}}));
    database = std::make_unique<LocalDatabaseService>(QDir(path()).filePath(QStringLiteral("local")));
    connectivity = std::make_shared<ConnectivityService>(interfaces, reachability);
    network = std::make_shared<NetworkStatusService>(connectivity);
    // Movement ids run m-1, m-2 and so on, so a test can tell from an id how many were drawn
    // before it.
    service = std::make_shared<InventoryFirestoreService>(contended, "b1", "u1", notifications,
                                                          [this] { return QStringLiteral("m-%1").arg(++ids); });
    repository = std::make_shared<InventoryRepositoryImpl>(service, network, cache());
  }
  // The repository works on a cache manager over the database, so it and the service are released
  // before the database.
  void TearDown() override {
    repository.reset();
    service.reset();
    database.reset();
  }

  // Makes a new manager on each call, but they all work on the same database, business and user,
  // so rows written through one are visible through the next.
  LocalCacheManager cache() { return LocalCacheManager(*database, "b1", "u1"); }

  // The flag changes before the listener is called, because the reachability checker reads the
  // same flag and has to give the new answer if the listener asks. With no listener yet, only the
  // flag changes.
  void setOnline(bool online) {
    interfaces->online = online;
    embedded->setOnline(true);  // the backend itself stays up; the device decides
    if (interfaces->onNext) interfaces->onNext({online ? QStringLiteral("wifi") : QStringLiteral("none")});
  }

  // Used by plain tests too.
 public:
  static DateTime at(int minute) { return DateTime::utc(2024, 5, 1, 6, minute); }

  // A valid product that passes the save rules, so a test changes just the field it is about. The
  // low-stock flag and the stock value are not worked out here. An empty barcode leaves the field
  // unset.
  static Product product(const QString& id, std::int64_t stock = 0, const QString& barcode = {}) {
    Product p;
    p.productId = id;
    p.businessId = "b1";
    p.name = "Product " + id;
    if (!barcode.isEmpty()) p.barcode = barcode;
    p.category = "kirana";
    p.unit = "piece";
    p.currentStock = stock;
    p.minimumStockAlert = 5;
    p.purchasePrice = 10;
    p.sellingPrice = 15;
    p.taxRate = 18;
    p.createdAt = at(0);
    p.updatedAt = at(0);
    p.updatedBy = "u1";
    return p;
  }

 protected:
  // A product document written straight into the backend.
  void store(const Product& p) {
    // Replaces the whole document past the repository, so there is no validation, no movement, no
    // new version, no low-stock check and no copy in the mirror.
    runTask(embedded->doc("businesses/b1/products/" + p.productId).set(p.toJson()));
  }
  ValueMap stored(const QString& id) {
    return runTask(embedded->doc("businesses/b1/products/" + id).get()).data;
  }
  // Asks for no particular order, so tests use it for counts or for a single movement.
  std::vector<ValueMap> movements() {
    const auto snapshot = runTask(embedded->collection("businesses/b1/stock_movements").get());
    std::vector<ValueMap> out;
    for (const auto& d : snapshot.docs) out.push_back(d.data);
    return out;
  }

  // Runs the task and hands back its AppException so that code and message can both be checked. An
  // exception of another type passes through to the test.
  template <typename T>
  static AppException failureOf(QCoro::Task<T> task) {
    try {
      runTask(std::move(task));
    } catch (const AppException& e) {
      return e;
    }
    // Marks the test as failed but does not stop it, so an exception with an empty message is
    // returned for the checks that follow.
    ADD_FAILURE() << "no AppException";
    return AppException(QString());
  }

  // Starts at 12:00, six hours after at(0), so a time taken from the clock differs from the one in
  // a product. It is declared before the override that refers to it, and both exist before SetUp()
  // builds the services.
  VirtualClock clock{QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)};
  ScopedClockOverride clockOverride{clock};
  QString signedInUid = QStringLiteral("u1");
  std::shared_ptr<backend::EmbeddedDocumentStore> embedded;
  std::shared_ptr<ContendedStore> contended;
  std::unique_ptr<LocalDatabaseService> database;
  std::shared_ptr<SwitchableInterfaces> interfaces = std::make_shared<SwitchableInterfaces>();
  // Refers to the flag inside interfaces, which is declared above and therefore already exists.
  std::shared_ptr<SwitchableReachability> reachability =
      std::make_shared<SwitchableReachability>(clock, interfaces->online);
  std::shared_ptr<ConnectivityService> connectivity;
  std::shared_ptr<NetworkStatusService> network;
  std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
  std::shared_ptr<InventoryFirestoreService> service;
  std::shared_ptr<InventoryRepositoryImpl> repository;
  int ids = 0;
};

}  // namespace zk::test
