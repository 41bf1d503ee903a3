/*
 * Feeds the dashboard from two sides: live figures and lists, and values stored on the device that
 * can be shown before those arrive. The live figures go through the query service and can be
 * reloaded in place, while recent bills, recent orders and the profile follow watches that end
 * when their provider is disposed. Most cached lists are cut from one shared snapshot, read with
 * the ids in local storage and so without an account scope. The warm-up starts the cached loads
 * ahead of the first paint and stops waiting after 1100 ms.
 */
#include "features/dashboard/presentation/providers/dashboard_providers.h"

#include <QDebug>

#include <algorithm>

#include "core/connectivity/connectivity_providers.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/backend_providers.h"
#include "core/providers/business_providers.h"
#include "core/providers/live_state.h"
#include "core/providers/service_providers.h"
#include "core/sync/local_page_cursor.h"
#include "core/utils/currency_utils.h"
#include "core/utils/stats_keys.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "features/dashboard/data/dashboard_cache_envelope.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/with_timeout.h"
#include "providers/local_cache_provider.h"

namespace zk {
namespace {

// A scope-bound provider whose inputs are missing holds that error, so the
// screens see it as a failed value and fall back to the cached ones.
template <typename T, typename F>
DashboardAsync<T> dashboardAsync(F&& start) {
  // Catches what is thrown while the state is being built, such as a missing scope. A load that
  // fails later reports through the state that start returned.
  try {
    return start();
  } catch (...) {
    return failedAsyncState<T>(std::current_exception());
  }
}

// A state that holds its value from the start, for answers that need no load.
template <typename T>
DashboardAsync<T> dashboardValue(T value) {
  auto state = std::make_shared<AsyncState<T>>();
  state->setState(AsyncValue<T>::data(std::move(value)));
  return state;
}

// Blank text counts as missing: " b1 " gives "b1", and a value of spaces gives null, so callers
// need not test for an empty id.
std::optional<QString> storedId(const LocalStorageService& storage, const QString& key) {
  std::optional<QString> value = storage.readString(key);
  if (value) *value = value->trimmed();
  if (!value || value->isEmpty()) return std::nullopt;
  return value;
}

// The write is awaited before the figures are returned, so a failed write fails the load too. The
// service is taken by value, which keeps it alive in the coroutine while its methods run.
QCoro::Task<DashboardStats> provideStats(std::shared_ptr<DashboardQueryService> service) {
  const LoadedDashboardStats loaded = co_await service->loadStatsWithOrigin();
  // Figures answered from the cache keep the time they were cached at: stored
  // again they would look fresh.
  if (!loaded.fromCache) co_await service->cacheStats(loaded.stats);
  co_return loaded.stats;
}

// The shared pointer lives in this coroutine's frame, so the service outlasts the count even if
// its provider is disposed meanwhile.
QCoro::Task<std::int64_t> pendingCount(std::shared_ptr<DashboardQueryService> service) {
  QCoro::Task<std::int64_t> counting = service->loadPendingOrdersCount();
  const std::int64_t count = co_await counting;
  co_return count;
}

// The co_return is never reached, but it makes this a coroutine. Without it the error would be
// thrown at the call; this way it is stored in the task and appears when the task is awaited, as
// with a real load.
template <typename T>
QCoro::Task<T> failedLoad(std::exception_ptr error) {
  std::rethrow_exception(error);
  co_return T{};
}

// A figure of the query service, loaded again in place on reload; without the
// service's inputs it holds their error, every time it is loaded.
template <typename T, typename Load>
DashboardFigure<T> dashboardFigure(Ref& ref, Load load) {
  // Watching the service rebuilds the figure when the service changes. The loader keeps the
  // service it was built with and calls load anew for each reload, since a task can't be started a
  // second time.
  std::function<QCoro::Task<T>()> loader;
  try {
    loader = [service = ref.watch(_dashboardQueryServiceProvider), load] { return load(service); };
  } catch (...) {
    loader = [error = std::current_exception()] { return failedLoad<T>(error); };
  }
  return std::make_shared<ReloadableAsyncState<T>>(std::move(loader));
}

// Keeps the input order and stops at the limit, so rows must be sorted before they come here. The
// limit counts kept rows, not rows looked at.
template <typename Row, typename Keep>
std::vector<Row> firstMatching(const std::vector<Row>& rows, std::size_t limit, Keep keep) {
  std::vector<Row> out;
  for (const Row& row : rows) {
    if (out.size() >= limit) break;
    if (keep(row)) out.push_back(row);
  }
  return out;
}

// The latest orders are the newest made, ties by id. The cache lists them by their last change,
// where a status change on an old order would lift it above the orders made after it.
std::vector<Order> newestMadeFirst(std::vector<Order> rows) {
  // A negative comparison puts a before b. The rows are a copy, so the caller's list keeps its
  // order.
  std::stable_sort(rows.begin(), rows.end(), [](const Order& a, const Order& b) {
    return LocalPageCursor::compareRows(a.orderId, a.createdAt, b.orderId, b.createdAt) < 0;
  });
  return rows;
}

// Shared by the live and the cached lists, so a list does not change its length when live rows
// replace cached ones.
constexpr int kRecentRows = 6;

// The mirror holds the bills the sync's window of latest changes brought and those screens read;
// on a device that joined after a run of payments on old bills, the newest bills made may be
// missing from it. The newest page read from the backend puts them there (a read online only;
// offline the repository answers from the mirror and writes nothing), and the watch shows them.
QCoro::Task<void> mirrorNewestBills(std::shared_ptr<BillingRepository> bills) {
  // The page itself is dropped; what matters is the write to the mirror that the read brings
  // about. The parameter keeps the repository alive until the read has ended.
  QCoro::Task<BillPage> reading = bills->getBillsPage(kRecentRows, InvoiceSortMode::newest);
  co_await reading;
}

// Gathers the stored dashboard values one after another. The service pointers are parameters by
// value, so storage and database stay alive across the awaits. A summary or stats envelope that is
// absent leaves its field unset and does not stop the rest.
QCoro::Task<DashboardCacheSnapshot> readSnapshot(std::shared_ptr<LocalStorageService> storage,
                                                 std::shared_ptr<LocalDatabaseService> database, QString businessId,
                                                 QString userId) {
  DashboardCacheSnapshot snapshot;
  // Built from the ids passed in, not taken from localCacheProvider, so the snapshot can be read
  // before an account scope exists.
  LocalCacheManager cache(*database, businessId, userId);
  snapshot.businessProfile = co_await cache.getCachedBusinessProfile();
  const std::optional<DashboardCacheEnvelope> summary = co_await readDashboardSummaryCache(businessId, storage, userId);
  if (summary) {
    // Converting the summary can throw. Catching it here loses the summary alone; the stats,
    // bills, orders and products below are still read.
    try {
      snapshot.summary = DashboardSummary::fromJson(summary->payload);
    } catch (const std::exception& e) {
      qDebug().noquote() << "Cached dashboard summary unreadable:" << e.what();
    }
  }
  const std::optional<DashboardCacheEnvelope> stats = co_await readDashboardStatsCache(businessId, storage, userId);
  if (stats) snapshot.stats = DashboardStats::fromJson(stats->payload);
  snapshot.recentBills = co_await cache.getCachedNewestBills(kRecentRows, true);
  const std::vector<Order> orders = co_await cache.getCachedOrders();
  // Sorting comes before the cut. Otherwise an old order changed recently could take one of the
  // six places from a newer one.
  snapshot.recentOrders = firstMatching(newestMadeFirst(orders), kRecentRows, [](const Order&) { return true; });
  const std::vector<Product> products = co_await cache.getCachedProducts();
  // The limit is inclusive: a stock of 5 with an alert at 5 is low, a stock of 6 is not. The first
  // ten matches in cache order are kept, not the ten lowest.
  snapshot.lowStockProducts =
      firstMatching(products, 10, [](const Product& p) { return p.currentStock <= p.minimumStockAlert; });
  co_return snapshot;
}

// Derives one part of the shared snapshot. The snapshot is watched, so the provider is built again
// when it settles; until then the new state is returned with neither value nor error.
template <typename T, typename Pick>
DashboardAsync<T> fromSnapshot(Ref& ref, Pick pick) {
  const AsyncValue<DashboardCacheSnapshot> snapshot = ref.watchState(dashboardCacheSnapshotProvider);
  auto state = std::make_shared<AsyncState<T>>();
  if (snapshot.hasValue()) {
    state->setState(AsyncValue<T>::data(pick(snapshot.value())));
  } else if (snapshot.hasError()) {
    state->setState(AsyncValue<T>::error(snapshot.error()));
  }
  return state;
}

// Wraps a single load so that its failure is logged or dropped here and cannot end the loop in
// allWarmupLoads before the remaining loads are awaited.
QCoro::Task<void> ignoreWarmupError(QCoro::Task<void> load) {
  try {
    co_await load;
  } catch (const std::exception& e) {
    qDebug().noquote() << "Dashboard warm-up load failed:" << e.what();
  } catch (...) {
  }
}

// Reduces a typed state to a plain task, so loads of different types fit in one list. Holding the
// state by value keeps it alive until it settles.
template <typename T>
QCoro::Task<void> settleOf(DashboardAsync<T> state) {
  co_await firstSettled(state);
}

// The cache manager is a parameter by value because the read continues after the caller has
// returned.
QCoro::Task<void> cachedProfileLoad(LocalCacheManager cache) { co_await cache.getCachedBusinessProfile(); }

// QCoro tasks start when they are created, so these loads are already under way. Awaiting them in
// turn takes about as long as the slowest, not the sum of all.
QCoro::Task<void> allWarmupLoads(std::vector<QCoro::Task<void>> loads) {
  for (QCoro::Task<void>& load : loads) co_await load;
}

// The result is true however the wait ends, so it says that waiting is over and not that values
// were loaded.
QCoro::Task<bool> runWarmup(std::vector<QCoro::Task<void>> loads, Clock* clock) {
  QCoro::Task<void> all = allWarmupLoads(std::move(loads));
  try {
    co_await withTimeout(std::move(all), std::chrono::milliseconds(1100), *clock);
  } catch (...) {
    // Out of time: the first paint goes ahead with what is there.
  }
  co_return true;
}

}  // namespace

// Throws out of the builder when there is no account scope. The providers that watch it catch
// that, through dashboardAsync or dashboardFigure, and hold the error as their value.
const Provider<std::shared_ptr<DashboardQueryService>> _dashboardQueryServiceProvider{
    QStringLiteral("dashboardQueryService"),
    [](Ref& ref) {
      auto storage = ref.watch(localStorageServiceProvider);
      const AccountScope scope = requireAccountScope(ref);
      auto store = ref.watch(documentStoreProvider);
      auto network = ref.watch(networkStatusServiceProvider);
      LocalCacheManager cache = ref.watch(localCacheProvider);
      return std::make_shared<DashboardQueryService>(store, network, std::move(cache), storage, scope.businessId,
                                                     scope.businessType);
    },
    Lifetime::AutoDispose};

// provideStats runs on each reload as well, so a reload online also refreshes the stored
// statistics.
const Provider<DashboardFigure<DashboardStats>> dashboardStatsProvider{
    QStringLiteral("dashboardStats"),
    [](Ref& ref) {
      return dashboardFigure<DashboardStats>(ref, [](std::shared_ptr<DashboardQueryService> service) {
        return provideStats(std::move(service));
      });
    },
    Lifetime::AutoDispose};

const Provider<DashboardAsync<std::optional<DashboardStats>>> cachedDashboardStatsProvider{
    QStringLiteral("cachedDashboardStats"),
    [](Ref& ref) {
      return dashboardAsync<std::optional<DashboardStats>>(
          [&] { return asyncStateOf(ref.watch(_dashboardQueryServiceProvider)->loadCachedStats()); });
    },
    Lifetime::AutoDispose};

const Provider<DashboardAsync<std::optional<DashboardSummary>>> cachedDashboardSummaryProvider{
    QStringLiteral("cachedDashboardSummary"),
    [](Ref& ref) {
      return dashboardAsync<std::optional<DashboardSummary>>(
          [&] { return asyncStateOf(ref.watch(_dashboardQueryServiceProvider)->loadCachedSummary()); });
    },
    Lifetime::AutoDispose};

const Provider<DashboardFigure<std::int64_t>> pendingOrdersCountProvider{
    QStringLiteral("pendingOrdersCount"),
    [](Ref& ref) {
      return dashboardFigure<std::int64_t>(ref, [](std::shared_ptr<DashboardQueryService> service) {
        return pendingCount(std::move(service));
      });
    },
    Lifetime::AutoDispose};

const Provider<DashboardAsync<std::vector<Bill>>> recentBillsProvider{
    QStringLiteral("recentBills"),
    [](Ref& ref) {
      return dashboardAsync<std::vector<Bill>>([&] {
        LocalCacheManager cache = ref.watch(localCacheProvider);
        auto state = std::make_shared<AsyncState<std::vector<Bill>>>();
        // The watch callbacks hold the state weakly: they do not keep it alive, and a late call
        // after disposal finds nothing to update.
        std::weak_ptr<AsyncState<std::vector<Bill>>> weak = state;
        // The watch is set up before the backend read below starts, so bills which that read adds
        // to the mirror arrive through this callback.
        auto subscription = std::make_shared<localdb::Subscription>(cache.watchCachedNewestBills(
            kRecentRows,
            [weak](const std::vector<Bill>& bills) {
              if (auto live = weak.lock()) live->setState(AsyncValue<std::vector<Bill>>::data(bills));
            },
            [weak](std::exception_ptr error) {
              if (auto live = weak.lock()) live->setState(AsyncValue<std::vector<Bill>>::error(error));
            }));
        // The callback owns the subscription, which would otherwise end with this builder.
        // Cancelling it stops the watch together with the provider.
        ref.onDispose([subscription] { subscription->cancel(); });
        std::shared_ptr<BillingRepository> bills;
        try {
          bills = ref.read(billingRepositoryProvider);
        } catch (...) {
          // Without the account scope the mirror is all there is.
        }
        // Runs detached from the state: if the read fails, the list keeps showing what the mirror
        // holds.
        if (bills) fireAndForget(mirrorNewestBills(std::move(bills)), QStringLiteral("Mirroring the newest bills"));
        return state;
      });
    },
    Lifetime::AutoDispose};

const Provider<DashboardAsync<std::vector<Order>>> recentOrdersProvider{
    QStringLiteral("recentOrders"),
    [](Ref& ref) {
      return dashboardAsync<std::vector<Order>>([&] {
        const AccountScope scope = requireAccountScope(ref);
        LocalCacheManager cache = ref.watch(localCacheProvider);
        // Decided once here and copied into the callback with the business id, because the
        // callback runs after this builder has returned and its locals are gone.
        const bool wholesaler = _defaultRoleFor(scope.businessType) == QLatin1String("wholesaler");
        const QString businessId = scope.businessId;
        auto state = std::make_shared<AsyncState<std::vector<Order>>>();
        std::weak_ptr<AsyncState<std::vector<Order>>> weak = state;
        auto subscription = std::make_shared<localdb::Subscription>(cache.watchCachedRecentOrders(
            [weak, wholesaler, businessId](const std::vector<Order>& orders) {
              if (auto live = weak.lock())
                live->setState(AsyncValue<std::vector<Order>>::data(
                    firstMatching(newestMadeFirst(orders), kRecentRows,
                                  [&](const Order& o) {
                                    return (wholesaler ? o.wholesalerBusinessId : o.retailerBusinessId) == businessId;
                                  })));
            },
            [weak](std::exception_ptr error) {
              if (auto live = weak.lock()) live->setState(AsyncValue<std::vector<Order>>::error(error));
            }));
        ref.onDispose([subscription] { subscription->cancel(); });
        return state;
      });
    },
    Lifetime::AutoDispose};

const Provider<DashboardAsync<std::optional<BusinessProfile>>> dashboardBusinessProfileProvider{
    QStringLiteral("dashboardBusinessProfile"),
    [](Ref& ref) -> DashboardAsync<std::optional<BusinessProfile>> {
      const AccountSessionState session = ref.watchState(accountSessionProvider);
      std::optional<QString> businessId;
      // A ready session gives the id. Otherwise the stored id stands in while the session
      // generation is still 0; at a later generation no id is taken, so a profile from the stored
      // id is not shown for a session that has moved on.
      if (session.isReady()) {
        businessId = session.scope->businessId;
      } else if (session.generation == 0) {
        businessId = ref.watch(localStorageServiceProvider)->activeBusinessId();
      }
      // Without an id the state stays unset, neither value nor error, and no listener is
      // registered.
      if (!businessId || businessId->isEmpty()) return std::make_shared<AsyncState<std::optional<BusinessProfile>>>();
      auto repository = ref.watch(businessRepositoryProvider);
      // The listener fires after this builder has returned, so it keeps the container and not the
      // ref.
      ProviderContainer* container = &ref.container();
      auto state = std::make_shared<AsyncState<std::optional<BusinessProfile>>>();
      std::weak_ptr<AsyncState<std::optional<BusinessProfile>>> weak = state;
      // Profiles are handled strictly in order: each is provided after its
      // cache write has finished.
      auto chain = std::make_shared<QCoro::Task<void>>([]() -> QCoro::Task<void> { co_return; }());
      auto registration = std::make_shared<backend::ListenerRegistration>(repository->watchBusinessProfile(
          *businessId,
          [weak, container, chain](const std::optional<BusinessProfile>& profile) {
            *chain = [](QCoro::Task<void> before, std::optional<BusinessProfile> value, ProviderContainer* owner,
                        std::weak_ptr<AsyncState<std::optional<BusinessProfile>>> target) -> QCoro::Task<void> {
              // A failure of the earlier step is dropped, so one bad profile cannot block the ones
              // that follow.
              try {
                co_await before;
              } catch (...) {
              }
              if (value) {
                // Set before the profile is published, so whatever reacts to the new value already
                // formats amounts in its currency. A null profile leaves both the currency and the
                // cache as they are and goes straight to the state.
                CurrencyUtils::setActiveCurrencyCode(value->currencyCode);
                // The cache is looked up when the profile arrives, and that lookup may itself
                // fail. Such an error is logged and the profile is still provided.
                try {
                  LocalCacheManager cache = owner->read(localCacheProvider);
                  co_await cache.upsertBusinessProfileCache(*value);
                } catch (const std::exception& e) {
                  qDebug().noquote() << "Business profile not cached:" << e.what();
                }
              }
              if (auto live = target.lock()) live->setState(AsyncValue<std::optional<BusinessProfile>>::data(value));
            }(std::move(*chain), profile, container, weak);
          },
          [weak](const BackendException& error) {
            if (auto live = weak.lock())
              live->setState(AsyncValue<std::optional<BusinessProfile>>::error(std::make_exception_ptr(error)));
          }));
      ref.onDispose([registration] { registration->remove(); });
      return state;
    },
    Lifetime::AutoDispose};

const Provider<DashboardAsync<DashboardCacheSnapshot>> dashboardCacheSnapshotProvider{
    QStringLiteral("dashboardCacheSnapshot"),
    [](Ref& ref) -> DashboardAsync<DashboardCacheSnapshot> {
      auto storage = ref.watch(localStorageServiceProvider);
      const std::optional<QString> businessId = storedId(*storage, LocalStorageKeys::activeBusinessId);
      const std::optional<QString> userId = storedId(*storage, LocalStorageKeys::currentUserId);
      // A missing id gives a settled empty snapshot and not an error, so the providers cut from it
      // receive empty values.
      if (!businessId || !userId) return dashboardValue(DashboardCacheSnapshot::empty());
      return dashboardAsync<DashboardCacheSnapshot>([&] {
        return asyncStateOf(readSnapshot(storage, ref.watch(localDatabaseServiceProvider), *businessId, *userId));
      });
    },
    Lifetime::AutoDispose};

// This and the next two providers pick one field each from the same snapshot, so a single pass
// over the local store serves them all.
const Provider<DashboardAsync<std::optional<BusinessProfile>>> cachedDashboardBusinessProfileProvider{
    QStringLiteral("cachedDashboardBusinessProfile"),
    [](Ref& ref) {
      return fromSnapshot<std::optional<BusinessProfile>>(ref,
                                                          [](const DashboardCacheSnapshot& s) { return s.businessProfile; });
    },
    Lifetime::AutoDispose};

const Provider<DashboardAsync<std::vector<Bill>>> cachedRecentBillsProvider{
    QStringLiteral("cachedRecentBills"),
    [](Ref& ref) {
      return fromSnapshot<std::vector<Bill>>(ref, [](const DashboardCacheSnapshot& s) { return s.recentBills; });
    },
    Lifetime::AutoDispose};

const Provider<DashboardAsync<std::vector<Order>>> cachedRecentOrdersProvider{
    QStringLiteral("cachedRecentOrders"),
    [](Ref& ref) {
      return fromSnapshot<std::vector<Order>>(ref, [](const DashboardCacheSnapshot& s) { return s.recentOrders; });
    },
    Lifetime::AutoDispose};

const Provider<DashboardAsync<bool>> dashboardInitialWarmupProvider{
    QStringLiteral("dashboardInitialWarmup"),
    [](Ref& ref) -> DashboardAsync<bool> {
      auto storage = ref.watch(localStorageServiceProvider);
      // With no active session or no stored business there is nothing to warm, so the result is
      // there at once and the splash does not wait.
      if (!storage->hasActiveSession() || !storedId(*storage, LocalStorageKeys::activeBusinessId))
        return dashboardValue(true);
      // Each watch has its own try block because it can throw before a task exists; the other
      // loads are then still added. Watching also ties the two cached providers to this one while
      // their loads run.
      std::vector<QCoro::Task<void>> loads;
      try {
        loads.push_back(ignoreWarmupError(settleOf(ref.watch(cachedDashboardSummaryProvider))));
      } catch (...) {
      }
      try {
        loads.push_back(ignoreWarmupError(settleOf(ref.watch(cachedDashboardStatsProvider))));
      } catch (...) {
      }
      try {
        loads.push_back(ignoreWarmupError(cachedProfileLoad(ref.watch(localCacheProvider))));
      } catch (...) {
      }
      return asyncStateOf(runWarmup(std::move(loads), &defaultClock()));
    },
    Lifetime::AutoDispose};

// The contains test limits the reload to figures the container already holds; reading an absent
// one would build it and start a load just for that.
void reloadDashboardFigures(ProviderContainer& container) {
  if (container.contains(dashboardStatsProvider)) container.read(dashboardStatsProvider)->reload();
  if (container.contains(pendingOrdersCountProvider)) container.read(pendingOrdersCountProvider)->reload();
}

// The subscription is held in this coroutine's frame until the wait ends, because the provider is
// auto-disposed and could go away in mid-load without a listener. Firing immediately covers a
// warm-up that has already settled, for which no further change might come. An error ends the wait
// as well, since the test is for no longer loading.
QCoro::Task<void> warmDashboardCache(ProviderContainer& container) {
  Completer<void> done;
  Subscription hold = container.listen(
      dashboardInitialWarmupProvider,
      [done](const AsyncValue<bool>& value) mutable {
        if (!value.isLoading()) done.complete();
      },
      Fire::Immediately);
  co_await done;
}

}  // namespace zk
