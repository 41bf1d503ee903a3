// The inventory screens over the inventory fixture: a provider container
// with the test repository, connectivity, key-value store, file storage and
// form defaults; a router with the inventory pages in a 1280 x 800 window.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "core/connectivity/connectivity_providers.h"
#include "core/providers/service_providers.h"
#include "core/routing/page_registry.h"
#include "core/widgets/snack_bar.h"
#include "features/inventory/inventory_fixture.h"
#include "features/inventory/presentation/inventory_pages.h"
#include "features/inventory/presentation/providers/product_form_provider.h"
#include "platform/backend/storage/embedded_file_storage.h"
#include "platform/routing/router.h"

namespace zk::test {

// SetUp builds in order of need: storage, the container that hands it out, the pages, the router,
// and last the window. Tests reach a screen through open and look widgets up below window, so a
// widget outside that tree is not found.
class InventoryScreensTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    files = std::make_shared<EmbeddedFileStorage>(QDir(path()).filePath("files"));
    storage = std::make_shared<LocalStorageService>(QDir(path()).filePath("documents"));
    runTask(storage->initialize());
    // Written before any page exists. A test that clears this key gets the "No active business
    // context found" message when it saves.
    runTask(storage->writeString("activeBusinessId", QStringLiteral("b1")));
    // The overrides capture these local shared_ptr copies by value, so each lambda shares
    // ownership and does not reach back into the fixture.
    std::shared_ptr<InventoryRepository> repo = repository;
    auto conn = connectivity;
    auto local = storage;
    auto settingsState = settings;
    auto fileStorage = files;
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        override(inventoryRepositoryProvider, [repo](Ref&) { return repo; }),
        override(connectivityServiceProvider, [conn](Ref&) { return conn; }),
        override(localStorageServiceProvider, [local](Ref&) { return local; }),
        override(productFormSettingsProvider, [settingsState](Ref&) { return settingsState; }),
        override(productFormProvider,
                 [repo, fileStorage](Ref&) {
                   ProductFormController::Dependencies d;
                   d.repository = repo;
                   d.userId = QStringLiteral("u1");
                   d.storage = fileStorage;
                   return std::make_shared<ProductFormController>(std::move(d));
                 }),
    });
    registerInventoryPages(pages, *container);
    routing::RouterConfig config;
    // The builder is looked up by name while the routes are being listed, so
    // registerInventoryPages has to fill pages first.
    const auto page = [this](const char* pattern, const char* name) {
      return routing::RouteNode::page(QString::fromLatin1(pattern), QString::fromLatin1(name),
                                      pages.find(QString::fromLatin1(name)));
    };
    // The fixed /inventory/add stands ahead of /inventory/:productId, whose pattern would also fit
    // it with "add" as the id.
    config.routes = {
        routing::RouteNode::page("/dashboard", "dashboard", [](const routing::RouteState&) { return new QWidget; }),
        page("/inventory", "inventory"),
        page("/inventory/add", "addProduct"),
        page("/inventory/:productId/edit", "editProduct"),
        page("/inventory/:productId", "productDetails"),
    };
    // Starting on a blank page lets a test seed products before it opens an inventory screen.
    config.initialLocation = "/dashboard";
    router = std::make_unique<routing::Router>(std::move(config));
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the view a child of window, which then deletes it.
    layout->addWidget(router->view());
    window->resize(1280, 800);
    window->show();
  }
  void TearDown() override {
    // Widgets go first, while the router and container behind their pages still exist; the base
    // fixture goes last.
    window.reset();
    router.reset();
    container.reset();
    InventoryTest::TearDown();
  }

  // Gives null when the page now shown is not a W. The page may still be loading its data.
  template <typename W>
  W* open(const QString& location) {
    router->go(location);
    return qobject_cast<W*>(router->currentPage());
  }
  template <typename W>
  W* find(const QString& name) const {
    return window->findChild<W*>(name);
  }
  // Takes the first W of any name, hidden ones included, so a closed dialog still awaiting
  // deletion can turn up.
  template <typename W>
  W* findTop() const {
    return window->findChild<W*>();
  }
  QStringList snackBars() const {
    QStringList out;
    for (SnackBar* s : window->findChildren<SnackBar*>()) out << s->message();
    return out;
  }
  // Compares whole messages; part of a text does not match.
  bool waitForSnackBar(const QString& text, int ms = 3000) {
    return waitUntil([&] { return snackBars().contains(text); }, ms);
  }
  // For checks that something did not happen, where there is no condition to wait for.
  void settle(int ms = 50) { runEventsFor(ms); }

  std::shared_ptr<EmbeddedFileStorage> files;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<AsyncState<InventorySettings>> settings = std::make_shared<AsyncState<InventorySettings>>();
  std::unique_ptr<ProviderContainer> container;
  PageRegistry pages;
  std::unique_ptr<routing::Router> router;
  std::unique_ptr<QWidget> window;
};

}  // namespace zk::test
