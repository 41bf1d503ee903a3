/*
 * Paints an icon over a tinted rounded box, both in one accent colour. The accent is kept as a
 * function of the theme and run again at each paint, so a repaint is enough to pick up changed
 * theme colours. The setters only store their value and ask for that repaint.
 */
#include "core/widgets/icon_badge.h"

#include <QPainter>

#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"

namespace zk {

IconBadge::IconBadge(char16_t icon, int boxSize, int iconSize, double radius, ColorFn accent,
                     double fillOpacity, QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      iconSize_(iconSize),
      radius_(radius),
      accent_(std::move(accent)),
      fillOpacity_(fillOpacity) {
  setFixedSize(boxSize, boxSize);
}

void IconBadge::setIcon(char16_t icon) {
  icon_ = icon;
  update();
}

void IconBadge::setAccent(ColorFn accent) {
  accent_ = std::move(accent);
  update();
}

// The function must not be empty: calling an empty std::function throws.
QColor IconBadge::accentColor() const { return accent_(appThemeTokens()); }

void IconBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor accent = accentColor();
  p.setPen(Qt::NoPen);
  p.setBrush(withOpacity(accent, fillOpacity_));
  p.drawRoundedRect(QRectF(rect()), radius_, radius_);
  paintMaterialIcon(p, QRectF(rect()), icon_, accent, iconSize_);
}

}  // namespace zk
