// The account deletion request: the form, the newest request's status and
// its cancellation while it is pending.
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/widgets/app_button.h"

#include "features/settings/presentation/providers/account_deletion_provider.h"
#include "features/settings/presentation/providers/security_provider.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "platform/state/provider_container.h"

class QPlainTextEdit;

namespace zk {

class RequestAccountDeletionScreen : public SettingsPageFrame {
  Q_OBJECT
 public:
  explicit RequestAccountDeletionScreen(ProviderContainer& container, QWidget* parent = nullptr);

  // Every condition of the submit button: online, nothing running, no
  // blocking request, a reason, the confirmation and a fitting message.
  static bool canSubmit(const AccountDeletionState& state, bool online);

  QCoro::Task<void> submit();
  QCoro::Task<void> confirmCancel(AccountDeletionRequest request);

 private:
  void rebuild() override;
  QWidget* buildForm(QWidget* parent);
  void onState(const AccountDeletionState& next);

  ProviderContainer& container_;
  std::shared_ptr<AccountDeletionController> controller_;
  QPlainTextEdit* message_ = nullptr;
  QPointer<AppButton> submit_;
  bool online_ = false;
  AsyncValue<SecurityInfo> info_;
  AsyncValue<std::optional<AccountDeletionRequest>> latest_;
  AccountDeletionState state_;
  QString lastShownMessage_;
};

}  // namespace zk
