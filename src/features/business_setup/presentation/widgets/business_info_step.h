// The first step of the setup wizard: business details, currency and
// language, UPI id, logo and signature. The screen owns every choice; the
// step shows them and hands every change back through its handlers.
#pragma once

#include <QBoxLayout>
#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace zk {

class AppButton;
class AppTextField;
class AutoLocationButton;
class CustomDropdownField;
class SignatureCaptureCard;
class BusinessTypeCard;

// The 36 states and union territories the State field offers, in order.
const QStringList& businessSetupStates();

// A phone as the wizard shows it: normalised as an Indian mobile number, or
// left as typed when it is none, so that its field says what is wrong with it.
QString shownBusinessPhone(const QString& text);

struct BusinessInfoStepView {
  bool enabled = true;  // the controller is not busy
  bool narrow = false;  // the window is less than 500 px wide
  std::optional<QString> selectedCategory;
  std::optional<QString> selectedBusinessType;
  QString stateText;
  QString selectedCurrency;
  QString selectedLanguage;
  std::optional<QString> logoFile;
  std::optional<qint64> compressedLogoBytes;
  bool isCompressingLogo = false;
  bool isFetchingLocation = false;
};

struct BusinessInfoStepHandlers {
  std::function<void(const QString&)> onCategoryChanged;
  std::function<void(const QString&)> onBusinessTypeChanged;
  std::function<void(const QString&)> onStateChanged;
  std::function<void(const QString&)> onCurrencyChanged;
  std::function<void(const QString&)> onLanguageChanged;
  std::function<void()> onScanUpiQr;
  std::function<void()> onPickLogo;
  std::function<void()> onRemoveLogo;
  std::function<QCoro::Task<bool>(QByteArray)> onSaveSignature;
  std::function<QCoro::Task<bool>()> onClearSignature;
};

class BusinessInfoStep : public QWidget {
  Q_OBJECT
 public:
  BusinessInfoStep(BusinessInfoStepHandlers handlers, const BusinessInfoStepView& view, QWidget* parent = nullptr);

  void refresh(const BusinessInfoStepView& view);
  // Shows every field's message; true when none has one.
  bool validateForm();

  AppTextField* businessNameField() const { return businessName_; }
  AppTextField* ownerNameField() const { return ownerName_; }
  AppTextField* phoneField() const { return phone_; }
  AppTextField* emailField() const { return email_; }
  AppTextField* addressField() const { return address_; }
  AppTextField* cityField() const { return city_; }
  AppTextField* pincodeField() const { return pincode_; }
  AppTextField* upiIdField() const { return upiId_; }
  CustomDropdownField* categoryField() const { return category_; }
  CustomDropdownField* countryField() const { return country_; }
  CustomDropdownField* stateField() const { return state_; }
  CustomDropdownField* currencyField() const { return currency_; }
  CustomDropdownField* languageField() const { return language_; }
  SignatureCaptureCard* signatureCard() const { return signature_; }
  QWidget* businessTypeCard(const QString& value) const;
  QWidget* logoCard() const { return logoCard_; }
  // Whether the pair rows stand side by side.
  bool pairsSideBySide() const;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  QWidget* buildBusinessInformationCard();
  QWidget* buildBusinessTypeBlock();
  QWidget* buildCurrencyLanguageCard();
  QWidget* buildPaymentCard();
  QWidget* buildLogoCard();
  void rebuildLogoBody();

  BusinessInfoStepHandlers handlers_;
  BusinessInfoStepView view_;
  AppTextField* businessName_ = nullptr;
  AppTextField* ownerName_ = nullptr;
  AppTextField* phone_ = nullptr;
  AppTextField* email_ = nullptr;
  AppTextField* address_ = nullptr;
  AppTextField* city_ = nullptr;
  AppTextField* pincode_ = nullptr;
  AppTextField* upiId_ = nullptr;
  CustomDropdownField* category_ = nullptr;
  CustomDropdownField* country_ = nullptr;
  CustomDropdownField* state_ = nullptr;
  CustomDropdownField* currency_ = nullptr;
  CustomDropdownField* language_ = nullptr;
  QLabel* currencyBadge_ = nullptr;
  QLabel* businessTypeLabel_ = nullptr;
  QList<BusinessTypeCard*> typeCards_;
  QList<QBoxLayout*> pairRows_;
  QWidget* logoCard_ = nullptr;
  QWidget* logoBody_ = nullptr;
  QVBoxLayout* logoLayout_ = nullptr;
  AutoLocationButton* autoLocation_ = nullptr;
  SignatureCaptureCard* signature_ = nullptr;
};

}  // namespace zk
