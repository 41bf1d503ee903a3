// The frame the account settings screens share: the page background, an
// optional bar on top, a scrolling body rebuilt whole from the screen's
// current values (one rebuild per turn of the event loop, keeping the
// scroll position), and the back key sent to a fallback location.
#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class SettingsPageFrame : public QWidget {
  Q_OBJECT
 public:
  SettingsPageFrame(const QString& objectName, const QString& backFallback, QWidget* parent = nullptr);

 protected:
  // Builds the body from the held values; called through scheduleRebuild.
  virtual void rebuild() = 0;
  void scheduleRebuild();
  // Puts a bar above the scrolling body.
  void addTopBar(QWidget* bar);
  // Replaces the body, keeping the scroll position.
  void showPage(QWidget* page);
  // A page in the theme's background colour.
  static QWidget* newPage(const QString& objectName);
  bool rebuildPending() const { return rebuildPending_; }

 private:
  QVBoxLayout* outer_;
  QScrollArea* scroll_;
  bool rebuildPending_ = false;
};

}  // namespace zk
