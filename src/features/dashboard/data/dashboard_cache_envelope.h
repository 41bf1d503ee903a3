// Dashboard values kept in the local key-value store, each as one JSON
// envelope naming its business, its owning user and when it was written.
// Reading refuses another business's or user's value; a value stored
// without an envelope is wrapped and written back as one.
#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/services/local_storage_service.h"
#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct DashboardCacheEnvelope {
  ValueMap payload;
  DateTime cachedAt;
  std::optional<DateTime> sourceUpdatedAt;
  bool isOwnerless = false;
};

// Throws the argument error of CacheKeys for a blank business id; passes a
// failed write on. An empty payload is not written.
QCoro::Task<void> writeDashboardStatsCache(QString businessId, std::shared_ptr<LocalStorageService> store,
                                           std::optional<QString> ownerUserId, ValueMap payload);
// Null for a missing, malformed, foreign or unreadable value.
QCoro::Task<std::optional<DashboardCacheEnvelope>> readDashboardStatsCache(
    QString businessId, std::shared_ptr<LocalStorageService> store, std::optional<QString> currentUserId);
QCoro::Task<std::optional<DashboardCacheEnvelope>> readDashboardSummaryCache(
    QString businessId, std::shared_ptr<LocalStorageService> store, std::optional<QString> currentUserId);

// A value as JSON holds it: dates and backend timestamps become ISO 8601 UTC
// texts, maps and lists are normalised element by element.
Value normalizeForDashboardJson(const Value& value);

}  // namespace zk
