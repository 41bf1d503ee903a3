// The help screens against the embedded backend: a signed-in owner of
// business "b1", a local store, a link launcher fake and a switchable network.
#pragma once

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include "core/connectivity/connectivity_platform.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/platform/firebase_service.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/service_providers.h"
#include "core/services/link_launcher.h"
#include "features/help/presentation/screens/help_support_screen.h"
#include "platform/async/task_probe.h"
#include "support/fake_link_launcher.h"
#include "support/test_support.h"

namespace zk::test {

// Shared state for the help tests: SetUp() builds the services and hands them to one
// ProviderContainer, and the screens get only that container. A test steers the outcome through
// the members, setting online or the answers in links, and then reads storage, links or the
// container's state to see what happened.
class HelpScreenTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // A derived fixture can open this same "backend" folder through adminStore() to seed or read
    // the documents the screens work on.
    firebase = std::make_shared<FirebaseService>(FirebaseService::Options{file("backend")});
    firebase->documentStore()->setCurrentUserProvider([] { return QStringLiteral("u1"); });
    storage = std::make_shared<LocalStorageService>(file("documents"));
    blockingWait(storage->initialize());
    blockingWait(storage->writeString(QStringLiteral("activeBusinessId"), QStringLiteral("b1")));
    links = std::make_shared<FakeLinkLauncher>();
    // Reads the member on each call, so a test can flip online in the middle of a run and both the
    // network reader and the reachability checker follow.
    auto reachable = [this] { return online; };
    network = std::make_shared<NetworkStatusService>(
        std::make_shared<ConnectivityService>(std::make_shared<EmbeddedBackendNetworkReader>(reachable),
                                              std::make_shared<EmbeddedBackendReachabilityChecker>(reachable)));
    std::vector<Override> overrides{
        override(firebaseServiceProvider, firebase),
        override(localStorageServiceProvider, storage),
        override(linkLauncherProvider, std::shared_ptr<LinkLauncher>(links)),
        override(networkStatusServiceProvider, network),
    };
    // The extras have to join the list before the container is built from it, since the list is
    // moved into the container. SetUp() runs after construction, so the virtual call reaches a
    // derived fixture.
    for (auto& extra : extraOverrides()) overrides.push_back(std::move(extra));
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    blockingWait(firebase->documentStore()->doc("businesses/b1").set(
        ValueMap{{"businessId", "b1"}, {"ownerUid", "u1"}, {"businessName", "Asha Stores"}}));
    container->read(accountSessionProvider)
        ->restoreReady(QStringLiteral("u1"), QStringLiteral("s1"), QStringLiteral("b1"), QStringLiteral("kirana"),
                       QStringLiteral("retailer"));
  }
  // What a fixture built on this one replaces besides.
  virtual std::vector<Override> extraOverrides() { return {}; }
  // The screen was built with a reference to the container, so it has to go first.
  void TearDown() override {
    screen.reset();
    container.reset();
  }

  HelpSupportScreen& openHub() {
    screen = std::make_unique<HelpSupportScreen>(*container);
    screen->resize(1280, 800);
    screen->show();
    return static_cast<HelpSupportScreen&>(*screen);
  }
  // Returns the first visible match among all top-level windows, so a dialog with a window of its
  // own is found too. The result is null when nothing matches or the match is hidden, which lets
  // tests use it for both presence and absence.
  template <typename T = QWidget>
  T* find(const char* name) {
    // Widgets added to a shown page appear with the next pass of the event loop.
    QCoreApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets())
      for (T* w : top->findChildren<T*>(QString::fromLatin1(name)))
        if (w->isVisible()) return w;
    return nullptr;
  }
  QStringList labelsOf(QWidget* root) {
    QStringList texts;
    for (auto* l : root->findChildren<QLabel*>()) texts << l->text();
    return texts;
  }

  std::shared_ptr<FirebaseService> firebase;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<FakeLinkLauncher> links;
  std::shared_ptr<NetworkStatusService> network;
  bool online = true;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QWidget> screen;
};

}  // namespace zk::test
