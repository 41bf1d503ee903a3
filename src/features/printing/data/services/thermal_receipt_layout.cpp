/*
 * Breaks an item name into lines for the receipt's item column, charging the number prefix against
 * the first line only.
 */
#include "features/printing/data/services/thermal_receipt_layout.h"

#include <algorithm>

#include "platform/escpos/escpos_builder.h"

namespace zk {

int ThermalReceiptLayout::itemColumnCharacters(const QString& paperSize) {
  return paperSize == QLatin1String("58mm") ? 13 : 15;
}

QStringList ThermalReceiptLayout::itemNameLines(int index, const QString& paperSize, const QString& name) {
  const QString text = name.simplified();
  const QString prefix = QString::number(index) + QStringLiteral(". ");
  if (text.isEmpty()) return {QString::number(index) + QLatin1Char('.')};
  const int width = itemColumnCharacters(paperSize);
  // Item 12 on 58mm paper has the prefix "12. ", so its first line keeps 13 - 4 = 9 characters.
  const int firstRoom = std::clamp(width - static_cast<int>(prefix.size()), 1, width);
  QStringList parts = escpos::EscPosBuilder::wrapWords(text, width, firstRoom);
  parts[0] = prefix + parts[0];
  return parts;
}

}  // namespace zk
