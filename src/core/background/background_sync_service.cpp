/*
 * Handles the scheduler's tasks by bringing up the backend, the local storage and the local
 * database in that order, each awaited before the next. The dispatcher supplies the process-wide
 * instances, while a direct caller of runBackgroundTask can pass its own functions.
 */
#include "core/background/background_sync_service.h"

#include <QStringList>

#include "core/platform/firebase_service.h"
#include "core/services/local_storage_service.h"
#include "core/sync/local_database_service.h"

namespace zk {

QCoro::Task<bool> runBackgroundTask(QString taskName, BackgroundTaskEnvironment environment) {
  // An empty function skips its step. An exception from a step ends the task there, so the name is
  // not looked at.
  if (environment.initializeBackend) co_await environment.initializeBackend();
  if (environment.initializeLocalStorage) co_await environment.initializeLocalStorage();
  if (environment.initializeLocalDatabase) co_await environment.initializeLocalDatabase();
  static const QStringList known{QStringLiteral("zorvikavro.background_sync"),
                                 QStringLiteral("zorvikavro.pending_queue_retry"),
                                 QStringLiteral("zorvikavro.session_validation"),
                                 QStringLiteral("zorvikavro.auto_backup"),
                                 QStringLiteral("zorvikavro.payment_reminder")};
  // The match is exact, and an unknown name gives false only after the stores are up.
  co_return known.contains(taskName);
}

void zorviKavroWorkManagerCallbackDispatcher(
    const std::function<void(std::function<QCoro::Task<bool>(QString)>)>& executeTask) {
  // The handler captures nothing, so it can be kept and called after the dispatcher has returned.
  executeTask([](QString taskName) -> QCoro::Task<bool> {
    BackgroundTaskEnvironment environment{
        [] { return FirebaseService::instance()->initialize(); },
        [] { return LocalStorageService::instance()->initialize(); },
        [] { return LocalDatabaseService::instance()->initialize(); }};
    co_return co_await runBackgroundTask(std::move(taskName), std::move(environment));
  });
}

}  // namespace zk
