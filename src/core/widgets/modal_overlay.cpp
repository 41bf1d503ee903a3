/*
 * Lays a scrim and one surface over a window and hands the answer to signal listeners and waiting
 * coroutines. Call setSurface, then open; a tap, Escape or the surface's owner ends it through
 * finish, which works once and schedules deletion. The outcome lives in a shared State, so a
 * coroutine can still read it after the widget is gone.
 */
#include "core/widgets/modal_overlay.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

namespace zk {

ModalOverlay::ModalOverlay(QWidget* context, Placement placement, bool dismissOnScrimTap,
                           QColor scrim)
    : QWidget(context ? context->window() : nullptr),
      placement_(placement),
      dismissOnScrimTap_(dismissOnScrimTap),
      scrim_(scrim) {
  setObjectName(QStringLiteral("modalOverlay"));
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  if (parentWidget()) parentWidget()->installEventFilter(this);
  hide();
}

// Destroyed without an answer, the overlay still releases its waiters with -1. They resume from
// the event loop, not here, so none of them runs while the widget is half destroyed.
ModalOverlay::~ModalOverlay() {
  if (state_->done) return;
  state_->done = true;
  state_->result = -1;
  auto waiters = std::move(state_->waiters);
  for (auto h : waiters) QMetaObject::invokeMethod(qApp, [h] { h.resume(); }, Qt::QueuedConnection);
}

void ModalOverlay::setSurface(QWidget* surface) {
  surface_ = surface;
  surface->setParent(this);
  place();
}

void ModalOverlay::setInsets(int horizontal, int vertical) {
  insetH_ = horizontal;
  insetV_ = vertical;
  place();
}

void ModalOverlay::open() {
  // The size must be set before place(), which works from rect().
  if (parentWidget()) setGeometry(parentWidget()->rect());
  place();
  show();
  raise();
  if (surface_) {
    surface_->show();
    // A surface that gave one of its fields the focus while showing keeps it there.
    const QWidget* focused = window() ? window()->focusWidget() : nullptr;
    if (!focused || !surface_->isAncestorOf(focused)) surface_->setFocus();
  } else {
    setFocus();
  }
}

void ModalOverlay::finish(int result) {
  if (state_->done) return;
  // Set before anything is notified: a slot of finished() that calls finish() again returns at
  // once.
  state_->done = true;
  state_->result = result;
  hide();
  Q_EMIT finished(result);
  auto state = state_;  // the waiters may delete this overlay
  auto waiters = std::move(state->waiters);
  deleteLater();
  for (auto h : waiters) h.resume();
}

QCoro::Task<int> ModalOverlay::waitForResult() {
  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
    int await_resume() const noexcept { return state->result; }
  };
  // A named awaiter and result: GCC 12 can destroy a temporary awaiter inside
  // "co_return co_await" twice, which drops the shared state too early.
  Awaiter awaiter{state_};
  const int result = co_await awaiter;
  co_return result;
}

// Looks at direct children only, which suffices because the constructor parents each overlay to
// the window itself. raise() in open() moves an overlay to the end of that list, so the last match
// is the one opened last.
ModalOverlay* ModalOverlay::topOverlay(const QWidget* window) {
  if (!window) return nullptr;
  ModalOverlay* top = nullptr;
  for (QObject* child : window->children()) {
    auto* o = qobject_cast<ModalOverlay*>(child);
    if (o && !o->isFinished() && o->isVisible()) top = o;  // later children are on top
  }
  return top;
}

void ModalOverlay::place() {
  if (!surface_) return;
  const QRect area = rect();
  if (placement_ == Placement::fill) {
    surface_->setGeometry(area);
    return;
  }
  if (placement_ == Placement::bottom) {
    const int w = std::min(area.width(), surface_->maximumWidth());
    int h = surface_->hasHeightForWidth() ? surface_->heightForWidth(w) : surface_->sizeHint().height();
    h = std::min(std::max(h, surface_->minimumHeight()), area.height());
    surface_->setGeometry((area.width() - w) / 2, area.height() - h, w, h);
    return;
  }
  // Centred example with the default insets: a 400 x 600 window leaves 320 x 552, so a surface
  // with maximum width 480 becomes 320 wide and starts at x = 40.
  const int availW = std::max(0, area.width() - 2 * insetH_);
  const int availH = std::max(0, area.height() - 2 * insetV_);
  // A surface with a maximum width takes it, like a dialog constrained to that width.
  const int wanted = surface_->maximumWidth() < QWIDGETSIZE_MAX
                         ? surface_->maximumWidth()
                         : std::max(surface_->sizeHint().width(), surface_->minimumWidth());
  const int w = std::min(availW, wanted);
  int h = surface_->hasHeightForWidth() ? surface_->heightForWidth(w) : surface_->sizeHint().height();
  h = std::min(std::max(h, surface_->minimumHeight()), std::min(availH, surface_->maximumHeight()));
  surface_->setGeometry((area.width() - w) / 2, (area.height() - h) / 2, w, h);
}

void ModalOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), scrim_);
}

void ModalOverlay::mousePressEvent(QMouseEvent* e) {
  e->accept();
  // Presses that the surface's own children ignore also travel up to here, so the position is
  // checked before dismissing.
  if (dismissOnScrimTap_ && surface_ && !surface_->geometry().contains(e->position().toPoint())) {
    finish(-1);
  }
}

void ModalOverlay::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && escapeDismisses_) {
    finish(-1);
    return;
  }
  QWidget::keyPressEvent(e);
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* e) {
  if (watched == parentWidget() && e->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    place();
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace zk
