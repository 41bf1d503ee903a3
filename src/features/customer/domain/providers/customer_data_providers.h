// The customer data layer as providers: the repository of the ready account
// scope, the live customer list of the local mirror, and the live newest page
// of one customer's ledger.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <vector>

#include "core/connectivity/connectivity_providers.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "core/sync/sync_status_provider.h"
#include "features/customer/data/repositories/customer_repository_impl.h"
#include "platform/async/completer.h"
#include "platform/state/async_value.h"
#include "providers/local_cache_provider.h"

namespace zk {

// Bound to the scope's business and user; rebuilt when the scope, the cache
// scope, the backend or the network status changes.
inline const Provider<std::shared_ptr<CustomerRepository>> customerRepositoryProvider{
    QStringLiteral("customerRepository"),
    [](Ref& ref) -> std::shared_ptr<CustomerRepository> {
      const AccountScope scope = requireAccountScope(ref);
      ref.watch(firebaseServiceProvider);
      auto service = std::make_shared<CustomerFirestoreService>(ref.watch(documentStoreProvider), scope.businessId,
                                                                scope.userId);
      return std::make_shared<CustomerRepositoryImpl>(service, ref.watch(localCacheProvider),
                                                      ref.watch(networkStatusServiceProvider));
    },
    Lifetime::AutoDispose};

namespace customer_providers_detail {
// What a live feed keeps while its provider value lives; destroying it ends
// the feed and drops a start that has not run yet.
template <typename Registration>
struct Feed : QObject {
  Registration registration;
};
}  // namespace customer_providers_detail

// The mirrored customers of the business. Loading until the first list, which
// arrives on the next turn of the event loop, as a stream's first value does:
// whoever subscribes while the value is built sees it.
inline const Provider<std::shared_ptr<AsyncState<std::vector<Customer>>>> customerRealtimeProvider{
    QStringLiteral("customerRealtime"),
    [](Ref& ref) {
      auto repository = ref.watch(customerRepositoryProvider);
      auto state = std::make_shared<AsyncState<std::vector<Customer>>>();
      auto feed = std::make_shared<customer_providers_detail::Feed<localdb::Subscription>>();
      ref.own(feed);
      std::weak_ptr<AsyncState<std::vector<Customer>>> weak = state;
      auto* raw = feed.get();
      QMetaObject::invokeMethod(
          raw,
          [raw, repository, weak] {
            raw->registration = repository->watchCustomers(
                [weak](const std::vector<Customer>& customers) {
                  if (auto live = weak.lock()) live->setState(AsyncValue<std::vector<Customer>>::data(customers));
                },
                [weak](std::exception_ptr error) {
                  if (auto live = weak.lock()) live->setState(AsyncValue<std::vector<Customer>>::error(error));
                });
          },
          Qt::QueuedConnection);
      return state;
    },
    Lifetime::AutoDispose};

// The newest 50 entries of one customer's ledger, a new page after every change.
inline const ProviderFamily<std::shared_ptr<AsyncState<LedgerTransactionPage>>, QString>
    customerTransactionsPageProvider{
        QStringLiteral("customerTransactionsPage"),
        [](Ref& ref, const QString& customerId) {
          auto repository = ref.watch(customerRepositoryProvider);
          auto state = std::make_shared<AsyncState<LedgerTransactionPage>>();
          std::weak_ptr<AsyncState<LedgerTransactionPage>> weak = state;
          ref.own(repository->watchCustomerTransactionsPage(
              customerId,
              [weak](const LedgerTransactionPage& page) {
                if (auto live = weak.lock()) live->setState(AsyncValue<LedgerTransactionPage>::data(page));
              },
              [weak](std::exception_ptr error) {
                if (auto live = weak.lock()) live->setState(AsyncValue<LedgerTransactionPage>::error(error));
              }));
          return state;
        },
        Lifetime::AutoDispose};

// Copies changed customers from the backend into the mirror (the sync
// manager's customer sync); a failure is thrown only with surfaceErrors.
using CustomerSyncAction = std::function<QCoro::Task<void>(bool surfaceErrors)>;
QCoro::Task<void> syncCustomersThrough(std::weak_ptr<SyncManager> manager, bool surfaceErrors);
inline const Provider<CustomerSyncAction> customerSyncActionProvider{
    QStringLiteral("customerSyncAction"), [](Ref& ref) -> CustomerSyncAction {
      std::weak_ptr<SyncManager> manager = ref.watch(syncManagerProvider);
      return [manager](bool surfaceErrors) { return syncCustomersThrough(manager, surfaceErrors); };
    }};

// Invalidates the customer list and waits until it holds a list or a failure
// again (the next value of the stream). A failure is not thrown.
QCoro::Task<void> reloadCustomerList(ProviderContainer& container);

// What a screen that shows dues does when it opens: copies the changed
// customers from the backend (a bill on another device changes a due) and
// reads the list again, once the screen is shown. A failed sync is silent:
// the screen shows the mirror anyway. Nothing happens once the screen is gone.
void syncCustomersOnOpen(QObject* screen, ProviderContainer& container);

}  // namespace zk
