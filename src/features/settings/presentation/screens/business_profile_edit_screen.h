// /settings/business-profile: the business profile editor. The live profile
// is copied into the form once per stored version that changes what the form
// shows; the texts, type and category save through
// BusinessProfileEditController, logo and signature through SettingsController.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "features/settings/domain/providers/business_profile_edit_controller.h"
#include "features/settings/domain/providers/settings_provider.h"
#include "features/settings/presentation/screens/business_settings_snapshots.h"
#include "features/settings/presentation/widgets/business_settings_widgets.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class QToolButton;

namespace zk {

class AppButton;
class AppTextField;
class CustomDropdownField;
class SignatureCaptureCard;
class StoredImage;

// The 36 states and union territories, in the order the State list shows them.
const QStringList& indianStateNames();

// What an address text gives for empty location fields: a six-digit
// pincode standing alone, and a comma part that is a state-list name with
// the part before it as the city. Nothing is guessed.
struct ParsedProfileAddress {
  std::optional<QString> city;
  std::optional<QString> state;
  std::optional<QString> pincode;
};
ParsedProfileAddress parseProfileAddress(const QString& address);

// The mobile field's keystroke rule: digits only; a 91 before twelve digits
// and a 0 before eleven are dropped; more than ten digits otherwise keeps
// the previous text.
QString indiaPhoneInput(const QString& before, const QString& after);
// The mobile field's keystroke rule for the form's country: the Indian rule
// above for "India"; for any other country the characters a phone number is
// written with (digits, "+", "-", spaces), at any length the field allows.
QString profilePhoneInput(const QString& country, const QString& before, const QString& after);

// How a stored phone shows in the mobile field: a number written with
// "+91", a leading 0, spaces or dashes shows as its ten national digits; a
// text that does not reduce to an Indian mobile number shows as stored.
QString profilePhoneForEditor(const QString& stored);

class BusinessProfileEditScreen : public BusinessSettingsFrame {
  Q_OBJECT
 public:
  explicit BusinessProfileEditScreen(ProviderContainer& container, QWidget* parent = nullptr);

  bool hasUnsavedChanges() const;
  QString country() const { return country_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Choices {
    QString fssaiNumber;
    QString language = QStringLiteral("English");
    BusinessContactPreferences contact;
  };

  void refresh();
  void buildForm();
  void applyDocument(const BusinessProfileDocument& document);
  BusinessProfileSnapshot snapshotOf(const QString& businessType, const QString& category) const;
  QString formBusinessType() const;
  std::optional<QString> formCategory() const;
  bool formEnabled() const;
  void updateControls();
  void onEditState(const BusinessProfileEditState& next);
  void fillFromAddress();
  bool validateForm();
  QCoro::Task<void> save();
  QCoro::Task<void> uploadLogo();
  QCoro::Task<bool> uploadSignature(QByteArray bytes);
  QCoro::Task<bool> clearSignature();
  QWidget* buildLogoCard();
  QWidget* buildBasicCard();
  QWidget* buildFinancialCard();
  QWidget* buildContactCard();
  QWidget* buildSignatureCard();

  ProviderContainer& container_;
  SettingsActionFollower actions_;
  std::shared_ptr<BusinessProfileEditController> edit_;
  BusinessProfileEditState lastEdit_;
  std::optional<AsyncValue<std::optional<BusinessProfileDocument>>> documentValue_;
  std::optional<BusinessProfile> profile_;
  std::optional<QString> appliedKey_;
  std::optional<BusinessProfileSnapshot> appliedValues_;
  bool applying_ = false;
  bool formInitialised_ = false;
  std::optional<BusinessProfileSnapshot> baseline_;
  bool online_ = false;

  // Form state beside the text fields.
  QString country_ = QStringLiteral("India");
  std::optional<QString> category_;
  std::optional<QString> businessType_;
  Choices choices_;

  QWidget* form_ = nullptr;
  AppTextField* businessName_ = nullptr;
  AppTextField* ownerName_ = nullptr;
  AppTextField* phone_ = nullptr;
  AppTextField* email_ = nullptr;
  AppTextField* gstNumber_ = nullptr;
  AppTextField* address_ = nullptr;
  AppTextField* city_ = nullptr;
  AppTextField* state_ = nullptr;
  AppTextField* pincode_ = nullptr;
  AppTextField* fssai_ = nullptr;
  QWidget* phoneBox_ = nullptr;
  QLabel* phoneNote_ = nullptr;
  QWidget* wholesalerCard_ = nullptr;
  QWidget* retailerCard_ = nullptr;
  CustomDropdownField* categoryField_ = nullptr;
  CustomDropdownField* countryField_ = nullptr;
  CustomDropdownField* stateField_ = nullptr;
  CustomDropdownField* languageField_ = nullptr;
  QBoxLayout* typeRow_ = nullptr;
  QBoxLayout* regionRow_ = nullptr;
  QBoxLayout* cityRow_ = nullptr;
  StoredImage* logo_ = nullptr;
  QWidget* logoPlaceholder_ = nullptr;
  QToolButton* camera_ = nullptr;
  QLabel* currencySymbol_ = nullptr;
  QLabel* currencyLabel_ = nullptr;
  QCheckBox* phoneCalls_ = nullptr;
  QCheckBox* whatsApp_ = nullptr;
  QCheckBox* emailContact_ = nullptr;
  SignatureCaptureCard* signature_ = nullptr;
  AppButton* cancelButton_ = nullptr;
  AppButton* saveButton_ = nullptr;
};

}  // namespace zk
