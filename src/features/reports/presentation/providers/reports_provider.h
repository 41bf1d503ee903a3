// The report providers: the query service of the ready account scope, the
// four shared loads of one business and range (kept at least 300 s after
// they start, so the report screens and exports of one range load once),
// and the six report families keyed by ReportFilter. The shared bills load
// keeps the figures made from the range's bills, not the bills. A shared
// load made before a write to the business's bills, products, orders or
// profile is stale: the report screens drop stale loads when they are shown,
// so a report shown after a bill, a payment, a deletion or a stock change
// reads the store again, and screens shown with no write between share one
// load.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/connectivity/connectivity_providers.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "features/reports/data/services/reports_query_service.h"
#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"
#include "providers/local_cache_provider.h"

namespace zk {

inline constexpr std::chrono::seconds reportSharedLoadKeepAlive{300};

inline const Provider<std::shared_ptr<ReportsQueryService>> reportsQueryServiceProvider{
    QStringLiteral("reportsQueryService"),
    [](Ref& ref) {
      const AccountScope scope = requireAccountScope(ref);
      ref.watch(firebaseServiceProvider);
      auto store = ref.watch(documentStoreProvider);
      auto network = ref.watch(networkStatusServiceProvider);
      LocalCacheManager cache = ref.watch(localCacheProvider);
      return std::make_shared<ReportsQueryService>(std::move(store), std::move(network), std::move(cache),
                                                   scope.businessId, scope.businessType);
    },
    Lifetime::AutoDispose};

// The writes heard since each shared load began. One per query service,
// alive while any shared load is; its listeners are the service's
// listenForWrites. When a listener fails, every load counts as stale: the
// reports are then read again on every showing.
class ReportWriteWatch {
 public:
  explicit ReportWriteWatch(const ReportsQueryService& service);
  ReportWriteWatch(const ReportWriteWatch&) = delete;
  ReportWriteWatch& operator=(const ReportWriteWatch&) = delete;

  // Completed once every listener has given its first answer (or failed, or
  // a few seconds passed): the loads read after it, so a write made before
  // a load's reads is never taken for what the store held before it.
  Completer<void> ready() const { return ready_; }
  // A build of load begins; answers its number, for ended.
  std::int64_t began(const ProviderBase& load);
  void ended(const ProviderBase& load, std::int64_t build);
  // Whether load's current build began before the last write heard.
  bool isStale(const ProviderBase& load) const;
  std::vector<const ProviderBase*> staleLoads() const;
  std::int64_t writesHeard() const { return heard_->writes; }

 private:
  struct Heard {
    std::int64_t writes = 0;
    bool lost = false;
  };
  struct Build {
    std::int64_t number = 0;
    std::int64_t writesBefore = 0;
  };
  std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
  Completer<void> ready_;
  TimerHandle readyAtLatest_;
  std::map<const ProviderBase*, Build> builds_;
  std::int64_t nextBuild_ = 1;
  std::vector<backend::ListenerRegistration> listeners_;
};

inline const Provider<std::shared_ptr<ReportWriteWatch>> reportWriteWatchProvider{
    QStringLiteral("reportWriteWatch"),
    [](Ref& ref) { return std::make_shared<ReportWriteWatch>(*ref.watch(reportsQueryServiceProvider)); },
    Lifetime::AutoDispose};

namespace reports_detail {

// What one shared load owns while it lives: its keep-alive hold, the timer
// that releases it, and the watch that drops an offline-built load once the
// device is online again.
struct SharedLoadLife {
  KeepAliveLink hold;
  TimerHandle timer;
  Subscription onlineWatch;
  std::unique_ptr<QObject> context = std::make_unique<QObject>();
};

template <typename T>
QCoro::Task<T> afterWatchReady(Completer<void> ready, std::function<QCoro::Task<T>()> start) {
  co_await ready;
  QCoro::Task<T> load = start();
  T value = co_await load;
  co_return value;
}

// Starts the load as the value of the building shared provider, once the
// write watch is ready. The hold keeps the load for reportSharedLoadKeepAlive
// after it starts; a failed load lets go at once (a later read loads again),
// and a load built from the mirror is invalidated when connectivity returns.
template <typename T>
Completer<T> startSharedLoad(Ref& ref, const ProviderBase& self, std::shared_ptr<NetworkStatusService> network,
                             std::function<QCoro::Task<T>()> start, std::function<bool(const T&)> builtOffline = {}) {
  std::shared_ptr<ReportWriteWatch> watch = ref.watch(reportWriteWatchProvider);
  const std::int64_t build = watch->began(self);
  QCoro::Task<T> task = afterWatchReady<T>(watch->ready(), std::move(start));
  ref.onDispose([weakWatch = std::weak_ptr<ReportWriteWatch>(watch), load = &self, build] {
    if (auto live = weakWatch.lock()) live->ended(*load, build);
  });
  auto life = std::make_shared<SharedLoadLife>();
  life->hold = ref.keepAlive();
  std::weak_ptr<SharedLoadLife> weak = life;
  life->timer = defaultClock().singleShot(reportSharedLoadKeepAlive, [weak] {
    if (auto live = weak.lock()) live->hold.cancel();
  });
  ref.own(life);
  ProviderContainer* container = &ref.container();
  const ProviderBase* provider = &self;
  Completer<T> result;
  result.whenDone([result, weak, network, builtOffline, container, provider] {
    auto live = weak.lock();
    if (!live) return;
    if (result.hasError()) {
      live->hold.cancel();
      live->timer.cancel();
      return;
    }
    if (!builtOffline || !network || !builtOffline(result.get())) return;
    QObject* context = live->context.get();
    live->onlineWatch = network->watchOnlineStatus([context, container, provider](bool online) {
      if (!online) return;
      // Never from inside the delivery: the container may be building.
      QTimer::singleShot(0, context, [container, provider] { container->invalidate(*provider); });
    });
  });
  settleInto(std::move(task), result);
  return result;
}

// The figures of key's bills, made once and then shared by every report of
// the range; the bills go once the figures are made.
QCoro::Task<SharedReportRangeFigures> sharedRangeFigures(std::shared_ptr<ReportsQueryService> service,
                                                         ReportRangeCacheKey key, Completer<ProductDetailsMap> details,
                                                         Completer<std::optional<BusinessProfile>> profile);

}  // namespace reports_detail

inline const Provider<Completer<std::optional<BusinessProfile>>> reportBusinessProfileProvider{
    QStringLiteral("reportBusinessProfile"),
    [](Ref& ref) {
      auto service = ref.watch(reportsQueryServiceProvider);
      return reports_detail::startSharedLoad<std::optional<BusinessProfile>>(
          ref, reportBusinessProfileProvider, nullptr, [service] { return service->loadBusinessProfile(); });
    },
    Lifetime::AutoDispose};

inline const ProviderFamily<Completer<ReportOrdersBundle>, ReportRangeCacheKey> reportOrdersBundleProvider{
    QStringLiteral("reportOrdersBundle"),
    [](Ref& ref, const ReportRangeCacheKey& key) {
      auto service = ref.watch(reportsQueryServiceProvider);
      auto network = ref.watch(networkStatusServiceProvider);
      return reports_detail::startSharedLoad<ReportOrdersBundle>(
          ref, reportOrdersBundleProvider(key), network, [service, key] { return service->loadOrdersBundle(key); },
          [](const ReportOrdersBundle& b) { return b.builtOffline; });
    },
    Lifetime::AutoDispose};

// Keyed by business id only to keep the businesses apart; always the
// service's own business.
inline const ProviderFamily<Completer<ProductDetailsMap>, QString> reportProductDetailsMapProvider{
    QStringLiteral("reportProductDetailsMap"),
    [](Ref& ref, const QString& businessId) {
      auto service = ref.watch(reportsQueryServiceProvider);
      return reports_detail::startSharedLoad<ProductDetailsMap>(
          ref, reportProductDetailsMapProvider(businessId), nullptr, [service] { return service->loadProductDetailsMap(); });
    },
    Lifetime::AutoDispose};

// The shared load of a range's bills. Its figures need the product details
// and the profile of the same loads, so a change of either makes them again.
inline const ProviderFamily<Completer<SharedReportRangeFigures>, ReportRangeCacheKey> reportBillsBundleProvider{
    QStringLiteral("reportBillsBundle"),
    [](Ref& ref, const ReportRangeCacheKey& key) {
      auto service = ref.watch(reportsQueryServiceProvider);
      auto network = ref.watch(networkStatusServiceProvider);
      auto details = ref.watch(reportProductDetailsMapProvider(key.businessId));
      auto profile = ref.watch(reportBusinessProfileProvider);
      return reports_detail::startSharedLoad<SharedReportRangeFigures>(
          ref, reportBillsBundleProvider(key), network,
          [service, key, details, profile] { return reports_detail::sharedRangeFigures(service, key, details, profile); },
          [](const SharedReportRangeFigures& f) { return f->builtOffline; });
    },
    Lifetime::AutoDispose};

inline const ProviderFamily<Completer<std::vector<Product>>, QString> reportActiveProductsProvider{
    QStringLiteral("reportActiveProducts"),
    [](Ref& ref, const QString& businessId) {
      auto service = ref.watch(reportsQueryServiceProvider);
      return reports_detail::startSharedLoad<std::vector<Product>>(
          ref, reportActiveProductsProvider(businessId), nullptr, [service] { return service->loadActiveProducts(); });
    },
    Lifetime::AutoDispose};

namespace reports_detail {

QCoro::Task<ViewReportsOverviewData> overviewTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                                  Completer<SharedReportRangeFigures> bills,
                                                  Completer<ReportOrdersBundle> orders,
                                                  Completer<ProductDetailsMap> details,
                                                  Completer<std::optional<BusinessProfile>> profile);
QCoro::Task<SalesReport> salesTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                   Completer<SharedReportRangeFigures> bills, Completer<ReportOrdersBundle> orders,
                                   Completer<ProductDetailsMap> details,
                                   Completer<std::optional<BusinessProfile>> profile);
QCoro::Task<GstReport> gstTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                               Completer<SharedReportRangeFigures> bills, Completer<std::optional<BusinessProfile>> profile);
QCoro::Task<PaymentReport> paymentTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                       Completer<SharedReportRangeFigures> bills,
                                       Completer<std::optional<BusinessProfile>> profile);
QCoro::Task<ProfitAndLossReport> profitAndLossTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                                   Completer<SharedReportRangeFigures> bills,
                                                   Completer<ProductDetailsMap> details,
                                                   Completer<std::optional<BusinessProfile>> profile);
QCoro::Task<InventoryReport> inventoryTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                           Completer<std::vector<Product>> products,
                                           Completer<std::optional<BusinessProfile>> profile);

}  // namespace reports_detail

inline const ProviderFamily<std::shared_ptr<AsyncState<ViewReportsOverviewData>>, ReportFilter>
    viewReportsOverviewProvider{
        QStringLiteral("viewReportsOverview"),
        [](Ref& ref, const ReportFilter& filter) {
          auto service = ref.watch(reportsQueryServiceProvider);
          const auto key = ReportRangeCacheKey::of(filter);
          return asyncStateOf(reports_detail::overviewTask(
              service, filter, ref.watch(reportBillsBundleProvider(key)), ref.watch(reportOrdersBundleProvider(key)),
              ref.watch(reportProductDetailsMapProvider(filter.businessId)), ref.watch(reportBusinessProfileProvider)));
        },
        Lifetime::AutoDispose};

inline const ProviderFamily<std::shared_ptr<AsyncState<SalesReport>>, ReportFilter> salesReportProvider{
    QStringLiteral("salesReport"),
    [](Ref& ref, const ReportFilter& filter) {
      auto service = ref.watch(reportsQueryServiceProvider);
      const auto key = ReportRangeCacheKey::of(filter);
      return asyncStateOf(reports_detail::salesTask(
          service, filter, ref.watch(reportBillsBundleProvider(key)), ref.watch(reportOrdersBundleProvider(key)),
          ref.watch(reportProductDetailsMapProvider(filter.businessId)), ref.watch(reportBusinessProfileProvider)));
    },
    Lifetime::AutoDispose};

inline const ProviderFamily<std::shared_ptr<AsyncState<GstReport>>, ReportFilter> gstReportProvider{
    QStringLiteral("gstReport"),
    [](Ref& ref, const ReportFilter& filter) {
      auto service = ref.watch(reportsQueryServiceProvider);
      const auto key = ReportRangeCacheKey::of(filter);
      return asyncStateOf(reports_detail::gstTask(service, filter, ref.watch(reportBillsBundleProvider(key)),
                                                  ref.watch(reportBusinessProfileProvider)));
    },
    Lifetime::AutoDispose};

inline const ProviderFamily<std::shared_ptr<AsyncState<PaymentReport>>, ReportFilter> paymentReportProvider{
    QStringLiteral("paymentReport"),
    [](Ref& ref, const ReportFilter& filter) {
      auto service = ref.watch(reportsQueryServiceProvider);
      const auto key = ReportRangeCacheKey::of(filter);
      return asyncStateOf(reports_detail::paymentTask(service, filter, ref.watch(reportBillsBundleProvider(key)),
                                                      ref.watch(reportBusinessProfileProvider)));
    },
    Lifetime::AutoDispose};

// The profile is optional here: a failed profile load leaves the report
// without one instead of failing it.
inline const ProviderFamily<std::shared_ptr<AsyncState<ProfitAndLossReport>>, ReportFilter>
    profitAndLossReportProvider{
        QStringLiteral("profitAndLossReport"),
        [](Ref& ref, const ReportFilter& filter) {
          auto service = ref.watch(reportsQueryServiceProvider);
          const auto key = ReportRangeCacheKey::of(filter);
          return asyncStateOf(reports_detail::profitAndLossTask(
              service, filter, ref.watch(reportBillsBundleProvider(key)),
              ref.watch(reportProductDetailsMapProvider(filter.businessId)), ref.watch(reportBusinessProfileProvider)));
        },
        Lifetime::AutoDispose};

// Products and profile are shared loads; the stock movements are read again
// on every build.
inline const ProviderFamily<std::shared_ptr<AsyncState<InventoryReport>>, ReportFilter> inventoryReportProvider{
    QStringLiteral("inventoryReport"),
    [](Ref& ref, const ReportFilter& filter) {
      auto service = ref.watch(reportsQueryServiceProvider);
      return asyncStateOf(reports_detail::inventoryTask(service, filter,
                                                        ref.watch(reportActiveProductsProvider(filter.businessId)),
                                                        ref.watch(reportBusinessProfileProvider)));
    },
    Lifetime::AutoDispose};

// The retry of a report screen: the shared loads of the filter's business
// and range are loaded again, and with them every report that uses them.
void retryReportLoads(ProviderContainer& container, const ReportFilter& filter);

// A report is being shown: the shared loads made before the last write heard
// are loaded again, and with them the reports that use them.
void dropStaleReportLoads(ProviderContainer& container);

}  // namespace zk
