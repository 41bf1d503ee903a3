// The notifications of the signed-in user grouped by day, with local
// filters, the read and clear actions, paging by a button at the end and the
// banner that offers to switch every notification on. Tapping a notice
// marks it read and opens where it points.
#pragma once

#include <QDateTime>
#include <QPointer>

#include <map>
#include <vector>

#include "core/navigation/back_press.h"
#include "features/notifications/presentation/providers/notification_controller.h"

class QScrollArea;
class QVBoxLayout;

namespace zk {

bool matchesNotificationFilter(const AppNotification& n, const std::optional<QString>& filter);
// "Today", "Yesterday", "This Week" or "Earlier" by the local calendar.
QString getNotificationGroup(const DateTime& createdAt, const QDateTime& nowLocal);
std::vector<std::pair<QString, std::vector<AppNotification>>> groupNotifications(
    const std::vector<AppNotification>& list, const QDateTime& nowLocal);

class NotificationsScreen : public BackPressScope {
  Q_OBJECT
 public:
  explicit NotificationsScreen(ProviderContainer& container, QWidget* parent = nullptr);
  bool isWide() const { return wide_; }
  std::shared_ptr<NotificationController> controller() const { return controller_; }

  void openNotification(const AppNotification& n);
  void markOneRead(const AppNotification& n);
  void markAllRead();
  QCoro::Task<void> confirmAndClear();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  bool online() const;
  QWidget* buildHeader();
  QWidget* buildFilterBar(const NotificationState& state);
  QWidget* buildGroupHeader(const QString& label, bool first, bool anyUnread);
  QCoro::Task<void> requestPermissionOnOpen();

  ProviderContainer& container_;
  std::shared_ptr<NotificationController> controller_;
  QScrollArea* scroll_;
  QWidget* column_ = nullptr;
  bool wide_ = false;
  bool permissionAsked_ = false;
};

}  // namespace zk
