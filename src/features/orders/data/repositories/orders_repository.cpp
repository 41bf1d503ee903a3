/*
 * Joins the backend order service with the device cache. Placing, creating and reading orders
 * online goes to the service first and then copies the result into the cache; order pages and
 * single orders come from the cache when offline, and drafts live in the cache alone. Status
 * changes need a connection and are not queued. The watch methods check connectivity once and then
 * open either a live stream, whose orders are cached before delivery, or a single local read.
 * Shared state objects carry cancellation across the suspension points.
 */
#include "features/orders/data/repositories/orders_repository.h"

#include <deque>
#include <variant>

#include "platform/async/fire_and_forget.h"
#include "shared/models/app_exception.h"

namespace zk {

// A null clock selects the default one. A given clock is not owned and must outlive the
// repository. Service and network are used without a null check, so both must be set.
OrdersRepositoryImpl::OrdersRepositoryImpl(std::shared_ptr<OrdersFirestoreService> service, LocalCacheManager cache,
                                           std::shared_ptr<NetworkStatusService> network, QString activeBusinessId,
                                           Clock* clock)
    : service_(std::move(service)),
      cache_(std::move(cache)),
      network_(std::move(network)),
      activeBusinessId_(std::move(activeBusinessId)),
      clock_(clock ? clock : &defaultClock()) {}

// ---- placing ------------------------------------------------------------------------

QCoro::Task<Order> OrdersRepositoryImpl::placeMarketplaceOrder(MarketplaceCart cart,
                                                               std::optional<QString> enteredCouponCode,
                                                               QString deliveryMethod, QString notes,
                                                               QString paymentMode,
                                                               MarketplaceCheckoutPreparedOrder prepared,
                                                               BusinessProfile retailer,
                                                               MarketplaceBusiness wholesaler) {
  // Holds the repository across the suspensions below, since its last outside owner may let go
  // meanwhile, for instance when the provider is rebuilt. The other public coroutines start the
  // same way.
  auto self = shared_from_this();
  Order created = co_await service_->placeMarketplaceOrder(std::move(cart), std::move(enteredCouponCode),
                                                           std::move(deliveryMethod), std::move(notes),
                                                           std::move(paymentMode), std::move(prepared),
                                                           std::move(retailer), std::move(wholesaler));
  // Caching waits for the order the service returns, so the cache holds the created order and not
  // the cart's input. Connectivity is not checked here, unlike in createOrder.
  std::vector<Order> toCache{created};
  co_await cache_.cacheOrders(std::move(toCache));
  co_return created;
}

QCoro::Task<std::optional<MarketplaceBusiness>> OrdersRepositoryImpl::getMarketplaceBusiness(
    QString wholesalerBusinessId) {
  auto self = shared_from_this();
  std::optional<MarketplaceBusiness> card = co_await service_->getMarketplaceBusiness(std::move(wholesalerBusinessId));
  co_return card;
}

// The call succeeds only when the backend has created the order. Offline it still ends in an
// exception, but after the draft has been stored.
QCoro::Task<Order> OrdersRepositoryImpl::createOrder(Order order) {
  auto self = shared_from_this();
  const bool online = co_await network_->isOnline();
  if (!online) {
    // Saving must finish before the throw, because the message tells the user that the draft is
    // there.
    co_await saveDraftOrder(order);
    throw AppException(QStringLiteral("Internet is required to place the order. The draft is saved locally."),
                       QStringLiteral("network-offline"));
  }
  Order created = co_await service_->createOrder(order);
  // Deleted only after the backend call has succeeded, so a failed attempt leaves an earlier draft
  // in place. The id is the one passed in, under which the draft was saved.
  co_await cache_.deleteOrderDraft(order.orderId);
  std::vector<Order> toCache{created};
  co_await cache_.cacheOrders(std::move(toCache));
  co_return created;
}

// ---- status changes ---------------------------------------------------------------------

QCoro::Task<void> OrdersRepositoryImpl::requireOnlineForStatus() {
  // Takes no reference of its own; the callers in this class hold one while they await it. Offline
  // it throws, which ends the caller before its service call.
  const bool online = co_await network_->isOnline();
  if (!online)
    throw AppException(QStringLiteral("Go online to update order status."), QStringLiteral("network-offline"));
}

// Like the other status changes, this writes nothing to the cache itself. The new status is cached
// when the order is next read, listed or streamed online.
QCoro::Task<void> OrdersRepositoryImpl::acceptOrder(QString orderId, QString retailerBusinessId,
                                                    QString wholesalerBusinessId) {
  auto self = shared_from_this();
  co_await requireOnlineForStatus();
  co_await service_->acceptOrder(std::move(orderId), std::move(retailerBusinessId), std::move(wholesalerBusinessId));
}

QCoro::Task<void> OrdersRepositoryImpl::markOrderDispatched(QString orderId, QString retailerBusinessId,
                                                            QString wholesalerBusinessId) {
  auto self = shared_from_this();
  co_await requireOnlineForStatus();
  co_await service_->markOrderDispatched(std::move(orderId), std::move(retailerBusinessId),
                                         std::move(wholesalerBusinessId));
}

QCoro::Task<void> OrdersRepositoryImpl::markOrderDelivered(QString orderId, QString retailerBusinessId,
                                                           QString wholesalerBusinessId) {
  auto self = shared_from_this();
  co_await requireOnlineForStatus();
  co_await service_->markOrderDelivered(std::move(orderId), std::move(retailerBusinessId),
                                        std::move(wholesalerBusinessId));
}

QCoro::Task<void> OrdersRepositoryImpl::rejectOrder(QString orderId, QString reason, QString retailerBusinessId,
                                                    QString wholesalerBusinessId) {
  auto self = shared_from_this();
  co_await requireOnlineForStatus();
  co_await service_->rejectOrder(std::move(orderId), std::move(reason), std::move(retailerBusinessId),
                                 std::move(wholesalerBusinessId));
}

// The reason may be absent here, while rejectOrder takes a plain string.
QCoro::Task<void> OrdersRepositoryImpl::cancelOrder(QString orderId, std::optional<QString> reason,
                                                    QString retailerBusinessId, QString wholesalerBusinessId) {
  auto self = shared_from_this();
  co_await requireOnlineForStatus();
  co_await service_->cancelOrder(std::move(orderId), std::move(reason), std::move(retailerBusinessId),
                                 std::move(wholesalerBusinessId));
}

// ---- lists ----------------------------------------------------------------------------

QCoro::Task<OrderPage> OrdersRepositoryImpl::getOrdersPage(OrdersPageRequest request) {
  auto self = shared_from_this();
  const bool online = co_await network_->isOnline();
  if (online) {
    // A device cursor is a position in the cache and means nothing to the backend, so it is
    // dropped before the request is sent.
    request.localCursor.reset();
    OrderPage page = co_await service_->getOrdersPage(request);
    co_await cache_.cacheOrders(page.orders);
    co_return page;
  }
  // The same filters go to the cache, so the offline list answers the same question, limited to
  // orders cached earlier.
  LocalPage<Order> local = co_await cache_.getCachedOrdersPage(request.localCursor, request.createdFrom,
                                                                request.pageSize, request.paymentStatus, request.role,
                                                                request.searchQuery, request.status);
  OrderPage page;
  page.orders = std::move(local.items);
  // Lets the caller ask for the next cached page; the offline page carries no other cursor from
  // here.
  page.localCursor = local.nextCursor;
  page.hasMore = local.hasMore;
  co_return page;
}

// ---- drafts ---------------------------------------------------------------------------

QCoro::Task<Order> OrdersRepositoryImpl::saveDraftOrder(Order order) {
  // The order was passed by value, so the caller's copy stays as it was and the stored form is
  // returned. Business, status, number, time and deletion mark are overwritten whatever came in; a
  // draft therefore belongs to the active business and has no order number.
  auto self = shared_from_this();
  order.retailerBusinessId = activeBusinessId_;
  order.status = QStringLiteral("pending");
  order.orderNumber.reset();
  order.updatedAt = DateTime(clock_->now()).toUtc();
  order.isDeleted = false;
  // Runs after the fields are set, so the stored draft is the recalculated form of the final
  // values.
  Order draft = order.recalculated();
  co_await cache_.saveOrderDraft(draft);
  co_return draft;
}

// Drafts are read from the device without a connectivity check, so this works offline too.
QCoro::Task<std::vector<Order>> OrdersRepositoryImpl::getDraftOrders() {
  auto self = shared_from_this();
  std::vector<Order> drafts = co_await cache_.getOrderDrafts();
  co_return drafts;
}

QCoro::Task<std::optional<Order>> OrdersRepositoryImpl::getDraftOrder(QString orderId) {
  auto self = shared_from_this();
  std::optional<Order> draft = co_await cache_.getOrderDraft(std::move(orderId));
  co_return draft;
}

QCoro::Task<void> OrdersRepositoryImpl::deleteDraftOrder(QString orderId) {
  auto self = shared_from_this();
  co_await cache_.deleteOrderDraft(std::move(orderId));
}

// Goes straight to the service: product pages are neither cached nor served from the device.
QCoro::Task<orders::MarketplaceProductPage> OrdersRepositoryImpl::getWholesalerProductsPage(
    QString wholesalerBusinessId, std::optional<backend::DocumentSnapshot> lastDocument,
    std::optional<QString> searchQuery) {
  auto self = shared_from_this();
  orders::MarketplaceProductPage page = co_await service_->getWholesalerProductsPage(
      std::move(wholesalerBusinessId), std::move(lastDocument), std::move(searchQuery));
  co_return page;
}

// ---- one order ---------------------------------------------------------------------------

QCoro::Task<std::optional<Order>> OrdersRepositoryImpl::getOrder(QString orderId, QString wholesalerBusinessId) {
  auto self = shared_from_this();
  // A draft with this id wins even when online, so unsent edits are not hidden by a backend copy.
  // After it comes the cached order when offline, or the backend when online.
  std::optional<Order> draft = co_await cache_.getOrderDraft(orderId);
  if (draft) co_return draft;
  const bool online = co_await network_->isOnline();
  if (!online) {
    std::optional<Order> cached = co_await cache_.getCachedOrder(orderId);
    co_return cached;
  }
  std::optional<Order> order = co_await service_->getOrder(orderId, wholesalerBusinessId);
  // An order the backend does not find is returned as empty and leaves the cache untouched.
  if (order) {
    std::vector<Order> toCache{*order};
    co_await cache_.cacheOrders(std::move(toCache));
  }
  co_return order;
}

namespace {

// One stream's way from the backend to its listener: events wait in line
// while the one before is being cached.
struct CachedStreamState {
  using Event = std::variant<std::optional<Order>, std::exception_ptr>;
  // An entry is either an order, possibly empty, or an error. Both kinds share one queue so that
  // they reach the listener in the order they arrived.
  std::deque<Event> pending;
  // True while a drain is running, which keeps a second one from starting and overtaking it.
  bool draining = false;
  bool cancelled = false;
  Subscription inner;
};

// Delivers the queue one event at a time. If B arrives while A is being cached, B waits in the
// queue and the same loop takes it after A has been delivered. The state is held by shared_ptr so
// that it survives the suspension.
QCoro::Task<void> drainCachedStream(std::shared_ptr<CachedStreamState> state, LocalCacheManager cache,
                                    OrderStreamHandlers sink) {
  state->draining = true;
  while (!state->pending.empty() && !state->cancelled) {
    CachedStreamState::Event event = std::move(state->pending.front());
    state->pending.pop_front();
    if (auto* error = std::get_if<std::exception_ptr>(&event)) {
      if (sink.onError) sink.onError(*error);
      continue;
    }
    const std::optional<Order> order = std::get<std::optional<Order>>(event);
    // The failure is stored so that the listener is called outside the try block; an exception
    // from the listener is then not mistaken for a cache failure.
    std::exception_ptr cacheFailure;
    if (order) {
      try {
        std::vector<Order> toCache{*order};
        co_await cache.cacheOrders(std::move(toCache));
      } catch (...) {
        cacheFailure = std::current_exception();
      }
    }
    // The listener may have cancelled during the cache write, so the flag is read again before
    // delivery.
    if (state->cancelled) break;
    if (cacheFailure) {
      // A failed cache write is reported in place of the order, which is not passed on.
      if (sink.onError) sink.onError(cacheFailure);
    } else if (sink.onData) {
      sink.onData(order);
    }
  }
  // Nothing suspends between the last look at the queue and this line; the next event finds the
  // flag down and starts a new drain.
  state->draining = false;
}

}  // namespace

Subscription OrdersRepositoryImpl::cachedStream(std::function<Subscription(OrderStreamHandlers)> open,
                                                OrderStreamHandlers sink) {
  auto state = std::make_shared<CachedStreamState>();
  // The state owns the inner subscription, whose handlers contain push. A strong pointer in push
  // would close a cycle and keep the state alive for good.
  std::weak_ptr<CachedStreamState> weak = state;
  LocalCacheManager cache = cache_;
  auto push = [weak, cache, sink](CachedStreamState::Event event) {
    auto live = weak.lock();
    if (!live || live->cancelled) return;
    // Queued before the drain starts, because a QCoro task begins to run at once and would
    // otherwise find nothing.
    live->pending.push_back(std::move(event));
    if (!live->draining) fireAndForget(drainCachedStream(live, cache, sink), QStringLiteral("Order stream"));
  };
  OrderStreamHandlers inner;
  inner.onData = [push](const std::optional<Order>& order) { push(order); };
  inner.onError = [push](std::exception_ptr error) { push(error); };
  // The handlers are complete by now, so an event sent while the stream is being opened is already
  // accepted.
  state->inner = open(std::move(inner));
  return Subscription([state] {
    // Set before the inner cancel, so an event arriving during it is dropped by push. The returned
    // subscription's callback also keeps the state alive.
    state->cancelled = true;
    state->inner.cancel();
  });
}

namespace {
struct SingleValueState {
  bool cancelled = false;
  Subscription inner;
};
}  // namespace

// Presents one asynchronous read as a stream: one value or one error, then onDone in both cases.
// Cancelling does not stop the read, it only keeps its result from being delivered.
Subscription OrdersRepositoryImpl::singleValueStream(std::function<QCoro::Task<std::optional<Order>>()> read,
                                                     OrderStreamHandlers sink) {
  auto state = std::make_shared<SingleValueState>();
  // The lambda captures nothing and takes what it needs as parameters. Parameters are copied into
  // the coroutine frame, while captures would vanish with the lambda when this function returns.
  auto run = [](std::shared_ptr<SingleValueState> s, std::function<QCoro::Task<std::optional<Order>>()> reader,
                OrderStreamHandlers out) -> QCoro::Task<void> {
    std::optional<Order> value;
    std::exception_ptr failure;
    try {
      value = co_await reader();
    } catch (...) {
      failure = std::current_exception();
    }
    if (s->cancelled) co_return;
    if (failure) {
      if (out.onError) out.onError(failure);
    } else if (out.onData) {
      out.onData(value);
    }
    // Tested again because the listener may cancel from within onData or onError.
    if (!s->cancelled && out.onDone) out.onDone();
  };
  fireAndForget(run(state, std::move(read), std::move(sink)), QStringLiteral("Order read"));
  return Subscription([state] { state->cancelled = true; });
}

namespace {
// Decides once, when the stream is created, between the backend and the
// device: the connectivity check runs first, then the chosen stream opens.
struct DecidingStreamState {
  bool cancelled = false;
  // Empty until the connectivity check has finished and a stream has been opened.
  Subscription chosen;
};
}  // namespace

// Returns at once, before it is known which source will be used. A stream opened offline gives the
// cached order and ends; it does not become live when the connection returns.
Subscription OrdersRepositoryImpl::watchOrderById(QString businessId, bool isRetailerView, QString orderId,
                                                  OrderStreamHandlers sink) {
  auto self = shared_from_this();
  auto state = std::make_shared<DecidingStreamState>();
  auto decide = [](std::shared_ptr<OrdersRepositoryImpl> repo, std::shared_ptr<DecidingStreamState> s,
                   QString business, bool retailerView, QString id, OrderStreamHandlers out) -> QCoro::Task<void> {
    const bool online = co_await repo->network_->isOnline();
    // A cancel during the check found no chosen stream to stop, so the flag must prevent one from
    // being opened now.
    if (s->cancelled) co_return;
    if (!online) {
      // The cached copy is looked up by order id alone; business and view side matter to the
      // backend stream only. Drafts are not consulted here.
      LocalCacheManager cache = repo->cache_;
      s->chosen = repo->singleValueStream(
          [cache, id]() mutable -> QCoro::Task<std::optional<Order>> { return cache.getCachedOrder(id); },
          std::move(out));
      co_return;
    }
    std::shared_ptr<OrdersFirestoreService> service = repo->service_;
    s->chosen = repo->cachedStream(
        [service, business, retailerView, id](OrderStreamHandlers inner) {
          return service->watchOrderById(business, retailerView, id, std::move(inner));
        },
        std::move(out));
  };
  fireAndForget(decide(self, state, std::move(businessId), isRetailerView, std::move(orderId), std::move(sink)),
                QStringLiteral("Order stream"));
  return Subscription([state] {
    // The flag handles a cancel before the choice is made, and the call below handles one after
    // it.
    state->cancelled = true;
    state->chosen.cancel();
  });
}

// Follows the same steps as watchOrderById but differs in its offline source.
Subscription OrdersRepositoryImpl::watchOrder(QString orderId, QString wholesalerBusinessId, OrderStreamHandlers sink) {
  auto self = shared_from_this();
  auto state = std::make_shared<DecidingStreamState>();
  auto decide = [](std::shared_ptr<OrdersRepositoryImpl> repo, std::shared_ptr<DecidingStreamState> s, QString id,
                   QString wholesaler, OrderStreamHandlers out) -> QCoro::Task<void> {
    const bool online = co_await repo->network_->isOnline();
    if (s->cancelled) co_return;
    if (!online) {
      // getOrder looks for a draft first and then for the cached order. It checks connectivity
      // again, so if the connection has returned in between, the value can come from the backend.
      s->chosen = repo->singleValueStream(
          [repo, id, wholesaler]() -> QCoro::Task<std::optional<Order>> { return repo->getOrder(id, wholesaler); },
          std::move(out));
      co_return;
    }
    std::shared_ptr<OrdersFirestoreService> service = repo->service_;
    // Online the stream comes from the backend without a look at the drafts, and its orders are
    // cached on the way.
    s->chosen = repo->cachedStream(
        [service, id, wholesaler](OrderStreamHandlers inner) {
          return service->watchOrder(id, wholesaler, std::move(inner));
        },
        std::move(out));
  };
  fireAndForget(decide(self, state, std::move(orderId), std::move(wholesalerBusinessId), std::move(sink)),
                QStringLiteral("Order stream"));
  return Subscription([state] {
    state->cancelled = true;
    state->chosen.cancel();
  });
}

}  // namespace zk
