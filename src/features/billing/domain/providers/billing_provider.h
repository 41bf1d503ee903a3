// The invoice list: the bills the local mirror holds for the business (the
// 500 most recently updated, live), filtered, sorted and paged in memory 25
// rows at a time, the local drafts above the first unfiltered page, and
// backend search pages only when a search finds nothing cached.
#pragma once

#include <functional>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/sync/local_page_cursor.h"
#include "features/billing/domain/models/bill_page.h"
#include "features/billing/domain/models/billing_summary.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "features/billing/domain/repositories/billing_repository.h"
#include "platform/async/clock.h"
#include "platform/backend/document_store.h"
#include "platform/state/observable.h"
#include "platform/state/subscription.h"
#include "shared/models/app_exception.h"
#include "shared/models/bill.h"
#include "shared/models/date_time.h"

namespace zk {

enum class InvoiceListFilter { all, paid, unpaid, overdue };
enum class InvoicePeriodMode { all, week, month, year };

struct InvoicePeriodFilter {
  InvoicePeriodMode mode = InvoicePeriodMode::all;
  std::optional<int> month;
  std::optional<int> year;

  static InvoicePeriodFilter allTime() { return {}; }
  static InvoicePeriodFilter thisWeek() { return {InvoicePeriodMode::week, std::nullopt, std::nullopt}; }
  static InvoicePeriodFilter ofMonth(int month, int year) { return {InvoicePeriodMode::month, month, year}; }
  static InvoicePeriodFilter ofYear(int year) { return {InvoicePeriodMode::year, std::nullopt, year}; }

  // "All", "This Week", "Mar 2026", "2026".
  QString label() const;
  // Every month from January 2026 to the current one, newest first.
  static std::vector<InvoicePeriodFilter> monthOptions(const DateTime& now);
  // Every year from the current one down to 2026.
  static std::vector<InvoicePeriodFilter> yearOptions(const DateTime& now);

  friend bool operator==(const InvoicePeriodFilter&, const InvoicePeriodFilter&) = default;
};

struct BillingPageCursor {
  std::optional<backend::DocumentSnapshot> lastDocument;
  std::optional<LocalPageCursor> localCursor;
};

struct BillingState {
  static constexpr int kPageSize = 25;

  std::vector<Bill> bills;
  std::vector<Bill> drafts;
  BillingSummary summary;
  bool isLoading = false;
  bool isLoadingMore = false;
  bool hasMore = true;
  int pageIndex = 0;
  int pageSize = kPageSize;
  std::vector<BillingPageCursor> pageCursors{BillingPageCursor{}};
  InvoiceListFilter filter = InvoiceListFilter::all;
  InvoiceSortMode sortMode = InvoiceSortMode::newest;
  InvoicePeriodFilter periodFilter;
  QString searchQuery;
  std::optional<int> knownTotalCount;
  std::optional<backend::DocumentSnapshot> lastDocument;
  std::optional<LocalPageCursor> localCursor;
  std::optional<Failure> error;

  static BillingState initial() { return BillingState{}; }

  bool isSearching() const { return !searchQuery.trimmed().isEmpty(); }
  bool showsDrafts() const;
  std::vector<Bill> visibleBills() const;
  int visibleTotalCount() const;
  bool overdueOnly() const { return filter == InvoiceListFilter::overdue; }
  std::optional<QString> paymentStatus() const;
};

// The pure rules of the list, on local calendar days of `now`.
namespace invoice_list {
DateTime dueDateForBill(const Bill& bill);
bool hasOutstandingBalance(const Bill& bill);
bool isOverdue(const Bill& bill, const DateTime& now);
bool matchesFilter(const Bill& bill, InvoiceListFilter filter, const DateTime& now);
bool matchesPeriod(const Bill& bill, const InvoicePeriodFilter& period, const DateTime& now);
// query: trimmed and lower-cased.
bool matchesSearch(const Bill& bill, const QString& query);
// Strict weak order of the sort mode, ties by bill id.
bool lessThan(const Bill& a, const Bill& b, InvoiceSortMode mode);
std::vector<Bill> filterAndSort(const std::vector<Bill>& bills, InvoiceListFilter filter,
                                const InvoicePeriodFilter& period, const QString& query, InvoiceSortMode mode,
                                const DateTime& now);
}  // namespace invoice_list

class BillingController : public Observable<BillingState> {
 public:
  // Subscribes to the mirrored bills and starts loadInitial. clock: the
  // default clock when null.
  explicit BillingController(std::shared_ptr<BillingRepository> repository, Clock* clock = nullptr);
  ~BillingController() override;

  QCoro::Task<void> loadInitial();
  QCoro::Task<void> search(QString query);
  void updateFilter(InvoiceListFilter filter);
  void updateSort(InvoiceSortMode sortMode);
  void updatePeriodFilter(InvoicePeriodFilter period);
  QCoro::Task<void> nextPage();
  QCoro::Task<void> previousPage();
  QCoro::Task<void> deleteDraft(QString billId);
  void removeBillFromView(const QString& billId);

  bool isServerSearch() const { return serverSearch_; }

 private:
  DateTime now() const;
  void applyCachedView(bool isLoading = false);
  void onCachedBills(const std::vector<Bill>& bills);
  void resetPaging(BillingState& next) const;
  void changeCachedView(const std::function<void(BillingState&)>& change);
  QCoro::Task<BillPage> loadPage(BillingPageCursor cursor);
  QCoro::Task<void> loadServerSearchFirstPage();
  QCoro::Task<void> loadPageAt(int index, BillingPageCursor cursor, std::vector<BillingPageCursor> cursors);
  void storeFailure(std::exception_ptr error, bool resetLoading);

  std::shared_ptr<BillingRepository> repository_;
  Clock* clock_;
  std::shared_ptr<LiveState<std::vector<Bill>>> cachedStream_;
  Subscription cachedSubscription_;
  std::vector<Bill> cachedBills_;
  bool serverSearch_ = false;
  bool disposed_ = false;
  // Raised by every change of query, filter, sort or period: a backend page
  // asked for under an older generation is dropped when it arrives.
  int generation_ = 0;
};

inline const Provider<std::shared_ptr<BillingController>> billingControllerProvider{
    QStringLiteral("billingController"),
    [](Ref& ref) { return std::make_shared<BillingController>(ref.watch(billingRepositoryProvider)); },
    Lifetime::AutoDispose};

}  // namespace zk
