// The order's way from placed to delivered (or to cancelled or rejected):
// four nodes across a card, joined by a connector in three segments.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

#include "shared/models/order.h"

namespace zk {

class OrderTimeline : public QWidget {
  Q_OBJECT
 public:
  struct Node {
    QString label;
    QColor color;
    char16_t icon = 0;
    bool current = false;
    bool completed = false;
    QString time;  // "-" without a time; date and time on two lines
  };
  enum class Segment { reached, waiting, dashed };
  struct Connector {
    QColor color;
    bool dashed = false;
  };

  explicit OrderTimeline(const Order& order, QWidget* parent = nullptr);

  static std::vector<Node> nodesFor(const Order& order);
  static std::vector<Connector> connectorsFor(const Order& order);
  // floor(width / 7) dashes for a finite width above 0.
  static int dashCount(double width);
  const std::vector<Node>& nodes() const { return nodes_; }

  QSize sizeHint() const override { return {600, 132}; }
  QSize minimumSizeHint() const override { return {320, 132}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<Node> nodes_;
  std::vector<Connector> connectors_;
};

}  // namespace zk
