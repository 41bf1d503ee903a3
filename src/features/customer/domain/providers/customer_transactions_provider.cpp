#include "features/customer/domain/providers/customer_transactions_provider.h"

#include <QPointer>

#include "core/errors/error_handler.h"
#include "features/customer/domain/customer_ledger_rules.h"

namespace zk {

CustomerTransactionsController::CustomerTransactionsController(std::shared_ptr<CustomerRepository> repository,
                                                               QString customerId)
    : repository_(std::move(repository)), customerId_(std::move(customerId)) {}

void CustomerTransactionsController::updateLatestPage(const LedgerTransactionPage& page) {
  CustomerTransactionsState next = state();
  // Older pages are held: their paging position must not follow the live page.
  const bool holdsOlderPages = next.transactions.size() > static_cast<std::size_t>(pageSize);
  if (next.isRefreshing) {
    next.transactions = CustomerLedgerRules::mergeTransactions(page.transactions, {});
  } else {
    next.transactions = CustomerLedgerRules::mergeTransactions(page.transactions, next.transactions);
  }
  if (next.isRefreshing || !holdsOlderPages) {
    next.hasMore = page.hasMore;
    next.nextCursor = page.lastDocument;
  }
  next.isLoading = false;
  next.isRefreshing = false;
  next.error.reset();
  setState(std::move(next));
}

void CustomerTransactionsController::setError(std::exception_ptr error) {
  CustomerTransactionsState next = state();
  next.error = ErrorHandler::handle(error);
  next.isLoading = false;
  next.isRefreshing = false;
  next.isLoadingMore = false;
  setState(std::move(next));
}

void CustomerTransactionsController::setLoading() {
  CustomerTransactionsState next = state();
  next.isLoading = next.transactions.empty();
  setState(std::move(next));
}

QCoro::Task<void> CustomerTransactionsController::refresh() {
  if (state().isRefreshing) co_return;
  {
    CustomerTransactionsState next = state();
    next.isRefreshing = true;
    next.error.reset();
    setState(std::move(next));
  }
  QPointer<CustomerTransactionsController> self(this);
  auto repository = repository_;
  std::optional<LedgerTransactionPage> page;
  std::exception_ptr failure;
  try {
    page = co_await repository->getCustomerTransactionsPage(customerId_);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  CustomerTransactionsState next = state();
  if (page) {
    next.transactions = CustomerLedgerRules::mergeTransactions(page->transactions, {});
    next.hasMore = page->hasMore;
    next.nextCursor = page->lastDocument;
    next.error.reset();
  } else {
    next.error = ErrorHandler::handle(failure);
  }
  next.isLoading = false;
  next.isRefreshing = false;
  setState(std::move(next));
}

QCoro::Task<void> CustomerTransactionsController::loadMore() {
  const CustomerTransactionsState& current = state();
  if (current.isLoadingMore || current.isLoading || !current.hasMore || !current.nextCursor) co_return;
  const std::optional<backend::DocumentSnapshot> cursor = current.nextCursor;
  {
    CustomerTransactionsState next = state();
    next.isLoadingMore = true;
    next.error.reset();
    setState(std::move(next));
  }
  QPointer<CustomerTransactionsController> self(this);
  auto repository = repository_;
  std::optional<LedgerTransactionPage> page;
  std::exception_ptr failure;
  try {
    page = co_await repository->getCustomerTransactionsPage(customerId_, cursor);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  // Merged with what is held now: an entry held (perhaps updated by the live
  // page meanwhile) wins over its copy in the older page.
  CustomerTransactionsState next = state();
  if (page) {
    next.transactions = CustomerLedgerRules::mergeTransactions(next.transactions, page->transactions);
    next.hasMore = page->hasMore;
    next.nextCursor = page->lastDocument;
    next.error.reset();
  } else {
    next.error = ErrorHandler::handle(failure);
  }
  next.isLoadingMore = false;
  setState(std::move(next));
}

}  // namespace zk
