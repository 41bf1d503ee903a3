// One order of the purchase history: the wholesaler's initials with a short
// status badge, its name, number, time and city, the items and the total, and
// a menu to open the order, get its invoice or order it again.
#pragma once

#include <QColor>
#include <QString>

#include <functional>

#include "features/orders/presentation/widgets/order_ui.h"
#include "shared/models/marketplace_cart.h"
#include "shared/models/order.h"

class QToolButton;

namespace zk {

class PurchaseHistoryOrderCard : public OrderClickableCard {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void()> onDownloadInvoice;
    std::function<void()> onShareInvoice;
    std::function<void()> onReorder;
  };

  PurchaseHistoryOrderCard(const Order& order, std::function<void()> onOpen, Actions actions,
                           QWidget* parent = nullptr);

  // The menu's entries for this order, in their order.
  static QStringList menuEntries(const Order& order);
  // "??" for an empty name, the first two letters of one word, else the
  // first letters of the first two words; upper case.
  static QString initials(const QString& name);
  // Green, orange, red or blue by the first letter of the name.
  static QColor avatarColor(const QString& name);
  static QString paymentModeLabel(const QString& mode);

  QToolButton* menuButton() const { return menuButton_; }
  void choose(const QString& entry);

 private:
  std::function<void()> onOpen_;
  Actions actions_;
  QToolButton* menuButton_;
};

// The marketplace cart that orders the same lines again from the order's
// wholesaler, for the order's retailer.
MarketplaceCart reorderCartFor(const Order& order, const DateTime& now);

}  // namespace zk
