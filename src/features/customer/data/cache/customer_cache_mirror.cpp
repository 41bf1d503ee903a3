/*
 * Writes the customer row to the local cache first, then either marks row and summary deleted or
 * rebuilds the summary from the customer's balances.
 */
#include "features/customer/data/cache/customer_cache_mirror.h"

#include "shared/models/money_rounding.h"

namespace zk {

QCoro::Task<void> mirrorCustomer(LocalCacheManager cache, Customer customer) {
  co_await cache.upsertCustomerCache(customer);
  if (customer.isDeleted) {
    co_await cache.markCustomerDeleted(customer.customerId, customer.updatedAt, customer.updatedAt, customer.version);
    co_await cache.markCustomerLedgerSummaryDeleted(customer.customerId, customer.updatedAt, customer.updatedAt,
                                                    customer.version);
    co_return;
  }
  // Due and overdue count together: 100 due and 50 overdue are stored as 150 pending.
  const double pending = roundMoney(customer.dueAmount + customer.overdueAmount);
  co_await cache.upsertCustomerLedgerSummary(customer.customerId, customer.updatedAt, customer.updatedAt,
                                             customer.version, pending, customer.paidAmountMonth, pending);
}

}  // namespace zk
