// The program's own animations follow the appearance's animations switch, and a looping one runs
// only while somebody can see it.
#pragma once

#include <QAbstractAnimation>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

#include <chrono>

class QWidget;
class QWindow;

namespace zk {

// Starts a one-shot animation. With animations off it reaches its end at once: its last value and
// `finished` are delivered before this returns, with no frame in between; switched off while it
// runs, it reaches its end then.
void playAppAnimation(QAbstractAnimation& animation,
                      QAbstractAnimation::DeletionPolicy policy = QAbstractAnimation::KeepWhenStopped);

// A value running from 0 to 1 over `period`, again and again, while it shows something: its widget
// is visible, the widget's window is on screen, animations are on and the owner wants it (a spinner
// while busy). Otherwise it stands still at `stillAt`. Each step, and each start and stop, is
// announced by `changed`.
class LoopWhileShown : public QObject {
  Q_OBJECT
 public:
  LoopWhileShown(QWidget& widget, std::chrono::milliseconds period, bool wanted = true, double stillAt = 0);
  ~LoopWhileShown() override;

  double value() const;
  void setWanted(bool wanted);
  bool isWanted() const { return wanted_; }
  bool isRunning() const { return animation_.state() == QAbstractAnimation::Running; }

 Q_SIGNALS:
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchWindow();
  void follow();
  void showStill();

  QWidget& widget_;
  bool wanted_;
  double stillAt_;
  QVariantAnimation animation_;
  QPointer<QWindow> window_;
};

}  // namespace zk
