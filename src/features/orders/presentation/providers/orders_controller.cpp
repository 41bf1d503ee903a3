/*
 * Holds an order list's state while it is read page by page, filtered, searched and refreshed. A
 * change copies state(), edits the copy and publishes it whole through setState. Filter changes,
 * searches and a change of role end in loadInitial, which takes a new number from loads_; loadMore
 * and refreshFirstPage work under the current number and drop their result once a newer load has
 * begun. makeOrdersController starts the first load and lets the local cache trigger
 * refreshFirstPage.
 */
#include "features/orders/presentation/providers/orders_controller.h"

#include <QHash>

#include <algorithm>

#include "core/errors/error_handler.h"
#include "core/providers/account_session_providers.h"
#include "core/utils/validators.h"
#include "platform/async/fire_and_forget.h"
#include "providers/local_cache_provider.h"

namespace zk {

// Leaves the other fields at their defaults, so updateRole, which starts from here, drops the
// rows, drafts, search, payment and date filters and the cursors.
OrdersState OrdersState::initial(QString viewType, std::optional<QString> status) {
  OrdersState s;
  s.viewType = std::move(viewType);
  s.status = std::move(status);
  return s;
}

// Builds a new vector on each call: 2 drafts and 20 orders give 22 rows, the drafts at 0 and 1. A
// search text of only spaces counts as no search.
std::vector<Order> OrdersState::visibleOrders() const {
  const bool withDrafts = viewType == QLatin1String("retailer") && searchQuery.trimmed().isEmpty() &&
                          (!status || *status == QLatin1String("pending"));
  if (!withDrafts) return orders;
  std::vector<Order> out = drafts;
  out.insert(out.end(), orders.begin(), orders.end());
  return out;
}

const std::vector<OrdersSort>& OrdersSortOption::all() {
  // Built once at the first call, so the returned reference stays valid. A new OrdersSort value
  // needs an entry here, in label and in compare.
  static const std::vector<OrdersSort> sorts{OrdersSort::recent, OrdersSort::oldest, OrdersSort::amountHigh,
                                             OrdersSort::amountLow, OrdersSort::itemsHigh};
  return sorts;
}

QString OrdersSortOption::label(OrdersSort sort) {
  switch (sort) {
    case OrdersSort::recent: return QStringLiteral("Date: Newest First");
    case OrdersSort::oldest: return QStringLiteral("Date: Oldest First");
    case OrdersSort::amountHigh: return QStringLiteral("Amount: High to Low");
    case OrdersSort::amountLow: return QStringLiteral("Amount: Low to High");
    case OrdersSort::itemsHigh: return QStringLiteral("Items: High to Low");
  }
  return {};
}

namespace {
std::int64_t unitsOf(const Order& o) {
  // Adds up quantities, not lines: items of 3 and 5 give 8.
  std::int64_t n = 0;
  for (const OrderItem& item : o.items) n += item.quantity;
  return n;
}
}  // namespace

// Each comparison is strict, as std::stable_sort demands: two orders with equal amounts must give
// false both ways round, which >= or <= would break.
bool OrdersSortOption::compare(OrdersSort sort, const Order& a, const Order& b) {
  switch (sort) {
    case OrdersSort::recent: return a.updatedAt.isAfter(b.updatedAt);
    case OrdersSort::oldest: return a.updatedAt.isBefore(b.updatedAt);
    case OrdersSort::amountHigh: return a.totalAmount > b.totalAmount;
    case OrdersSort::amountLow: return a.totalAmount < b.totalAmount;
    case OrdersSort::itemsHigh: return unitsOf(a) > unitsOf(b);
  }
  return false;
}

void OrdersSortOption::sort(OrdersSort option, std::vector<Order>& orders) {
  // Ties keep the order they came in: amounts 500, 900, 500 under amountHigh become 900 and then
  // the two 500s as they stood.
  std::stable_sort(orders.begin(), orders.end(),
                   [option](const Order& a, const Order& b) { return compare(option, a, b); });
}

namespace {
// The first page of the list the state describes: its filters and search.
OrdersPageRequest firstPageRequest(const OrdersState& s) {
  // The cursors stay unset, which makes this a read from the top.
  OrdersPageRequest request;
  request.createdFrom = s.dateFrom;
  request.pageSize = OrdersController::pageSize;
  request.role = s.viewType;
  request.status = s.status;
  request.searchQuery = s.searchQuery;
  request.paymentStatus = s.paymentStatus;
  return request;
}
}  // namespace

// Reads nothing yet: whoever creates the controller calls loadInitial.
OrdersController::OrdersController(std::shared_ptr<OrdersRepository> repository, QString viewType,
                                   std::optional<QString> status)
    : Observable<OrdersState>(OrdersState::initial(std::move(viewType), std::move(status))),
      repository_(std::move(repository)) {}

QCoro::Task<void> OrdersController::loadInitial() {
  // Taking the next number outdates the reads still running, so a slow answer for an earlier
  // filter cannot fill this list.
  const AsyncGuard guard(this, loads_.next());
  OrdersState next = state();
  next.isLoading = true;
  next.orders.clear();
  next.hasMore = true;
  next.error.reset();
  next.lastDocument.reset();
  next.localCursor.reset();
  setState(next);
  // A copy of the pointer keeps the repository alive across the co_awaits even if the controller
  // goes away meanwhile.
  auto repo = repository_;
  const OrdersState asked = state();
  try {
    std::vector<Order> drafts;
    // For another role the drafts stay empty, and the assignment below clears old ones.
    if (asked.viewType == QLatin1String("retailer")) drafts = co_await repo->getDraftOrders();
    if (!guard) co_return;
    const OrdersPageRequest request = firstPageRequest(asked);
    QCoro::Task<OrderPage> reading = repo->getOrdersPage(request);
    OrderPage page = co_await reading;
    if (!guard) co_return;
    // Starts from the state as it is now, not from next, so that fields not set below keep changes
    // made during the read.
    OrdersState done = state();
    done.drafts = std::move(drafts);
    done.orders = std::move(page.orders);
    done.lastDocument = page.lastDocument;
    done.localCursor = page.localCursor;
    done.hasMore = page.hasMore;
    done.isLoading = false;
    done.error.reset();
    setState(std::move(done));
  } catch (...) {
    if (guard) {
      OrdersState failed = state();
      failed.isLoading = false;
      failed.error = ErrorHandler::handle(std::current_exception());
      setState(std::move(failed));
    }
  }
}

QCoro::Task<void> OrdersController::loadMore() {
  const OrdersState current = state();
  // A search has no further pages here: the request below carries no search text, so its rows
  // would not match the list.
  if (current.isLoading || current.isLoadingMore || !current.hasMore || current.isSearching()) co_return;
  // Takes the current number without raising it: a loadInitial started later makes this guard
  // fail.
  const AsyncGuard guard(this, loads_.token());
  OrdersState next = current;
  next.isLoadingMore = true;
  next.error.reset();
  setState(next);
  auto repo = repository_;
  try {
    OrdersPageRequest request;
    request.createdFrom = current.dateFrom;
    request.pageSize = pageSize;
    request.role = current.viewType;
    request.status = current.status;
    request.paymentStatus = current.paymentStatus;
    request.lastDocument = current.lastDocument;
    request.localCursor = current.localCursor;
    OrderPage page = co_await repo->getOrdersPage(request);
    if (!guard) co_return;
    OrdersState done = state();
    done.orders.insert(done.orders.end(), page.orders.begin(), page.orders.end());
    // A page without a cursor leaves the old one in place, so the position reached is not lost.
    if (page.lastDocument) done.lastDocument = page.lastDocument;
    if (page.localCursor) done.localCursor = page.localCursor;
    done.hasMore = page.hasMore;
    done.isLoadingMore = false;
    done.error.reset();
    setState(std::move(done));
  } catch (...) {
    if (guard) {
      // Rows and cursors stay as they were, so the next call asks for the same page again.
      OrdersState failed = state();
      failed.isLoadingMore = false;
      failed.error = ErrorHandler::handle(std::current_exception());
      setState(std::move(failed));
    }
  }
}

// Publishes the new filters before loading, because loadInitial builds its request from state().
// The rows go in the same step, so observers do not see old rows under a new filter.
QCoro::Task<void> OrdersController::restart(OrdersState next) {
  next.orders.clear();
  next.lastDocument.reset();
  next.localCursor.reset();
  setState(std::move(next));
  co_await loadInitial();
}

QCoro::Task<void> OrdersController::search(QString query) {
  if (const ValidationResult message = Validators::textLength(query, QStringLiteral("Search"), 100)) {
    // A refused query only sets the error; the rows and the earlier search stay.
    OrdersState refused = state();
    refused.error = Failure{*message, QStringLiteral("invalid-search-query"), {}};
    setState(std::move(refused));
    co_return;
  }
  OrdersState next = state();
  next.searchQuery = query.trimmed();
  // Set before restart publishes the emptied list, so that it shows as loading and not as a list
  // without orders.
  next.isLoading = true;
  next.hasMore = true;
  next.error.reset();
  co_await restart(std::move(next));
}

QCoro::Task<void> OrdersController::updateStatusFilter(std::optional<QString> status) {
  OrdersState next = state();
  // An empty string means no filter, the same as no value.
  if (status && status->isEmpty()) status.reset();
  next.status = status;
  co_await restart(std::move(next));
}

QCoro::Task<void> OrdersController::updatePaymentStatusFilter(std::optional<QString> mode) {
  OrdersState next = state();
  // A missing or blank mode clears the filter; " paid " is stored as "paid".
  const QString trimmed = mode.value_or(QString()).trimmed();
  if (trimmed.isEmpty()) next.paymentStatus.reset();
  else next.paymentStatus = trimmed;
  co_await restart(std::move(next));
}

QCoro::Task<void> OrdersController::updateDateRange(std::optional<DateTime> from) {
  OrdersState next = state();
  next.dateFrom = from;
  co_await restart(std::move(next));
}

QCoro::Task<void> OrdersController::clearExtraFilters() {
  // Status, search text and role stay as they are.
  OrdersState next = state();
  next.paymentStatus.reset();
  next.dateFrom.reset();
  co_await restart(std::move(next));
}

QCoro::Task<void> OrdersController::updateRole(QString role) {
  // The same role again costs no read and keeps the rows and filters.
  if (role == state().viewType) co_return;
  setState(OrdersState::initial(role, state().status));
  co_await loadInitial();
}

QCoro::Task<void> OrdersController::deleteDraft(QString draftId) {
  // Tied to the controller only, not to loads_: a list load started meanwhile must not keep the
  // finished deletion from being shown.
  const AsyncGuard guard(this);
  auto repo = repository_;
  std::optional<Failure> failure;
  try {
    co_await repo->deleteDraftOrder(draftId);
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!guard) co_return;
  OrdersState next = state();
  if (failure) {
    next.error = failure;
  } else {
    // Reached only after the repository call succeeded, so a draft that could not be deleted stays
    // visible.
    std::erase_if(next.drafts, [&](const Order& d) { return d.orderId == draftId; });
    next.error.reset();
  }
  setState(std::move(next));
}

QCoro::Task<void> OrdersController::refreshFirstPage() {
  const OrdersState current = state();
  if (current.isLoading || current.isLoadingMore) co_return;
  // A load started meanwhile (a new filter, a search) supersedes this.
  const AsyncGuard guard(this, loads_.token());
  auto repo = repository_;
  OrderPage page;
  try {
    const OrdersPageRequest request = firstPageRequest(current);
    QCoro::Task<OrderPage> reading = repo->getOrdersPage(request);
    page = co_await reading;
  } catch (...) {
    // The list keeps what it shows; the next change tries again.
    co_return;
  }
  if (!guard) co_return;
  OrdersState next = state();
  // Tested again after the wait: loadMore does not raise loads_, so the guard alone would not
  // notice one that began meanwhile.
  if (next.isLoading || next.isLoadingMore) co_return;
  // With A, B, C shown and a page of D, B, E, the B row is replaced in place, D and E are
  // collected in page order, and the list becomes D, E, A, B, C.
  std::vector<Order> arrived;
  for (Order& fresh : page.orders) {
    const auto shown = std::find_if(next.orders.begin(), next.orders.end(),
                                    [&](const Order& o) { return o.orderId == fresh.orderId; });
    if (shown != next.orders.end()) {
      *shown = std::move(fresh);
    } else {
      arrived.push_back(std::move(fresh));
    }
  }
  if (next.status) {
    std::erase_if(next.orders, [&](const Order& o) { return o.status != *next.status; });
  }
  next.orders.insert(next.orders.begin(), std::make_move_iterator(arrived.begin()),
                     std::make_move_iterator(arrived.end()));
  // A list that had not reached a second page yet now ends where this page does.
  if (!next.lastDocument && !next.localCursor) {
    next.lastDocument = page.lastDocument;
    next.localCursor = page.localCursor;
    next.hasMore = page.hasMore;
  }
  setState(std::move(next));
}

QString ordersRoleFor(const std::optional<QString>& businessType) {
  return businessType && *businessType == QLatin1String("wholesaler") ? QStringLiteral("wholesaler")
                                                                      : QStringLiteral("retailer");
}

std::shared_ptr<OrdersController> makeOrdersController(Ref& ref) {
  const auto context = ref.watchState(activeBusinessContextProvider);
  // While the business context is loading, failed or empty, the locally stored type decides the
  // role.
  std::optional<QString> type;
  if (context.hasValue() && context.value()) type = context.value()->businessType;
  else type = ref.watch(localStorageServiceProvider)->businessType();
  auto controller = std::make_shared<OrdersController>(ref.watch(ordersRepositoryProvider), ordersRoleFor(type));
  fireAndForget(controller->loadInitial(), QStringLiteral("Orders list"));
  // The sync manager's live listeners put every new or changed order into
  // the local mirror: an open list takes it into its first page then, so
  // an order that arrives shows without reopening the screen.
  LocalCacheManager cache = ref.watch(localCacheProvider);
  // The cache callback holds the controller weakly, so the subscription does not keep a disposed
  // list alive.
  std::weak_ptr<OrdersController> weak = controller;
  // Empty until the first snapshot, which only sets the baseline: loadInitial is already reading
  // the list.
  auto seen = std::make_shared<std::optional<QHash<QString, qint64>>>();
  auto subscription = std::make_shared<localdb::Subscription>(
      cache.watchCachedRecentOrders([weak, seen](const std::vector<Order>& orders) {
        QHash<QString, qint64> now;
        for (const Order& o : orders) now.insert(o.orderId, o.updatedAt.microsecondsSinceEpoch());
        bool changed = false;
        if (*seen) {
          // An id not seen before reads as -1 and so counts as changed. After {A:100, B:200},
          // {A:100, C:300} triggers a refresh, while {A:100} does not: an order that only drops
          // out is ignored.
          for (auto it = now.cbegin(); it != now.cend() && !changed; ++it)
            changed = (*seen)->value(it.key(), -1) != it.value();
        }
        *seen = std::move(now);
        if (!changed) return;
        if (auto live = weak.lock()) fireAndForget(live->refreshFirstPage(), QStringLiteral("Orders arrival"));
      }));
  // The capture also keeps the subscription object alive until the provider is disposed.
  ref.onDispose([subscription] { subscription->cancel(); });
  return controller;
}

}  // namespace zk
