// The report query service: the shared loads of one business and range
// (bills, orders, product details, profile; from the backend while online,
// from the local mirror while offline) and the six report computations,
// each against the period of the same length just before the range.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/connectivity/connectivity_service.h"
#include "core/sync/local_cache_manager.h"
#include "features/reports/domain/report_records.h"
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

// The bills of one range and of the period before it, as the reports read
// them. Held only while the figures are made.
struct ReportBillsBundle {
  ReportFilter previousFilter;
  std::vector<ReportBill> bills;
  std::vector<ReportBill> previousBills;
  bool builtOffline = false;
};
// A bundle as the report records list its bills: shared, never copied.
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

// The customer identities of each period's bills, which the new-customer
// count compares with the bills before the period.
struct ReportCustomerKeys {
  QSet<QString> current;
  QSet<QString> previous;
};

// The figures of the five bill reports of one business and range, made once
// from the range's bills, the product details and the business profile, and
// shared by every report screen and export of that range. The bills are not
// kept: only the listed bills, without their lines. Each report takes its
// record from here and completes it with what its own loads give (its filter,
// the orders, the new customers).
struct ReportRangeFigures {
  ViewReportsOverviewData overview;
  SalesReport sales;
  GstReport gst;
  PaymentReport payment;
  ProfitAndLossReport profitAndLoss;
  std::int64_t billCount = 0;
  std::int64_t previousBillCount = 0;
  ReportCustomerKeys customers;
  bool builtOffline = false;
};
using SharedReportRangeFigures = std::shared_ptr<const ReportRangeFigures>;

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
  static std::vector<std::vector<const ReportBill*>> billsByBucket(const std::vector<ReportBill>& bills,
                                                                   const std::vector<ReportTrendBucket>& buckets);
  static std::vector<std::vector<const ReportBill*>> billsByBucket(const std::vector<const ReportBill*>& bills,
                                                                   const std::vector<ReportTrendBucket>& buckets);
  static std::vector<ReportTrendPoint> buildBucketedTrendPoints(
      const std::vector<ReportBill>& bills, const ReportFilter& filter,
      const std::function<double(const std::vector<const ReportBill*>&)>& valueOf);
  static std::vector<ReportTrendPoint> buildBillTrendPoints(const std::vector<ReportBill>& bills,
                                                            const ReportFilter& filter,
                                                            const std::function<double(const ReportBill&)>& f,
                                                            bool roundValues = false);
  static std::vector<ReportTrendPoint> buildBillTrendPoints(const std::vector<const ReportBill*>& bills,
                                                            const ReportFilter& filter,
                                                            const std::function<double(const ReportBill&)>& f,
                                                            bool roundValues = false);
  static std::vector<ReportTrendPoint> buildTrendPoints(const ReportFilter& filter,
                                                        const std::vector<ReportBill>& bills);
  static std::vector<ReportTrendPoint> buildRevenueTrendPoints(const ReportFilter& filter,
                                                               const std::vector<ReportBill>& bills);

  // ---- the loads
  QCoro::Task<std::optional<BusinessProfile>> loadBusinessProfile();
  QCoro::Task<ReportBillsBundle> loadBillsBundle(ReportRangeCacheKey key);
  QCoro::Task<ReportOrdersBundle> loadOrdersBundle(ReportRangeCacheKey key);
  QCoro::Task<ProductDetailsMap> loadProductDetailsMap();
  // The new customers of the period and of the previous one; keys are the
  // customers of each period's bills.
  QCoro::Task<NewCustomerCounts> loadNewCustomerCounts(ReportCustomerKeys keys, ReportFilter filter);
  QCoro::Task<std::vector<Product>> loadActiveProducts();
  QCoro::Task<std::vector<StockMovement>> loadStockMovements(ReportFilter filter);

  // Listens, while the registrations live, for the writes that change what the loads read: the
  // newest written bill, product and order of the business (a bill's, a payment's, a deletion's,
  // a stock change's write moves them), the running totals every bill transaction counts itself
  // on, and the business document. onWrite is called for every answer after each listener's
  // first; onLost once a listener has ended with an error; onFirstAnswers once every listener has
  // given its first answer. Nothing is listened to without a store.
  std::vector<backend::ListenerRegistration> listenForWrites(std::function<void()> onWrite,
                                                             std::function<void()> onLost,
                                                             std::function<void()> onFirstAnswers) const;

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

  // The five bill reports of the bundle's range at once, for the shared
  // figures: the bundle's lines are dropped once the figures are made (the
  // records list the bills). details and profile are those of the range's
  // loads, empty or none when those failed.
  ReportRangeFigures computeRangeFigures(const ReportFilter& filter, std::shared_ptr<ReportBillsBundle> bundle,
                                         const ProductDetailsMap& details,
                                         const std::optional<BusinessProfile>& profile) const;
  // A report's record from the shared figures, completed with what its own
  // loads give. Each validates filter first.
  ViewReportsOverviewData overviewFromFigures(const ReportRangeFigures& figures,
                                              const std::optional<BusinessProfile>& profile,
                                              const ReportFilter& filter, const NewCustomerCounts& counts,
                                              const ReportOrdersBundle& orders) const;
  SalesReport salesReportFromFigures(const ReportRangeFigures& figures, const std::optional<BusinessProfile>& profile,
                                     const ReportFilter& filter, const ReportOrdersBundle& orders) const;
  GstReport gstReportFromFigures(const ReportRangeFigures& figures, const std::optional<BusinessProfile>& profile,
                                 const ReportFilter& filter) const;
  PaymentReport paymentReportFromFigures(const ReportRangeFigures& figures,
                                         const std::optional<BusinessProfile>& profile,
                                         const ReportFilter& filter) const;
  ProfitAndLossReport profitAndLossReportFromFigures(const ReportRangeFigures& figures,
                                                     const std::optional<BusinessProfile>& profile,
                                                     const ReportFilter& filter) const;

  static std::vector<InventoryTrendPoint> buildInventoryTrendPoints(const ReportFilter& filter,
                                                                    const std::vector<StockMovement>& movements,
                                                                    std::int64_t openingUnits);
  static bool isInterstate(const ReportBill& bill, const std::optional<BusinessProfile>& profile);
  static QString initialsOf(const QString& name);
  // The new customers of [start, end) among bills (finalized only), against
  // the earlier bills of the same list.
  static std::int64_t newCustomersOffline(const std::vector<Bill>& bills, const DateTime& start, const DateTime& end);

 private:
  QString businessPath() const { return QStringLiteral("businesses/") + businessId_; }
  QCoro::Task<std::vector<ReportBill>> queryBills(ReportFilter filter);
  QCoro::Task<std::vector<Order>> queryOrders(ReportFilter filter);
  // The new customers among one period's customers.
  QCoro::Task<std::int64_t> newCustomersOnline(QSet<QString> periodKeys, DateTime periodStart);
  QCoro::Task<std::vector<Bill>> cachedBills();

  std::shared_ptr<backend::DocumentStore> store_;
  std::shared_ptr<NetworkStatusService> network_;
  std::optional<LocalCacheManager> cache_;
  QString businessId_;
  QString businessType_;
};

}  // namespace zk
