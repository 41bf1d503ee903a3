/*
 * Maps categories and stock states to colours, icons and words, and builds the cards and labels
 * that the inventory widgets share. Theme colours are read on each call, so a widget keeps the
 * colours it was built with unless it asks again.
 */
#include "features/inventory/presentation/widgets/inventory_visuals.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/ui_text.h"

namespace zk {

// The id is trimmed but matched with its case, so " medical " is found and "Medical" gets the
// fallback look.
CategoryLook categoryLook(const QString& categoryId) {
  const AppThemeExtension t = appThemeTokens();
  const QString id = categoryId.trimmed();
  if (id == QLatin1String("hardware")) return {0xe869, t.textPrimary};
  if (id == QLatin1String("kirana")) return {0xe8cb, QColor(0x10, 0xB9, 0x81)};
  if (id == QLatin1String("medical")) return {0xf109, QColor(0xEF, 0x44, 0x44)};
  if (id == QLatin1String("agriculture")) return {0xea79, QColor(0xF5, 0x9E, 0x0B)};
  if (id == QLatin1String("garments")) return {0xf19e, QColor(0xEC, 0x48, 0x99)};
  if (id == QLatin1String("electronics")) return {0xe1b1, QColor(0x63, 0x66, 0xF1)};
  if (id == QLatin1String("accessories")) return {0xe334, QColor(0x06, 0xB6, 0xD4)};
  if (id == QLatin1String("stationery")) return {0xe745, QColor(0x8B, 0x5C, 0xF6)};
  return {0xe574, t.textSecondary};
}

// Zero is tested first because it would also pass the low-stock test. With a minimum alert of 5, a
// stock of 0 is out, 5 is low and 6 is in stock.
StockState stockStateOf(const Product& product) {
  if (product.currentStock == 0) return StockState::outOfStock;
  if (product.currentStock <= product.minimumStockAlert) return StockState::lowStock;
  return StockState::inStock;
}

// Returns the English words; a caller that shows them passes them through uiText, as the product
// thumbnail does.
QString stockStateLabel(StockState state) {
  switch (state) {
    case StockState::outOfStock:
      return QStringLiteral("Out of Stock");
    case StockState::lowStock:
      return QStringLiteral("Low Stock");
    case StockState::inStock:
      break;
  }
  return QStringLiteral("In Stock");
}

QColor stockStateColor(StockState state) {
  const AppThemeExtension t = appThemeTokens();
  switch (state) {
    case StockState::outOfStock:
      return t.error;
    case StockState::lowStock:
      return t.warning;
    case StockState::inStock:
      break;
  }
  return t.success;
}

QFrame* makeInventoryCard(QWidget* parent, QVBoxLayout** body, int padding) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("inventoryCard"));
  card->setAttribute(Qt::WA_StyledBackground, true);
  // The selector holds the border to the card itself: a QLabel is a QFrame too, so a bare QFrame
  // rule would frame each label inside. A caller that renames the card must set the style again.
  card->setStyleSheet(QStringLiteral("QFrame#inventoryCard { background:%1; border:1px solid %2; border-radius:12px; }")
                          .arg(t.surface.name(), t.border.name()));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(padding, padding, padding, padding);
  column->setSpacing(12);
  if (body) *body = column;
  return card;
}

QLabel* makeInventoryLabel(const QString& text, int pixelSize, int weight, bool secondary, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* label = new QLabel(text, parent);
  label->setFont(AppTheme::font(pixelSize, weight));
  // The sheet leaves the font out, because a font given there would win over later setFont calls,
  // which callers use to shrink figures.
  label->setStyleSheet(QStringLiteral("color:%1; background:transparent; border:none;")
                           .arg((secondary ? t.textSecondary : t.textPrimary).name()));
  return label;
}

}  // namespace zk
