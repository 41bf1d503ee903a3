/*
 * Builds one card of the purchase history from an Order, and turns such an order back into a cart.
 * The constructor reads what it shows from the order and keeps only the callbacks, so a changed
 * order needs a new card. The texts from menuEntries are also the keys that choose compares, and
 * they tie each menu action to its callback. Reordering itself is left to the callback;
 * reorderCartFor only makes the cart and touches no widget.
 */
#include "features/orders/presentation/widgets/purchase_history_order_card.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme/theme_controller.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "features/orders/presentation/widgets/order_snapshot_cards.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

struct AvatarPair {
  QColor foreground;
  QColor background;
};

// Picks one of four fixed colour pairs from the name alone, so the same wholesaler has the same
// colours on each card.
AvatarPair avatarPairFor(const QString& name) {
  static const AvatarPair pairs[] = {{QColor(0x2E7D32), QColor(0xE8F5E9)},
                                     {QColor(0xEF6C00), QColor(0xFFF3E0)},
                                     {QColor(0xC62828), QColor(0xFFEBEE)},
                                     {QColor(0x1565C0), QColor(0xE3F2FD)}};
  const QString trimmed = name.trimmed();
  const QChar first = trimmed.isEmpty() ? QLatin1Char('A') : trimmed.at(0).toUpper();
  // The letter's code modulo 4 is the index: D is 68 and gives 0, green; A is 65 and gives 1,
  // orange. An empty name counts as A and is orange too.
  return pairs[first.unicode() % 4];
}

QString historyTime(const DateTime& t) {
  const QString text = DateTimeUtils::formatDateTime(t.toLocal().toQDateTime());
  // When formatting yields nothing, the first 16 characters of the ISO text stand in, which reach
  // to the minute; this text is made from t without the change to local time.
  return text.isEmpty() ? t.toIso8601String().left(16) : text;
}

}  // namespace

QString PurchaseHistoryOrderCard::initials(const QString& name) {
  // simplified() trims the ends and turns inner runs of white space into one space, so tabs and
  // double spaces make no empty words. "acme  traders ltd" gives AT, "Zen" gives ZE.
  const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return QStringLiteral("??");
  if (words.size() == 1) return words.front().left(2).toUpper();
  return (words.at(0).left(1) + words.at(1).left(1)).toUpper();
}

QColor PurchaseHistoryOrderCard::avatarColor(const QString& name) { return avatarPairFor(name).foreground; }

// The comparison is case-sensitive: "cash" becomes COD, but "Cash" falls through to the last line
// and becomes CASH. An empty mode gives an empty text.
QString PurchaseHistoryOrderCard::paymentModeLabel(const QString& mode) {
  if (mode == QLatin1String("upi")) return QStringLiteral("UPI");
  if (mode == QLatin1String("cash")) return QStringLiteral("COD");
  if (mode == QLatin1String("credit")) return QStringLiteral("Credit");
  if (mode == QLatin1String("bank_transfer")) return QStringLiteral("BANK TRANSFER");
  return mode.toUpper();
}

// A delivered order gets four entries, a cancelled or rejected one only View Details, and an order
// in another state View Details and Reorder. The texts stay untranslated here because choose
// matches on them; a text changed here must be changed there as well.
QStringList PurchaseHistoryOrderCard::menuEntries(const Order& order) {
  QStringList entries{QStringLiteral("View Details")};
  if (order.status == QLatin1String("delivered"))
    entries << QStringLiteral("Download Invoice") << QStringLiteral("Share Invoice");
  if (order.status != QLatin1String("cancelled") && order.status != QLatin1String("rejected"))
    entries << QStringLiteral("Reorder");
  return entries;
}

// The base class is initialised first and gets a copy of onOpen; only then is the parameter moved
// into onOpen_. A click on the card and the View Details entry thus run the same function.
PurchaseHistoryOrderCard::PurchaseHistoryOrderCard(const Order& order, std::function<void()> onOpen, Actions actions,
                                                   QWidget* parent)
    : OrderClickableCard(onOpen, parent), onOpen_(std::move(onOpen)), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("purchaseCard_") + order.orderId);
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 14, 12, 14);
  row->setSpacing(14);

  // Avatar with the badge below it.
  const AvatarPair pair = avatarPairFor(order.wholesalerBusinessName);
  auto* avatarColumn = new QVBoxLayout;
  avatarColumn->setSpacing(4);
  // The fixed square size set below turns the chip into a round avatar, since its corner radius is
  // half its height.
  auto* avatar = new OrderChip(initials(order.wholesalerBusinessName), pair.foreground, pair.background, 16);
  avatar->setObjectName(QStringLiteral("purchaseCardInitials"));
  avatar->setAlignment(Qt::AlignCenter);
  avatar->setFixedSize(48, 48);
  avatarColumn->addWidget(avatar, 0, Qt::AlignHCenter);
  const OrderStatusTone badge = orderShortBadge(order.status);
  auto* chip = new OrderChip(badge.text, badge.foreground, badge.background, 10);
  chip->setObjectName(QStringLiteral("purchaseCardBadge"));
  avatarColumn->addWidget(chip, 0, Qt::AlignHCenter);
  avatarColumn->addStretch();
  row->addLayout(avatarColumn);

  auto* info = new QVBoxLayout;
  info->setSpacing(3);
  // Wrapped: a wholesaler's name as long as a profile takes stays inside the card.
  info->addWidget(orderLabel(order.wholesalerBusinessName, 16, 700, std::nullopt, true));
  // The order's id stands in when it has no number.
  info->addWidget(orderLabel(uiText("ID: ") + order.orderNumber.value_or(order.orderId), 12, 500, t.textSecondary));
  info->addWidget(orderLabel(historyTime(order.createdAt), 12, 400, t.textSecondary));
  info->addWidget(orderLabel(order.wholesalerCity.isEmpty() ? uiText("Location N/A") : order.wholesalerCity, 12, 400,
                             t.textSecondary));
  // The stretch of 1 gives this column the spare width; the avatar, the figures and the menu
  // button get none of it.
  row->addLayout(info, 1);

  row->addWidget(makeOrderMetricColumn(uiText("Items"), QString::number(order.totalItems), t.textPrimary,
                                       uiText("units")));
  auto* total = makeOrderMetricColumn(uiText("Total"), orderMoney(order.totalAmount), t.primary,
                                      uiText(paymentModeLabel(order.paymentMode)));
  total->setObjectName(QStringLiteral("purchaseCardTotal"));
  row->addWidget(total);

  menuButton_ = new QToolButton;
  menuButton_->setObjectName(QStringLiteral("purchaseCardMenu"));
  menuButton_->setAutoRaise(true);
  menuButton_->setIcon(materialIcon(OrderIcons::moreVert, 20, t.textSecondary));
  menuButton_->setPopupMode(QToolButton::InstantPopup);
  menuButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  // setMenu does not take ownership, so the button is made the menu's parent and deletes it along
  // with itself.
  auto* menu = new QMenu(menuButton_);
  for (const QString& entry : menuEntries(order)) {
    QAction* action = menu->addAction(uiText(entry));
    action->setObjectName(entry);
    // The entry is captured by value because the list it comes from is a temporary that ends with
    // the loop. Only the shown text goes through uiText, so the key stays the same in each
    // language.
    connect(action, &QAction::triggered, this, [this, entry] { choose(entry); });
  }
  menuButton_->setMenu(menu);
  row->addWidget(menuButton_, 0, Qt::AlignTop);
}

void PurchaseHistoryOrderCard::choose(const QString& entry) {
  // The callback is copied into a local before it runs, so it stays alive even if it deletes this
  // card. An unknown entry or an unset action leaves it empty and nothing happens.
  std::function<void()> run;
  if (entry == QLatin1String("View Details")) run = onOpen_;
  else if (entry == QLatin1String("Download Invoice")) run = actions_.onDownloadInvoice;
  else if (entry == QLatin1String("Share Invoice")) run = actions_.onShareInvoice;
  else if (entry == QLatin1String("Reorder")) run = actions_.onReorder;
  if (run) run();
}

// Takes names, prices and line subtotals as the order recorded them and looks up nothing anew. An
// order without lines gives a cart with no items added and a subtotal of 0.
MarketplaceCart reorderCartFor(const Order& order, const DateTime& now) {
  MarketplaceCart cart = MarketplaceCart::empty(order.retailerOwnerUid, order.retailerBusinessId, now.toUtc());
  cart.retailerBusinessId = order.retailerBusinessId;
  cart.retailerBusinessName = order.retailerBusinessName;
  cart.wholesalerBusinessId = order.wholesalerBusinessId;
  cart.wholesalerBusinessName = order.wholesalerBusinessName;
  double subtotal = 0;
  for (const OrderItem& line : order.items) {
    MarketplaceCartItem item;
    item.productId = line.productId;
    item.wholesalerBusinessId = order.wholesalerBusinessId;
    item.productName = line.productName;
    item.barcode = line.barcode;
    item.sku = line.sku;
    item.unit = line.unit;
    item.quantity = line.quantity;
    item.sellingPrice = line.sellingPrice;
    item.subtotal = line.subtotal;
    item.imageUrl = line.imageUrl;
    cart.items.push_back(item);
    // Counts units and not lines: quantities of 3 and 5 add 8.
    cart.totalItems += line.quantity;
    // Rounding after each addition keeps small floating-point errors from piling up over many
    // lines.
    subtotal = roundMoney(subtotal + line.subtotal);
  }
  cart.subtotal = subtotal;
  cart.updatedAt = now.toUtc();
  return cart;
}

}  // namespace zk
