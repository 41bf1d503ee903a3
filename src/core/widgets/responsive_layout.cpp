/*
 * Stacks both children and picks the current one by width, at construction and again on each
 * resize.
 */
#include "core/widgets/responsive_layout.h"

#include <QResizeEvent>

namespace zk {

ResponsiveLayout::ResponsiveLayout(QWidget* mobile, QWidget* desktop, double breakpoint,
                                   QWidget* parent)
    : QStackedWidget(parent), mobile_(mobile), desktop_(desktop), breakpoint_(breakpoint) {
  setObjectName(QStringLiteral("responsiveLayout"));
  addWidget(mobile_);
  addWidget(desktop_);
  setCurrentWidget(usesDesktop(width(), breakpoint_) ? desktop_ : mobile_);
}

void ResponsiveLayout::resizeEvent(QResizeEvent* e) {
  // Uses the event's new width. With a breakpoint of 600, 599 shows mobile and 600 shows desktop.
  setCurrentWidget(usesDesktop(e->size().width(), breakpoint_) ? desktop_ : mobile_);
  QStackedWidget::resizeEvent(e);
}

}  // namespace zk
