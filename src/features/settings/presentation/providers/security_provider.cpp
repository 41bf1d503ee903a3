/*
 * Supplies the account facts, device sessions and alert switches for the signed-in user, and the
 * actions on them. Each live provider first hooks itself to sign-in changes, then returns a failed
 * state when nobody is signed in, or else a state fed by a watch. The controllers pack their
 * actions into closures for runExclusive or runRefresh; actions that change stored data then
 * invalidate the matching live provider. Those closures capture the container, the repository and
 * a weak alive token instead of the controller, which may be gone when an await resumes.
 */
#include "features/settings/presentation/providers/security_provider.h"

#include <QtDebug>

#include "core/errors/error_handler.h"
#include "core/providers/backend_providers.h"
#include "core/providers/service_providers.h"
#include "features/auth/data/auth_providers.h"
#include "features/settings/data/services/security_notification_service.h"
#include "features/settings/domain/entities/security_value_readers.h"
#include "features/settings/presentation/providers/account_user_id.h"
#include "platform/async/clock.h"
#include "platform/async/fire_and_forget.h"

namespace zk {
namespace {

// The sign-in account's own value wins when it yields a text. Otherwise the user document's field
// under the key is tried, and without a document the result is empty.
std::optional<QString> firstText(const std::optional<QString>& own, const std::optional<ValueMap>& data,
                                 const char* key) {
  if (own) {
    if (auto text = security_values::text(Value(*own))) return text;
  }
  if (data) return security_values::text(data->value(QString::fromLatin1(key)));
  return std::nullopt;
}

// Called inside the work closures, so the user is the one signed in when the work runs, and a
// missing user fails that work like any other error.
QString requireUid(ProviderContainer& container) {
  const QString uid = signedInUid(container);
  if (uid.isEmpty()) throw missingAuthUserError();
  return uid;
}

// Arguments are taken by value because the coroutine outlives the listener call that starts it;
// references would dangle after the first suspension.
QCoro::Task<void> readBusinessThen(std::shared_ptr<SecurityFirestoreService> service, QString businessId,
                                   std::function<void(std::optional<ValueMap>)> onData,
                                   std::function<void(std::exception_ptr)> onError) {
  std::optional<ValueMap> business;
  std::exception_ptr failure;
  try {
    business = co_await service->getBusinessData(businessId);
  } catch (...) {
    failure = std::current_exception();
  }
  // The callbacks run outside the try. An exception thrown by onData is thus not mistaken for a
  // failed read and reported through onError as well.
  if (failure) onError(failure);
  else onData(std::move(business));
}

// T must be named by the caller, since nothing in the argument list reveals it.
template <typename T>
std::shared_ptr<AsyncState<T>> signedOutState() {
  return failedAsyncState<T>(std::make_exception_ptr(missingAuthUserError()));
}

}  // namespace

// Merges three sources: the sign-in account, the user document and the business document. Either
// document may be absent, and the fields that depend on it then stay empty.
SecurityInfo toSecurityInfo(const AuthUser& user, const std::optional<ValueMap>& userData,
                            const std::optional<ValueMap>& businessData,
                            const std::optional<QString>& activeBusinessId) {
  SecurityInfo info;
  info.email = firstText(user.email, userData, "email");
  info.displayName = firstText(user.displayName, userData, "displayName");
  info.photoUrl = firstText(user.photoUrl, userData, "photoUrl");
  // The sign-in service records the time of each sign-in; it keeps no
  // creation time of its own, so the user document's stands in for that.
  // A time nobody can believe (the epoch an issuer sent for "not known")
  // is shown as none.
  const QDateTime now = defaultClock().now();
  const auto believable = [&now](std::optional<QDateTime> at) {
    // An absent time and an implausible one both come out as empty, so callers need to handle just
    // one case.
    return at && isPlausibleSignInTime(*at, now) ? at : std::nullopt;
  };
  info.lastSignInAt = believable(user.lastSignInAt);
  if (userData) info.accountCreatedAt = believable(security_values::dateTime(userData->value(QStringLiteral("createdAt"))));
  info.activeBusinessId = activeBusinessId;
  // The id above is set even when no business document was found, so an id without name and type
  // is a valid result.
  if (businessData) {
    info.businessName = security_values::text(businessData->value(QStringLiteral("businessName")));
    info.businessType = security_values::text(businessData->value(QStringLiteral("businessType")));
  }
  return info;
}

// ---- account facts --------------------------------------------------------------

const Provider<std::shared_ptr<AsyncState<SecurityInfo>>> securityInfoProvider{
    QStringLiteral("securityInfo"),
    [](Ref& ref) -> std::shared_ptr<AsyncState<SecurityInfo>> {
      // Hooked up before the user check, so that the signed-out state below is replaced after a
      // sign-in.
      rebuildOnAuthChange(ref, securityInfoProvider);
      const auto user = ref.watch(firebaseAuthProvider)->currentUser();
      if (!user || user->uid.trimmed().isEmpty()) return signedOutState<SecurityInfo>();
      auto storage = ref.watch(localStorageServiceProvider);
      auto service = std::make_shared<SecurityFirestoreService>(ref.watch(documentStoreProvider), user->uid);
      auto state = std::make_shared<AsyncState<SecurityInfo>>();
      // The callbacks hold the state weakly. A late answer then finds nothing to update and does
      // not keep a discarded state alive.
      std::weak_ptr<AsyncState<SecurityInfo>> weak = state;
      // Each user-document change reads the business once; a value that a
      // newer change overtook is dropped.
      auto generation = std::make_shared<int>(0);
      auto onUser = [weak, service, storage, generation, user = *user](const std::optional<ValueMap>& userData) {
        // Example: two quick changes take numbers 1 and 2. If the business read of the first
        // finishes last, it compares 1 with the current 2 and is dropped, so old facts never
        // replace newer ones.
        const int mine = ++*generation;
        std::optional<QString> businessId;
        if (userData) businessId = security_values::text(userData->value(QStringLiteral("activeBusinessId")));
        // The locally stored business id is used only when the user document is absent or names
        // none.
        if (!businessId) businessId = security_values::text(Value(storage->activeBusinessId().value_or(QString())));
        // Carries the user document and business id of this very change, so that the facts
        // delivered together come from one snapshot.
        auto deliver = [weak, generation, mine, user, userData, businessId](std::optional<ValueMap> business) {
          auto live = weak.lock();
          if (!live || *generation != mine) return;
          live->setState(AsyncValue<SecurityInfo>::data(toSecurityInfo(user, userData, business, businessId)));
        };
        // Without a business there is nothing to read, so the facts are published at once, with
        // the business fields empty.
        if (!businessId) {
          deliver(std::nullopt);
          return;
        }
        // Bound to the same number as deliver: a failed read that a newer change overtook must not
        // replace that change's data with an error.
        auto fail = [weak, generation, mine](std::exception_ptr error) {
          auto live = weak.lock();
          if (live && *generation == mine) live->setState(AsyncValue<SecurityInfo>::error(error));
        };
        fireAndForget(readBusinessThen(service, *businessId, deliver, fail), QStringLiteral("Security business read"));
      };
      auto registration = std::make_shared<backend::ListenerRegistration>(service->watchUserData(
          onUser, [weak](const BackendException& error) {
            if (auto live = weak.lock()) live->setState(AsyncValue<SecurityInfo>::error(std::make_exception_ptr(error)));
          }));
      // Raising the number makes business reads still under way count as overtaken, and removing
      // the registration ends the watch. The closure shares ownership of the registration, which
      // keeps it available until disposal.
      ref.onDispose([registration, generation] {
        ++*generation;
        registration->remove();
      });
      return state;
    },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<SecurityController>> securityControllerProvider{
    QStringLiteral("securityController"),
    [](Ref& ref) { return std::make_shared<SecurityController>(ref.container(), ref.watch(linkLauncherProvider)); },
    Lifetime::AutoDispose};

// The work captures the container pointer and not the controller, so the reload itself needs no
// member of this object.
QCoro::Task<void> SecurityController::refreshSecurityInfo() {
  ProviderContainer* container = &container_;
  Work work = [container]() { return reloadAsyncProvider(*container, securityInfoProvider); };
  QCoro::Task<void> running = runRefresh(std::move(work));
  co_await running;
}

QCoro::Task<bool> SecurityController::openGoogleSecurityPage() {
  std::shared_ptr<LinkLauncher> launcher = launcher_;
  // The zk:: prefix is needed: inside this method the plain name finds the member function, which
  // hides the free one.
  Work work = [launcher]() { return zk::openGoogleSecurityPage(launcher); };
  QCoro::Task<bool> running = runExclusive(std::move(work));
  const bool opened = co_await running;
  co_return opened;
}

// ---- device sessions ------------------------------------------------------------

const Provider<std::shared_ptr<SessionSecurityFirestoreService>> sessionSecurityFirestoreServiceProvider{
    QStringLiteral("sessionSecurityFirestoreService"),
    [](Ref& ref) {
      return std::make_shared<SessionSecurityFirestoreService>(ref.watch(documentStoreProvider), nullptr,
                                                               ref.watch(authBackendProvider));
    },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<SessionSecurityRepository>> sessionSecurityRepositoryProvider{
    QStringLiteral("sessionSecurityRepository"),
    [](Ref& ref) -> std::shared_ptr<SessionSecurityRepository> {
      return std::make_shared<SessionSecurityRepositoryImpl>(ref.watch(sessionSecurityFirestoreServiceProvider),
                                                             ref.watch(localStorageServiceProvider));
    },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<SessionSecurityController>> sessionSecurityControllerProvider{
    QStringLiteral("sessionSecurityController"),
    [](Ref& ref) {
      return std::make_shared<SessionSecurityController>(ref.container(), ref.watch(sessionSecurityRepositoryProvider));
    },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<AsyncState<std::vector<settings::DeviceSession>>>> activeDeviceSessionsProvider{
    QStringLiteral("activeDeviceSessions"),
    [](Ref& ref) -> std::shared_ptr<AsyncState<std::vector<settings::DeviceSession>>> {
      using Sessions = std::vector<settings::DeviceSession>;
      // Comes before the uid check for the same reason as in securityInfoProvider: the early
      // return must still react to a sign-in.
      rebuildOnAuthChange(ref, activeDeviceSessionsProvider);
      const QString uid = signedInUid(ref);
      if (uid.isEmpty()) return signedOutState<Sessions>();
      auto repository = ref.watch(sessionSecurityRepositoryProvider);
      // The uid is fixed for the life of this watch. A change of user invalidates the provider,
      // which builds a new watch with the new uid.
      return liveAsyncState<Sessions>(
          ref, [repository, uid](std::function<void(const Sessions&)> onNext, backend::ErrorListener onError) {
            return repository->watchActiveSessions(uid, std::move(onNext), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

// Keeps the session of this device and marks the others as logged out. The notice is a side effect
// whose failure does not turn a completed logout into a failed one.
QCoro::Task<bool> SessionSecurityController::logoutOtherDevices() {
  std::weak_ptr<bool> alive = aliveToken();
  ProviderContainer* container = &container_;
  auto repository = repository_;
  // A coroutine lambda keeps its captures in the closure object, not in the coroutine frame. The
  // closure must therefore stay alive until the returned task has finished, which is why it is
  // moved into runExclusive.
  Work work = [alive, container, repository]() -> QCoro::Task<void> {
    const QString uid = requireUid(*container);
    const QString sessionId = container->read(localStorageServiceProvider)->currentSessionId().value_or(QString());
    // Without its own session id this device could not be told apart from the others, so the work
    // stops before anything is marked.
    if (sessionId.trimmed().isEmpty()) {
      throw AppException(QStringLiteral("Current device session is not available. Please sign in again."),
                         QStringLiteral("missing-current-session"));
    }
    QCoro::Task<int> marking = repository->logoutOtherDevices(sessionId, uid);
    const int marked = co_await marking;
    // "Device logged out" only when a device was in fact signed out.
    if (marked > 0) {
      try {
        auto notices = container->read(securityNotificationServiceProvider);
        QCoro::Task<void> notice = notices->notifySessionRemoved(uid);
        co_await notice;
      } catch (...) {
        qDebug().noquote() << "Session removed notice skipped";
      }
    }
    // Needed even when no device was marked, as the list on screen may be out of date. It is
    // skipped once the controller is gone.
    if (!alive.expired()) container->invalidate(activeDeviceSessionsProvider);
  };
  QCoro::Task<bool> running = runExclusive(std::move(work));
  const bool done = co_await running;
  co_return done;
}

// The order matters: sessions are marked first, then the notice is written, and the sign-out comes
// last because the earlier steps act for the signed-in user.
QCoro::Task<bool> SessionSecurityController::logoutAllDevices() {
  std::weak_ptr<bool> alive = aliveToken();
  ProviderContainer* container = &container_;
  auto repository = repository_;
  Work work = [alive, container, repository]() -> QCoro::Task<void> {
    // Read once at the start and reused, because after the sign-out no current uid would be
    // available.
    const QString uid = requireUid(*container);
    QCoro::Task<int> marking = repository->logoutAllDevices(uid);
    co_await marking;
    // Written while the user is still signed in.
    try {
      // Reading the service sits inside the try too, so neither a failure to get it nor a failed
      // write can keep the user from being signed out.
      auto notices = container->read(securityNotificationServiceProvider);
      QCoro::Task<void> notice = notices->notifyLogoutAllDevices(uid);
      co_await notice;
    } catch (...) {
      qDebug().noquote() << "Logout all devices notice skipped";
    }
    // The batch has already marked this installation's session inactive.
    auto accountSession = container->read(signInAccountSessionProvider);
    auto auth = container->read(authRepositoryProvider);
    // The account session may be null and is then skipped. It is told of the sign-out before the
    // logout is awaited.
    if (accountSession) accountSession->markSignedOut();
    QCoro::Task<void> signingOut = auth->logout(false);
    co_await signingOut;
    if (!alive.expired()) container->invalidate(activeDeviceSessionsProvider);
  };
  QCoro::Task<bool> running = runExclusive(std::move(work));
  const bool done = co_await running;
  co_return done;
}

// Reloads through runRefresh, whereas the logout actions go through runExclusive.
QCoro::Task<void> SessionSecurityController::refreshSessions() {
  ProviderContainer* container = &container_;
  Work work = [container]() { return reloadAsyncProvider(*container, activeDeviceSessionsProvider); };
  QCoro::Task<void> running = runRefresh(std::move(work));
  co_await running;
}

// ---- alert switches -------------------------------------------------------------

const Provider<std::shared_ptr<SecurityAlertFirestoreService>> securityAlertFirestoreServiceProvider{
    QStringLiteral("securityAlertFirestoreService"),
    [](Ref& ref) { return std::make_shared<SecurityAlertFirestoreService>(ref.watch(documentStoreProvider)); },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<SecurityAlertRepository>> securityAlertRepositoryProvider{
    QStringLiteral("securityAlertRepository"),
    [](Ref& ref) -> std::shared_ptr<SecurityAlertRepository> {
      return std::make_shared<SecurityAlertRepositoryImpl>(ref.watch(securityAlertFirestoreServiceProvider));
    },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<SecurityAlertController>> securityAlertControllerProvider{
    QStringLiteral("securityAlertController"),
    [](Ref& ref) {
      return std::make_shared<SecurityAlertController>(ref.container(), ref.watch(securityAlertRepositoryProvider));
    },
    Lifetime::AutoDispose};

const Provider<std::shared_ptr<AsyncState<SecurityAlertSettings>>> securityAlertSettingsProvider{
    QStringLiteral("securityAlertSettings"),
    [](Ref& ref) -> std::shared_ptr<AsyncState<SecurityAlertSettings>> {
      // Registered ahead of the uid check, so the switches also recover from the signed-out state
      // after a sign-in.
      rebuildOnAuthChange(ref, securityAlertSettingsProvider);
      const QString uid = signedInUid(ref);
      if (uid.isEmpty()) return signedOutState<SecurityAlertSettings>();
      auto repository = ref.watch(securityAlertRepositoryProvider);
      return liveAsyncState<SecurityAlertSettings>(
          ref, [repository, uid](std::function<void(const SecurityAlertSettings&)> onNext,
                                 backend::ErrorListener onError) {
            return repository->watchSettings(uid, std::move(onNext), std::move(onError));
          });
    },
    Lifetime::AutoDispose};

// Common path of the three switches, which differ only in the repository method given as a member
// pointer. A new switch needs just such a method with the same signature and a short wrapper.
QCoro::Task<bool> SecurityAlertController::runUpdate(Update update, bool value) {
  std::weak_ptr<bool> alive = aliveToken();
  ProviderContainer* container = &container_;
  auto repository = repository_;
  Work work = [alive, container, repository, update, value]() -> QCoro::Task<void> {
    const QString uid = requireUid(*container);
    // For the new-device switch with value true this calls updateNewDeviceLoginAlert(true, uid) on
    // the repository. The outer parentheses are required, since a call binds tighter than the .*
    // operator.
    QCoro::Task<void> storing = ((*repository).*update)(value, uid);
    co_await storing;
    // Reached only after the write succeeded; an exception from the repository leaves the work
    // before this line.
    if (!alive.expired()) container->invalidate(securityAlertSettingsProvider);
  };
  QCoro::Task<bool> running = runExclusive(std::move(work));
  const bool done = co_await running;
  co_return done;
}

QCoro::Task<bool> SecurityAlertController::updateNewDeviceLoginAlert(bool value) {
  const bool done = co_await runUpdate(&SecurityAlertRepository::updateNewDeviceLoginAlert, value);
  co_return done;
}

QCoro::Task<bool> SecurityAlertController::updateSessionRemovedAlert(bool value) {
  const bool done = co_await runUpdate(&SecurityAlertRepository::updateSessionRemovedAlert, value);
  co_return done;
}

QCoro::Task<bool> SecurityAlertController::updateAccountActivityAlert(bool value) {
  const bool done = co_await runUpdate(&SecurityAlertRepository::updateAccountActivityAlert, value);
  co_return done;
}

}  // namespace zk
