/*
 * Builds four stat cards once and afterwards changes only their figures, fonts and sizes. The
 * constructor fills cards_ and values_ in the order of statLooks, and setFigures writes to them by
 * that same index, so the two orders must stay in step. Card width comes from the viewport in
 * resizeEvent, and setFigures reads that width back to pick a font size that fits.
 */
#include "features/inventory/presentation/widgets/inventory_stats_cards.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <algorithm>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/ui_text.h"
#include "features/inventory/presentation/widgets/inventory_visuals.h"

namespace zk {

namespace {

// The title goes through uiText before it is shown. The objectName is used as it stands, for the
// card and its style selector, and with "Value" appended for the figure label.
struct StatLook {
  const char* title;
  char16_t icon;
  QColor color;
  const char* objectName;
};

// The position in this array is the index used by valueLabel and by the arrays in setFigures;
// moving a row here without moving it there would put a figure under the wrong title.
std::array<StatLook, 4> statLooks() {
  const AppThemeExtension t = appThemeTokens();
  return {{{"Total Products", MaterialIcons::inventory2, t.primary, "statTotalProducts"},
           {"Low Stock", MaterialIcons::trendingDown, t.warning, "statLowStock"},
           {"Out of Stock", MaterialIcons::block, t.error, "statOutOfStock"},
           {"Total Value", MaterialIcons::accountBalanceWallet, t.success, "statTotalValue"}}};
}

}  // namespace

// The 24 is the three 8 px gaps between four cards. A width of 600 gives (600 - 24) / 4 = 144; a
// width of 400 would give 94, so 108 is used and the strip, 456 wide, scrolls.
int InventoryStatsCards::cardWidthFor(int availableWidth) { return std::max(108, (availableWidth - 24) / 4); }

InventoryStatsCards::InventoryStatsCards(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("inventoryStatsCards"));
  setFrameShape(QFrame::NoFrame);
  setProperty("zkTransparent", true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFixedHeight(150);
  const AppThemeExtension t = appThemeTokens();
  auto* strip = new QWidget;
  strip->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  const auto looks = statLooks();
  for (std::size_t i = 0; i < looks.size(); ++i) {
    QVBoxLayout* body = nullptr;
    QFrame* card = makeInventoryCard(strip, &body, 12);
    card->setObjectName(QString::fromLatin1(looks[i].objectName));
    // makeInventoryCard ties its style to the name "inventoryCard", which the renaming above
    // breaks, so the same look is set again under the new name.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background:%2; border:1px solid %3; border-radius:12px; }")
                            .arg(card->objectName(), t.surface.name(), t.border.name()));
    card->setFixedHeight(144);
    body->setSpacing(6);
    body->setAlignment(Qt::AlignCenter);
    auto* tile = new IconLabel(looks[i].icon, 22, looks[i].color, card);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background:%1; border-radius:10px;")
                            .arg(withOpacity(looks[i].color, 0.12).name(QColor::HexArgb)));
    body->addWidget(tile, 0, Qt::AlignHCenter);
    auto* title = makeInventoryLabel(uiText(looks[i].title), 13, 500, true, card);
    title->setAlignment(Qt::AlignCenter);
    body->addWidget(title);
    auto* value = makeInventoryLabel(QStringLiteral("-"), 20, 700, false, card);
    value->setObjectName(QString::fromLatin1(looks[i].objectName) + QStringLiteral("Value"));
    value->setAlignment(Qt::AlignCenter);
    value->setToolTip(QStringLiteral("-"));
    body->addWidget(value);
    row->addWidget(card);
    cards_[i] = card;
    values_[i] = value;
  }
  row->addStretch(1);
  setWidget(strip);
  // The strip keeps the size resizeEvent gives it; a resizable widget would be fitted to the
  // viewport by the scroll area instead.
  setWidgetResizable(false);
}

void InventoryStatsCards::setFigures(const InventoryStatsFigures& f, bool loading) {
  const QString shown[4] = {
      CurrencyUtils::formatStatsCount(f.totalProducts), CurrencyUtils::formatStatsCount(f.lowStock),
      CurrencyUtils::formatStatsCount(f.outOfStock), CurrencyUtils::formatStatsAmount(f.totalValue)};
  const QString full[4] = {CurrencyUtils::formatFullCount(f.totalProducts), CurrencyUtils::formatFullCount(f.lowStock),
                           CurrencyUtils::formatFullCount(f.outOfStock), CurrencyUtils::formatFull(f.totalValue)};
  for (int i = 0; i < 4; ++i) {
    QLabel* value = values_[static_cast<std::size_t>(i)];
    const QString text = loading ? QStringLiteral("-") : shown[i];
    const QString tip = loading ? QStringLiteral("-") : full[i];
    // An unchanged text skips the fade, so a refresh with the same figures does not flicker. The
    // tooltip and the font are still updated below, as the full figure can change while the short
    // one stays the same.
    if (value->text() != text) {
      value->setText(text);
      // The new figure fades in.
      auto* fade = new QGraphicsOpacityEffect(value);
      // The label takes ownership of the effect and deletes it when the handler below sets a null
      // one.
      value->setGraphicsEffect(fade);
      auto* anim = new QPropertyAnimation(fade, "opacity", value);
      anim->setDuration(180);
      anim->setStartValue(0.0);
      anim->setEndValue(1.0);
      QObject::connect(anim, &QPropertyAnimation::finished, value, [value] { value->setGraphicsEffect(nullptr); });
      playAppAnimation(*anim, QAbstractAnimation::DeleteWhenStopped);
    }
    value->setToolTip(tip);
    // Scaled down to fit one line.
    QFont font = AppTheme::font(20, 700);
    // 24 is the card's 12 px padding on both sides, so a 108 px card leaves 84. The font shrinks
    // from 20 px a pixel at a time and stops at 11 even if the text is still wider.
    const int room = std::max(40, cards_[static_cast<std::size_t>(i)]->width() - 24);
    while (font.pixelSize() > 11 && QFontMetrics(font).horizontalAdvance(text) > room)
      font.setPixelSize(font.pixelSize() - 1);
    value->setFont(font);
  }
}

void InventoryStatsCards::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // The viewport's width counts here, not the widget's own, since it is the space the strip is
  // seen through.
  const int cardWidth = cardWidthFor(viewport()->width());
  for (QWidget* card : cards_) card->setFixedWidth(cardWidth);
  widget()->setFixedSize(cardWidth * 4 + 24, 144);
}

}  // namespace zk
