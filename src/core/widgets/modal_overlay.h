// A modal layer inside the window: a scrim over everything and one surface on top of it,
// centred (a dialog), docked at the bottom (a sheet) or filling the window (a full page).
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <coroutine>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace zk {

class ModalOverlay : public QWidget {
  Q_OBJECT
 public:
  enum class Placement { center, bottom, fill };

  // Covers the window of `context`. A tap on the scrim dismisses when `dismissOnScrimTap`.
  ModalOverlay(QWidget* context, Placement placement, bool dismissOnScrimTap,
               QColor scrim = QColor(0, 0, 0, 138));
  ~ModalOverlay() override;

  void setSurface(QWidget* surface);
  QWidget* surface() const { return surface_; }
  Placement placement() const { return placement_; }
  // Whether Escape (the system back) closes without an answer; true unless turned off.
  void setEscapeDismisses(bool on) { escapeDismisses_ = on; }
  // Space kept free around a centred surface.
  void setInsets(int horizontal, int vertical);

  void open();
  // Closes with `result`; -1 means dismissed. Only the first call counts.
  void finish(int result);
  bool isFinished() const { return state_->done; }

  // Resumes with the result once the overlay is finished (or destroyed: -1).
  QCoro::Task<int> waitForResult();

  // The topmost open overlay of a window, or null.
  static ModalOverlay* topOverlay(const QWidget* window);

 Q_SIGNALS:
  void finished(int result);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct State {
    bool done = false;
    int result = -1;
    std::vector<std::coroutine_handle<>> waiters;
  };
  void place();

  std::shared_ptr<State> state_ = std::make_shared<State>();
  QPointer<QWidget> surface_;
  Placement placement_;
  bool dismissOnScrimTap_;
  bool escapeDismisses_ = true;
  QColor scrim_;
  int insetH_ = 40;
  int insetV_ = 24;
};

}  // namespace zk
