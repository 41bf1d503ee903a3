/*
 * Runs the setup wizard in three steps on one scrolling page: business details, tax details and a
 * summary that submits. Input lives in the fields, in members of the screen and, for category and
 * business type, in the controller's state. Changes end in refreshAll, which passes them to the
 * steps and shows the current one. Moving on checks the current step, submitting checks both input
 * steps again before the controller takes over, and its success state leads to the next route.
 * Tasks that wait hold a guarded pointer, as the screen may be gone afterwards.
 */
#include "features/business_setup/presentation/screens/business_setup_screen.h"

#include <QApplication>
#include <QDateTime>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/localization/app_language_switch.h"
#include "shared/models/business_currency.h"
#include "core/constants/route_constants.h"
#include "shared/models/app_exception.h"
#include "core/errors/error_handler.h"
#include "core/services/app_cache_cleanup_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/validators.h"
#include "core/widgets/app_animation.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/photo_picker/app_photo_picker.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/camera_module.h"
#include "features/business_setup/presentation/utils/tax_config_helper.h"
#include "features/business_setup/presentation/widgets/business_info_step.h"
#include "features/business_setup/presentation/widgets/complete_step.h"
#include "core/widgets/custom_dropdown_field.h"
#include "features/business_setup/presentation/widgets/tax_details_step.h"
#include "features/business_setup/presentation/widgets/wizard_field_builders.h"
#include "platform/async/fire_and_forget.h"
#include "platform/private_files.h"

namespace zk {

namespace {

const QColor kErrorRed(0xD3, 0x2F, 0x2F);
const QColor kSuccessGreen(0x10, 0xB9, 0x81);
const QString kAddressHint = QStringLiteral("12 Station Road, Boring Road, Patna, Bihar 800001");

}  // namespace

// Three circles joined by bars; the steps up to the current one highlighted.
class WizardStepper : public QWidget {
 public:
  explicit WizardStepper(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wizardStepper"));
    // Tall enough for the circles, centred at 23, and the title line below them, which ends at 23
    // + 26 + 22 = 71.
    setFixedHeight(78);
  }
  void setCurrent(int step) {
    current_ = step;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const char16_t icons[] = {MaterialIcons::store, MaterialIcons::description, MaterialIcons::checkCircle};
    const char* titles[] = {"Business Info", "Tax Details", "Complete"};
    // Each step gets a third of the width. At 600 pixels a slot is 200 wide and the centres lie at
    // 100, 300 and 500; the first bar then runs from 124 to 276, which leaves 5 pixels to the
    // circles of radius 19 on both sides.
    const double slot = width() / 3.0;
    const double cy = 4 + 19;
    for (int i = 0; i < 3; ++i) {
      const double cx = slot * i + slot / 2;
      // The bar to the next step: highlighted once that step is reached.
      if (i < 2) {
        p.fillRect(QRectF(cx + 24, cy - 1.5, slot - 48, 3), i + 1 <= current_ ? t.primary : t.border);
      }
      const bool active = i <= current_;
      // The halo is drawn before the solid circle, which covers its middle and leaves a ring 6
      // pixels wide.
      if (i == current_) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(t.primary, 0.16));
        p.drawEllipse(QPointF(cx, cy), 25, 25);
      }
      p.setPen(active ? Qt::NoPen : QPen(t.border, 1.5));
      p.setBrush(active ? t.primary : t.surface);
      p.drawEllipse(QPointF(cx, cy), 19, 19);
      paintMaterialIcon(p, QRectF(cx - 19, cy - 19, 38, 38), icons[i], active ? QColor(Qt::white) : t.textSecondary,
                        18);
      p.setFont(AppTheme::font(13, active ? 700 : 500));
      p.setPen(active ? t.textPrimary : t.textSecondary);
      const QRectF textRect(slot * i, cy + 26, slot, 22);
      p.drawText(textRect, Qt::AlignCenter,
                 p.fontMetrics().elidedText(uiText(titles[i]), Qt::ElideRight, static_cast<int>(slot) - 4));
    }
  }

 private:
  int current_ = 0;
};

// Builds header, scroll area and steps from top to bottom and fills in the account's data before
// the text signals are connected. The order matters: refreshAll touches the three steps, the
// stepper, the banner and the buttons, so nothing may call it until they exist. That is why the
// text signals, the controller subscription and the language hook come last, followed by the first
// refresh.
BusinessSetupScreen::BusinessSetupScreen(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), deps_(std::move(dependencies)) {
  setObjectName(QStringLiteral("businessSetupScreen"));
  setSurface(this, "page");
  setAttribute(Qt::WA_StyledBackground, true);
  setFocusPolicy(Qt::StrongFocus);
  const BusinessSetupState initial = deps_.controller->state();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(buildHeader());

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("setupScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setProperty("zkTransparent", true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll_, 1);

  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("setupPage"));
  auto* pageRow = new QHBoxLayout(page);
  pageRow->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget(page);
  column->setObjectName(QStringLiteral("setupColumn"));
  column->setMaximumWidth(1280);
  pageRow->addWidget(column, 1);
  auto* form = new QVBoxLayout(column);
  form->setContentsMargins(24, 24, 24, 32);
  form->setSpacing(0);
  scroll_->setWidget(page);

  const AppThemeExtension t = appThemeTokens();
  auto* title = new QLabel(uiText("Business Setup"), column);
  title->setObjectName(QStringLiteral("setupTitle"));
  title->setStyleSheet(QStringLiteral("font-size:24px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
  form->addWidget(title);
  form->addSpacing(4);
  auto* subtitle = new QLabel(uiText("Let's set up your business details to get you started"), column);
  subtitle->setWordWrap(true);
  subtitle->setStyleSheet(QStringLiteral("font-size:14px; color:%1;").arg(t.textSecondary.name()));
  form->addWidget(subtitle);
  form->addSpacing(20);
  stepper_ = new WizardStepper(column);
  form->addWidget(stepper_);
  form->addSpacing(16);

  errorBanner_ = new QLabel(column);
  errorBanner_->setObjectName(QStringLiteral("setupErrorBanner"));
  errorBanner_->setWordWrap(true);
  errorBanner_->setStyleSheet(
      QStringLiteral("background:%1; border:1px solid %2; border-radius:12px; padding:12px; color:%3; font-size:14px;")
          .arg(withOpacity(kErrorRed, 0.08).name(QColor::HexArgb), withOpacity(kErrorRed, 0.32).name(QColor::HexArgb),
               kErrorRed.name()));
  errorBanner_->hide();
  form->addWidget(errorBanner_);
  form->addSpacing(16);

  // The steps.
  BusinessInfoStepHandlers info;
  // Category and business type belong to the controller, and its state change brings the refresh
  // through the subscription below. The other choices are kept by the screen, so their handlers
  // call refreshAll themselves.
  info.onCategoryChanged = [this](const QString& v) { deps_.controller->updateCategory(v); };
  info.onBusinessTypeChanged = [this](const QString& v) {
    unfocusActiveInput();
    deps_.controller->updateBusinessType(v);
  };
  info.onStateChanged = [this](const QString& v) {
    stateText_ = v;
    refreshAll();
  };
  info.onCurrencyChanged = [this](const QString& v) {
    selectedCurrency_ = v;
    refreshAll();
  };
  info.onLanguageChanged = [this](const QString& v) {
    selectedLanguage_ = v;
    refreshAll();
  };
  info.onScanUpiQr = [this] { fireAndForget(scanUpiQrCode()); };
  info.onPickLogo = [this] { fireAndForget(pickLogo()); };
  info.onRemoveLogo = [this] {
    // The file path and the bytes describe the same logo and are set and cleared together.
    logoFile_.reset();
    compressedLogo_.reset();
    refreshAll();
  };
  info.onSaveSignature = [this](QByteArray bytes) -> QCoro::Task<bool> { co_return saveSignature(bytes); };
  info.onClearSignature = [this]() -> QCoro::Task<bool> { co_return clearSignature(); };
  infoStep_ = new BusinessInfoStep(std::move(info), {}, column);
  form->addWidget(infoStep_);

  TaxDetailsStepHandlers tax;
  tax.onChooseYes = [this] {
    unfocusActiveInput();
    isGstRegistered_ = true;
    refreshAll();
  };
  tax.onChooseNo = [this] {
    unfocusActiveInput();
    clearGstDetails();
    refreshAll();
  };
  tax.onGstBusinessTypeChanged = [this](const QString& v) {
    gstBusinessType_ = v;
    refreshAll();
  };
  tax.onGstRegistrationTypeChanged = [this](const QString& v) {
    gstRegistrationType_ = v;
    refreshAll();
  };
  tax.onGstBusinessTypeInfo = [this] {
    showMessage(uiText("Standard audit structure under local tax registration."), appColorScheme().snackBarBackground);
  };
  taxStep_ = new TaxDetailsStep(std::move(tax), {false, gstBusinessType_, gstRegistrationType_, stateText_, true},
                                column);
  form->addWidget(taxStep_);

  CompleteStepHandlers done;
  done.onEdit = [this] {
    unfocusActiveInput();
    setStep(0);
  };
  done.onSubmit = [this] { fireAndForget(submit()); };
  CompleteStepView completeView;
  completeView.addressHint = kAddressHint;
  completeStep_ = new CompleteStep(std::move(done), completeView, column);
  form->addWidget(completeStep_);

  // Navigation buttons.
  form->addSpacing(24);
  navigation_ = new QWidget(column);
  auto* nav = new QHBoxLayout(navigation_);
  nav->setContentsMargins(0, 0, 0, 0);
  nav->setSpacing(12);
  back_ = new AppButton(uiText("Back"), [this] { goBack(); }, MaterialIcons::arrowBack, AppButtonVariant::secondary,
                        false, true, std::nullopt, std::nullopt, navigation_);
  back_->setObjectName(QStringLiteral("wizardBackButton"));
  back_->setButtonHeight(48);
  continue_ = new AppButton(uiText("Save & Continue"), [this] { saveAndContinue(); }, MaterialIcons::arrowForward,
                            AppButtonVariant::primary, false, true, WizardColors::blue, QColor(Qt::white),
                            navigation_);
  continue_->setObjectName(QStringLiteral("saveAndContinueButton"));
  continue_->setButtonHeight(48);
  // Stretch 1 to 2: with both shown, 600 free pixels divide into about 200 and 400. On the first
  // step Back is hidden and the other button takes the whole row.
  nav->addWidget(back_, 1);
  nav->addWidget(continue_, 2);
  form->addWidget(navigation_);
  form->addStretch();

  // The signed-in account fills the first fields once.
  if (deps_.signedInUser) {
    // Set before the textChanged connections below, so filling the fields does not trigger a
    // refresh for each of them.
    infoStep_->ownerNameField()->setText(deps_.signedInUser->displayName.value_or(QString()));
    const QString phone = deps_.signedInUser->phoneNumber.value_or(QString());
    infoStep_->phoneField()->setText(phone.isEmpty() ? QString() : shownBusinessPhone(phone));
    infoStep_->emailField()->setText(deps_.signedInUser->email.value_or(QString()));
  }
  // These fields, and the GST number below, are the ones repeated on the summary, which would show
  // old text without a refresh on each change.
  for (AppTextField* f : {infoStep_->businessNameField(), infoStep_->ownerNameField(), infoStep_->phoneField(),
                          infoStep_->addressField()}) {
    connect(f, &AppTextField::textChanged, this, [this] { refreshAll(); });
  }
  connect(taxStep_->gstNumberField(), &AppTextField::textChanged, this, [this] { refreshAll(); });

  deps_.controller->subscribe(this, [this](const BusinessSetupState& s) { onControllerState(s); });
  (void)initial;
  // What the owner has entered stays; the wizard shows it again in the new language.
  onAppLanguageChange(this, [this] { refreshAll(); });
  refreshAll();
  if (deps_.logEvent) deps_.logEvent(QStringLiteral("business_setup_started"), {});
}

BusinessSetupScreen::~BusinessSetupScreen() = default;

QWidget* BusinessSetupScreen::buildHeader() {
  const AppThemeExtension t = appThemeTokens();
  auto* header = new QFrame(this);
  header->setObjectName(QStringLiteral("setupHeader"));
  header->setFixedHeight(60);
  header->setStyleSheet(QStringLiteral("#setupHeader { background:%1; border:none; border-bottom:1px solid %2; }")
                            .arg(t.surface.name(), t.divider.name()));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(12, 0, 12, 0);
  // This arrow asks about logging out from whichever step is shown, whereas the wizard's own Back
  // button and the Escape key on later steps go one step back.
  headerBack_ = new AppButton(QString(), [this] { fireAndForget(handleBack()); }, MaterialIcons::arrowBack,
                              AppButtonVariant::text, false, false, std::nullopt, t.textPrimary, header);
  headerBack_->setObjectName(QStringLiteral("headerBackButton"));
  headerBack_->setButtonHeight(40);
  row->addWidget(headerBack_, 0);
  row->addStretch(1);
  // The logo mark: the brand name in the brand colours, 200 by 38.
  auto* logo = new QLabel(header);
  logo->setObjectName(QStringLiteral("logoMark"));
  logo->setFixedSize(200, 38);
  logo->setAlignment(Qt::AlignCenter);
  logo->setTextFormat(Qt::RichText);
  logo->setText(QStringLiteral("<span style=\"font-size:22px; font-weight:800; color:%1;\">Zorvi</span>"
                               "<span style=\"font-size:22px; font-weight:800; color:%2;\">Kavro</span>")
                    .arg(t.primary.name(), t.primaryOrange.name()));
  row->addWidget(logo, 0, Qt::AlignCenter);
  row->addStretch(1);
  auto* help = new AppButton(uiText("Need Help?"), [this] {
    unfocusActiveInput();
    if (deps_.push) deps_.push(RouteConstants::helpSupport);
  }, MaterialIcons::helpOutline, AppButtonVariant::text, false, false, std::nullopt, std::nullopt, header);
  help->setObjectName(QStringLiteral("needHelpButton"));
  help->setButtonHeight(36);
  help->setCaptionPixelSize(13);
  row->addWidget(help, 0);
  return header;
}

// Carries state to the widgets: it copies the controller's state, the members and the field texts
// into the views and then sets visibility and enabled flags. Typing calls it through textChanged,
// so it sets no text on an input field itself; doing so could start an endless round.
void BusinessSetupScreen::refreshAll() {
  const BusinessSetupState& s = deps_.controller->state();
  const bool busy = s.isLoading;
  BusinessInfoStepView info;
  info.enabled = !busy;
  info.narrow = narrow_;
  info.selectedCategory = s.selectedCategory;
  info.selectedBusinessType = s.selectedBusinessType;
  info.stateText = stateText_;
  info.selectedCurrency = selectedCurrency_;
  info.selectedLanguage = selectedLanguage_;
  info.logoFile = logoFile_;
  if (compressedLogo_) info.compressedLogoBytes = compressedLogo_->size();
  info.isCompressingLogo = isCompressingLogo_;
  info.isFetchingLocation = isFetchingLocation_;
  infoStep_->refresh(info);
  taxStep_->refresh({isGstRegistered_, gstBusinessType_, gstRegistrationType_, stateText_,
                     Validators::isIndia(selectedCountry_)});
  CompleteStepView done;
  done.businessName = infoStep_->businessNameField()->text();
  done.ownerName = infoStep_->ownerNameField()->text();
  done.phone = infoStep_->phoneField()->text();
  done.address = infoStep_->addressField()->text();
  done.gstNumber = taxStep_->gstNumberField()->text();
  done.currencyCode = selectedCurrency_;
  done.accountingCycle = accountingCycle_;
  done.addressHint = kAddressHint;
  done.isLoading = busy;
  completeStep_->refresh(done);

  infoStep_->setVisible(currentStep_ == 0);
  taxStep_->setVisible(currentStep_ == 1);
  completeStep_->setVisible(currentStep_ == 2);
  stepper_->setCurrent(currentStep_);
  // The summary has its own edit and submit handlers, so this row of buttons is shown on the first
  // two steps alone.
  navigation_->setVisible(currentStep_ == 0 || currentStep_ == 1);
  back_->setVisible(currentStep_ == 1);
  back_->setEnabled(!busy);
  continue_->setEnabled(!busy);
  continue_->setIconBusy(busy);
  headerBack_->setEnabled(!busy);
  errorBanner_->setVisible(s.error.has_value());
  errorBanner_->setText(s.error ? uiText(s.error->message) : QString());
}

// Runs on each state the controller publishes. The success part must run once, since a second pass
// would log the completion and navigate again; successHandled_ stays true for the rest of the
// screen's life.
void BusinessSetupScreen::onControllerState(const BusinessSetupState& state) {
  refreshAll();
  if (!state.isSuccess || !state.successRoute || successHandled_) return;
  successHandled_ = true;
  if (deps_.logEvent) {
    QVariantMap params;
    if (state.createdProfile) {
      params.insert(QStringLiteral("business_type"), state.createdProfile->businessType);
      params.insert(QStringLiteral("category"), state.createdProfile->category);
    }
    deps_.logEvent(QStringLiteral("business_setup_completed"), params);
  }
  if (state.createdProfile && deps_.recordSetupContext) deps_.recordSetupContext(*state.createdProfile);
  if (deps_.invalidateCurrentUser) deps_.invalidateCurrentUser();
  unfocusActiveInput();
  const QString route = *state.successRoute;
  // Leaving waits for the next turn of the event loop, because go may destroy this screen while
  // the controller is still notifying it. With this as context, the timer is dropped if the screen
  // goes first.
  QTimer::singleShot(0, this, [this, route] {
    if (deps_.go) deps_.go(route);
  });
}

// Does no validation and no range check; callers pass 0 to 2. The new step starts at its top
// instead of at the old scroll position.
void BusinessSetupScreen::setStep(int step) {
  currentStep_ = step;
  refreshAll();
  scroll_->verticalScrollBar()->setValue(0);
}

void BusinessSetupScreen::unfocusActiveInput() {
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
    focused->clearFocus();
  }
}

void BusinessSetupScreen::showMessage(const QString& message, const QColor& background) {
  if (deps_.showSnackBar) {
    deps_.showSnackBar(message, background);
  } else {
    showSnackBar(this, message, background);
  }
}

// Translates the message itself, so callers hand over the untranslated text.
void BusinessSetupScreen::showError(const QString& message) { showMessage(uiText(message), kErrorRed); }

// Changing the number's text fires textChanged, and that refresh still sees the old type and
// registration values. Callers therefore refresh once more after this returns.
void BusinessSetupScreen::clearGstDetails() {
  taxStep_->gstNumberField()->setText(QString());
  gstBusinessType_ = QStringLiteral("Regular");
  gstRegistrationType_ = QStringLiteral("Regular Registration");
  isGstRegistered_ = false;
}

// Brings phone and GST number into their normal form first, so that the checks and the later
// submit see the same text the owner sees. For an unregistered business a leftover number is
// removed, because formInput reads the field whatever the flag says.
void BusinessSetupScreen::normalizeVisibleInputs() {
  AppTextField* phone = infoStep_->phoneField();
  phone->setText(shownBusinessPhone(phone->text()));
  AppTextField* gst = taxStep_->gstNumberField();
  gst->setText(Validators::normalizeGst(gst->text()));
  if (!isGstRegistered_) clearGstDetails();
  refreshAll();
}

bool BusinessSetupScreen::validateCurrentStep() {
  normalizeVisibleInputs();
  return validateStep(currentStep_);
}

bool BusinessSetupScreen::validateForm() {
  // Only the fields of the step on screen show their messages.
  if (currentStep_ == 0) return infoStep_->validateForm();
  if (currentStep_ == 1) return taxStep_->validateForm();
  return true;
}

// validateForm is called for its effect, the messages beside the fields on screen, and its answer
// is ignored. The result comes from the step's own checks, which also cover values without a text
// field, such as category and signature. Steps other than 0 and 1 pass.
bool BusinessSetupScreen::validateStep(int step) {
  if (step == currentStep_) validateForm();
  if (step == 0) return validateBusinessInfoStep();
  if (step == 1) return validateGstStep();
  return true;
}

// On failure it shows the message and leads the user to the field, switching the step if needed. A
// null field is allowed for values that have none to focus.
bool BusinessSetupScreen::requirePlain(bool ok, const QString& message, int step, QWidget* field) {
  if (ok) return true;
  showError(message);
  focusInvalidField(field, step);
  return false;
}

// Validators answer none for a valid value, so a message here means failure.
bool BusinessSetupScreen::requireValidator(QWidget* field, int step, const std::optional<QString>& message) {
  if (!message) return true;
  return requirePlain(false, *message, step, field);
}

// Stops at the first failure, so the user sees one message and lands on one field. The length
// limits, such as 120 for the business name and 150 for the address, are repeated in
// validateBusinessSetupInput and must be changed in both places; a looser limit here would let the
// submit fail later. The signature is checked here and not there.
bool BusinessSetupScreen::validateBusinessInfoStep() {
  BusinessInfoStep* s = infoStep_;
  const QString india = QStringLiteral("India");
  if (!requireValidator(s->businessNameField(), 0,
                        Validators::requiredTextLength(s->businessNameField()->text(), QStringLiteral("Business name"), 120)))
    return false;
  if (!requireValidator(s->ownerNameField(), 0,
                        Validators::requiredTextLength(s->ownerNameField()->text(), QStringLiteral("Owner name"), 100)))
    return false;
  if (!requireValidator(s->phoneField(), 0, Validators::requiredPhoneForCountry(s->phoneField()->text(), india)))
    return false;
  if (!requireValidator(s->emailField(), 0, Validators::email(s->emailField()->text()))) return false;
  if (!requireValidator(s->addressField(), 0,
                        Validators::requiredTextLength(s->addressField()->text(), QStringLiteral("Business address"), 150)))
    return false;
  // The State dropdown always holds a state, so no field is focused here.
  if (!requireValidator(nullptr, 0, Validators::requiredTextLength(stateText_, QStringLiteral("State"), 60))) return false;
  if (!requireValidator(s->cityField(), 0,
                        Validators::requiredTextLength(s->cityField()->text(), QStringLiteral("City"), 60)))
    return false;
  if (!requireValidator(s->pincodeField(), 0,
                        Validators::requiredPostalCodeForCountry(s->pincodeField()->text(), india)))
    return false;
  const auto& category = deps_.controller->state().selectedCategory;
  if (!requirePlain(category.has_value() && !category->isEmpty(), QStringLiteral("Business category is required."), 0,
                    nullptr))
    return false;
  if (!requirePlain(BusinessCurrencyCodes::isValid(selectedCurrency_), QStringLiteral("Select a valid business currency."),
                    0, nullptr))
    return false;
  if (!requireValidator(s->upiIdField(), 0, Validators::requiredUpiId(s->upiIdField()->text()))) return false;
  if (!requirePlain(signatureBytes_.has_value(),
                    QStringLiteral("Digital Signature is required. Please draw and save your signature."), 0, nullptr))
    return false;
  return true;
}

bool BusinessSetupScreen::validateGstStep() {
  if (!isGstRegistered_) return true;
  const TaxConfig config = TaxConfig::getForCountry(stateText_);
  return requireValidator(taxStep_->gstNumberField(), 1, config.validator(taxStep_->gstNumberField()->text()));
}

// Puts the field 18 percent of the view height below the top, so what stands just above it stays
// visible. With a view 500 high and a field at 700 the target is 700 - 90 = 610; a field at 50
// gives -40, which becomes 0. A target past the end is cut to the scroll bar's maximum. Hidden
// fields are skipped, as they have no position worth scrolling to.
void BusinessSetupScreen::scrollToField(QWidget* field) {
  if (!field || !field->isVisible()) return;
  QWidget* content = scroll_->widget();
  // Measured against the scrolled content, so the result does not depend on the current scroll
  // position.
  const int y = field->mapTo(content, QPoint(0, 0)).y();
  const int target = std::max(0, y - static_cast<int>(scroll_->viewport()->height() * 0.18));
  auto* animation = new QPropertyAnimation(scroll_->verticalScrollBar(), "value", this);
  animation->setDuration(280);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  animation->setEndValue(std::min(target, scroll_->verticalScrollBar()->maximum()));
  playAppAnimation(*animation, QAbstractAnimation::DeleteWhenStopped);
}

void BusinessSetupScreen::focusInvalidField(QWidget* field, int step) {
  // A text field wraps either a single-line or a multi-line editor, and the inner editor is what
  // must receive the keyboard.
  auto focus = [](QWidget* f) {
    if (auto* text = qobject_cast<AppTextField*>(f)) {
      if (text->lineEdit()) {
        text->lineEdit()->setFocus();
      } else if (text->textEdit()) {
        text->textEdit()->setFocus();
      }
    } else if (f) {
      f->setFocus();
    }
  };
  if (step == currentStep_) {
    scrollToField(field);
    focus(field);
    return;
  }
  unfocusActiveInput();
  setStep(step);
  // The step has just been made visible and its layout may not be settled, so scrolling and focus
  // wait for the event loop. The guarded pointer turns null if the field is deleted by then.
  // validateForm runs last, now that currentStep_ names the step with the error, to show its
  // messages.
  QPointer<QWidget> target(field);
  QTimer::singleShot(0, this, [this, target, focus] {
    scrollToField(target);
    focus(target);
    validateForm();
  });
}

bool BusinessSetupScreen::saveAndContinue() {
  if (deps_.controller->state().isLoading) return false;
  // The summary is the last step; without this the index would move on to 3, where no step is
  // shown.
  if (currentStep_ > 1) return false;
  if (!validateCurrentStep()) return false;
  unfocusActiveInput();
  setStep(currentStep_ + 1);
  return true;
}

void BusinessSetupScreen::goBack() {
  if (currentStep_ == 0) return;
  unfocusActiveInput();
  setStep(currentStep_ - 1);
}

// Escape leaves a later step for the one before it and asks about logging out on the first.
void BusinessSetupScreen::handleBackRequest() {
  if (currentStep_ == 0) {
    fireAndForget(handleBack());
  } else {
    goBack();
  }
}

void BusinessSetupScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
    handleBackRequest();
    return;
  }
  QWidget::keyPressEvent(event);
}

QCoro::Task<void> BusinessSetupScreen::handleBack() {
  if (deps_.controller->state().isLoading) co_return;
  QPointer<BusinessSetupScreen> self(this);
  unfocusActiveInput();
  std::vector<ConfirmationDialogAction<bool>> actions{
      {uiText("Stay & Setup"), false, false, false, 0},
      {uiText("Logout"), true, true, true, 0},
  };
  auto dialog = showConfirmationActionDialog<bool>(
      this, uiText("Setup Required"),
      uiText("Business setup is required to use ZorviKavro. Logging out will discard your current progress."),
      std::move(actions), MaterialIcons::logout);
  const std::optional<bool> leave = co_await dialog;
  // The screen may be gone when the dialog answers, so self is tested first. A dialog closed
  // without a choice gives none, which counts as staying.
  if (!self || !leave.value_or(false)) co_return;
  auto run = runLogout();
  co_await run;
}

// Logging out deletes local drafts, so the user is asked first when there are some. An exception
// from the draft check or from the logout itself ends in a message, and the wizard stays open.
QCoro::Task<void> BusinessSetupScreen::runLogout() {
  QPointer<BusinessSetupScreen> self(this);
  std::optional<Failure> failure;
  try {
    if (deps_.hasLocalDrafts) {
      auto ask = deps_.hasLocalDrafts();
      const bool drafts = co_await ask;
      if (!self) co_return;
      if (drafts) {
        auto confirm = showConfirmationDialog(this, uiText("Delete local drafts?"),
                                              uiText("You have local drafts. They will be deleted on logout."),
                                              uiText("Logout"), uiText("Cancel"), true);
        const bool confirmed = co_await confirm;
        if (!self || !confirmed) co_return;
      }
    }
    if (deps_.logout) {
      auto out = deps_.logout();
      co_await out;
    }
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  // The await may have outlasted the screen, also when it failed; beyond here members are used.
  if (!self) co_return;
  if (failure) {
    showMessage(uiText(failure->message), appColorScheme().snackBarBackground);
    co_return;
  }
  unfocusActiveInput();
  if (deps_.go) deps_.go(RouteConstants::login);
}

// Checks step 0 before step 1 and stops at the first failure, whose check has already switched to
// that step. From the summary, a bad GST number therefore brings the tax step back.
bool BusinessSetupScreen::validateAllSetupSteps() {
  normalizeVisibleInputs();
  for (int step = 0; step <= 1; ++step) {
    if (!validateStep(step)) return false;
  }
  return true;
}

// Reads the live fields where a step has one and the members otherwise; invoice prefix, bank
// details and terms come from members.
BusinessSetupFormInput BusinessSetupScreen::formInput() const {
  BusinessSetupFormInput in;
  in.businessName = infoStep_->businessNameField()->text();
  in.ownerName = infoStep_->ownerNameField()->text();
  in.phone = infoStep_->phoneField()->text();
  in.email = infoStep_->emailField()->text();
  in.gstNumber = taxStep_->gstNumberField()->text();
  in.invoicePrefix = invoicePrefix_;
  in.currencyCode = selectedCurrency_;
  in.address = infoStep_->addressField()->text();
  in.country = QStringLiteral("India");
  in.city = infoStep_->cityField()->text();
  in.state = stateText_;
  in.pincode = infoStep_->pincodeField()->text();
  in.upiId = infoStep_->upiIdField()->text();
  in.bankName = bankName_;
  in.accountNumber = accountNumber_;
  in.ifscCode = ifscCode_;
  in.termsAndConditions = terms_;
  in.signatureBytes = signatureBytes_;
  in.logoFile = logoFile_;
  return in;
}

QCoro::Task<void> BusinessSetupScreen::submit() {
  if (deps_.controller->state().isLoading) co_return;
  QPointer<BusinessSetupScreen> self(this);
  unfocusActiveInput();
  if (!validateAllSetupSteps()) {
    showError(QStringLiteral("Please check form fields for errors."));
    co_return;
  }
  // Without an isOnline dependency the connection is taken to be there, and a failure then comes
  // from the submit itself.
  bool online = true;
  if (deps_.isOnline) {
    auto check = deps_.isOnline();
    online = co_await check;
    if (!self) co_return;
  }
  if (!online) {
    showError(QStringLiteral("Internet is required to complete business setup."));
    co_return;
  }
  // The controller outlives this call even when the screen goes meanwhile.
  std::shared_ptr<BusinessSetupController> controller = deps_.controller;
  auto run = controller->submitBusinessProfile(formInput());
  co_await run;
}

QCoro::Task<void> BusinessSetupScreen::pickLogo() {
  // A second compression would compete for the same members, so picking is refused while one runs
  // or a submit is under way.
  if (deps_.controller->state().isLoading || isCompressingLogo_) co_return;
  QPointer<BusinessSetupScreen> self(this);
  std::optional<QString> picked;
  const QString title = uiText("Select Business Logo");
  const QString subtitle = uiText("Choose how you want to upload your business logo");
  if (deps_.pickPhoto) {
    auto pick = deps_.pickPhoto(this, title, subtitle, WizardColors::blue);
    picked = co_await pick;
  } else {
    auto pick = showAppPhotoPicker(this, title, subtitle, WizardColors::blue);
    const std::optional<PickedPhoto> photo = co_await pick;
    if (photo) picked = photo->file;
  }
  if (!self || !picked) co_return;
  isCompressingLogo_ = true;
  refreshAll();
  std::optional<QString> failure;
  QByteArray bytes;
  QString written;
  try {
    if (!deps_.compressImage) {
      throw AppException(QStringLiteral("Could not compress image under 50 KB. Please choose another image."),
                         QStringLiteral("image-compression-failed"));
    }
    auto compress = deps_.compressImage(*picked);
    bytes = co_await compress;
    // No file is written for a screen that is gone, since nobody would use it.
    if (self) {
      const QString folder = deps_.temporaryFolder.isEmpty() ? AppCacheCleanupService().managedTemporaryFolder()
                                                             : deps_.temporaryFolder;
      // The time in milliseconds gives each pick a name of its own, so an earlier file that may
      // still be in use is not overwritten.
      written = folder + QStringLiteral("/compressed_logo_") +
                QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".jpg");
      // An empty folder would put the file at the root of the drive, so it is refused before
      // writing. An empty answer from writePrivateFile means success.
      if (folder.isEmpty() || !writePrivateFile(written, bytes).isEmpty()) {
        throw AppException(QStringLiteral("Could not compress image under 50 KB. Please choose another image."),
                           QStringLiteral("image-compression-failed"));
      }
    }
  } catch (const AppException& e) {
    failure = e.message();
  } catch (...) {
    failure = QStringLiteral("Could not compress image under 50 KB. Please choose another image.");
  }
  if (!self) co_return;
  isCompressingLogo_ = false;
  if (failure) {
    refreshAll();
    showError(*failure);
    co_return;
  }
  // Reached on success alone, so a failed pick keeps the earlier logo. The bytes supply the size
  // shown, the file is what gets uploaded.
  compressedLogo_ = bytes;
  logoFile_ = written;
  refreshAll();
}

// The drawing stays in memory until the submit uploads it; true tells the caller that it was
// accepted.
bool BusinessSetupScreen::saveSignature(const QByteArray& bytes) {
  signatureBytes_ = bytes;
  refreshAll();
  return true;
}

bool BusinessSetupScreen::clearSignature() {
  signatureBytes_.reset();
  refreshAll();
  return true;
}

QCoro::Task<void> BusinessSetupScreen::scanUpiQrCode() {
  QPointer<BusinessSetupScreen> self(this);
  std::optional<QString> scanned;
  if (deps_.scanQrCode) {
    auto scan = deps_.scanQrCode(this);
    scanned = co_await scan;
  } else {
    // The member of the same name hides the free function, so the call needs the zk qualifier to
    // reach it.
    auto scan = zk::scanUpiQrCode(this);
    scanned = co_await scan;
  }
  if (!self || !scanned || scanned->trimmed().isEmpty()) co_return;
  processScannedUpiQr(scanned->trimmed());
}

// Accepts two forms: a UPI payment URL, whose pa parameter is the ID, and the bare ID as text. A
// bare ID has no scheme but still parses as a relative URL, so it passes the first check and
// reaches the validator at the end. A payment URL without pa gets its own message and is not tried
// as a bare ID.
void BusinessSetupScreen::processScannedUpiQr(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) {
    showError(QStringLiteral("Invalid QR code format."));
    return;
  }
  auto fill = [this](const QString& upi) {
    infoStep_->upiIdField()->setText(upi);
    validateForm();
    showMessage(uiText("UPI ID detected: ") + upi, kSuccessGreen);
  };
  if (url.scheme().compare(QLatin1String("upi"), Qt::CaseInsensitive) == 0 &&
      url.host().compare(QLatin1String("pay"), Qt::CaseInsensitive) == 0) {
    // Decoded fully, because the at sign in an ID may arrive as %40.
    const QString pa = QUrlQuery(url).queryItemValue(QStringLiteral("pa"), QUrl::FullyDecoded);
    if (pa.isEmpty()) {
      showError(QStringLiteral("Could not find UPI ID (pa) in QR code."));
    } else {
      fill(pa);
    }
    return;
  }
  // The validator answers none for a valid ID, hence the negation.
  if (!Validators::upiId(text)) {
    fill(text);
  } else {
    showError(QStringLiteral("This is not a valid UPI QR code."));
  }
}

void BusinessSetupScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool narrow = width() < 500;
  // Refreshes just when the width crosses 500: going from 510 to 490 does, going on to 480 does
  // not, which spares work while the window is dragged.
  if (narrow != narrow_) {
    narrow_ = narrow;
    refreshAll();
  }
  if (auto* column = findChild<QWidget*>(QStringLiteral("setupColumn"))) {
    // The side margins change at 600, apart from the switch at 500: a width of 550 has 16-pixel
    // margins but is not narrow.
    const int margin = width() < 600 ? 16 : 24;
    column->layout()->setContentsMargins(margin, 24, margin, 32);
  }
}

}  // namespace zk
