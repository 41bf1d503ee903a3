// The sign-in feature over the application's providers: the browser sign-in,
// the authentication repository and the logout. The processing screen's
// controller is built by the screens (auth_processing_controller_factory.h).
#pragma once

#include "core/crash/crash_providers.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "core/providers/business_providers.h"
#include "core/providers/service_providers.h"
#include "core/services/link_launcher.h"
#include "core/sync/sync_providers.h"
#include "features/auth/data/auth_service_adapters.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/auth/data/services/windows_google_oauth_service.h"
#include "features/auth/domain/providers/logout_controller.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

// Marks the stored push token of this device inactive and forgets it; does
// nothing when none is stored (the desktop keeps none).
QCoro::Task<void> markCurrentPushTokenInactive(std::shared_ptr<backend::DocumentStore> store,
                                               std::shared_ptr<LocalStorageService> storage);

// Builds the browser sign-in service. Its settings and requirements are functions, so the backend
// is asked when the service needs them and not when this provider is built.
inline const Provider<std::shared_ptr<const WindowsGoogleOAuthService>> windowsGoogleOAuthServiceProvider{
    QStringLiteral("windowsGoogleOAuthService"), [](Ref& ref) {
      // Held weakly, so that the service does not keep the backend alive through its callbacks.
      // Once the backend is gone, both callbacks below answer empty values instead of touching it.
      std::weak_ptr<FirebaseService> backend = ref.watch(firebaseServiceProvider);
      WindowsGoogleOAuthService::Options options;
      options.openUrl = WindowsGoogleOAuthService::browserOver(ref.watch(linkLauncherProvider));
      options.settings = [backend]() -> IdentityProviderSettings {
        auto live = backend.lock();
        return live ? live->identityProviderSettings() : IdentityProviderSettings{};
      };
      options.requirements = [backend]() -> WindowsGoogleOAuthService::IssuerRequirements {
        auto live = backend.lock();
        return live ? WindowsGoogleOAuthService::sharedBackendRequirements(live->dataFolder())
                    : WindowsGoogleOAuthService::IssuerRequirements{};
      };
      return std::make_shared<const WindowsGoogleOAuthService>(std::move(options));
    }};

inline const Provider<std::shared_ptr<AuthLocalState>> authLocalStateProvider{
    QStringLiteral("authLocalState"),
    [](Ref& ref) { return std::make_shared<LocalStorageAuthState>(ref.watch(localStorageServiceProvider)); }};

// The clean-up owns the cache life cycle but takes the sync manager as a weak pointer, so holding
// the clean-up does not prolong the manager's life.
inline const Provider<std::shared_ptr<AuthCleanup>> authCleanupProvider{
    QStringLiteral("authCleanup"), [](Ref& ref) -> std::shared_ptr<AuthCleanup> {
      return std::make_shared<CacheLifecycleAuthCleanup>(ref.watch(cacheLifecycleServiceProvider),
                                                         ref.read(syncManagerProvider));
    }};

// The setup controller and the logout controller below both take the account session through this
// provider, in the narrow form that the sign-in feature knows.
inline const Provider<std::shared_ptr<SignInAccountSession>> signInAccountSessionProvider{
    QStringLiteral("signInAccountSession"),
    [](Ref& ref) { return std::make_shared<AccountSessionSignIn>(ref.read(accountSessionProvider)); }};

// Gathers what the repository works with. The clock and the session id generator are left unset
// here; the repository's constructor fills in the system clock and random UUIDs.
inline const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider{
    QStringLiteral("authRepository"), [](Ref& ref) {
      AuthRepository::Dependencies deps;
      deps.auth = ref.watch(firebaseAuthProvider);
      deps.store = ref.watch(documentStoreProvider);
      deps.localState = ref.watch(authLocalStateProvider);
      deps.cleanup = ref.watch(authCleanupProvider);
      deps.deviceInfo = std::make_shared<DeviceInfoSignInSource>(ref.watch(deviceInfoServiceProvider));
      deps.notices = std::make_shared<SecurityNotificationNotices>(ref.watch(securityNotificationServiceProvider));
      deps.oauth = ref.watch(windowsGoogleOAuthServiceProvider);
      // An empty address stands for sign-in without a shared server. The repository uses it to
      // choose the words of a network failure: the way to that server, or the internet.
      deps.serverAddress = ref.watch(backendInUseProvider).serverAddress;
      return std::make_shared<AuthRepository>(std::move(deps));
    }};

// Starts the sync manager for a ready account.
inline std::function<QCoro::Task<void>(QString, QString, QString)> syncStarter(ProviderContainer& ref) {
  // The returned function may outlive the manager, hence the weak pointer; calling it afterwards
  // completes without doing anything. While a start is running, the locked pointer keeps the
  // manager alive. The arguments are taken by value because a coroutine may resume after the
  // caller's own strings are gone.
  std::weak_ptr<SyncManager> sync = ref.read(syncManagerProvider);
  return [sync](QString uid, QString businessId, QString sessionId) -> QCoro::Task<void> {
    if (auto live = sync.lock()) co_await live->start(uid, businessId, sessionId);
  };
}

// The cache life cycle's business switch.
inline std::function<QCoro::Task<void>(QString, std::optional<QString>)> businessScopeSwitcher(ProviderContainer& ref) {
  // Follows the same pattern as syncStarter: a switch asked for after the life cycle service is
  // gone is silently skipped, and one in progress holds the service until it ends.
  std::weak_ptr<CacheLifecycleService> lifecycle = ref.read(cacheLifecycleServiceProvider);
  return [lifecycle](QString next, std::optional<QString> previous) -> QCoro::Task<void> {
    if (auto live = lifecycle.lock()) co_await live->handleBusinessScopeChanged(next, previous);
  };
}

// A fresh controller for each setup wizard.
inline std::shared_ptr<BusinessSetupController> makeBusinessSetupController(ProviderContainer& ref) {
  // Nothing is cached here: each call builds its own controller and its own upload adapter, while
  // the services underneath come from the container.
  BusinessSetupController::Dependencies deps;
  deps.auth = ref.read(firebaseAuthProvider);
  deps.businesses = ref.read(businessRepositoryProvider);
  deps.store = ref.read(documentStoreProvider);
  deps.uploads = std::make_shared<BusinessFileAssetUploads>(ref.read(businessFileUploadServiceProvider));
  deps.localState = ref.read(authLocalStateProvider);
  deps.businessScopeChanged = businessScopeSwitcher(ref);
  deps.startSync = syncStarter(ref);
  std::weak_ptr<AppCrashlyticsService> crash = ref.read(crashlyticsServiceProvider);
  // Reporting is started and not awaited, so a slow or failing crash report does not delay the
  // setup. With the crash service gone the error is dropped.
  deps.recordError = [crash](std::exception_ptr error, QString reason) {
    if (auto live = crash.lock()) fireAndForget(live->recordError(error, QString(), reason), QStringLiteral("Setup error"));
  };
  deps.accountSession = ref.read(signInAccountSessionProvider);
  return std::make_shared<BusinessSetupController>(std::move(deps));
}

// Hands the controller its services partly as callbacks over weak pointers, so that a controller
// still held late in a shutdown does not keep the database, the store or the storage alive.
inline const Provider<std::shared_ptr<LogoutController>> logoutControllerProvider{
    QStringLiteral("logoutController"), [](Ref& ref) {
      LogoutController::Dependencies deps;
      deps.repository = ref.watch(authRepositoryProvider);
      std::weak_ptr<LocalDatabaseService> database = ref.watch(localDatabaseServiceProvider);
      deps.hasLocalDrafts = [database]() -> QCoro::Task<bool> {
        auto live = database.lock();
        // With the database gone the answer is that there are no drafts, so a caller relying on it
        // gets no hint of unsent work.
        if (!live) co_return false;
        const bool any = co_await live->hasLocalDrafts();
        co_return any;
      };
      std::weak_ptr<backend::DocumentStore> store = ref.watch(documentStoreProvider);
      std::weak_ptr<LocalStorageService> storage = ref.watch(localStorageServiceProvider);
      deps.markPushTokenInactive = [store, storage]() -> QCoro::Task<void> {
        auto liveStore = store.lock();
        auto liveStorage = storage.lock();
        // Both are needed, the storage for the token and the store for its record, so if either is
        // gone the step is skipped. The two locked pointers live until the task ends.
        if (liveStore && liveStorage) co_await markCurrentPushTokenInactive(liveStore, liveStorage);
      };
      deps.accountSession = ref.watch(signInAccountSessionProvider);
      return std::make_shared<LogoutController>(std::move(deps));
    }};

}  // namespace zk
