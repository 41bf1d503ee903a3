/*
 * Puts a connection check and a local mirror around the backend service. A write first awaits
 * ensureOnline, then the service, and only after the backend has committed does it touch the
 * cache, where failures are logged and swallowed. Reads differ: the customer list comes from the
 * cache alone, a single customer comes from the backend with the cache as fallback, and ledger
 * pages come from the backend alone. Paged ledger reads pass their cursor through checkCursor
 * before the service sees it.
 */
#include "features/customer/data/repositories/customer_repository_impl.h"

#include <QDebug>

#include "features/customer/data/cache/customer_cache_mirror.h"
#include "features/customer/domain/customer_ledger_rules.h"
#include "platform/error_text.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {

void logCacheFailure(const char* what, std::exception_ptr error) {
  qWarning().noquote() << "Customer cache update after" << what << "failed:" << errorText(error);
}

}  // namespace

CustomerRepositoryImpl::CustomerRepositoryImpl(std::shared_ptr<CustomerFirestoreService> service,
                                               LocalCacheManager cache, std::shared_ptr<NetworkStatusService> network)
    : service_(std::move(service)), cache_(std::move(cache)), network_(std::move(network)) {}

// Throws with the code network-offline when there is no connection. Callers await it before
// anything else, so an offline call sends nothing to the backend and leaves the cache as it was.
QCoro::Task<void> CustomerRepositoryImpl::ensureOnline(QString message) {
  const bool online = co_await network_->isOnline();
  if (!online) throw AppException(message, QStringLiteral("network-offline"));
}

void CustomerRepositoryImpl::checkCursor(const QString& customerId,
                                         const std::optional<backend::DocumentSnapshot>& cursor) const {
  // No cursor means the first page, which needs no check.
  if (!cursor) return;
  // A cursor from another customer's ledger would start the page at a position that means nothing
  // in this one, so the parent path has to match exactly.
  if (!cursor->exists || cursor->parentPath() != service_->ledgerPath(customerId)) {
    throw AppException(QStringLiteral("Could not load more ledger history. Please refresh and retry."),
                       QStringLiteral("invalid-ledger-cursor"));
  }
}

QCoro::Task<void> CustomerRepositoryImpl::cacheCustomerWithSummary(Customer customer) {
  std::exception_ptr failure;
  try {
    co_await mirrorCustomer(cache_, std::move(customer));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) logCacheFailure("a customer write", failure);
}

localdb::Subscription CustomerRepositoryImpl::watchCustomers(CustomersCallback onData, ErrorCallback onError) {
  return cache_.watchCachedCustomers(std::move(onData), std::move(onError));
}

// Only an exception leads to the local copy. When the backend answers that the customer does not
// exist, that answer stands, even if the cache still holds a row.
QCoro::Task<std::optional<Customer>> CustomerRepositoryImpl::getCustomer(QString customerId) {
  std::optional<Customer> found;
  bool fromBackend = false;
  try {
    found = co_await service_->getCustomer(customerId);
    fromBackend = true;
  } catch (...) {
    qDebug().noquote() << "Customer read fell back to the local copy:" << errorText(std::current_exception());
  }
  if (!fromBackend) {
    const std::vector<Customer> cached = co_await cache_.getCachedCustomers();
    for (const Customer& c : cached) {
      if (c.customerId == customerId) found = c;
    }
  }
  // Applies to both sources: a deleted or inactive customer is reported like a missing one.
  if (found && (found->isDeleted || !found->isActive)) found.reset();
  co_return found;
}

QCoro::Task<Customer> CustomerRepositoryImpl::createCustomer(Customer customer) {
  co_await ensureOnline(QStringLiteral("Adding a customer requires an internet connection."));
  Customer created = co_await service_->createCustomer(std::move(customer));
  co_await cacheCustomerWithSummary(created);
  co_return created;
}

QCoro::Task<Customer> CustomerRepositoryImpl::updateCustomer(Customer customer) {
  co_await ensureOnline(QStringLiteral("Customer update requires an internet connection."));
  Customer updated = co_await service_->updateCustomer(std::move(customer));
  co_await cacheCustomerWithSummary(updated);
  co_return updated;
}

QCoro::Task<bool> CustomerRepositoryImpl::canHardDeleteCustomer(QString customerId) {
  co_await ensureOnline(QStringLiteral("Customer removal check requires an internet connection."));
  const bool allowed = co_await service_->canHardDeleteCustomer(customerId);
  co_return allowed;
}

QCoro::Task<void> CustomerRepositoryImpl::hardDeleteCustomer(QString customerId) {
  co_await ensureOnline(QStringLiteral("Customer deletion requires an internet connection."));
  // The backend goes first: if it throws, the cached customer and summary stay, matching a
  // customer that may still exist.
  co_await service_->hardDeleteCustomer(customerId);
  std::exception_ptr failure;
  try {
    co_await cache_.removeCachedCustomer(customerId);
    co_await cache_.removeCachedCustomerLedgerSummary(customerId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) logCacheFailure("a customer deletion", failure);
}

QCoro::Task<CustomerLedgerMutationResult> CustomerRepositoryImpl::recordLedgerTransaction(
    QString customerId, DateTime entryDate, QString notes, QString paymentMode, QString reference, double amount,
    QString type) {
  co_await ensureOnline(QStringLiteral("Recording a ledger entry requires an internet connection."));
  CustomerLedgerMutationResult result = co_await service_->recordLedgerTransaction(
      std::move(customerId), entryDate, std::move(notes), std::move(paymentMode), std::move(reference), amount,
      std::move(type));
  // The service returns the customer with the balances its transaction wrote, so the mirror needs
  // no second read.
  co_await cacheCustomerWithSummary(result.customer);
  // Stays empty for goods given and for payments that reach no open invoice; then no bill is
  // cached.
  if (!result.settledBills.empty()) {
    // The invoice lists read the mirror: they show the settled dues at once.
    std::exception_ptr failure;
    try {
      QCoro::Task<> caching = cache_.cacheBills(result.settledBills);
      co_await caching;
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) logCacheFailure("the invoices a payment settled", failure);
  }
  co_return result;
}

QCoro::Task<LedgerTransactionPage> CustomerRepositoryImpl::getCustomerTransactionsPage(
    QString customerId, std::optional<backend::DocumentSnapshot> startAfterCursor) {
  co_await ensureOnline(QStringLiteral("Older ledger history requires an internet connection."));
  checkCursor(customerId, startAfterCursor);
  LedgerTransactionPage page = co_await service_->getCustomerTransactionsPage(
      customerId, CustomerFirestoreService::pageLimit, std::move(startAfterCursor), std::nullopt);
  co_return page;
}

// Makes no connection check and no cache write; pages and failures arrive only through the two
// callbacks.
backend::ListenerRegistration CustomerRepositoryImpl::watchCustomerTransactionsPage(QString customerId,
                                                                                    PageCallback onPage,
                                                                                    ErrorCallback onError) {
  return service_->watchCustomerTransactionsPage(std::move(customerId), std::move(onPage), std::move(onError));
}

QCoro::Task<std::vector<LedgerTransaction>> CustomerRepositoryImpl::getCustomerTransactionsForStatement(
    QString customerId, LedgerTransactionQuery query) {
  co_await ensureOnline(QStringLiteral("Full ledger statement export requires an internet connection."));
  std::vector<LedgerTransaction> entries;
  std::optional<backend::DocumentSnapshot> cursor;
  // Reads page after page until one is not full. With a page size of 100, 250 entries take three
  // reads (100, 100, 50); exactly 200 also take three, the last one empty.
  while (true) {
    checkCursor(customerId, cursor);
    const LedgerTransactionPage page =
        co_await service_->getCustomerTransactionsPage(customerId, statementPageSize, cursor, query.startDate);
    std::vector<LedgerTransaction> matching;
    for (const LedgerTransaction& entry : page.transactions) {
      // The type is filtered here and not in the query, so a page may add nothing and the loop
      // still goes on: hasMore and the cursor come from the unfiltered page.
      if (!query.type || entry.type == *query.type) matching.push_back(entry);
    }
    // A later copy of an entry replaces the one read before.
    entries = CustomerLedgerRules::mergeTransactions(matching, entries);
    if (!page.hasMore || !page.lastDocument) break;
    cursor = page.lastDocument;
  }
  co_return entries;
}

}  // namespace zk
