// What money received later does to a finalised bill, whether it comes
// through the bill's own "Record Payment" or through the customer's khata:
// one arithmetic and one set of stored fields, so the bill, the invoice
// lists, the dashboard and the reports read the same dues.
#pragma once

#include <QString>

#include "platform/value/value.h"
#include "shared/models/bill.h"
#include "shared/models/date_time.h"

namespace zk {

// A bill after a payment, and the fields its document is updated with, in
// the order they are written: paidAmount, dueAmount, paymentStatus,
// paymentMode, updatedAt, version.
struct BillPaymentChange {
  Bill bill;
  ValueMap fields;
};

class BillPaymentRules {
 public:
  // What the bill can still take: the smaller of its stored due and its
  // total less what was paid, each rounded to paise (0 or less: nothing).
  static double remainingDue(const Bill& bill);
  // The bill is stored as finalised and is not deleted or cancelled.
  static bool acceptsPayments(const Bill& bill);
  // The bill after `amount` (already rounded, at most remainingDue) was
  // received in `mode` at `at`: paid raised, due worked out again from the
  // total, the status from the two, the mode replaced, the version raised.
  static BillPaymentChange apply(const Bill& bill, double amount, const QString& mode, const DateTime& at);
};

}  // namespace zk
