/*
 * Edits the business's UPI id and bank details, with a camera scan as a second way to fill the UPI
 * field. Profiles arrive through a listener into refresh(), which shows a loader, an error or the
 * form, and applyProfile() fills the fields once per profile version. A snapshot of the fields
 * taken at that moment is what later edits are compared with to detect unsaved changes. save()
 * validates the fields, copies their text and hands the work to the settings controller behind the
 * online guard. The action follower drives the busy state of the controls.
 */
#include "features/settings/presentation/screens/payment_settings_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/connectivity/connectivity_providers.h"
#include "core/connectivity/guard_online_action.h"
#include "core/errors/error_handler.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "core/widgets/camera_module.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

constexpr char16_t kWalletIcon = 0xe850;        // account_balance_wallet
constexpr char16_t kPaymentsIcon = 0xef63;      // payments
constexpr char16_t kQrScannerIcon = 0xf206;     // qr_code_scanner
constexpr char16_t kBankIcon = 0xe84f;          // account_balance
constexpr char16_t kPaymentSaveIcon = 0xe161;   // save

// Identifies one stored version of one business: id "b1" at version 7 gives "b1:7". A changed key
// is what makes applyProfile() overwrite the fields.
QString paymentKey(const BusinessProfile& profile) {
  return profile.businessId + QLatin1Char(':') + QString::number(profile.version);
}

// The validator returns a message on failure and nothing on success, so a true condition here is
// the rejected case. The result carries either an id or an error text.
ScannedUpiQr checkedScannedId(const QString& id) {
  if (const ValidationResult message = Validators::upiId(id))
    return {std::nullopt, QStringLiteral("Invalid UPI QR code: ") + uiText(*message)};
  return {id, {}};
}

// Two small orange stars, two tiny indigo dots and a faint indigo star
// around the wallet.
std::vector<BadgeSparkle> paymentSparkles() {
  using Shape = BadgeSparkle::Shape;
  const QColor orange(QStringLiteral("#F97316"));
  const QColor indigo(QStringLiteral("#4F46E5"));
  QColor faint = indigo;
  faint.setAlphaF(0.35);
  return {{Shape::star, 0.80, 0.16, 12, orange}, {Shape::star, 0.13, 0.74, 9, orange},
          {Shape::dot, 0.16, 0.24, 5, indigo},   {Shape::dot, 0.88, 0.70, 4, indigo},
          {Shape::star, 0.72, 0.88, 10, faint}};
}

}  // namespace

ScannedUpiQr readScannedUpiQr(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return {std::nullopt, QStringLiteral("Invalid QR code format.")};
  if (url.scheme().toLower() == QLatin1String("upi") && url.host().toLower() == QLatin1String("pay")) {
    std::optional<QString> pa;
    // Keys and values are read still encoded, so that a literal plus sign and an encoded one can
    // be told apart in the steps below.
    for (const auto& [key, value] : QUrlQuery(url.query(QUrl::FullyEncoded)).queryItems(QUrl::FullyEncoded)) {
      QString decodedKey = key;
      decodedKey.replace(QLatin1Char('+'), QLatin1Char(' '));
      if (QUrl::fromPercentEncoding(decodedKey.toUtf8()) != QLatin1String("pa")) continue;
      QString decoded = value;
      // Plus signs become spaces before percent decoding. In the other order, a "%2B" would first
      // turn into "+" and then be lost as a space. A value of "asha%40okaxis" comes out as
      // "asha@okaxis".
      decoded.replace(QLatin1Char('+'), QLatin1Char(' '));
      // The loop does not stop at a match, so when "pa" occurs more than once the last value is
      // used.
      pa = QUrl::fromPercentEncoding(decoded.toUtf8());
    }
    if (!pa || pa->isEmpty()) return {std::nullopt, QStringLiteral("Could not find UPI ID (pa) in QR code.")};
    // A link may carry any text as its payee: it fills the field only when it
    // is a UPI id.
    return checkedScannedId(pa->trimmed());
  }
  return checkedScannedId(text);
}

PaymentSettingsScreen::PaymentSettingsScreen(ProviderContainer& container, QWidget* parent)
    : BusinessSettingsFrame(QStringLiteral("paymentSettingsScreen"), parent),
      container_(container),
      actions_(
          container, this, [this] { refreshBusinessProfileCopies(container_, false); },
          [this] { updateControls(); }) {
  container_.listen(
      settingsBusinessProfileProvider, this,
      [this](const AsyncValue<std::optional<BusinessProfile>>& value) {
        profileValue_ = value;
        refresh();
      },
      Fire::Immediately);
}

void PaymentSettingsScreen::refresh() {
  // Empty until the listener has delivered something; after that, the last value stays here.
  if (!profileValue_) return;
  if (profileValue_->isLoading()) {
    // A reload after a save keeps the form on screen.
    if (!showsForm()) showLoader(QStringLiteral("Loading payment settings..."));
    return;
  }
  if (profileValue_->hasError()) {
    showError(ErrorHandler::handle(profileValue_->error()).message);
    return;
  }
  // The load can succeed and still hold no profile, which is a separate case from the error above.
  if (!profileValue_->value()) {
    showError(uiText("Business profile was not found."));
    return;
  }
  // Updated even when applyProfile() leaves the fields alone, because save() sends this profile
  // along with the texts.
  profile_ = *profileValue_->value();
  applyProfile(*profile_);
  showForm(form_);
  updateControls();
}

void PaymentSettingsScreen::applyProfile(const BusinessProfile& profile) {
  const QString key = paymentKey(profile);
  // The same version arriving again must not wipe what the user has typed. The form exists in this
  // case, since the key is stored only after buildForm() has run.
  if (lastAppliedKey_ == key) return;
  if (!form_) buildForm();
  // Filling the fields would otherwise run updateControls() after each one, comparing a
  // half-filled form with the old snapshot and reporting unsaved changes.
  applying_ = true;
  lastAppliedKey_ = key;
  upiId_->setText(profile.upiId);
  bankName_->setText(profile.bankName.value_or(QString()));
  accountNumber_->setText(profile.accountNumber.value_or(QString()));
  ifscCode_->setText(profile.ifscCode.value_or(QString()));
  // Taken from the fields and not from the profile, so both sides of the later comparison are
  // normalised alike. A stored code "sbin0001234" reads as "SBIN0001234" in both and does not
  // count as an edit.
  snapshot_ = currentSnapshot();
  applying_ = false;
}

// Trims every field and upper-cases the IFSC code, so an added trailing space or a change of case
// in that code is not an unsaved change.
PaymentSettingsSnapshot PaymentSettingsScreen::currentSnapshot() const {
  return PaymentSettingsSnapshot{upiId_->text().trimmed(), bankName_->text().trimmed(),
                                 accountNumber_->text().trimmed(), ifscCode_->text().trimmed().toUpper()};
}

// With no snapshot yet, the test stops before currentSnapshot(), which would use fields that have
// not been created.
bool PaymentSettingsScreen::hasUnsavedChanges() const { return snapshot_ && currentSnapshot() != *snapshot_; }

// Runs once, on the first profile. form_ is assigned as the last step, so updateControls() does
// nothing until every control it touches exists.
void PaymentSettingsScreen::buildForm() {
  const AppThemeExtension t = appThemeTokens();
  QVBoxLayout* column = nullptr;
  QScrollArea* scroll = scrollingColumn(QStringLiteral("paymentSettingsPage"), 920, &column);
  column->setSpacing(18);
  column->addWidget(new SettingsPageHeader(QStringLiteral("Payment Settings"),
                                           QStringLiteral("Manage your UPI payments, bank details, and configurations"),
                                           kWalletIcon, QColor(QStringLiteral("#1E3A8A")), 92, paymentSparkles()));

  auto* upiBox = new QWidget;
  auto* upiColumn = new QVBoxLayout(upiBox);
  upiColumn->setContentsMargins(0, 0, 0, 0);
  upiColumn->setSpacing(6);
  upiColumn->addWidget(requiredCaption(QStringLiteral("UPI ID")));
  auto* upiLine = new QHBoxLayout;
  upiLine->setSpacing(8);
  // This field uses the required form of the validator, matching the required caption above it.
  // The caption is a separate widget, so the field's own label is left empty.
  upiId_ = new AppTextField(QString(), QStringLiteral("e.g. asha@okaxis"),
                            [](const QString& text) { return Validators::requiredUpiId(text); }, true, 1,
                            {fieldKeystrokes(FieldInputFormatters::maxLength(100))});
  upiId_->setObjectName(QStringLiteral("paymentUpiId"));
  uncaptioned(upiId_);
  upiLine->addWidget(upiId_, 1);
  scan_ = new QToolButton;
  scan_->setObjectName(QStringLiteral("paymentScanUpi"));
  scan_->setToolTip(uiText("Scan QR Code to detect UPI ID"));
  scan_->setIcon(QIcon(materialIconPixmap(kQrScannerIcon, 22, t.primary)));
  scan_->setIconSize(QSize(22, 22));
  scan_->setFixedSize(44, 44);
  scan_->setCursor(Qt::PointingHandCursor);
  connect(scan_, &QToolButton::clicked, this, [this] { fireAndForget(scanUpiQrCode()); });
  upiLine->addWidget(scan_, 0, Qt::AlignTop);
  upiColumn->addLayout(upiLine);
  column->addWidget(settingsCard(QStringLiteral("paymentUpiCard"), kPaymentsIcon, QColor(QStringLiteral("#2563EB")),
                                 QColor(QStringLiteral("#DBEAFE")), QStringLiteral("Payment Details"),
                                 QStringLiteral("Set up UPI to receive customer payments directly."), upiBox));

  auto* bankBox = new QWidget;
  auto* bankColumn = new QVBoxLayout(bankBox);
  bankColumn->setContentsMargins(0, 0, 0, 0);
  bankColumn->setSpacing(12);
  bankName_ = new AppTextField(
      QStringLiteral("Bank Name"), QStringLiteral("e.g. State Bank of India"),
      [](const QString& text) { return Validators::textLength(text, QStringLiteral("Bank name"), 100); }, true, 1,
      {fieldKeystrokes(FieldInputFormatters::ownerName())});
  bankName_->setObjectName(QStringLiteral("paymentBankName"));
  accountNumber_ = new AppTextField(
      QStringLiteral("Account Number"), QStringLiteral("e.g. 1234567890"),
      [](const QString& text) { return Validators::textLength(text, QStringLiteral("Account number"), 34); }, true,
      1, {fieldKeystrokes(FieldInputFormatters::bankAccountNumber())});
  accountNumber_->setObjectName(QStringLiteral("paymentAccountNumber"));
  accountNumber_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
  ifscCode_ = new AppTextField(
      QStringLiteral("IFSC Code"), QStringLiteral("e.g. SBIN0001234"),
      [](const QString& text) { return Validators::ifscCode(text); }, true, 1,
      {fieldKeystrokes(FieldInputFormatters::maxLength(11))});
  ifscCode_->setObjectName(QStringLiteral("paymentIfscCode"));
  ifscCode_->lineEdit()->setInputMethodHints(Qt::ImhUppercaseOnly);
  bankColumn->addWidget(bankName_);
  bankColumn->addWidget(accountNumber_);
  bankColumn->addWidget(ifscCode_);
  column->addWidget(settingsCard(QStringLiteral("paymentBankCard"), kBankIcon, QColor(QStringLiteral("#EA580C")),
                                 QColor(QStringLiteral("#FFEDD5")), QStringLiteral("Bank Transfer Details"),
                                 QStringLiteral("Provide bank account details for direct bank transfers"), bankBox));

  saveButton_ = new AppButton(uiText("Save Payment Settings"), [this] { fireAndForget(save()); }, kPaymentSaveIcon,
                              AppButtonVariant::primary, false, true, QColor(QStringLiteral("#1E3A8A")),
                              QColor(Qt::white));
  saveButton_->setObjectName(QStringLiteral("paymentSettingsSave"));
  column->addWidget(saveButton_);
  column->addStretch();

  for (AppTextField* field : {upiId_, bankName_, accountNumber_, ifscCode_}) {
    connect(field, &AppTextField::textChanged, this, [this] {
      // Skipped while applyProfile() writes the fields; refresh() calls updateControls() once
      // afterwards.
      if (!applying_) updateControls();
    });
  }
  form_ = scroll;
}

void PaymentSettingsScreen::updateControls() {
  if (!form_) return;
  const bool busy = actions_.isBusy();
  // Keeps the leave-page guard in step with each edit, and clears it when a newly saved version
  // has been applied.
  if (guard()) guard()->setHasUnsavedChanges(hasUnsavedChanges());
  // All inputs are locked while an action runs, so the fields cannot drift from the values being
  // saved.
  for (AppTextField* field : {upiId_, bankName_, accountNumber_, ifscCode_}) field->setFieldEnabled(!busy);
  scan_->setEnabled(!busy);
  saveButton_->setLoading(busy);
  saveButton_->setEnabled(!busy);
}

QCoro::Task<void> PaymentSettingsScreen::scanUpiQrCode() {
  QPointer<PaymentSettingsScreen> self(this);
  // The zk:: qualifier is required: inside the class, the plain name would find this member
  // function instead of the free one.
  QCoro::Task<std::optional<QString>> scanning = zk::scanUpiQrCode(this);
  const std::optional<QString> text = co_await scanning;
  // A closed screen, a scan without a result and a blank result all end here without a message.
  if (!self || !text || text->trimmed().isEmpty()) co_return;
  self->processScannedUpiQr(text->trimmed());
}

void PaymentSettingsScreen::processScannedUpiQr(const QString& text) {
  const ScannedUpiQr scanned = readScannedUpiQr(text);
  if (!scanned.upiId) {
    showSettingsFailure(this, uiText(scanned.error));
    return;
  }
  // applying_ is false here, so a detected id is treated like typing: it becomes an unsaved change
  // and is stored only when the user saves.
  upiId_->setText(*scanned.upiId);
  for (AppTextField* field : {upiId_, bankName_, accountNumber_, ifscCode_}) field->validate();
  showSettingsSuccess(this, uiText("UPI ID detected: ") + *scanned.upiId);
}

QCoro::Task<void> PaymentSettingsScreen::save() {
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  bool valid = true;
  // validate() stands first in the "&&" so that it runs for every field. The other way round, the
  // first failure would skip the rest and leave their errors unmarked.
  for (AppTextField* field : {upiId_, bankName_, accountNumber_, ifscCode_}) valid = field->validate() && valid;
  if (!valid || !profile_) co_return;
  std::shared_ptr<SettingsController> controller = actions_.controller();
  // The profile and texts are copied before anything is awaited, and the action captures only
  // these copies, so it does not depend on the screen or its fields.
  const BusinessProfile profile = *profile_;
  const QString account = accountNumber_->text();
  const QString bank = bankName_->text();
  const QString ifsc = ifscCode_->text();
  const QString upi = upiId_->text();
  auto action = [controller, profile, account, bank, ifsc, upi]() -> QCoro::Task<void> {
    return controller->savePaymentDetails(account, bank, ifsc, profile, upi);
  };
  QCoro::Task<bool> guarded = guardOnlineAction(this, container_.read(connectivityServiceProvider), action,
                                                QStringLiteral("Internet is required to save payment settings."));
  // The guard's answer is not used, as nothing follows it; the outcome of the save reaches the
  // page through actions_.
  co_await guarded;
}

}  // namespace zk
