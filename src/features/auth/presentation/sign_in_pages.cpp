/*
 * Turns the services of the provider container into the callbacks that the login, account
 * processing and business setup screens work through. Each builder returns a lambda that makes a
 * fresh screen per call: it fills the dependencies, creates the screen and then puts it into the
 * handle that the navigation callbacks share. Most callbacks hold their service weakly and skip
 * its work once it is gone. The lambdas capture the container by reference, so it has to outlive
 * the builders.
 */
#include "features/auth/presentation/sign_in_pages.h"

#include <QDir>
#include <QPointer>

#include "core/connectivity/connectivity_providers.h"
#include "core/security/session_security_providers.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/snack_bar.h"
#include "features/auth/data/auth_providers.h"
#include "core/services/app_cache_cleanup_service.h"
#include "core/services/image_upload_compressor.h"
#include "features/auth/presentation/screens/auth_processing_screen.h"
#include "features/business_setup/presentation/screens/business_setup_screen.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "core/analytics/analytics_providers.h"
#include "core/crash/crash_providers.h"
#include "platform/routing/router.h"

#ifndef ZK_TERMS_OF_SERVICE_URL
// A build may define this itself; it must be a plain quoted literal, because QStringLiteral below
// accepts nothing else.
#define ZK_TERMS_OF_SERVICE_URL "https://zorvikavro.in/terms"
#endif
#ifndef ZK_PRIVACY_POLICY_URL
#define ZK_PRIVACY_POLICY_URL "https://zorvikavro.in/privacy"
#endif

namespace zk {

namespace {

// Navigation and snack bars from a page that may be gone by the time they run.
struct PageHandle {
  // The callbacks are made before the screen exists, so they share one heap-held QPointer that is
  // filled after construction. Until then, and again once the widget is destroyed, it is null and
  // the callbacks do nothing; a screen that navigates from its own constructor would therefore go
  // nowhere.
  std::shared_ptr<QPointer<QWidget>> page = std::make_shared<QPointer<QWidget>>();

  // The lambda copies the shared pointer and not the handle, which is a local of the builder and
  // gone when the route is used. The router is looked up at call time, when the page has its place
  // in the window; without a router the call is dropped.
  std::function<void(const QString&)> go() const {
    return [page = page](const QString& route) {
      if (!*page) return;
      if (auto* router = routing::Router::of(*page)) router->go(route);
    };
  }
  std::function<void(const QString&)> push() const {
    return [page = page](const QString& route) {
      if (!*page) return;
      if (auto* router = routing::Router::of(*page)) router->push(route);
    };
  }
  // The colours are read when the message is shown, not when the page is built.
  std::function<void(const QString&, bool)> snackBar() const {
    return [page = page](const QString& message, bool isError) {
      if (!*page) return;
      const auto& scheme = appColorScheme();
      showSnackBar(*page, message, isError ? scheme.error : scheme.snackBarBackground);
    };
  }
};

// Reports are started without being awaited, so a screen in the middle of handling an error is not
// held up by the reporting.
std::function<void(std::exception_ptr, const QString&)> errorRecorder(ProviderContainer& container) {
  std::weak_ptr<AppCrashlyticsService> crash = container.read(crashlyticsServiceProvider);
  return [crash](std::exception_ptr error, const QString& reason) {
    if (auto live = crash.lock()) fireAndForget(live->recordError(error, QString(), reason), QStringLiteral("Error report"));
  };
}

}  // namespace

// Asks the service again on each call and keeps no answer. A service that is gone counts as
// online, so its absence alone does not turn an attempt away as offline.
std::function<QCoro::Task<bool>()> onlineCheck(ProviderContainer& container) {
  std::weak_ptr<ConnectivityService> connectivity = container.read(connectivityServiceProvider);
  return [connectivity]() -> QCoro::Task<bool> {
    auto live = connectivity.lock();
    if (!live) co_return true;
    // The local shared pointer keeps the service alive while the check is suspended.
    const bool online = co_await live->isOnline();
    co_return online;
  };
}

routing::PageBuilder loginPageBuilder(ProviderContainer& container) {
  return [&container](const routing::RouteState&) -> QWidget* {
    // Handle and dependencies are new for each call, so callbacks of an earlier login screen
    // cannot reach a later one.
    PageHandle handle;
    LoginScreen::Dependencies deps;
    deps.repository = container.read(authRepositoryProvider);
    deps.accountSession = container.read(signInAccountSessionProvider);
    deps.isOnline = onlineCheck(container);
    std::weak_ptr<SessionSecurityService> security = container.read(sessionSecurityServiceProvider);
    std::weak_ptr<SyncManager> sync = container.read(syncManagerProvider);
    // The stops run one after the other: sync is asked to stop once session security has finished
    // stopping. A service that no longer exists is passed over.
    deps.stopPreviousAccount = [security, sync]() -> QCoro::Task<void> {
      if (auto live = security.lock()) co_await live->stop();
      if (auto live = sync.lock()) co_await live->stop();
    };
    deps.go = handle.go();
    deps.showSnackBar = handle.snackBar();
    std::weak_ptr<AppAnalyticsService> analytics = container.read(analyticsServiceProvider);
    std::weak_ptr<AppCrashlyticsService> crash = container.read(crashlyticsServiceProvider);
    deps.logEvent = [analytics](const QString& event) {
      if (auto live = analytics.lock()) fireAndForget(live->logEvent(event), QStringLiteral("Analytics event"));
    };
    // The user id is set before the login event is logged. A sign-in without a user passes nullopt
    // on unchanged rather than skipping the calls.
    deps.signedIn = [analytics, crash](std::optional<QString> userId) -> QCoro::Task<void> {
      if (auto live = analytics.lock()) {
        co_await live->setUserId(userId);
        co_await live->logLoginSuccess();
      }
      if (auto live = crash.lock()) co_await live->setUserId(userId);
    };
    deps.recordError = errorRecorder(container);
    deps.termsOfServiceUrl = QUrl(QStringLiteral(ZK_TERMS_OF_SERVICE_URL));
    deps.privacyPolicyUrl = QUrl(QStringLiteral(ZK_PRIVACY_POLICY_URL));
    // The screen is created without a parent, so the caller of the builder has to take it over.
    auto* screen = new LoginScreen(std::move(deps));
    *handle.page = screen;
    return screen;
  };
}

routing::PageBuilder authProcessingPageBuilder(ProviderContainer& container) {
  return [&container](const routing::RouteState&) -> QWidget* {
    PageHandle handle;
    AuthProcessingScreen::Dependencies deps;
    deps.controller = makeAuthProcessingController(container);
    deps.logout = container.read(logoutControllerProvider);
    deps.go = handle.go();
    std::weak_ptr<AppAnalyticsService> analytics = container.read(analyticsServiceProvider);
    std::weak_ptr<AppCrashlyticsService> crash = container.read(crashlyticsServiceProvider);
    std::weak_ptr<AuthBackend> auth = container.read(firebaseAuthProvider);
    std::weak_ptr<LocalStorageService> storage = container.read(localStorageServiceProvider);
    std::weak_ptr<SessionSecurityService> security = container.read(sessionSecurityServiceProvider);
    // Gives analytics and crash reporting the identity of the account and starts session security
    // last. That is the same service the login screen's stopPreviousAccount stops, so the two
    // callbacks form a pair across a change of account.
    deps.prepareSignedInServices = [analytics, crash, auth, storage, security]() -> QCoro::Task<void> {
      auto liveAuth = auth.lock();
      auto liveStorage = storage.lock();
      // User and business values are read before the first await, so both reporting services
      // receive the same snapshot even if the stored values change in between. A missing service
      // and a missing user both give nullopt.
      const std::optional<QString> uid =
          liveAuth && liveAuth->currentUser() ? std::optional<QString>(liveAuth->currentUser()->uid) : std::nullopt;
      const std::optional<QString> type = liveStorage ? liveStorage->businessType() : std::nullopt;
      const std::optional<QString> category = liveStorage ? liveStorage->businessCategory() : std::nullopt;
      const QString businessId = liveStorage ? liveStorage->activeBusinessId().value_or(QString()) : QString();
      if (auto live = analytics.lock()) {
        co_await live->setUserId(uid);
        co_await live->setUserProperties(type, category);
      }
      if (auto live = crash.lock()) {
        co_await live->setUserId(uid);
        // Crash keys receive an empty string for a missing business type, while the analytics
        // properties above keep the difference between missing and empty.
        co_await live->setCustomKeys(businessId, type.value_or(QString()), QStringLiteral("windows"));
      }
      if (auto live = security.lock()) co_await live->start();
    };
    std::weak_ptr<AppCrashlyticsService> reports = container.read(crashlyticsServiceProvider);
    // The recorder takes an exception, so the plain message is wrapped in an AppException without
    // being thrown.
    deps.recordNonFatal = [reports](const QString& message, const QString& reason) {
      if (auto live = reports.lock())
        fireAndForget(live->recordError(std::make_exception_ptr(AppException(message)), QString(), reason),
                      QStringLiteral("Error report"));
    };
    auto* screen = new AuthProcessingScreen(std::move(deps));
    *handle.page = screen;
    return screen;
  };
}

routing::PageBuilder businessSetupPageBuilder(ProviderContainer& container) {
  return [&container](const routing::RouteState&) -> QWidget* {
    PageHandle handle;
    BusinessSetupScreen::Dependencies deps;
    deps.controller = makeBusinessSetupController(container);
    // Read once while the page is built; the screen is not told here of a later change of user.
    deps.signedInUser = container.read(firebaseAuthProvider)->currentUser();
    deps.isOnline = onlineCheck(container);
    deps.go = handle.go();
    deps.push = handle.push();
    // The path is taken by value so that the coroutine owns it for as long as the compression
    // runs. Only the bytes of the result are passed on.
    deps.compressImage = [](QString filePath) -> QCoro::Task<QByteArray> {
      const CompressedUploadImage image = co_await ImageUploadCompressor::compressFile(filePath);
      co_return image.bytes;
    };
    auto logout = container.read(logoutControllerProvider);
    std::weak_ptr<LogoutController> weakLogout = logout;
    // Without a logout controller the answer is "no drafts", and the logout below then does
    // nothing either.
    deps.hasLocalDrafts = [weakLogout]() -> QCoro::Task<bool> {
      auto live = weakLogout.lock();
      if (!live) co_return false;
      const bool any = co_await live->hasLocalDrafts();
      co_return any;
    };
    deps.logout = [weakLogout]() -> QCoro::Task<void> {
      if (auto live = weakLogout.lock()) co_await live->call();
    };
    std::weak_ptr<AppAnalyticsService> analytics = container.read(analyticsServiceProvider);
    deps.logEvent = [analytics](const QString& event, const QVariantMap& parameters) {
      auto live = analytics.lock();
      if (!live) return;
      ValueMap values;
      // Every value is sent as text: the number 3 arrives as "3", and a variant with no string
      // form, such as a nested map, as an empty string.
      for (auto it = parameters.begin(); it != parameters.end(); ++it) values.insert(it.key(), Value(it.value().toString()));
      fireAndForget(live->logEvent(event, values), QStringLiteral("Analytics event"));
    };
    std::weak_ptr<AppCrashlyticsService> crash = container.read(crashlyticsServiceProvider);
    // The two updates are independent and not awaited; if one service is gone, the other is still
    // brought up to date.
    deps.recordSetupContext = [analytics, crash](const BusinessProfile& profile) {
      if (auto live = analytics.lock())
        fireAndForget(live->setUserProperties(profile.businessType, profile.category), QStringLiteral("User properties"));
      if (auto live = crash.lock())
        fireAndForget(live->setCustomKeys(profile.businessId, profile.businessType, QStringLiteral("windows")),
                      QStringLiteral("Crash keys"));
    };
    // Uses the folder name of the cache cleanup service, so the two must stay in step. Only the
    // path is put together here; no folder is created.
    deps.temporaryFolder = QDir(QDir::tempPath()).filePath(AppCacheCleanupService::kManagedFolderName);
    auto* screen = new BusinessSetupScreen(std::move(deps));
    *handle.page = screen;
    return screen;
  };
}

}  // namespace zk
