// Everything the dashboard's screen parts read. The live providers need the
// ready account scope and fall back, in the screens, to the cached ones; the
// snapshot reads only what the device holds, through the stored active
// business and user, so the home screen paints before the session is back
// and while offline. All are auto-dispose, and a dashboard shown again reads
// its figures again (reloadDashboardFigures), also when its parts outlived
// the showing, as under a page pushed over it.
#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/dashboard/data/dashboard_query_service.h"
#include "platform/async/clock.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"
#include "shared/models/bill.h"
#include "shared/models/business_profile.h"
#include "shared/models/order.h"
#include "shared/models/product.h"

namespace zk {

struct DashboardCacheSnapshot {
  // The cached profile row of the business preferred for the user.
  std::optional<BusinessProfile> businessProfile;
  std::optional<DashboardSummary> summary;
  std::optional<DashboardStats> stats;
  std::vector<Bill> recentBills;       // up to 6 finalised
  std::vector<Order> recentOrders;     // up to 6
  std::vector<Product> lowStockProducts;  // up to 10 at or below minimum

  static DashboardCacheSnapshot empty() { return {}; }
  bool hasAnyCachedData() const {
    return businessProfile || summary || stats || !recentBills.empty() || !recentOrders.empty() ||
           !lowStockProducts.empty();
  }
};

template <typename T>
using DashboardAsync = std::shared_ptr<AsyncState<T>>;

// A figure loaded once per creation that can be loaded again in place: while
// the new load runs the figure on screen stays, and it changes only to the new
// value (or to the new load's error). A load that another one has overtaken is
// dropped when it ends.
template <typename T>
class ReloadableAsyncState : public AsyncState<T> {
 public:
  explicit ReloadableAsyncState(std::function<QCoro::Task<T>()> load) : load_(std::move(load)) { reload(); }

  void reload() { settle(QPointer<ReloadableAsyncState>(this), ++generation_, load_()); }

 private:
  static QCoro::Task<void> settle(QPointer<ReloadableAsyncState> self, std::uint64_t generation,
                                  QCoro::Task<T> loading) {
    AsyncValue<T> outcome;
    try {
      T value = co_await loading;
      outcome = AsyncValue<T>::data(std::move(value));
    } catch (...) {
      outcome = AsyncValue<T>::error(std::current_exception());
    }
    if (self && self->generation_ == generation) self->setState(std::move(outcome));
  }

  std::function<QCoro::Task<T>()> load_;
  std::uint64_t generation_ = 0;
};

template <typename T>
using DashboardFigure = std::shared_ptr<ReloadableAsyncState<T>>;

extern const Provider<std::shared_ptr<DashboardQueryService>> _dashboardQueryServiceProvider;
// Loaded once per creation, and again in place by reloadDashboardFigures.
extern const Provider<DashboardFigure<DashboardStats>> dashboardStatsProvider;
extern const Provider<DashboardAsync<std::optional<DashboardStats>>> cachedDashboardStatsProvider;
extern const Provider<DashboardAsync<std::optional<DashboardSummary>>> cachedDashboardSummaryProvider;
extern const Provider<DashboardFigure<std::int64_t>> pendingOrdersCountProvider;
extern const Provider<DashboardAsync<std::vector<Bill>>> recentBillsProvider;
extern const Provider<DashboardAsync<std::vector<Order>>> recentOrdersProvider;
extern const Provider<DashboardAsync<std::optional<BusinessProfile>>> dashboardBusinessProfileProvider;
extern const Provider<DashboardAsync<DashboardCacheSnapshot>> dashboardCacheSnapshotProvider;
extern const Provider<DashboardAsync<std::optional<BusinessProfile>>> cachedDashboardBusinessProfileProvider;
extern const Provider<DashboardAsync<std::vector<Bill>>> cachedRecentBillsProvider;
extern const Provider<DashboardAsync<std::vector<Order>>> cachedRecentOrdersProvider;
// Done when the cached summary, statistics and profile are loaded, at most
// 1100 ms after it starts (on the injectable clock); never fails.
extern const Provider<DashboardAsync<bool>> dashboardInitialWarmupProvider;

// The figures the dashboard computes once per creation (the statistics and the
// pending-order count), read again in place as a new showing of the dashboard
// reads them; only those already built, since the others are read when first
// watched.
void reloadDashboardFigures(ProviderContainer& container);

// The warm-up as the application root awaits it: holds the warm-up's
// providers while it runs.
QCoro::Task<void> warmDashboardCache(ProviderContainer& container);

}  // namespace zk
