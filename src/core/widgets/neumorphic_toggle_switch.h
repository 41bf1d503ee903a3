// The application's on-off switch: shows the value its owner passes and reports taps.
#pragma once

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace zk {

class NeumorphicToggleSwitch : public QWidget {
  Q_OBJECT
 public:
  NeumorphicToggleSwitch(bool value, std::function<void(bool)> onChanged = {},
                         bool isCompact = false, bool enabled = true, QWidget* parent = nullptr);

  bool value() const { return value_; }
  // The owner passes a new value; the thumb animates to it.
  void setValue(bool value);
  void setOnChanged(std::function<void(bool)> onChanged);
  void setSwitchEnabled(bool enabled);
  bool isInteractive() const { return enabled_ && static_cast<bool>(onChanged_); }
  bool isCompact() const { return compact_; }
  // The animation's value: 0 off, 1 on.
  double progress() const { return progress_; }
  // The thumb's left edge for the current progress.
  double thumbLeft() const;
  // Opacities of the "ON" and "OFF" labels (both 0 on a compact switch).
  double onLabelOpacity() const;
  double offLabelOpacity() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void requestToggle();
  double position() const;

  bool value_;
  std::function<void(bool)> onChanged_;
  bool compact_;
  bool enabled_;
  double progress_;
  bool forward_ = true;
  QVariantAnimation anim_;
};

}  // namespace zk
