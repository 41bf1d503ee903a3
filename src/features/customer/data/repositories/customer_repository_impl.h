// The one CustomerRepository: refuses writes while the device is offline,
// delegates to the backend service, and mirrors every committed write into
// the local cache, from which the customer list is read.
#pragma once

#include <memory>

#include "core/connectivity/connectivity_service.h"
#include "core/sync/local_cache_manager.h"
#include "features/customer/data/services/customer_firestore_service.h"
#include "features/customer/domain/repositories/customer_repository.h"

namespace zk {

class CustomerRepositoryImpl final : public CustomerRepository {
 public:
  // The statement read gathers pages of this many entries.
  static constexpr int statementPageSize = 100;

  CustomerRepositoryImpl(std::shared_ptr<CustomerFirestoreService> service, LocalCacheManager cache,
                         std::shared_ptr<NetworkStatusService> network);

  localdb::Subscription watchCustomers(CustomersCallback onData, ErrorCallback onError) override;
  QCoro::Task<std::optional<Customer>> getCustomer(QString customerId) override;
  QCoro::Task<Customer> createCustomer(Customer customer) override;
  QCoro::Task<Customer> updateCustomer(Customer customer) override;
  QCoro::Task<bool> canHardDeleteCustomer(QString customerId) override;
  QCoro::Task<void> hardDeleteCustomer(QString customerId) override;
  QCoro::Task<CustomerLedgerMutationResult> recordLedgerTransaction(QString customerId, DateTime entryDate,
                                                                    QString notes, QString paymentMode,
                                                                    QString reference, double amount,
                                                                    QString type) override;
  QCoro::Task<LedgerTransactionPage> getCustomerTransactionsPage(
      QString customerId, std::optional<backend::DocumentSnapshot> startAfterCursor = std::nullopt) override;
  backend::ListenerRegistration watchCustomerTransactionsPage(QString customerId, PageCallback onPage,
                                                              ErrorCallback onError) override;
  QCoro::Task<std::vector<LedgerTransaction>> getCustomerTransactionsForStatement(
      QString customerId, LedgerTransactionQuery query) override;

 private:
  QCoro::Task<void> ensureOnline(QString message);
  // The cursor must be a stored entry of this customer's ledger.
  void checkCursor(const QString& customerId, const std::optional<backend::DocumentSnapshot>& cursor) const;
  // The committed customer and its ledger summary into the mirror; a failure
  // here is logged, never reported: the backend already holds the change.
  QCoro::Task<void> cacheCustomerWithSummary(Customer customer);

  std::shared_ptr<CustomerFirestoreService> service_;
  LocalCacheManager cache_;
  std::shared_ptr<NetworkStatusService> network_;
};

}  // namespace zk
