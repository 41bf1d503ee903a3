// The report query service: the shared loads of one business and range
// (bills, orders, product details, profile; from the backend while online,
// from the local mirror while offline) and the six report computations,
// each against the period of the same length just before the range.
#pragma once

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/connectivity/connectivity_service.h"
#include "core/sync/local_cache_manager.h"
#include "features/reports/presentation/providers/report_records.h"
#include "platform/backend/document_store.h"
#include "shared/models/order.h"

namespace zk {

// The key of the shared loads: business and range, not the report kind, so
// every report of one range shares one load.
struct ReportRangeCacheKey {
  QString businessId;
  DateTime start;  // UTC
  DateTime end;    // UTC

  static ReportRangeCacheKey of(const ReportFilter& filter) {
    return {filter.businessId, filter.startDate.toUtc(), filter.endDate.toUtc()};
  }
  friend bool operator==(const ReportRangeCacheKey&, const ReportRangeCacheKey&) = default;
  friend bool operator<(const ReportRangeCacheKey& a, const ReportRangeCacheKey& b) {
    if (a.businessId != b.businessId) return a.businessId < b.businessId;
    if (a.start.microsecondsSinceEpoch() != b.start.microsecondsSinceEpoch())
      return a.start.microsecondsSinceEpoch() < b.start.microsecondsSinceEpoch();
    return a.end.microsecondsSinceEpoch() < b.end.microsecondsSinceEpoch();
  }
  friend bool operator>(const ReportRangeCacheKey& a, const ReportRangeCacheKey& b) { return b < a; }
  friend bool operator<=(const ReportRangeCacheKey& a, const ReportRangeCacheKey& b) { return !(b < a); }
  friend bool operator>=(const ReportRangeCacheKey& a, const ReportRangeCacheKey& b) { return !(a < b); }
};

struct ReportBillsBundle {
  ReportFilter previousFilter;
  std::vector<Bill> bills;
  std::vector<Bill> previousBills;
  bool builtOffline = false;
};
// How the shared load hands a bundle to every report of its range: a year of
// bills is read once and never copied.
using SharedReportBillsBundle = std::shared_ptr<const ReportBillsBundle>;

struct ReportOrdersBundle {
  std::vector<Order> orders;
  std::vector<Order> previousOrders;
  bool builtOffline = false;
};

// What the reports need of one product.
struct ProductDetails {
  QString category;
  std::optional<QString> imageUrl;
  double purchasePrice = 0.0;
};
using ProductDetailsMap = QHash<QString, ProductDetails>;

struct ReportTrendBucket {
  DateTime start;  // local, inclusive
  DateTime end;    // local, exclusive
};

struct NewCustomerCounts {
  std::int64_t current = 0;
  std::int64_t previous = 0;
};

class ReportsQueryService {
 public:
  // cache may be empty when the device has no active mirror (then offline
  // loads find nothing).
  ReportsQueryService(std::shared_ptr<backend::DocumentStore> store, std::shared_ptr<NetworkStatusService> network,
                      std::optional<LocalCacheManager> cache, QString businessId, QString businessType);

  const QString& businessId() const { return businessId_; }

  // ---- the frame
  // Throws AppException "invalid-report-business", "invalid-date-filter" or
  // "date-range-too-large", checked in that order.
  void validateFilter(const ReportFilter& filter) const;
  static ReportFilter previousPeriodFilter(const ReportFilter& filter);
  static double percentChange(double current, double previous);
  static double round(double value);
  // Daily buckets up to 31 days, weekly up to 180, monthly beyond; local
  // calendar days, so a day across a clock change stays one day.
  static std::vector<ReportTrendBucket> reportBuckets(const ReportFilter& filter);
  // The bills of each bucket (by local createdAt, list order kept).
  static std::vector<std::vector<const Bill*>> billsByBucket(const std::vector<Bill>& bills,
                                                             const std::vector<ReportTrendBucket>& buckets);
  static std::vector<std::vector<const Bill*>> billsByBucket(const std::vector<const Bill*>& bills,
                                                             const std::vector<ReportTrendBucket>& buckets);
  static std::vector<ReportTrendPoint> buildBucketedTrendPoints(
      const std::vector<Bill>& bills, const ReportFilter& filter,
      const std::function<double(const std::vector<const Bill*>&)>& valueOf);
  static std::vector<ReportTrendPoint> buildBillTrendPoints(const std::vector<Bill>& bills, const ReportFilter& filter,
                                                            const std::function<double(const Bill&)>& f,
                                                            bool roundValues = false);
  static std::vector<ReportTrendPoint> buildBillTrendPoints(const std::vector<const Bill*>& bills,
                                                            const ReportFilter& filter,
                                                            const std::function<double(const Bill&)>& f,
                                                            bool roundValues = false);
  static std::vector<ReportTrendPoint> buildTrendPoints(const ReportFilter& filter, const std::vector<Bill>& bills);
  static std::vector<ReportTrendPoint> buildRevenueTrendPoints(const ReportFilter& filter,
                                                               const std::vector<Bill>& bills);

  // ---- the loads
  QCoro::Task<std::optional<BusinessProfile>> loadBusinessProfile();
  QCoro::Task<ReportBillsBundle> loadBillsBundle(ReportRangeCacheKey key);
  QCoro::Task<ReportOrdersBundle> loadOrdersBundle(ReportRangeCacheKey key);
  QCoro::Task<ProductDetailsMap> loadProductDetailsMap();
  QCoro::Task<NewCustomerCounts> loadNewCustomerCounts(SharedReportBillsBundle bundle, ReportFilter filter);
  QCoro::Task<std::vector<Product>> loadActiveProducts();
  QCoro::Task<std::vector<StockMovement>> loadStockMovements(ReportFilter filter);

  // ---- the computations (synchronous; each validates its filter first)
  // The sales, GST and payment reports list the bundle's bills: they share
  // the bundle. Given a bundle by reference, they share a copy of it.
  ViewReportsOverviewData computeOverviewFromBundle(const ReportBillsBundle& bills,
                                                    const std::optional<BusinessProfile>& profile,
                                                    const ReportFilter& filter, const NewCustomerCounts& counts,
                                                    const ReportOrdersBundle& orders,
                                                    const ProductDetailsMap& details) const;
  SalesReport computeSalesReportFromBundle(const SharedReportBillsBundle& bills,
                                           const std::optional<BusinessProfile>& profile, const ReportFilter& filter,
                                           const ReportOrdersBundle& orders, const ProductDetailsMap& details) const;
  SalesReport computeSalesReportFromBundle(const ReportBillsBundle& bills,
                                           const std::optional<BusinessProfile>& profile, const ReportFilter& filter,
                                           const ReportOrdersBundle& orders, const ProductDetailsMap& details) const;
  GstReport computeGstReportFromBundle(const SharedReportBillsBundle& bills,
                                       const std::optional<BusinessProfile>& profile, const ReportFilter& filter) const;
  GstReport computeGstReportFromBundle(const ReportBillsBundle& bills, const std::optional<BusinessProfile>& profile,
                                       const ReportFilter& filter) const;
  PaymentReport computePaymentReportFromBundle(const SharedReportBillsBundle& bills,
                                               const std::optional<BusinessProfile>& profile,
                                               const ReportFilter& filter) const;
  PaymentReport computePaymentReportFromBundle(const ReportBillsBundle& bills,
                                               const std::optional<BusinessProfile>& profile,
                                               const ReportFilter& filter) const;
  ProfitAndLossReport computeProfitAndLossReportFromBundle(const ReportBillsBundle& bills,
                                                           const std::optional<BusinessProfile>& profile,
                                                           const ReportFilter& filter,
                                                           const ProductDetailsMap& details) const;
  InventoryReport computeInventoryReportFromData(const std::optional<BusinessProfile>& profile,
                                                 const ReportFilter& filter, const std::vector<Product>& products,
                                                 const std::vector<StockMovement>& movements) const;

  static std::vector<InventoryTrendPoint> buildInventoryTrendPoints(const ReportFilter& filter,
                                                                    const std::vector<StockMovement>& movements,
                                                                    std::int64_t openingUnits);
  static bool isInterstate(const Bill& bill, const std::optional<BusinessProfile>& profile);
  static QString initialsOf(const QString& name);
  // The new customers of [start, end) among bills (finalized only), against
  // the earlier bills of the same list.
  static std::int64_t newCustomersOffline(const std::vector<Bill>& bills, const DateTime& start, const DateTime& end);

 private:
  QString businessPath() const { return QStringLiteral("businesses/") + businessId_; }
  QCoro::Task<std::vector<Bill>> queryBills(ReportFilter filter);
  QCoro::Task<std::vector<Order>> queryOrders(ReportFilter filter);
  // The new customers among the bundle's bills of one period (the previous
  // one when previous is true).
  QCoro::Task<std::int64_t> newCustomersOnline(SharedReportBillsBundle bundle, bool previous, DateTime periodStart);
  QCoro::Task<std::vector<Bill>> cachedBills();

  std::shared_ptr<backend::DocumentStore> store_;
  std::shared_ptr<NetworkStatusService> network_;
  std::optional<LocalCacheManager> cache_;
  QString businessId_;
  QString businessType_;
};

}  // namespace zk
