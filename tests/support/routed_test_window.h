// One copy of the program's window in a test: the route table of the pages
// the test registers, shown at a given size, with lookups by name and
// pictures for a person to look at.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "core/routing/app_router.h"
#include "core/widgets/modal_overlay.h"
#include "platform/routing/router.h"
#include "support/program_instance.h"
#include "support/screenshots.h"

namespace zk::test {

class RoutedTestWindow {
 public:
  using PageRegistration = std::function<void(PageRegistry&, ProviderContainer&)>;

  // shoot() names its pictures `shotsPrefix` + the name, in the review folder (screenshotFolder()).
  RoutedTestWindow(ProgramInstance& app, const QString& initial, const std::vector<PageRegistration>& pages,
                   QString shotsPrefix, int width, int height)
      : shots_(std::move(shotsPrefix)) {
    auto registry = std::make_shared<PageRegistry>();
    for (const PageRegistration& add : pages) add(*registry, *app.container);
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
  ~RoutedTestWindow() {
    for (QWidget* w : window.findChildren<ModalOverlay*>()) delete w;
  }
  RoutedTestWindow(const RoutedTestWindow&) = delete;
  RoutedTestWindow& operator=(const RoutedTestWindow&) = delete;

  template <typename T>
  T* find(const QString& name = {}) const {
    return window.findChild<T*>(name);
  }
  bool waitFor(const QString& name) {
    return waitUntil([&] { return window.findChild<QWidget*>(name) != nullptr; }, 5000);
  }
  ModalOverlay* overlay() const { return ModalOverlay::topOverlay(&window); }
  QString location() const { return router->currentLocation(); }
  // Saves the window as <review folder>/<prefix><name>.png once the layouts have settled.
  void shoot(const QString& name) {
    QTest::qWait(250);
    window.grab().save(shotPath(name));
  }
  QString shotPath(const QString& name) const {
    return QDir(screenshotFolder()).filePath(shots_ + name + QStringLiteral(".png"));
  }

  QWidget window;
  std::unique_ptr<routing::Router> router;

 private:
  QString shots_;
};

}  // namespace zk::test
