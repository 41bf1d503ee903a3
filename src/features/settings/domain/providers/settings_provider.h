// The settings the other features read from the business's settings documents.
#pragma once

#include <memory>

#include "core/providers/account_session_providers.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/providers/backend_providers.h"
#include "core/providers/service_providers.h"
#include "core/providers/live_state.h"
#include "features/settings/data/repositories/settings_repository_impl.h"
#include "features/settings/domain/providers/settings_controller.h"
#include "features/settings/domain/providers/business_profile_edit_controller.h"
#include "features/settings/domain/providers/settings_business_context.h"
#include "platform/async/clock.h"
#include "platform/async/fire_and_forget.h"
#include "shared/models/inventory_settings.h"
#include "core/sync/sync_cache_lifecycle_provider.h"

namespace zk {

// The settings repository of the ready account scope's business.
inline const Provider<std::shared_ptr<SettingsRepository>> settingsRepositoryProvider{
    QStringLiteral("settingsRepository"),
    [](Ref& ref) -> std::shared_ptr<SettingsRepository> {
      auto localStorage = ref.watch(localStorageServiceProvider);
      // Throws while no account scope is ready, and nothing here catches it, so the failure leaves
      // this builder. settingsBusinessContextProvider turns the same failure into a failed state
      // instead.
      const AccountScope scope = requireAccountScope(ref);
      auto service =
          std::make_shared<SettingsFirestoreService>(ref.watch(documentStoreProvider), scope.businessId, scope.userId);
      // The business id comes straight from the account scope and goes to both the service and the
      // repository, so the two address the same business. resolvedRepository takes the id from the
      // resolved context instead.
      return std::make_shared<SettingsRepositoryImpl>(std::move(service), ref.watch(businessFileUploadServiceProvider),
                                                      std::move(localStorage),
                                                      ref.watch(networkStatusServiceProvider), scope.businessId);
    },
    Lifetime::AutoDispose};

// The inventory defaults of a business as they change: businesses/{businessId}/settings/inventory,
// the defaults while that document does not exist.
inline backend::ListenerRegistration watchInventorySettingsDocument(
    const std::shared_ptr<backend::DocumentStore>& store, const QString& businessId,
    std::function<void(const InventorySettings&)> onNext, backend::ErrorListener onError = {}) {
  // For the business id "b1" the path is businesses/b1/settings/inventory. The caller owns the
  // returned registration and ends the listening through it.
  return store->doc(QStringLiteral("businesses/%1/settings/inventory").arg(businessId))
      .onSnapshot(
          [onNext = std::move(onNext)](const backend::DocumentSnapshot& snapshot) {
            onNext(snapshot.exists ? InventorySettings::fromJson(snapshot.data) : InventorySettings{});
          },
          std::move(onError));
}

// The business the settings screens work on (see resolveSettingsBusinessContext).
inline const Provider<std::shared_ptr<AsyncState<SettingsBusinessContext>>> settingsBusinessContextProvider{
    QStringLiteral("settingsBusinessContext"),
    [](Ref& ref) -> std::shared_ptr<AsyncState<SettingsBusinessContext>> {
      auto localStorage = ref.watch(localStorageServiceProvider);
      // Declared outside the try block because the access below still needs it.
      AccountScope scope;
      try {
        scope = requireAccountScope(ref);
      } catch (...) {
        // Whoever watches this provider gets a state holding the error, not an exception out of
        // the builder.
        return failedAsyncState<SettingsBusinessContext>(std::current_exception());
      }
      // The callback below can run after this builder has returned, so it captures the container
      // and not ref. The container has to outlive the task.
      ProviderContainer* container = &ref.container();
      SettingsBusinessAccess access;
      access.store = ref.watch(documentStoreProvider);
      access.localStorage = std::move(localStorage);
      access.uid = scope.userId;
      // Only an input to the resolution: resolvedRepository later uses the businessId of the
      // result, not this one.
      access.scopeBusinessId = scope.businessId;
      // Both arguments have the same type, so swapping them would still compile; the new business
      // comes first, the previous one second.
      access.businessScopeChanged = [container](std::optional<QString> next,
                                                std::optional<QString> previous) -> QCoro::Task<> {
        // Read when the scope changes, not watched, so this provider does not depend on the cache
        // lifecycle service.
        return container->read(cacheLifecycleServiceProvider)->handleBusinessScopeChanged(next, previous);
      };
      return asyncStateOf(resolveSettingsBusinessContext(std::move(access)));
    },
    Lifetime::AutoDispose};

namespace settings_provider_detail {

// Waits for the business context, then builds a repository for the business it found. The
// parameters are taken by value because the task goes on after the calling builder has returned,
// when references to its locals would dangle.
inline QCoro::Task<std::shared_ptr<SettingsRepository>> resolvedRepository(
    std::shared_ptr<AsyncState<SettingsBusinessContext>> context, std::shared_ptr<backend::DocumentStore> store,
    std::shared_ptr<BusinessFileUploadService> uploads, std::shared_ptr<LocalStorageService> localStorage,
    std::shared_ptr<NetworkStatusService> network, std::shared_ptr<LocalDatabaseService> database) {
  QCoro::Task<SettingsBusinessContext> settling = firstSettled(std::move(context));
  const SettingsBusinessContext found = co_await settling;
  // Built only after the wait, since the business and user ids are known only then. A failure
  // thrown by the wait leaves this task before a repository exists.
  auto service = std::make_shared<SettingsFirestoreService>(std::move(store), found.businessId, found.uid);
  auto impl = std::make_shared<SettingsRepositoryImpl>(std::move(service), std::move(uploads), std::move(localStorage),
                                                       std::move(network), found.businessId);
  // Done while the pointer still has the implementation type; the SettingsRepository interface has
  // no setLocalDatabase.
  impl->setLocalDatabase(std::move(database));
  std::shared_ptr<SettingsRepository> repository = std::move(impl);
  co_return repository;
}

}  // namespace settings_provider_detail

// The settings repository of the accessible business.
inline const Provider<std::shared_ptr<AsyncState<std::shared_ptr<SettingsRepository>>>>
    resolvedSettingsRepositoryProvider{
        QStringLiteral("resolvedSettingsRepository"),
        [](Ref& ref) {
          // All dependencies are watched here, while the builder runs; the task receives only the
          // resulting values and never touches ref.
          auto localStorage = ref.watch(localStorageServiceProvider);
          auto store = ref.watch(documentStoreProvider);
          auto uploads = ref.watch(businessFileUploadServiceProvider);
          auto network = ref.watch(networkStatusServiceProvider);
          auto context = ref.watch(settingsBusinessContextProvider);
          auto database = ref.watch(localDatabaseServiceProvider);
          return asyncStateOf(settings_provider_detail::resolvedRepository(std::move(context), std::move(store),
                                                                           std::move(uploads), std::move(localStorage),
                                                                           std::move(network), std::move(database)));
        },
        Lifetime::AutoDispose};

namespace settings_provider_detail {

// Drops the business context and the resolved repository, so the next read
// resolves the business afresh.
inline void resetSettingsBusinessContext(ProviderContainer& container) {
  // The context goes first, so that a repository rebuilt at once waits on a fresh context.
  // Dropping the repository alone would build it again from the context that had already settled,
  // failure included.
  container.invalidate(settingsBusinessContextProvider);
  container.invalidate(resolvedSettingsRepositoryProvider);
}

// The waits before the second and the third attempt.
inline std::chrono::milliseconds settingsAccessRetryDelay(int attempt) {
  // attempt counts from 0 and names the attempt that just failed: 0 waits 350 ms before the second
  // attempt, 1 waits 900 ms before the third.
  return attempt == 0 ? std::chrono::milliseconds(350) : std::chrono::milliseconds(900);
}
// Retries after the first attempt, so attempts 0, 1 and 2 can run, with at most 1250 ms of pauses
// between them.
inline constexpr int kSettingsAccessRetries = 2;

// Reads the provider at the time of the call, so a call made after resetSettingsBusinessContext
// waits on the newly built repository and not on the earlier result.
inline QCoro::Task<std::shared_ptr<SettingsRepository>> currentResolvedRepository(ProviderContainer* container) {
  QCoro::Task<std::shared_ptr<SettingsRepository>> settling =
      firstSettled(container->read(resolvedSettingsRepositoryProvider));
  std::shared_ptr<SettingsRepository> repository = co_await settling;
  co_return repository;
}

// What a running settings stream holds: the listener of the stream and the
// keep-alive of the resolved repository; inactive once its provider is gone.
struct ResolvedSettingsRun {
  // Cleared by the dispose callback in watchResolvedSettings; the running task checks it after it
  // resumes, because disposal can happen during a wait.
  bool active = true;
  // Without this listener the auto-disposed repository provider could go away between attempts or
  // under a running stream.
  Subscription keepResolved;
  backend::ListenerRegistration registration;
};

// Starts one watch on the given repository, reporting values and errors through the two callbacks,
// and returns the registration that stops it. It can be called once per attempt.
template <typename T>
using SettingsStreamSelect = std::function<backend::ListenerRegistration(
    SettingsRepository&, std::function<void(const T&)>, backend::ErrorListener)>;

// Gets the repository, starts the listener and ends; the listener then lives on in
// run->registration. Failures before that point are retried or published to target. target is
// weak, so neither a waiting task nor a listener keeps alive a state that nobody else holds.
template <typename T>
QCoro::Task<> runResolvedSettingsStream(ProviderContainer* container, std::weak_ptr<AsyncState<T>> target,
                                        std::shared_ptr<ResolvedSettingsRun> run, SettingsStreamSelect<T> select) {
  for (int attempt = 0;; ++attempt) {
    // Carried out of the handler because C++ does not allow co_await inside a catch block, and the
    // retry has to wait.
    std::exception_ptr failure;
    try {
      QCoro::Task<std::shared_ptr<SettingsRepository>> getting = currentResolvedRepository(container);
      std::shared_ptr<SettingsRepository> repository = co_await getting;
      // The provider may have been disposed during the wait. Its dispose callback has then already
      // run, so a listener started now would have nobody to remove it.
      if (!run->active) co_return;
      std::weak_ptr<AsyncState<T>> next = target;
      run->registration = select(
          *repository,
          [next](const T& value) {
            if (auto live = next.lock()) live->setState(AsyncValue<T>::data(value));
          },
          [next](const BackendException& error) {
            // Goes straight to the state: by the time the running stream reports an error, the
            // retry loop has normally ended.
            if (auto live = next.lock()) live->setState(AsyncValue<T>::error(std::make_exception_ptr(error)));
          });
    } catch (...) {
      // Also catches what select throws, so a failed start of the listener follows the same retry
      // rules as a missing repository.
      failure = std::current_exception();
    }
    if (!failure) co_return;
    if (!run->active) co_return;
    // With a retryable error, attempts 0 and 1 go on to the pause, and attempt 2 publishes the
    // failure. An error that is not retryable is published on the first attempt.
    if (!isRetryableSettingsAccessError(failure) || attempt >= kSettingsAccessRetries) {
      if (auto live = target.lock()) live->setState(AsyncValue<T>::error(failure));
      co_return;
    }
    // Reset after the pause: the providers are listened to, so a reset
    // resolves the business at once.
    QCoro::Task<> pause = defaultClock().delay(settingsAccessRetryDelay(attempt));
    co_await pause;
    // Checked again after the pause, since a reset for a disposed stream would needlessly
    // invalidate providers that other streams share.
    if (!run->active) co_return;
    // Needed before the next attempt, which would otherwise read the same settled failure again.
    resetSettingsBusinessContext(*container);
  }
}

// Completes with the value read, or throws the last failure. Unlike the stream runner it has no
// active flag, so disposal of the provider does not stop it between attempts.
template <typename T>
QCoro::Task<T> readResolvedSettingsWithRetries(ProviderContainer* container,
                                               std::function<QCoro::Task<T>(SettingsRepository&)> read) {
  for (int attempt = 0;; ++attempt) {
    std::exception_ptr failure;
    // An empty result marks a failed attempt, and T needs no default constructor.
    std::optional<T> result;
    try {
      QCoro::Task<std::shared_ptr<SettingsRepository>> getting = currentResolvedRepository(container);
      std::shared_ptr<SettingsRepository> repository = co_await getting;
      // read gets only a reference; the local repository pointer keeps the object alive until the
      // result is in. read may run up to three times, so it must be repeatable.
      QCoro::Task<T> reading = read(*repository);
      result = co_await reading;
    } catch (...) {
      failure = std::current_exception();
    }
    if (result) {
      T value = std::move(*result);
      co_return value;
    }
    // failure is set whenever result is empty, so there is an exception to rethrow here.
    // Rethrowing ends the task.
    if (!isRetryableSettingsAccessError(failure) || attempt >= kSettingsAccessRetries) std::rethrow_exception(failure);
    QCoro::Task<> pause = defaultClock().delay(settingsAccessRetryDelay(attempt));
    co_await pause;
    resetSettingsBusinessContext(*container);
  }
}

}  // namespace settings_provider_detail

// A settings stream of the accessible business. Refused access (the
// repository could not be had) is retried twice, after 350 ms and 900 ms;
// errors of the running stream itself reach the listener unchanged.
template <typename T>
std::shared_ptr<AsyncState<T>> watchResolvedSettings(Ref& ref, settings_provider_detail::SettingsStreamSelect<T> select) {
  try {
    // The scope itself is not used; the call is there to fail early and to go through ref, which
    // lets the provider follow the account scope.
    requireAccountScope(ref);
  } catch (...) {
    return failedAsyncState<T>(std::current_exception());
  }
  auto state = std::make_shared<AsyncState<T>>();
  auto run = std::make_shared<settings_provider_detail::ResolvedSettingsRun>();
  ProviderContainer* container = &ref.container();
  // The empty callback is deliberate: the values are fetched by the task, and the subscription
  // only keeps the provider in use. It is made before the task starts, so the first read already
  // finds the provider listened to.
  run->keepResolved = container->listen(resolvedSettingsRepositoryProvider, [](const auto&) {});
  ref.onDispose([run] {
    // Cleared before the rest, so a task that resumes later starts no new listener. The callback
    // and the task share run, which lives until both have let go of it.
    run->active = false;
    run->registration.remove();
    run->keepResolved = Subscription();
  });
  // The builder cannot wait, so it returns the state at once and the task fills it later. The task
  // receives state as a weak pointer and run as a shared one.
  fireAndForget(settings_provider_detail::runResolvedSettingsStream<T>(container, state, run, std::move(select)),
                QStringLiteral("Settings stream"));
  return state;
}

// A one-time settings read of the accessible business, with the same
// retries; failures of the read itself are retried too.
template <typename T>
std::shared_ptr<AsyncState<T>> readResolvedSettings(Ref& ref, std::function<QCoro::Task<T>(SettingsRepository&)> read) {
  try {
    requireAccountScope(ref);
  } catch (...) {
    return failedAsyncState<T>(std::current_exception());
  }
  // Passes the container and not ref, since the read outlasts this builder.
  return asyncStateOf(settings_provider_detail::readResolvedSettingsWithRetries<T>(&ref.container(), std::move(read)));
}

// The active business's live InventorySettings (the defaults while it has
// none). Before the account session is ready it holds the error
// "account-session-not-ready" and follows the scope once it is.
inline const Provider<std::shared_ptr<AsyncState<InventorySettings>>> inventorySettingsProvider{
    QStringLiteral("inventorySettings"),
    [](Ref& ref) {
      // The type is spelled out because it cannot be deduced from a lambda passed as a
      // std::function.
      return watchResolvedSettings<InventorySettings>(
          ref, [](SettingsRepository& repository, std::function<void(const InventorySettings&)> onNext,
                  backend::ErrorListener onError) {
            return repository.watchInventorySettings(std::move(onNext), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

// Live invoice settings, under the same scope, retry and error rules as inventorySettingsProvider.
inline const Provider<std::shared_ptr<AsyncState<InvoiceSettings>>> invoiceSettingsProvider{
    QStringLiteral("invoiceSettings"),
    [](Ref& ref) {
      return watchResolvedSettings<InvoiceSettings>(
          ref, [](SettingsRepository& repository, std::function<void(const InvoiceSettings&)> onNext,
                  backend::ErrorListener onError) {
            return repository.watchInvoiceSettings(std::move(onNext), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

// The signed-in user's notification switches.
inline const Provider<std::shared_ptr<AsyncState<NotificationSettings>>> settingsNotificationSettingsProvider{
    QStringLiteral("settingsNotificationSettings"),
    [](Ref& ref) {
      return watchResolvedSettings<NotificationSettings>(
          ref, [](SettingsRepository& repository, std::function<void(const NotificationSettings&)> onNext,
                  backend::ErrorListener onError) {
            return repository.watchNotificationSettings(std::move(onNext), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

// An empty optional arrives as a normal value, so a listener has to tell it apart from the error
// state.
inline const Provider<std::shared_ptr<AsyncState<std::optional<BusinessProfile>>>> settingsBusinessProfileProvider{
    QStringLiteral("settingsBusinessProfile"),
    [](Ref& ref) {
      return watchResolvedSettings<std::optional<BusinessProfile>>(
          ref, [](SettingsRepository& repository, std::function<void(const std::optional<BusinessProfile>&)> onNext,
                  backend::ErrorListener onError) {
            return repository.watchBusinessProfile(std::move(onNext), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

// The same live profile with the editor's stored fields beside it, for the
// business profile editor.
inline const Provider<std::shared_ptr<AsyncState<std::optional<BusinessProfileDocument>>>>
    settingsBusinessProfileDocumentProvider{
        QStringLiteral("settingsBusinessProfileDocument"),
        [](Ref& ref) {
          return watchResolvedSettings<std::optional<BusinessProfileDocument>>(
              ref, [](SettingsRepository& repository,
                      std::function<void(const std::optional<BusinessProfileDocument>&)> onNext,
                      backend::ErrorListener onError) {
                return repository.watchBusinessProfileDocument(std::move(onNext), std::move(onError));
              });
        },
        Lifetime::AutoDispose};

// The preview of the next invoice number for these settings; equal settings
// share one entry.
inline const ProviderFamily<std::shared_ptr<AsyncState<QString>>, InvoiceSettings> nextInvoiceNumberPreviewProvider{
    QStringLiteral("nextInvoiceNumberPreview"),
    [](Ref& ref, const InvoiceSettings& settings) {
      // settings is captured by value because the read runs after this builder has returned and
      // may be repeated.
      return readResolvedSettings<QString>(ref, [settings](SettingsRepository& repository) {
        return repository.getNextInvoiceNumberPreview(settings);
      });
    },
    Lifetime::AutoDispose};

// The settings screens' action runner. Each action reads the repository
// current at its start; the controller does not follow later rebuilds.
inline const Provider<std::shared_ptr<SettingsController>> settingsControllerProvider{
    QStringLiteral("settingsController"),
    [](Ref& ref) {
      ProviderContainer* container = &ref.container();
      // Called at the start of an action. The provider is read and not watched, so a rebuilt
      // repository does not replace the controller and its state.
      SettingsController::RepositoryGetter getter = [container]() {
        return settings_provider_detail::currentResolvedRepository(container);
      };
      SettingsController::CacheClearSteps cacheSteps;
      // The cart and the cache service are looked up only when the cache is cleared, so creating
      // the controller does not create them.
      cacheSteps.resetCart = [container] { container->read(marketplaceCartProvider)->resetCart(); };
      cacheSteps.clearTemporaryFiles = [container] {
        return container->read(cacheLifecycleServiceProvider)
            ->clearAppManagedTemporaryFiles(CacheCleanupReason::manualClearCache);
      };
      return std::make_shared<SettingsController>(std::move(getter), std::move(cacheSteps));
    },
    Lifetime::AutoDispose};

// The business profile editor's save; each opening of the editor starts
// afresh.
inline const Provider<std::shared_ptr<BusinessProfileEditController>> businessProfileEditProvider{
    QStringLiteral("businessProfileEdit"),
    [](Ref& ref) {
      ProviderContainer* container = &ref.container();
      // Defers the repository until the editor asks for it, whereas local storage is watched and
      // handed over right away.
      BusinessProfileEditController::RepositoryLoader loader = [container]() {
        return settings_provider_detail::currentResolvedRepository(container);
      };
      return std::make_shared<BusinessProfileEditController>(std::move(loader),
                                                             ref.watch(localStorageServiceProvider));
    },
    Lifetime::AutoDispose};

}  // namespace zk
