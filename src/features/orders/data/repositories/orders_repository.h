// The one entry to orders for every order screen and for the checkout. It
// decides per operation whether the device must be online, what is cached
// locally and what is answered from the cache, and keeps the order drafts,
// which live on the device only.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/connectivity/connectivity_service.h"
#include "core/sync/local_cache_manager.h"
#include "features/orders/data/services/orders_firestore_service.h"
#include "features/orders/domain/order_page.h"

namespace zk {

// Splits order access into an abstract interface, which callers hold, and one implementation built
// on a Firestore service, a local cache, a network status service and the id of the active
// business. One-shot operations are coroutines whose result or exception arrives when the task is
// awaited; the two watch operations return a Subscription and report through the handlers passed
// in. Parameters come by value because a coroutine can outlive the call expression: a reference to
// a temporary would dangle after the first suspension.
class OrdersRepository {
 public:
  // Lets an implementation be destroyed through a pointer to this interface; without a virtual
  // destructor that would be undefined behaviour.
  virtual ~OrdersRepository() = default;

  // A missing coupon is std::nullopt, which stays distinct from a code entered as an empty string.
  virtual QCoro::Task<Order> placeMarketplaceOrder(MarketplaceCart cart, std::optional<QString> enteredCouponCode,
                                                   QString deliveryMethod, QString notes, QString paymentMode,
                                                   MarketplaceCheckoutPreparedOrder prepared, BusinessProfile retailer,
                                                   MarketplaceBusiness wholesaler) = 0;
  virtual QCoro::Task<std::optional<MarketplaceBusiness>> getMarketplaceBusiness(QString wholesalerBusinessId) = 0;
  virtual QCoro::Task<OrderPage> getOrdersPage(OrdersPageRequest request) = 0;
  virtual QCoro::Task<std::vector<Order>> getDraftOrders() = 0;
  // Order id, retailer id and wholesaler id are all plain QStrings, so the compiler can't notice
  // two of them swapped. The status operations keep this same relative order.
  virtual QCoro::Task<void> markOrderDelivered(QString orderId, QString retailerBusinessId,
                                               QString wholesalerBusinessId) = 0;
  virtual QCoro::Task<void> markOrderDispatched(QString orderId, QString retailerBusinessId,
                                                QString wholesalerBusinessId) = 0;
  // The reason is mandatory here and stands second, before the business ids, while cancelOrder
  // accepts std::nullopt for it.
  virtual QCoro::Task<void> rejectOrder(QString orderId, QString reason, QString retailerBusinessId,
                                        QString wholesalerBusinessId) = 0;
  virtual QCoro::Task<void> acceptOrder(QString orderId, QString retailerBusinessId, QString wholesalerBusinessId) = 0;
  // The argument is a copy, so whatever saving sets on the order is visible only in the returned
  // Order; callers should go on with that one.
  virtual QCoro::Task<Order> saveDraftOrder(Order order) = 0;
  virtual QCoro::Task<Order> createOrder(Order order) = 0;
  virtual QCoro::Task<void> deleteDraftOrder(QString orderId) = 0;
  // Paging goes by the last document received and not by a page number, so pages are walked in
  // sequence. The first request has no such document and passes std::nullopt.
  virtual QCoro::Task<orders::MarketplaceProductPage> getWholesalerProductsPage(
      QString wholesalerBusinessId, std::optional<backend::DocumentSnapshot> lastDocument,
      std::optional<QString> searchQuery) = 0;
  virtual QCoro::Task<std::optional<Order>> getDraftOrder(QString orderId) = 0;
  virtual QCoro::Task<void> cancelOrder(QString orderId, std::optional<QString> reason, QString retailerBusinessId,
                                        QString wholesalerBusinessId) = 0;
  // Streams of one order; `watchOrderById` reads one copy, `watchOrder` the
  // current side's copy with the older single copy as fallback.
  virtual Subscription watchOrderById(QString businessId, bool isRetailerView, QString orderId,
                                      OrderStreamHandlers sink) = 0;
  virtual Subscription watchOrder(QString orderId, QString wholesalerBusinessId, OrderStreamHandlers sink) = 0;
  virtual QCoro::Task<std::optional<Order>> getOrder(QString orderId, QString wholesalerBusinessId) = 0;
};

// enable_shared_from_this requires the object to be owned by a std::shared_ptr, for instance
// through std::make_shared. On a stack object, or inside the constructor, shared_from_this()
// throws std::bad_weak_ptr.
class OrdersRepositoryImpl : public OrdersRepository, public std::enable_shared_from_this<OrdersRepositoryImpl> {
 public:
  OrdersRepositoryImpl(std::shared_ptr<OrdersFirestoreService> service, LocalCacheManager cache,
                       std::shared_ptr<NetworkStatusService> network, QString activeBusinessId,
                       Clock* clock = nullptr);

  QCoro::Task<Order> placeMarketplaceOrder(MarketplaceCart cart, std::optional<QString> enteredCouponCode,
                                           QString deliveryMethod, QString notes, QString paymentMode,
                                           MarketplaceCheckoutPreparedOrder prepared, BusinessProfile retailer,
                                           MarketplaceBusiness wholesaler) override;
  QCoro::Task<std::optional<MarketplaceBusiness>> getMarketplaceBusiness(QString wholesalerBusinessId) override;
  QCoro::Task<OrderPage> getOrdersPage(OrdersPageRequest request) override;
  QCoro::Task<std::vector<Order>> getDraftOrders() override;
  QCoro::Task<void> markOrderDelivered(QString orderId, QString retailerBusinessId,
                                       QString wholesalerBusinessId) override;
  QCoro::Task<void> markOrderDispatched(QString orderId, QString retailerBusinessId,
                                        QString wholesalerBusinessId) override;
  QCoro::Task<void> rejectOrder(QString orderId, QString reason, QString retailerBusinessId,
                                QString wholesalerBusinessId) override;
  QCoro::Task<void> acceptOrder(QString orderId, QString retailerBusinessId, QString wholesalerBusinessId) override;
  QCoro::Task<Order> saveDraftOrder(Order order) override;
  QCoro::Task<Order> createOrder(Order order) override;
  QCoro::Task<void> deleteDraftOrder(QString orderId) override;
  QCoro::Task<orders::MarketplaceProductPage> getWholesalerProductsPage(
      QString wholesalerBusinessId, std::optional<backend::DocumentSnapshot> lastDocument,
      std::optional<QString> searchQuery) override;
  QCoro::Task<std::optional<Order>> getDraftOrder(QString orderId) override;
  QCoro::Task<void> cancelOrder(QString orderId, std::optional<QString> reason, QString retailerBusinessId,
                                QString wholesalerBusinessId) override;
  Subscription watchOrderById(QString businessId, bool isRetailerView, QString orderId,
                              OrderStreamHandlers sink) override;
  Subscription watchOrder(QString orderId, QString wholesalerBusinessId, OrderStreamHandlers sink) override;
  QCoro::Task<std::optional<Order>> getOrder(QString orderId, QString wholesalerBusinessId) override;

 private:
  // The task carries no value, so a refusal can reach the caller only as an exception, and only if
  // the task is awaited before the status change goes on.
  QCoro::Task<void> requireOnlineForStatus();
  // Each backend order of the stream is cached before it is emitted, one at
  // a time in arrival order.
  Subscription cachedStream(std::function<Subscription(OrderStreamHandlers)> open, OrderStreamHandlers sink);
  // Gives a one-shot read the shape of a stream. The read is passed as a function and not as a
  // task because a QCoro task starts running as soon as it is called; this way the start is left
  // to the wrapper.
  Subscription singleValueStream(std::function<QCoro::Task<std::optional<Order>>()> read, OrderStreamHandlers sink);

  std::shared_ptr<OrdersFirestoreService> service_;
  LocalCacheManager cache_;
  std::shared_ptr<NetworkStatusService> network_;
  QString activeBusinessId_;
  // A plain pointer without shared ownership: a clock passed to the constructor has to outlive
  // this object.
  Clock* clock_;
};

}  // namespace zk
