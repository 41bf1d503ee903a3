// What the inventory screens share of their look: the colour and icon of
// each product category, the stock state of a product, and a few small
// building blocks.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>

#include "shared/models/product.h"

namespace zk {

// The icon and colour of a category id (any other id: "Other"'s).
struct CategoryLook {
  char16_t icon;
  QColor color;
};
CategoryLook categoryLook(const QString& categoryId);

// The stock state the list and its cards show.
enum class StockState { inStock, lowStock, outOfStock };
// Out of stock at 0; low from 1 up to the minimum alert; in stock above it.
StockState stockStateOf(const Product& product);
QString stockStateLabel(StockState state);
QColor stockStateColor(StockState state);

// A white card with a thin border and 12 px corners; `body` receives its column.
QFrame* makeInventoryCard(QWidget* parent, QVBoxLayout** body, int padding = 16);
// A label in the theme's primary or secondary text colour.
QLabel* makeInventoryLabel(const QString& text, int pixelSize, int weight, bool secondary, QWidget* parent);

}  // namespace zk
