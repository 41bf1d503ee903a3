/*
 * Builds the rows of an invoice list from a cached copy of bills, local drafts and, when a search
 * of more than one character finds nothing cached, pages from the repository. The invoice_list
 * functions decide which bills pass and in what order; the controller keeps the inputs in its
 * state and publishes a new copy after each step. In cached mode every change ends in
 * applyCachedView, which filters, sorts and cuts one page again from cachedBills_. serverSearch_
 * selects between the two modes, and generation_ lets a repository page that arrives late be
 * recognised and dropped.
 */
#include "features/billing/domain/providers/billing_provider.h"

#include <QPointer>

#include <algorithm>

#include "core/errors/error_handler.h"
#include "core/localization/app_ui_copy.h"
#include "core/utils/date_time_utils.h"
#include "features/billing/domain/models/billing_ui_metadata.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

constexpr int kFirstListYear = 2026;
// 518,400 seconds are six days, so a bill created on 1 March with no due date of its own falls due
// on 7 March.
constexpr std::int64_t kDefaultDueMicros = 518'400LL * 1'000'000LL;
constexpr std::int64_t kDayMicros = 86'400LL * 1'000'000LL;
constexpr int kServerRefreshLimit = 500;

// A missing month reads as January and a value outside 1 to 12 is clamped, so 13 gives December.
// The year 2000 and day 1 only make a valid date; neither shows in the "MMM" text.
QString monthShortName(std::optional<int> month) {
  const int m = std::clamp(month.value_or(1), 1, 12);
  return DateTimeUtils::format(QDate(2000, m, 1), QStringLiteral("MMM"));
}

// Calendar comparisons go through the local day, because the same instant can fall on different
// dates in UTC and local time.
QDate localDayOf(const DateTime& at) { return at.toLocal().date(); }

// Only the text is lower-cased here, so the query must already be lower case. An absent text does
// not match.
bool containsLower(const std::optional<QString>& text, const QString& query) {
  return text && text->toLower().contains(query);
}

// QChar::isDigit also accepts digits of other scripts; the code point test keeps just 0 to 9. "+91
// 98-765" becomes "9198765".
QString digitsOf(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c.isDigit() && c.unicode() < 128) out.append(c);
  }
  return out;
}

}  // namespace

// ---- period filter ---------------------------------------------------------------

QString InvoicePeriodFilter::label() const {
  switch (mode) {
    case InvoicePeriodMode::all:
      return AppUiCopy::active(QStringLiteral("All"));
    case InvoicePeriodMode::week:
      return AppUiCopy::active(QStringLiteral("This Week"));
    case InvoicePeriodMode::month:
      return monthShortName(month) + QLatin1Char(' ') + QString::number(year.value_or(kFirstListYear));
    case InvoicePeriodMode::year:
      return QString::number(year.value_or(kFirstListYear));
  }
  return AppUiCopy::active(QStringLiteral("All"));
}

// For a day in March 2026 this gives March, February and January 2026. The current year stops at
// the current month, earlier years start at December, and a clock set before 2026 gives an empty
// list.
std::vector<InvoicePeriodFilter> InvoicePeriodFilter::monthOptions(const DateTime& now) {
  const QDate today = localDayOf(now);
  std::vector<InvoicePeriodFilter> out;
  for (int y = today.year(); y >= kFirstListYear; --y) {
    const int lastMonth = y == today.year() ? today.month() : 12;
    for (int m = lastMonth; m >= 1; --m) out.push_back(ofMonth(m, y));
  }
  return out;
}

std::vector<InvoicePeriodFilter> InvoicePeriodFilter::yearOptions(const DateTime& now) {
  std::vector<InvoicePeriodFilter> out;
  for (int y = localDayOf(now).year(); y >= kFirstListYear; --y) out.push_back(ofYear(y));
  return out;
}

// ---- state -----------------------------------------------------------------------

bool BillingState::showsDrafts() const {
  return pageIndex == 0 && !isSearching() && filter == InvoiceListFilter::all &&
         periodFilter.mode == InvoicePeriodMode::all && sortMode == InvoiceSortMode::newest;
}

std::vector<Bill> BillingState::visibleBills() const {
  if (!showsDrafts()) return bills;
  std::vector<Bill> out = drafts;
  out.insert(out.end(), bills.begin(), bills.end());
  return out;
}

// The count set by applyCachedView wins, as it reflects the period and search too. The summary
// figures below serve while resetPaging has cleared it.
int BillingState::visibleTotalCount() const {
  if (knownTotalCount) return *knownTotalCount;
  if (isSearching()) return static_cast<int>(visibleBills().size());
  switch (filter) {
    case InvoiceListFilter::all:
      return summary.totalCount + static_cast<int>(drafts.size());
    case InvoiceListFilter::paid:
      return summary.paidCount;
    case InvoiceListFilter::unpaid:
      return summary.unpaidCount;
    case InvoiceListFilter::overdue:
      return summary.partialCount + summary.unpaidCount;
  }
  return 0;
}

// Only the paid tab maps to a single status. The unpaid tab covers both "partial" and "unpaid", so
// it sends no status and relies on filterAndSort to narrow the page that comes back.
std::optional<QString> BillingState::paymentStatus() const {
  if (filter == InvoiceListFilter::paid) return QStringLiteral("paid");
  return std::nullopt;
}

// ---- pure rules ------------------------------------------------------------------

namespace invoice_list {

// The bill's own due date comes first, then the one held in its notes, then the six-day default
// counted from creation.
DateTime dueDateForBill(const Bill& bill) {
  if (bill.dueDate) return *bill.dueDate;
  const BillingUiMetadata metadata = BillingUiMetadata::fromNotes(bill.notes);
  if (metadata.dueDate) return *metadata.dueDate;
  return bill.createdAt.addMicroseconds(kDefaultDueMicros);
}

// Both conditions must hold: a "partial" bill with a due amount of 0 is not outstanding, nor is a
// bill with an amount due under any other status.
bool hasOutstandingBalance(const Bill& bill) {
  return bill.dueAmount > 0 &&
         (bill.paymentStatus == QLatin1String("partial") || bill.paymentStatus == QLatin1String("unpaid"));
}

// A bill counts as overdue from the start of its due day, not the day after: due today at 18:00 is
// already overdue at 09:00.
bool isOverdue(const Bill& bill, const DateTime& now) {
  return hasOutstandingBalance(bill) && localDayOf(dueDateForBill(bill)) <= localDayOf(now);
}

bool matchesFilter(const Bill& bill, InvoiceListFilter filter, const DateTime& now) {
  switch (filter) {
    case InvoiceListFilter::all:
      return true;
    case InvoiceListFilter::paid:
      return bill.paymentStatus == QLatin1String("paid");
    case InvoiceListFilter::unpaid:
      return hasOutstandingBalance(bill);
    case InvoiceListFilter::overdue:
      return isOverdue(bill, now);
  }
  return true;
}

bool matchesPeriod(const Bill& bill, const InvoicePeriodFilter& period, const DateTime& now) {
  // Periods go by the invoice date, and by the creation time for a bill without one.
  const DateTime date = bill.invoiceDate.value_or(bill.createdAt);
  switch (period.mode) {
    case InvoicePeriodMode::all:
      return true;
    case InvoicePeriodMode::week: {
      const QDate today = localDayOf(now);
      const DateTime midnight = DateTime::local(today.year(), today.month(), today.day());
      // Qt numbers Monday as 1, so on a Wednesday (3) this steps back two days to Monday. The
      // range is half open: next Monday at 00:00 belongs to the next week.
      const DateTime start = midnight.addMicroseconds(-(today.dayOfWeek() - 1) * kDayMicros);
      const DateTime end = start.addMicroseconds(7 * kDayMicros);
      return !date.isBefore(start) && date.isBefore(end);
    }
    case InvoicePeriodMode::month: {
      // A month filter that lacks its month or year matches nothing, rather than everything.
      if (!period.month || !period.year) return false;
      const QDate day = localDayOf(date);
      return day.month() == *period.month && day.year() == *period.year;
    }
    case InvoicePeriodMode::year:
      return period.year && localDayOf(date).year() == *period.year;
  }
  return true;
}

bool matchesSearch(const Bill& bill, const QString& query) {
  if (containsLower(bill.invoiceNumber, query) || containsLower(bill.customerName, query) ||
      containsLower(bill.customerPhone, query)) {
    return true;
  }
  // Phone numbers are compared a second time by digits, so the query "98 765" finds "+91-98765".
  // The empty check matters: every string contains the empty string, so a query of letters would
  // otherwise match each bill that has a phone.
  const QString digits = digitsOf(query);
  return !digits.isEmpty() && bill.customerPhone && digitsOf(*bill.customerPhone).contains(digits);
}

bool lessThan(const Bill& a, const Bill& b, InvoiceSortMode mode) {
  int order = 0;
  const auto byTime = [](const Bill& x, const Bill& y) {
    // Compares the instants, so two times written in different zones order by when they happened.
    const std::strong_ordering o = x.createdAt.compareInstant(y.createdAt);
    return o < 0 ? -1 : (o > 0 ? 1 : 0);
  };
  switch (mode) {
    case InvoiceSortMode::newest:
      order = -byTime(a, b);
      break;
    case InvoiceSortMode::oldest:
      order = byTime(a, b);
      break;
    case InvoiceSortMode::amountHigh:
      order = a.grandTotal > b.grandTotal ? -1 : (a.grandTotal < b.grandTotal ? 1 : 0);
      break;
    case InvoiceSortMode::amountLow:
      order = a.grandTotal < b.grandTotal ? -1 : (a.grandTotal > b.grandTotal ? 1 : 0);
      break;
  }
  if (order != 0) return order < 0;
  // Equal keys fall back to the bill id, ascending in every mode. std::sort does not keep equal
  // elements in order, and each page is cut from a fresh sort, so without this a bill could repeat
  // or go missing between pages.
  return QString::compare(a.billId, b.billId) < 0;
}

std::vector<Bill> filterAndSort(const std::vector<Bill>& bills, InvoiceListFilter filter,
                                const InvoicePeriodFilter& period, const QString& query, InvoiceSortMode mode,
                                const DateTime& now) {
  std::vector<Bill> rows;
  rows.reserve(bills.size());
  // The local-day rules as instants worked out once for the whole list: a
  // zone conversion per bill costs more than the rest of its checks.
  const QDate today = localDayOf(now);
  const QDate tomorrow = today.addDays(1);
  // A due time before tomorrow's local midnight is the same test as "due day on or before today"
  // in isOverdue. The two must stay in step if the rule changes.
  const DateTime tomorrowStart = DateTime::local(tomorrow.year(), tomorrow.month(), tomorrow.day());
  std::optional<std::pair<DateTime, DateTime>> periodRange;  // [start, end) of a month or a year
  if (period.mode == InvoicePeriodMode::month && period.month && period.year) {
    const QDate first(*period.year, *period.month, 1);
    // addMonths carries over the year: December 2026 gives a range from 1 December 2026 up to, but
    // not including, 1 January 2027.
    const QDate next = first.addMonths(1);
    periodRange.emplace(DateTime::local(first.year(), first.month(), 1), DateTime::local(next.year(), next.month(), 1));
  } else if (period.mode == InvoicePeriodMode::year && period.year) {
    periodRange.emplace(DateTime::local(*period.year, 1, 1), DateTime::local(*period.year + 1, 1, 1));
  }
  const auto passesFilter = [&](const Bill& bill) {
    if (filter != InvoiceListFilter::overdue) return matchesFilter(bill, filter, now);
    return hasOutstandingBalance(bill) && dueDateForBill(bill).isBefore(tomorrowStart);
  };
  const auto passesPeriod = [&](const Bill& bill) {
    // No range was built for all time, for the week, or for a month or year filter with a missing
    // part; matchesPeriod decides those.
    if (!periodRange) return matchesPeriod(bill, period, now);
    const DateTime date = bill.invoiceDate.value_or(bill.createdAt);
    return !date.isBefore(periodRange->first) && date.isBefore(periodRange->second);
  };
  for (const Bill& bill : bills) {
    // Deleted bills are dropped under every filter, including "all". The cheaper tests on status
    // and date run before the text search.
    if (bill.isDeleted || !passesFilter(bill) || !passesPeriod(bill)) continue;
    if (!query.isEmpty() && !matchesSearch(bill, query)) continue;
    rows.push_back(bill);
  }
  std::sort(rows.begin(), rows.end(), [mode](const Bill& a, const Bill& b) { return lessThan(a, b, mode); });
  return rows;
}

}  // namespace invoice_list

// ---- controller ------------------------------------------------------------------

BillingController::BillingController(std::shared_ptr<BillingRepository> repository, Clock* clock)
    : Observable<BillingState>(BillingState::initial()), repository_(std::move(repository)), clock_(clock) {
  try {
    cachedStream_ = repository_->watchRecentBills();
    if (cachedStream_) {
      // Subscribing comes before loadInitial, so rows that have arrived by then keep it from
      // showing the loading state. Values that carry no list, such as a failure, are skipped and
      // the last rows stay.
      cachedSubscription_ = cachedStream_->subscribe(
          [this](const AsyncValue<std::vector<Bill>>& value) {
            if (const auto* bills = value.valueOrNull()) onCachedBills(*bills);
          },
          Fire::Immediately);
    }
  } catch (...) {
    // Without the live list the screen still shows drafts and search pages.
  }
  fireAndForget(loadInitial(), QStringLiteral("Invoice list load"));
}

BillingController::~BillingController() {
  // The flag is set before the cancel, so a callback that still gets through stops before it
  // publishes state.
  disposed_ = true;
  cachedSubscription_.cancel();
}

DateTime BillingController::now() const {
  const Clock& clock = clock_ ? *clock_ : defaultClock();
  return DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros(), true);
}

// Changes only the caller's copy; the caller publishes it. The single empty cursor stands for the
// first page, which needs no starting point. The rows themselves stay until the next view replaces
// them.
void BillingController::resetPaging(BillingState& next) const {
  next.pageIndex = 0;
  next.pageCursors = {BillingPageCursor{}};
  next.error.reset();
  next.knownTotalCount.reset();
  next.lastDocument.reset();
  next.localCursor.reset();
}

void BillingController::applyCachedView(bool isLoading) {
  // Backend rows must not be overwritten by cached ones, so callers that want the cached view back
  // clear serverSearch_ before calling.
  if (disposed_ || serverSearch_) return;
  BillingState next = state();
  const std::vector<Bill> rows =
      invoice_list::filterAndSort(cachedBills_, next.filter, next.periodFilter, next.searchQuery.trimmed().toLower(),
                                  next.sortMode, now());
  const int count = static_cast<int>(rows.size());
  // With 60 matching rows, page 1 covers rows 25 to 49 and has more. Page 2 starts at 50, ends at
  // min(60, 75) = 60, holds 10 rows, and 50 + 10 < 60 is false, so it is the last. A start past
  // the end gives an empty page.
  const int start = next.pageIndex * BillingState::kPageSize;
  std::vector<Bill> page;
  if (start < count) {
    const int end = std::min(count, start + BillingState::kPageSize);
    page.assign(rows.begin() + start, rows.begin() + end);
  }
  next.hasMore = start + static_cast<int>(page.size()) < count;
  next.bills = std::move(page);
  // The summary is taken over all cached bills, so its figures do not move with the filter, period
  // or search.
  next.summary = BillingSummary::fromBills(cachedBills_, now());
  // Drafts count only while they are shown: 40 matching bills and 3 drafts give 43 on the plain
  // first page and 40 on the second.
  next.knownTotalCount = count + (next.showsDrafts() ? static_cast<int>(next.drafts.size()) : 0);
  next.isLoading = isLoading;
  next.isLoadingMore = false;
  next.lastDocument.reset();
  next.localCursor.reset();
  next.error.reset();
  setState(std::move(next));
}

void BillingController::onCachedBills(const std::vector<Bill>& bills) {
  // The cache is stored even during a server search, so returning to the cached view starts from
  // the latest rows.
  cachedBills_ = bills;
  if (disposed_) return;
  if (serverSearch_) {
    // In a server search the live list only refreshes rows already on screen. It adds none and
    // does not sort them again, so the page keeps the extent its cursors describe.
    if (state().bills.empty() || cachedBills_.empty()) return;
    std::vector<Bill> rows = state().bills;
    bool replaced = false;
    for (Bill& row : rows) {
      const auto hit = std::find_if(cachedBills_.begin(), cachedBills_.end(),
                                    [&](const Bill& cached) { return cached.billId == row.billId; });
      if (hit != cachedBills_.end()) {
        row = *hit;
        replaced = true;
      }
    }
    if (!replaced) return;
    // Runs after the replacement, because it is the fresh copy that carries the deleted mark.
    std::erase_if(rows, [](const Bill& b) { return b.isDeleted; });
    BillingState next = state();
    next.bills = std::move(rows);
    setState(std::move(next));
    return;
  }
  // An empty list that arrives during the first load does not end the loading state; otherwise the
  // screen would look empty before the drafts and the refresh are in.
  applyCachedView(state().isLoading && bills.empty() && state().bills.empty());
}

// Shown rows and the page index are left alone, so a failed load keeps the current page with the
// error beside it. loadPageAt passes false because it never set isLoading.
void BillingController::storeFailure(std::exception_ptr error, bool resetLoading) {
  BillingState next = state();
  if (resetLoading) next.isLoading = false;
  next.isLoadingMore = false;
  next.error = ErrorHandler::handle(error);
  setState(std::move(next));
}

QCoro::Task<void> BillingController::loadInitial() {
  // The controller can be destroyed while a request is pending. After each co_await the pointer is
  // tested first, and disposed_ is read only if it still holds.
  QPointer<BillingController> self(this);
  // Pages requested before this reload carry an older number and are dropped on arrival.
  ++generation_;
  {
    BillingState next = state();
    next.isLoading = next.bills.empty() && cachedBills_.empty();
    resetPaging(next);
    setState(std::move(next));
  }
  std::exception_ptr failure;
  try {
    std::vector<Bill> drafts = co_await repository_->getDraftBills();
    if (!self || disposed_) co_return;
    // The state is read again after the wait, since a filter or search may have changed it
    // meanwhile; writing back the earlier copy would undo that.
    BillingState next = state();
    next.drafts = std::move(drafts);
    next.error.reset();
    setState(std::move(next));
    serverSearch_ = false;
    applyCachedView(state().bills.empty() && cachedBills_.empty());
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || disposed_) co_return;
  if (failure) {
    // Without the drafts the load ends here, and the refresh below is not requested.
    storeFailure(failure, true);
    co_return;
  }
  try {
    // The returned page is not used: new rows reach the view through the live subscription and
    // onCachedBills.
    BillPage ignored = co_await repository_->getBillsPage(kServerRefreshLimit, InvoiceSortMode::newest);
    (void)ignored;
  } catch (...) {
    // The cached rows stay; the live list picks up what did arrive.
  }
  if (!self || disposed_ || serverSearch_) co_return;
  // Ends the loading state whether or not the refresh succeeded, which also covers a business with
  // no bills at all.
  applyCachedView(false);
}

QCoro::Task<void> BillingController::search(QString query) {
  const QString trimmed = query.trimmed();
  // The flag is cleared and the generation raised before anything is published, so applyCachedView
  // is not blocked and an earlier search still under way cannot replace these results.
  serverSearch_ = false;
  ++generation_;
  {
    BillingState next = state();
    next.searchQuery = trimmed;
    resetPaging(next);
    setState(std::move(next));
  }
  applyCachedView();
  // The bills tested are those applyCachedView has just found. A single character stays with the
  // cache, and so does any query with at least one cached hit.
  if (trimmed.size() > 1 && state().bills.empty()) {
    co_await loadServerSearchFirstPage();
  }
}

QCoro::Task<void> BillingController::loadServerSearchFirstPage() {
  QPointer<BillingController> self(this);
  // Remembered before the wait. If "ravi" is asked for under generation 4 and the user types on,
  // generation is 5 when the page arrives, and it is dropped.
  const int generation = generation_;
  {
    BillingState next = state();
    next.isLoadingMore = true;
    next.error.reset();
    setState(std::move(next));
  }
  std::exception_ptr failure;
  BillPage page;
  try {
    const BillingPageCursor first;
    page = co_await loadPage(first);
  } catch (...) {
    failure = std::current_exception();
  }
  // Leaving here without clearing isLoadingMore is fine after a change of query, filter, sort or
  // period, as that change already cleared it through applyCachedView.
  if (!self || disposed_ || generation != generation_) co_return;
  if (failure) {
    storeFailure(failure, true);
    co_return;
  }
  BillingState next = state();
  next.bills = invoice_list::filterAndSort(page.bills, next.filter, next.periodFilter,
                                           next.searchQuery.trimmed().toLower(), next.sortMode, now());
  // Set only once a page has arrived, so a failed search stays in cached mode and live updates go
  // on rebuilding the view.
  serverSearch_ = true;
  next.pageIndex = 0;
  next.pageCursors = {BillingPageCursor{}};
  if (page.lastDocument) next.lastDocument = page.lastDocument;
  next.localCursor = page.localCursor;
  next.hasMore = page.hasMore;
  next.isLoading = false;
  next.isLoadingMore = false;
  next.error.reset();
  setState(std::move(next));
}

QCoro::Task<BillPage> BillingController::loadPage(BillingPageCursor cursor) {
  // The query, filter and sort are copied before the wait, so one request uses one consistent set
  // of them.
  const BillingState current = state();
  const QString query = current.searchQuery.trimmed();
  if (!query.isEmpty()) {
    BillPage page = co_await repository_->searchBillsPage(cursor.lastDocument, BillingState::kPageSize,
                                                          cursor.localCursor, current.overdueOnly(),
                                                          current.paymentStatus(), current.searchQuery,
                                                          current.sortMode);
    co_return page;
  }
  BillPage page = co_await repository_->getBillsPage(BillingState::kPageSize, current.sortMode, cursor.lastDocument,
                                                     cursor.localCursor, current.overdueOnly(),
                                                     current.paymentStatus());
  co_return page;
}

// The index and cursors are passed in rather than stored first. They enter the state only with the
// page they belong to, so a failed or dropped load leaves paging where it was.
QCoro::Task<void> BillingController::loadPageAt(int index, BillingPageCursor cursor,
                                                std::vector<BillingPageCursor> cursors) {
  QPointer<BillingController> self(this);
  const int generation = generation_;
  {
    BillingState next = state();
    next.isLoadingMore = true;
    next.error.reset();
    setState(std::move(next));
  }
  std::exception_ptr failure;
  BillPage page;
  try {
    page = co_await loadPage(cursor);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || disposed_ || generation != generation_) co_return;
  if (failure) {
    storeFailure(failure, false);
    co_return;
  }
  BillingState next = state();
  // Every page passes the same local rules as the first, so the unpaid tab
  // and the period hold on later pages too.
  next.bills = invoice_list::filterAndSort(page.bills, next.filter, next.periodFilter,
                                           next.searchQuery.trimmed().toLower(), next.sortMode, now());
  next.pageIndex = index;
  next.pageCursors = std::move(cursors);
  if (page.lastDocument) next.lastDocument = page.lastDocument;
  next.localCursor = page.localCursor;
  // Taken from the repository page and not from the row count: a page that the local rules thin
  // out to 3 rows can still have a next one.
  next.hasMore = page.hasMore;
  next.isLoadingMore = false;
  next.error.reset();
  setState(std::move(next));
}

// A new filter, order or period drops any server search and its pages, and
// shows the cached view again.
void BillingController::changeCachedView(const std::function<void(BillingState&)>& change) {
  // Must come before applyCachedView, which does nothing while a server search is on.
  serverSearch_ = false;
  ++generation_;
  BillingState next = state();
  change(next);
  // Runs after the change, because a page index or cursor from the old filter or order has no
  // meaning in the new one.
  resetPaging(next);
  setState(std::move(next));
  applyCachedView();
}

void BillingController::updateFilter(InvoiceListFilter filter) {
  changeCachedView([&](BillingState& next) { next.filter = filter; });
}

void BillingController::updateSort(InvoiceSortMode sortMode) {
  changeCachedView([&](BillingState& next) { next.sortMode = sortMode; });
}

void BillingController::updatePeriodFilter(InvoicePeriodFilter period) {
  changeCachedView([&](BillingState& next) { next.periodFilter = period; });
}

QCoro::Task<void> BillingController::nextPage() {
  const BillingState current = state();
  // isLoadingMore also stops a second tap from requesting the same page twice.
  if (current.isLoading || current.isLoadingMore || !current.hasMore) co_return;
  if (serverSearch_) {
    BillingPageCursor cursor{current.lastDocument, current.localCursor};
    const int index = current.pageIndex + 1;
    std::vector<BillingPageCursor> cursors = current.pageCursors;
    while (static_cast<int>(cursors.size()) <= index) cursors.push_back(BillingPageCursor{});
    // Entry i is where page i starts. Leaving page 0 grows the list from one entry to two and
    // stores the end of page 0 as entry 1, which previousPage later uses to return to page 1.
    cursors[static_cast<std::size_t>(index)] = cursor;
    co_await loadPageAt(index, cursor, std::move(cursors));
    co_return;
  }
  BillingState next = current;
  next.pageIndex = current.pageIndex + 1;
  // The new index is published first because applyCachedView reads it from the state when it cuts
  // the page.
  setState(std::move(next));
  applyCachedView();
}

QCoro::Task<void> BillingController::previousPage() {
  const BillingState current = state();
  if (current.isLoading || current.isLoadingMore || current.pageIndex == 0) co_return;
  if (serverSearch_) {
    const int index = current.pageIndex - 1;
    // Going back from page 2 fetches page 1 again from its stored starting cursor; earlier rows
    // are not kept. An index without an entry falls back to the empty cursor.
    BillingPageCursor cursor = index < static_cast<int>(current.pageCursors.size())
                                   ? current.pageCursors[static_cast<std::size_t>(index)]
                                   : BillingPageCursor{};
    std::vector<BillingPageCursor> cursors = current.pageCursors;
    co_await loadPageAt(index, cursor, std::move(cursors));
    co_return;
  }
  BillingState next = current;
  next.pageIndex = current.pageIndex - 1;
  setState(std::move(next));
  applyCachedView();
}

QCoro::Task<void> BillingController::deleteDraft(QString billId) {
  QPointer<BillingController> self(this);
  std::exception_ptr failure;
  try {
    co_await repository_->deleteDraftBill(billId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || disposed_) co_return;
  if (failure) {
    BillingState next = state();
    // Sets the error directly instead of through storeFailure, which would also clear the
    // isLoadingMore of a page load still in progress.
    next.error = ErrorHandler::handle(failure);
    setState(std::move(next));
    co_return;
  }
  BillingState next = state();
  std::erase_if(next.drafts, [&](const Bill& b) { return b.billId == billId; });
  next.error.reset();
  setState(std::move(next));
  // Recounts the total, which includes the drafts while they are shown. A server search has no
  // drafts on screen, so it needs no new view.
  if (!serverSearch_) applyCachedView();
}

// Changes only what is held in memory and asks nothing of the repository. A later live list that
// still contains the bill brings it back.
void BillingController::removeBillFromView(const QString& billId) {
  // The cached copy has to go as well, or the applyCachedView below would put the bill back. It
  // also lets the next row move up to fill the page.
  std::erase_if(cachedBills_, [&](const Bill& b) { return b.billId == billId; });
  BillingState next = state();
  std::erase_if(next.bills, [&](const Bill& b) { return b.billId == billId; });
  next.error.reset();
  setState(std::move(next));
  if (!serverSearch_) applyCachedView();
}

}  // namespace zk
