#include "features/printing/data/services/thermal_receipt_layout.h"

#include <algorithm>

namespace zk {

int ThermalReceiptLayout::itemColumnCharacters(const QString& paperSize) {
  return paperSize == QLatin1String("58mm") ? 13 : 15;
}

QStringList ThermalReceiptLayout::itemNameLines(int index, const QString& paperSize, const QString& name) {
  const QString text = name.simplified();
  const QString prefix = QString::number(index) + QStringLiteral(". ");
  if (text.isEmpty()) return {QString::number(index) + QLatin1Char('.')};
  const int width = itemColumnCharacters(paperSize);
  QStringList parts;
  QString rest = text;
  while (!rest.isEmpty()) {
    const int room = std::clamp(parts.isEmpty() ? width - static_cast<int>(prefix.size()) : width, 1, width);
    QString taken;
    if (rest.size() > room) {
      const qsizetype space = rest.lastIndexOf(QLatin1Char(' '), room);
      const qsizetype cut = space > 0 ? space : room;
      taken = rest.left(cut);
      rest = rest.mid(cut);
    } else {
      taken = rest;
      rest.clear();
    }
    while (!taken.isEmpty() && taken.back().isSpace()) taken.chop(1);
    parts << taken;
    qsizetype lead = 0;
    while (lead < rest.size() && rest.at(lead).isSpace()) ++lead;
    rest = rest.mid(lead);
  }
  parts[0] = prefix + parts[0];
  return parts;
}

}  // namespace zk
