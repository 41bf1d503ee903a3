// Shows one of two children by the width it is given: mobile below the breakpoint, desktop at
// or above it.
#pragma once

#include <QStackedWidget>

namespace zk {

class ResponsiveLayout : public QStackedWidget {
  Q_OBJECT
 public:
  ResponsiveLayout(QWidget* mobile, QWidget* desktop, double breakpoint = 600,
                   QWidget* parent = nullptr);
  static bool usesDesktop(double width, double breakpoint) { return width >= breakpoint; }
  QWidget* mobile() const { return mobile_; }
  QWidget* desktop() const { return desktop_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* mobile_;
  QWidget* desktop_;
  double breakpoint_;
};

}  // namespace zk
