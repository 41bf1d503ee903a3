// What an order saved when it was placed, each in its own card (delivery,
// coupon, prices, terms), and the status marks the order screens use. A card
// with nothing to show takes no room.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "shared/models/order.h"

class QVBoxLayout;

namespace zk {

struct OrderStatusTone {
  QString text;
  QColor foreground;
  QColor background;
};

// The list card's badge: "Delivered", "Cancelled", "Rejected", "Accepted",
// "Dispatched", and "Pending" for every other status (packed included).
OrderStatusTone orderListBadge(const QString& status);
// The purchase history's short badge: "DELIV", "CANCL", "RETRN", "PROC".
OrderStatusTone orderShortBadge(const QString& status);
// The details screen's status chip, labelled by the status rules.
OrderStatusTone orderDetailsChip(const QString& status);

// A card holding the rows of one saved part of the order.
class OrderSnapshotCard : public QWidget {
  Q_OBJECT
 public:
  OrderSnapshotCard(const QString& title, char16_t icon, QColor iconColor, QWidget* parent = nullptr);
  void addRow(const QString& label, const QString& value, std::optional<QColor> valueColor = std::nullopt,
              bool emphasised = false);
  void addBlock(const QString& label, const QString& text);
  void addDivider();
  // The value shown on the row with this label, or nothing.
  std::optional<QString> rowValue(const QString& label) const;
  QStringList rowLabels() const;

 private:
  QVBoxLayout* rows_;
  std::vector<std::pair<QString, QString>> values_;
};

// Each returns null when the order has nothing for it.
OrderSnapshotCard* makeOrderDeliverySummaryCard(const Order& order, QWidget* parent = nullptr);
OrderSnapshotCard* makeOrderCouponSummaryCard(const Order& order, QWidget* parent = nullptr);
OrderSnapshotCard* makeOrderPriceBreakdownView(const Order& order, QWidget* parent = nullptr);
OrderSnapshotCard* makeOrderTermsSnapshotCard(const Order& order, QWidget* parent = nullptr);

// Three one-line texts: a label, a bold value in its colour, and a caption.
QWidget* makeOrderMetricColumn(const QString& label, const QString& value, const QColor& valueColor,
                               const QString& caption, QWidget* parent = nullptr);

}  // namespace zk
