// What the inventory screens share of their look: the icons they draw, the
// colour and icon of each product category, the stock state of a product,
// and a few small building blocks.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>

#include "shared/models/product.h"

namespace zk {

namespace InventoryIcons {
inline constexpr char16_t inventory = 0xe1a1;
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t visibilityOff = 0xe8f5;
inline constexpr char16_t sort = 0xe164;
inline constexpr char16_t moreVert = 0xe5d4;
inline constexpr char16_t deleteIcon = 0xe872;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t view = 0xe8f4;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t tag = 0xe892;
inline constexpr char16_t qrCode = 0xef6b;
inline constexpr char16_t shield = 0xe9e0;
inline constexpr char16_t scanner = 0xf206;
inline constexpr char16_t camera = 0xe3b0;
inline constexpr char16_t percent = 0xeb58;
inline constexpr char16_t layers = 0xe53b;
inline constexpr char16_t ruler = 0xe41c;
inline constexpr char16_t lock = 0xe897;
inline constexpr char16_t info = 0xe88f;
inline constexpr char16_t upload = 0xe2c3;
inline constexpr char16_t imageNotSupported = 0xf116;
inline constexpr char16_t outgoing = 0xe15d;  // remove_circle_outline
inline constexpr char16_t incoming = 0xe148;  // add_circle_outline
inline constexpr char16_t addStock = 0xe146;   // add_box
inline constexpr char16_t history = 0xe889;
inline constexpr char16_t expandMore = 0xe313;
inline constexpr char16_t expandLess = 0xe316;
inline constexpr char16_t warning = 0xe002;
inline constexpr char16_t error = 0xe000;
inline constexpr char16_t priority = 0xe645;  // priority_high
inline constexpr char16_t lowStock = 0xe8e3;  // trending_down
inline constexpr char16_t outOfStock = 0xe14b;  // block
inline constexpr char16_t wallet = 0xe850;
inline constexpr char16_t units = 0xe8d0;  // shopping_cart
inline constexpr char16_t notes = 0xe873;
}  // namespace InventoryIcons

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
