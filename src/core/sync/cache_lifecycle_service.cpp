#include "core/sync/cache_lifecycle_service.h"

#include "platform/async/fire_and_forget.h"

namespace zk {

void CacheLifecycleService::runStartupMaintenance() {
  auto cleanup = cleanup_;
  fireAndForget(
      [](std::shared_ptr<AppCacheCleanupService> service) -> QCoro::Task<> {
        co_await service->startupMaintenance();
      }(cleanup),
      std::function<void(std::exception_ptr)>([](std::exception_ptr) {}));
}

QCoro::Task<void> CacheLifecycleService::clearAppManagedTemporaryFiles(QString) {
  co_await cleanup_->clearAppManagedTemporaryFiles(std::nullopt);
}

}  // namespace zk
