/*
 * Turns an order's status and saved snapshots into small display pieces. The badge functions map a
 * status string to a text and two colours. The make functions read one snapshot each, decide
 * whether there is anything to show, and fill an OrderSnapshotCard with texts they have already
 * translated and formatted. The card lays out each row and also records its label and value, so
 * its content can be read back without searching the widgets.
 */
#include "features/orders/presentation/widgets/order_snapshot_cards.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/theme/theme_controller.h"
#include "core/widgets/ui_text.h"
#include "features/orders/domain/order_statuses.h"
#include "features/orders/presentation/widgets/order_ui.h"

namespace zk {

// Statuses are matched exactly, case included, here and in the two functions below. The colours
// are given without alpha, and QColor makes them opaque.
OrderStatusTone orderListBadge(const QString& status) {
  if (status == QLatin1String("delivered")) return {uiText("Delivered"), QColor(0x2E7D32), QColor(0xE8F5E9)};
  if (status == QLatin1String("cancelled")) return {uiText("Cancelled"), QColor(0xC53030), QColor(0xFFEBEE)};
  if (status == QLatin1String("rejected")) return {uiText("Rejected"), QColor(0x7C3AED), QColor(0xF3E8FF)};
  if (status == QLatin1String("accepted")) return {uiText("Accepted"), QColor(0x0288D1), QColor(0xE0F2FE)};
  if (status == QLatin1String("dispatched")) return {uiText("Dispatched"), QColor(0xE65100), QColor(0xFFF3E0)};
  return {uiText("Pending"), QColor(0xD97706), QColor(0xFFF7ED)};
}

// Coarser than the list badge: accepted, packed, dispatched, pending and unknown statuses all read
// "PROC".
OrderStatusTone orderShortBadge(const QString& status) {
  if (status == QLatin1String("delivered")) return {uiText("DELIV"), QColor(0x2E7D32), QColor(0xE8F5E9)};
  if (status == QLatin1String("cancelled")) return {uiText("CANCL"), QColor(0xC53030), QColor(0xFFEBEE)};
  if (status == QLatin1String("rejected")) return {uiText("RETRN"), QColor(0x7C3AED), QColor(0xF3E8FF)};
  return {uiText("PROC"), QColor(0xD97706), QColor(0xFFF7ED)};
}

// The label comes from OrderStatuses and only the colours are chosen here. Unlike in the list
// badge, packed has its own case, and cancelled and rejected share one red.
OrderStatusTone orderDetailsChip(const QString& status) {
  const QString label = uiText(OrderStatuses::getStatusLabel(status));
  if (status == QLatin1String("pending") || status == QLatin1String("accepted") || status == QLatin1String("packed"))
    return {label, QColor(0xCA5B00), QColor(0xFFF0E0)};
  if (status == QLatin1String("dispatched")) return {label, QColor(0x002EC7), QColor(0xE8EFFF)};
  if (status == QLatin1String("delivered")) return {label, QColor(0x107B40), QColor(0xE2F6EA)};
  if (status == QLatin1String("cancelled") || status == QLatin1String("rejected"))
    return {label, QColor(0xD61C1C), QColor(0xFFF0F0)};
  // A status with no case above keeps its label and gets neutral theme colours.
  const AppThemeExtension t = appThemeTokens();
  return {label, t.textSecondary, t.surfaceVariant};
}

OrderSnapshotCard::OrderSnapshotCard(const QString& title, char16_t icon, QColor iconColor, QWidget* parent)
    : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new OrderCardFrame(this);
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  // An icon of 0 means none, and the title then starts at the left edge.
  if (icon) head->addWidget(orderIcon(icon, 20, iconColor));
  head->addWidget(orderLabel(title, 16, 700));
  head->addStretch();
  column->addLayout(head);
  // A layout of its own below the title; rows, blocks and dividers are appended here and so appear
  // in the order of the calls.
  rows_ = new QVBoxLayout;
  rows_->setSpacing(6);
  column->addLayout(rows_);
}

// The label and value are shown as passed, so callers translate and format them first. Emphasis
// enlarges both, as for the grand total.
void OrderSnapshotCard::addRow(const QString& label, const QString& value, std::optional<QColor> valueColor,
                               bool emphasised) {
  auto* row = new QHBoxLayout;
  const AppThemeExtension t = appThemeTokens();
  row->addWidget(orderLabel(label, emphasised ? 16 : 13, emphasised ? 700 : 400,
                            emphasised ? t.textPrimary : t.textSecondary));
  row->addStretch();
  auto* v = orderLabel(value, emphasised ? 18 : 13, emphasised ? 800 : 600, valueColor);
  v->setObjectName(QStringLiteral("snapshotValue"));
  row->addWidget(v);
  rows_->addLayout(row);
  // Kept in step with the layout by hand: a new kind of row must be recorded here too, or
  // rowValue() and rowLabels() will not know it.
  values_.emplace_back(label, value);
}

void OrderSnapshotCard::addBlock(const QString& label, const QString& text) {
  rows_->addWidget(orderLabel(label, 13, 700));
  rows_->addWidget(orderLabel(text, 13, 400, appThemeTokens().textSecondary, true));
  values_.emplace_back(label, text);
}

// Purely visual and not recorded, so rowLabels() skips it.
void OrderSnapshotCard::addDivider() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(appThemeTokens().divider.name()));
  rows_->addWidget(line);
}

// Returns the first match. If an extra charge is itself named "Delivery charge", the lookup finds
// the real delivery row, which is added earlier. Labels are compared as displayed, that is,
// translated.
std::optional<QString> OrderSnapshotCard::rowValue(const QString& label) const {
  for (const auto& [l, v] : values_)
    if (l == label) return v;
  return std::nullopt;
}

QStringList OrderSnapshotCard::rowLabels() const {
  QStringList out;
  for (const auto& [l, v] : values_) out << l;
  return out;
}

OrderSnapshotCard* makeOrderDeliverySummaryCard(const Order& order, QWidget* parent) {
  // With a marketplace snapshot the card appears even at a charge of zero; without one, only a
  // charge above zero brings it up. Callers must expect null.
  if (!order.hasMarketplaceSnapshot() && !(order.deliveryCharge > 0)) return nullptr;
  const OrderDeliverySnapshot d = order.deliverySnapshot();
  auto* card = new OrderSnapshotCard(uiText("Delivery"), OrderIcons::shipping, appThemeTokens().primary, parent);
  card->setObjectName(QStringLiteral("orderDeliverySummaryCard"));
  card->addRow(uiText("Selected type"), uiText(d.label));
  card->addRow(uiText("Delivery charge"), orderMoney(d.deliveryCharge));
  return card;
}

OrderSnapshotCard* makeOrderCouponSummaryCard(const Order& order, QWidget* parent) {
  const OrderCouponSnapshot c = order.couponSnapshot();
  if (!c.applied) return nullptr;
  auto* card = new OrderSnapshotCard(uiText("Coupon"), OrderIcons::localOffer, QColor(0x2E7D32), parent);
  card->setObjectName(QStringLiteral("orderCouponSummaryCard"));
  // The code may be absent or blank, and the row is then left out; the discount row below is added
  // for every applied coupon.
  if (c.code && !c.code->trimmed().isEmpty()) card->addRow(uiText("Code"), c.code->trimmed());
  if (!c.title.trimmed().isEmpty()) card->addRow(uiText("Title"), c.title.trimmed());
  // The minus sign is put before the formatted amount, so the discount is held as a positive
  // number.
  card->addRow(uiText("Saved discount"), QStringLiteral("-") + orderMoney(c.discountAmount), QColor(0x2E7D32));
  return card;
}

// Has no empty case and always returns a card.
OrderSnapshotCard* makeOrderPriceBreakdownView(const Order& order, QWidget* parent) {
  const OrderPricingSnapshot p = order.pricingSnapshot();
  const bool m = order.hasMarketplaceSnapshot();
  auto* card = new OrderSnapshotCard(uiText("Price Breakdown"), 0, QColor(), parent);
  card->setObjectName(QStringLiteral("orderPriceBreakdownView"));
  card->addDivider();
  card->addRow(uiText("Items total"), orderMoney(p.subtotal));
  card->addRow(uiText("Delivery charge"), orderMoney(p.deliveryCharge));
  // With a marketplace snapshot, packing and other charges are listed even at zero. Without one,
  // packing 0 and other charge 20 give only the other charge's row.
  if (m || p.packingCharge > 0) card->addRow(uiText("Packing charge"), orderMoney(p.packingCharge));
  if (m || p.otherCharge > 0)
    card->addRow(p.otherChargeName.trimmed().isEmpty() ? uiText("Other charge") : p.otherChargeName.trimmed(),
                 orderMoney(p.otherCharge));
  // Read from the order itself, unlike the other amounts, which come from the pricing snapshot.
  if (order.discount > 0)
    card->addRow(uiText("Discount"), QStringLiteral("-") + orderMoney(order.discount), QColor(0x2E7D32));
  card->addRow(uiText("GST/tax"), orderMoney(p.gstAmount));
  card->addDivider();
  // The saved total is shown as stored, not added up from the rows above.
  card->addRow(uiText("Grand total"), orderMoney(p.grandTotal), QColor(0x0D47A1), true);
  return card;
}

OrderSnapshotCard* makeOrderTermsSnapshotCard(const Order& order, QWidget* parent) {
  const OrderTermsSnapshot t = order.termsSnapshot();
  // Acceptance alone is enough for a card: accepted with no texts gives the single row "Accepted:
  // Yes", and texts without acceptance give "No" followed by their blocks.
  if (!t.hasAnyText() && !t.accepted) return nullptr;
  auto* card = new OrderSnapshotCard(uiText("Saved Terms"), 0, QColor(), parent);
  card->setObjectName(QStringLiteral("orderTermsSnapshotCard"));
  card->addRow(uiText("Accepted"), t.accepted ? uiText("Yes") : uiText("No"));
  // The labels stay in English here and are translated in the loop; the array order is the display
  // order.
  const std::pair<const char*, QString> blocks[] = {{"Order terms", t.orderTerms},
                                                    {"Delivery note", t.deliveryNote},
                                                    {"Payment note", t.paymentNote},
                                                    {"Return policy", t.returnPolicyNote}};
  for (const auto& [label, text] : blocks)
    if (!text.trimmed().isEmpty()) card->addBlock(uiText(label), text.trimmed());
  return card;
}

QWidget* makeOrderMetricColumn(const QString& label, const QString& value, const QColor& valueColor,
                               const QString& caption, QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  const QColor secondary = appThemeTokens().textSecondary;
  column->addWidget(orderLabel(label, 11, 500, secondary));
  column->addWidget(orderLabel(value, 16, 800, valueColor));
  column->addWidget(orderLabel(caption, 11, 500, secondary));
  return w;
}

}  // namespace zk
