// /settings/payment: the business's UPI id (typed or read from a UPI QR code)
// and bank transfer details, saved through the settings action controller.
#pragma once

#include <QString>

#include <optional>

#include "features/settings/domain/providers/settings_provider.h"
#include "features/settings/presentation/screens/business_settings_snapshots.h"
#include "features/settings/presentation/widgets/business_settings_widgets.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"

class QToolButton;

namespace zk {

class AppButton;
class AppTextField;

// What a scanned code gives: the UPI id to fill in, or the message to show.
struct ScannedUpiQr {
  std::optional<QString> upiId;
  QString error;
};
// A "upi://pay" link gives its last "pa" value, trimmed; any other text is
// taken whole. Either must pass the UPI id rule.
ScannedUpiQr readScannedUpiQr(const QString& text);

class PaymentSettingsScreen : public BusinessSettingsFrame {
  Q_OBJECT
 public:
  explicit PaymentSettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);

  bool hasUnsavedChanges() const;
  // The scanner's text, trimmed and not blank: fills the UPI id or shows why not.
  void processScannedUpiQr(const QString& text);

 private:
  void refresh();
  void buildForm();
  void applyProfile(const BusinessProfile& profile);
  PaymentSettingsSnapshot currentSnapshot() const;
  void updateControls();
  QCoro::Task<void> scanUpiQrCode();
  QCoro::Task<void> save();

  ProviderContainer& container_;
  SettingsActionFollower actions_;
  std::optional<AsyncValue<std::optional<BusinessProfile>>> profileValue_;
  std::optional<BusinessProfile> profile_;
  std::optional<QString> lastAppliedKey_;
  bool applying_ = false;
  std::optional<PaymentSettingsSnapshot> snapshot_;

  QWidget* form_ = nullptr;
  AppTextField* upiId_ = nullptr;
  QToolButton* scan_ = nullptr;
  AppTextField* bankName_ = nullptr;
  AppTextField* accountNumber_ = nullptr;
  AppTextField* ifscCode_ = nullptr;
  AppButton* saveButton_ = nullptr;
};

}  // namespace zk
