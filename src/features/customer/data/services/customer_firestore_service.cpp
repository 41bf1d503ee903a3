/*
 * Stores customers, their khata ledgers and the effect of payments on invoices in the document
 * store, under the path of one business. Input is validated before a transaction starts; inside it
 * the stored customer is read again, and balances and version are computed from that copy, never
 * from the caller's. Recording a ledger entry ties the parts together: placeInLedger finds where a
 * backdated entry belongs, settleOpenInvoices spreads a payment over open invoices, and the
 * transaction body then writes everything at once. Deleting spans several commits and can be
 * resumed through the isDeleted mark.
 */
#include "features/customer/data/services/customer_firestore_service.h"

#include <algorithm>

#include "core/utils/currency_utils.h"
#include "core/utils/validators.h"
#include "features/customer/domain/customer_ledger_rules.h"
#include "shared/models/app_exception.h"
#include "shared/models/document_fields.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

const QString kValidationFailed = QStringLiteral("validation-failed");

[[noreturn]] void throwCustomerNotFound() {
  throw AppException(QStringLiteral("Customer was not found."), QStringLiteral("customer-not-found"));
}

QString optionalText(const std::optional<QString>& text) { return text.value_or(QString()); }

// The first message of a list of rules, each run only when the ones before passed.
template <typename... Rules>
std::optional<QString> firstMessage(Rules&&... rules) {
  std::optional<QString> message;
  ((message ? void() : void(message = rules())), ...);
  return message;
}

// A GSTIN is kept in its one normal form: no white space, upper case.
std::optional<QString> normalizedGstin(const std::optional<QString>& gstin) {
  if (!gstin) return std::nullopt;
  const QString normal = Validators::normalizeGst(*gstin);
  // A number made of white space alone is stored as absent, not as empty text.
  if (normal.isEmpty()) return std::nullopt;
  return normal;
}

// The payment mode an invoice stores for a khata payment, from the mode the
// khata names ("UPI" -> "upi", "Bank Transfer" -> "bank_transfer", "Card" ->
// "card"); a payment that names none leaves the invoice's own.
QString invoicePaymentModeOf(const QString& khataMode, const Bill& bill) {
  const QString mode = khataMode.trimmed().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
  return mode.isEmpty() ? bill.paymentMode : mode;
}

// Throws while anything is owed, due and overdue alike; a zero balance passes. The preliminary
// check and the deletion's own transaction both use it, so they apply the same rule.
void ensureNoPendingBalance(const Customer& customer) {
  const double pending = CustomerLedgerRules::outstanding(customer);
  if (pending > 0) {
    throw AppException(QStringLiteral("Customer cannot be deleted because ") + CurrencyUtils::format(pending) +
                           QStringLiteral(" is still pending.\nPlease clear the due amount first."),
                       QStringLiteral("customer-has-balance"));
  }
}

}  // namespace

CustomerFirestoreService::CustomerFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString businessId,
                                                   QString userId, Clock* clock)
    : store_(std::move(store)), businessId_(std::move(businessId)), userId_(std::move(userId)), clock_(clock) {}

QString CustomerFirestoreService::customersPath() const {
  return QStringLiteral("businesses/") + businessId_ + QStringLiteral("/customers");
}

QString CustomerFirestoreService::ledgerPath(const QString& customerId) const {
  return customersPath() + QLatin1Char('/') + customerId + QStringLiteral("/ledger_transactions");
}

QString CustomerFirestoreService::billsPath() const {
  return QStringLiteral("businesses/") + businessId_ + QStringLiteral("/bills");
}

DateTime CustomerFirestoreService::nowUtc() const {
  // A null clock selects the default one. The pointer is not owned, so a clock that is passed in
  // must outlive the service.
  const Clock& clock = clock_ ? *clock_ : defaultClock();
  return DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros(), true);
}

// The id comes from the snapshot and the business from this service; both are added to a copy of
// the stored fields before parsing.
Customer CustomerFirestoreService::readCustomer(const backend::DocumentSnapshot& snapshot) const {
  ValueMap data = snapshot.data;
  data.insert(QStringLiteral("customerId"), snapshot.id);
  data.insert(QStringLiteral("businessId"), businessId_);
  return Customer::fromJson(data);
}

// Returns nothing when the customer is valid. The order of the rules decides which message appears
// when several fields are wrong, and absent optional fields are checked as empty text.
std::optional<QString> CustomerFirestoreService::validateCustomerForSave(const Customer& c) {
  return firstMessage(
      [&] { return Validators::requiredTextLength(c.name, QStringLiteral("Customer name"), 100); },
      [&] { return Validators::requiredPhone(c.phone); },
      [&] { return Validators::email(optionalText(c.email)); },
      [&] { return Validators::phone(optionalText(c.alternatePhone)); },
      [&] { return Validators::gstNumber(optionalText(c.gstin), false); },
      [&] { return Validators::textLength(c.customerType, QStringLiteral("Customer type"), 50); },
      [&] { return Validators::textLength(optionalText(c.businessName), QStringLiteral("Business name"), 120); },
      [&] { return Validators::textLength(optionalText(c.address), QStringLiteral("Address"), 150); },
      [&] { return Validators::textLength(optionalText(c.city), QStringLiteral("City"), 60); },
      [&] { return Validators::textLength(optionalText(c.state), QStringLiteral("State"), 60); },
      [&] { return Validators::generalMoneyValue(c.creditLimit, QStringLiteral("Credit limit")); },
      [&] { return Validators::textLength(optionalText(c.paymentTerms), QStringLiteral("Payment terms"), 50); },
      [&]() -> std::optional<QString> {
        // A percentage left over from a discount that is switched off does not block saving.
        if (!c.hasDefaultDiscount) return std::nullopt;
        return Validators::percentage(fields::doubleText(c.defaultDiscountPercent), QStringLiteral("Discount percent"));
      });
}

std::optional<QString> CustomerFirestoreService::validateOpeningBalance(double dueAmount) {
  if (auto message = Validators::generalMoneyValue(dueAmount, QStringLiteral("Opening balance"))) return message;
  // Rejects an amount such as 0.005, which is above zero yet less than one paisa; zero itself
  // means that there is no opening balance.
  if (dueAmount > 0 && dueAmount < 0.01) return QStringLiteral("Opening balance must be at least ₹0.01.");
  return std::nullopt;
}

void CustomerFirestoreService::ensureCustomerCanBeHardDeleted(const Customer& customer) {
  // Tested before the balance, so a customer deleted elsewhere is reported as a conflict and not
  // as one that still owes money.
  if (customer.isDeleted) {
    throw AppException(QStringLiteral("This customer was deleted on another device."),
                       QStringLiteral("customer-deleted-conflict"));
  }
  ensureNoPendingBalance(customer);
}

// Also returns customers marked deleted; the caller has to look at isDeleted, as
// canHardDeleteCustomer does.
QCoro::Task<std::optional<Customer>> CustomerFirestoreService::getCustomer(QString customerId) {
  const backend::DocumentSnapshot snapshot = co_await store_->collection(customersPath()).doc(customerId).get();
  if (!snapshot.exists) co_return std::nullopt;
  co_return readCustomer(snapshot);
}

QCoro::Task<Customer> CustomerFirestoreService::createCustomer(Customer customer) {
  if (auto message = validateCustomerForSave(customer)) throw AppException(*message, kValidationFailed);
  if (auto message = validateOpeningBalance(customer.dueAmount)) throw AppException(*message, kValidationFailed);

  // Fixed before the transaction, so that a re-run writes exactly the same.
  const DateTime now = nowUtc();
  // From here the service sets ownership, flags, version and times itself, whatever the caller put
  // there.
  customer.businessId = businessId_;
  customer.gstin = normalizedGstin(customer.gstin);
  customer.isActive = true;
  customer.isDeleted = false;
  customer.version = 1;
  customer.createdAt = now;
  customer.updatedAt = now;
  customer.updatedBy = userId_;
  std::optional<LedgerTransaction> opening;
  if (customer.dueAmount > 0) {
    LedgerTransaction entry;
    // Derived from the customer's id, so a customer has one possible opening entry id and a re-run
    // addresses the same document.
    entry.transactionId = customer.customerId + QStringLiteral("_opening");
    entry.customerId = customer.customerId;
    entry.title = QStringLiteral("Opening Balance");
    entry.subtitle = QStringLiteral("Opening Entry");
    entry.type = QStringLiteral("opening");
    entry.amount = customer.dueAmount;
    // As the first entry of the ledger, its running balance equals its own amount.
    entry.runningBalance = customer.dueAmount;
    entry.createdAt = now;
    opening = entry;
  }

  const backend::DocumentReference ref = store_->collection(customersPath()).doc(customer.customerId);
  const backend::CollectionReference ledger = store_->collection(ledgerPath(customer.customerId));
  const Customer document = customer;
  // A lambda coroutine reads its captures through the lambda object, so body is a named local that
  // lives until the awaited transaction ends. The captures are copies and const, which lets every
  // run start from the same values.
  auto body = [ref, ledger, document, opening](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot existing = co_await tx.get(ref);
    // Reading the id inside the transaction keeps set from replacing a customer that already uses
    // it.
    if (existing.exists) {
      throw AppException(QStringLiteral("Customer already exists. Please try again."),
                         QStringLiteral("duplicate-customer"));
    }
    tx.set(ref, document.toJson());
    // Written in the same transaction as the customer, so an opening due never exists without the
    // entry that explains it.
    if (opening) tx.set(ledger.doc(opening->transactionId), opening->toJson());
    co_return true;
  };
  co_await store_->runTransaction(body);
  co_return customer;
}

QCoro::Task<Customer> CustomerFirestoreService::updateCustomer(Customer customer) {
  if (auto message = validateCustomerForSave(customer)) throw AppException(*message, kValidationFailed);
  customer.businessId = businessId_;
  customer.gstin = normalizedGstin(customer.gstin);
  const backend::DocumentReference ref = store_->collection(customersPath()).doc(customer.customerId);
  const Customer input = customer;
  // Unlike in createCustomer, the time is taken inside the body: what is written depends on the
  // stored customer, which each run reads anew.
  auto body = [this, ref, input](backend::Transaction& tx) -> QCoro::Task<Customer> {
    const backend::DocumentSnapshot snapshot = co_await tx.get(ref);
    if (!snapshot.exists) throwCustomerNotFound();
    const DateTime now = nowUtc();
    // The stored figures pass through rollPaidAmountMonth with this run's time before they are
    // carried over, so the write below also saves the rolled figure.
    const Customer stored = rollPaidAmountMonth(readCustomer(snapshot), now);
    if (stored.isDeleted) {
      throw AppException(QStringLiteral("This customer was deleted on another device."),
                         QStringLiteral("customer-deleted-conflict"));
    }
    // The balances change only through ledger entries and bills.
    Customer updated = input;
    updated.dueAmount = stored.dueAmount;
    updated.overdueAmount = stored.overdueAmount;
    updated.paidAmountMonth = stored.paidAmountMonth;
    // The active flag and the creation time stay as stored too; an edit cannot change them.
    updated.isActive = stored.isActive;
    updated.createdAt = stored.createdAt;
    updated.isDeleted = false;
    // Counts on from the stored version, not from the input: with 7 stored, an input that carries
    // 5 is still written as 8.
    updated.version = stored.version + 1;
    updated.updatedAt = now;
    updated.updatedBy = userId_;
    // Merging leaves fields of the document that toJson does not produce untouched.
    tx.set(ref, updated.toJson(), backend::SetOptions::mergeAll());
    co_return updated;
  };
  Customer written = co_await store_->runTransaction(body);
  co_return written;
}

// Answers true or throws; it never returns false. The exception carries the reason, a missing
// customer or a pending balance.
QCoro::Task<bool> CustomerFirestoreService::canHardDeleteCustomer(QString customerId) {
  const std::optional<Customer> customer = co_await getCustomer(customerId);
  if (!customer) throwCustomerNotFound();
  // A customer already marked passed this check when it was marked; its
  // deletion only has to be finished.
  if (!customer->isDeleted) ensureNoPendingBalance(*customer);
  co_return true;
}

// Works in three steps whose order matters: mark the customer, empty its ledger, remove its
// document. Once marked, updateCustomer and recordLedgerTransaction refuse the customer, so no new
// entry appears through them while the ledger is being emptied. If a later step fails, the marked
// document remains and a second call can finish the work; removing it first would make that call
// end with customer-not-found.
QCoro::Task<void> CustomerFirestoreService::hardDeleteCustomer(QString customerId) {
  const backend::DocumentReference ref = store_->collection(customersPath()).doc(customerId);
  auto mark = [this, ref](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot snapshot = co_await tx.get(ref);
    if (!snapshot.exists) throwCustomerNotFound();
    const Customer stored = readCustomer(snapshot);
    if (stored.isDeleted) co_return false;  // an earlier deletion stopped at the ledger
    // Checked again inside the transaction, because a bill or a ledger entry may have changed the
    // balance since canHardDeleteCustomer answered.
    ensureNoPendingBalance(stored);
    const DateTime now = nowUtc();
    // Merges only these fields; name, balances and the rest stay readable until the document is
    // removed.
    ValueMap marker{{QStringLiteral("isDeleted"), true},
                    {QStringLiteral("deletedAt"), now.toTimestamp()},
                    {QStringLiteral("updatedAt"), now.toTimestamp()},
                    {QStringLiteral("version"), stored.version + 1},
                    {QStringLiteral("updatedBy"), userId_}};
    tx.set(ref, std::move(marker), backend::SetOptions::mergeAll());
    co_return true;
  };
  co_await store_->runTransaction(mark);
  co_await deleteCustomerLedgerTransactions(customerId);
  co_await ref.remove();
}

QCoro::Task<void> CustomerFirestoreService::deleteCustomerLedgerTransactions(QString customerId) {
  const backend::CollectionReference ledger = store_->collection(ledgerPath(customerId));
  // The same query serves every round without a cursor: each commit removes the documents just
  // read, so the next read starts at the first one left.
  const backend::Query firstBatch = ledger.orderBy(backend::FieldPath::documentId()).limit(ledgerDeleteBatchSize);
  while (true) {
    const backend::QuerySnapshot snapshot = co_await firstBatch.get();
    if (snapshot.empty()) break;
    backend::WriteBatch batch = store_->batch();
    for (const auto& doc : snapshot.docs) batch.remove(ledger.doc(doc.id));
    // Each batch commits on its own. If one fails, the earlier ones stay deleted and a new call
    // continues with what remains.
    co_await batch.commit();
  }
}

// A credit is money received and lowers what the customer owes; a debit is goods given and raises
// it. In the ledger they are stored under other names, payment and sale. The entry, the customer,
// later running balances and any settled invoices are written in one transaction, so they change
// together or not at all.
QCoro::Task<CustomerLedgerMutationResult> CustomerFirestoreService::recordLedgerTransaction(
    QString customerId, DateTime entryDate, QString notes, QString paymentMode, QString reference, double amount,
    QString type) {
  const DateTime now = nowUtc();
  const std::optional<QString> invalid = firstMessage(
      [&] { return CustomerLedgerRules::validateManualLedgerAmount(amount); },
      [&] { return Validators::textLength(type, QStringLiteral("Transaction type"), 50); },
      [&] { return Validators::textLength(paymentMode, QStringLiteral("Payment mode"), 50); },
      [&] { return Validators::textLength(notes, QStringLiteral("Notes"), 300); },
      [&] { return Validators::textLength(reference, QStringLiteral("Reference"), 100); },
      [&]() -> std::optional<QString> {
        // An entry dated exactly now passes; only a later one is refused.
        if (entryDate.isAfter(now)) return QStringLiteral("Entry date cannot be in the future.");
        return std::nullopt;
      });
  if (invalid) throw AppException(*invalid, kValidationFailed);
  if (type != LedgerEntryTypes::credit && type != LedgerEntryTypes::debit) {
    throw AppException(QStringLiteral("Select a valid transaction type."), QStringLiteral("invalid-transaction-type"));
  }

  // Fixed before the transaction, so that a re-run writes the same entry id.
  const QString transactionId = QStringLiteral("tx_") + QString::number(now.microsecondsSinceEpoch());
  const bool isCredit = type == LedgerEntryTypes::credit;
  LedgerTransaction entry;
  entry.transactionId = transactionId;
  entry.customerId = customerId;
  entry.title = isCredit ? QStringLiteral("Payment Received") : QStringLiteral("Goods Added");
  entry.subtitle = CustomerLedgerRules::ledgerSubtitle(notes, paymentMode, reference, type);
  entry.type = isCredit ? QStringLiteral("payment") : QStringLiteral("sale");
  entry.amount = amount;
  // This is the date the user chose, not the time of recording, and it decides the entry's place
  // in the ledger. The time of recording goes to the customer's updatedAt.
  entry.createdAt = entryDate.toUtc();

  const backend::DocumentReference ref = store_->collection(customersPath()).doc(customerId);
  const backend::CollectionReference ledger = store_->collection(ledgerPath(customerId));
  const backend::DocumentReference entryRef = ledger.doc(transactionId);
  // The body may run several times, so it captures the prepared entry by value and changes only
  // its own copy, written.
  auto body = [this, ref, ledger, entryRef, entry, now, type, amount, isCredit, paymentMode](
                  backend::Transaction& tx) -> QCoro::Task<CustomerLedgerMutationResult> {
    const backend::DocumentSnapshot snapshot = co_await tx.get(ref);
    if (!snapshot.exists) throwCustomerNotFound();
    const Customer stored = rollPaidAmountMonth(readCustomer(snapshot), now);
    if (stored.isDeleted || !stored.isActive) {
      throw AppException(QStringLiteral("Selected customer is inactive or deleted."),
                         QStringLiteral("customer-unavailable"));
    }
    const double outstanding = CustomerLedgerRules::outstanding(stored);
    // A payment can at most clear the dues: 500 against an outstanding 450 is refused, so a
    // payment cannot leave an advance.
    if (isCredit && amount > outstanding) {
      throw AppException(QStringLiteral("Amount cannot exceed outstanding dues of ") +
                             CurrencyUtils::format(outstanding) + QStringLiteral("."),
                         QStringLiteral("invalid-amount"));
    }
    const LedgerBalance balance = CustomerLedgerRules::balanceAfterTransaction(stored, type, amount);
    Customer updated = stored;
    updated.dueAmount = balance.dueAmount;
    updated.overdueAmount = balance.overdueAmount;
    updated.paidAmountMonth = balance.paidAmountMonth;
    updated.version = stored.version + 1;
    updated.updatedAt = now;
    updated.updatedBy = userId_;
    LedgerTransaction written = entry;
    // Signed effect on the outstanding amount: a payment that takes it from 500 to 300 gives -200,
    // and goods give a positive change.
    const double change = roundMoney(CustomerLedgerRules::outstanding(updated) - outstanding);
    // The ledger is read in date order, so a backdated entry takes the balance
    // of the entry before it, and every entry dated after it moves by its
    // change. Every ledger write also writes the customer, so an entry
    // recorded meanwhile makes this transaction run again.
    const LedgerPlacement placement = co_await placeInLedger(ledger, written);
    for (const backend::DocumentSnapshot& later : placement.later) {
      const backend::DocumentReference laterRef = ledger.doc(later.id);
      // The result is not used. The read makes the entry part of the transaction, since
      // placeInLedger found it by a query outside it.
      co_await tx.get(laterRef);
    }
    // Money received settles the customer's open invoices too, so the bills'
    // dues, the invoice list, the dashboard's outstanding amount and the
    // payment report say what the khata says.
    InvoiceSettlement settlement;
    // Goods given settle nothing: the settlement stays empty, and the bill loop and the figures
    // below have nothing to write.
    if (isCredit) {
      QCoro::Task<InvoiceSettlement> settling =
          settleOpenInvoices(tx, stored.customerId, amount, paymentMode, now);
      settlement = co_await settling;
    }
    // The newest entry takes the customer's new outstanding amount. A backdated one builds on its
    // predecessor: with balances of 100 on day 1 and 300 on day 5, goods for 50 on day 3 get 150,
    // and day 5 moves to 350.
    written.runningBalance = placement.later.empty() ? CustomerLedgerRules::outstanding(updated)
                                                     : roundMoney(placement.balanceBefore + change);
    // The first write comes after the customer, the later entries, the invoices and the dashboard
    // figures have been read; a Firestore transaction needs its reads before its writes.
    tx.set(ref, updated.toJson(), backend::SetOptions::mergeAll());
    tx.set(entryRef, written.toJson());
    for (const backend::DocumentSnapshot& later : placement.later) {
      const LedgerTransaction moved = LedgerTransaction::fromJson(later.data, now);
      // Only runningBalance is updated; amount, date and texts of the later entry stay as they
      // are.
      tx.update(ledger.doc(later.id),
                ValueMap{{QStringLiteral("runningBalance"), roundMoney(moved.runningBalance + change)}});
    }
    CustomerLedgerMutationResult result{updated, {}};
    const backend::CollectionReference bills = store_->collection(billsPath());
    for (const BillPaymentChange& settled : settlement.bills) {
      tx.update(bills.doc(settled.bill.billId), settled.fields);
      result.settledBills.push_back(settled.bill);
    }
    // Set only when at least one invoice was settled.
    if (settlement.figures) settlement.figures->write(tx);
    co_return result;
  };
  CustomerLedgerMutationResult result = co_await store_->runTransaction(body);
  co_return result;
}

// Reads and calculates only. The changed bills and figures go back to the caller, which writes
// them after its own reads; writing here would put a write before the figures are read.
QCoro::Task<CustomerFirestoreService::InvoiceSettlement> CustomerFirestoreService::settleOpenInvoices(
    backend::Transaction& tx, QString customerId, double amount, QString paymentMode, DateTime at) const {
  InvoiceSettlement settlement;
  // The store answers no query inside a transaction: the open invoices are
  // found first, then read through the transaction, so a payment or a
  // cancellation of one of them meanwhile makes the whole payment run again.
  const backend::CollectionReference bills = store_->collection(billsPath());
  const backend::Query open = bills.where("isDeleted", "==", false)
                                  .where("customerId", "==", customerId)
                                  .where(QStringLiteral("paymentStatus"), backend::FilterOp::In,
                                         ValueList{QStringLiteral("partial"), QStringLiteral("unpaid")})
                                  .orderBy("createdAt")
                                  .limit(maxInvoicesSettledByAPayment + 1);
  // The limit is one above the maximum, so the loop can tell a payment that ends with the last
  // allowed invoice from one that reaches further.
  const backend::QuerySnapshot found = co_await open.get();
  if (found.empty()) co_return settlement;
  std::vector<backend::DocumentReference> refs;
  refs.reserve(found.docs.size());
  for (const backend::DocumentSnapshot& doc : found.docs) refs.push_back(bills.doc(doc.id));
  QCoro::Task<std::vector<backend::DocumentSnapshot>> reading = tx.getAll(std::move(refs));
  const std::vector<backend::DocumentSnapshot> current = co_await reading;

  // Oldest first, each as far as the payment reaches, as shops settle a
  // khata. What is left after the invoices (an opening balance, goods given
  // through the khata) comes off the customer's dues alone.
  double left = roundMoney(amount);
  DashboardFiguresChange::BillStates states;
  for (const backend::DocumentSnapshot& doc : current) {
    if (left <= 0) break;
    // An invoice may have disappeared between the query and the read through the transaction.
    if (!doc.exists) continue;
    ValueMap data = doc.data;
    data.insert(QStringLiteral("billId"), doc.id);
    data.insert(QStringLiteral("businessId"), businessId_);
    const Bill bill = Bill::fromJson(data);
    const double remaining = BillPaymentRules::remainingDue(bill);
    // Decided on the transaction's copy, not on the query's: an invoice that was paid or stopped
    // accepting payments in between is passed over and takes no money.
    if (!BillPaymentRules::acceptsPayments(bill) || remaining <= 0) continue;
    // Stands after the checks for money left and for a payable invoice, so settling exactly the
    // maximum is allowed. Only one more invoice that would really receive money raises the error,
    // and as nothing has been written yet, the whole payment is refused.
    if (settlement.bills.size() == static_cast<std::size_t>(maxInvoicesSettledByAPayment)) {
      throw AppException(QStringLiteral("This payment would settle more than %1 invoices at once. Record it in "
                                        "smaller parts.")
                             .arg(maxInvoicesSettledByAPayment),
                         QStringLiteral("too-many-invoices"));
    }
    // A payment of 500 over dues of 300, 150 and 400 pays 300, 150 and 50; left goes 500, 200, 50,
    // 0, and the third invoice keeps 350 due.
    const double paid = std::min(left, remaining);
    BillPaymentChange change = BillPaymentRules::apply(bill, paid, invoicePaymentModeOf(paymentMode, bill), at);
    // Takes the document's stored fields together with the changed ones, so it has to be built
    // before change is moved away on the next line.
    states.push_back(DashboardFiguresChange::updateOf(doc.data, change.fields));
    settlement.bills.push_back(std::move(change));
    left = roundMoney(left - paid);
  }
  // Without a settled invoice the figures are neither read nor set, and the payment touches only
  // the customer and the ledger.
  if (states.empty()) co_return settlement;
  QCoro::Task<DashboardFiguresChange> figures =
      DashboardFiguresChange::read(tx, store_.get(), businessId_, std::move(states));
  settlement.figures = co_await figures;
  co_return settlement;
}

// Finds the entries that sort after the new one and, if there are any, the running balance just
// before it. Its queries run outside the transaction, which is why the caller reads each later
// entry again through it.
QCoro::Task<CustomerFirestoreService::LedgerPlacement> CustomerFirestoreService::placeInLedger(
    backend::CollectionReference ledger, LedgerTransaction entry) const {
  const Timestamp at = entry.createdAt.toUtc().toTimestamp();
  // Listing order: newest createdAt first, then the larger document id.
  auto sortsAfter = [&](const backend::DocumentSnapshot& doc) {
    const Value* created = doc.data.find(QStringLiteral("createdAt"));
    // A document without a usable date cannot be placed, so it counts as not later and its balance
    // is not moved.
    if (!created || !created->isTimestamp()) return false;
    const Timestamp stamp = created->toTimestamp();
    if (stamp != at) return at < stamp;
    // Entries of the same instant are ordered by id: beside a new tx_100, a stored tx_200 counts
    // as later and a stored tx_050 does not.
    return entry.transactionId < doc.id;
  };
  LedgerPlacement placement;
  // The >= brings in entries of the same instant as well; the loop below drops those that sort
  // before the new one.
  const backend::Query laterQuery =
      ledger.where("createdAt", ">=", Value(at)).orderBy("createdAt").orderBy(backend::FieldPath::documentId())
          .limit(maxEntriesMovedByBackdating + 2);
  const backend::QuerySnapshot later = co_await laterQuery.get();
  for (const backend::DocumentSnapshot& doc : later.docs) {
    if (doc.id != entry.transactionId && sortsAfter(doc)) placement.later.push_back(doc);
  }
  // The entry is the newest. The balance before it is not looked up, as the caller then uses the
  // customer's outstanding amount.
  if (placement.later.empty()) co_return placement;
  // Each later entry costs a read and a write in the caller's transaction, so their number is
  // capped and a date too far back is refused.
  if (placement.later.size() > static_cast<std::size_t>(maxEntriesMovedByBackdating)) {
    throw AppException(QStringLiteral("Entry date is too far back. Choose a later date."), kValidationFailed);
  }
  const backend::Query beforeQuery = ledger.where("createdAt", "<=", Value(at))
                                         .orderBy("createdAt", true)
                                         .orderBy(backend::FieldPath::documentId(), true)
                                         .limit(10);
  const backend::QuerySnapshot before = co_await beforeQuery.get();
  for (const backend::DocumentSnapshot& doc : before.docs) {
    // The query runs newest first, so the first entry that does not sort after the new one is its
    // direct predecessor. Several are read because the <= also returns entries of the same instant
    // that belong after it.
    if (doc.id == entry.transactionId || sortsAfter(doc)) continue;
    placement.balanceBefore = LedgerTransaction::fromJson(doc.data, entry.createdAt).runningBalance;
    break;
  }
  co_return placement;
}

backend::Query CustomerFirestoreService::baseTransactionsQuery(const QString& customerId, int limit,
                                                               const std::optional<DateTime>& startDate) const {
  backend::Query query = store_->collection(ledgerPath(customerId));
  if (startDate) query = query.where("createdAt", ">=", Value(startDate->toUtc().toTimestamp()));
  // The document id breaks ties between equal dates. Without this second key, a cursor could
  // repeat or skip entries that share a createdAt at a page boundary.
  return query.orderBy("createdAt", true).orderBy(backend::FieldPath::documentId(), true).limit(limit);
}

LedgerTransactionPage CustomerFirestoreService::pageFrom(const QString& customerId,
                                                         const backend::QuerySnapshot& snapshot, int limit) const {
  const DateTime now = nowUtc();
  LedgerTransactionPage page;
  page.transactions.reserve(snapshot.docs.size());
  for (const auto& doc : snapshot.docs) {
    ValueMap data = doc.data;
    // The id and the customer come from where the document lies, so the parsed entry does not
    // depend on the document repeating them.
    data.insert(QStringLiteral("transactionId"), doc.id);
    data.insert(QStringLiteral("customerId"), customerId);
    page.transactions.push_back(LedgerTransaction::fromJson(data, now));
  }
  CustomerLedgerRules::sortTransactionsDescending(page.transactions);
  // Taken from the snapshot and not from the sorted list: the cursor has to be the last document
  // in the query's own order. An empty page has none.
  if (!snapshot.docs.empty()) page.lastDocument = snapshot.docs.back();
  // A full page is taken to mean that more may follow. If exactly 100 entries remain and the limit
  // is 100, this is true and the next page comes back empty.
  page.hasMore = snapshot.size() >= limit;
  return page;
}

QCoro::Task<LedgerTransactionPage> CustomerFirestoreService::getCustomerTransactionsPage(
    QString customerId, int limit, std::optional<backend::DocumentSnapshot> startAfter,
    std::optional<DateTime> startDate) {
  backend::Query query = baseTransactionsQuery(customerId, limit, startDate);
  // The cursor document itself is left out, so the last entry of one page does not open the next.
  if (startAfter) query = query.startAfter(*startAfter);
  const backend::QuerySnapshot snapshot = co_await query.get();
  co_return pageFrom(customerId, snapshot, limit);
}

// Listens to the newest liveLedgerPageSize entries, and each change delivers the whole page again.
// An empty onError is allowed, but onPage is called unchecked and has to be set.
backend::ListenerRegistration CustomerFirestoreService::watchCustomerTransactionsPage(
    QString customerId, CustomerRepository::PageCallback onPage, CustomerRepository::ErrorCallback onError) {
  const backend::Query query = baseTransactionsQuery(customerId, liveLedgerPageSize, std::nullopt);
  return query.onSnapshot(
      [weak = weak_from_this(), customerId, onPage, onError](const backend::QuerySnapshot& snapshot) {
        const auto self = weak.lock();
        if (!self) return;
        LedgerTransactionPage page;
        try {
          page = self->pageFrom(customerId, snapshot, liveLedgerPageSize);
        } catch (...) {
          if (onError) onError(std::current_exception());
          // A snapshot that cannot be parsed is reported and goes no further, so onPage never
          // receives a half-filled page. Calling onPage outside the try keeps its own exceptions
          // from being reported as ledger errors.
          return;
        }
        onPage(page);
      },
      [onError](const BackendException& error) {
        // Wrapped so that the caller's one callback gets backend failures and parsing failures in
        // the same form.
        if (onError) onError(std::make_exception_ptr(error));
      });
}

}  // namespace zk
