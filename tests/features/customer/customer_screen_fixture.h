// The customer and khata pages on a real router over the embedded backend,
// the local mirror and the key-value store in a fresh folder, signed in as
// the owner of business "b1"; links go to a recording launcher.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "core/platform/firebase_service.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/service_providers.h"
#include "core/routing/app_router.h"
#include "core/services/link_launcher.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/snack_bar.h"
#include "features/customer/domain/providers/customer_provider.h"
#include "features/customer/presentation/customer_pages.h"
#include "features/khata/presentation/khata_pages.h"
#include "platform/async/task_probe.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/routing/router.h"
#include "shared/local_models/local_database_service.h"
#include "shared/models/app_exception.h"
#include "support/test_support.h"

namespace zk::test {

// Stands in for the platform launcher so a test can check which links a page tried to open.
// Nothing leaves the process.
class RecordingLinkLauncher : public LinkLauncher {
 public:
  // The question is recorded whether or not the answer is yes, so a test can tell a refused link
  // from one that was not asked about. The method is const, hence the mutable list.
  bool canOpen(const QUrl& url) const override {
    asked << url.toString(QUrl::FullyEncoded);
    return answer;
  }
  bool open(const QUrl& url, LinkLaunchMode) override {
    opened << url.toString(QUrl::FullyEncoded);
    return true;
  }
  // File paths join the same list as links, in call order.
  FileOpenResult openFile(const QString& path) override {
    opened << path;
    return {true, {}};
  }
  // Steers canOpen only; open and openFile report success whatever it holds.
  bool answer = true;
  mutable QStringList asked;
  QStringList opened;
};

// SetUp prepares the services and the session, and the first open() builds the router and window.
// A test must therefore seed what the first page needs before that call, and window stays null
// until then.
class CustomerScreenTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The currency code is static state shared by the whole process, so it is set here and put
    // back in TearDown for tests that switch it.
    CurrencyUtils::setActiveCurrencyCode(QStringLiteral("INR"));
    firebase = std::make_shared<FirebaseService>(FirebaseService::Options{file("backend")});
    // The same "u1" is the owner in the business document and the user of the session below; the
    // three have to agree.
    firebase->documentStore()->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    storage = std::make_shared<LocalStorageService>(file("documents"));
    blockingWait(storage->initialize());
    blockingWait(storage->writeString(QStringLiteral("activeBusinessId"), QStringLiteral("b1")));
    database = std::make_shared<LocalDatabaseService>(file("database"));
    links = std::make_shared<RecordingLinkLauncher>();
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        override(firebaseServiceProvider, firebase),
        override(localStorageServiceProvider, storage),
        override(localDatabaseServiceProvider, database),
        override(appDownloadServiceProvider, std::make_shared<AppDownloadService>(file("downloads"), file("docs"))),
        override(linkLauncherProvider, std::shared_ptr<LinkLauncher>(links)),
        override(customerSyncActionProvider,
                 CustomerSyncAction([this](bool surfaceErrors) -> QCoro::Task<void> {
                   // Records the flag and finishes at once without copying anything, which is why
                   // seedCustomer fills the mirror itself.
                   syncCalls << surfaceErrors;
                   co_return;
                 })),
    });
    blockingWait(store()->doc("businesses/b1").set(
        ValueMap{{"businessId", "b1"}, {"ownerUid", "u1"}, {"businessName", "Asha Stores"}}));
    container->read(accountSessionProvider)
        ->restoreReady(QStringLiteral("u1"), QStringLiteral("s1"), QStringLiteral("b1"), QStringLiteral("kirana"),
                       QStringLiteral("retailer"));
  }

  // Tears down in the reverse order of building: the window holds the router's view, and the pages
  // were registered with the container.
  void TearDown() override {
    window.reset();
    router.reset();
    container.reset();
    CurrencyUtils::setActiveCurrencyCode(QStringLiteral("INR"));
    TempDirTest::TearDown();
  }

  std::shared_ptr<backend::DocumentStore> store() { return firebase->documentStore(); }

  // A router with the application's route table and these pages, shown at 1280x800.
  void open(const QString& location) {
    // Only the first call uses the location as the starting one; later calls navigate the same
    // router, so its state carries over within a test.
    if (!router) {
      auto pages = std::make_shared<PageRegistry>();
      registerCustomerPages(*pages, *container);
      registerKhataPages(*pages, *container);
      AppRouteEnvironment env;
      env.pages = pages;
      routing::RouterConfig config;
      config.routes = AppRouter::routes(env);
      config.initialLocation = location;
      router = std::make_unique<routing::Router>(config);
      window = std::make_unique<QWidget>();
      auto* layout = new QVBoxLayout(window.get());
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(router->view());
      window->resize(1280, 800);
      window->show();
    } else {
      router->go(location);
    }
    // Handles the events already waiting, not loads still running, so tests follow with settle()
    // before reading loaded data.
    QApplication::processEvents();
  }

  template <typename T>
  T* page() const {
    // Null before the first open() and also when the current page is of another type, so polling
    // conditions test it before use.
    return router ? qobject_cast<T*>(router->currentPage()) : nullptr;
  }

  // A customer written through the repository, as the form would.
  Customer addCustomer(const QString& id, const QString& name, double opening = 0, const QString& phone = "9876543210") {
    Customer c;
    c.customerId = id;
    c.businessId = "b1";
    c.name = name;
    c.phone = phone;
    c.dueAmount = opening;
    c.city = "Patna";
    c.updatedBy = "u1";
    return blockingWait(container->read(customerRepositoryProvider)->createCustomer(c));
  }

  // The document as stored, then mirrored as the sync would.
  void seedCustomer(const Customer& c) {
    // Both writes are needed: the document alone would not reach pages that read the mirror, as
    // the sync action is replaced by a recorder.
    blockingWait(store()->doc("businesses/b1/customers/" + c.customerId).set(c.toJson()));
    blockingWait(LocalCacheManager(*database, "b1", "u1").upsertCustomerCache(c));
  }

  static Customer customer(const QString& id, const QString& name, double due = 0, double overdue = 0,
                           double paid = 0) {
    Customer c;
    c.customerId = id;
    c.businessId = "b1";
    c.name = name;
    // Padding keeps the number at ten digits: a remainder of 42 becomes "00042" and the phone
    // "9876500042".
    c.phone = "98765" + QString::number(qHash(id) % 100000).rightJustified(5, '0');
    c.dueAmount = due;
    c.overdueAmount = overdue;
    c.paidAmountMonth = paid;
    c.createdAt = DateTime::fromMicrosecondsSinceEpoch(QDateTime::currentMSecsSinceEpoch() * 1000, true);
    c.updatedAt = c.createdAt;
    c.updatedBy = "u1";
    return c;
  }

  bool settle(const std::function<bool()>& done, int ms = 5000) { return waitUntil(done, ms); }

  // The texts of the snack bars shown in the window.
  QStringList snacks() const {
    // Reads the widgets that exist at this moment, so a snack bar already destroyed is missing
    // from the result.
    QStringList out;
    if (!window) return out;
    for (auto* s : window->findChildren<SnackBar*>()) out << s->message();
    return out;
  }

  void grab(const QString& name) {
    // A fixed folder in the system's temporary directory rather than the test's own, and a second
    // run overwrites pictures of the same name.
    const QString folder = QDir::temp().filePath(QStringLiteral("zk_customer_shots"));
    QDir().mkpath(folder);
    QApplication::processEvents();
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
  }

  std::shared_ptr<FirebaseService> firebase;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<LocalDatabaseService> database;
  std::shared_ptr<RecordingLinkLauncher> links;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<routing::Router> router;
  std::unique_ptr<QWidget> window;
  QList<bool> syncCalls;
  // As a member it takes effect before SetUp, so expected local dates do not depend on the
  // machine's zone.
  ScopedTimeZone zone{"Asia/Kolkata"};
};

}  // namespace zk::test
