/*
 * Lays out a page as an optional bar over a scroll area and swaps the scrolled body as a whole. A
 * subclass calls scheduleRebuild, the queued call runs its rebuild, and a widget from newPage,
 * which has no parent yet, gets its owner when showPage hands it to the scroll area.
 */
#include "features/settings/presentation/widgets/settings_page_frame.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/navigation/back_press.h"
#include "core/theme/theme_controller.h"

namespace zk {

SettingsPageFrame::SettingsPageFrame(const QString& objectName, const QString& backFallback, QWidget* parent)
    : QWidget(parent) {
  setObjectName(objectName);
  (new BackPressScope(backFallback, this))->hide();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, appThemeTokens().background);
  setPalette(pal);
  outer_ = new QVBoxLayout(this);
  outer_->setContentsMargins(0, 0, 0, 0);
  outer_->setSpacing(0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  outer_->addWidget(scroll_, 1);
}

void SettingsPageFrame::addTopBar(QWidget* bar) { outer_->insertWidget(outer_->indexOf(scroll_), bar); }

void SettingsPageFrame::scheduleRebuild() {
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before rebuild runs, so a request made during the rebuild queues another one.
    rebuildPending_ = false;
    rebuild();
  });
}

void SettingsPageFrame::showPage(QWidget* page) {
  const int top = scroll_->verticalScrollBar()->value();
  // setWidget would delete the old body at once; taking it out first lets deleteLater wait for the
  // event loop.
  QWidget* old = scroll_->takeWidget();
  scroll_->setWidget(page);
  if (old) old->deleteLater();
  scroll_->verticalScrollBar()->setValue(top);
}

QWidget* SettingsPageFrame::newPage(const QString& objectName) {
  auto* page = new QWidget;
  page->setObjectName(objectName);
  page->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; }").arg(objectName, appThemeTokens().background.name()));
  return page;
}

}  // namespace zk
