// The first-run business setup wizard of /business-setup: "Business Info",
// "Tax Details" and "Complete". The screen owns every field and choice, checks
// each step before moving on, and hands the collected details to the setup
// controller once, from the last step.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "features/business_setup/domain/providers/business_setup_controller.h"
#include "platform/backend/auth/auth_backend.h"

namespace zk {

class AppButton;
class AppTextField;
class BusinessInfoStep;
class TaxDetailsStep;
class CompleteStep;
class WizardStepper;

class BusinessSetupScreen : public QWidget {
  Q_OBJECT
 public:
  struct Dependencies {
    std::shared_ptr<BusinessSetupController> controller;
    // The signed-in account, read once for the owner name, phone and e-mail.
    std::optional<AuthUser> signedInUser;
    // A fresh connectivity check (online with the internet reachable).
    std::function<QCoro::Task<bool>()> isOnline;
    // Goes to a route, replacing the wizard.
    std::function<void(const QString& route)> go;
    // Opens a route on top of the wizard.
    std::function<void(const QString& route)> push;
    // The photo picker: the picked file, or nothing. The shared picker when null.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString title, QString subtitle,
                                                      QColor accent)>
        pickPhoto;
    // Compresses a picked image for upload and answers the JPEG bytes; throws
    // AppException ("invalid-file-type", "image-compression-failed").
    std::function<QCoro::Task<QByteArray>(QString filePath)> compressImage;
    // The UPI QR scanner: the scanned text, or nothing. The shared dialog when null.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> scanQrCode;
    // The logout use case and its drafts question.
    std::function<QCoro::Task<bool>()> hasLocalDrafts;
    std::function<QCoro::Task<void>()> logout;
    // Snack bars; the window's own snack bar when null.
    std::function<void(const QString& message, const QColor& background)> showSnackBar;
    // Analytics events, and the analytics user properties and crash-report
    // keys of the created business.
    std::function<void(const QString& event, const QVariantMap& parameters)> logEvent;
    std::function<void(const BusinessProfile& profile)> recordSetupContext;
    // Asks the user document to be read again (it is now completed).
    std::function<void()> invalidateCurrentUser;
    // Where the compressed logo is written; the user's own temporary folder when empty.
    QString temporaryFolder;
  };

  explicit BusinessSetupScreen(Dependencies dependencies, QWidget* parent = nullptr);
  ~BusinessSetupScreen() override;

  int currentStep() const { return currentStep_; }
  BusinessInfoStep* businessInfoStep() const { return infoStep_; }
  TaxDetailsStep* taxDetailsStep() const { return taxStep_; }
  CompleteStep* completeStep() const { return completeStep_; }
  AppButton* continueButton() const { return continue_; }
  AppButton* backButton() const { return back_; }
  QLabel* errorBanner() const { return errorBanner_; }
  QScrollArea* scrollArea() const { return scroll_; }

  bool isGstRegistered() const { return isGstRegistered_; }
  QString gstBusinessType() const { return gstBusinessType_; }
  QString gstRegistrationType() const { return gstRegistrationType_; }
  QString stateText() const { return stateText_; }
  QString selectedCurrency() const { return selectedCurrency_; }
  QString selectedLanguage() const { return selectedLanguage_; }
  const std::optional<QByteArray>& signatureBytes() const { return signatureBytes_; }
  const std::optional<QString>& logoFile() const { return logoFile_; }

  // "Save & Continue": true when the step passed and the wizard moved on.
  bool saveAndContinue();
  // "Back" on the tax step: one step back.
  void goBack();
  // A back request (the Escape key): the leave dialog on the first step, else one step back.
  void handleBackRequest();
  // The leave dialog, and the logout when the user chooses it.
  QCoro::Task<void> handleBack();
  // "Go to Dashboard".
  QCoro::Task<void> submit();
  QCoro::Task<void> pickLogo();
  QCoro::Task<void> scanUpiQrCode();
  void processScannedUpiQr(const QString& text);
  // The handlers of the signature card.
  bool saveSignature(const QByteArray& bytes);
  bool clearSignature();

  // The collected details as they would be submitted now.
  BusinessSetupFormInput formInput() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* buildHeader();
  void refreshAll();
  void setStep(int step);
  void unfocusActiveInput();
  void showError(const QString& message);
  void showMessage(const QString& message, const QColor& background);
  void clearGstDetails();
  void normalizeVisibleInputs();
  bool validateCurrentStep();
  bool validateStep(int step);
  bool validateForm();
  bool validateBusinessInfoStep();
  bool validateGstStep();
  bool requirePlain(bool ok, const QString& message, int step, QWidget* field);
  bool requireValidator(QWidget* field, int step, const std::optional<QString>& message);
  void focusInvalidField(QWidget* field, int step);
  void scrollToField(QWidget* field);
  bool validateAllSetupSteps();
  void onControllerState(const BusinessSetupState& state);
  QCoro::Task<void> runLogout();

  Dependencies deps_;
  int currentStep_ = 0;
  bool narrow_ = false;
  bool successHandled_ = false;

  QString invoicePrefix_ = QStringLiteral("INV");
  QString stateText_ = QStringLiteral("Bihar");
  QString bankName_;
  QString accountNumber_;
  QString ifscCode_;
  QString terms_ = BusinessProfile::defaultTerms;
  QString selectedCountry_ = QStringLiteral("India");
  std::optional<QByteArray> signatureBytes_;
  std::optional<QString> logoFile_;
  std::optional<QByteArray> compressedLogo_;
  bool isCompressingLogo_ = false;
  bool isFetchingLocation_ = false;
  QString accountingCycle_ = QStringLiteral("April 1 – March 31 (Standard India)");
  bool isGstRegistered_ = false;
  QString gstBusinessType_ = QStringLiteral("Regular");
  QString gstRegistrationType_ = QStringLiteral("Regular Registration");
  QString selectedCurrency_ = QStringLiteral("INR");
  QString selectedLanguage_ = QStringLiteral("English");

  AppButton* headerBack_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  WizardStepper* stepper_ = nullptr;
  QLabel* errorBanner_ = nullptr;
  BusinessInfoStep* infoStep_ = nullptr;
  TaxDetailsStep* taxStep_ = nullptr;
  CompleteStep* completeStep_ = nullptr;
  QWidget* navigation_ = nullptr;
  AppButton* back_ = nullptr;
  AppButton* continue_ = nullptr;
};

}  // namespace zk
