// One queued local operation of the sync queue. The application adds none;
// rows are only read, updated in place and cleared.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "shared/models/date_time.h"

namespace zk {

struct SyncQueueItem {
  static inline const QString statusPending = QStringLiteral("pending");
  static inline const QString statusCompleted = QStringLiteral("completed");
  static inline const QString statusFailed = QStringLiteral("failed");

  std::optional<std::int64_t> rowId;
  QString id;
  QString ownerUserId;
  QString businessId;  // empty: any business
  QString type;
  QString idempotencyKey;
  QString payload;
  QString status = statusPending;
  std::int64_t retryCount = 0;
  std::int64_t maxRetries = 0;
  DateTime createdAt;
  DateTime updatedAt;
  std::optional<QString> lastError;

  // Pending and still below its retry limit. Stored with the row each time it
  // is written; never read back.
  bool canRetry() const { return status == statusPending && retryCount < maxRetries; }
};

}  // namespace zk
