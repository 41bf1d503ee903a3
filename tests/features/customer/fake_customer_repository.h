// A customer repository that answers from memory and records what it was asked.
#pragma once

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "features/customer/domain/repositories/customer_repository.h"
#include "platform/async/completer.h"
#include "shared/models/app_exception.h"

namespace zk::test {

// Methods that log to calls do so first, so a held or failing request is still recorded. The gate
// holds only getCustomer, recordLedgerTransaction and the page request. A set failure stays in
// force for later calls, but getCustomer and the two watches ignore it.
class FakeCustomerRepository : public CustomerRepository {
 public:
  localdb::Subscription watchCustomers(CustomersCallback onData, ErrorCallback) override {
    // Delivers once, inside the call itself; later changes to customers are not announced.
    onData(customers);
    return {};
  }
  QCoro::Task<std::optional<Customer>> getCustomer(QString customerId) override {
    calls << "get:" + customerId;
    if (gate) co_await *gate;
    // Searched after the gate opens, so a customer added during the wait is found.
    for (const Customer& c : customers)
      if (c.customerId == customerId) co_return c;
    co_return std::nullopt;
  }
  QCoro::Task<Customer> createCustomer(Customer customer) override {
    calls << "create:" + customer.customerId;
    // Holds failed attempts too. The customer is not added to customers, so getCustomer does not
    // find it afterwards.
    created.push_back(customer);
    if (failure) throw *failure;
    co_return customer;
  }
  QCoro::Task<Customer> updateCustomer(Customer customer) override {
    calls << "update:" + customer.customerId;
    updated.push_back(customer);
    if (failure) throw *failure;
    co_return customer;
  }
  QCoro::Task<bool> canHardDeleteCustomer(QString customerId) override {
    calls << "canDelete:" + customerId;
    if (failure) throw *failure;
    co_return true;
  }
  QCoro::Task<void> hardDeleteCustomer(QString customerId) override {
    calls << "delete:" + customerId;
    if (failure) throw *failure;
    co_return;
  }
  QCoro::Task<CustomerLedgerMutationResult> recordLedgerTransaction(QString customerId, DateTime entryDate,
                                                                    QString notes, QString paymentMode,
                                                                    QString reference, double amount,
                                                                    QString type) override {
    // A 500 credit by UPI for c1 without notes or reference gives "record:c1:credit:500:UPI::".
    // The amount keeps six significant digits, so 12345.67 is recorded as 12345.7.
    calls << QStringLiteral("record:%1:%2:%3:%4:%5:%6")
                 .arg(customerId, type, QString::number(amount), paymentMode, notes, reference);
    lastEntryDate = entryDate;
    if (gate) co_await *gate;
    if (failure) throw *failure;
    co_return CustomerLedgerMutationResult{};
  }
  QCoro::Task<LedgerTransactionPage> getCustomerTransactionsPage(
      QString customerId, std::optional<backend::DocumentSnapshot> cursor) override {
    // A request without a cursor ends in "-", as in "page:c1:-".
    calls << "page:" + customerId + ":" + (cursor ? cursor->id : QStringLiteral("-"));
    if (gate) co_await *gate;
    if (failure) throw *failure;
    if (pages.empty()) co_return LedgerTransactionPage{};
    // Pages are handed out in queue order, one per successful request; a failure leaves the queue
    // as it was. An empty queue answers with a default page.
    LedgerTransactionPage next = pages.front();
    pages.erase(pages.begin());
    co_return next;
  }
  backend::ListenerRegistration watchCustomerTransactionsPage(QString, PageCallback onPage, ErrorCallback) override {
    livePage = onPage;
    // Ending the registration clears the callback, which lets a test see that the live query was
    // closed. The registration refers to this object and must not outlive it.
    return backend::ListenerRegistration([this] { livePage = nullptr; });
  }
  QCoro::Task<std::vector<LedgerTransaction>> getCustomerTransactionsForStatement(
      QString customerId, LedgerTransactionQuery query) override {
    calls << "statement:" + customerId;
    lastQuery = query;
    if (failure) throw *failure;
    co_return statement;
  }

  std::vector<Customer> customers;
  std::vector<Customer> created, updated;
  std::vector<LedgerTransactionPage> pages;
  std::vector<LedgerTransaction> statement;
  std::optional<LedgerTransactionQuery> lastQuery;
  std::optional<DateTime> lastEntryDate;
  PageCallback livePage;
  std::optional<AppException> failure;
  std::optional<Completer<void>> gate;  // holds the answers until completed
  QStringList calls;
};

}  // namespace zk::test
