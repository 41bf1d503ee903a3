// The customers of one business in the backend document store: the paths,
// the field rules of a save and the transactions that create, update, delete
// a customer and record its ledger entries. A payment recorded in the khata
// also settles the customer's open invoices in the same transaction.
//   businesses/{businessId}/customers/{customerId}
//   businesses/{businessId}/customers/{customerId}/ledger_transactions/{transactionId}
//   businesses/{businessId}/bills/{billId} (payments only)
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/services/dashboard_figures_summary.h"
#include "features/billing/domain/services/bill_payment_rules.h"
#include "features/customer/domain/repositories/customer_repository.h"
#include "platform/async/clock.h"
#include "platform/backend/document_store.h"
#include "shared/models/customer.h"

namespace zk {

class CustomerFirestoreService : public std::enable_shared_from_this<CustomerFirestoreService> {
 public:
  // The ledger deletion deletes in batches of this many documents.
  static constexpr int ledgerDeleteBatchSize = 450;

  // clock gives every "now" (the default clock when null). Made with
  // std::make_shared: live pages hold the service weakly.
  CustomerFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString businessId, QString userId,
                           Clock* clock = nullptr);

  const QString& businessId() const { return businessId_; }
  QString customersPath() const;
  QString ledgerPath(const QString& customerId) const;

  // A plain read outside any transaction; none when the document is missing.
  QCoro::Task<std::optional<Customer>> getCustomer(QString customerId);
  QCoro::Task<Customer> createCustomer(Customer customer);
  QCoro::Task<Customer> updateCustomer(Customer customer);
  QCoro::Task<bool> canHardDeleteCustomer(QString customerId);
  // Marks the customer deleted in the transaction that checks the deletion
  // rule, deletes its ledger in batches, then the customer document. A
  // customer already marked resumes at the ledger.
  QCoro::Task<void> hardDeleteCustomer(QString customerId);

  QCoro::Task<CustomerLedgerMutationResult> recordLedgerTransaction(QString customerId, DateTime entryDate,
                                                                    QString notes, QString paymentMode,
                                                                    QString reference, double amount, QString type);
  QCoro::Task<LedgerTransactionPage> getCustomerTransactionsPage(QString customerId, int limit,
                                                                 std::optional<backend::DocumentSnapshot> startAfter,
                                                                 std::optional<DateTime> startDate);
  backend::ListenerRegistration watchCustomerTransactionsPage(QString customerId,
                                                              CustomerRepository::PageCallback onPage,
                                                              CustomerRepository::ErrorCallback onError);

  // The first message of the field rules of a save, or none.
  static std::optional<QString> validateCustomerForSave(const Customer& customer);
  // The opening balance rule of a new customer, or none.
  static std::optional<QString> validateOpeningBalance(double dueAmount);
  // AppException "customer-deleted-conflict" / "customer-has-balance".
  static void ensureCustomerCanBeHardDeleted(const Customer& customer);

  // A backdated entry moves the balance of at most this many later entries;
  // one transaction holds a bounded number of writes.
  static constexpr int maxEntriesMovedByBackdating = 400;
  // A payment settles at most this many invoices: each adds the bill and, at
  // most, its month of the dashboard's figures to the transaction's writes,
  // which with the customer, the entry and the entries a backdating moves
  // stay within the store's 500.
  static constexpr int maxInvoicesSettledByAPayment = 40;

  static constexpr int pageLimit = 50;
  static constexpr int liveLedgerPageSize = 50;

 private:
  // Where a new entry falls in the listing order: the entries listed after it
  // (newer) and the running balance of the one listed just before it (0 when
  // none is).
  struct LedgerPlacement {
    std::vector<backend::DocumentSnapshot> later;
    double balanceBefore = 0;
  };
  QCoro::Task<LedgerPlacement> placeInLedger(backend::CollectionReference ledger, LedgerTransaction entry) const;
  // The customer's open invoices a payment settles, oldest first, each as
  // its own "Record Payment" would write it, and the dashboard's figures as
  // they change with them (none when no invoice is open). Read among the
  // transaction's reads.
  struct InvoiceSettlement {
    std::vector<BillPaymentChange> bills;
    std::optional<DashboardFiguresChange> figures;
  };
  QCoro::Task<InvoiceSettlement> settleOpenInvoices(backend::Transaction& tx, QString customerId, double amount,
                                                    QString paymentMode, DateTime at) const;
  backend::Query baseTransactionsQuery(const QString& customerId, int limit,
                                       const std::optional<DateTime>& startDate) const;
  LedgerTransactionPage pageFrom(const QString& customerId, const backend::QuerySnapshot& snapshot, int limit) const;
  Customer readCustomer(const backend::DocumentSnapshot& snapshot) const;
  QString billsPath() const;
  DateTime nowUtc() const;
  QCoro::Task<void> deleteCustomerLedgerTransactions(QString customerId);

  std::shared_ptr<backend::DocumentStore> store_;
  QString businessId_;
  QString userId_;
  Clock* clock_;
};

}  // namespace zk
