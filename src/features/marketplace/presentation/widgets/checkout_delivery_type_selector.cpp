/*
 * Builds the delivery choice in one pass: the constructor makes two self-painted button tiles,
 * puts them in an area that arranges them by its own width, and keeps no pointer to them. A tap
 * runs the tile's handler, which passes that tile's delivery type to onChanged. The mark does not
 * move by itself, since a tile's selection is fixed when it is built; the owner has to build a new
 * selector with the new type.
 */
#include "features/marketplace/presentation/widgets/checkout_delivery_type_selector.h"
#include "features/marketplace/presentation/widgets/marketplace_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"

namespace zk {

namespace {

constexpr char16_t kDeliveryStorefront = 0xea12;
constexpr char16_t kDeliveryLorry = 0xe558;
// Both sizes are used twice, for the row's left margin and for painting the radio mark, so that
// the mark and the contents cannot drift apart.
constexpr int kDeliveryRadio = 18;
constexpr int kDeliveryPad = 14;


// One choice: a radio mark, the icon, the title above the subtitle. A tap
// reaches the owner only while the tile is enabled (a disabled button takes no clicks).
class DeliveryOptionTile : public QAbstractButton {
 public:
  DeliveryOptionTile(char16_t icon, const QString& title, const QString& subtitle, bool enabled, bool selected,
                     std::function<void()> onTap)
      : selected_(selected) {
    setEnabled(enabled);
    // Lets code outside read the selection by name; the painting itself uses selected_.
    setProperty("selected", selected);
    // A checkable button would flip its own state on a tap, while here the choice belongs to the
    // owner.
    setCheckable(false);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const AppThemeExtension t = appThemeTokens();
    const QColor faded = withOpacity(t.textSecondary, 0.5);
    auto* row = new QHBoxLayout(this);
    // The left margin leaves room for the painted radio mark, which is no widget of the layout: 14
    // + 18 + 10 = 42, so the icon starts 10 to the right of the mark.
    row->setContentsMargins(kDeliveryPad + kDeliveryRadio + 10, 12, kDeliveryPad, 12);
    row->setSpacing(10);
    auto* mark = new IconLabel(icon, 22, enabled ? (selected ? t.primary : t.textSecondary) : faded);
    mark->setObjectName(QStringLiteral("deliveryOptionIcon"));
    row->addWidget(mark, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* head = marketplaceLabel(title, 14, true, enabled ? t.textPrimary : faded);
    head->setObjectName(QStringLiteral("deliveryOptionTitle"));
    texts->addWidget(head);
    auto* sub = marketplaceLabel(subtitle, 12, false, enabled ? t.textSecondary : faded);
    sub->setObjectName(QStringLiteral("deliveryOptionSubtitle"));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
      if (onTap) onTap();
    });
  }

  // The size answers come straight from the row layout, so a tile grows in height when a text
  // wraps. The constructor always sets that layout, so it is not tested for null.
  QSize sizeHint() const override { return layout()->sizeHint(); }
  QSize minimumSizeHint() const override { return layout()->minimumSize(); }
  bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
  int heightForWidth(int w) const override { return layout()->totalHeightForWidth(w); }

 protected:
  // QAbstractButton draws nothing of its own, so the box and the radio mark are painted here; the
  // icon and texts are child widgets and appear on top.
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isEnabled();
    // A selected tile that is disabled gets the faded look, not the highlight.
    const bool chosen = selected_ && on;
    const double stroke = chosen ? 1.5 : 1.0;
    // A line is drawn centred on its path, so the box is drawn in by half the stroke, 0.75 on each
    // side for a stroke of 1.5. Otherwise the outer half would be cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    if (chosen) p.fillPath(path, withOpacity(t.primary, 0.08));
    else if (!on) p.fillPath(path, withOpacity(t.surfaceVariant, 0.5));
    p.setPen(QPen(chosen ? t.primary : (on ? t.border : withOpacity(t.border, 0.6)), stroke));
    p.drawPath(path);
    // The radio mark, filled in the middle when chosen.
    const QRectF radio(kDeliveryPad, (height() - kDeliveryRadio) / 2.0, kDeliveryRadio, kDeliveryRadio);
    const QColor ring = chosen ? t.primary : (on ? t.textSecondary : withOpacity(t.textSecondary, 0.4));
    p.setPen(QPen(ring, 2));
    p.setBrush(Qt::NoBrush);
    // Drawn in by 1 for the pen of 2, the ring stays within its square of 18. The dot below is
    // drawn in by 5, which leaves it 8 wide.
    p.drawEllipse(radio.adjusted(1, 1, -1, -1));
    // This asks for the selection alone, so a selected tile keeps its dot, in the faded colour,
    // even when disabled.
    if (selected_) {
      p.setPen(Qt::NoPen);
      p.setBrush(ring);
      p.drawEllipse(radio.adjusted(5, 5, -5, -5));
    }
  }

 private:
  bool selected_;
};

// The tiles' own row: side by side with a gap of 12 from the mark on, stacked with 8 below it.
class DeliveryTilesArea : public QWidget {
 public:
  // Starts stacked; the first resize event picks the direction that fits the real width.
  DeliveryTilesArea() {
    box_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(8);
  }
  // The equal stretch gives both tiles the same share of the row.
  void add(QWidget* tile) { box_->addWidget(tile, 1); }

 protected:
  // Measures this area and not the whole card, whose margins are already taken off: 519 stacks the
  // tiles, 520 sets them side by side. Direction and gap are touched only when that limit is
  // crossed, so other resizes cause no extra layout work.
  void resizeEvent(QResizeEvent* e) override {
    const bool side = CheckoutDeliveryTypeSelector::tilesSideBySide(e->size().width());
    const auto direction = side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (box_->direction() != direction) {
      box_->setDirection(direction);
      box_->setSpacing(side ? 12 : 8);
    }
    QWidget::resizeEvent(e);
  }

 private:
  QBoxLayout* box_;
};

}  // namespace

QString CheckoutDeliveryTypeSelector::deliverySubtitle(
    const MarketplaceSettings& settings, const std::optional<MarketplaceOrderCalculationResult>& calculationResult,
    const QString& currencyCode) {
  if (!settings.supportsDelivery()) return uiText("Delivery not offered");
  // A calculated charge wins even when it is 0: with a fixed charge of 50 and a calculated 0 the
  // tile says "Free delivery".
  const double charge = calculationResult ? calculationResult->deliveryCharge : settings.fixedDeliveryCharge;
  if (charge > 0) return CurrencyUtils::format(charge, currencyCode) + uiText(" delivery charge");
  return uiText("Free delivery");
}

// The onChanged handler must hold a function, since the tiles call it without testing it. Each
// tile keeps its own copy.
CheckoutDeliveryTypeSelector::CheckoutDeliveryTypeSelector(
    const MarketplaceSettings& settings, const QString& selectedDeliveryType,
    const std::optional<MarketplaceOrderCalculationResult>& calculationResult, const QString& currencyCode,
    std::function<void(const QString&)> onChanged, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("deliveryTypeSelector"));
  const AppThemeExtension t = appThemeTokens();
  setStyleSheet(QStringLiteral("QFrame#deliveryTypeSelector { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(t.surface.name(), t.border.name()));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(12);
  col->addWidget(marketplaceLabel(uiText("Delivery Type"), 16, true, t.textPrimary));
  auto* tiles = new DeliveryTilesArea;
  tiles->setObjectName(QStringLiteral("deliveryTypeTiles"));
  const QString pickup = MarketplaceDeliveryTypes::selfPickup;
  const QString delivery = MarketplaceDeliveryTypes::delivery;
  // The mark is set by comparing type codes, so a type that is neither of the two leaves both
  // tiles unmarked. Tapping the tile already selected calls onChanged again with the same type.
  auto* pickupTile = new DeliveryOptionTile(kDeliveryStorefront, uiText("Self Pickup"), uiText("Pick up from wholesaler"),
                                            settings.supportsSelfPickup(), selectedDeliveryType == pickup,
                                            [onChanged, pickup] { onChanged(pickup); });
  pickupTile->setObjectName(QStringLiteral("deliveryOption_self_pickup"));
  tiles->add(pickupTile);
  auto* deliveryTile = new DeliveryOptionTile(kDeliveryLorry, uiText("Delivery"),
                                              deliverySubtitle(settings, calculationResult, currencyCode),
                                              settings.supportsDelivery(), selectedDeliveryType == delivery,
                                              [onChanged, delivery] { onChanged(delivery); });
  deliveryTile->setObjectName(QStringLiteral("deliveryOption_delivery"));
  tiles->add(deliveryTile);
  col->addWidget(tiles);
}

}  // namespace zk
