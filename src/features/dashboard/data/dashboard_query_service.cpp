/*
 * Counts orders with backend queries and joins them with the bill figures into one set of
 * statistics, or answers from local storage when the network service reports offline.
 * loadStatsWithOrigin is the main path: it fixes one moment, derives the month windows from it,
 * starts four reads and combines them once they have all ended. It does not store its result;
 * cacheStats is a separate call, and the fromCache flag tells the caller whether that call makes
 * sense. Stored values are read and written under the business id together with the storage's
 * current user id.
 */
#include "features/dashboard/data/dashboard_query_service.h"

#include <QTimeZone>

#include <exception>

#include "core/services/dashboard_figures_summary.h"
#include "core/utils/stats_keys.h"
#include "features/dashboard/data/dashboard_cache_envelope.h"
#include "platform/async/clock.h"
#include "shared/models/app_exception.h"

namespace zk {
namespace {

// A slash separates segments in a collection path, so an id holding one would address another
// collection: "a/b" becomes "a_b". This is for paths; field comparisons use the id unchanged.
QString dashboardPathSegment(const QString& id) { return QString(id).replace(QLatin1Char('/'), QLatin1Char('_')); }

QDateTime localMonthStart(int year, int month) {
  return QDateTime(QDate(year, month, 1), QTime(0, 0), Qt::LocalTime);
}

}  // namespace

// The year is rolled by hand because QDate has no month 0 or 13. A moment on 15 January 2025 gives
// 1 December 2024, 1 January 2025 and 1 February 2025, each at local midnight. The date is taken
// after conversion to local time, so a UTC moment late on the last day of a month may already
// belong to the next one.
DashboardMonthWindows DashboardMonthWindows::around(const QDateTime& moment) {
  const QDate today = moment.toLocalTime().date();
  const int y = today.year();
  const int m = today.month();
  const QDateTime current = localMonthStart(y, m);
  const QDateTime next = m == 12 ? localMonthStart(y + 1, 1) : localMonthStart(y, m + 1);
  const QDateTime previous = m == 1 ? localMonthStart(y - 1, 12) : localMonthStart(y, m - 1);
  return {Timestamp::fromDateTime(previous), Timestamp::fromDateTime(current), Timestamp::fromDateTime(next)};
}

DashboardQueryService::DashboardQueryService(std::shared_ptr<backend::DocumentStore> store,
                                             std::shared_ptr<NetworkStatusService> network, LocalCacheManager cache,
                                             std::shared_ptr<LocalStorageService> storage, QString businessId,
                                             std::optional<QString> businessType)
    : store_(std::move(store)),
      network_(std::move(network)),
      cache_(std::move(cache)),
      storage_(std::move(storage)),
      businessId_(std::move(businessId)),
      businessType_(std::move(businessType)) {}

std::vector<backend::Query> DashboardQueryService::ordersBaseQueries(const QString& role) const {
  if (role == QLatin1String("wholesaler")) {
    const QString base = QStringLiteral("businesses/%1/").arg(dashboardPathSegment(businessId_));
    return {store_->collection(base + QStringLiteral("orders")).where("isDeleted", "==", false),
            store_->collection(base + QStringLiteral("incoming_orders")).where("isDeleted", "==", false)};
  }
  // The retailer branch also serves any role other than "wholesaler". It matches a field value
  // across collections, so the id goes in without the path replacement.
  return {store_->collectionGroup(QStringLiteral("orders"))
              .where("retailerBusinessId", "==", businessId_)
              .where("isDeleted", "==", false)};
}

// Sums the counts of the role's base queries, run one after the other. The start is inclusive and
// the end exclusive, so an order made exactly at midnight on 1 March counts for March and not for
// February. A Window without bounds adds no createdAt filter and gives the all-time count.
QCoro::Task<std::int64_t> DashboardQueryService::ordersCount(Window window) {
  std::int64_t total = 0;
  for (backend::Query q : ordersBaseQueries(_defaultRoleFor(businessType_))) {
    if (window.start) q = q.where("createdAt", ">=", *window.start);
    if (window.end) q = q.where("createdAt", "<", *window.end);
    const std::int64_t n = co_await q.count();
    total += n;
  }
  co_return total;
}

QCoro::Task<DashboardStats> DashboardQueryService::loadStats() {
  const LoadedDashboardStats loaded = co_await loadStatsWithOrigin();
  co_return loaded.stats;
}

QCoro::Task<LoadedDashboardStats> DashboardQueryService::loadStatsWithOrigin() {
  const bool online = co_await network_->isOnline();
  if (!online) {
    const std::optional<DashboardStats> cached = co_await loadCachedStats();
    if (cached) co_return LoadedDashboardStats{*cached, true};
    throw AppException(QStringLiteral("Cached dashboard stats are not available offline."),
                       QStringLiteral("dashboard-cache-miss"));
  }
  // One moment serves both the order windows and the bill figures, so they cannot fall into
  // different months when the load runs across midnight.
  const QDateTime moment = defaultClock().now();
  const DashboardMonthWindows w = DashboardMonthWindows::around(moment);
  const Window current{w.currentStart, w.nextStart};
  const Window previous{w.previousStart, w.currentStart};
  // The reads run together; each is awaited below, and the first failure is
  // rethrown only after all of them have ended. The bill figures come from the
  // running totals the bill transactions keep, not from the bills.
  QCoro::Task<DashboardBillFigures> billsTask = loadDashboardBillFigures(store_, businessId_, moment);
  QCoro::Task<std::int64_t> ordersAll = ordersCount(Window());
  QCoro::Task<std::int64_t> ordersCurrent = ordersCount(current);
  QCoro::Task<std::int64_t> ordersPrevious = ordersCount(previous);

  // Holds the first failure in the order of awaiting, which need not be the first to happen. The
  // later awaits still run, so no read is left going when the error leaves this method.
  std::exception_ptr firstError;
  DashboardBillFigures b;
  try {
    const DashboardBillFigures v = co_await billsTask;
    b = v;
  } catch (...) {
    firstError = std::current_exception();
  }
  // Index 0 is all time, 1 the current month and 2 the previous one. The bill figures are read
  // below with the same indexes, so the two orders must stay in step.
  std::int64_t counts[3] = {0, 0, 0};
  // The tasks are move-only, so the loop goes over pointers to them.
  QCoro::Task<std::int64_t>* countTasks[3] = {&ordersAll, &ordersCurrent, &ordersPrevious};
  for (int i = 0; i < 3; ++i) {
    try {
      const std::int64_t v = co_await *countTasks[i];
      counts[i] = v;
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);

  // Totals come from index 0 and changes from 1 against 2. With 12 orders this month and 10 in the
  // last, ordersChangePercent is (12 - 10) / 10 * 100 = 20.
  DashboardStats stats;
  stats.totalOrders = counts[0];
  stats.totalSales = b.sales[0];
  stats.totalCustomers = b.customers[0];
  stats.outstandingAmount = b.dues[0];
  stats.ordersChangePercent =
      dashboardChangePercent(static_cast<double>(counts[1]), static_cast<double>(counts[2]));
  stats.salesChangePercent = dashboardChangePercent(b.sales[1], b.sales[2]);
  stats.customersChangePercent =
      dashboardChangePercent(static_cast<double>(b.customers[1]), static_cast<double>(b.customers[2]));
  stats.outstandingChangePercent = dashboardChangePercent(b.dues[1], b.dues[2]);
  co_return LoadedDashboardStats{stats, false};
}

QCoro::Task<void> DashboardQueryService::cacheStats(DashboardStats stats) {
  co_await writeDashboardStatsCache(businessId_, storage_, storage_->currentUserId(), stats.toJson());
}

// An envelope that is missing or refused gives null, which loadStatsWithOrigin turns into its
// cache-miss error when offline.
QCoro::Task<std::optional<DashboardStats>> DashboardQueryService::loadCachedStats() {
  const std::optional<DashboardCacheEnvelope> envelope =
      co_await readDashboardStatsCache(businessId_, storage_, storage_->currentUserId());
  if (!envelope) co_return std::nullopt;
  co_return DashboardStats::fromJson(envelope->payload);
}

QCoro::Task<std::optional<DashboardSummary>> DashboardQueryService::loadCachedSummary() {
  const std::optional<DashboardCacheEnvelope> envelope =
      co_await readDashboardSummaryCache(businessId_, storage_, storage_->currentUserId());
  if (!envelope) co_return std::nullopt;
  co_return DashboardSummary::fromJson(envelope->payload);
}

// Online it narrows the same base queries as the order totals by status. Offline it counts cached
// orders in memory, where the role picks the party field that must equal this business:
// wholesalerBusinessId for a wholesaler, retailerBusinessId otherwise.
QCoro::Task<std::int64_t> DashboardQueryService::loadPendingOrdersCount() {
  const QString role = _defaultRoleFor(businessType_);
  const bool online = co_await network_->isOnline();
  if (online) {
    std::int64_t total = 0;
    for (const backend::Query& base : ordersBaseQueries(role)) {
      const backend::Query pending = base.where("status", "==", QStringLiteral("pending"));
      const std::int64_t n = co_await pending.count();
      total += n;
    }
    co_return total;
  }
  const std::vector<Order> orders = co_await cache_.getCachedOrders();
  std::int64_t count = 0;
  for (const Order& order : orders) {
    const QString& party = role == QLatin1String("wholesaler") ? order.wholesalerBusinessId : order.retailerBusinessId;
    if (order.status == QLatin1String("pending") && party == businessId_) ++count;
  }
  co_return count;
}

}  // namespace zk
