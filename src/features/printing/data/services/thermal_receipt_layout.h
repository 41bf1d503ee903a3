// The item-name wrapping rule that the printed receipt, its on-screen preview and the 58 mm
// thermal PDF share, so all three break item names at the same places.
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

class ThermalReceiptLayout {
 public:
  // Characters of the item column: 13 on "58mm" paper, 15 on any other.
  static int itemColumnCharacters(const QString& paperSize);
  // The wrapped item name: the first line prefixed with "<index>. ", breaks at spaces where
  // possible. An empty name gives the single line "<index>.".
  static QStringList itemNameLines(int index, const QString& paperSize, const QString& name);
};

}  // namespace zk
