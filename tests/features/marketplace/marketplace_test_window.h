// A window over one program with the order and the retailer's marketplace
// pages on the route table, and a fixed position for the directory.
#pragma once

#include "features/marketplace/data/services/marketplace_location_service.h"
#include "features/marketplace/presentation/marketplace_buyer_pages.h"
#include "features/orders/orders_test_world.h"

namespace zk::test {

class PuneLocation : public MarketplaceLocationService {
 public:
  QCoro::Task<MarketplaceLocationResult> readPassiveLocation() const override {
    MarketplaceLocationResult r;
    r.location = MarketplaceLocation{18.52, 73.85};
    co_return r;
  }
};

class MarketWindow {
 public:
  MarketWindow(ProgramInstance& app, const QString& initial, int width = 1280, int height = 800) {
    auto registry = std::make_shared<PageRegistry>();
    registerOrdersPages(*registry, *app.container);
    registerMarketplaceBuyerPages(*registry, *app.container);
    AppRouteEnvironment env;
    env.pages = registry;
    env.guards.marketplaceEnabled = true;
    routing::RouterConfig config;
    config.routes = AppRouter::routes(env);
    config.initialLocation = initial;
    router = std::make_unique<routing::Router>(std::move(config));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router->view());
    window.resize(width, height);
    window.show();
    QApplication::processEvents();
  }
  ~MarketWindow() {
    for (QWidget* w : window.findChildren<ModalOverlay*>()) delete w;
  }
  template <typename T>
  T* find(const QString& name = {}) const {
    return window.findChild<T*>(name);
  }
  ModalOverlay* overlay() const { return ModalOverlay::topOverlay(&window); }
  QString location() const { return router->currentLocation(); }
  void shoot(const QString& name) {
    QTest::qWait(300);
    QDir().mkpath(QStringLiteral("/tmp/market_shots"));
    window.grab().save(QStringLiteral("/tmp/market_shots/") + name + QStringLiteral(".png"));
  }
  QWidget window;
  std::unique_ptr<routing::Router> router;
};


}  // namespace zk::test
