// The notices of an order's life cycle, each addressed to the owner of the
// other business: a new order to the wholesaler, acceptance, rejection,
// dispatch and delivery to the retailer, a cancellation to the wholesaler.
// The orders service calls these after a committed change and swallows what
// they throw.
#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/notifications/notification_data_providers.h"
#include "platform/backend/document_store.h"
#include "platform/state/provider.h"
#include "shared/models/order.h"

namespace zk {

class OrderNotificationService {
 public:
  // Without a store nothing is written (a recorder in tests derives from it).
  OrderNotificationService() = default;
  OrderNotificationService(std::shared_ptr<backend::DocumentStore> store,
                           std::shared_ptr<NotificationRepository> notifications)
      : store_(std::move(store)), notifications_(std::move(notifications)) {}
  virtual ~OrderNotificationService() = default;

  virtual QCoro::Task<void> notifyOrderPlaced(Order order);
  virtual QCoro::Task<void> notifyOrderAccepted(Order order);
  virtual QCoro::Task<void> notifyOrderRejected(Order order);
  virtual QCoro::Task<void> notifyOrderDispatched(Order order);
  virtual QCoro::Task<void> notifyOrderDelivered(Order order);
  virtual QCoro::Task<void> notifyOrderCancelled(Order order);

  // The notice of one event as the repository builds it (id "{orderId}_{type}").
  struct Event {
    QString type;
    QString title;
    QString priorityLabel;
    QString status;
    bool toWholesaler = false;
  };
  static AppNotification buildNotice(const Order& order, const Event& event, const QString& body,
                                     const QString& receiverOwnerUid, const DateTime& now);
  static OrderNotificationRequest requestFor(const Order& order, const Event& event, const QString& body,
                                             const QString& receiverOwnerUid);
  static QString placedBody(const Order& order);
  static QString rejectedBody(const Order& order);
  static QString cancelledBody(const Order& order);

 private:
  QCoro::Task<void> notify(Order order, Event event, QString body);
  QCoro::Task<std::optional<QString>> resolveOwnerUid(QString businessId, bool viaMarketplace);

  std::shared_ptr<backend::DocumentStore> store_;
  std::shared_ptr<NotificationRepository> notifications_;
};

inline const Provider<std::shared_ptr<OrderNotificationService>> orderNotificationServiceProvider{
    QStringLiteral("orderNotificationService"), [](Ref& ref) {
      ref.watch(firebaseServiceProvider);
      return std::make_shared<OrderNotificationService>(ref.watch(documentStoreProvider),
                                                        ref.watch(notificationRepositoryProvider));
    }};

}  // namespace zk
