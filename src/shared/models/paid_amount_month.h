// A customer's "paid this month" total belongs to the local calendar month
// of its last change: before anything writes the customer again, a total
// left from an earlier month starts over from zero.
#pragma once

#include "shared/models/customer.h"
#include "shared/models/date_time.h"

namespace zk {

// The customer with paidAmountMonth 0 when its updatedAt lies in a local
// calendar month before the one of now; otherwise unchanged.
Customer rollPaidAmountMonth(Customer customer, const DateTime& now);

// Whether the stored updatedAt lies in an earlier local month than now (the
// total then counts as 0 on screens and in statistics).
bool isPaidAmountMonthStale(const DateTime& updatedAt, const DateTime& now);

}  // namespace zk
