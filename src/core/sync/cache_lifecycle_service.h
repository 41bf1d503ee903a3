// Removes what the device keeps for a user or a business when that user
// leaves or the active business changes, and tidies temporary files at
// start-up. Holds no state between calls.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AppCacheCleanupService;
class LocalDatabaseService;
class LocalStorageService;

enum class CacheLogoutReason { userInitiated, sessionInvalidated, accountDisabled, accountDeleted, authenticationFailure };
enum class CacheCleanupReason { logout, accountDeletion, businessSwitch, manualClearCache };

class CacheLifecycleService {
 public:
  using Callback = std::function<QCoro::Task<>()>;

  CacheLifecycleService(LocalDatabaseService& localDatabase, std::shared_ptr<LocalStorageService> localStorage,
                        std::shared_ptr<AppCacheCleanupService> temporaryFiles, Callback stopSyncWork,
                        Callback invalidateAccountSession = {}, Callback clearInMemoryUserState = {});

  // The seven logout steps, each run whatever happened before it; fails with
  // the first step's failure once all have run. keepDrafts leaves the local
  // bill and order drafts (each is scoped to its user and business).
  QCoro::Task<> prepareForUserLogout(std::optional<QString> businessId, CacheLogoutReason reason, QString userId,
                                     bool keepDrafts = false);
  // Empties the local database (but for the drafts when keepDrafts), then
  // deletes the user's and the business's keys of the key-value store.
  QCoro::Task<> clearUserScopedLocalState(std::optional<QString> businessId, QString userId, bool keepDrafts = false);
  // Deletes all of the application's temporary files (the reason does not
  // change which).
  QCoro::Task<> clearAppManagedTemporaryFiles(CacheCleanupReason reason);
  // Clears what belonged to the previous business when the two differ.
  QCoro::Task<> handleBusinessScopeChanged(std::optional<QString> newBusinessId,
                                           std::optional<QString> previousBusinessId);
  // Starts the removal of temporary files older than 7 days and returns at
  // once; its failure is ignored.
  void runStartupMaintenance();

 private:
  QCoro::Task<> clearSensitiveStoreKeys(std::optional<QString> businessId, QString userId);
  QCoro::Task<> clearBusinessStoreSnapshots(std::optional<QString> businessId);

  LocalDatabaseService& localDatabase_;
  std::shared_ptr<LocalStorageService> localStorage_;
  std::shared_ptr<AppCacheCleanupService> temporaryFiles_;
  Callback stopSyncWork_;
  Callback invalidateAccountSession_;
  Callback clearInMemoryUserState_;
};

}  // namespace zk
