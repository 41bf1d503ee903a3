// Whether a menu button paints the toolkit's own drop-down indicator: the button as painted with
// its menu against the same button with the menu taken away.
#pragma once

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace zk::test {

inline bool paintsMenuIndicator(QToolButton* button) {
  const QImage withMenu = button->grab().toImage();
  QPointer<QMenu> menu = button->menu();
  button->setMenu(nullptr);
  const QImage without = button->grab().toImage();
  button->setMenu(menu);
  return withMenu != without;
}

}  // namespace zk::test
