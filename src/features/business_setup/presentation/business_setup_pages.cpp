/*
 * Builds the setup screen for its route and connects it to the application's services. Each visit
 * reads the services from the provider container and wraps them in callbacks, so the screen itself
 * knows nothing of the container. Services that the callbacks hold as weak pointers may go away
 * first; the callback then does nothing or answers a default.
 */
#include "features/business_setup/presentation/business_setup_pages.h"

#include "core/analytics/analytics_providers.h"
#include "core/crash/crash_providers.h"
#include "core/providers/service_providers.h"
#include "core/routing/page_handle.h"
#include "core/services/app_cache_cleanup_service.h"
#include "core/services/image_upload_compressor.h"
#include "features/auth/data/auth_providers.h"
#include "features/business_setup/presentation/screens/business_setup_screen.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

routing::PageBuilder businessSetupPageBuilder(ProviderContainer& container) {
  // The container is captured by reference and read each time the route is opened, so it must
  // outlive the builder.
  return [&container](const routing::RouteState&) -> QWidget* {
    // Navigation callbacks are needed before the screen exists, so they come from this handle,
    // which is tied to the finished screen by attach below.
    PageHandle handle;
    BusinessSetupScreen::Dependencies deps;
    deps.controller = makeBusinessSetupController(container);
    deps.signedInUser = container.read(firebaseAuthProvider)->currentUser();
    deps.isOnline = onlineCheck(container);
    deps.go = handle.go();
    deps.push = handle.push();
    deps.compressImage = [](QString filePath) -> QCoro::Task<QByteArray> {
      const CompressedUploadImage image = co_await ImageUploadCompressor::compressFile(filePath);
      co_return image.bytes;
    };
    auto logout = container.read(logoutControllerProvider);
    // A weak pointer keeps the screen's callbacks from extending the controller's life.
    std::weak_ptr<LogoutController> weakLogout = logout;
    deps.hasLocalDrafts = [weakLogout]() -> QCoro::Task<bool> {
      auto live = weakLogout.lock();
      // Without a logout controller there is nothing to ask, and the answer is no drafts.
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
      // Values are sent as text whatever their type: a number 3 arrives as "3".
      for (auto it = parameters.begin(); it != parameters.end(); ++it) values.insert(it.key(), Value(it.value().toString()));
      fireAndForget(live->logEvent(event, values), QStringLiteral("Analytics event"));
    };
    std::weak_ptr<AppCrashlyticsService> crash = container.read(crashlyticsServiceProvider);
    deps.recordSetupContext = [analytics, crash](const BusinessProfile& profile) {
      if (auto live = analytics.lock())
        fireAndForget(live->setUserProperties(profile.businessType, profile.category), QStringLiteral("User properties"));
      if (auto live = crash.lock())
        fireAndForget(live->setCustomKeys(profile.businessId, profile.businessType, QStringLiteral("windows")),
                      QStringLiteral("Crash keys"));
    };
    deps.temporaryFolder = container.read(appCacheCleanupServiceProvider)->managedTemporaryFolder();
    auto* screen = new BusinessSetupScreen(std::move(deps));
    handle.attach(screen);
    return screen;
  };
}

void registerBusinessSetupPages(PageRegistry& registry, ProviderContainer& container) {
  registry.add(QStringLiteral("businessSetup"), businessSetupPageBuilder(container));
}

}  // namespace zk
