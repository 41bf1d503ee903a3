// Start-up end to end, headless, over the embedded backend in a temporary
// folder: the start-up provider, then the bootstraps the content gate starts,
// up to a ready account session with its heartbeat and the sync manager.
#include "core/providers/app_startup_provider.h"

#include <gtest/gtest.h>

#include "core/app_control/app_control_providers.h"
#include "core/security/session_security_providers.h"
#include "core/security/session_test_support.h"
#include "features/auth/presentation/account_session_bootstrap_provider.h"
#include "platform/async/task_probe.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Wires a container whose document store, local storage and device reader work on real files in
// the temporary folder, while sign-in is a fake that already holds user u1.
class AppStartupTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    // Runs first because the paths made by file() below lie in the folder that the base sets up.
    TempDirTest::SetUp();
    firebase = std::make_shared<FirebaseService>(FirebaseService::Options{file("backend")});
    storage = std::make_shared<LocalStorageService>(file("documents"));
    deviceReader = std::make_shared<LocalDeviceInfoReader>(file("appdata"));
    auth->user = AuthUser{"u1"};
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        override(firebaseServiceProvider, firebase),
        override(authBackendProvider, std::shared_ptr<AuthBackend>(auth)),
        override(localStorageServiceProvider, storage),
        override(deviceInfoReaderProvider, std::shared_ptr<DeviceInfoReader>(deviceReader)),
        override(appCacheCleanupServiceProvider, std::make_shared<AppCacheCleanupService>(file("tmp"))),
        override(crashlyticsServiceProvider, std::make_shared<AppCrashlyticsService>()),
        override(analyticsServiceProvider, std::make_shared<AppAnalyticsService>()),
    });
    // The user is looked up at each call, not captured once, so the store follows a later change
    // of the fake's user. No user gives an empty id.
    firebase->documentStore()->setCurrentUserProvider([this] { return auth->user ? auth->user->uid : QString(); });
  }

  // True only for a finished start-up with a result; loading and failure both give false.
  bool startupDone() { return container->read(appStartupProvider)->state().hasValue(); }

  std::shared_ptr<FirebaseService> firebase;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<LocalDeviceInfoReader> deviceReader;
  std::shared_ptr<test::FakeAuthBackend> auth = std::make_shared<test::FakeAuthBackend>();
  // Declared last and so destroyed first: the container goes before the fixture's own references
  // to the services.
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(AppStartupTest, AReturningUserRunsToAReadySessionWithoutTheNetwork) {
  // The id is read before anything is stored, because the session document and the local session
  // must both name this very device.
  const QString deviceId = blockingWait(deviceReader->deviceInfo()).deviceId;
  ASSERT_FALSE(deviceId.isEmpty());
  blockingWait(firebase->documentStore()->doc("users/u1/sessions/s1").set(
      ValueMap{{"isActive", true}, {"deviceId", deviceId}, {"deviceType", "windows"}}));
  // The local half of the session: user, session and device match the document written above.
  blockingWait(storage->saveAuthSession("u1", "s1", deviceId, "windows"));
  // With the business type stored too, the restored scope needs no profile, and none is written in
  // this test.
  blockingWait(storage->saveBusinessContext("b1", "grocery", "INR", "Shop", "retailer"));

  // The handles returned by listen are held until the test ends, so that the providers stay in use
  // while the event loop runs.
  auto startup = container->listen(appStartupProvider, [](const AsyncValue<AppStartupResult>&) {});
  // Start-up finishes through the event loop, so the test pumps it for up to 5000 ms and stops
  // here if that is not enough.
  ASSERT_TRUE(test::waitUntil([&] { return startupDone(); }, 5000));
  EXPECT_TRUE(storage->isInitialized());
  EXPECT_EQ(container->read(connectivityServiceProvider)->lastState().status, ConnectivityStatus::online);

  // The bootstraps, in the content gate's order.
  auto gateConfig = container->listen(appControlConfigProvider, [](const AppControlConfig&) {});
  auto notifications = container->listen(notificationBootstrapProvider, [](bool) {});
  auto restore = container->listen(accountSessionBootstrapProvider, [](bool) {});
  auto security = container->listen(sessionSecurityBootstrapProvider, [](bool) {});
  auto authenticated = container->listen(authenticatedSessionBootstrapProvider,
                                         [](const std::shared_ptr<AuthenticatedSessionBootstrapper>&) {});
  auto maintenance = container->listen(cacheStartupMaintenanceProvider, [](bool) {});

  auto session = container->read(accountSessionProvider);
  // The bootstraps above only start the work; the session becomes ready some turns of the event
  // loop later.
  ASSERT_TRUE(test::waitUntil([&] { return session->state().isReady(); }, 5000));
  EXPECT_EQ(session->state().scope->businessId, "b1");

  auto sync = container->read(syncManagerProvider);
  ASSERT_TRUE(test::waitUntil([&] { return sync->isRunning(); }, 5000));
  // The ids are user, business and session, taken from what was stored before start-up.
  EXPECT_EQ(sync->runIds(), (SyncRunIds{"u1", "b1", "s1"}));
  const auto sessionDoc = blockingWait(firebase->documentStore()->doc("users/u1/sessions/s1").get());
  // The document was written without this field, so its presence shows that the running session
  // has updated it.
  EXPECT_TRUE(sessionDoc.get("lastActiveAt").isTimestamp());
  EXPECT_FALSE(container->read(appControlConfigProvider).maintenanceModeEnabled);

  // Signing out stops the sync manager again.
  session->markSignedOut();
  // The sync manager reacts to the session change by itself, so its stop is waited for, not
  // expected at once.
  ASSERT_TRUE(test::waitUntil([&] { return !sync->isRunning(); }, 5000));
}

TEST_F(AppStartupTest, StartUpCompletesOfflineAndTheCheckSaysSo) {
  // Must come before the provider is first listened to, so that the connectivity check in start-up
  // already finds the store offline.
  firebase->embeddedDocumentStore()->setOnline(false);
  auto startup = container->listen(appStartupProvider, [](const AsyncValue<AppStartupResult>&) {});
  // Waits for a value, so being offline may not turn start-up into an error.
  ASSERT_TRUE(test::waitUntil([&] { return startupDone(); }, 5000));
  EXPECT_EQ(container->read(connectivityServiceProvider)->lastState(), ConnectivityState::offline());
  // Nobody is signed in locally: no session is restored.
  auto restore = container->listen(accountSessionBootstrapProvider, [](bool) {});
  // Nothing signals that a restore did not happen, so the event loop runs for 100 ms to give a
  // wrong one time to show. The fake still has a user, but no session was saved locally.
  test::runEventsFor(100);
  EXPECT_EQ(container->read(accountSessionProvider)->state().phase, AccountSessionPhase::signedOut);
}

}  // namespace
}  // namespace zk
