// The status actions the acting business may take on one order: cancel for
// the retailer of a pending order; accept and reject, dispatch, or deliver
// for its wholesaler. It takes no room when there is nothing to offer.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

#include "shared/models/order.h"

namespace zk {

class AppButton;
class OrderActionController;

class OrderActionBar : public QWidget {
  Q_OBJECT
 public:
  using Handler = std::function<void()>;
  struct Handlers {
    Handler onAccept;
    Handler onReject;
    Handler onDispatch;
    Handler onDeliver;
    Handler onCancel;
  };
  struct Action {
    QString label;
    char16_t icon = 0;
    Handler onPressed;
    bool isSecondary = false;
  };

  OrderActionBar(Order order, QString currentBusinessId, bool isBusy, bool isOnline, Handlers handlers,
                 QWidget* parent = nullptr);

  static std::vector<Action> actionsForOrder(const Order& order, const QString& currentBusinessId,
                                             const Handlers& handlers);
  void setBusy(bool busy);
  void setOnline(bool online);
  const std::vector<AppButton*>& buttons() const { return buttons_; }
  AppButton* button(const QString& label) const;
  QLabel* offlineHint() const { return hint_; }

 private:
  void refresh();

  std::vector<Action> actions_;
  std::vector<AppButton*> buttons_;
  QLabel* hint_ = nullptr;
  bool busy_;
  bool online_;
};

// Asks the wholesaler to confirm accepting, dispatching or delivering `order`
// (`target` is the status it leads to; any other asks about delivering) in the
// plain confirmation dialog with `cancelText`, and runs the change once it is
// confirmed. False when it was not confirmed or `context` went meanwhile.
QCoro::Task<bool> confirmStatusChange(QWidget* context, std::shared_ptr<OrderActionController> actions, Order order,
                                      QString target, QString cancelText);

}  // namespace zk
