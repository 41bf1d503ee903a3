#include "features/reports/presentation/providers/reports_provider.h"

namespace zk {

namespace reports_detail {

QCoro::Task<SharedReportBillsBundle> sharedBillsBundle(std::shared_ptr<ReportsQueryService> service,
                                                       ReportRangeCacheKey key) {
  ReportBillsBundle bundle = co_await service->loadBillsBundle(key);
  co_return std::make_shared<const ReportBillsBundle>(std::move(bundle));
}

QCoro::Task<ViewReportsOverviewData> overviewTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                                  Completer<SharedReportBillsBundle> bills,
                                                  Completer<ReportOrdersBundle> orders,
                                                  Completer<ProductDetailsMap> details,
                                                  Completer<std::optional<BusinessProfile>> profile) {
  const SharedReportBillsBundle billsBundle = co_await bills;
  const ReportOrdersBundle ordersBundle = co_await orders;
  const ProductDetailsMap detailsMap = co_await details;
  const std::optional<BusinessProfile> businessProfile = co_await profile;
  const NewCustomerCounts counts = co_await service->loadNewCustomerCounts(billsBundle, filter);
  co_return service->computeOverviewFromBundle(*billsBundle, businessProfile, filter, counts, ordersBundle, detailsMap);
}

QCoro::Task<SalesReport> salesTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                   Completer<SharedReportBillsBundle> bills, Completer<ReportOrdersBundle> orders,
                                   Completer<ProductDetailsMap> details,
                                   Completer<std::optional<BusinessProfile>> profile) {
  const SharedReportBillsBundle billsBundle = co_await bills;
  const ReportOrdersBundle ordersBundle = co_await orders;
  const ProductDetailsMap detailsMap = co_await details;
  const std::optional<BusinessProfile> businessProfile = co_await profile;
  co_return service->computeSalesReportFromBundle(billsBundle, businessProfile, filter, ordersBundle, detailsMap);
}

QCoro::Task<GstReport> gstTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                               Completer<SharedReportBillsBundle> bills, Completer<std::optional<BusinessProfile>> profile) {
  const SharedReportBillsBundle billsBundle = co_await bills;
  const std::optional<BusinessProfile> businessProfile = co_await profile;
  co_return service->computeGstReportFromBundle(billsBundle, businessProfile, filter);
}

QCoro::Task<PaymentReport> paymentTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                       Completer<SharedReportBillsBundle> bills,
                                       Completer<std::optional<BusinessProfile>> profile) {
  const SharedReportBillsBundle billsBundle = co_await bills;
  const std::optional<BusinessProfile> businessProfile = co_await profile;
  co_return service->computePaymentReportFromBundle(billsBundle, businessProfile, filter);
}

QCoro::Task<ProfitAndLossReport> profitAndLossTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                                   Completer<SharedReportBillsBundle> bills,
                                                   Completer<ProductDetailsMap> details,
                                                   Completer<std::optional<BusinessProfile>> profile) {
  const SharedReportBillsBundle billsBundle = co_await bills;
  const ProductDetailsMap detailsMap = co_await details;
  std::optional<BusinessProfile> businessProfile;
  bool profileFailed = false;
  try {
    businessProfile = co_await profile;
  } catch (...) {
    profileFailed = true;  // the report stands without the profile
  }
  if (profileFailed) businessProfile.reset();
  co_return service->computeProfitAndLossReportFromBundle(*billsBundle, businessProfile, filter, detailsMap);
}

QCoro::Task<InventoryReport> inventoryTask(std::shared_ptr<ReportsQueryService> service, ReportFilter filter,
                                           Completer<std::vector<Product>> products,
                                           Completer<std::optional<BusinessProfile>> profile) {
  const std::vector<Product> productList = co_await products;
  const std::vector<StockMovement> movements = co_await service->loadStockMovements(filter);
  const std::optional<BusinessProfile> businessProfile = co_await profile;
  co_return service->computeInventoryReportFromData(businessProfile, filter, productList, movements);
}

}  // namespace reports_detail

void retryReportLoads(ProviderContainer& container, const ReportFilter& filter) {
  const auto key = ReportRangeCacheKey::of(filter);
  container.invalidate(reportBillsBundleProvider(key));
  container.invalidate(reportOrdersBundleProvider(key));
  container.invalidate(reportProductDetailsMapProvider(filter.businessId));
  container.invalidate(reportActiveProductsProvider(filter.businessId));
  container.invalidate(reportBusinessProfileProvider);
}

}  // namespace zk
