/*
 * Builds the login screen and the account processing screen from the provider container when a
 * route asks for its page. A builder reads the services, wraps them in callbacks for the screen
 * and attaches the finished screen to a page handle. The callbacks written here hold their
 * services weakly and skip a service that is gone. The builders keep a reference to the container,
 * so it has to outlive them.
 */
#include "features/auth/presentation/auth_pages.h"

#include "core/analytics/analytics_providers.h"
#include "core/constants/external_links.h"
#include "core/crash/crash_providers.h"
#include "core/providers/backend_providers.h"
#include "core/routing/page_handle.h"
#include "core/security/session_security_providers.h"
#include "features/auth/data/auth_providers.h"
#include "features/auth/presentation/providers/auth_processing_controller_factory.h"
#include "features/auth/presentation/screens/auth_processing_screen.h"
#include "features/auth/presentation/screens/login_screen.h"


namespace zk {

namespace {

// The report is started and not awaited, so the caller carries on at once.
std::function<void(std::exception_ptr, const QString&)> errorRecorder(ProviderContainer& container) {
  std::weak_ptr<AppCrashlyticsService> crash = container.read(crashlyticsServiceProvider);
  return [crash](std::exception_ptr error, const QString& reason) {
    if (auto live = crash.lock()) fireAndForget(live->recordError(error, QString(), reason), QStringLiteral("Error report"));
  };
}

}  // namespace

routing::PageBuilder loginPageBuilder(ProviderContainer& container) {
  return [&container](const routing::RouteState&) -> QWidget* {
    // The handle gives out go and snackBar before the screen exists, because the dependencies are
    // moved into its constructor; attach can follow only once there is a screen.
    PageHandle handle;
    LoginScreen::Dependencies deps;
    deps.repository = container.read(authRepositoryProvider);
    deps.accountSession = container.read(signInAccountSessionProvider);
    deps.isOnline = onlineCheck(container);
    std::weak_ptr<SessionSecurityService> security = container.read(sessionSecurityServiceProvider);
    std::weak_ptr<SyncManager> sync = container.read(syncManagerProvider);
    // The sync is stopped only after the security service has finished stopping, and each lock
    // keeps its service alive across its own await. The captures live in the stored function,
    // which therefore has to outlive the running task.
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
    // Awaited in order, so that the user id is set before the login event is logged.
    deps.signedIn = [analytics, crash](std::optional<QString> userId) -> QCoro::Task<void> {
      if (auto live = analytics.lock()) {
        co_await live->setUserId(userId);
        co_await live->logLoginSuccess();
      }
      if (auto live = crash.lock()) co_await live->setUserId(userId);
    };
    deps.recordError = errorRecorder(container);
    deps.termsOfServiceUrl = QUrl(ExternalLinks::termsAndConditions);
    deps.privacyPolicyUrl = QUrl(ExternalLinks::privacyPolicy);
    deps.links = container.read(linkLauncherProvider);
    deps.backendInUse = container.read(backendInUseProvider);
    auto* screen = new LoginScreen(std::move(deps));
    handle.attach(screen);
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
    // The ids are all read before the first await, so the reports describe one account even if the
    // sign-in or the store changes while they are being sent. The security service starts last,
    // after analytics and crash reports know the user.
    deps.prepareSignedInServices = [analytics, crash, auth, storage, security]() -> QCoro::Task<void> {
      auto liveAuth = auth.lock();
      auto liveStorage = storage.lock();
      const std::optional<QString> uid =
          liveAuth && liveAuth->currentUser() ? std::optional<QString>(liveAuth->currentUser()->uid) : std::nullopt;
      const std::optional<QString> type = liveStorage ? liveStorage->businessType() : std::nullopt;
      const std::optional<QString> category = liveStorage ? liveStorage->businessCategory() : std::nullopt;
      // The crash keys take plain strings, so a missing business becomes empty text, while
      // analytics gets the missing type or category as no value.
      const QString businessId = liveStorage ? liveStorage->activeBusinessId().value_or(QString()) : QString();
      if (auto live = analytics.lock()) {
        co_await live->setUserId(uid);
        co_await live->setUserProperties(type, category);
      }
      if (auto live = crash.lock()) {
        co_await live->setUserId(uid);
        co_await live->setCustomKeys(businessId, type.value_or(QString()), QStringLiteral("windows"));
      }
      if (auto live = security.lock()) co_await live->start();
    };
    std::weak_ptr<AppCrashlyticsService> reports = container.read(crashlyticsServiceProvider);
    // The message is wrapped in an AppException because recordError takes an exception, not text.
    deps.recordNonFatal = [reports](const QString& message, const QString& reason) {
      if (auto live = reports.lock())
        fireAndForget(live->recordError(std::make_exception_ptr(AppException(message)), QString(), reason),
                      QStringLiteral("Error report"));
    };
    auto* screen = new AuthProcessingScreen(std::move(deps));
    handle.attach(screen);
    return screen;
  };
}

// Only builders are made here; the services are read when a builder runs.
void registerAuthPages(PageRegistry& registry, ProviderContainer& container) {
  registry.add(QStringLiteral("login"), loginPageBuilder(container));
  registry.add(QStringLiteral("authProcessing"), authProcessingPageBuilder(container));
}

}  // namespace zk
