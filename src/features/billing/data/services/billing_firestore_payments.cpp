// Money received later against a finalised invoice, and the cancellation of a
// finalised invoice within its window. Each is one transaction.
#include <memory>

#include "core/constants/payment_modes.h"
#include "core/utils/validators.h"
#include "features/billing/data/services/billing_firestore_service.h"
#include "features/billing/domain/services/bill_payment_rules.h"
#include "features/billing/domain/services/invoice_delete_policy.h"
#include "features/customer/domain/customer_ledger_rules.h"
#include "platform/errors.h"
#include "shared/models/app_exception.h"
#include "shared/models/ledger_transaction.h"
#include "shared/models/money_rounding.h"
#include "shared/models/stock_movement.h"

namespace zk {

namespace {

// The bill as it stands after the payment. The transaction body returns it through runTransaction,
// so the caller gets the updated bill without a second read.
struct PaymentOutcome {
  Bill bill;
};

// One stock line to give back, kept from the read phase to the write phase. The product is the
// copy read inside the transaction, and its currentStock is the figure the return is added to.
struct ReturnContext {
  backend::DocumentReference ref;
  Product product;
  std::int64_t quantity = 0;
};

// What the delete transaction hands back once committed. updatedProducts stays empty when the bill
// was already deleted, so the notice loop after the commit then has nothing to do.
struct DeleteOutcome {
  Bill bill;
  std::vector<Product> updatedProducts;
};

// A missing or blank invoice number falls back to the bill id, so ledger subtitles and stock notes
// name some document. A number of only spaces counts as missing because it is trimmed first.
QString invoiceLabelOf(const Bill& bill) {
  const QString number = bill.invoiceNumber.value_or(QString()).trimmed();
  return number.isEmpty() ? bill.billId : number;
}

// The payment clears the overdue part first, then the current due, as a khata payment does;
// whatever lies beyond both is kept nowhere (the caller refuses such a payment).
Customer applyCustomerPayment(Customer customer, const DateTime& paymentTime, double amount,
                              const QString& userId) {
  // The "credit" type is money coming in from the customer here, so it lowers the dues. All three
  // figures are taken from the one result so that they stay consistent with each other.
  const LedgerBalance balance = CustomerLedgerRules::balanceAfterTransaction(customer, QStringLiteral("credit"), amount);
  customer.dueAmount = balance.dueAmount;
  customer.overdueAmount = balance.overdueAmount;
  customer.paidAmountMonth = balance.paidAmountMonth;
  customer.version += 1;
  customer.updatedAt = paymentTime;
  customer.updatedBy = userId;
  return customer;
}

// A cancelled bill's due comes off the current due first, then the overdue part.
Customer reverseCustomerOutstanding(Customer customer, const DateTime& deletionTime, double amount,
                                    const QString& userId) {
  // With a current due of 300, an overdue part of 500 and an amount of 450, the current due drops
  // to 0, 150 is carried over and the overdue part becomes 350. With a current due of 600 the
  // whole 450 comes off it, leaving 150, and the overdue part is not touched.
  const double reversed = roundMoney(amount);
  double carried = 0;
  if (customer.dueAmount > 0) {
    if (customer.dueAmount <= reversed) {
      carried = roundMoney(reversed - customer.dueAmount);
      customer.dueAmount = 0;
    } else {
      customer.dueAmount = roundMoney(customer.dueAmount - reversed);
    }
  } else {
    // With no current due to reduce, the whole amount moves on to the overdue part.
    carried = reversed;
  }
  if (carried > 0 && customer.overdueAmount > 0) {
    // Clamped at zero, so anything beyond both parts is dropped. deleteFinalizedBill refuses such
    // a case beforehand by comparing the combined balance with the bill's due.
    customer.overdueAmount = customer.overdueAmount <= carried ? 0.0 : roundMoney(customer.overdueAmount - carried);
  }
  customer.dueAmount = roundMoney(customer.dueAmount);
  customer.overdueAmount = roundMoney(customer.overdueAmount);
  customer.version += 1;
  customer.updatedAt = deletionTime;
  customer.updatedBy = userId;
  return customer;
}

// Raised from two places: the check against the device's time inside the transaction, and the
// store's refusal of the commit. Both give the same code, so callers handle one error. The text
// spells out 30 minutes while the limit is decided by InvoiceDeletePolicy, so the two have to
// change together.
[[noreturn]] void throwDeleteWindowExpired() {
  throw AppException(QStringLiteral("Invoices can only be deleted within 30 minutes of creation."),
                     QStringLiteral("invoice-delete-window-expired"));
}

}  // namespace

// Input is checked before any read, then the transaction reads the bill and the linked customer,
// tests the amount against both, and writes the customer, a ledger entry, the bill and the
// dashboard figures together. A failed check throws before the first write, so a refused payment
// leaves nothing behind.
QCoro::Task<Bill> BillingFirestoreService::recordInvoicePayment(QString billId, std::optional<QString> notes,
                                                                 QString paymentMode, double amount) {
  const QString noteText = notes.value_or(QString());
  ValidationResult invalid = Validators::generalMoneyValue(amount, QStringLiteral("Payment amount"));
  if (!invalid) invalid = Validators::textLength(noteText, QStringLiteral("Notes"), 300);
  if (invalid) throw AppException(*invalid, QStringLiteral("validation-failed"));
  // From here on only the rounded amount is used, for the limits, the bill and the ledger alike.
  // The zero test comes after rounding because a tiny positive amount can round to nothing.
  const double paid = roundMoney(amount);
  const QString mode = paymentMode.trimmed();
  if (paid <= 0) {
    throw AppException(QStringLiteral("Enter a payment amount greater than zero."),
                       QStringLiteral("invalid-payment-amount"));
  }
  // Credit has its own test because it is a mode in which no money is received, so it cannot
  // settle a due.
  if (!PaymentModes::isSupported(mode) || mode == PaymentModes::credit) {
    throw AppException(QStringLiteral("Select Cash, UPI, or Bank Transfer for received payments."),
                       QStringLiteral("invalid-payment-mode"));
  }
  // Taken outside the body because the store may run the body again after a conflict. Each run
  // then writes the same times and builds the same ledger id.
  const DateTime paymentTime = now();
  const QString trimmedNotes = noteText.trimmed();

  // The closure holds its values by copy, and the named local keeps them alive while the coroutine
  // is suspended. A coroutine lambda reads its captures from the closure object, so destroying
  // that object early would leave them dangling.
  auto body = [this, billId, paid, mode, paymentTime, trimmedNotes](backend::Transaction& tx) -> QCoro::Task<PaymentOutcome> {
    const backend::DocumentReference ref = billRef(billId);
    const backend::DocumentSnapshot billSnapshot = co_await tx.get(ref);
    if (!billSnapshot.exists) throw AppException(QStringLiteral("Invoice was not found."), QStringLiteral("bill-not-found"));
    const Bill bill = billFromDoc(billSnapshot);
    if (bill.isDeleted || bill.status == QLatin1String("cancelled")) {
      throw AppException(QStringLiteral("Deleted invoices cannot accept payments."), QStringLiteral("bill-deleted"));
    }
    if (bill.status != QLatin1String("finalized")) {
      throw AppException(QStringLiteral("Only finalized invoices can accept payments."),
                         QStringLiteral("invalid-payment-bill"));
    }
    // Worked out from the bill read in this transaction, not from what the caller last saw. If
    // another payment has lowered the due in the meantime, the amount is tested against the new
    // figure.
    const double remaining = BillPaymentRules::remainingDue(bill);
    if (remaining <= 0) throw AppException(QStringLiteral("Invoice is already paid."), QStringLiteral("invoice-already-paid"));
    if (paid > remaining) {
      throw AppException(QStringLiteral("Payment cannot be greater than the remaining due amount."),
                         QStringLiteral("payment-exceeds-due"));
    }
    const QString customerId = bill.customerId.value_or(QString()).trimmed();
    // Stays empty for a bill with no linked customer. The payment then changes only the bill and
    // the dashboard figures, and no ledger entry is written.
    std::optional<Customer> customer;
    if (!customerId.isEmpty()) {
      const backend::DocumentReference linked = customerRef(customerId);
      const backend::DocumentSnapshot customerSnapshot = co_await tx.get(linked);
      if (!customerSnapshot.exists) {
        throw AppException(QStringLiteral("Linked customer was not found."), QStringLiteral("customer-not-found"));
      }
      const Customer read = customerFromDoc(customerSnapshot);
      if (read.isDeleted || !read.isActive) {
        throw AppException(QStringLiteral("Linked customer is inactive or deleted."),
                           QStringLiteral("customer-unavailable"));
      }
      // The ledger records the whole payment, so the dues must be able to take all of it.
      if (paid > roundMoney(read.dueAmount + read.overdueAmount)) {
        throw AppException(QStringLiteral("Payment cannot be greater than the customer's outstanding balance."),
                           QStringLiteral("payment-exceeds-due"));
      }
      customer = read;
    }

    const BillPaymentChange payment = BillPaymentRules::apply(bill, paid, mode, paymentTime);
    const ValueMap& billChanges = payment.fields;
    // This has to stay ahead of the first tx.set, since a Firestore transaction does its reads
    // before its writes. It needs the bill's changes as input, which is why the payment is worked
    // out first.
    const DashboardFiguresChange figures = co_await readBillUpdateFigures(tx, billSnapshot, billChanges);

    if (customer) {
      // The monthly paid figure is rolled to the payment time before the payment is applied, so
      // this payment is added to the rolled figure and not to the one stored earlier.
      const Customer credited =
          applyCustomerPayment(rollPaidAmountMonth(*customer, paymentTime), paymentTime, paid, userId_);
      tx.set(customerRef(customerId), credited.toJson(), backend::SetOptions::mergeAll());
      LedgerTransaction entry;
      // Made from the bill id and the payment instant: bill "b7" at 1700000000000000 microseconds
      // gives "bill_b7_pay_1700000000000000". A rerun of the body writes to the same document
      // instead of adding a second entry.
      entry.transactionId = QStringLiteral("bill_%1_pay_%2").arg(bill.billId).arg(paymentTime.microsecondsSinceEpoch());
      entry.customerId = credited.customerId;
      entry.title = QStringLiteral("Payment Received");
      entry.subtitle = QStringLiteral("Invoice ") + invoiceLabelOf(bill) + QStringLiteral(" payment via ") +
                       PaymentModes::label(mode) + (trimmedNotes.isEmpty() ? QString() : QStringLiteral(" - ") + trimmedNotes);
      entry.type = QStringLiteral("payment");
      entry.amount = paid;
      // The balance after this payment, current and overdue together, so it has to come from the
      // credited copy and not from the customer as read.
      entry.runningBalance = roundMoney(credited.dueAmount + credited.overdueAmount);
      entry.createdAt = paymentTime;
      tx.set(ledgerRef(credited.customerId).doc(entry.transactionId), entry.toJson());
    }
    tx.update(ref, billChanges);
    figures.write(tx);
    PaymentOutcome outcome;
    outcome.bill = payment.bill;
    co_return outcome;
  };
  PaymentOutcome committed = co_await store_->runTransaction(body);
  co_return committed.bill;
}

// The body reads the bill, the product of each stock line and the linked customer, and refuses if
// any of them cannot be reversed. Only then does it write the stock returns, the customer's lower
// dues, the ledger reversal, the bill and the dashboard figures. Low-stock notices follow after
// the commit.
QCoro::Task<Bill> BillingFirestoreService::deleteFinalizedBill(QString billId) {
  const DateTime deletionTime = now();
  // Set once a run of the body has made its writes: a refusal of the commit
  // after that is the store's own judgement of the window.
  auto wroteAll = std::make_shared<bool>(false);
  auto body = [this, billId, deletionTime, wroteAll](backend::Transaction& tx) -> QCoro::Task<DeleteOutcome> {
    *wroteAll = false;
    const backend::DocumentReference ref = billRef(billId);
    const backend::DocumentSnapshot billSnapshot = co_await tx.get(ref);
    if (!billSnapshot.exists) throw AppException(QStringLiteral("Invoice was not found."), QStringLiteral("bill-not-found"));
    const Bill bill = billFromDoc(billSnapshot);
    // Deleting twice is harmless: the second call returns the bill as read and writes nothing, so
    // stock and dues are not given back again. This test precedes the window check, so a repeated
    // call succeeds even after the window has closed.
    if (bill.isDeleted || bill.status == QLatin1String("cancelled")) {
      DeleteOutcome unchanged;
      unchanged.bill = bill;
      co_return unchanged;
    }
    if (bill.status != QLatin1String("finalized")) {
      throw AppException(QStringLiteral("Only finalized invoices can be deleted."), QStringLiteral("invalid-bill-delete"));
    }
    if (!InvoiceDeletePolicy::canDelete(bill, deletionTime)) throwDeleteWindowExpired();
    // A part-paid bill holds money the shop has taken towards a sale that is
    // still owed: cancelling it would drop that cash from the payment report
    // and leave the khata reversing a due it was already paid against. A bill
    // paid in full is a sale undone whole, and may go.
    if (roundMoney(bill.paidAmount) > 0 && roundMoney(bill.dueAmount) > 0) {
      throw AppException(
          QStringLiteral("This invoice cannot be deleted because a payment has already been received on it."),
          QStringLiteral("invoice-has-payments"));
    }
    // Products are only read in this loop, and their stock is written further down, because the
    // reads must be finished before the first write. One missing product refuses the whole
    // deletion.
    std::vector<ReturnContext> returns;
    for (const BillItem& line : bill.items) {
      if (!shouldTrackStock(line)) continue;
      const backend::DocumentReference product = productRef(line.productId);
      const backend::DocumentSnapshot productSnapshot = co_await tx.get(product);
      if (!productSnapshot.exists) {
        throw AppException(QStringLiteral("Could not restore stock for ") + line.productName +
                               QStringLiteral(". Product was not found."),
                           QStringLiteral("product-not-found"), std::any(line.productId));
      }
      returns.push_back(ReturnContext{product, productFromDoc(productSnapshot), line.quantity});
    }
    const QString customerId = bill.customerId.value_or(QString()).trimmed();
    std::optional<Customer> customer;
    // A bill with nothing due has no outstanding amount to reverse, so its customer is not read at
    // all. A missing or inactive customer therefore does not block the deletion of a fully paid
    // bill.
    if (!customerId.isEmpty() && bill.dueAmount > 0) {
      const backend::DocumentReference linked = customerRef(customerId);
      const backend::DocumentSnapshot customerSnapshot = co_await tx.get(linked);
      if (!customerSnapshot.exists) {
        throw AppException(QStringLiteral("Linked customer was not found. Outstanding balance could not be reversed."),
                           QStringLiteral("customer-not-found"));
      }
      const Customer read = customerFromDoc(customerSnapshot);
      if (read.isDeleted || !read.isActive) {
        throw AppException(
            QStringLiteral("Linked customer is inactive or deleted. Outstanding balance could not be reversed."),
            QStringLiteral("customer-unavailable"));
      }
      // The customer's balance is below what the bill still owes: payments
      // made through the khata went to this bill, and reversing all of its due
      // would swallow them (the balance never goes below nothing).
      if (roundMoney(read.dueAmount + read.overdueAmount) < roundMoney(bill.dueAmount)) {
        throw AppException(QStringLiteral("This invoice cannot be deleted because the customer has already paid "
                                          "towards it through the khata."),
                           QStringLiteral("invoice-paid-through-khata"));
      }
      customer = read;
    }

    const Timestamp at = deletionTime.toTimestamp();
    // The document is kept and only marked, so it can still be read by id, while the list queries
    // leave it out through isDeleted.
    const ValueMap billChanges{{QStringLiteral("status"), QStringLiteral("cancelled")},
                               {QStringLiteral("isDeleted"), true},
                               {QStringLiteral("deletedAt"), at},
                               {QStringLiteral("updatedAt"), at},
                               {QStringLiteral("version"), bill.version + 1}};
    const DashboardFiguresChange figures = co_await readBillUpdateFigures(tx, billSnapshot, billChanges);

    DeleteOutcome outcome;
    const QString label = invoiceLabelOf(bill);
    // The write phase begins here, and no read may be added below this point. Each call writes a
    // stock movement and the product's new stock, and returns the product for the notice after the
    // commit.
    for (const ReturnContext& item : returns) {
      outcome.updatedProducts.push_back(writeStockChange(tx, item.ref, item.product, item.quantity,
                                                         StockMovementTypes::returned, bill.billId,
                                                         QStringLiteral("Invoice ") + label + QStringLiteral(" deleted"),
                                                         deletionTime));
    }
    if (customer) {
      const Customer reversed =
          reverseCustomerOutstanding(rollPaidAmountMonth(*customer, deletionTime), deletionTime, bill.dueAmount, userId_);
      tx.set(customerRef(customerId), reversed.toJson(), backend::SetOptions::mergeAll());
      LedgerTransaction entry;
      entry.transactionId =
          QStringLiteral("bill_%1_delete_%2").arg(bill.billId).arg(deletionTime.microsecondsSinceEpoch());
      entry.customerId = reversed.customerId;
      entry.title = QStringLiteral("Invoice Deleted");
      entry.subtitle = QStringLiteral("Invoice ") + label + QStringLiteral(" outstanding reversed");
      // No money changed hands: the entry is a reversal, never a payment.
      entry.type = QStringLiteral("reversal");
      // The entry carries the part that was still due, not the invoice total, because only that
      // part was standing in the customer's balance.
      entry.amount = roundMoney(bill.dueAmount);
      entry.runningBalance = roundMoney(reversed.dueAmount + reversed.overdueAmount);
      entry.createdAt = deletionTime;
      tx.set(ledgerRef(reversed.customerId).doc(entry.transactionId), entry.toJson());
    }
    tx.update(ref, billChanges);
    figures.write(tx);
    // The caller gets the bill as read with the new status, flag, time and version set by hand,
    // which saves a read after the commit. A change to these values in billChanges has to be
    // repeated here.
    outcome.bill = bill;
    outcome.bill.status = QStringLiteral("cancelled");
    outcome.bill.isDeleted = true;
    outcome.bill.updatedAt = deletionTime;
    outcome.bill.version = bill.version + 1;
    *wroteAll = true;
    co_return outcome;
  };
  DeleteOutcome committed;
  try {
    DeleteOutcome done = co_await store_->runTransaction(body);
    committed = std::move(done);
  } catch (const BackendException& e) {
    // The store counts the window with its own clock from the time it
    // stamped on the invoice, so a device whose clock is wrong learns here,
    // and the owner reads why rather than a bare refusal.
    if (e.code() != backend::ErrorCode::PermissionDenied || !*wroteAll) throw;
    throwDeleteWindowExpired();
  }
  // Notices wait for the commit, so a run that was refused or repeated does not announce stock
  // that was never stored. A failing notice is swallowed and cannot turn a finished deletion into
  // an error.
  for (const Product& product : committed.updatedProducts) co_await notifyStockChangeSafely(product);
  co_return committed.bill;
}

}  // namespace zk
