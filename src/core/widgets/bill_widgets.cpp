/*
 * The functions build ready-styled Qt widgets for a given parent, with their colours fixed at
 * creation; nothing here restyles them after a theme change. The tap card holds a callback and
 * runs it on a left release inside its bounds.
 */
#include "core/widgets/bill_widgets.h"

#include <QMouseEvent>
#include <QWidget>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon.h"

namespace zk {

QLabel* makeBillLabel(const QString& text, int pixelSize, int weight, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setPixelSize(pixelSize);
  f.setWeight(static_cast<QFont::Weight>(weight));
  label->setFont(f);
  // HexArgb keeps the alpha; the plain name() would turn a translucent colour opaque.
  label->setStyleSheet(QStringLiteral("color:%1; background:transparent;").arg(color.name(QColor::HexArgb)));
  return label;
}

QLabel* makeBillIcon(char16_t icon, int pixelSize, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(materialIconPixmap(icon, pixelSize, color, 2.0));
  label->setFixedSize(pixelSize, pixelSize);
  label->setStyleSheet(QStringLiteral("background:transparent;"));
  return label;
}

QFrame* makeBillCard(QWidget* parent, int radius) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("billCard"));
  // Matched by a property, not the name: callers rename their cards for tests
  // and lookups, and the frame must keep its look.
  card->setProperty("billCard", true);
  // The selector also keeps the border off child labels: QLabel is itself a QFrame and would match
  // a bare QFrame rule.
  card->setStyleSheet(QStringLiteral("QFrame[billCard=\"true\"] { background:%1; border:1px solid %2; border-radius:%3px; }")
                          .arg(t.surface.name(), t.border.name())
                          .arg(radius));
  return card;
}

BillTapCard::BillTapCard(std::function<void()> onTap, QWidget* parent) : QFrame(parent), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
}

void BillTapCard::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) {
    // Copied first, since the callback may delete this card and onTap_ with it; for the same
    // reason nothing touches the card after the call.
    auto tap = onTap_;
    tap();
    return;
  }
  QFrame::mouseReleaseEvent(e);
}

}  // namespace zk
