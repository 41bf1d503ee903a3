// The display controls with which the notification settings screen lists
// its switches, and the banner at the end of the notification list that
// switches every notification on.
#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>
#include <vector>

#include "core/permissions/permission_service.h"
#include "platform/state/provider_container.h"

class QLabel;
class QVBoxLayout;

namespace zk {

class AppButton;
class NeumorphicToggleSwitch;

// A bold title above a rounded card holding the tiles, with a thin divider
// between each two neighbours.
class NotificationCategoryCard : public QWidget {
  Q_OBJECT
 public:
  NotificationCategoryCard(const QString& title, std::vector<QWidget*> children, QWidget* parent = nullptr);
  int dividerCount() const { return dividers_; }

 private:
  int dividers_ = 0;
};

// One switch row: icon, title, description and the shared switch. Keeps no
// value of its own; disabled, nothing reacts and it is drawn faded.
class NotificationSettingTile : public QFrame {
  Q_OBJECT
 public:
  NotificationSettingTile(char16_t icon, const QString& title, const QString& description, bool value,
                          std::function<void(bool)> onChanged, bool disabled = false, QWidget* parent = nullptr);
  bool value() const { return value_; }
  bool isDisabled() const { return disabled_; }
  NeumorphicToggleSwitch* toggle() const { return toggle_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool value_;
  bool disabled_;
  std::function<void(bool)> onChanged_;
  NeumorphicToggleSwitch* toggle_;
};

bool isNotificationPermissionAllowed(PermissionStatus status);
// The floating snack bar asking for the system permission, with "Settings".
void showNotificationPermissionRequired(QWidget* context, ProviderContainer& container);
// Saves the push token again after a newly granted permission; never fails.
QCoro::Task<void> registerFcmToken(ProviderContainer& container);

// Offers to switch every notification on; hidden when every switch is on
// and the permission is allowed.
class EnableNotificationsBanner : public QFrame {
  Q_OBJECT
 public:
  EnableNotificationsBanner(ProviderContainer& container, bool online, QWidget* parent = nullptr);
  bool isBusy() const { return busy_; }
  QCoro::Task<void> enableAll();

 private:
  void updateVisibility();
  void setBusy(bool busy);

  ProviderContainer& container_;
  bool online_;
  bool busy_ = false;
  AppButton* button_;
};

}  // namespace zk
