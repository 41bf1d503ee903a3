// /settings/invoice: numbering prefix, date format, due days, the on-invoice
// blocks and their terms, the next number the prefix gives, and a preview of
// the business's template on sample data.
#pragma once

#include <QString>

#include <optional>

#include "features/settings/domain/providers/settings_provider.h"
#include "features/settings/presentation/screens/business_settings_snapshots.h"
#include "features/settings/presentation/widgets/business_settings_widgets.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

class QComboBox;
class QLabel;
class QToolButton;

namespace zk {

class AppButton;
class AppTextField;
class NeumorphicToggleSwitch;

// The template the screen holds for a stored id: the unlisted thermal
// template and any id not offered for selection become "clean_retail_invoice".
QString selectableInvoiceTemplateId(const QString& storedId);

class InvoiceSettingsScreen : public BusinessSettingsFrame {
  Q_OBJECT
 public:
  explicit InvoiceSettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);

  bool hasUnsavedChanges() const;
  // How many stored documents have been put into the form.
  int appliedCount() const { return appliedCount_; }
  void showPreview();

 private:
  struct Form {
    bool showGstDetails = true;
    bool showQrCode = true;
    bool showSignature = true;
    bool showLogo = true;
    bool showTerms = true;
    bool showPaymentInstructions = true;
    bool roundOffEnabled = true;
    QString templateId;
    QString dateFormat;
    int dueDays = 0;
    QString currencyCode;
    QString colorHex;
  };

  void refresh();
  void buildForm();
  void applySettings(const InvoiceSettings& settings);
  InvoiceSettingsSnapshot currentSnapshot() const;
  void updateControls();
  void followNextNumber();
  QCoro::Task<void> save();

  ProviderContainer& container_;
  SettingsActionFollower actions_;
  std::optional<AsyncValue<InvoiceSettings>> settingsValue_;
  std::optional<QString> appliedSignature_;
  bool applying_ = false;
  std::optional<InvoiceSettings> applied_;
  std::optional<InvoiceSettingsSnapshot> baseline_;
  Form form_;
  QString taxText_;
  int appliedCount_ = 0;
  std::optional<InvoiceSettings> nextNumberFor_;
  Subscription nextNumber_;

  QWidget* page_ = nullptr;
  AppTextField* prefix_ = nullptr;
  QLabel* nextNumberBox_ = nullptr;
  QComboBox* dateFormat_ = nullptr;
  QToolButton* dueMinus_ = nullptr;
  QToolButton* duePlus_ = nullptr;
  QLabel* dueValue_ = nullptr;
  NeumorphicToggleSwitch* showTerms_ = nullptr;
  NeumorphicToggleSwitch* showPaymentInstructions_ = nullptr;
  NeumorphicToggleSwitch* showGstDetails_ = nullptr;
  NeumorphicToggleSwitch* showQrCode_ = nullptr;
  AppTextField* terms_ = nullptr;
  AppButton* saveButton_ = nullptr;
};

}  // namespace zk
