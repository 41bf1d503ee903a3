/*
 * Arranges a page body with either a sidebar or a bottom bar and rebuilds those bars through the
 * builder callbacks when the width crosses the breakpoint. Resizing drives arrange(), which keeps
 * the frame, page and body but replaces everything around them. In the compact layout a drawer can
 * open over the page, with a scrim behind it that closes it on a press. The child pointers are
 * mostly QPointers, since the bars and the drawer are deleted later than they are replaced.
 */
#include "core/layouts/app_shell.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"

namespace zk {

AppShell::AppShell(QWidget* body, AppShellBuilders builders, bool hideBottomNavigation, QWidget* parent)
    : QWidget(parent), body_(body), builders_(std::move(builders)), hideBottom_(hideBottomNavigation) {
  setObjectName(QStringLiteral("appShell"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // arrange() puts the body in its page.
  arrange(isWideWidth(width()));
}

// Asks isHidden() rather than isVisible(), so the answer holds even before the window itself is
// shown.
bool AppShell::bottomNavigationShown() const { return bottom_ && !bottom_->isHidden(); }

// The flag is stored in the wide layout too, where there is no bar, and applies when arrange()
// next builds one.
void AppShell::setHideBottomNavigation(bool hide) {
  hideBottom_ = hide;
  if (bottom_) bottom_->setVisible(!hide);
}

void AppShell::arrange(bool wide) {
  // Resizes that stay on one side of the breakpoint stop here; arranged_ lets the first call
  // through whatever its width.
  if (arranged_ && wide == wide_) return;
  arranged_ = true;
  wide_ = wide;
  closeDrawer();
  // The frame and the page holding the body are made once and stay: only the bars around them
  // are made again. Moving the body to another parent would restyle every widget it holds.
  if (!frame_) {
    frame_ = new QWidget(this);
    page_ = new QWidget(frame_);
    setSurface(page_, "page");
    pageColumn_ = new QVBoxLayout(page_);
    pageColumn_->setContentsMargins(0, 0, 0, 0);
    pageColumn_->setSpacing(0);
    pageColumn_->addWidget(body_, 1);
    body_->show();
    layout()->addWidget(frame_);
  }
  // Dropped later: this may run inside a resize of one of its own children.
  for (QWidget* old : {topBar_.data(), sidebar_.data(), bottomHolder_.data()}) {
    if (!old) continue;
    // The top bar sits in the page's lasting column and must be taken out by hand; the sidebar and
    // bottom holder lose their layout below.
    if (old == topBar_) pageColumn_->removeWidget(old);
    old->hide();
    old->deleteLater();
  }
  // A widget holds one layout at a time, so the old one goes before a row or column is installed.
  // Deleting a layout does not delete the widgets in it, so the page survives.
  delete frame_->layout();
  frame_->setObjectName(wide ? QStringLiteral("shellWideLayout") : QStringLiteral("shellCompactLayout"));
  topBar_ = builders_.topBar ? builders_.topBar(wide) : nullptr;
  if (topBar_) pageColumn_->insertWidget(0, topBar_);
  bottomHolder_ = nullptr;
  if (wide) {
    auto* row = new QHBoxLayout(frame_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = builders_.sidebar ? builders_.sidebar() : nullptr;
    if (sidebar_) row->addWidget(sidebar_);
    row->addWidget(page_, 1);
    bottom_ = nullptr;
  } else {
    auto* col = new QVBoxLayout(frame_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(page_, 1);
    sidebar_ = nullptr;
    bottom_ = builders_.bottomNavigation ? builders_.bottomNavigation() : nullptr;
    if (bottom_) {
      // The bar floats on the page's background.
      auto* holder = new QWidget(frame_);
      setSurface(holder, "page");
      auto* hl = new QVBoxLayout(holder);
      hl->setContentsMargins(0, 0, 0, 0);
      hl->addWidget(bottom_);
      col->addWidget(holder);
      holder->setVisible(!hideBottom_);
      bottom_->setVisible(!hideBottom_);
      // Hiding the bar hides its holder too.
      bottom_->installEventFilter(this);
      bottomHolder_ = holder;
    }
  }
}

bool AppShell::eventFilter(QObject* watched, QEvent* e) {
  // The ToParent events report the bar's own show and hide calls. They arrive even while the
  // holder is hidden, which a plain Show event would not, so the bar can bring its holder back.
  if (watched == bottom_ && (e->type() == QEvent::HideToParent || e->type() == QEvent::ShowToParent)) {
    if (QWidget* holder = bottom_->parentWidget()) holder->setVisible(e->type() == QEvent::ShowToParent);
  }
  if (watched == scrim_ && e->type() == QEvent::MouseButtonPress) {
    closeDrawer();
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

// The scrim marks the drawer as open, even when no panel is built. The close callback guards the
// shell with a QPointer because the panel may keep it longer than the shell lives.
void AppShell::openDrawer() {
  if (wide_ || isDrawerOpen()) return;
  scrim_ = new QWidget(this);
  scrim_->setObjectName(QStringLiteral("drawerScrim"));
  scrim_->setAttribute(Qt::WA_StyledBackground);
  scrim_->setStyleSheet(QStringLiteral("background:rgba(0,0,0,0.45);"));
  scrim_->installEventFilter(this);
  QPointer<AppShell> self(this);
  drawerPanel_ = builders_.drawer ? builders_.drawer([self] {
    if (self) self->closeDrawer();
  })
                                  : nullptr;
  if (drawerPanel_) drawerPanel_->setParent(this);
  placeDrawer();
  scrim_->show();
  // Raised before the panel, which must end up on top to receive its own clicks.
  scrim_->raise();
  if (drawerPanel_) {
    drawerPanel_->show();
    drawerPanel_->raise();
  }
}

bool AppShell::isDrawerOpen() const { return scrim_ != nullptr; }

// Deletion is deferred because the call can come from the scrim's own event or from a button
// inside the panel. The pointers are cleared at once, so isDrawerOpen() is false immediately.
void AppShell::closeDrawer() {
  if (scrim_) scrim_->deleteLater();
  if (drawerPanel_) drawerPanel_->deleteLater();
  scrim_ = nullptr;
  drawerPanel_ = nullptr;
}

void AppShell::placeDrawer() {
  if (scrim_) scrim_->setGeometry(rect());
  // The panel keeps its own width, or gets 264 if that is zero, and spans the full height.
  if (drawerPanel_) drawerPanel_->setGeometry(0, 0, drawerPanel_->width() > 0 ? drawerPanel_->width() : 264, height());
}

void AppShell::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Comes before placeDrawer(): crossing from 1024 to 1025 closes the drawer, leaving nothing to
  // place.
  arrange(isWideWidth(e->size().width()));
  placeDrawer();
}

}  // namespace zk
