// The home dashboard's figures of the active business, read from the
// backend: four all-time totals with their month-over-month changes, and the
// count of orders that wait for action. Offline it answers what was cached.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/connectivity/connectivity_service.h"
#include "core/services/local_storage_service.h"
#include "core/sync/local_cache_manager.h"
#include "features/dashboard/data/dashboard_stats.h"
#include "platform/backend/document_store.h"
#include "shared/models/dashboard_summary.h"

namespace zk {

// The local-time month windows around one moment, as UTC instants:
// [previousStart, currentStart) and [currentStart, nextStart).
struct DashboardMonthWindows {
  Timestamp previousStart;
  Timestamp currentStart;
  Timestamp nextStart;
  static DashboardMonthWindows around(const QDateTime& moment);
};

// Statistics with where they came from: computed now, or the cached ones
// answered offline.
struct LoadedDashboardStats {
  DashboardStats stats;
  bool fromCache = false;
};

class DashboardQueryService {
 public:
  DashboardQueryService(std::shared_ptr<backend::DocumentStore> store, std::shared_ptr<NetworkStatusService> network,
                        LocalCacheManager cache, std::shared_ptr<LocalStorageService> storage, QString businessId,
                        std::optional<QString> businessType);

  // Online: computed now; otherwise the cached figures, or AppException
  // "dashboard-cache-miss".
  QCoro::Task<DashboardStats> loadStats();
  QCoro::Task<LoadedDashboardStats> loadStatsWithOrigin();
  QCoro::Task<void> cacheStats(DashboardStats stats);
  QCoro::Task<std::optional<DashboardStats>> loadCachedStats();
  // Passes a conversion error of the stored summary on.
  QCoro::Task<std::optional<DashboardSummary>> loadCachedSummary();
  QCoro::Task<std::int64_t> loadPendingOrdersCount();

  const QString& businessId() const { return businessId_; }

 private:
  struct Window {
    std::optional<Timestamp> start;
    std::optional<Timestamp> end;
  };
  // A retailer's orders are found by its id across every "orders"
  // collection; a wholesaler's are its own orders and the incoming ones.
  std::vector<backend::Query> ordersBaseQueries(const QString& role) const;
  QCoro::Task<std::int64_t> ordersCount(Window window);

  std::shared_ptr<backend::DocumentStore> store_;
  std::shared_ptr<NetworkStatusService> network_;
  LocalCacheManager cache_;
  std::shared_ptr<LocalStorageService> storage_;
  QString businessId_;
  std::optional<QString> businessType_;
};

}  // namespace zk
