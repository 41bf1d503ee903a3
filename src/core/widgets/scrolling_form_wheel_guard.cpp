#include "core/widgets/scrolling_form_wheel_guard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace zk {

namespace {

bool insideScrollingArea(const QWidget* widget) {
  for (const QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    if (p->isWindow()) break;
  }
  return false;
}

class ScrollingFormWheelGuard : public QObject {
 public:
  explicit ScrollingFormWheelGuard(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Polish:
        // A box that takes the focus from the wheel would have it by the time the wheel arrives.
        if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->focusPolicy() == Qt::WheelFocus)
          combo->setFocusPolicy(Qt::StrongFocus);
        return false;
      case QEvent::Wheel: {
        auto* combo = qobject_cast<QComboBox*>(watched);
        if (!combo || combo->hasFocus() || !insideScrollingArea(combo)) return false;
        // Withheld from the box and left unaccepted, the wheel goes on to the box's parents and
        // so to the scrolling area around them.
        event->ignore();
        return true;
      }
      default:
        return false;
    }
  }
};

}  // namespace

void installScrollingFormWheelGuard(QApplication& app) {
  static const char* const kInstalled = "zkScrollingFormWheelGuard";
  if (app.property(kInstalled).toBool()) return;
  app.setProperty(kInstalled, true);
  app.installEventFilter(new ScrollingFormWheelGuard(&app));
}

}  // namespace zk
