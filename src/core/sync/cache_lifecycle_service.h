// Stand-in for the cache life cycle of the offline cache, with the two
// operations start-up and the clean-up reasons use: the start-up maintenance
// (old temporary files) and removing every app-managed temporary file. The
// local cache feature adds the sign-out and business-switch steps.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/services/app_cache_cleanup_service.h"

namespace zk {

class CacheLifecycleService {
 public:
  CacheLifecycleService(std::shared_ptr<AppCacheCleanupService> cleanup, std::function<void()> onSessionEnded = {})
      : cleanup_(std::move(cleanup)), onSessionEnded_(std::move(onSessionEnded)) {}

  // Starts the start-up clean-up without waiting; its errors are swallowed.
  void runStartupMaintenance();
  QCoro::Task<void> clearAppManagedTemporaryFiles(QString reason);

 private:
  std::shared_ptr<AppCacheCleanupService> cleanup_;
  std::function<void()> onSessionEnded_;
};

}  // namespace zk
