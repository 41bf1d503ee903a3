// The one customer list of the business as every customer and khata screen
// (and the bill editor's customer picker) sees it: the live list of the local
// mirror, its totals, the view by tab, search and sort, and the actions that
// change customers from those screens.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/customer/domain/providers/customer_data_providers.h"
#include "platform/async/clock.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"
#include "shared/models/customer_stats.h"

namespace zk {

// The tabs and sort keys the screens hand to the controller.
namespace CustomerTabs {
inline const QString all = QStringLiteral("all");
inline const QString receivable = QStringLiteral("receivable");
inline const QString overdue = QStringLiteral("overdue");
inline const QString paid = QStringLiteral("paid");
inline const QString recent = QStringLiteral("recent");
}  // namespace CustomerTabs

namespace CustomerSortKeys {
inline const QString updated = QStringLiteral("updated");
inline const QString name = QStringLiteral("name");
inline const QString duesDesc = QStringLiteral("dues_desc");
inline const QString overdueDesc = QStringLiteral("overdue_desc");
inline const QString paidDesc = QStringLiteral("paid_desc");
}  // namespace CustomerSortKeys

struct CustomerState {
  // Every active, not deleted customer, in the order the mirror gives.
  std::vector<Customer> allCustomers;
  // allCustomers after the tab, the search and the sort.
  std::vector<Customer> filteredCustomers;
  CustomerStats stats;
  bool isLoading = true;
  QString searchQuery;
  QString selectedTab = CustomerTabs::all;
  QString sortBy = CustomerSortKeys::updated;
  bool isSavingTransaction = false;
  std::optional<Failure> error;

  static CustomerState initial() { return CustomerState{}; }
};

class CustomerController : public Observable<CustomerState> {
 public:
  // The "recent" tab shows this many of the newest customers.
  static constexpr int recentTabLimit = 12;

  // clock gives "now" for the month of "paid this month" (the default clock when null).
  explicit CustomerController(std::shared_ptr<CustomerRepository> repository, Clock* clock = nullptr);

  // From the live list.
  void updateCustomers(const std::vector<Customer>& customers);
  void setLoading();
  void setError(std::exception_ptr error);

  void setSearchQuery(const QString& text);
  void setSelectedTab(const QString& tab);
  void setSortBy(const QString& sortBy);

  // Runs the action (the customer sync) and records its failure, then rethrows it.
  QCoro::Task<void> refreshFromRemote(std::function<QCoro::Task<void>()> action);
  // One manual entry, "credit" or "debit". Does nothing while another runs;
  // a failure is kept in the state and rethrown.
  QCoro::Task<void> recordLedgerTransaction(Customer customer, DateTime entryDate, QString notes,
                                            QString paymentMode, QString reference, double amount, QString type);
  QCoro::Task<bool> canHardDeleteCustomer(QString customerId);
  QCoro::Task<void> hardDeleteCustomer(QString customerId);

  // The pure parts, for the screens' tests and the benchmarks.
  static CustomerStats calculateStats(const std::vector<Customer>& customers);
  static std::vector<Customer> applyView(const std::vector<Customer>& customers, const QString& tab,
                                         const QString& searchQuery, const QString& sortBy);

 private:
  void storeFailure(std::exception_ptr error);
  CustomerState withView(CustomerState next) const;

  std::shared_ptr<CustomerRepository> repository_;
  Clock* clock_;
};

// The controller of the screens shown now; the next screen after the last one
// closed gets a fresh one. It follows customerRealtimeProvider, starting from
// the value it holds when the controller subscribes.
inline const Provider<std::shared_ptr<CustomerController>> customerControllerProvider{
    QStringLiteral("customerController"),
    [](Ref& ref) {
      auto controller = std::make_shared<CustomerController>(ref.watch(customerRepositoryProvider));
      std::weak_ptr<CustomerController> weak = controller;
      ref.own(ref.container().listen(customerRealtimeProvider,
                                     [weak](const AsyncValue<std::vector<Customer>>& value) {
                                       const auto live = weak.lock();
                                       if (!live) return;
                                       if (value.hasValue()) {
                                         live->updateCustomers(*value.valueOrNull());
                                       } else if (value.hasError()) {
                                         live->setError(value.error());
                                       } else {
                                         live->setLoading();
                                       }
                                     },
                                     Fire::Immediately));
      return controller;
    },
    Lifetime::AutoDispose};

// The search field of a customer screen starts empty each time the screen opens, and so does the
// shared search: a search typed on one screen never stays in force, unseen, on the next. The tab
// and the sort stay as the controller holds them.
void startWithEmptySearch(CustomerController& controller);

}  // namespace zk
