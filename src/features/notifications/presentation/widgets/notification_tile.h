// One notification in the list: icon and colours by type and priority, the
// title, a "High" mark, the time, the body with its emphasised parts and,
// while unread, a status dot. In the narrow layout an unread tile swipes
// left to mark it read and springs back.
#pragma once

#include <QColor>
#include <QFrame>

#include <functional>

#include "shared/models/app_notification.h"

class QLabel;

namespace zk {

struct NotificationLook {
  char16_t icon = 0;  // 0: the rupee sign as text
  QColor foreground;
  QColor background;
};

NotificationLook notificationLookFor(const QString& type, std::int64_t priority);
QColor notificationStatusDotColor(const QString& type, std::int64_t priority);
// The body as rich text: the parts between "**" pairs bold (amounts green
// under a "received" title, red under an "overdue" one), the rest plain.
QString buildStyledBody(const QString& body, const QString& title, const QColor& primaryText,
                        const QColor& secondaryText);

class NotificationTile : public QFrame {
  Q_OBJECT
 public:
  NotificationTile(const AppNotification& notification, const QString& timeText, std::function<void()> onTap,
                   std::function<void()> onMarkRead, bool swipeEnabled, QWidget* parent = nullptr);
  const AppNotification& notification() const { return notification_; }
  bool canSwipe() const { return swipeEnabled_ && !notification_.isRead; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  AppNotification notification_;
  std::function<void()> onTap_;
  std::function<void()> onMarkRead_;
  bool swipeEnabled_;
  QFrame* card_;
  int pressX_ = -1;
  int dragOffset_ = 0;
};

}  // namespace zk
