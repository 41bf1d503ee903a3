/*
 * Works out which status actions a business may take on an order, shows them as a row of buttons
 * and runs the confirmed status changes. The rules yield a list of actions, the constructor makes
 * one button for each in the same order, and later busy or online changes only pass through
 * refresh(). The actions are fixed at construction, so an order whose status changed needs a new
 * bar. The confirming coroutine stands apart from the widget and chooses its wording and its
 * controller call by the target status.
 */
#include "features/orders/presentation/widgets/order_action_bar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/readable_ink.h"
#include "core/widgets/ui_text.h"
#include "features/orders/domain/order_statuses.h"
#include "features/orders/presentation/providers/order_action_controller.h"
#include "features/orders/presentation/widgets/order_ui.h"
#include "platform/async/generation.h"

namespace zk {

// The first rule that matches wins: a business on both sides of an order gets only the cancel
// while that is allowed, and the wholesaler's actions otherwise. Handlers are copied in even when
// empty, and such an action still gets a button.
std::vector<OrderActionBar::Action> OrderActionBar::actionsForOrder(const Order& order,
                                                                    const QString& currentBusinessId,
                                                                    const Handlers& h) {
  if (order.retailerBusinessId == currentBusinessId && OrderStatuses::canRetailerCancel(order.status))
    return {{QStringLiteral("Cancel Order"), OrderIcons::cancel, h.onCancel, true}};
  if (order.wholesalerBusinessId != currentBusinessId) return {};
  if (OrderStatuses::isTerminal(order.status)) return {};
  if (order.status == OrderStatuses::pending)
    return {{QStringLiteral("Accept"), OrderIcons::checkCircle, h.onAccept, false},
            {QStringLiteral("Reject"), OrderIcons::cancel, h.onReject, true}};
  if (OrderStatuses::isAcceptedLike(order.status))
    return {{QStringLiteral("Dispatch"), OrderIcons::shipping, h.onDispatch, false}};
  if (order.status == OrderStatuses::dispatched)
    return {{QStringLiteral("Deliver"), OrderIcons::doneAll, h.onDeliver, false}};
  return {};
}

namespace {

// Text and fill of an action's button from its label.
std::pair<QColor, std::optional<QColor>> actionColors(const QString& label, bool secondary) {
  // Matching is by substring on the untranslated label, so rewording a label can change its
  // colours. No fill means an outlined button: "Cancel Order" gives red text without a fill,
  // "Dispatch" white on dark blue.
  const QString l = label.toLower();
  if (l.contains(QLatin1String("accept"))) return {Qt::white, QColor(0x2E7D32)};
  if (l.contains(QLatin1String("reject")) || l.contains(QLatin1String("cancel"))) return {QColor(0xD32F2F), std::nullopt};
  if (l.contains(QLatin1String("dispatch"))) return {Qt::white, QColor(0x0D47A1)};
  if (l.contains(QLatin1String("deliver"))) return {Qt::white, QColor(0x2E7D32)};
  if (secondary) return {QColor(0xFF5E00), std::nullopt};
  return {Qt::white, QColor(0xFF5E00)};
}

}  // namespace

OrderActionBar::OrderActionBar(Order order, QString currentBusinessId, bool isBusy, bool isOnline, Handlers handlers,
                               QWidget* parent)
    : QWidget(parent), actions_(actionsForOrder(order, currentBusinessId, handlers)), busy_(isBusy), online_(isOnline) {
  setObjectName(QStringLiteral("orderActionBar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  // Leaving here keeps hint_ null and buttons_ empty, which refresh() copes with when setBusy() or
  // setOnline() is called later.
  if (actions_.empty()) {
    setVisible(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return;
  }
  hint_ = orderLabel(uiText("Go online to update order status."), 12, 700, QColor(0xF57C00));
  hint_->setObjectName(QStringLiteral("orderActionOfflineHint"));
  column->addWidget(hint_);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  column->addLayout(row);
  const AppThemeExtension t = appThemeTokens();
  const QColor surface = t.surface;
  // Lightness runs from 0 to 255, so a surface of #202020, at 32, counts as dark and white, at
  // 255, does not.
  const bool dark = surface.lightness() < 100;
  for (const Action& action : actions_) {
    auto [foreground, fill] = actionColors(action.label, action.isSecondary);
    // An outlined action's text stands on the card: in the dark theme, a light form of its red
    // or orange wherever that one does not read there.
    if (!fill && dark) foreground = readableInk(foreground, surface, kTextContrast);
    auto* button = new AppButton(uiText(action.label), action.onPressed, action.icon,
                                 action.isSecondary ? AppButtonVariant::secondary : AppButtonVariant::primary, busy_,
                                 false, fill.value_or(surface), foreground);
    if (action.isSecondary) button->setBorder(foreground);
    // "Cancel Order" becomes orderAction_cancelorder; the name comes from the untranslated label
    // and so stays the same in each language.
    button->setObjectName(QStringLiteral("orderAction_") + action.label.toLower().remove(QLatin1Char(' ')));
    row->addWidget(button, 1);
    // Index i must mean the same action in actions_ and buttons_, because button() and refresh()
    // pair the two by position.
    buttons_.push_back(button);
  }
  refresh();
}

// Takes the untranslated label, such as "Accept", and gives null when that action is not offered.
AppButton* OrderActionBar::button(const QString& label) const {
  for (std::size_t i = 0; i < actions_.size(); ++i)
    if (actions_[i].label == label) return buttons_[i];
  return nullptr;
}

void OrderActionBar::setBusy(bool busy) {
  busy_ = busy;
  refresh();
}

void OrderActionBar::setOnline(bool online) {
  online_ = online;
  refresh();
}

void OrderActionBar::refresh() {
  if (hint_) hint_->setVisible(!online_);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setLoading(busy_);
    // An empty handler converts to false, so its button stays disabled even when online and idle.
    buttons_[i]->setEnabled(online_ && !busy_ && static_cast<bool>(actions_[i].onPressed));
  }
}

QCoro::Task<bool> confirmStatusChange(QWidget* context, std::shared_ptr<OrderActionController> actions, Order order,
                                      QString target, QString cancelText) {
  // Made before the first suspension, so that it can tell afterwards whether `context` went while
  // the dialog was open.
  const AsyncGuard guard(context);
  QString title;
  QString message;
  QString confirm;
  if (target == OrderStatuses::accepted) {
    title = uiText("Accept order?");
    message = uiText("This will notify the retailer that the order has been accepted.");
    confirm = uiText("Accept Order");
  } else if (target == OrderStatuses::dispatched) {
    title = uiText("Mark as dispatched?");
    message = uiText("This will notify the retailer that the order has been dispatched.");
    confirm = uiText("Mark Dispatched");
  } else {
    title = uiText("Mark as delivered?");
    message = uiText("Confirm this order has been delivered.");
    confirm = uiText("Mark Delivered");
  }
  auto asking = showConfirmationDialog(context, title, message, confirm, cancelText);
  const bool yes = co_await asking;
  if (!guard || !yes) co_return false;
  if (target == OrderStatuses::accepted) {
    auto change = actions->acceptOrder(order);
    co_await change;
  } else if (target == OrderStatuses::dispatched) {
    auto change = actions->markOrderDispatched(order);
    co_await change;
  } else {
    auto change = actions->markOrderDelivered(order);
    co_await change;
  }
  // True tells that the change was confirmed and awaited; what the controller call returned is not
  // passed on.
  co_return true;
}

}  // namespace zk
