// Replays operations queued on the device once it is online, and records the
// outcome of each on its row. Nothing in the program queues operations yet,
// so the executor table is empty and a pass normally finds no rows.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/async/clock.h"
#include "shared/local_models/sync_queue_item.h"

namespace zk {

class LocalDatabaseService;

class SyncQueueService {
 public:
  using Executor = std::function<QCoro::Task<>(SyncQueueItem)>;

  static inline const QString typeNotificationMarkRead = QStringLiteral("notificationMarkRead");
  static inline const QString typeNotificationMarkAllRead = QStringLiteral("notificationMarkAllRead");
  static inline const QString typeNotificationClear = QStringLiteral("notificationClear");
  static constexpr int maxErrorLength = 160;

  explicit SyncQueueService(LocalDatabaseService& database, std::map<QString, Executor> executors = {},
                            Clock& clock = defaultClock());

  // One replay pass; returns at once while another runs, offline, or without
  // a user id. A failing executor is recorded on its row; any other failure
  // ends the pass and reaches the caller.
  QCoro::Task<> retryPendingItems(std::optional<QString> businessId, std::optional<QString> userId,
                                  bool isOnline);
  // Rows whose status is exactly "pending", oldest first.
  QCoro::Task<std::vector<SyncQueueItem>> getPendingItems();

  QCoro::Task<> markCompleted(QString id);
  QCoro::Task<> markFailed(QString id, QString error);
  QCoro::Task<> markPendingDiagnostic(QString id, QString message);
  QCoro::Task<> markConfigurationError(QString id, QString message);

  bool isRetryRunning() const { return retryRunning_; }

  // Trimmed, white space collapsed, at most 160 characters.
  static QString safeError(const QString& text);

 private:
  QCoro::Task<> runPass(QString businessId, QString userId);
  QCoro::Task<> mark(QString id, std::function<void(SyncQueueItem&)> change);

  LocalDatabaseService& database_;
  std::map<QString, Executor> executors_;
  Clock& clock_;
  bool retryRunning_ = false;
};

}  // namespace zk
