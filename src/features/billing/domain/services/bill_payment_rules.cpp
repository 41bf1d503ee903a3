/*
 * Works out, without storing anything, what a bill can still take and how it looks after a
 * payment. apply checks neither acceptsPayments nor remainingDue, so its caller must have done
 * both. It changes a copy of the bill first and fills the field map from that copy, so the two
 * agree.
 */
#include "features/billing/domain/services/bill_payment_rules.h"

#include <algorithm>

#include "shared/models/money_rounding.h"

namespace zk {

double BillPaymentRules::remainingDue(const Bill& bill) {
  return std::min(roundMoney(bill.dueAmount), roundMoney(bill.grandTotal - bill.paidAmount));
}

bool BillPaymentRules::acceptsPayments(const Bill& bill) {
  return !bill.isDeleted && bill.status == QLatin1String("finalized");
}

BillPaymentChange BillPaymentRules::apply(const Bill& bill, double amount, const QString& mode, const DateTime& at) {
  BillPaymentChange change;
  Bill& updated = change.bill;
  updated = bill;
  updated.paidAmount = roundMoney(bill.paidAmount + amount);
  // The floor keeps the due from going below zero. With a total of 100 and 40 paid, receiving 60
  // gives due 0 and "paid"; receiving 30 gives due 30 and "partial".
  updated.dueAmount = std::max(0.0, roundMoney(bill.grandTotal - updated.paidAmount));
  if (updated.paidAmount >= bill.grandTotal) updated.paymentStatus = QStringLiteral("paid");
  else if (updated.paidAmount > 0) updated.paymentStatus = QStringLiteral("partial");
  else updated.paymentStatus = QStringLiteral("unpaid");
  updated.paymentMode = mode;
  updated.updatedAt = at;
  updated.version = bill.version + 1;
  change.fields = ValueMap{{QStringLiteral("paidAmount"), updated.paidAmount},
                           {QStringLiteral("dueAmount"), updated.dueAmount},
                           {QStringLiteral("paymentStatus"), updated.paymentStatus},
                           {QStringLiteral("paymentMode"), updated.paymentMode},
                           {QStringLiteral("updatedAt"), at.toTimestamp()},
                           {QStringLiteral("version"), updated.version}};
  return change;
}

}  // namespace zk
