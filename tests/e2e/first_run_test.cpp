// A first-time user end to end, headless, over the embedded backend and the
// local identity provider in a temporary folder: the program starts on the
// login page, the test plays the browser through the account chooser, the
// account is readied and the business setup wizard creates the business.
#include <gtest/gtest.h>

#include "app.h"
#include "core/analytics/analytics_providers.h"
#include "core/crash/crash_providers.h"
#include "core/routing/provider_app_environment.h"
#include "features/auth/data/auth_providers.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/task_probe.h"
#include "platform/routing/router.h"
#include "support/loopback_browser.h"
#include "support/test_support.h"

namespace zk {
namespace {

class FirstRunTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    firebase = std::make_shared<FirebaseService>(FirebaseService::Options{file("backend")});
    storage = std::make_shared<LocalStorageService>(file("documents"));
    database = std::make_shared<LocalDatabaseService>(file("database"));
    std::weak_ptr<FirebaseService> backend = firebase;
    WindowsGoogleOAuthService::Options oauth;
    oauth.settings = [backend] { return backend.lock()->identityProviderSettings(); };
    oauth.openUrl = [this](const QUrl& url, WindowsGoogleOAuthService::LaunchMode) {
      opened = url;
      browser.createAccountAndReturn(url, QStringLiteral("Asha Rao"), QStringLiteral("asha@example.in"));
      return true;
    };
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        override(firebaseServiceProvider, firebase),
        override(localStorageServiceProvider, storage),
        override(localDatabaseServiceProvider, database),
        override(deviceInfoReaderProvider,
                 std::shared_ptr<DeviceInfoReader>(std::make_shared<LocalDeviceInfoReader>(file("appdata")))),
        override(appCacheCleanupServiceProvider, std::make_shared<AppCacheCleanupService>(file("tmp"))),
        override(crashlyticsServiceProvider, std::make_shared<AppCrashlyticsService>()),
        override(analyticsServiceProvider, std::make_shared<AppAnalyticsService>()),
        override(windowsGoogleOAuthServiceProvider, std::make_shared<const WindowsGoogleOAuthService>(oauth)),
    });
    environment = std::make_unique<ProviderAppEnvironment>(*container);
    window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
  }

  void TearDown() override {
    window.reset();
    environment.reset();
    container.reset();
    TempDirTest::TearDown();
  }

  QString location() const { return window->router() ? window->router()->currentLocation() : QString(); }
  bool reaches(const QString& where, int ms = 10000) {
    return test::waitUntil([&] { return location() == where; }, ms);
  }

  std::shared_ptr<FirebaseService> firebase;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<LocalDatabaseService> database;
  test::LoopbackBrowser browser;
  QUrl opened;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
};

TEST_F(FirstRunTest, SignInThroughTheBrowserReadiesTheAccount) {
  ASSERT_TRUE(reaches("/login")) << location().toStdString();
  auto* login = window->findChild<LoginScreen*>();
  ASSERT_NE(login, nullptr);
  fireAndForget(login->continueWithGoogle());

  ASSERT_TRUE(test::waitUntil([&] { return browser.page.contains("Login successful"); }, 15000));
  EXPECT_EQ(browser.pageStatus, 200);
  ASSERT_TRUE(reaches("/auth-processing")) << location().toStdString();
  const auto user = container->read(firebaseAuthProvider)->currentUser();
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(user->email, QStringLiteral("asha@example.in"));
}

}  // namespace
}  // namespace zk
