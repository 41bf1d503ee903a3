// Session security wired to the providers: the monitor, the service, its
// events, and the two bootstraps the content gate watches.
#pragma once

#include <QDebug>

#include "core/notifications/notification_service.h"
#include "core/providers/account_session_providers.h"
#include "core/routing/app_feature_hooks.h"
#include "core/security/session_security_service.h"
#include "core/sync/sync_providers.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

// One monitor shared by whoever watches this provider. It does nothing until start() is called,
// which happens through the session security service.
inline const Provider<std::shared_ptr<DeviceSessionMonitor>> deviceSessionMonitorProvider{
    QStringLiteral("deviceSessionMonitor"), [](Ref& ref) {
      // Watched for the dependency alone; the value is not used.
      ref.watch(firebaseServiceProvider);
      auto monitor = std::make_shared<DeviceSessionMonitor>(
          ref.watch(documentStoreProvider), ref.watch(firebaseAuthProvider), ref.watch(localStorageServiceProvider),
          ref.watch(deviceInfoServiceProvider));
      // The disposer holds a shared pointer and ends the run explicitly, so listener and timer
      // stop even if someone else still holds the monitor.
      ref.onDispose([monitor] { monitor->dispose(); });
      return monitor;
    }};

// Joins the monitor with the sign-out and the notifications, and connects them before anyone
// receives the service.
inline const Provider<std::shared_ptr<SessionSecurityService>> sessionSecurityServiceProvider{
    QStringLiteral("sessionSecurityService"), [](Ref& ref) {
      auto service = std::make_shared<SessionSecurityService>(ref.watch(deviceSessionMonitorProvider),
                                                              watchAppSessionSignOut(ref),
                                                              ref.watch(notificationServiceProvider));
      // Cannot move into the constructor: attach() uses weak_from_this(), which is empty until a
      // shared_ptr owns the service.
      service->attach();
      // Disposing the service also stops the monitor, so the session checks end with it.
      ref.onDispose([service] { service->dispose(); });
      return service;
    }};

// Holds the latest security event as state, empty until the first one. A later event replaces the
// earlier one, so this is no history.
inline const Provider<std::shared_ptr<StateController<std::optional<SessionSecurityEvent>>>>
    sessionSecurityEventsProvider{QStringLiteral("sessionSecurityEvents"), [](Ref& ref) {
                                    auto latest =
                                        std::make_shared<StateController<std::optional<SessionSecurityEvent>>>();
                                    // The listener gets a weak pointer, so the subscription does
                                    // not keep the controller alive.
                                    std::weak_ptr<StateController<std::optional<SessionSecurityEvent>>> weak = latest;
                                    ref.own(ref.watch(sessionSecurityServiceProvider)
                                                ->events([weak](const SessionSecurityEvent& event) {
                                                  if (auto live = weak.lock()) live->setState(event);
                                                }));
                                    return latest;
                                  }};

// Starts the session checks while the account session is ready with a
// scope, stops them otherwise.
inline const Provider<bool> sessionSecurityBootstrapProvider{
    QStringLiteral("sessionSecurityBootstrap"), [](Ref& ref) {
      const AccountSessionState session = ref.watchState(accountSessionProvider);
      auto service = ref.watch(sessionSecurityServiceProvider);
      // The returned value says whether the checks were asked to run, not that they are running:
      // start and stop go on in the background and their errors end in fireAndForget.
      if (session.isReady()) {
        fireAndForget(service->start(), QStringLiteral("Session security start"));
        return true;
      }
      fireAndForget(service->stop(), QStringLiteral("Session security stop"));
      return false;
    }};

// Builds the bootstrapper from small operations, which keeps that class free of providers. The
// operations hold weak pointers, so a bootstrapper with a refresh still going does not extend the
// life of the session, the service or the sync manager.
inline const Provider<std::shared_ptr<AuthenticatedSessionBootstrapper>> authenticatedSessionBootstrapProvider{
    QStringLiteral("authenticatedSessionBootstrap"), [](Ref& ref) {
      // Read and not watched, because changes of the session arrive through the subscription made
      // below.
      auto session = ref.read(accountSessionProvider);
      std::weak_ptr<AccountSessionController> weakSession = session;
      std::weak_ptr<SessionSecurityService> security = ref.read(sessionSecurityServiceProvider);
      std::weak_ptr<SyncManager> sync = ref.read(syncManagerProvider);
      // Makes a reader for one text field of the scope; &AccountScope::userId gives the reader of
      // the user id. The reader looks at the state when it is called, and gives an empty string if
      // the controller is gone or has no scope. refreshOnce() takes an empty user or session id as
      // a reason to stop everything.
      auto scopeField = [weakSession](QString AccountScope::*field) {
        return [weakSession, field]() -> QString {
          auto live = weakSession.lock();
          return live && live->state().scope ? (*live->state().scope).*field : QString();
        };
      };
      AuthenticatedSessionBootstrapper::Operations ops;
      ops.readUserId = scopeField(&AccountScope::userId);
      ops.readSessionId = scopeField(&AccountScope::sessionId);
      ops.readBusinessId = scopeField(&AccountScope::businessId);
      ops.isSessionReady = [weakSession] {
        auto live = weakSession.lock();
        return live && live->state().isReady();
      };
      ops.startSessionChecks = [security]() -> QCoro::Task<void> {
        // The locked pointer lives in the coroutine frame and keeps the service alive until the
        // call has finished.
        if (auto s = security.lock()) co_await s->start();
      };
      ops.validateSession = [security]() -> QCoro::Task<bool> {
        auto s = security.lock();
        // A service that is gone counts as an invalid session, which makes refreshOnce() stop the
        // sync.
        co_return s ? co_await s->validateNow() : false;
      };
      ops.stopSessionChecks = [security]() -> QCoro::Task<void> {
        if (auto s = security.lock()) co_await s->stop();
      };
      ops.startSync = [sync](QString uid, QString businessId, QString sessionId) -> QCoro::Task<void> {
        if (auto s = sync.lock()) co_await s->start(uid, businessId, sessionId);
      };
      ops.startCustomerSync = [sync]() -> QCoro::Task<void> {
        if (auto s = sync.lock()) co_await s->syncCustomersNow(false);
      };
      ops.stopSync = [sync]() -> QCoro::Task<void> {
        if (auto s = sync.lock()) co_await s->stop();
      };
      // Rethrows the exception to get at its text. A null pointer or an exception not derived from
      // std::exception leaves "unknown error". Those are swallowed here because an exception
      // leaving this handler would be rethrown by refresh().
      ops.reportError = [](std::exception_ptr error) {
        QString text = QStringLiteral("unknown error");
        try {
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
          text = QString::fromUtf8(e.what());
        } catch (...) {
        }
        qDebug().noquote() << "Session bootstrap refresh failed: " + text;
      };
      auto bootstrapper = std::make_shared<AuthenticatedSessionBootstrapper>(std::move(ops));
      std::weak_ptr<AuthenticatedSessionBootstrapper> weak = bootstrapper;
      // Subscribed before start(), so a session change during the first refresh is noted and leads
      // to another pass.
      ref.own(session->subscribe([weak](const AccountSessionState&) {
        if (auto live = weak.lock()) fireAndForget(live->refresh(), QStringLiteral("Session bootstrap"));
      }));
      // Disposal only sets a flag: a pass under way runs to its end, and no further one begins.
      ref.onDispose([bootstrapper] { bootstrapper->dispose(); });
      // Runs the first refresh for the present state, without waiting for a change.
      bootstrapper->start();
      return bootstrapper;
    }};

}  // namespace zk
