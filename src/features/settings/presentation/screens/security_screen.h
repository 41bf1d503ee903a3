// The security page: the account's facts, its active devices with the remote
// sign-outs, the alert switches, the protection notes and the danger zone.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "core/connectivity/connectivity_state.h"
#include "features/settings/presentation/providers/account_deletion_provider.h"
#include "features/settings/presentation/providers/security_provider.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "platform/state/provider_container.h"

class QVBoxLayout;

namespace zk {

class SecurityScreen : public SettingsPageFrame {
  Q_OBJECT
 public:
  explicit SecurityScreen(ProviderContainer& container, QWidget* parent = nullptr);
  ~SecurityScreen() override;

  // More than 1024 logical pixels: two columns.
  static bool usesTwoColumns(int width) { return width > 1024; }

  // The flows behind the rows (public for tests that skip the dialogs' taps).
  QCoro::Task<void> confirmLogoutOtherDevices();
  QCoro::Task<void> confirmLogoutAllDevices();
  QCoro::Task<void> updateAlert(int which, bool value);
  QCoro::Task<void> openGoogleSecurityPage();
  QCoro::Task<void> confirmCancelDeletionRequest(AccountDeletionRequest request);
  QCoro::Task<void> refreshAll();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild() override;
  QWidget* buildContent(QWidget* parent);
  QWidget* loginMethodSection(const SecurityInfo& info, QWidget* parent);
  QWidget* activeDevicesSection(QWidget* parent);
  QWidget* alertsSection(QWidget* parent);
  QWidget* protectionSection(QWidget* parent);
  QWidget* dangerZoneSection(QWidget* parent);
  QWidget* accountStatusCard(QWidget* parent);

  ProviderContainer& container_;
  bool twoColumns_ = false;

  AsyncValue<SecurityInfo> info_;
  AsyncValue<std::vector<settings::DeviceSession>> sessions_;
  AsyncValue<SecurityAlertSettings> alerts_;
  AsyncValue<std::optional<AccountDeletionRequest>> deletion_;
  SessionSecurityActionState sessionState_;
  SecurityAlertActionState alertState_;
  AccountDeletionState deletionState_;
  bool online_ = false;
  std::optional<QDateTime> lastSyncedAt_;
};

}  // namespace zk
