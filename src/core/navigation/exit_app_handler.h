// Leaving the application: the exit question and the exit itself.
#pragma once

#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

namespace zk {

// "Do You Want To Exit ZorviKavro?" with "Cancel" and "Exit".
class ExitConfirmationDialog : public QWidget {
  Q_OBJECT
 public:
  explicit ExitConfirmationDialog(QWidget* parent = nullptr);

 Q_SIGNALS:
  void answered(bool exit);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The door-and-arrow picture at the head of the exit question.
class ExitIllustration : public QWidget {
  Q_OBJECT
 public:
  explicit ExitIllustration(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class ExitAppHandler {
 public:
  // Shows the exit question over the window of `context`; true only for "Exit" (a tap
  // outside, Escape or the window going away answer false).
  static QCoro::Task<bool> confirmExit(QWidget* context);
  // Hides and then destroys the application's window, once per process; nothing is stopped or
  // saved on the way.
  static QCoro::Task<void> exitApp();
  static bool isExiting();

  // What exitApp does (the program: hide the window, then quit the event loop). Tests replace it.
  static void setExitAction(std::function<void()> action);
  // Forgets the exiting mark (tests only).
  static void resetForTesting();
};

}  // namespace zk
