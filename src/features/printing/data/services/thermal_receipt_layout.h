// How item names wrap in the item column of a roll-width receipt. The printed
// receipt, its on-screen preview and the 58 mm invoice PDF share this rule,
// so all three break a name at the same places.
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

class ThermalReceiptLayout {
 public:
  // Characters of the item column: 13 on "58mm" paper, 15 on any other.
  static int itemColumnCharacters(const QString& paperSize);

  // The name with runs of white space made one blank, wrapped at spaces (hard
  // where a word does not fit) into the item column; the first line starts
  // with index + ". ". An empty name gives the single line index + ".".
  static QStringList itemNameLines(int index, const QString& paperSize, const QString& name);
};

}  // namespace zk
