// One order for either side of it, live: both businesses, the order's
// identity, payment and status, the timeline, the delivery address, what the
// order saved when placed, the items and the notes, and a bottom bar with the
// call button and the actions (or, once delivered, the invoice).
#pragma once

#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/orders/presentation/providers/order_action_controller.h"
#include "features/orders/presentation/providers/order_details_providers.h"
#include "platform/state/provider_container.h"

namespace zk {

class AppButton;

class OrderDetailsScreen : public QWidget {
  Q_OBJECT
 public:
  struct Args {
    QString orderId;
    std::optional<QString> businessId;
    std::optional<QString> viewType;
    std::optional<QString> wholesalerBusinessId;
    std::optional<QString> source;
  };

  OrderDetailsScreen(ProviderContainer& container, Args args, QWidget* parent = nullptr);

  // Where a back request goes when nothing else is set.
  QString backTarget() const;
  std::optional<OrderDetailsQuery> query() const { return query_; }
  std::optional<Order> shownOrder() const { return order_; }

  QCoro::Task<void> confirmAndUpdateStatus(QString target);
  // The map search of an address, and the dial link of a phone.
  static QUrl mapLink(const QString& addressLine);

 private:
  void showBusinessState();
  void followOrder();
  void showOrderState();
  void rebuild();
  QWidget* buildBody(const Order& order);
  QWidget* buildBottomBar(const Order& order);
  QWidget* businessCard(const Order& order, bool wholesaler);
  QWidget* addressCard(const Order& order);
  QWidget* metadataCard(const Order& order);
  QWidget* itemsCard(const Order& order);
  void onActionState(const OrderActionState& next);
  // Asks once per wholesaler whether the marketplace has approved it.
  QCoro::Task<void> loadWholesalerApproval(QString wholesalerBusinessId);
  void replaceContent(QWidget* w);
  bool isOnline() const;

  ProviderContainer& container_;
  Args args_;
  QString currentBusinessId_;
  QString currentBusinessType_;
  std::optional<OrderDetailsQuery> query_;
  std::optional<Order> order_;
  QVBoxLayout* root_;
  QWidget* content_ = nullptr;
  OrderActionState lastAction_;
  bool following_ = false;
  // The "Approved" badge shows only what the wholesaler's card says.
  QString approvalAskedFor_;
  bool wholesalerApproved_ = false;
};

}  // namespace zk
