// The auto-location action, always disabled on this platform.
#pragma once

#include <QWidget>

#include <functional>

namespace zk {

class AutoLocationButton : public QWidget {
  Q_OBJECT
 public:
  // `onPressed` is kept for the callers' sake but never called.
  AutoLocationButton(bool isLoading, std::function<void()> onPressed, QWidget* parent = nullptr);
  bool isLoading() const { return loading_; }
  QString caption() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  bool loading_;
  std::function<void()> onPressed_;
};

}  // namespace zk
