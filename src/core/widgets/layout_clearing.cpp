#include "core/widgets/layout_clearing.h"

#include <QLayout>
#include <QWidget>

namespace zk {

void clearLayoutItems(QLayout* layout, QWidget* keep) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget(); w && w != keep) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    if (QLayout* inner = item->layout()) clearLayoutItems(inner, keep);
    delete item;  // a nested layout is its own item
  }
}

}  // namespace zk
