// The only component that knows where orders live in the document store:
// the retailer's copy (businesses/{r}/orders/{id}), the wholesaler's copy
// (businesses/{w}/incoming_orders/{id}), the older single copy of a direct
// order (businesses/{w}/orders/{id}), the two order counters, and the
// documents an order is checked against. It places marketplace and direct
// orders, changes statuses, reads lists and single orders, and pages a
// wholesaler's products for the order form.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "features/marketplace/domain/services/marketplace_calculation_service.h"
#include "features/notifications/data/services/order_notification_service.h"
#include "features/orders/domain/order_page.h"
#include "platform/async/clock.h"
#include "platform/backend/document_store.h"
#include "platform/state/subscription.h"
#include "shared/models/business_profile.h"
#include "shared/models/marketplace_business.h"
#include "shared/models/marketplace_cart.h"
#include "shared/models/prepared_order.h"

namespace zk {

class OrdersFirestoreService : public std::enable_shared_from_this<OrdersFirestoreService> {
 public:
  struct Context {
    QString businessId;
    QString userId;
    QString businessCategory;
    QString businessType;
  };

  OrdersFirestoreService(std::shared_ptr<backend::DocumentStore> store, Context context,
                         std::shared_ptr<OrderNotificationService> notifications = {}, Clock* clock = nullptr);

  const Context& context() const { return context_; }

  // ---- placing

  // One transaction: both copies of the order, the coupon's use and the
  // retailer's counter, after everything was read and checked again.
  QCoro::Task<Order> placeMarketplaceOrder(MarketplaceCart cart, std::optional<QString> enteredCouponCode,
                                           QString deliveryMethod, QString notes, QString paymentMode,
                                           MarketplaceCheckoutPreparedOrder prepared, BusinessProfile retailer,
                                           MarketplaceBusiness wholesaler);
  // The wholesaler's public card after the wholesaler rules; none when missing.
  QCoro::Task<std::optional<MarketplaceBusiness>> getMarketplaceBusiness(QString wholesalerBusinessId);
  // A direct order from the order form: numbered in the wholesaler's series
  // and stored as the two copies a marketplace order has.
  QCoro::Task<Order> createOrder(Order order);

  // ---- status changes

  QCoro::Task<void> acceptOrder(QString orderId, QString retailerBusinessId, QString wholesalerBusinessId);
  QCoro::Task<void> markOrderDispatched(QString orderId, QString retailerBusinessId, QString wholesalerBusinessId);
  QCoro::Task<void> markOrderDelivered(QString orderId, QString retailerBusinessId, QString wholesalerBusinessId);
  QCoro::Task<void> rejectOrder(QString orderId, QString reason, QString retailerBusinessId,
                                QString wholesalerBusinessId);
  QCoro::Task<void> cancelOrder(QString orderId, std::optional<QString> reason, QString retailerBusinessId,
                                QString wholesalerBusinessId);

  // ---- reads

  QCoro::Task<OrderPage> getOrdersPage(OrdersPageRequest request);
  Subscription watchOrderById(QString businessId, bool isRetailerView, QString orderId, OrderStreamHandlers sink);
  Subscription watchOrder(QString orderId, QString wholesalerBusinessId, OrderStreamHandlers sink);
  QCoro::Task<std::optional<Order>> getOrder(QString orderId, QString wholesalerBusinessId);
  QCoro::Task<std::optional<Order>> getOrderById(QString businessId, bool isRetailerView, QString orderId);
  QCoro::Task<orders::MarketplaceProductPage> getWholesalerProductsPage(
      QString wholesalerBusinessId, std::optional<backend::DocumentSnapshot> lastDocument,
      std::optional<QString> searchQuery);

  // ---- numbering (public for the tables that test it)

  // The counter's last number for `year`: 0 without a document or for another
  // year (a year stored as a number counts when it is this year); refused
  // with "order-counter-failure" when the number is not a whole number >= 0.
  static std::int64_t currentCounterNumber(const backend::DocumentSnapshot& counter, const QString& year);
  // "ORD-2026-000042"; more than six digits are written in full.
  static QString orderNumberFor(const QString& year, std::int64_t number);
  static QString utcYear(const DateTime& now);
  static ValueMap counterData(std::int64_t number, const QString& year, const DateTime& now);

  // A stored order document as an order: its data with orderId set to the
  // document id, read and recalculated.
  static Order orderFromDoc(const backend::DocumentSnapshot& doc);

 private:
  struct PlacementCall;
  struct StatusChange;

  backend::DocumentReference businessRef(const QString& businessId) const;
  backend::CollectionReference ordersRef(const QString& businessId) const;
  backend::CollectionReference incomingOrdersRef(const QString& businessId) const;
  backend::CollectionReference countersRef(const QString& businessId) const;
  backend::CollectionReference orderCountersRef(const QString& businessId) const;
  // The public copies of the wholesaler's shown products: all a buyer reads
  // of its products.
  backend::CollectionReference productsRef(const QString& businessId) const;
  backend::CollectionReference marketplaceRef() const;

  void validateRetailerForOrder(const BusinessProfile& retailer) const;
  void validateWholesalerAccess(const MarketplaceBusiness& wholesaler) const;
  void ensureOrderVisibleToCurrentBusiness(const Order& order) const;

  QCoro::Task<Order> runPlacement(std::shared_ptr<PlacementCall> call);
  QCoro::Task<void> throwMarketplaceCheckoutPermissionDenied(std::shared_ptr<PlacementCall> call,
                                                             std::exception_ptr error);
  QCoro::Task<void> updateOrderStatus(QString orderId, QString retailerBusinessId, QString wholesalerBusinessId,
                                      QString status, std::optional<QString> reason);
  QCoro::Task<void> notifyNewOrderSafely(Order order);
  QCoro::Task<void> notifyOrderStatusSafely(Order order, QString status);

  backend::Query ordersQuery(const OrdersPageRequest& request, int limit) const;
  backend::Query ordersSearchQuery(const OrdersPageRequest& request, const QString& field,
                                   const QString& value) const;
  QCoro::Task<OrderPage> searchOrdersPage(OrdersPageRequest request, QString text);
  Subscription watchOrderWithFallback(backend::DocumentReference primary,
                                      std::optional<backend::DocumentReference> fallback, OrderStreamHandlers sink);

  std::shared_ptr<backend::DocumentStore> store_;
  Context context_;
  std::shared_ptr<OrderNotificationService> notifications_;
  Clock* clock_;
  MarketplaceCalculationService calculation_;
};

}  // namespace zk
