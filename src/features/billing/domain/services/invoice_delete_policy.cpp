/*
 * Tests the delete window in microseconds: a bill created at 10:00:00 can still be deleted at
 * exactly 10:30:00, but not one microsecond later.
 */
#include "features/billing/domain/services/invoice_delete_policy.h"

#include "platform/async/clock.h"

namespace zk {

bool InvoiceDeletePolicy::canDelete(const Bill& bill, std::optional<DateTime> now) {
  if (bill.status != QLatin1String("finalized") || bill.isDeleted) return false;
  const DateTime at = now.value_or(DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), true));
  const DateTime end = bill.createdAt.addMicroseconds(kWindowSeconds * 1'000'000);
  return !at.isAfter(end);
}

}  // namespace zk
