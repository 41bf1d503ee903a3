// One customer's khata history for the ledger transactions screen: the live
// newest page merged with older pages read on demand, newest first, without
// duplicates, with the paging position, the loading flags and the last failure.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "features/customer/domain/providers/customer_data_providers.h"
#include "platform/state/observable.h"
#include "shared/models/app_exception.h"

namespace zk {

struct CustomerTransactionsState {
  std::vector<LedgerTransaction> transactions;  // newest first, one per transactionId
  bool isLoading = true;
  bool isRefreshing = false;
  bool isLoadingMore = false;
  bool hasMore = false;
  std::optional<backend::DocumentSnapshot> nextCursor;
  std::optional<Failure> error;
};

class CustomerTransactionsController : public Observable<CustomerTransactionsState> {
 public:
  // A page of the ledger holds this many entries.
  static constexpr int pageSize = 50;

  CustomerTransactionsController(std::shared_ptr<CustomerRepository> repository, QString customerId);

  const QString& customerId() const { return customerId_; }

  // Re-reads the newest page and holds it alone. Never throws.
  QCoro::Task<void> refresh();
  // Reads the page after nextCursor and adds it. Never throws.
  QCoro::Task<void> loadMore();

  // From the live newest page.
  void updateLatestPage(const LedgerTransactionPage& page);
  void setError(std::exception_ptr error);
  void setLoading();

 private:
  std::shared_ptr<CustomerRepository> repository_;
  QString customerId_;
};

// Follows the live newest page from the page it holds when the controller
// subscribes: another screen may keep that page alive, and its next snapshot
// may be long in coming.
inline const ProviderFamily<std::shared_ptr<CustomerTransactionsController>, QString>
    customerTransactionsControllerProvider{
        QStringLiteral("customerTransactionsController"),
        [](Ref& ref, const QString& customerId) {
          auto controller =
              std::make_shared<CustomerTransactionsController>(ref.watch(customerRepositoryProvider), customerId);
          std::weak_ptr<CustomerTransactionsController> weak = controller;
          ref.own(ref.container().listen(customerTransactionsPageProvider(customerId),
                                         [weak](const AsyncValue<LedgerTransactionPage>& value) {
                                           const auto live = weak.lock();
                                           if (!live) return;
                                           if (value.hasValue()) {
                                             live->updateLatestPage(*value.valueOrNull());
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

}  // namespace zk
