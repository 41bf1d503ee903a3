// The customers of one business and their khata ledger, as the controllers
// see them. Writes need the network; the customer list comes from the local
// mirror only.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/backend/document_store.h"
#include "platform/localdb/subscription.h"
#include "shared/models/bill.h"
#include "shared/models/customer.h"
#include "shared/models/date_time.h"
#include "shared/models/ledger_transaction.h"

namespace zk {

// The outcome of recording one ledger entry: the customer as written, and
// the invoices a payment settled, as written, oldest first.
struct CustomerLedgerMutationResult {
  Customer customer;
  std::vector<Bill> settledBills;
};

// One page of a customer's ledger, newest first.
struct LedgerTransactionPage {
  std::vector<LedgerTransaction> transactions;
  // The document of the last entry the query returned: where the next page
  // starts. None for an empty page.
  std::optional<backend::DocumentSnapshot> lastDocument;
  // The query came back full (an older page may exist).
  bool hasMore = false;
};

// The filter of a statement read.
struct LedgerTransactionQuery {
  std::optional<DateTime> startDate;  // entries at or after it; none: from the beginning
  std::optional<QString> type;        // a stored type ("sale", "payment"); none: every type
};

// The two kinds of manual entry.
namespace LedgerEntryTypes {
inline const QString credit = QStringLiteral("credit");
inline const QString debit = QStringLiteral("debit");
}  // namespace LedgerEntryTypes

class CustomerRepository {
 public:
  virtual ~CustomerRepository() = default;

  using CustomersCallback = std::function<void(const std::vector<Customer>&)>;
  using ErrorCallback = std::function<void(std::exception_ptr)>;
  using PageCallback = std::function<void(const LedgerTransactionPage&)>;

  // The mirrored, active and not deleted customers in name order: at once and
  // after every change of the mirror, until the subscription goes.
  virtual localdb::Subscription watchCustomers(CustomersCallback onData, ErrorCallback onError) = 0;
  // One customer by id: the backend document, or the mirrored copy when the
  // backend cannot be read; none when it is missing, deleted or inactive.
  virtual QCoro::Task<std::optional<Customer>> getCustomer(QString customerId) = 0;
  virtual QCoro::Task<Customer> createCustomer(Customer customer) = 0;
  virtual QCoro::Task<Customer> updateCustomer(Customer customer) = 0;
  // True, or the refusal thrown; never false.
  virtual QCoro::Task<bool> canHardDeleteCustomer(QString customerId) = 0;
  virtual QCoro::Task<void> hardDeleteCustomer(QString customerId) = 0;

  // type is LedgerEntryTypes::credit or ::debit; entryDate becomes the
  // entry's createdAt.
  virtual QCoro::Task<CustomerLedgerMutationResult> recordLedgerTransaction(QString customerId, DateTime entryDate,
                                                                            QString notes, QString paymentMode,
                                                                            QString reference, double amount,
                                                                            QString type) = 0;
  // At most 50 entries after the cursor (from the newest without one).
  virtual QCoro::Task<LedgerTransactionPage> getCustomerTransactionsPage(
      QString customerId, std::optional<backend::DocumentSnapshot> startAfterCursor = std::nullopt) = 0;
  // The newest 50 entries, live: a page after every change.
  virtual backend::ListenerRegistration watchCustomerTransactionsPage(QString customerId, PageCallback onPage,
                                                                      ErrorCallback onError) = 0;
  // Every entry of the period and type, newest first.
  virtual QCoro::Task<std::vector<LedgerTransaction>> getCustomerTransactionsForStatement(
      QString customerId, LedgerTransactionQuery query) = 0;
};

}  // namespace zk
