// The unread count on the bell of the top bar and on the notifications
// entry of the drawer and the sidebar: nothing below 1, "99+" from 100.
#pragma once

#include <QLabel>
#include <QToolButton>

#include <functional>

#include "platform/state/provider_container.h"

namespace zk {

QString notificationBadgeText(std::int64_t count);

// A rounded box with a white border, at least 24 by 24.
class NotificationCountBadge : public QLabel {
  Q_OBJECT
 public:
  NotificationCountBadge(std::int64_t count, const QColor& color, QWidget* parent = nullptr);
  void setCount(std::int64_t count);

 private:
  QColor color_;
};

// A fully rounded orange pill.
class CompactNotificationCountBadge : public QLabel {
  Q_OBJECT
 public:
  explicit CompactNotificationCountBadge(std::int64_t count, QWidget* parent = nullptr);
  void setCount(std::int64_t count);
};

// The bell: a 42 by 42 tap area with the count over the icon's top right.
class NotificationBadge : public QToolButton {
  Q_OBJECT
 public:
  NotificationBadge(ProviderContainer& container, std::function<void()> onTap, char16_t icon, const QColor& iconColor,
                    const QColor& badgeColor, int iconSize, QWidget* parent = nullptr);
  std::int64_t count() const { return count_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void show(std::int64_t count);
  NotificationCountBadge* badge_;
  std::int64_t count_ = 0;
};

}  // namespace zk
