/*
 * Edits the invoice settings held by one provider and shows the number the next invoice would get.
 * Provider events reach refresh(), and applySettings() copies a new record into the two text
 * fields, form_ and a baseline snapshot. The other controls keep no state of their own: their
 * handlers write form_ and call updateControls(), which pushes form_ back into the widgets,
 * reports unsaved changes and lets followNextNumber() track the prefix. save() validates, builds a
 * full record on top of the applied one and sends it through guardOnlineAction().
 */
#include "features/settings/presentation/screens/invoice_settings_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/connectivity/connectivity_providers.h"
#include "core/connectivity/guard_online_action.h"
#include "core/errors/error_handler.h"
#include "core/routing/feature_links.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "features/templates/data/services/invoice_template_registry.h"
#include "platform/async/fire_and_forget.h"
#include "platform/value/json.h"
#include "shared/models/business_currency.h"
#include "shared/models/invoice_formats.h"

namespace zk {

namespace {

// Private use code points of the icon font, as drawn by materialIconPixmap() and the row widgets.
constexpr char16_t kReceiptBadge = 0xe8b0;      // receipt
constexpr char16_t kTagIcon = 0xe54e;           // local_offer
constexpr char16_t kNumberIcon = 0xe242;        // format_list_numbered
constexpr char16_t kDateIcon = 0xe916;          // date_range
constexpr char16_t kDueIcon = 0xe8b5;           // schedule
constexpr char16_t kTermsIcon = 0xe873;         // description
constexpr char16_t kInstructionsIcon = 0xe870;  // credit_card
constexpr char16_t kTaxIcon = 0xe227;           // attach_money
constexpr char16_t kQrIcon = 0xef6b;            // qr_code_2
constexpr char16_t kMinusIcon = 0xe15b;         // remove
constexpr char16_t kPlusIcon = 0xe145;          // add
constexpr char16_t kOpenIcon = 0xe89e;          // open_in_new
constexpr char16_t kCloseIcon = 0xe5cd;         // close
constexpr char16_t kInvoiceSaveIcon = 0xe161;   // save
// Upper end of the due-day stepper; updateControls() disables the plus button from this value on.
constexpr int kMaxDueDays = 365;

// The disabled colours mark a box that only displays something, which is how the next invoice
// number uses it.
QString invoiceBoxStyle(bool enabled) {
  const AppThemeExtension t = appThemeTokens();
  return QStringLiteral("background:%1; border:1px solid %2; border-radius:10px; color:%3; padding:0 10px;")
      .arg((enabled ? t.surface : t.surfaceVariant).name(), t.border.name(),
           (enabled ? t.textPrimary : t.textSecondary).name());
}

// Created without a parent; the layout it is added to hands it to the row widget, which then owns
// it.
QToolButton* invoiceStepperButton(const QString& objectName, char16_t icon) {
  auto* button = new QToolButton;
  button->setObjectName(objectName);
  button->setFixedSize(32, 32);
  button->setIcon(QIcon(materialIconPixmap(icon, 18, appThemeTokens().textPrimary)));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// The value to show is not set here. updateControls() copies it from form_, so a new switch also
// has to be added to the list there.
NeumorphicToggleSwitch* invoiceContentSwitch(const QString& objectName, std::function<void(bool)> onChanged) {
  auto* toggle = new NeumorphicToggleSwitch(true, std::move(onChanged), true);
  toggle->setObjectName(objectName);
  return toggle;
}

// A few small stars and dots around the receipt.
std::vector<BadgeSparkle> invoiceSparkles() {
  using Shape = BadgeSparkle::Shape;
  const QColor amber(QStringLiteral("#F59E0B"));
  const QColor blue(QStringLiteral("#2563EB"));
  return {{Shape::star, 0.82, 0.18, 12, amber},
          {Shape::star, 0.14, 0.80, 8, blue},
          {Shape::dot, 0.14, 0.22, 5, blue},
          {Shape::dot, 0.86, 0.76, 4, amber}};
}

// Header, the two sections of four rows, the preview tile and the save
// button.
SettingsSkeletonLayout invoiceSkeleton() {
  using Kind = SettingsSkeletonBlock::Kind;
  // 920 and 92 match the width and the header argument used in buildForm(); keep them equal so the
  // page does not jump when the form replaces the skeleton.
  return {920, 220, 320, 92,
          {{Kind::title, 170}, {Kind::group, 0, 4}, {Kind::title, 140}, {Kind::group, 0, 4}, {Kind::previewTile},
           {Kind::bar, 0, 0, 48}}};
}

}  // namespace

// Maps a stored template id to one the user may have as default. "thermal_58mm" is turned away
// before the registry is searched, so it gives "clean_retail_invoice" even if the registry lists
// it. An unknown or empty id ends at the same fallback, and a listed id comes back unchanged.
QString selectableInvoiceTemplateId(const QString& storedId) {
  const QString fallback = QStringLiteral("clean_retail_invoice");
  if (storedId == QLatin1String("thermal_58mm")) return fallback;
  for (const InvoiceTemplate& offered : InvoiceTemplateRegistry::templates())
    if (offered.id == storedId) return storedId;
  return fallback;
}

// The provider listener can report during construction, which builds the form right away if the
// settings are already there. container_ has to outlive the screen, as the callbacks and save()
// keep using it.
InvoiceSettingsScreen::InvoiceSettingsScreen(ProviderContainer& container, QWidget* parent)
    : BusinessSettingsFrame(QStringLiteral("invoiceSettingsScreen"), parent),
      container_(container),
      actions_(
          container, this, [this] { refreshBusinessProfileCopies(container_, true); },
          [this] { updateControls(); }) {
  container_.listen(
      invoiceSettingsProvider, this,
      [this](const AsyncValue<InvoiceSettings>& value) {
        settingsValue_ = value;
        refresh();
      },
      Fire::Immediately);
}

void InvoiceSettingsScreen::refresh() {
  if (!settingsValue_) return;
  if (settingsValue_->isLoading()) {
    // A reload while the form is open leaves it in place, so the user does not lose sight of it
    // each time the settings are read again. The skeleton appears only when no form is showing.
    if (!showsForm()) showStatus(new SettingsLoadingSkeleton(invoiceSkeleton()));
    return;
  }
  if (settingsValue_->hasError()) {
    const Failure failure = ErrorHandler::handle(settingsValue_->error());
    // The failure is wrapped again so that the text shown comes from AppException::toString(),
    // which is given the code as well as the message.
    showError(AppException(failure.message, failure.code).toString());
    return;
  }
  applySettings(settingsValue_->value());
  // page_ is set by now: applySettings() returns early only for a record it has applied before,
  // and the first one builds the form.
  showForm(page_);
  updateControls();
}

void InvoiceSettingsScreen::applySettings(const InvoiceSettings& settings) {
  // Records are compared by their JSON text. An event with equal settings keeps the user's edits;
  // a different record overwrites the whole form and moves the baseline.
  const QString signature = json::encodeToString(Value(settings.toJson()));
  if (appliedSignature_ == signature) return;
  if (!page_) buildForm();
  // The two setText() calls emit textChanged. Handling that here would run updateControls() with
  // the new prefix but the old switches and the old applied_ record, and would ask for a number
  // preview for that mixture.
  applying_ = true;
  appliedSignature_ = signature;
  ++appliedCount_;
  prefix_->setText(settings.invoicePrefix);
  terms_->setText(settings.termsAndConditions);
  // Always two decimals, so 18 becomes "18.00". save() parses this text again, which makes two
  // decimals the precision a save carries.
  taxText_ = QString::number(settings.defaultTaxPercentage, 'f', 2);
  form_.showGstDetails = settings.showGstDetails;
  form_.showQrCode = settings.showQrCode;
  form_.showSignature = settings.showSignature;
  form_.showLogo = settings.showLogo;
  form_.showTerms = settings.showTerms;
  form_.showPaymentInstructions = settings.showPaymentInstructions;
  form_.roundOffEnabled = settings.roundOffEnabled;
  // The replacement happens before the baseline is taken. A stored "thermal_58mm" is therefore not
  // reported as an unsaved change, yet the next save writes "clean_retail_invoice".
  form_.templateId = selectableInvoiceTemplateId(settings.defaultInvoiceTemplateId);
  form_.dateFormat = settings.invoiceDateFormat;
  form_.dueDays = static_cast<int>(settings.defaultDueDays);
  form_.currencyCode = settings.currencyCode;
  form_.colorHex = settings.primaryColorHex;
  applied_ = settings;
  // Must come after every field above has been set, since it reads the fields and form_ back. The
  // prefix is normalised on both sides of the later comparison: a stored "ab" gives the baseline
  // "AB", and typing "Ab" is no change.
  baseline_ = currentSnapshot();
  applying_ = false;
}

// The initialisers are positional and must follow the member order of InvoiceSettingsSnapshot. The
// seven switches in a row are all bool, so swapping two of them would still compile.
InvoiceSettingsSnapshot InvoiceSettingsScreen::currentSnapshot() const {
  return InvoiceSettingsSnapshot{normalizedInvoicePrefix(prefix_->text()),
                                 terms_->text().trimmed(),
                                 taxText_.trimmed(),
                                 form_.showGstDetails,
                                 form_.showQrCode,
                                 form_.showSignature,
                                 form_.showLogo,
                                 form_.showTerms,
                                 form_.showPaymentInstructions,
                                 form_.roundOffEnabled,
                                 form_.templateId,
                                 form_.dateFormat,
                                 form_.dueDays,
                                 form_.currencyCode,
                                 form_.colorHex};
}

// False until a record has been applied. The && also keeps currentSnapshot() from reading prefix_
// and terms_ before buildForm() has created them.
bool InvoiceSettingsScreen::hasUnsavedChanges() const { return baseline_ && currentSnapshot() != *baseline_; }

// Only creates and wires the widgets; the values come from applySettings() and updateControls().
// page_ is assigned at the very end, so an updateControls() call during the build does nothing.
void InvoiceSettingsScreen::buildForm() {
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* column = nullptr;
  QScrollArea* scroll = scrollingColumn(QStringLiteral("invoiceSettingsPage"), 920, &column);
  column->addWidget(new SettingsPageHeader(QStringLiteral("Invoice Settings"),
                                           QStringLiteral("Manage and customize your invoice preferences"),
                                           kReceiptBadge, t.primary, 92, invoiceSparkles()));

  prefix_ = new AppTextField(
      QString(), QString(),
      [](const QString& text) { return Validators::requiredTextLength(text, QStringLiteral("Invoice prefix"), 10); },
      true, 1, {fieldKeystrokes(FieldInputFormatters::invoicePrefix())});
  prefix_->setObjectName(QStringLiteral("invoicePrefixField"));
  uncaptioned(prefix_);
  prefix_->setFixedWidth(170);
  // Just a hint for on-screen keyboards. The upper-casing that counts is done by
  // normalizedInvoicePrefix() when the text is compared, previewed or saved.
  prefix_->lineEdit()->setInputMethodHints(Qt::ImhUppercaseOnly);
  nextNumberBox_ = new QLabel;
  nextNumberBox_->setObjectName(QStringLiteral("invoiceNextNumber"));
  nextNumberBox_->setFixedSize(170, 42);
  nextNumberBox_->setStyleSheet(invoiceBoxStyle(false));
  dateFormat_ = new SettingsChoiceBox(QStringLiteral("invoiceDateFormat"));
  for (const QString& pattern : InvoiceDateFormats::all()) dateFormat_->addItem(InvoiceDateFormats::label(pattern), pattern);
  // activated reports user choices only, so updateControls() can set the index without looping
  // back into this handler. An entry without a pattern leaves form_ as it was.
  connect(dateFormat_, &QComboBox::activated, this, [this](int index) {
    const QString pattern = dateFormat_->itemData(index).toString();
    if (pattern.isEmpty()) return;
    form_.dateFormat = pattern;
    updateControls();
  });
  auto* due = new QWidget;
  auto* dueRow = new QHBoxLayout(due);
  dueRow->setContentsMargins(6, 4, 10, 4);
  dueRow->setSpacing(6);
  dueMinus_ = invoiceStepperButton(QStringLiteral("invoiceDueDaysMinus"), kMinusIcon);
  duePlus_ = invoiceStepperButton(QStringLiteral("invoiceDueDaysPlus"), kPlusIcon);
  dueValue_ = new QLabel;
  dueValue_->setObjectName(QStringLiteral("invoiceDueDaysValue"));
  dueValue_->setAlignment(Qt::AlignCenter);
  dueValue_->setMinimumWidth(32);
  dueRow->addWidget(dueMinus_);
  dueRow->addWidget(dueValue_);
  dueRow->addWidget(duePlus_);
  dueRow->addWidget(settingsText(QStringLiteral("Days"), 13, 600, t.textSecondary));
  // Steps by one and stops at 0, which stands for the lowest due time the form offers.
  connect(dueMinus_, &QToolButton::clicked, this, [this] {
    form_.dueDays = std::max(0, form_.dueDays - 1);
    updateControls();
  });
  // Stops at kMaxDueDays: 364 goes to 365 and 365 stays. A stored 400 is shown as 400 with this
  // button disabled, and the minus button takes it to 399.
  connect(duePlus_, &QToolButton::clicked, this, [this] {
    form_.dueDays = std::min(kMaxDueDays, form_.dueDays + 1);
    updateControls();
  });
  column->addWidget(settingsText(QStringLiteral("Invoice Preferences"), 15, 700, t.textPrimary));
  column->addWidget(settingsGroup(
      QStringLiteral("invoicePreferencesGroup"),
      {settingsRow(kTagIcon, t.primary, QStringLiteral("Invoice Prefix"),
                   QStringLiteral("Set the prefix for your invoice numbers"), prefix_),
       settingsRow(kNumberIcon, QColor(QStringLiteral("#7C3AED")), QStringLiteral("Next Invoice Number"),
                   QStringLiteral("The next invoice number will be"), nextNumberBox_),
       settingsRow(kDateIcon, QColor(QStringLiteral("#0EA5E9")), QStringLiteral("Invoice Date Format"),
                   QStringLiteral("Choose the date format for invoices"), dateFormat_),
       settingsRow(kDueIcon, QColor(QStringLiteral("#F59E0B")), QStringLiteral("Due Date (Default)"),
                   QStringLiteral("Set default payment due days"), due)}));

  // Each switch handler changes form_ first and then refreshes the controls, because
  // updateControls() sets every switch from form_ and would undo a flip that had not been recorded
  // there.
  showTerms_ = invoiceContentSwitch(QStringLiteral("invoiceShowTerms"), [this](bool on) {
    form_.showTerms = on;
    updateControls();
  });
  showPaymentInstructions_ = invoiceContentSwitch(QStringLiteral("invoiceShowPaymentInstructions"), [this](bool on) {
    form_.showPaymentInstructions = on;
    updateControls();
  });
  showGstDetails_ = invoiceContentSwitch(QStringLiteral("invoiceShowTaxSummary"), [this](bool on) {
    form_.showGstDetails = on;
    updateControls();
  });
  showQrCode_ = invoiceContentSwitch(QStringLiteral("invoiceShowQrCode"), [this](bool on) {
    form_.showQrCode = on;
    updateControls();
  });
  // The terms printed on the invoice; the store refuses empty ones, so they
  // must be editable here.
  terms_ = new AppTextField(
      QStringLiteral("Terms & Conditions"), QString(),
      [](const QString& text) {
        return Validators::requiredTextLength(text.trimmed(), QStringLiteral("Terms and conditions"), 2000);
      },
      true, 4, {fieldKeystrokes(FieldInputFormatters::maxLength(2000))});
  terms_->setObjectName(QStringLiteral("invoiceTermsField"));
  // settingsRow() pairs a caption with a control on one line; the terms need the full width, so
  // they get a plain holder with its own margins.
  auto* termsHolder = new QWidget;
  auto* termsLayout = new QVBoxLayout(termsHolder);
  termsLayout->setContentsMargins(16, 8, 16, 12);
  termsLayout->addWidget(terms_);
  column->addWidget(settingsText(QStringLiteral("Invoice Content"), 15, 700, t.textPrimary));
  column->addWidget(settingsGroup(
      QStringLiteral("invoiceContentGroup"),
      {settingsRow(kTermsIcon, QColor(QStringLiteral("#10B981")), QStringLiteral("Show Terms & Conditions"),
                   QStringLiteral("Display terms and conditions on invoice"), showTerms_),
       termsHolder,
       settingsRow(kInstructionsIcon, QColor(QStringLiteral("#6366F1")), QStringLiteral("Show Payment Instructions"),
                   QStringLiteral("Display payment instructions on invoice"), showPaymentInstructions_),
       settingsRow(kTaxIcon, QColor(QStringLiteral("#EF4444")), QStringLiteral("Show Tax Summary"),
                   QStringLiteral("Display tax summary on invoice"), showGstDetails_),
       settingsRow(kQrIcon, QColor(QStringLiteral("#0F172A")), QStringLiteral("Show Barcode / QR Code"),
                   QStringLiteral("Display barcode or QR code on invoice"), showQrCode_)}));

  auto* previewButton = new AppButton(uiText("Preview Invoice"), [this] { showPreview(); }, kOpenIcon,
                                      AppButtonVariant::secondary);
  previewButton->setObjectName(QStringLiteral("invoicePreviewButton"));
  auto* tile = new QWidget;
  auto* tileRow = new QHBoxLayout(tile);
  tileRow->setContentsMargins(16, 14, 16, 14);
  auto* tileTexts = new QVBoxLayout;
  tileTexts->setSpacing(2);
  tileTexts->addWidget(settingsText(QStringLiteral("Invoice Preview"), 14, 700, t.textPrimary));
  tileTexts->addWidget(settingsText(QStringLiteral("See how your invoice will look"), 12, 500, t.textSecondary));
  tileRow->addLayout(tileTexts, 1);
  tileRow->addWidget(previewButton);
  column->addWidget(settingsGroup(QStringLiteral("invoicePreviewTile"), {tile}));

  saveButton_ = new AppButton(uiText("Save Settings"), [this] { fireAndForget(save()); }, kInvoiceSaveIcon,
                              AppButtonVariant::primary, false, true);
  saveButton_->setObjectName(QStringLiteral("invoiceSettingsSave"));
  saveButton_->setButtonHeight(48);
  column->addWidget(saveButton_);
  column->addStretch();

  // Connected after all other controls exist. The applying_ check leaves out the changes
  // applySettings() makes itself.
  for (AppTextField* field : {prefix_, terms_}) {
    connect(field, &AppTextField::textChanged, this, [this] {
      if (!applying_) updateControls();
    });
  }
  page_ = scroll;
}

// Keeps the number box in step with the prefix being typed, before it is saved. The request is the
// applied record with only the prefix exchanged, so other unsaved edits do not influence the
// preview.
void InvoiceSettingsScreen::followNextNumber() {
  if (!applied_) return;
  InvoiceSettings request = *applied_;
  request.invoicePrefix = normalizedInvoicePrefix(prefix_->text());
  // updateControls() calls this on each edit, so an unchanged request must not subscribe again.
  // With "ZK" applied, typing "zk" or clearing the field both normalise to "ZK" and stop here.
  if (nextNumberFor_ == request) return;
  // Recorded before listening, as the callback can run inside listen(). Assigning nextNumber_ then
  // replaces the handle kept for the earlier prefix.
  nextNumberFor_ = request;
  nextNumber_ = container_.listen(
      nextInvoiceNumberPreviewProvider(request),
      [this](const AsyncValue<QString>& value) {
        if (value.isLoading()) {
          nextNumberBox_->setText(uiText("Loading..."));
        } else if (value.hasError()) {
          nextNumberBox_->setText(uiText("Unavailable"));
        } else {
          nextNumberBox_->setText(value.value());
        }
      },
      Fire::Immediately);
}

void InvoiceSettingsScreen::updateControls() {
  // Busy changes can arrive from actions_ before the first record has built the form.
  if (!page_) return;
  const bool busy = actions_.isBusy();
  if (guard()) guard()->setHasUnsavedChanges(hasUnsavedChanges());
  prefix_->setFieldEnabled(!busy);
  terms_->setFieldEnabled(!busy);
  const int formatIndex = dateFormat_->findData(form_.dateFormat);
  if (formatIndex >= 0) {
    dateFormat_->setCurrentIndex(formatIndex);
  } else {
    // A stored pattern outside the four is shown as it is.
    dateFormat_->setCurrentIndex(-1);
    dateFormat_->setPlaceholderText(InvoiceDateFormats::label(form_.dateFormat));
  }
  dateFormat_->setEnabled(!busy);
  dueValue_->setText(QString::number(form_.dueDays));
  // Both limits are checked against form_, so at 0 only plus works and at 365 only minus does.
  dueMinus_->setEnabled(!busy && form_.dueDays > 0);
  duePlus_->setEnabled(!busy && form_.dueDays < kMaxDueDays);
  const std::pair<NeumorphicToggleSwitch*, bool> switches[] = {{showTerms_, form_.showTerms},
                                                                {showPaymentInstructions_, form_.showPaymentInstructions},
                                                                {showGstDetails_, form_.showGstDetails},
                                                                {showQrCode_, form_.showQrCode}};
  // Sets the shown state from form_ on every pass, which also puts a freshly built switch into its
  // loaded position.
  for (const auto& [toggle, on] : switches) {
    toggle->setValue(on);
    toggle->setSwitchEnabled(!busy);
  }
  saveButton_->setLoading(busy);
  // Depends on the controller alone: settings can be saved again without a change. Unsaved changes
  // are reported only to the guard above.
  saveButton_->setEnabled(!busy);
  followNextNumber();
}

void InvoiceSettingsScreen::showPreview() {
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::center, true);
  overlay->setObjectName(QStringLiteral("invoicePreviewDialog"));
  const AppThemeExtension t = appThemeTokens();
  auto* surface = new QFrame;
  surface->setObjectName(QStringLiteral("invoicePreviewSurface"));
  // The object name in the selector limits the background and the rounded corners to this frame; a
  // bare rule would cascade to the widgets inside.
  surface->setStyleSheet(QStringLiteral("QFrame#invoicePreviewSurface { background:%1; border-radius:16px; }")
                             .arg(t.surface.name()));
  surface->setMaximumSize(520, 680);
  auto* column = new QVBoxLayout(surface);
  column->setContentsMargins(16, 12, 16, 16);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(settingsText(QStringLiteral("Invoice Preview"), 17, 700, t.textPrimary), 1);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("invoicePreviewClose"));
  close->setIcon(QIcon(materialIconPixmap(kCloseIcon, 20, t.textPrimary)));
  close->setToolTip(uiText("Close"));
  // The overlay is the context object, so the connection ends with it and the captured pointer is
  // not used after that.
  connect(close, &QToolButton::clicked, overlay, [overlay] { overlay->finish(-1); });
  titleRow->addWidget(close);
  column->addLayout(titleRow);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The stored template (after the selection rule), drawn on the demo data:
  // the form's switches and prefix do not enter it.
  const QString templateId =
      applied_ ? selectableInvoiceTemplateId(applied_->defaultInvoiceTemplateId) : form_.templateId;
  QWidget* preview = makeAppSampleInvoicePreview(templateId);
  preview->setObjectName(QStringLiteral("invoicePreviewFrame"));
  // Because the scroll area resizes its widget, the preview fills a tall viewport; below 560
  // pixels it keeps this height and scrolls instead.
  preview->setMinimumHeight(560);
  scroll->setWidget(preview);
  column->addWidget(scroll, 1);
  surface->resize(520, 680);
  overlay->setSurface(surface);
  overlay->open();
}

QCoro::Task<void> InvoiceSettingsScreen::save() {
  // Takes focus away first so that a pending edit is finished before the fields are read.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  // Both checks run before the test, not joined by &&, so that an invalid prefix does not keep the
  // terms field from being checked too.
  const bool prefixValid = prefix_->validate();
  const bool termsValid = terms_->validate();
  if (!prefixValid || !termsValid) co_return;
  // An empty tax text counts as 0. The tax has no field in this form, so a value out of range,
  // such as 100.5, is reported as a message for the screen instead of beside an input.
  const QString taxText = taxText_.trimmed().isEmpty() ? QStringLiteral("0") : taxText_.trimmed();
  bool numeric = false;
  const double tax = taxText.toDouble(&numeric);
  if (!numeric || tax < 0 || tax > 100) {
    showSettingsFailure(this, uiText("Default tax percentage must be between 0 and 100."));
    co_return;
  }
  // Building on the applied record lets settings without a control here pass through a save
  // unchanged.
  const InvoiceSettings base = applied_.value_or(InvoiceSettings{});
  // The currency follows the business profile, not form_.currencyCode. INR stays when the profile
  // has no value or reading it throws.
  QString currency = QStringLiteral("INR");
  try {
    const auto profileState = container_.read(settingsBusinessProfileProvider);
    const AsyncValue<std::optional<BusinessProfile>> profile = profileState->value();
    if (profile.hasValue() && profile.value()) currency = BusinessCurrencyCodes::normalize(profile.value()->currencyCode);
  } catch (...) {
    // No profile at hand: the store writes the business's own currency anyway.
  }
  const InvoiceTemplateDefinition& chosen = InvoiceTemplateRegistry::getById(form_.templateId);
  InvoiceSettings next = base;
  next.invoicePrefix = normalizedInvoicePrefix(prefix_->text());
  next.termsAndConditions = terms_->text().trimmed();
  next.defaultInvoiceTemplateId = form_.templateId;
  next.showLogo = form_.showLogo;
  next.showSignature = form_.showSignature;
  next.roundOffEnabled = form_.roundOffEnabled;
  next.showQrCode = form_.showQrCode;
  next.showTerms = form_.showTerms;
  next.showGstDetails = form_.showGstDetails;
  next.showPaymentInstructions = form_.showPaymentInstructions;
  // A template may not offer the stored paper size. The size is kept if the chosen template
  // supports it; otherwise the template's first size is taken, and value() falls back to the
  // stored one when the list is empty.
  next.defaultPaperSize = chosen.invoiceTemplate.supportsPaperSize(base.defaultPaperSize)
                              ? base.defaultPaperSize
                              : chosen.invoiceTemplate.paperSizes.value(0, base.defaultPaperSize);
  next.invoiceDateFormat = form_.dateFormat;
  next.defaultDueDays = form_.dueDays;
  next.currencyCode = currency;
  next.primaryColorHex = form_.colorHex;
  next.defaultTaxPercentage = tax;
  std::shared_ptr<SettingsController> controller = actions_.controller();
  // Captures copies, not this: the controller stays alive through its shared_ptr, and edits made
  // during the save do not reach the record being written.
  auto action = [controller, next]() -> QCoro::Task<void> { return controller->saveInvoiceSettings(next); };
  // The task is held in a local for the length of the wait, and no member is read after it.
  QCoro::Task<bool> guarded = guardOnlineAction(this, container_.read(connectivityServiceProvider), action,
                                                QStringLiteral("Internet is required to save invoice settings."));
  co_await guarded;
}

}  // namespace zk
