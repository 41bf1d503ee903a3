// The auto-location action, always disabled on this platform.
#pragma once

#include <QWidget>

#include <functional>

#include "core/platform/device_info_service.h"

namespace zk {

class AutoLocationButton : public QWidget {
  Q_OBJECT
 public:
  // `onPressed` is kept for the callers' sake but never called.
  AutoLocationButton(bool isLoading, std::function<void()> onPressed, QWidget* parent = nullptr);
  bool isLoading() const { return loading_; }
  QString caption() const;
  QSize sizeHint() const override;
  // Why the action is off, naming the machine: "Auto location is disabled on Windows. Enter
  // address manually." on Windows, the system's own name ("Linux", "macOS") elsewhere; in the
  // copy language. The button and every screen that shows one take their tooltip from here.
  static QString disabledTip(const ThisMachine& machine = thisMachine());

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  bool loading_;
  std::function<void()> onPressed_;
};

}  // namespace zk
