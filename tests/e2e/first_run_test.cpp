// A first-time user end to end, headless, over the embedded backend and the
// local identity provider in a temporary folder: the program starts on the
// login page, the test plays the browser through the account chooser, the
// account is readied and the business setup wizard creates the business.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTest>

#include "app_pages.h"
#include "app.h"
#include "core/analytics/analytics_providers.h"
#include "core/crash/crash_providers.h"
#include "core/app_control/app_control_providers.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/app_startup_provider.h"
#include "core/routing/provider_app_environment.h"
#include "features/auth/data/auth_providers.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "features/business_setup/presentation/screens/business_setup_screen.h"
#include "features/business_setup/presentation/widgets/business_info_step.h"
#include "features/business_setup/presentation/widgets/complete_step.h"
#include "core/widgets/custom_dropdown_field.h"
#include "features/business_setup/presentation/widgets/tax_details_step.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/task_probe.h"
#include "platform/routing/router.h"
#include "support/loopback_browser.h"
#include "support/test_support.h"

namespace zk {
namespace {

// Drives the whole program through sign-in, business setup, restart and logout. The backend, local
// storage and database are made once per test and shared, while start() rebuilds the container,
// environment and window over them. Sign-in addresses go to a scripted browser instead of a real
// one. The steps run in order: the sign-in needs the login page, the wizard step needs the
// wizard's page, and the final check reads what both left in the store. An ASSERT inside a helper
// ends only that helper, so the tests ask HasFatalFailure() before going on.
class FirstRunTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    firebase = std::make_shared<FirebaseService>(FirebaseService::Options{file("backend")});
    storage = std::make_shared<LocalStorageService>(file("documents"));
    database = std::make_shared<LocalDatabaseService>(file("database"));
    // The callback is kept in oauth_ for the life of the fixture, so it holds the backend weakly
    // and does not prolong its life. It dereferences lock() directly and so may run only while
    // `firebase` is held.
    std::weak_ptr<FirebaseService> backend = firebase;
    WindowsGoogleOAuthService::Options oauth;
    oauth.settings = [backend] { return backend.lock()->identityProviderSettings(); };
    oauth.openUrl = [this](const QUrl& url, WindowsGoogleOAuthService::LaunchMode) {
      opened = url;
      // Read at the moment of the call, through `this`, so a test can switch from creating an
      // account to choosing the existing one after SetUp has run.
      if (returning)
        browser.chooseAccountAndReturn(url);
      else
        browser.createAccountAndReturn(url, QStringLiteral("Asha Rao"), QStringLiteral("asha@example.in"));
      return true;
    };
    // Kept as a member because each start() builds a new sign-in service from it; it must be set
    // before the first start() below.
    oauth_ = oauth;
    start();
  }

  // The program over the same folders, as after a restart. `when`: the program itself starts the
  // environment only after the window's first frame (main.cpp).
  void start(ProviderAppEnvironment::Start when = ProviderAppEnvironment::Start::now) {
    // Taken down from the top: the window holds a raw pointer to the environment, and the
    // environment was built on a reference to the container. Another order would leave one of them
    // pointing at a destroyed object.
    window.reset();
    environment.reset();
    container.reset();
    // The first three overrides pass the same shared objects at every start, so what they hold
    // outlives a restart. The others are made afresh, but over the same folders of the test.
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        override(firebaseServiceProvider, firebase),
        override(localStorageServiceProvider, storage),
        override(localDatabaseServiceProvider, database),
        override(deviceInfoReaderProvider,
                 std::shared_ptr<DeviceInfoReader>(std::make_shared<LocalDeviceInfoReader>(file("appdata")))),
        override(appCacheCleanupServiceProvider, std::make_shared<AppCacheCleanupService>(file("tmp"))),
        override(crashlyticsServiceProvider, std::make_shared<AppCrashlyticsService>()),
        override(analyticsServiceProvider, std::make_shared<AppAnalyticsService>()),
        override(windowsGoogleOAuthServiceProvider, std::make_shared<const WindowsGoogleOAuthService>(oauth_)),
    });
    environment = std::make_unique<ProviderAppEnvironment>(*container, buildAppPages(*container), when);
    window = std::make_unique<ZorviKavroApp>(environment.get());
    window->resize(1280, 800);
    window->show();
  }

  // The same order as in start(), and before the base class, whose temporary folder these objects
  // work in.
  void TearDown() override {
    window.reset();
    environment.reset();
    container.reset();
    TempDirTest::TearDown();
  }

  // Gives an empty string while there is no router, so a wait that polls it just goes on.
  QString location() const { return window->router() ? window->router()->currentLocation() : QString(); }
  // Waits for an exact match of the route and returns false on timeout instead of failing, so the
  // caller chooses ASSERT or EXPECT and prints where the program stands.
  bool reaches(const QString& where, int ms = 10000) {
    return test::waitUntil([&] { return location() == where; }, ms);
  }

  // Login page to the wizard, through the browser.
  void signInToTheWizard() {
    ASSERT_TRUE(reaches("/login")) << location().toStdString();
    auto* login = window->findChild<LoginScreen*>();
    ASSERT_NE(login, nullptr);
    // Not waited for here: the sign-in needs the browser's return, so it is started and the wait
    // below watches for its result.
    fireAndForget(login->continueWithGoogle());
    // The browser's page is checked before the route, which tells a failed return from the browser
    // apart from a failure to ready the account afterwards.
    ASSERT_TRUE(test::waitUntil([&] { return browser.page.contains("Login successful"); }, 15000));
    EXPECT_EQ(browser.pageStatus, 200);
    ASSERT_TRUE(reaches("/business-setup")) << location().toStdString();
  }

  // A blank white image encoded as PNG in memory. The buffer writes straight into `bytes`, which
  // therefore holds the whole picture once save() returns.
  static QByteArray drawnSignature() {
    QImage image(300, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }

  // The person fills in the three steps and presses "Go to Dashboard".
  void completeTheWizard(const QString& businessType) {
    auto* wizard = window->findChild<BusinessSetupScreen*>();
    ASSERT_NE(wizard, nullptr);
    BusinessInfoStep* info = wizard->businessInfoStep();
    info->businessNameField()->setText(QStringLiteral("Asha Stores"));
    // The same string picks the card here and is later compared with the stored businessType, so
    // it must be a type the step has a card for.
    QTest::mouseClick(info->businessTypeCard(businessType), Qt::LeftButton);
    info->categoryField()->chooseItem(QStringLiteral("kirana"));
    info->phoneField()->setText(QStringLiteral("9876543210"));
    info->addressField()->setText(QStringLiteral("4 MG Road"));
    info->cityField()->setText(QStringLiteral("Pune"));
    info->stateField()->chooseItem(QStringLiteral("Maharashtra"));
    info->pincodeField()->setText(QStringLiteral("411001"));
    info->upiIdField()->setText(QStringLiteral("asha@okaxis"));
    // Saved before the step is left; expectTheBusinessIsReady later wants a non-empty
    // signatureUrl.
    ASSERT_TRUE(wizard->saveSignature(drawnSignature()));
    ASSERT_TRUE(wizard->saveAndContinue());
    QTest::mouseClick(wizard->taxDetailsStep()->yesOption(), Qt::LeftButton);
    wizard->taxDetailsStep()->gstNumberField()->setText(QStringLiteral("27AAPFU0939F1ZV"));
    ASSERT_TRUE(wizard->saveAndContinue());
    // A click returns no result, so success shows only in the arrival on the dashboard.
    wizard->completeStep()->submitButton()->click();
    expectSettledOnTheDashboard();
  }

  // Follows the ids from the signed-in user to the user document and on to the business, then
  // checks that the session and the local storage name the same business.
  void expectTheBusinessIsReady(const QString& businessType) {
    const auto user = container->read(firebaseAuthProvider)->currentUser();
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->email, QStringLiteral("asha@example.in"));
    auto store = firebase->documentStore();
    const auto userDoc = blockingWait(store->doc("users/" + user->uid).get());
    EXPECT_TRUE(userDoc.get("isBusinessProfileCompleted").toBool());
    const QString businessId = userDoc.get("activeBusinessId").toString();
    // Fatal, because the id becomes part of the document paths read below.
    ASSERT_FALSE(businessId.isEmpty());
    const auto business = blockingWait(store->doc("businesses/" + businessId).get());
    EXPECT_EQ(business.get("businessName").toString(), QStringLiteral("Asha Stores"));
    EXPECT_EQ(business.get("businessType").toString(), businessType);
    EXPECT_EQ(business.get("gstNumber").toString(), QStringLiteral("27AAPFU0939F1ZV"));
    EXPECT_EQ(business.get("ownerUid").toString(), user->uid);
    EXPECT_TRUE(business.get("signatureUrl").toString().size() > 0);
    // No marketplace card before the wholesaler asks for approval.
    EXPECT_FALSE(blockingWait(store->doc("marketplace_businesses/" + businessId).get()).exists);

    const AccountSessionState session = container->read(accountSessionProvider)->state();
    // Fatal, because `scope` is dereferenced on the next lines.
    ASSERT_TRUE(session.isReady());
    EXPECT_EQ(session.scope->businessId, businessId);
    EXPECT_EQ(session.scope->businessType, businessType);
    EXPECT_EQ(storage->activeBusinessId(), businessId);
    // One active session of this device type.
    const auto sessions = blockingWait(store->collection("users/" + user->uid + "/sessions").get());
    // Counts active sessions, not documents: one ended and one active session still give 1, while
    // two active ones fail.
    int active = 0;
    for (const auto& doc : sessions.docs) active += doc.get("isActive").toBool() ? 1 : 0;
    EXPECT_EQ(active, 1);
  }

  void expectSettledOnTheDashboard() {
    ASSERT_TRUE(reaches("/dashboard", 20000)) << location().toStdString();
    // Reaching the route once is not enough. The pause gives a late redirect time to happen, and
    // the route is then compared again.
    QTest::qWait(300);
    EXPECT_EQ(location(), QStringLiteral("/dashboard"));
    // Exactly one router view may exist; a second one left in the window fails here.
    EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("routerView")).size(), 1);
    auto* shell = window->findChild<QWidget*>(QStringLiteral("mainNavigationShell"));
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->isVisible());
  }

  bool returning = false;
  WindowsGoogleOAuthService::Options oauth_;
  std::shared_ptr<FirebaseService> firebase;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<LocalDatabaseService> database;
  test::LoopbackBrowser browser;
  QUrl opened;
  // Declared in the order they depend on each other, so plain destruction, which runs backwards,
  // also removes the window first.
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<ProviderAppEnvironment> environment;
  std::unique_ptr<ZorviKavroApp> window;
};

// In the program's own order the window is shown first and the providers start after its first
// frame: until then nothing of the start-up, the account or the shell has been made.
TEST_F(FirstRunTest, TheProgramsOrderStartsTheProvidersAfterTheFirstFrame) {
  // SetUp has already started the program at once. This replaces it with a new container in which
  // no provider has been made yet.
  start(ProviderAppEnvironment::Start::onStart);
  EXPECT_EQ(environment->startup()->phase(), StartupStatus::Phase::loading);
  // contains() only asks; reading a provider here would make the very thing that must not exist
  // yet.
  for (const ProviderBase* made : std::initializer_list<const ProviderBase*>{
           &appStartupProvider, &featureFlagsProvider, &accountSessionProvider, &firebaseAuthProvider})
    EXPECT_FALSE(container->contains(*made)) << made->name().toStdString();
  bool started = false;
  // A limit no wait reaches: only the window's own frame starts them.
  runAfterFirstFrame(
      *window,
      [&] {
        started = true;
        environment->start();
      },
      std::chrono::hours(1));
  // No events have been processed since the call above, so true here would mean the callback ran
  // at once instead of after a frame.
  EXPECT_FALSE(started);
  // Thirty seconds is far below the one-hour limit, so a pass can come only from the frame.
  ASSERT_TRUE(test::waitUntil([&] { return started; }, 30000));
  EXPECT_TRUE(container->contains(appStartupProvider));
  EXPECT_TRUE(reaches("/login")) << location().toStdString();
}

TEST_F(FirstRunTest, ARetailerSignsInThroughTheBrowserAndSetsUpTheBusiness) {
  signInToTheWizard();
  if (HasFatalFailure()) return;
  completeTheWizard(QStringLiteral("retailer"));
  if (HasFatalFailure()) return;
  expectTheBusinessIsReady(QStringLiteral("retailer"));
  // The next start opens the dashboard without the browser.
  start();
  expectSettledOnTheDashboard();
}

TEST_F(FirstRunTest, AWholesalerRestartedInTheMiddleOfSetupStillReachesTheDashboard) {
  signInToTheWizard();
  if (HasFatalFailure()) return;
  // The program is closed before the business exists and started again: it
  // opens the wizard with the account session signed out.
  start();
  // No sign-in is made after the restart: the wizard must come up from what the shared services
  // kept.
  ASSERT_TRUE(reaches("/business-setup")) << location().toStdString();
  completeTheWizard(QStringLiteral("wholesaler"));
  if (HasFatalFailure()) return;
  expectTheBusinessIsReady(QStringLiteral("wholesaler"));
}

TEST_F(FirstRunTest, AfterLogoutTheSameAccountSignsStraightBackIntoItsBusiness) {
  signInToTheWizard();
  if (HasFatalFailure()) return;
  completeTheWizard(QStringLiteral("retailer"));
  if (HasFatalFailure()) return;
  // Started without waiting; the arrival on the login page shows that the logout took effect.
  fireAndForget(container->read(logoutControllerProvider)->call());
  ASSERT_TRUE(reaches("/login")) << location().toStdString();

  returning = true;
  // The page still holds "Login successful" from the first sign-in; left there, the wait below
  // would pass before the browser had returned.
  browser.page.clear();
  auto* login = window->findChild<LoginScreen*>();
  ASSERT_NE(login, nullptr);
  fireAndForget(login->continueWithGoogle());
  ASSERT_TRUE(test::waitUntil([&] { return browser.page.contains("Login successful"); }, 15000));
  // Straight to the dashboard: the wizard is not filled in again.
  expectSettledOnTheDashboard();
  if (HasFatalFailure()) return;
  // Also shows that the second sign-in leaves one active session, not two.
  expectTheBusinessIsReady(QStringLiteral("retailer"));
}

}  // namespace
}  // namespace zk
