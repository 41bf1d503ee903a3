// One copy of the program's window with the order and the wholesaler's
// marketplace pages on the route table.
#pragma once

#include <QDir>
#include <QLabel>

#include "features/marketplace/presentation/marketplace_seller_pages.h"
#include "features/orders/orders_test_world.h"

namespace zk::test {

class SellerWindow {
 public:
  SellerWindow(ProgramInstance& app, const QString& initial, int width = 1280, int height = 800) {
    auto registry = std::make_shared<PageRegistry>();
    registerOrdersPages(*registry, *app.container);
    registerMarketplaceSellerPages(*registry, *app.container);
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
  ~SellerWindow() {
    for (QWidget* w : window.findChildren<ModalOverlay*>()) delete w;
  }
  template <typename T>
  T* find(const QString& name) const {
    return window.findChild<T*>(name);
  }
  bool waitFor(const QString& name) {
    return waitUntil([&] { return window.findChild<QWidget*>(name) != nullptr; }, 5000);
  }
  QString textOf(const QString& name) const {
    auto* l = find<QLabel>(name);
    return l ? l->text() : QStringLiteral("<none>");
  }
  // Saves the window as a picture for a person to look at.
  void shoot(const QString& name) {
    QTest::qWait(250);
    QDir().mkpath(QStringLiteral("/tmp/seller_shots"));
    window.grab().save(QStringLiteral("/tmp/seller_shots/") + name + QStringLiteral(".png"));
  }

  QWidget window;
  std::unique_ptr<routing::Router> router;
};

}  // namespace zk::test
