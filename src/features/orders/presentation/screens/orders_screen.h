// A business's orders for one side of the trade: the orders a retailer
// placed, the orders a wholesaler received, or the business's own side. A
// header, counters to show or hide, a search with a sort, status tabs, the
// cards of the current page of six with the wholesaler's actions, and the
// page footer.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/orders/presentation/providers/order_action_controller.h"
#include "features/orders/presentation/providers/orders_controller.h"
#include "platform/state/provider_container.h"

namespace zk {

class AppButton;
class OrderListBody;

class OrdersScreen : public QWidget {
  Q_OBJECT
 public:
  struct Inputs {
    std::optional<QString> viewType;  // none: the business's own side
    std::optional<QString> status;
    QString title = QStringLiteral("Orders");
    QString subtitle = QStringLiteral("Manage and track all your orders");
  };

  OrdersScreen(ProviderContainer& container, Inputs inputs, QWidget* parent = nullptr);
  ~OrdersScreen() override;

  int currentPage() const { return page_; }
  OrdersSort sort() const { return sort_; }
  bool countersShown() const { return countersShown_; }
  QLineEdit* searchField() const;
  // The orders of the current page, sorted, in card order.
  std::vector<Order> pageOrders() const;

  QCoro::Task<void> goToPage(int page);
  void setSort(OrdersSort sort);
  QCoro::Task<void> openSortSheet();

 private:
  std::shared_ptr<OrdersController> controller() const;
  void buildForBusiness();
  void rebuildList();
  QWidget* buildCard(const Order& order, bool isDraft, const QString& viewType, bool online, bool busy);
  QCoro::Task<void> applyInputs();
  QCoro::Task<void> runAction(Order order, QString target);
  QCoro::Task<void> deleteDraft(QString orderId);
  QCoro::Task<void> openMarketplace();
  void onActionState(const OrderActionState& next);
  void showBusinessState();

  ProviderContainer& container_;
  Inputs inputs_;
  int page_ = 1;
  OrdersSort sort_ = OrdersSort::recent;
  bool countersShown_ = false;
  QVBoxLayout* root_;
  QWidget* content_ = nullptr;
  QPointer<OrderListBody> body_;
  OrderActionState lastAction_;
  bool bodyBuilt_ = false;
};

}  // namespace zk
