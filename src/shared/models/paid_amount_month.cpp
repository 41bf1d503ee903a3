/*
 * Zeroes a customer's monthly paid total once a new local month has begun, using a staleness test
 * that callers can also ask directly.
 */
#include "shared/models/paid_amount_month.h"

#include <QDate>

namespace zk {

bool isPaidAmountMonthStale(const DateTime& updatedAt, const DateTime& now) {
  const QDate last = updatedAt.toLocal().date();
  const QDate current = now.toLocal().date();
  // Years are compared first, so December 2023 is stale in January 2024; an updatedAt later than
  // now is not.
  return last.year() < current.year() || (last.year() == current.year() && last.month() < current.month());
}

Customer rollPaidAmountMonth(Customer customer, const DateTime& now) {
  if (isPaidAmountMonthStale(customer.updatedAt, now)) customer.paidAmountMonth = 0.0;
  return customer;
}

}  // namespace zk
