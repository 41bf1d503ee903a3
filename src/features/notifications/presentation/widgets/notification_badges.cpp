/*
 * Shows an unread count as a small label, alone or on top of a bell button. Both labels take their
 * text from notificationBadgeText and hide themselves below 1. The bell listens to the unread
 * count provider and passes each value through show(), which stores it, updates the label and
 * places it again, because the label's width follows its text.
 */
#include "features/notifications/presentation/widgets/notification_badges.h"

#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"
#include "features/notifications/presentation/providers/unread_notifications_count_controller.h"

namespace zk {

// 0 gives empty text, 99 gives "99" and 100 gives "99+".
QString notificationBadgeText(std::int64_t count) {
  if (count < 1) return {};
  return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

NotificationCountBadge::NotificationCountBadge(std::int64_t count, const QColor& color, QWidget* parent)
    : QLabel(parent), color_(color) {
  setObjectName(QStringLiteral("notificationCountBadge"));
  setAlignment(Qt::AlignCenter);
  setFont(AppTheme::font(11, 800));
  setMinimumSize(24, 24);
  setStyleSheet(QStringLiteral("color: white; background: %1; border: 2px solid white; border-radius: 12px; padding: 0 4px;")
                    .arg(color_.name()));
  // Comes last because adjustSize() measures the text with the font and padding set above.
  setCount(count);
}

void NotificationCountBadge::setCount(std::int64_t count) {
  setText(notificationBadgeText(count));
  setVisible(count >= 1);
  adjustSize();
}

CompactNotificationCountBadge::CompactNotificationCountBadge(std::int64_t count, QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("compactNotificationCountBadge"));
  setAlignment(Qt::AlignCenter);
  setFont(AppTheme::font(10, 800));
  setStyleSheet(QStringLiteral("color: white; background: #FF5E00; border-radius: 9px; padding: 1px 7px;"));
  setCount(count);
}

void CompactNotificationCountBadge::setCount(std::int64_t count) {
  setText(notificationBadgeText(count));
  setVisible(count >= 1);
  // A fixed size sets both the minimum and the maximum, so both limits are lifted again below
  // before adjustSize() can give the pill a width.
  if (count < 1) setFixedSize(0, 0);
  else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
  }
}

NotificationBadge::NotificationBadge(ProviderContainer& container, std::function<void()> onTap, char16_t icon,
                                     const QColor& iconColor, const QColor& badgeColor, int iconSize, QWidget* parent)
    : QToolButton(parent) {
  setObjectName(QStringLiteral("notificationBell"));
  setFixedSize(42, 42);
  setAutoRaise(true);
  setCursor(Qt::PointingHandCursor);
  setIcon(QIcon(materialIconPixmap(icon, iconSize, iconColor)));
  setIconSize(QSize(iconSize, iconSize));
  setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
  if (onTap) connect(this, &QToolButton::clicked, this, [onTap] { onTap(); });
  // Must exist before the listener is registered, since show() uses it and the first value may
  // arrive during that call.
  badge_ = new NotificationCountBadge(0, badgeColor, this);
  try {
    container.listen(
        unreadNotificationsCountProvider, this,
        [this](const AsyncValue<std::int64_t>& value) { show(value.valueOr(0)); }, Fire::Immediately);
  } catch (...) {
    // If the provider cannot be listened to, the bell still works as a button and shows no count.
    show(0);
  }
}

void NotificationBadge::show(std::int64_t count) {
  // Negative counts are stored as 0, so count() stays at 0 or above.
  count_ = std::max<std::int64_t>(0, count);
  badge_->setCount(count_);
  // Aligns the right edges: a badge 24 wide on the 42 wide bell starts at x = 18.
  badge_->move(width() - badge_->width(), 0);
  badge_->raise();
}

void NotificationBadge::resizeEvent(QResizeEvent* event) {
  QToolButton::resizeEvent(event);
  badge_->move(width() - badge_->width(), 0);
}

}  // namespace zk
