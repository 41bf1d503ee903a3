/*
 * Builds the marketplace screens' text labels: marketplaceLineLabel sets font and colour, and
 * marketplaceLabel adds word wrap to its result, so a style change in the first reaches both.
 */
#include "features/marketplace/presentation/widgets/marketplace_text.h"

namespace zk {

QLabel* marketplaceLineLabel(const QString& text, int px, bool bold, const QColor& color) {
  auto* l = new QLabel(text);
  QFont f = l->font();
  f.setPixelSize(px);
  f.setBold(bold);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
  return l;
}

QLabel* marketplaceLabel(const QString& text, int px, bool bold, const QColor& color) {
  QLabel* l = marketplaceLineLabel(text, px, bold, color);
  l->setWordWrap(true);
  return l;
}

}  // namespace zk
