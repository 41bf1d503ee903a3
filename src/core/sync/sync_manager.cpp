#include "core/sync/sync_manager.h"

namespace zk {

QCoro::Task<void> SyncManager::start(QString uid, QString businessId, QString sessionId) {
  SyncRunIds ids{uid.trimmed(), businessId.trimmed(), sessionId.trimmed()};
  if (ids.uid.isEmpty() || ids.businessId.isEmpty() || ids.sessionId.isEmpty()) {
    co_await stop();
    status_ = QStringLiteral("Waiting for account context.");
    co_return;
  }
  if (running_ == ids) co_return;
  if (running_) co_await stop();
  running_ = ids;
  ++startCount_;
  status_ = QStringLiteral("Online and synced");
}

QCoro::Task<void> SyncManager::stop() {
  co_await stopping_.run([this]() -> QCoro::Task<void> {
    running_.reset();
    co_return;
  });
}

QCoro::Task<void> SyncManager::syncCustomersNow(bool) {
  if (!running_) co_return;
  ++customerSyncCount_;
  co_return;
}

}  // namespace zk
