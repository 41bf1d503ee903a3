// The wheel over a combo box on a scrolling form scrolls the form; it steps the box only once
// the box has the focus, and a box on a page that does not scroll keeps Qt's behaviour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/widgets/scrolling_form_wheel_guard.h"
#include "widget_test_support.h"

namespace zk {
namespace {

// One notch down over the middle of `target`, delivered the way the window system delivers it.
void wheelDown(QWidget* target) {
  const QPoint local = target->rect().center();
  QWheelEvent e(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  // Sent as QTest sends its key events: sendEvent would mark it as the program's own, and those
  // never travel on to the parents.
  QSpontaneKeyEvent::setSpontaneous(&e);
  qApp->notify(target, &e);
}

QComboBox* combo(QWidget* parent, bool editable = false) {
  auto* box = new QComboBox(parent);
  box->setEditable(editable);
  box->addItems({"India", "United States", "Nepal"});
  return box;
}

TEST(ScrollingFormWheelGuardTest, TheWheelScrollsTheFormUnlessTheBoxHasTheFocus) {
  installScrollingFormWheelGuard(*qApp);
  auto window = test::shownWindow(400, 300);
  auto* outer = new QVBoxLayout(window.get());
  auto* area = new QScrollArea;
  area->setObjectName("form");
  area->setWidgetResizable(true);
  auto* content = new QWidget;
  content->setMinimumHeight(2000);
  auto* column = new QVBoxLayout(content);
  QComboBox* country = combo(content);
  QComboBox* typed = combo(content, true);
  column->addWidget(country);
  column->addWidget(typed);
  column->addStretch();
  area->setWidget(content);
  outer->addWidget(area);
  auto* fixedPage = combo(window.get());
  outer->addWidget(fixedPage);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QApplication::processEvents();

  QScrollBar* bar = area->verticalScrollBar();
  struct Case {
    const char* name;
    QComboBox* box;
    QWidget* under;  // where the pointer is
    bool scrolls;
  };
  for (const Case& c : {Case{"box", country, country, true}, Case{"editable box", typed, typed->lineEdit(), true}}) {
    SCOPED_TRACE(c.name);
    window->setFocus();
    bar->setValue(0);
    wheelDown(c.under);
    EXPECT_EQ(c.box->currentIndex(), 0);
    EXPECT_FALSE(c.box->hasFocus());
    EXPECT_GT(bar->value(), 0);
  }

  // Clicked or tabbed into, the box steps; the form stays.
  country->setFocus();
  bar->setValue(0);
  wheelDown(country);
  EXPECT_EQ(country->currentIndex(), 1);
  EXPECT_EQ(bar->value(), 0);

  // Nothing scrolls around this one: the wheel steps it as before.
  window->setFocus();
  wheelDown(fixedPage);
  EXPECT_EQ(fixedPage->currentIndex(), 1);
}

}  // namespace
}  // namespace zk
