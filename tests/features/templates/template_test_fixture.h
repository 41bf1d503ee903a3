// The invoice template store and screens over the embedded backend, the key-value store and the
// local mirror in a fresh folder, signed in as the owner of business "b1".
#pragma once

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "shared/models/app_exception.h"
#include "core/platform/firebase_service.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/service_providers.h"
#include "core/routing/app_router.h"
#include "core/sync/cache_scope.h"
#include "core/utils/currency_utils.h"
#include "shared/models/business_profile.h"
#include "features/templates/presentation/providers/template_providers.h"
#include "features/templates/presentation/templates_pages.h"
#include "platform/async/task_probe.h"
#include "platform/backend/embedded_document_store.h"
#include "platform/routing/router.h"
#include "shared/local_models/local_database_service.h"
#include "support/test_support.h"

namespace zk::test {

// Builds a fresh stack for every test: the services get their own paths, the provider container is
// told to hand out these same instances, and a router with a window is added only when a test
// calls open(). What a screen writes can therefore be read back through store() or storage. Tests
// that need no screen can work on repository() alone.
class TemplateStoreTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The active currency is static state, so it is set for each test and not inherited from the
    // one before.
    CurrencyUtils::setActiveCurrencyCode(QStringLiteral("INR"));
    firebase = std::make_shared<FirebaseService>(FirebaseService::Options{file("backend")});
    // The lambda reads currentUid at each call, so a test can change the signed-in user later by
    // assigning the member.
    firebase->documentStore()->setCurrentUserProvider([this] { return currentUid; });
    storage = std::make_shared<LocalStorageService>(file("documents"));
    blockingWait(storage->initialize());
    // Written before the container exists, so that providers find the active business from their
    // first read.
    blockingWait(storage->writeString(QStringLiteral("activeBusinessId"), QStringLiteral("b1")));
    database = std::make_shared<LocalDatabaseService>(file("database"));
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        override(firebaseServiceProvider, firebase),
        override(localStorageServiceProvider, storage),
        override(localDatabaseServiceProvider, database),
    });
    BusinessProfile profile;
    profile.businessId = "b1";
    profile.ownerUid = "u1";
    profile.businessName = "Asha Stores";
    profile.ownerName = "Asha";
    profile.phone = "9876543210";
    profile.category = "kirana";
    profile.businessType = "retailer";
    profile.invoicePrefix = "AS";
    profile.termsAndConditions = "No returns.";
    // Blocks until the profile is stored, because the session restored next refers to it. The
    // user, business, category and type given there have to match this profile.
    blockingWait(store()->doc("businesses/b1").set(profile.toJson()));
    container->read(accountSessionProvider)
        ->restoreReady(QStringLiteral("u1"), QStringLiteral("s1"), QStringLiteral("b1"), QStringLiteral("kirana"),
                       QStringLiteral("retailer"));
  }

  // Takes things down from the outside in: the window holds the router's view, and the pages were
  // registered with a reference to the container, so the container goes last.
  void TearDown() override {
    window.reset();
    router.reset();
    container.reset();
    TempDirTest::TearDown();
  }

  std::shared_ptr<backend::DocumentStore> store() { return firebase->documentStore(); }
  void setOnline(bool online) { firebase->embeddedDocumentStore()->setOnline(online); }

  // The cast is not checked at run time. It is valid only while the provider builds an
  // InvoiceTemplateRepositoryImpl.
  std::shared_ptr<InvoiceTemplateRepositoryImpl> repository() {
    return std::static_pointer_cast<InvoiceTemplateRepositoryImpl>(container->read(invoiceTemplateRepositoryProvider));
  }

  // Asks the backend directly, past any state held by the screens. An empty result means the
  // document was never written, which differs from a document without values.
  std::optional<ValueMap> storedSettings() {
    const auto snapshot = blockingWait(store()->doc("businesses/b1/settings/invoice").get());
    if (!snapshot.exists) return std::nullopt;
    return snapshot.data;
  }
  std::optional<QString> scopedKey() { return storage->readString(CacheKeys::invoiceTemplateDefault("b1")); }

  // A router with the application's route table and the template pages, shown at `size`.
  void open(const QString& location, QSize size = QSize(1280, 800)) {
    // Only the first call builds the router and window and uses the size. Later calls navigate
    // inside the same window and ignore that argument.
    if (!router) {
      auto pages = std::make_shared<PageRegistry>();
      registerTemplatePages(*pages, *container);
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
      window->resize(size);
      window->show();
    } else {
      router->go(location);
    }
    // Runs the events already queued. Loading may still go on afterwards, so callers wait for the
    // content they need.
    QApplication::processEvents();
  }

  // Gives null when no router exists or another kind of page is current, so tests can poll it
  // while a navigation is under way.
  template <typename T>
  T* page() const {
    return router ? qobject_cast<T*>(router->currentPage()) : nullptr;
  }

  QString currentUid = QStringLiteral("u1");
  std::shared_ptr<FirebaseService> firebase;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<LocalDatabaseService> database;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<routing::Router> router;
  std::unique_ptr<QWidget> window;
};

}  // namespace zk::test
