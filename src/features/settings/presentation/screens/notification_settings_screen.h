// The user's notification switches at "/settings/notifications": which kinds
// of notice arrive and how they are delivered. Every switch saves at once and
// shows the stored record, never a copy of its own.
#pragma once

#include <QWidget>

#include "features/settings/domain/providers/settings_controller.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"
#include "shared/models/notification_settings.h"

namespace zk {

// What every notification switch passes before it is saved, wherever it sits:
// the online guard ("Go online to update notification settings.") and, when
// the change leaves a delivery switch on, the system's notification
// permission. False, with the reason shown on screen, when a step refuses.
QCoro::Task<bool> notificationChangeAllowed(QWidget* screen, ProviderContainer& container, bool needsPermission);

class NotificationSettingsScreen : public SettingsPageFrame {
  Q_OBJECT
 public:
  explicit NotificationSettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);

  // One change: the online guard, the permission when any delivery switch
  // stays on, then the save.
  QCoro::Task<void> save(NotificationSettings next);

 private:
  void rebuild() override;
  QWidget* content();

  ProviderContainer& container_;
  AsyncValue<NotificationSettings> settings_;
  SettingsActionState state_;
  bool online_ = true;
};

}  // namespace zk
