/*
 * Turns a title, a body and an optional payload into a toast and hands it to a sink. The service's
 * show goes through requestPermission to initialize, so the first toast readies the sink by
 * itself. SystemToastSink settles at initialize whether it has a tray icon, and at each show
 * whether the toast goes to the tray or to a window.
 */
#include "core/notifications/local_notification_service.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

#include <limits>

#include "core/theme/theme_controller.h"
#include "core/widgets/snack_bar.h"
#include "shared/models/app_exception.h"

namespace zk {

// The icon is created without a parent, so nothing else deletes it; deleting null is harmless.
SystemToastSink::~SystemToastSink() { delete tray_; }

void SystemToastSink::initialize(const QString& appName) {
  // Without a tray the pointer stays null, and show falls back to a window.
  if (tray_ || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  tray_ = new QSystemTrayIcon(QApplication::windowIcon());
  tray_->setToolTip(appName);
  tray_->show();
}

void SystemToastSink::show(const DesktopToast& toast) {
  if (tray_ && QSystemTrayIcon::supportsMessages()) {
    tray_->showMessage(toast.title, toast.body, QSystemTrayIcon::Information);
    return;
  }
  QWidget* window = QApplication::activeWindow();
  if (!window) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->isWindow()) {
        window = top;
        break;
      }
    }
  }
  if (window) showSnackBar(window, toast.title + QStringLiteral("\n") + toast.body, appThemeTokens().textPrimary);
}

LocalNotificationService::LocalNotificationService(std::shared_ptr<ToastSink> sink, Clock* clock)
    : sink_(std::move(sink)), clock_(clock ? clock : &defaultClock()) {}

QCoro::Task<void> LocalNotificationService::initialize() {
  if (initialized_) co_return;
  // Set before the sink is called, so a call that arrives meanwhile does not ready it twice.
  initialized_ = true;
  if (sink_) sink_->initialize(kAppName);
}

QCoro::Task<bool> LocalNotificationService::requestPermission() {
  co_await initialize();
  co_return true;
}

QCoro::Task<void> LocalNotificationService::show(QString title, QString body, std::optional<QString> payload,
                                                 std::int64_t priority) {
  (void)priority;
  const bool allowed = co_await requestPermission();
  if (!allowed)
    throw AppException(QStringLiteral("Notification permission is disabled."),
                       QStringLiteral("notification-permission-denied"));
  DesktopToast toast;
  // Ids run from 1 and go back to 1 after the largest int, since signed overflow is undefined.
  lastToastId_ = lastToastId_ == std::numeric_limits<int>::max() ? 1 : lastToastId_ + 1;
  toast.id = lastToastId_;
  toast.title = std::move(title);
  toast.body = std::move(body);
  toast.payload = std::move(payload);
  if (sink_) sink_->show(toast);
}

}  // namespace zk
