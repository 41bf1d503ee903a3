/*
 * Clears per-user and per-business data by running steps in a fixed order over the local database,
 * the key-value store, temporary files and the pixmap cache. Logout wraps its steps so that a
 * failure is collected and the next step still runs, whereas a business switch awaits its steps
 * directly and stops at the first exception. Both await the injected callbacks before they touch
 * stored data. The tasks use the service's members after suspension points, so the service must
 * outlive them.
 */
#include "core/sync/cache_lifecycle_service.h"

#include <QDebug>
#include <QPixmapCache>
#include <QStringList>

#include <exception>
#include <vector>

#include "core/services/app_cache_cleanup_service.h"
#include "core/services/local_storage_service.h"
#include "core/sync/cache_scope.h"
#include "platform/async/fire_and_forget.h"
#include "platform/localdb/box.h"
#include "shared/local_models/local_database_service.h"

namespace zk {

namespace {

// The key carries no user or business id, so one value serves the whole store; both logout and a
// business switch therefore reset it.
const QString kDefaultInvoiceTemplateId = QStringLiteral("defaultInvoiceTemplateId");

bool isBlank(const std::optional<QString>& id) { return !id || id->trimmed().isEmpty(); }

// Awaiting inside the try turns the action's exception into an entry in failures, so this task
// completes normally and the caller goes on. The vector is held by reference and must live until
// the step has finished.
QCoro::Task<> runLogoutStep(std::vector<std::exception_ptr>& failures, QString name, QCoro::Task<> action) {
  std::exception_ptr failure;
  try {
    co_await action;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    failures.push_back(failure);
    qDebug().noquote() << QStringLiteral("Cache lifecycle cleanup step failed: ") + name;
  }
}

// The co_return is never reached but makes this a coroutine: the exception is stored in the task
// and comes out at co_await. Without it, the exception would leave the plain call at once.
QCoro::Task<> failWith(std::exception_ptr error) {
  std::rethrow_exception(error);
  co_return;
}

QCoro::Task<> nothingToDo() { co_return; }

QCoro::Task<> clearImageCachesTask() {
  try {
    // QPixmapCache is shared by the whole application and may only be used from its main thread,
    // so logout has to run there.
    QPixmapCache::clear();
  } catch (...) {
  }
  co_return;
}

// A callback that throws before it has a task counts as its step's failure.
QCoro::Task<> callOrNothing(const CacheLifecycleService::Callback& callback) {
  if (!callback) return nothingToDo();
  try {
    return callback();
  } catch (...) {
    // This function runs while the argument of step is evaluated, before runLogoutStep enters its
    // try. An exception escaping here would end prepareForUserLogout and skip its remaining steps.
    return failWith(std::current_exception());
  }
}

}  // namespace

// The database is kept by reference and must outlive the service. localStorage must not be null;
// temporaryFiles and the callbacks may be empty, and their work is then skipped.
CacheLifecycleService::CacheLifecycleService(LocalDatabaseService& localDatabase,
                                             std::shared_ptr<LocalStorageService> localStorage,
                                             std::shared_ptr<AppCacheCleanupService> temporaryFiles,
                                             Callback stopSyncWork, Callback invalidateAccountSession,
                                             Callback clearInMemoryUserState)
    : localDatabase_(localDatabase),
      localStorage_(std::move(localStorage)),
      temporaryFiles_(std::move(temporaryFiles)),
      stopSyncWork_(std::move(stopSyncWork)),
      invalidateAccountSession_(std::move(invalidateAccountSession)),
      clearInMemoryUserState_(std::move(clearInMemoryUserState)) {}

QCoro::Task<> CacheLifecycleService::prepareForUserLogout(std::optional<QString> businessId, CacheLogoutReason reason,
                                                          QString userId, bool keepDrafts) {
  // Every step runs, whatever the steps before it did; a failure is noted
  // and reported once all of them have had their turn.
  std::vector<std::exception_ptr> failures;
  auto step = [&failures](const QString& name, QCoro::Task<> action) {
    return runLogoutStep(failures, name, std::move(action));
  };
  // The callbacks are awaited before the stores are emptied; moved later, work still running could
  // write into stores already cleared.
  co_await step(QStringLiteral("invalidateAccountSession"), callOrNothing(invalidateAccountSession_));
  co_await step(QStringLiteral("stopSyncWork"), callOrNothing(stopSyncWork_));
  co_await step(QStringLiteral("clearInMemoryUserState"), callOrNothing(clearInMemoryUserState_));
  co_await step(QStringLiteral("clearUserScopedLocalState"), clearUserScopedLocalState(businessId, userId, keepDrafts));
  co_await step(QStringLiteral("clearAuthKeys"), localStorage_->clearAuthData());
  co_await step(QStringLiteral("clearTemporaryFiles"),
                clearAppManagedTemporaryFiles(reason == CacheLogoutReason::accountDeleted
                                                  ? CacheCleanupReason::accountDeletion
                                                  : CacheCleanupReason::logout));
  co_await step(QStringLiteral("clearImageCache"), clearImageCachesTask());
  // With failures in stopSyncWork and clearAuthKeys, the caller gets the one from stopSyncWork;
  // the other shows only as a step name in the debug log.
  if (!failures.empty()) std::rethrow_exception(failures.front());
}

QCoro::Task<> CacheLifecycleService::clearUserScopedLocalState(std::optional<QString> businessId, QString userId,
                                                               bool keepDrafts) {
  // Both calls form one logout step: if emptying the database throws, the store keys are left in
  // place.
  co_await localDatabase_.clearAllUserCache(keepDrafts);
  co_await clearSensitiveStoreKeys(std::move(businessId), std::move(userId));
}

QCoro::Task<> CacheLifecycleService::clearSensitiveStoreKeys(std::optional<QString> businessId, QString userId) {
  co_await localStorage_->initialize();
  auto box = localStorage_->box();
  if (!box) co_return;
  // The builders refuse a blank user id, and then nothing is deleted.
  QStringList keys{CacheKeys::notificationCache(userId), CacheKeys::notificationQueue(userId),
                   CacheKeys::notificationSettings(userId), QStringLiteral("notification_settings_") + userId,
                   kDefaultInvoiceTemplateId};
  // The business builders throw on a blank id. Skipping them lets a user without a business still
  // have the user keys deleted, since removal comes only after the whole list is built.
  if (!isBlank(businessId)) {
    keys << CacheKeys::dashboardSummary(*businessId) << CacheKeys::dashboardStats(*businessId)
         << CacheKeys::invoiceTemplateDefault(*businessId);
  }
  box->removeAll(keys);
}

QCoro::Task<> CacheLifecycleService::clearAppManagedTemporaryFiles(CacheCleanupReason) {
  if (!temporaryFiles_) co_return;
  co_await temporaryFiles_->clearAppManagedTemporaryFiles(std::nullopt);
}

QCoro::Task<> CacheLifecycleService::handleBusinessScopeChanged(std::optional<QString> newBusinessId,
                                                                std::optional<QString> previousBusinessId) {
  // The ids are compared untrimmed, so "b1" and "b1 " count as a switch, and so do a missing id
  // and an empty one.
  if (newBusinessId == previousBusinessId) co_return;
  if (stopSyncWork_) co_await stopSyncWork_();
  if (clearInMemoryUserState_) co_await clearInMemoryUserState_();
  co_await clearBusinessStoreSnapshots(previousBusinessId);
  co_await localStorage_->writeString(kDefaultInvoiceTemplateId, std::nullopt);
  co_await clearAppManagedTemporaryFiles(CacheCleanupReason::businessSwitch);
}

QCoro::Task<> CacheLifecycleService::clearBusinessStoreSnapshots(std::optional<QString> businessId) {
  if (isBlank(businessId)) co_return;
  co_await localStorage_->initialize();
  auto box = localStorage_->box();
  if (!box) co_return;
  box->removeAll({CacheKeys::dashboardSummary(*businessId), CacheKeys::dashboardStats(*businessId),
                  CacheKeys::invoiceTemplateDefault(*businessId)});
}

void CacheLifecycleService::runStartupMaintenance() {
  if (!temporaryFiles_) return;
  fireAndForget(temporaryFiles_->startupMaintenance(), std::function<void(std::exception_ptr)>([](std::exception_ptr) {}));
}

}  // namespace zk
