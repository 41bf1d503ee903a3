/*
 * Keeps widgets for the rows near the visible part of a tall column and lets the others go.
 * Showing, moving, resizing and scrolling all lead to syncRows, which works out the wanted index
 * range, drops live rows outside it and makes the absent ones. The map of live rows is the record
 * of what exists, so repeated calls are cheap.
 */
#include "core/widgets/viewport_rows.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace zk {

ViewportRows::ViewportRows(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(0);
}

void ViewportRows::setRows(int count, int rowHeight, int gap, Make make, Dropped dropped) {
  // Comes before the callbacks are replaced, so old rows are reported to the old dropped callback.
  dropAll();
  count_ = std::max(0, count);
  // At least 1, which keeps slot() above zero for the divisions in syncRows.
  rowHeight_ = std::max(1, rowHeight);
  gap_ = std::max(0, gap);
  make_ = std::move(make);
  dropped_ = std::move(dropped);
  // The last row has no gap after it: 10 rows of 40 with gap 8 give 10 * 48 - 8 = 472.
  setFixedHeight(count_ > 0 ? count_ * slot() - gap_ : 0);
  syncRows();
}

QWidget* ViewportRows::liveRow(int index) const {
  const auto it = live_.find(index);
  return it == live_.end() ? nullptr : it->second;
}

QSize ViewportRows::sizeHint() const { return {0, height()}; }

bool ViewportRows::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
      watchScrollArea();
      syncRows();
      break;
    case QEvent::Resize:
      for (auto& [index, row] : live_) row->setFixedWidth(width());
      syncRows();
      break;
    case QEvent::Move:
      syncRows();
      break;
    default:
      break;
  }
  return handled;
}

bool ViewportRows::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport_ && event->type() == QEvent::Resize) syncRows();
  return QWidget::eventFilter(watched, event);
}

void ViewportRows::watchScrollArea() {
  QScrollArea* area = nullptr;
  for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QScrollArea*>(w);
  QWidget* viewport = area ? area->viewport() : nullptr;
  if (viewport == viewport_) return;
  // One watch at a time: the column may move to another scroll area, or out of any.
  if (viewport_) viewport_->removeEventFilter(this);
  disconnect(scrolled_);
  viewport_ = viewport;
  if (!area) return;
  viewport_->installEventFilter(this);
  scrolled_ = connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncRows(); });
}

void ViewportRows::syncRows() {
  // A hidden column makes nothing; its Show event calls this again.
  if (!isVisible() || count_ == 0 || !make_) return;
  // What the scroll area shows of the column, in the column's coordinates,
  // and a view's height more on either side so a scroll step finds its rows made.
  QRect view = viewport_ ? QRect(mapFrom(viewport_.data(), QPoint(0, 0)), viewport_->size())
                         : visibleRegion().boundingRect();
  view = view.intersected(rect());
  // This empty range stands when nothing is in view: every index is below 1 or above 0, so all
  // live rows drop.
  int first = 1;
  int last = 0;
  if (!view.isEmpty()) {
    const int margin = view.height();
    // With slots of 48 and a view from 480 to 719, the margin is 240, so first is 240 / 48 = 5 and
    // last is 959 / 48 = 19.
    first = std::max(0, (view.top() - margin) / slot());
    last = std::min(count_ - 1, (view.bottom() + margin) / slot());
  }
  for (auto it = live_.begin(); it != live_.end();) {
    if (it->first < first || it->first > last) {
      drop(it->first, it->second);
      it = live_.erase(it);
    } else {
      ++it;
    }
  }
  for (int i = first; i <= last; ++i) {
    if (live_.count(i)) continue;
    QWidget* row = make_(i);
    // A null row is not recorded, so the next sync asks for it again.
    if (!row) continue;
    row->setParent(this);
    row->setGeometry(0, i * slot(), width(), rowHeight_);
    row->setFixedSize(width(), rowHeight_);
    // setParent hides a widget, so it must be shown again.
    row->show();
    live_.emplace(i, row);
  }
}

// Later, not at once: the row may be the one whose click or menu led here.
void ViewportRows::drop(int index, QWidget* row) {
  if (dropped_) dropped_(index, row);
  // Deletion waits for the event loop, so hiding takes the row off screen now.
  row->hide();
  row->deleteLater();
}

void ViewportRows::dropAll() {
  for (auto& [index, row] : live_) drop(index, row);
  live_.clear();
}

}  // namespace zk
