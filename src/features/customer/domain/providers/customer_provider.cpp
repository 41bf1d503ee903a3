#include "features/customer/domain/providers/customer_provider.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "core/errors/error_handler.h"
#include "core/utils/currency_utils.h"
#include "core/utils/validators.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

bool containsLower(const std::optional<QString>& text, const QString& query) {
  return text && text->toLower().contains(query);
}

bool matchesSearch(const Customer& c, const QString& query) {
  return c.name.toLower().contains(query) || c.phone.contains(query) || containsLower(c.email, query) ||
         containsLower(c.address, query);
}

template <typename Key>
void sortDescendingBy(std::vector<Customer>& list, Key key) {
  std::stable_sort(list.begin(), list.end(), [&](const Customer& a, const Customer& b) { return key(a) > key(b); });
}

}  // namespace

QCoro::Task<void> syncCustomersThrough(std::weak_ptr<SyncManager> manager, bool surfaceErrors) {
  auto live = manager.lock();
  if (!live) co_return;
  co_await live->syncCustomersNow(surfaceErrors);
}

QCoro::Task<void> reloadCustomerList(ProviderContainer& container) {
  Completer<void> arrived;
  try {
    container.invalidate(customerRealtimeProvider);
    container.read(customerRealtimeProvider);
  } catch (...) {
    co_return;  // no scope yet: nothing to wait for
  }
  Subscription listening = container.listen(
      customerRealtimeProvider,
      [arrived](const AsyncValue<std::vector<Customer>>& value) mutable {
        if (!value.isLoading()) arrived.complete();
      },
      Fire::Immediately);
  co_await arrived;
}

namespace {

QCoro::Task<void> syncThenReload(QPointer<QObject> screen, ProviderContainer& container) {
  try {
    const CustomerSyncAction sync = container.read(customerSyncActionProvider);
    co_await sync(false);
  } catch (...) {
  }
  if (!screen) co_return;
  co_await reloadCustomerList(container);
}

}  // namespace

void syncCustomersOnOpen(QObject* screen, ProviderContainer& container) {
  QPointer<QObject> guard(screen);
  QTimer::singleShot(0, screen, [guard, &container] {
    if (guard) fireAndForget(syncThenReload(guard, container), QStringLiteral("Customer sync"));
  });
}

void startWithEmptySearch(CustomerController& controller) {
  if (!controller.state().searchQuery.isEmpty()) controller.setSearchQuery(QString());
}

CustomerController::CustomerController(std::shared_ptr<CustomerRepository> repository, Clock* clock)
    : Observable<CustomerState>(CustomerState::initial()), repository_(std::move(repository)), clock_(clock) {}

CustomerStats CustomerController::calculateStats(const std::vector<Customer>& customers) {
  CustomerStats stats;
  stats.totalCustomers = static_cast<int>(customers.size());
  for (const Customer& c : customers) {
    if (c.dueAmount > 0) {
      stats.totalReceivable += c.dueAmount;
      ++stats.receivableCount;
    }
    if (c.overdueAmount > 0) {
      stats.totalOverdue += c.overdueAmount;
      ++stats.overdueCount;
    }
    if (c.paidAmountMonth > 0) {
      stats.paidThisMonth += c.paidAmountMonth;
      ++stats.paidThisMonthCount;
    }
  }
  return stats;
}

std::vector<Customer> CustomerController::applyView(const std::vector<Customer>& customers, const QString& tab,
                                                    const QString& searchQuery, const QString& sortBy) {
  std::vector<Customer> list;
  list.reserve(customers.size());
  const bool recent = tab == CustomerTabs::recent;
  if (recent) {
    list = customers;
    std::stable_sort(list.begin(), list.end(), [](const Customer& a, const Customer& b) {
      return a.createdAt.compareInstant(b.createdAt) > 0;
    });
    if (list.size() > static_cast<std::size_t>(recentTabLimit)) list.resize(recentTabLimit);
  } else {
    for (const Customer& c : customers) {
      if (tab == CustomerTabs::receivable && !(c.dueAmount > 0)) continue;
      if (tab == CustomerTabs::overdue && !(c.overdueAmount > 0)) continue;
      if (tab == CustomerTabs::paid && c.dueAmount != 0) continue;
      list.push_back(c);
    }
  }

  const QString query = searchQuery.trimmed().toLower();
  if (!query.isEmpty()) std::erase_if(list, [&](const Customer& c) { return !matchesSearch(c, query); });

  if (recent) return list;
  if (sortBy == CustomerSortKeys::name) {
    // Lower-cased once per customer, not once per comparison.
    std::vector<std::pair<QString, std::size_t>> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) keys.emplace_back(list[i].name.toLower(), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a.first, b.first) < 0; });
    std::vector<Customer> sorted;
    sorted.reserve(list.size());
    for (const auto& key : keys) sorted.push_back(std::move(list[key.second]));
    return sorted;
  }
  if (sortBy == CustomerSortKeys::duesDesc) {
    sortDescendingBy(list, [](const Customer& c) { return c.dueAmount; });
  } else if (sortBy == CustomerSortKeys::overdueDesc) {
    sortDescendingBy(list, [](const Customer& c) { return c.overdueAmount; });
  } else if (sortBy == CustomerSortKeys::paidDesc) {
    sortDescendingBy(list, [](const Customer& c) { return c.paidAmountMonth; });
  } else {
    sortDescendingBy(list, [](const Customer& c) { return c.updatedAt.microsecondsSinceEpoch(); });
  }
  return list;
}

CustomerState CustomerController::withView(CustomerState next) const {
  next.filteredCustomers = applyView(next.allCustomers, next.selectedTab, next.searchQuery, next.sortBy);
  return next;
}

void CustomerController::updateCustomers(const std::vector<Customer>& customers) {
  // A month's payments stop counting once the month is over, even for a
  // customer nobody has written to since.
  const Clock& clock = clock_ ? *clock_ : defaultClock();
  const DateTime now = DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros(), true);
  CustomerState next = state();
  next.allCustomers.clear();
  next.allCustomers.reserve(customers.size());
  for (const Customer& c : customers) {
    if (!c.isDeleted && c.isActive) next.allCustomers.push_back(rollPaidAmountMonth(c, now));
  }
  next.stats = calculateStats(next.allCustomers);
  next.isLoading = false;
  setState(withView(std::move(next)));
}

void CustomerController::setLoading() {
  CustomerState next = state();
  next.isLoading = next.allCustomers.empty();
  setState(std::move(next));
}

void CustomerController::setError(std::exception_ptr error) {
  CustomerState next = state();
  next.isLoading = false;
  next.error = ErrorHandler::handle(error);
  setState(std::move(next));
}

void CustomerController::storeFailure(std::exception_ptr error) {
  CustomerState next = state();
  next.error = ErrorHandler::handle(error);
  setState(std::move(next));
}

void CustomerController::setSearchQuery(const QString& text) {
  CustomerState next = state();
  if (auto message = Validators::textLength(text, QStringLiteral("Search query"), 100)) {
    next.error = Failure{*message, std::nullopt, {}};
    setState(std::move(next));
    return;
  }
  next.searchQuery = text;
  next.error.reset();
  setState(withView(std::move(next)));
}

void CustomerController::setSelectedTab(const QString& tab) {
  CustomerState next = state();
  next.selectedTab = tab;
  setState(withView(std::move(next)));
}

void CustomerController::setSortBy(const QString& sortBy) {
  CustomerState next = state();
  next.sortBy = sortBy;
  setState(withView(std::move(next)));
}

QCoro::Task<void> CustomerController::refreshFromRemote(std::function<QCoro::Task<void>()> action) {
  QPointer<CustomerController> self(this);
  std::exception_ptr failure;
  try {
    co_await action();
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) {
    if (failure) {
      storeFailure(failure);
    } else {
      CustomerState next = state();
      next.error.reset();
      setState(std::move(next));
    }
  }
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> CustomerController::recordLedgerTransaction(Customer customer, DateTime entryDate, QString notes,
                                                              QString paymentMode, QString reference, double amount,
                                                              QString type) {
  if (state().isSavingTransaction) co_return;
  {
    CustomerState next = state();
    next.isSavingTransaction = true;
    next.error.reset();
    setState(std::move(next));
  }
  QPointer<CustomerController> self(this);
  std::exception_ptr failure;
  try {
    std::optional<QString> invalid = Validators::generalMoneyValue(amount, QStringLiteral("Amount"));
    if (!invalid) invalid = Validators::textLength(type, QStringLiteral("Transaction type"), 50);
    if (!invalid) invalid = Validators::textLength(paymentMode, QStringLiteral("Payment mode"), 50);
    if (!invalid) invalid = Validators::textLength(notes, QStringLiteral("Notes"), 300);
    if (!invalid) invalid = Validators::textLength(reference, QStringLiteral("Reference"), 100);
    if (invalid) throw AppException(*invalid, QStringLiteral("validation-failed"));
    if (!(amount > 0))
      throw AppException(QStringLiteral("Amount must be greater than zero."), QStringLiteral("invalid-amount"));
    if (type != LedgerEntryTypes::credit && type != LedgerEntryTypes::debit) {
      throw AppException(QStringLiteral("Select a valid transaction type."),
                         QStringLiteral("invalid-transaction-type"));
    }
    const double total = customer.dueAmount + customer.overdueAmount;
    if (type == LedgerEntryTypes::credit && amount > total) {
      throw AppException(QStringLiteral("Amount cannot exceed outstanding dues of ") + CurrencyUtils::format(total) +
                             QStringLiteral("."),
                         QStringLiteral("invalid-amount"));
    }
    auto repository = repository_;
    co_await repository->recordLedgerTransaction(customer.customerId, entryDate, notes, paymentMode, reference,
                                                 amount, type);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) {
    CustomerState next = state();
    next.isSavingTransaction = false;
    if (failure) {
      next.error = ErrorHandler::handle(failure);
    } else {
      next.error.reset();
    }
    setState(std::move(next));
  }
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<bool> CustomerController::canHardDeleteCustomer(QString customerId) {
  QPointer<CustomerController> self(this);
  auto repository = repository_;
  std::exception_ptr failure;
  bool allowed = false;
  try {
    allowed = co_await repository->canHardDeleteCustomer(customerId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (self) storeFailure(failure);
    std::rethrow_exception(failure);
  }
  if (self) {
    CustomerState next = state();
    next.error.reset();
    setState(std::move(next));
  }
  co_return allowed;
}

QCoro::Task<void> CustomerController::hardDeleteCustomer(QString customerId) {
  QPointer<CustomerController> self(this);
  auto repository = repository_;
  std::exception_ptr failure;
  try {
    co_await repository->hardDeleteCustomer(customerId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (self) storeFailure(failure);
    std::rethrow_exception(failure);
  }
  if (!self) co_return;
  CustomerState next = state();
  std::erase_if(next.allCustomers, [&](const Customer& c) { return c.customerId == customerId; });
  next.stats = calculateStats(next.allCustomers);
  next.error.reset();
  setState(withView(std::move(next)));
}

}  // namespace zk
