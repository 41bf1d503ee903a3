/*
 * Turns the shared loads of one range into the separate reports, and tracks which of those loads a
 * later write has made stale. The bills, product details and profile meet in one set of figures,
 * and each bill-based report waits for those figures plus whatever else it needs before the query
 * service builds its result. The inventory report goes its own way, from products and stock
 * movements. ReportWriteWatch counts writes and remembers the count at which each load began; the
 * two functions at the end use the container to drop loads, either the stale ones or all those
 * behind one filter.
 */
#include "features/reports/presentation/providers/reports_provider.h"

namespace zk {

namespace reports_detail {

// A failed bills load is not caught here, so it fails the figures and every report that waits for
// them. Parameters are taken by value because the coroutine outlives its caller's arguments once
// it suspends.
QCoro::Task<SharedReportRangeFigures> sharedRangeFigures(std::shared_ptr<ReportsQueryService> service,
                                                         ReportRangeCacheKey key, Completer<ProductDetailsMap> details,
                                                         Completer<std::optional<BusinessProfile>> profile) {
  ReportBillsBundle loaded = co_await service->loadBillsBundle(key);
  auto bundle = std::make_shared<ReportBillsBundle>(std::move(loaded));
  // A failed details or profile load leaves its part of the figures empty;
  // the reports that need it fail at their own wait for it.
  ProductDetailsMap detailsMap;
  try {
    detailsMap = co_await details;
  } catch (...) {
    detailsMap.clear();
  }
  std::optional<BusinessProfile> businessProfile;
  try {
    businessProfile = co_await profile;
  } catch (...) {
    businessProfile.reset();
  }
  // Built from the key alone, so the figures don't depend on which report asked for them first.
  const ReportFilter filter{key.start, key.end, QStringLiteral("shared_report_range"), key.businessId};
  // Moving the bundle gives up this coroutine's hold on the bills. The figures are then shared as
  // const, since several reports read the same object.
  ReportRangeFigures figures = service->computeRangeFigures(filter, std::move(bundle), detailsMap, businessProfile);
  co_return std::make_shared<const ReportRangeFigures>(std::move(figures));
}

// The shared loads are already running when they arrive here, so waiting for them in turn does not
// line them up one after another; the order only decides which failure is seen first.
QCoro::Task<ViewReportsOverviewData> overviewTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                                  Completer<SharedReportRangeFigures> bills,
                                                  Completer<ReportOrdersBundle> orders,
                                                  Completer<ProductDetailsMap> details,
                                                  Completer<std::optional<BusinessProfile>> profile) {
  const SharedReportRangeFigures figures = co_await bills;
  const ReportOrdersBundle ordersBundle = co_await orders;
  // The map itself goes unused. The wait matters because sharedRangeFigures swallows a details
  // failure and carries on with an empty map; without it the report would show those incomplete
  // figures as a success.
  const ProductDetailsMap detailsMap = co_await details;  // its failure fails the report
  const std::optional<BusinessProfile> businessProfile = co_await profile;
  // Has to follow the bills, as it asks about the customers found in the figures.
  const NewCustomerCounts counts = co_await service->loadNewCustomerCounts(figures->customers, filter);
  co_return service->overviewFromFigures(*figures, businessProfile, filter, counts, ordersBundle);
}

QCoro::Task<SalesReport> salesTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                   Completer<SharedReportRangeFigures> bills, Completer<ReportOrdersBundle> orders,
                                   Completer<ProductDetailsMap> details,
                                   Completer<std::optional<BusinessProfile>> profile) {
  const SharedReportRangeFigures figures = co_await bills;
  const ReportOrdersBundle ordersBundle = co_await orders;
  const ProductDetailsMap detailsMap = co_await details;  // its failure fails the report
  const std::optional<BusinessProfile> businessProfile = co_await profile;
  co_return service->salesReportFromFigures(*figures, businessProfile, filter, ordersBundle);
}

// Does not wait for the product details, so a failed details load leaves this report standing; a
// failed profile load does fail it.
QCoro::Task<GstReport> gstTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                               Completer<SharedReportRangeFigures> bills, Completer<std::optional<BusinessProfile>> profile) {
  const SharedReportRangeFigures figures = co_await bills;
  const std::optional<BusinessProfile> businessProfile = co_await profile;
  co_return service->gstReportFromFigures(*figures, businessProfile, filter);
}

QCoro::Task<PaymentReport> paymentTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                       Completer<SharedReportRangeFigures> bills,
                                       Completer<std::optional<BusinessProfile>> profile) {
  const SharedReportRangeFigures figures = co_await bills;
  const std::optional<BusinessProfile> businessProfile = co_await profile;
  co_return service->paymentReportFromFigures(*figures, businessProfile, filter);
}

QCoro::Task<ProfitAndLossReport> profitAndLossTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                                   Completer<SharedReportRangeFigures> bills,
                                                   Completer<ProductDetailsMap> details,
                                                   Completer<std::optional<BusinessProfile>> profile) {
  const SharedReportRangeFigures figures = co_await bills;
  const ProductDetailsMap detailsMap = co_await details;  // its failure fails the report
  std::optional<BusinessProfile> businessProfile;
  bool profileFailed = false;
  try {
    businessProfile = co_await profile;
  } catch (...) {
    profileFailed = true;  // the report stands without the profile
  }
  if (profileFailed) businessProfile.reset();
  co_return service->profitAndLossReportFromFigures(*figures, businessProfile, filter);
}

// Uses neither bills nor orders. The movements are queried only once the products have arrived, so
// a failed product load ends the report before that query.
QCoro::Task<InventoryReport> inventoryTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                           Completer<std::vector<Product>> products,
                                           Completer<std::optional<BusinessProfile>> profile) {
  const std::vector<Product> productList = co_await products;
  const std::vector<StockMovement> movements = co_await service->loadStockMovements(filter);
  const std::optional<BusinessProfile> businessProfile = co_await profile;
  co_return service->computeInventoryReportFromData(businessProfile, filter, productList, movements);
}

}  // namespace reports_detail

ReportWriteWatch::ReportWriteWatch(const ReportsQueryService& service) {
  // The callbacks hold the counters weakly, so one that arrives after the watch is gone changes
  // nothing.
  std::weak_ptr<Heard> heard = heard_;
  Completer<void> ready = ready_;
  listeners_ = service.listenForWrites(
      [heard] {
        if (auto live = heard.lock()) ++live->writes;
      },
      [heard, ready]() mutable {
        if (auto live = heard.lock()) live->lost = true;
        ready.complete();
      },
      [ready]() mutable { ready.complete(); });
  // Without listeners no callback would ever complete ready_, and every shared load waits for it.
  if (listeners_.empty()) {
    ready_.complete();
    return;
  }
  // A store that does not answer stops no report.
  readyAtLatest_ = defaultClock().singleShot(std::chrono::seconds(3), [ready]() mutable { ready.complete(); });
}

// Replaces the entry of an earlier build of the same load. Must be called before the load reads,
// so that a write heard during the reads counts against it.
std::int64_t ReportWriteWatch::began(const ProviderBase& load) {
  const std::int64_t number = nextBuild_++;
  builds_[&load] = Build{number, heard_->writes};
  return number;
}

// Example: build 1 is replaced by build 2, then the end of build 1 arrives; the entry holds 2, so
// it stays.
void ReportWriteWatch::ended(const ProviderBase& load, std::int64_t build) {
  // A rebuild may have begun before the build it replaces ended.
  if (auto it = builds_.find(&load); it != builds_.end() && it->second.number == build) builds_.erase(it);
}

// Example: a load that began at 4 writes is stale once a fifth is heard (4 < 5), while one begun
// at 5 is not. A load with no entry is never stale. Once lost is set it stays set, so every load
// with an entry is stale.
bool ReportWriteWatch::isStale(const ProviderBase& load) const {
  const auto it = builds_.find(&load);
  return it != builds_.end() && (heard_->lost || it->second.writesBefore < heard_->writes);
}

// Returns a copy, because invalidating a load can change builds_ through began and ended. The
// order follows addresses, not which load depends on which.
std::vector<const ProviderBase*> ReportWriteWatch::staleLoads() const {
  std::vector<const ProviderBase*> stale;
  for (const auto& [load, build] : builds_)
    if (isStale(*load)) stale.push_back(load);
  return stale;
}

void dropStaleReportLoads(ProviderContainer& container) {
  // Checked first because reading the provider would otherwise create a watch, with its listeners,
  // just to find nothing stale.
  if (!container.contains(reportWriteWatchProvider)) return;
  // Held for the whole loop, so the watch outlives any disposal the invalidations cause.
  std::shared_ptr<ReportWriteWatch> watch;
  try {
    watch = container.read(reportWriteWatchProvider);
  } catch (...) {
    return;  // no account scope: no shared loads either
  }
  // Dropping one load rebuilds the loads made from it (the range's figures
  // from its product details): those are fresh and stay.
  for (const ProviderBase* load : watch->staleLoads())
    if (watch->isStale(*load) && container.contains(*load)) container.invalidate(*load);
}

// Drops the loads whether stale or not. Figures of other ranges that are still held are made again
// too, as they also depend on the product details and the profile.
void retryReportLoads(ProviderContainer& container, const ReportFilter& filter) {
  const auto key = ReportRangeCacheKey::of(filter);
  container.invalidate(reportBillsBundleProvider(key));
  container.invalidate(reportOrdersBundleProvider(key));
  container.invalidate(reportProductDetailsMapProvider(filter.businessId));
  container.invalidate(reportActiveProductsProvider(filter.businessId));
  container.invalidate(reportBusinessProfileProvider);
}

}  // namespace zk
