/*
 * Lays out one product as a row of thumbnail, texts, two figures and a menu, all built in the
 * constructor from its own copy of the product. The stock state is worked out once there and
 * drives both the badge and the colour of the stock figure. Later resizes only refit the name and
 * the codes line. A click on the card and the menu's view entry share one callback, while edit and
 * delete are reached through the menu alone.
 */
#include "features/inventory/presentation/widgets/product_card.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/constants/product_units.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"
#include "features/inventory/presentation/widgets/inventory_visuals.h"
#include "shared/models/product_categories.h"

namespace zk {

namespace {

// A missing text and one of blanks only both give "N/A"; any other text comes back trimmed.
QString orNotAvailable(const std::optional<QString>& text) {
  const QString trimmed = text.value_or(QString()).trimmed();
  return trimmed.isEmpty() ? QStringLiteral("N/A") : trimmed;
}

// The product's picture with its stock badge drawn over it: a green check
// when in stock, the state's words across the top otherwise.
class ProductThumbnail : public StoredImage {
 public:
  // The state is fixed for the thumbnail's life, but its colour is looked up at each paint and so
  // follows the theme.
  ProductThumbnail(std::shared_ptr<NetworkImageCache> images, StockState state, QWidget* parent)
      : StoredImage(std::move(images), MaterialIcons::inventory2, parent), state_(state) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The picture has to be painted first, or it would cover the badge.
    StoredImage::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = stockStateColor(state_);
    if (state_ == StockState::inStock) {
      // On the card's 58 px thumbnail the dot spans 41 to 57, which leaves 1 px at the right and
      // top edges for its white outline.
      const QRectF dot(width() - 17, 1, 16, 16);
      p.setPen(QPen(Qt::white, 1.5));
      p.setBrush(color);
      p.drawEllipse(dot);
      paintMaterialIcon(p, dot, MaterialIcons::check, Qt::white, 11);
      return;
    }
    QPainterPath top;
    top.addRoundedRect(QRectF(0, 0, width(), 14), 6, 6);
    // A tenth of the state colour mixed with nine tenths white: a channel of 0.5 becomes 0.95. The
    // band is opaque, so the words stay readable over any picture.
    p.fillPath(top, QColor::fromRgbF(color.redF() * 0.1 + 0.9, color.greenF() * 0.1 + 0.9, color.blueF() * 0.1 + 0.9));
    p.setPen(color);
    p.setFont(AppTheme::font(8, 800));
    p.drawText(QRectF(0, 0, width(), 14), Qt::AlignCenter, uiText(stockStateLabel(state_)).toUpper());
  }

 private:
  StockState state_;
};

// A caption, a one-line value scaled down to fit, and a line under it.
QWidget* figureColumn(const QString& caption, const QString& value, const QColor& valueColor, const QString& under,
                      const QString& tooltip, const QString& objectName, QLabel** valueLabel, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(objectName);
  box->setFixedWidth(86);
  box->setToolTip(tooltip);
  box->setAttribute(Qt::WA_StyledBackground, true);
  // The selector keeps the rule on the box; without it the style would pass on to the labels
  // inside.
  box->setStyleSheet(QStringLiteral("QWidget#%1 { background:transparent; }").arg(objectName));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(makeInventoryLabel(caption, 11, 500, true, box), 0, Qt::AlignRight);
  auto* label = makeInventoryLabel(value, 15, 700, false, box);
  // The fixed height keeps the line below in place when a long value is set in a smaller font.
  label->setFixedHeight(17);
  // This replaces the whole sheet set by makeInventoryLabel, so the transparent background has to
  // be given again.
  label->setStyleSheet(QStringLiteral("color:%1; background:transparent;").arg(valueColor.name()));
  // The value is measured against 84 px, just inside the 86 px box, and shrinks from 15 px to no
  // less than 9.
  QFont font = AppTheme::font(15, 700);
  while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(value) > 84) font.setPixelSize(font.pixelSize() - 1);
  label->setFont(font);
  column->addWidget(label, 0, Qt::AlignRight);
  column->addWidget(makeInventoryLabel(under, 11, 400, true, box), 0, Qt::AlignRight);
  if (valueLabel) *valueLabel = label;
  return box;
}

}  // namespace

// At a width of 429 only the brand is shown; at 430 the SKU comes before it. The constructor and
// each resize both use this, so the text follows the card's current width.
QString ProductCard::codesLine(const Product& product, int cardWidth) {
  const QString brand = uiText("Brand: ") + orNotAvailable(product.brand);
  if (cardWidth < kWideCardWidth) return brand;
  return uiText("SKU: ") + orNotAvailable(product.sku) + QStringLiteral(" | ") + brand;
}

ProductCard::ProductCard(Product product, std::shared_ptr<NetworkImageCache> images, std::function<void()> onOpen,
                         std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), product_(std::move(product)), onOpen_(std::move(onOpen)) {
  // The parameter has been moved from by now, so everything from here on reads product_.
  setObjectName(QStringLiteral("productCard_") + product_.productId);
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(84);
  const AppThemeExtension t = appThemeTokens();
  // Nothing recomputes this later and the class has no setter for the product, so changed stock
  // needs a new card.
  const StockState state = stockStateOf(product_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 12, 8, 12);
  row->setSpacing(12);

  auto* thumb = new ProductThumbnail(std::move(images), state, this);
  thumb->setFixedSize(58, 58);
  thumb->setCornerRadius(10);
  thumb->setSource(product_.imageUrl.value_or(QString()).trimmed());
  row->addWidget(thumb, 0, Qt::AlignVCenter);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  name_ = makeInventoryLabel(product_.name, 15, 700, false, this);
  name_->setObjectName(QStringLiteral("productCardName"));
  name_->setMinimumWidth(40);
  // A label normally asks for the full width of its text. Ignoring that hint lets the row's
  // stretch set the width, so a long name cannot push the figures and the menu out of the card.
  name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  texts->addWidget(name_);
  codes_ = makeInventoryLabel(codesLine(product_, width()), 12, 400, true, this);
  codes_->setObjectName(QStringLiteral("productCardCodes"));
  codes_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  texts->addWidget(codes_);
  auto* category =
      makeInventoryLabel(uiText("Category: ") + uiText(ProductCategories::labelFor(product_.category)), 12, 400, true, this);
  category->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  texts->addWidget(category);
  row->addLayout(texts, 1);

  const QString unitLabel = uiText(ProductUnits::labelFor(product_.unit));
  // Low and out of stock both colour the figure as an error, while the badge shows low stock in
  // the warning colour.
  const bool alarming = state != StockState::inStock;
  row->addWidget(figureColumn(uiText("Stock"), CurrencyUtils::formatStatsCount(product_.currentStock),
                              alarming ? t.error : t.textPrimary, unitLabel,
                              CurrencyUtils::formatFullCount(product_.currentStock) + QLatin1Char(' ') + unitLabel,
                              QStringLiteral("productCardStock"), &stock_, this));
  row->addWidget(figureColumn(uiText("Price"), CurrencyUtils::formatStatsAmount(product_.sellingPrice), t.textPrimary,
                              uiText("per unit"), CurrencyUtils::formatFull(product_.sellingPrice),
                              QStringLiteral("productCardPrice"), nullptr, this));

  menuButton_ = new QToolButton(this);
  menuButton_->setObjectName(QStringLiteral("productCardMenu"));
  menuButton_->setIcon(materialIcon(MaterialIcons::moreVert, 20, t.textSecondary));
  menuButton_->setAutoRaise(true);
  menuButton_->setPopupMode(QToolButton::InstantPopup);
  menuButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  // setMenu does not take ownership, so the button is made the menu's parent and deletes it.
  menu_ = new QMenu(menuButton_);
  QAction* viewAction = menu_->addAction(materialIcon(MaterialIcons::visibility, 18, t.textPrimary), uiText("View Details"));
  viewAction->setObjectName(QStringLiteral("productMenuView"));
  connect(viewAction, &QAction::triggered, this, [this] {
    if (onOpen_) onOpen_();
  });
  QAction* editAction = menu_->addAction(materialIcon(MaterialIcons::edit, 18, t.textPrimary), uiText("Edit Product"));
  editAction->setObjectName(QStringLiteral("productMenuEdit"));
  // The callback is copied into the handler because nothing else needs it; onOpen_ is a member
  // since mouseReleaseEvent calls it too. With the card as context, the connection ends when the
  // card is destroyed.
  connect(editAction, &QAction::triggered, this, [onEdit] {
    if (onEdit) onEdit();
  });
  QAction* deleteAction = menu_->addAction(materialIcon(MaterialIcons::deleteIcon, 18, t.error), uiText("Delete"));
  deleteAction->setObjectName(QStringLiteral("productMenuDelete"));
  connect(deleteAction, &QAction::triggered, this, [onDelete] {
    if (onDelete) onDelete();
  });
  menuButton_->setMenu(menu_);
  row->addWidget(menuButton_, 0, Qt::AlignVCenter);
}

void ProductCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  codes_->setText(codesLine(product_, width()));
  // The name is shortened from the product's full name, not from the label's present text, so that
  // letters cut off in a narrow card come back when it widens.
  name_->setText(name_->fontMetrics().elidedText(product_.name, Qt::ElideRight, std::max(40, name_->width())));
}

void ProductCard::mouseReleaseEvent(QMouseEvent* event) {
  // Opening waits for the release inside the card, so a press dragged off it does nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onOpen_) onOpen_();
  QWidget::mouseReleaseEvent(event);
}

void ProductCard::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The half-pixel inset centres the 1 px outline on whole pixels; on the bare edge half of it
  // would be cut off.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  p.fillPath(path, t.surface);
  p.setPen(QPen(t.border, 1));
  p.drawPath(path);
}

}  // namespace zk
