// The four statistics of the inventory list in a row that scrolls sideways:
// products, low stock, out of stock and the stock's value.
#pragma once

#include <QLabel>
#include <QScrollArea>

#include <array>
#include <cstdint>

namespace zk {

struct InventoryStatsFigures {
  std::int64_t totalProducts = 0;
  std::int64_t lowStock = 0;
  std::int64_t outOfStock = 0;
  double totalValue = 0.0;
};

class InventoryStatsCards : public QScrollArea {
  Q_OBJECT
 public:
  explicit InventoryStatsCards(QWidget* parent = nullptr);

  // While loading every value and tooltip reads "-".
  void setFigures(const InventoryStatsFigures& figures, bool loading);
  QLabel* valueLabel(int index) const { return values_[static_cast<std::size_t>(index)]; }
  // (available width - 24) / 4, but at least 108.
  static int cardWidthFor(int availableWidth);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::array<QWidget*, 4> cards_{};
  std::array<QLabel*, 4> values_{};
};

}  // namespace zk
