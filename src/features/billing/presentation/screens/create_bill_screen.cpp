/*
 * Builds and runs the form on which an invoice is written, restored from a draft, saved and sent
 * to preview. What the user enters lives in widgets and members here; the sync methods push it
 * into the bill form controller, whose change notice leads back to render, which draws totals,
 * rows and errors from the controller's bill. Charges, dates and the invoice number are drawn from
 * members, so their setters sync and then render themselves. Pickers and dialogs are coroutines
 * that check the screen still exists after each wait. The widgets must be built before signals are
 * connected, and syncing must come before saving.
 */
#include "features/billing/presentation/screens/create_bill_screen.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "core/constants/product_units.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/localization/app_ui_copy.h"
#include "core/services/network_image_cache.h"
#include "core/theme/app_color_scheme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/confirmation_dialog.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "features/billing/domain/models/billing_ui_metadata.h"
#include "features/billing/domain/providers/billing_provider.h"
#include "features/billing/presentation/widgets/add_bill_item_dialog.h"
#include "features/billing/presentation/widgets/barcode_bill_scan_button.h"
#include "features/billing/presentation/widgets/bill_editor_fields.h"
#include "features/billing/presentation/widgets/custom_date_picker_bottom_sheet.h"
#include "features/billing/presentation/widgets/select_customer_popup.h"
#include "features/billing/presentation/widgets/select_product_popup.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"
#include "platform/state/provider_container.h"

namespace zk {

namespace {

// Takes the English wording as UTF-8 and passes it to AppUiCopy::active. Texts set while the
// widgets are built are looked up once, at construction; those set in render are looked up again
// on each drawing.
QString billCopy(const char* english) { return AppUiCopy::active(QString::fromUtf8(english)); }

// The answers of the leave dialog. Closing the dialog without an answer gives no value at all,
// which confirmLeaveBill treats like cancel.
enum class BillBackAction { cancel, discard, saveDraft };

// Code points from Unicode's private use area, so they mean something only in the icon font. They
// go to materialIconPixmap, AppButton and the dialogs, not into label text.
constexpr char16_t kBillPersonAdd = 0xe7fe;
constexpr char16_t kBillPhone = 0xe0cd;
constexpr char16_t kBillChevron = 0xe5cc;
constexpr char16_t kBillArrowDown = 0xe5c5;
constexpr char16_t kBillReceipt = 0xe8b0;
constexpr char16_t kBillBag = 0xf1cc;
constexpr char16_t kBillRemove = 0xe15b;
constexpr char16_t kBillAdd = 0xe145;
constexpr char16_t kBillWallet = 0xe850;
constexpr char16_t kBillDoneAll = 0xe877;
constexpr char16_t kBillPayments = 0xef63;
constexpr char16_t kBillQr = 0xf206;
constexpr char16_t kBillAccount = 0xe853;
constexpr char16_t kBillBookmark = 0xe867;
constexpr char16_t kBillInbox = 0xe156;

// A frame that runs an action when clicked.
class BillTapFrame : public QFrame {
 public:
  // An empty function is accepted and makes the click do nothing. The function is kept for the
  // life of the frame, so whatever it captures must last as long, or be captured by value as the
  // item rows do.
  explicit BillTapFrame(std::function<void()> onTap, QWidget* parent = nullptr)
      : QFrame(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // The action runs on release and only if the pointer is still inside the frame, so a press can
  // be called off by dragging away before letting go.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// As many 4-by-1 dashes as fit in steps of 8 across the width.
class BillDashedDivider : public QWidget {
 public:
  // The height of 17 leaves 8 pixels above and 8 below the one-pixel line that paintEvent draws at
  // y = 8.
  explicit BillDashedDivider(QWidget* parent = nullptr) : QWidget(parent) { setFixedHeight(17); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The leftover width is spread over the gaps instead of being left at the right edge. A width
    // of 100 gives 12 dashes with a step of 8.33, so the last one starts near 91.7. Below 8 pixels
    // the count is 0, and returning there also avoids the division by zero in the next step.
    const int count = width() / 8;
    if (count <= 0) return;
    const double step = static_cast<double>(width()) / count;
    const QColor color = appThemeTokens().divider;
    for (int i = 0; i < count; ++i) p.fillRect(QRectF(i * step, 8, 4, 1), color);
  }
};

// The style is tied to the object name because a plain QFrame rule would also reach the labels and
// frames inside the card, QLabel being a QFrame itself, and give them borders too. The card has no
// parent yet: the layout it is added to takes care of that.
QFrame* billCard(const QString& objectName) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame;
  card->setObjectName(objectName);
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background:%2; border:1px solid %3; border-radius:16px; }")
                          .arg(objectName, t.surface.name(), t.border.name()));
  return card;
}

// Background and border are cleared explicitly so that a wider style rule on an ancestor does not
// paint a box behind the text. Replacing the style sheet later drops these settings, which is why
// render writes the full style again when it changes a summary colour.
QLabel* billText(const QString& text, int size, int weight, const QColor& color, QWidget* parent = nullptr) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(QStringLiteral("font-size:%1px; font-weight:%2; color:%3; background:transparent; border:none;")
                           .arg(size)
                           .arg(weight)
                           .arg(color.name()));
  return label;
}

double readMoneyText(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

// The same name gives the same colour each time. The sum is unsigned, so long names wrap around
// without undefined behaviour, and the low 24 bits become red, green and blue. For "AB" it is 65 *
// 31 + 66 = 2081, which is 0x0821 and gives red 0, green 8, blue 33.
QColor fallbackProductColor(const QString& name) {
  std::uint32_t hash = 0;
  for (const QChar ch : name) hash = hash * 31u + ch.unicode();
  return QColor((hash >> 16) & 0xFF, (hash >> 8) & 0xFF, hash & 0xFF);
}

}  // namespace

// ---- pure helpers ---------------------------------------------------------------------------------

QString CreateBillScreen::customerInitials(const QString& name) {
  // Splitting on runs of white space keeps double blanks from producing empty words. "blue moon
  // stores" gives "BM" from the first two words, a single word "asha" gives its first two letters
  // "AS", and a blank name gives "?".
  const QStringList words = name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  if (words.isEmpty()) return QStringLiteral("?");
  if (words.size() >= 2) return (words[0].left(1) + words[1].left(1)).toUpper();
  return words[0].left(2).toUpper();
}

QString CreateBillScreen::formatInvoiceDate(const QDateTime& date, const QString& pattern) {
  // The settings' pattern, with the month names of the chosen language.
  if (DateTimeUtils::writesHindi(DateLanguage::app)) return DateTimeUtils::format(date.toLocalTime(), pattern);
  // The locale is fixed so that month names in the pattern do not follow the machine's language.
  // As in the branch above, the date is turned into local time first, so a moment stored in UTC
  // prints as the user's own calendar day.
  return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(date.toLocalTime(), pattern);
}

// Returns the first complaint, or no value when the entry is fine. The messages are plain English
// because showInputError does the translation. The last check catches an amount that the validator
// lets through but that reads as zero, such as "0.00".
std::optional<QString> CreateBillScreen::chargeEntryError(const QString& name, const QString& amount) {
  if (auto message = Validators::requiredTextLength(name, QStringLiteral("Charge name"), 50)) return message;
  if (auto message = Validators::requiredGeneralMoney(amount, QStringLiteral("Charge amount"))) return message;
  if (readMoneyText(amount) <= 0) return QStringLiteral("Charge amount must be greater than zero.");
  return std::nullopt;
}

// An empty or unreadable round-off counts as 0, and a negative one keeps its sign.
double CreateBillScreen::actualRoundOff() const {
  const QString text = roundOff_->text().trimmed();
  return readMoneyText(text.isEmpty() ? QStringLiteral("0") : text);
}

// Adds up the raw amounts, with a missing amount counting as 0. This is the figure in the
// summary's charges row and the one hydrateDraft takes out of a stored round-off. It does not
// apply the validity filter of billExtraCharges.
double CreateBillScreen::chargesTotal() const {
  double total = 0;
  for (const QVariantMap& charge : extraCharges_) total += charge.value(QStringLiteral("amount"), 0.0).toDouble();
  return total;
}

// Turns the loosely typed charge maps into the form the controller takes, filling gaps with
// defaults and leaving out entries that isValid rejects. The order of the list is kept.
std::vector<BillExtraCharge> CreateBillScreen::billExtraCharges() const {
  std::vector<BillExtraCharge> charges;
  for (std::size_t i = 0; i < extraCharges_.size(); ++i) {
    const QVariantMap& map = extraCharges_[i];
    BillExtraCharge charge;
    const QString id = map.value(QStringLiteral("id")).toString().trimmed();
    // A charge without an id is named after its position, so the second one becomes "charge_1".
    // Charges added on this screen have no stored id, so removing an earlier one changes the id
    // the later ones are sent with.
    charge.id = id.isEmpty() ? QStringLiteral("charge_%1").arg(i) : id;
    charge.label = map.value(QStringLiteral("name")).toString().trimmed();
    charge.amount = map.value(QStringLiteral("amount"), 0.0).toDouble();
    if (map.contains(QStringLiteral("type"))) charge.type = map.value(QStringLiteral("type")).toString();
    const QVariant taxable = map.value(QStringLiteral("taxable"));
    // Only a real boolean counts. A missing entry is an invalid variant and means not taxable, and
    // so does a text such as "true", which toBool alone would have accepted.
    charge.taxable = taxable.typeId() == QMetaType::Bool && taxable.toBool();
    charge.taxPercent = map.value(QStringLiteral("taxPercent"), 0.0).toDouble();
    bool ok = false;
    const qlonglong order = map.value(QStringLiteral("sortOrder")).toLongLong(&ok);
    // The conversion fails when no order is stored, and the position in the list is used instead.
    // Without the flag, a missing order would look like a stored 0 and several charges could share
    // the first place.
    charge.sortOrder = ok ? order : static_cast<std::int64_t>(i);
    if (charge.isValid()) charges.push_back(charge);
  }
  return charges;
}

// The reverse of billExtraCharges, used when a draft is restored. A blank id, a blank type and a
// missing order are left out of the map instead of being stored empty, so that the defaults apply
// when the charge is sent back. The tax fields are kept, although the screen does not show them.
QVariantMap CreateBillScreen::chargeMapFromBillExtraCharge(const BillExtraCharge& charge) {
  QVariantMap map;
  map.insert(QStringLiteral("name"), charge.label);
  map.insert(QStringLiteral("amount"), charge.amount);
  if (!charge.id.trimmed().isEmpty()) map.insert(QStringLiteral("id"), charge.id);
  if (charge.type && !charge.type->trimmed().isEmpty()) map.insert(QStringLiteral("type"), *charge.type);
  map.insert(QStringLiteral("taxable"), charge.taxable);
  map.insert(QStringLiteral("taxPercent"), charge.taxPercent);
  if (charge.sortOrder) map.insert(QStringLiteral("sortOrder"), static_cast<qlonglong>(*charge.sortOrder));
  return map;
}

QDateTime CreateBillScreen::now() const { return QDateTime::currentDateTime(); }

// Without an argument the day count comes from the settings held by the controller. The result is
// the present moment moved on by whole 24-hour steps, so it carries a time of day and differs
// between two calls. Compare it by day with isSameDate, not with ==.
QDateTime CreateBillScreen::defaultDueDate(std::optional<std::int64_t> dueDays) const {
  const std::int64_t days = dueDays.value_or(controller_->state().invoiceSettings.defaultDueDays);
  return now().addSecs(days * 24 * 3600);
}

// Compares calendar days in local time. The default dates are worked out from the clock again
// whenever they are needed, so comparing exact moments would report an untouched date as changed.
bool CreateBillScreen::isSameDate(const QDateTime& a, const QDateTime& b) {
  return a.toLocalTime().date() == b.toLocalTime().date();
}

// ---- life cycle -----------------------------------------------------------------------------------

CreateBillScreen::CreateBillScreen(ProviderContainer& container, std::optional<QString> draftId, QWidget* parent)
    : QWidget(parent), container_(container), draftId_(std::move(draftId)) {
  setObjectName(QStringLiteral("createBillScreen"));
  controller_ = container_.read(billFormProvider);
  invoiceDate_ = now();
  // 518400 seconds are 6 days. onInvoiceSettings assumes the same 6 days when no settings have
  // arrived before, which is how it recognises this date as an untouched default. Change both
  // together.
  dueDate_ = invoiceDate_.addSecs(518400);
  // Pictures are optional. If the cache cannot be provided, images_ stays empty and buildItemRow
  // shows the plain icon, so the form can still be used.
  try {
    images_ = container_.read(networkImageCacheProvider);
  } catch (...) {
    images_.reset();
  }

  // The customer texts have no fields of their own on the card: the picker
  // and a restored draft write them.
  customerName_ = new QLineEdit(this);
  customerName_->setObjectName(QStringLiteral("customerNameText"));
  customerPhone_ = new QLineEdit(this);
  customerPhone_->setObjectName(QStringLiteral("customerPhoneText"));
  customerAddress_ = new QLineEdit(this);
  customerAddress_->setObjectName(QStringLiteral("customerAddressText"));
  // The round-off is also a hidden field, so a change from a restored draft or from the settings
  // travels through the same textChanged signal as typing would.
  roundOff_ = new QLineEdit(QStringLiteral("0"), this);
  roundOff_->setObjectName(QStringLiteral("roundOffText"));
  // These fields belong to the screen but to no layout. Without hiding them they would appear on
  // top of each other in its corner.
  for (QLineEdit* hidden : {customerName_, customerPhone_, customerAddress_, roundOff_}) hidden->hide();

  // Creates notes_, notesCounter_ and paidAmount_, which the connections below need, so it has to
  // come before them.
  buildUi();

  for (QLineEdit* field : {customerName_, customerPhone_, customerAddress_}) {
    connect(field, &QLineEdit::textChanged, this, [this] { handleCustomerFieldChanged(); });
  }
  // buildNotesCard connected its own handler to this signal earlier, and Qt calls handlers in the
  // order of connection. The text is therefore already cut to the limit when the counter and the
  // controller get it.
  connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
    notesCounter_->setText(QStringLiteral("%1/250").arg(notes_->toPlainText().size()));
    syncCustomerAndNotes();
  });
  connect(paidAmount_, &QLineEdit::textChanged, this, [this] { syncPayment(); });
  connect(roundOff_, &QLineEdit::textChanged, this, [this] { syncPayment(); });

  container_.listen(billFormProvider, this, [this](const BillFormState&) { render(); });
  // A value that carries no settings, as while they are loading, is skipped and the current ones
  // stay in force.
  container_.listen(
      billingInvoiceSettingsProvider, this,
      [this](const AsyncValue<InvoiceSettings>& value) {
        if (const InvoiceSettings* settings = value.valueOrNull()) onInvoiceSettings(*settings);
      },
      Fire::OnChange);
  try {
    container_.listen(
        inventoryRealtimeProvider, this,
        [this](const AsyncValue<std::vector<Product>>& value) {
          if (const auto* products = value.valueOrNull()) {
            // The products are needed here for their pictures only. The bill's lines have not
            // changed at this point, so renderItems would keep the old rows; dropping
            // renderedItems_ forces it to build them again with the new image addresses.
            productsById_.clear();
            for (const Product& p : *products) productsById_.insert(p.productId, p);
            renderedItems_.reset();
            render();
          }
        },
        Fire::Immediately);
  } catch (...) {
    productsById_.clear();
  }
  render();
  if (draftId_ && !draftId_->isEmpty()) {
    // The load is started from the event loop, so it begins after the constructor has returned and
    // the first, empty drawing is in place.
    draftHydrated_ = true;
    QPointer<CreateBillScreen> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self) fireAndForget(self->hydrateDraft(), QStringLiteral("Bill draft"));
    });
  }
}

CreateBillScreen::~CreateBillScreen() = default;

void CreateBillScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = width();
  // The content is held to 1120 pixels and centred on wide windows. The limit of 1168 is 1120 plus
  // twice 24, so the margin does not jump there: at 1168 it is 24, at 1400 it is 140. Narrow
  // windows below 720 get 16.
  const int margin = w >= 1168 ? (w - 1120) / 2 : (w >= 720 ? 24 : 16);
  if (content_) content_->layout()->setContentsMargins(margin, 16, margin, 24);
  // The item rows depend on the width only through isCompact, so they are built again when that
  // answer flips and not on every step of a resize.
  if (renderedCompact_ != isCompact()) {
    renderedItems_.reset();
    render();
  }
}

QCoro::Task<void> CreateBillScreen::hydrateDraft() {
  // The guard turns false once the screen has been destroyed, and must be asked after each wait
  // before a member is touched. The local copy of the controller pointer keeps the controller
  // alive through the load even if the screen goes away meanwhile.
  const AsyncGuard guard(this);
  std::shared_ptr<BillFormController> controller = controller_;
  co_await controller->loadBill(*draftId_);
  if (!guard) co_return;
  // This has to be a copy. Filling the fields below fires their change signals, which write
  // half-restored values back into the controller, and a reference would then read those instead
  // of the loaded bill.
  const Bill bill = controller_->state().bill;
  // While the flag is set, handleCustomerFieldChanged does not take the new texts for typing, so
  // the customer id set on the next line survives them.
  isApplyingCustomer_ = true;
  selectedCustomerId_ = bill.customerId;
  customerName_->setText(bill.customerName.value_or(QString()));
  customerPhone_->setText(bill.customerPhone.value_or(QString()));
  customerAddress_->setText(bill.customerAddress.value_or(QString()));
  isApplyingCustomer_ = false;
  paidAmount_->setText(bill.paymentMode == QLatin1String("credit") ? QStringLiteral("0")
                                                                    : QString::number(bill.paidAmount, 'f', 2));
  // The notes of a bill can carry charges, dates, the number and the GSTIN beside the visible
  // text. Below, the bill's own fields come first for charges, dates and GSTIN, and the notes fill
  // in where those are missing. The invoice number is read from the notes alone and otherwise
  // keeps its present value.
  const BillingUiMetadata metadata = BillingUiMetadata::fromNotes(bill.notes);
  extraCharges_.clear();
  if (!bill.extraCharges.empty()) {
    for (const BillExtraCharge& charge : bill.extraCharges) extraCharges_.push_back(chargeMapFromBillExtraCharge(charge));
  } else {
    for (const BillingExtraCharge& charge : metadata.charges) {
      extraCharges_.push_back({{QStringLiteral("name"), charge.name}, {QStringLiteral("amount"), charge.amount}});
    }
  }
  if (bill.dueDate) {
    dueDate_ = bill.dueDate->toQDateTime().toLocalTime();
  } else if (metadata.dueDate) {
    dueDate_ = metadata.dueDate->toQDateTime().toLocalTime();
  }
  if (bill.invoiceDate) {
    invoiceDate_ = bill.invoiceDate->toQDateTime().toLocalTime();
  } else if (metadata.invoiceDate) {
    invoiceDate_ = metadata.invoiceDate->toQDateTime().toLocalTime();
  }
  if (metadata.invoiceNumber) invoiceNumber_ = *metadata.invoiceNumber;
  selectedCustomerGstin_ = bill.customerGstin ? bill.customerGstin : metadata.selectedCustomerGstIn;
  // Set after the charges, dates, number and GSTIN, because the change signal runs
  // syncCustomerAndNotes, which packs those members into the notes again.
  notes_->setPlainText(metadata.visibleNotes);
  // Charges kept only in the notes were part of the stored round-off.
  const double roundOff = bill.extraCharges.empty() ? bill.roundOff - chargesTotal() : bill.roundOff;
  roundOff_->setText(QString::number(roundOff, 'f', 2));
  // The paid amount was set before the charges were restored, so its signal sent the payment
  // without them. This call sends the complete set.
  syncPayment();
  render();
}

// ---- synchronisation into the controller -----------------------------------------------------------

void CreateBillScreen::handleCustomerFieldChanged() {
  // Typing over a picked customer breaks the link to the stored one, so the id and the GSTIN that
  // came with it are dropped. Otherwise the bill could carry a new name with the old customer's
  // tax number.
  if (!isApplyingCustomer_) {
    selectedCustomerId_.reset();
    selectedCustomerGstin_.reset();
  }
  syncCustomerAndNotes();
}

// Tells an untouched form from one with something to keep. Even an empty form has two dates and a
// number, so these count only when they differ from their defaults. The dates are compared by day,
// and a round-off counts when it is not zero.
bool CreateBillScreen::hasNotesMetadataContent() const {
  if (!controller_->state().bill.items.empty()) return true;
  for (const QString& text : {customerName_->text(), customerPhone_->text(), customerAddress_->text(),
                              notes_->toPlainText()}) {
    if (!text.trimmed().isEmpty()) return true;
  }
  if (!extraCharges_.empty()) return true;
  if (selectedCustomerGstin_ && !selectedCustomerGstin_->trimmed().isEmpty()) return true;
  if (actualRoundOff() != 0) return true;
  if (!isSameDate(invoiceDate_, now())) return true;
  if (!isSameDate(dueDate_, defaultDueDate())) return true;
  return invoiceNumber_ != kDefaultInvoiceNumber;
}

// Sends the customer, the notes and the dates to the controller. The null check covers calls that
// arrive before the widgets exist.
void CreateBillScreen::syncCustomerAndNotes() {
  if (!controller_ || !notes_) return;
  controller_->updateCustomerDetails(customerName_->text(), customerPhone_->text(), customerAddress_->text(),
                                     selectedCustomerId_);
  // An untouched form gets empty notes and a snapshot without dates, so that default dates and the
  // default number alone do not turn it into a bill with content.
  if (!hasNotesMetadataContent()) {
    controller_->updateNotes(QString());
    controller_->updateInvoiceSnapshot();
    return;
  }
  BillingUiMetadata metadata;
  for (const QVariantMap& map : extraCharges_) {
    const QString name = map.value(QStringLiteral("name")).toString();
    // A charge without a name is left out of the notes. It stays in the list, where
    // validateCharges examines it when the user saves.
    if (name.trimmed().isEmpty()) continue;
    metadata.charges.push_back({name, map.value(QStringLiteral("amount"), 0.0).toDouble()});
  }
  metadata.dueDate = DateTime(dueDate_);
  metadata.invoiceDate = DateTime(invoiceDate_);
  metadata.invoiceNumber = invoiceNumber_;
  metadata.selectedCustomerGstIn = selectedCustomerGstin_;
  metadata.visibleNotes = notes_->toPlainText();
  // The dates and the GSTIN go out twice, packed into the notes and as values of their own in the
  // snapshot. hydrateDraft reads both and prefers the bill's own values, so a member added to one
  // path needs a matching step there.
  controller_->updateNotes(metadata.toNotes());
  controller_->updateInvoiceSnapshot(DateTime(invoiceDate_), DateTime(dueDate_), selectedCustomerGstin_);
}

void CreateBillScreen::syncPayment() {
  if (!controller_ || !paidAmount_) return;
  const Bill& bill = controller_->state().bill;
  // The mode is copied out before the update, since the call may change the bill it was read from.
  // A credit bill is sent with "0" paid, whatever the field holds. The round-off goes out with two
  // decimals: "1.234" becomes "1.23" and an empty field becomes "0.00".
  const QString mode = bill.paymentMode;
  const QString paid = mode == QLatin1String("credit") ? QStringLiteral("0") : paidAmount_->text();
  controller_->updatePaymentDetails(billExtraCharges(), paid, mode, QString::number(actualRoundOff(), 'f', 2));
}

// Brings the controller in line with the whole form. It is called before saving or leaving, and
// after the bill's lines change, so that the paid amount is applied to the new total.
void CreateBillScreen::syncAll() {
  syncCustomerAndNotes();
  syncPayment();
}

void CreateBillScreen::onInvoiceSettings(const InvoiceSettings& settings) {
  // The due date follows the settings only while the user has left it alone, so it is compared
  // with the old default before anything changes. If the default goes from 6 to 15 days, a due
  // date 6 days ahead moves to 15, while one picked 10 days ahead stays.
  const std::int64_t previousDays = lastSettings_ ? lastSettings_->defaultDueDays : 6;
  lastSettings_ = settings;
  const bool dueWasDefault = isSameDate(dueDate_, defaultDueDate(previousDays));
  // The controller must have the new settings before syncCustomerAndNotes runs. That method asks
  // hasNotesMetadataContent, which takes the default due date from the controller; with the old
  // settings there, the moved date would look like one chosen by hand.
  controller_->updateInvoiceSettings(settings);
  // Setting the field fires syncPayment, which takes the round-off out of the bill as well.
  if (!settings.roundOffEnabled && roundOff_->text() != QLatin1String("0")) roundOff_->setText(QStringLiteral("0"));
  if (dueWasDefault) {
    dueDate_ = defaultDueDate(settings.defaultDueDays);
    syncCustomerAndNotes();
  }
  render();
}

// ---- saving and leaving --------------------------------------------------------------------------

void CreateBillScreen::showInputError(const QString& message) {
  showSnackBar(this, AppUiCopy::active(message), appColorScheme().snackBarBackground);
}

// Checks the charges again at saving, because those restored from a draft did not pass through the
// dialog's chargeEntryError. It stops at the first bad charge and shows one message.
bool CreateBillScreen::validateCharges() {
  for (const QVariantMap& map : extraCharges_) {
    const QString name = map.value(QStringLiteral("name")).toString();
    const double amount = map.value(QStringLiteral("amount"), 0.0).toDouble();
    std::optional<QString> message = Validators::textLength(name, QStringLiteral("Charge name"), 50, true);
    if (!message) {
      if (amount < 0) {
        // The tests run in order and the first match gives the message. An amount of -5 is refused
        // as negative, 10.005 for its decimals, and a plain 0 reaches the last test.
        message = QStringLiteral("Charge amount must be zero or more");
      } else if (!BillFormController::hasAtMostTwoDecimals(amount)) {
        message = QStringLiteral("Charge amount can have up to 2 decimal places.");
      } else if (amount > Validators::generalMoneyLimit) {
        message = QStringLiteral("Charge amount cannot exceed ₹9,99,999.99.");
      } else if (amount == 0) {
        message = QStringLiteral("Charge amount must be greater than zero.");
      }
    }
    if (message) {
      showInputError(*message);
      return false;
    }
  }
  return true;
}

// Reports one problem at a time: once a message is set, the later checks are skipped. An invoice
// needs a customer name, while for a draft just its length is checked. The charges come last and
// show their own message.
bool CreateBillScreen::validateEditableFields(bool forInvoice) {
  const QString name = customerName_->text();
  std::optional<QString> message = forInvoice
                                       ? Validators::requiredTextLength(name, QStringLiteral("Customer name"), 100)
                                       : Validators::textLength(name, QStringLiteral("Customer name"), 100);
  if (!message) message = Validators::phone(customerPhone_->text());
  if (!message) message = Validators::textLength(customerAddress_->text(), QStringLiteral("Customer address"), 150);
  if (!message) message = Validators::requiredTextLength(invoiceNumber_, QStringLiteral("Invoice number"), 50);
  // On credit the paid field is locked and "0" is sent in its place, so its text is not checked.
  if (!message && controller_->state().bill.paymentMode != QLatin1String("credit")) {
    message = Validators::generalMoney(paidAmount_->text(), QStringLiteral("Paid amount"));
  }
  if (!message) message = Validators::signedGeneralMoney(roundOff_->text());
  if (!message) message = Validators::textLength(notes_->toPlainText(), QStringLiteral("Notes"), 250);
  if (message) {
    showInputError(*message);
    return false;
  }
  return validateCharges();
}

QCoro::Task<void> CreateBillScreen::saveDraft(bool openPreview) {
  // Serves both buttons of the bottom bar. With openPreview set, a customer name and at least one
  // item are required and the preview opens after saving; without it, an incomplete bill is stored
  // and the user stays on the form.
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  if (!validateEditableFields(openPreview)) co_return;
  // The item check and the save both work on the controller's bill, so the form has to be written
  // into it first. Invalid fields have already ended the call above, before anything was sent.
  syncAll();
  if (openPreview && controller_->state().bill.items.empty()) {
    showInputError(QStringLiteral("Please add at least one item before creating invoice."));
    co_return;
  }
  const AsyncGuard guard(this);
  std::shared_ptr<BillFormController> controller = controller_;
  const std::optional<Bill> saved = co_await controller->saveDraft();
  // No bill means the save failed. The user stays on the form, and an error set in the
  // controller's state is shown by render in the error box.
  if (!guard || !saved) co_return;
  // The invoice list lists drafts too: it loads afresh when shown again.
  container_.invalidate(billingControllerProvider);
  if (openPreview) {
    leaving_ = true;
    // Passes on where the user came from, so that going back from the preview returns there. With
    // no known source, the invoice list is used.
    RouteBackSource::goWithSource(this, QStringLiteral("/billing/preview/") + saved->billId,
                                  RouteBackSource::sourceFrom(this).value_or(QStringLiteral("/billing")));
    co_return;
  }
  showSnackBar(this, billCopy("Draft saved locally."), appColorScheme().snackBarBackground);
}

QCoro::Task<bool> CreateBillScreen::confirmLeaveBill() {
  // Called by the unsaved changes guard when the user wants to leave; true lets the page go. The
  // form is synced before the question is asked, so that choosing to save stores what is on the
  // screen.
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  syncAll();
  const AsyncGuard guard(this);
  std::vector<ConfirmationDialogAction<BillBackAction>> actions = {
      {billCopy("Cancel"), BillBackAction::cancel, false, false, 0},
      {billCopy("Discard"), BillBackAction::discard, true, false, 0},
      {billCopy("Save Draft"), BillBackAction::saveDraft, false, true, 0},
  };
  const std::optional<BillBackAction> answer = co_await showConfirmationActionDialog<BillBackAction>(
      this, billCopy("Save draft?"),
      billCopy("You have an unfinished bill. Do you want to save it as draft before leaving?"), std::move(actions),
      kBillBookmark);
  // A closed dialog, cancel and a destroyed screen all mean staying. Discard leaves at once,
  // without a save.
  if (!guard || !answer || *answer == BillBackAction::cancel) co_return false;
  if (*answer == BillBackAction::discard) co_return true;
  std::shared_ptr<BillFormController> controller = controller_;
  const std::optional<Bill> saved = co_await controller->saveDraft();
  if (!guard) co_return false;
  if (saved) {
    container_.invalidate(billingControllerProvider);
    co_return true;
  }
  // A failed save keeps the user here, because leaving would lose the bill after they asked to
  // keep it. The local controller pointer is used to read the error.
  if (const auto& error = controller->state().error) showSnackBar(this, error->message, appThemeTokens().error);
  co_return false;
}

// ---- pickers and dialogs -------------------------------------------------------------------------

QCoro::Task<void> CreateBillScreen::showCustomerPicker() {
  const AsyncGuard guard(this);
  // The picker is opened on the current customer. A name without an id, as after typing or in a
  // restored draft, is passed in place of the id.
  std::optional<QString> initial = selectedCustomerId_;
  if (!initial && !customerName_->text().isEmpty()) initial = customerName_->text();
  const std::optional<Customer> picked = co_await SelectCustomerPopup::show(this, container_, initial);
  if (!guard || !picked) co_return;
  applyCustomer(*picked);
}

void CreateBillScreen::applyCustomer(const Customer& customer) {
  // Under the flag, the changes of the three texts keep the id set just below. Each of them
  // already syncs, but with the other texts still old and the GSTIN not yet set, and an unchanged
  // text sends no signal. The sync at the end is therefore needed to send the full customer.
  isApplyingCustomer_ = true;
  selectedCustomerId_ = customer.customerId;
  customerName_->setText(customer.name);
  customerPhone_->setText(customer.phone);
  customerAddress_->setText(customer.address.value_or(QString()));
  // A customer without a GSTIN leaves an empty text here instead of no value.
  // hasNotesMetadataContent trims it and treats both alike.
  selectedCustomerGstin_ = customer.gstin.value_or(QString());
  isApplyingCustomer_ = false;
  syncCustomerAndNotes();
}

QCoro::Task<void> CreateBillScreen::showProductPicker() {
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  const AsyncGuard guard(this);
  const std::optional<std::vector<Product>> picked = co_await SelectProductPopup::show(this, container_, {});
  // Closing the picker and confirming an empty choice both leave the bill as it is.
  if (!guard || !picked || picked->empty()) co_return;
  addOrVerifyProducts(*picked);
}

// Removes repeated products by id before they reach the controller. The first occurrence decides
// the place and the last one the data: A, B and a newer A give the newer A followed by B.
void CreateBillScreen::addOrVerifyProducts(const std::vector<Product>& products) {
  std::vector<Product> unique;
  for (const Product& p : products) {
    auto found = std::find_if(unique.begin(), unique.end(), [&](const Product& u) { return u.productId == p.productId; });
    if (found != unique.end()) {
      *found = p;
    } else {
      unique.push_back(p);
    }
  }
  if (unique.empty()) return;
  controller_->addProducts(unique);
  syncAll();
}

QCoro::Task<void> CreateBillScreen::scanBarcode(QString code) {
  // The code is taken by value because the coroutine can outlast the scan button's callback that
  // supplied it. Nothing of the screen is touched after the wait, so no guard is needed; the
  // outcome arrives through the controller's listener.
  std::shared_ptr<BillFormController> controller = controller_;
  co_await controller->addProductByBarcode(std::move(code));
}

QCoro::Task<void> CreateBillScreen::editItem(BillItem item) {
  // The item is a copy, because the row it came from may be rebuilt and deleted while the dialog
  // is open. The result goes back to the bill by product id, not by position.
  const AsyncGuard guard(this);
  const std::optional<BillItemEditResult> result =
      co_await AddBillItemDialog::show(this, item, controller_->state().bill.isGstBill());
  if (!guard || !result) co_return;
  controller_->updateItem(item.productId, result->quantity, result->sellingPrice, result->discount, result->taxPercent,
                          result->hsnCode);
  // As after "+" and "−": the paid amount in its field is applied to the new total, so a figure the
  // old total refused is taken now and a total that fell below it says so.
  syncAll();
}

// Stores just a name and an amount, so ids, tax values and order take the defaults of
// billExtraCharges. Neither value is checked here: the dialog does that before calling, and
// validateCharges does it again at saving.
void CreateBillScreen::addCharge(const QString& name, double amount) {
  extraCharges_.push_back({{QStringLiteral("name"), name.trimmed()}, {QStringLiteral("amount"), amount}});
  syncAll();
  render();
}

QCoro::Task<void> CreateBillScreen::addChargeDialog() {
  auto* dialog = new BillEditorDialog(billCopy("Add Extra Charge"),
                                      billCopy("Add delivery, packaging, transport or loading fees to this invoice."),
                                      0, billCopy("Add"), 460);
  dialog->setObjectName(QStringLiteral("addChargeDialog"));
  QLineEdit* name = dialog->addField(QStringLiteral("chargeName"), billCopy("Charge Name"),
                                     billCopy("e.g. Transport, Delivery"), FieldInputFormatters::maxLength(50));
  QLineEdit* amount = dialog->addField(QStringLiteral("chargeAmount"),
                                       billCopy("Amount") + QStringLiteral(" (") + CurrencyUtils::symbol() + ')',
                                       QStringLiteral("0.00"), FieldInputFormatters::generalMoney());
  // The confirm handler writes the result into this shared pair, and the code after the wait reads
  // it from there. The dialog's fields must not be read at that point, as they may have been
  // deleted with the dialog.
  auto entry = std::make_shared<std::pair<QString, double>>();
  QPointer<CreateBillScreen> self(this);
  dialog->setOnConfirm([self, dialog, name, amount, entry] {
    // A refused entry returns false and leaves the pair untouched, so a half-valid charge cannot
    // reach addCharge.
    if (const auto message = chargeEntryError(name->text(), amount->text())) {
      if (self) self->showInputError(*message);
      return false;
    }
    *entry = {name->text().trimmed(), readMoneyText(amount->text())};
    return true;
  });
  const AsyncGuard guard(this);
  const bool added = co_await BillEditorDialog::open(this, dialog);
  if (!guard || !added) co_return;
  addCharge(entry->first, entry->second);
}

// An empty number is accepted here but refused by validateEditableFields, so it cannot be saved
// from the bottom bar. The number is part of the notes, hence the sync.
void CreateBillScreen::setInvoiceNumber(const QString& number) {
  invoiceNumber_ = number.trimmed();
  syncCustomerAndNotes();
  render();
}

QCoro::Task<void> CreateBillScreen::editInvoiceNumber() {
  auto* dialog = new BillEditorDialog(billCopy("Edit Invoice Number"),
                                      billCopy("Specify a custom invoice identifier for this bill. Leaving it empty "
                                               "is not allowed."),
                                      kBillReceipt, billCopy("Save"), 460);
  dialog->setObjectName(QStringLiteral("invoiceNumberDialog"));
  QLineEdit* field = dialog->addField(QStringLiteral("invoiceNumberField"), billCopy("Invoice Number"),
                                      billCopy("e.g. INV-100124"), FieldInputFormatters::sku(), invoiceNumber_);
  // Holds the accepted number beyond the life of the dialog, in the same way as the shared pair in
  // addChargeDialog.
  auto chosen = std::make_shared<QString>();
  QPointer<CreateBillScreen> self(this);
  dialog->setOnConfirm([self, field, chosen] {
    if (const auto message = Validators::requiredTextLength(field->text(), QStringLiteral("Invoice number"), 50)) {
      if (self) self->showInputError(*message);
      return false;
    }
    *chosen = field->text().trimmed();
    return true;
  });
  const AsyncGuard guard(this);
  const bool saved = co_await BillEditorDialog::open(this, dialog);
  if (!guard || !saved) co_return;
  setInvoiceNumber(*chosen);
}

// Moves the invoice date alone; the due date does not follow. The comparison is of exact moments,
// so the same day with another time still counts as a change.
void CreateBillScreen::setInvoiceDate(const QDateTime& date) {
  if (date == invoiceDate_) return;
  invoiceDate_ = date;
  syncCustomerAndNotes();
  render();
}

void CreateBillScreen::setDueDate(const QDateTime& date) {
  if (date == dueDate_) return;
  dueDate_ = date;
  syncCustomerAndNotes();
  render();
}

// Both dates share this picker. The flag chooses the starting value and the title before the wait,
// and the setter after it.
QCoro::Task<void> CreateBillScreen::selectDate(bool due) {
  const AsyncGuard guard(this);
  const QDateTime current = due ? dueDate_ : invoiceDate_;
  const QString title = due ? billCopy("Select Due Date") : billCopy("Select Date");
  const std::optional<QDateTime> picked = co_await CustomDatePickerBottomSheet::show(this, current, title);
  if (!guard || !picked) co_return;
  if (due) {
    setDueDate(*picked);
  } else {
    setInvoiceDate(*picked);
  }
}

void CreateBillScreen::selectPaymentMode(const QString& mode) {
  if (mode == QLatin1String("credit")) {
    // Without the blocker, changing the text would run syncPayment, which takes the mode from the
    // controller, and that still holds the previous one. After credit the field keeps "0", so
    // switching back to cash does not bring the earlier amount back.
    const QSignalBlocker block(paidAmount_);
    paidAmount_->setText(QStringLiteral("0"));
  }
  const QString paid = mode == QLatin1String("credit") ? QStringLiteral("0") : paidAmount_->text();
  // This call sets the new mode. The syncPayment after it reads that mode back and sends the
  // round-off again in its two-decimal form.
  controller_->updatePaymentDetails(billExtraCharges(), paid, mode, roundOff_->text());
  syncPayment();
  render();
}

void CreateBillScreen::clearForm() {
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  // The members are reset before the fields, because clearing a field fires a sync that packs the
  // charges, dates and number. The controller is reset last, so that whatever those signals wrote
  // into it is discarded too.
  extraCharges_.clear();
  selectedCustomerId_.reset();
  selectedCustomerGstin_.reset();
  dueDate_ = defaultDueDate();
  invoiceDate_ = now();
  invoiceNumber_ = kDefaultInvoiceNumber;
  for (QLineEdit* field : {customerName_, customerPhone_, customerAddress_}) field->clear();
  notes_->clear();
  paidAmount_->setText(QStringLiteral("0"));
  roundOff_->setText(QStringLiteral("0"));
  controller_->reset();
  render();
}

// ---- layout ---------------------------------------------------------------------------------------

void CreateBillScreen::buildUi() {
  const AppThemeExtension t = appThemeTokens();
  // The page is a scrolling column with a fixed bar below, and the unsaved changes guard is
  // wrapped around both. The labels are created empty where their text depends on the bill; render
  // fills them.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("createBillPage"));
  page->setStyleSheet(QStringLiteral("QWidget#createBillPage { background:%1; }").arg(t.background.name()));
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(0, 0, 0, 0);
  pageColumn->setSpacing(0);

  auto* scroll = new QScrollArea(page);
  scroll->setObjectName(QStringLiteral("createBillScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("createBillContent"));
  content_->setStyleSheet(QStringLiteral("QWidget#createBillContent { background:%1; }").arg(t.background.name()));
  auto* column = new QVBoxLayout(content_);
  // Starting values only: resizeEvent sets the side margins from the window's width.
  column->setContentsMargins(24, 16, 24, 24);
  column->setSpacing(14);
  // Rows never shrink below what they need: the page scrolls instead.
  column->setSizeConstraint(QLayout::SetMinimumSize);
  scroll->setWidget(content_);
  pageColumn->addWidget(scroll, 1);

  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(billText(billCopy("Create Invoice"), 24, 800, t.textPrimary));
  titles->addWidget(billText(billCopy("Create and manage invoice details"), 14, 400, t.textSecondary));
  header->addLayout(titles, 1);
  auto* clear = new AppButton(billCopy("Clear Form"), [this] { clearForm(); }, 0, AppButtonVariant::text);
  clear->setObjectName(QStringLiteral("clearFormButton"));
  header->addWidget(clear, 0, Qt::AlignTop);
  column->addLayout(header);

  errorBox_ = new QLabel(content_);
  errorBox_->setObjectName(QStringLiteral("billErrorBox"));
  errorBox_->setWordWrap(true);
  errorBox_->setStyleSheet(QStringLiteral("background:#FEF2F2; color:%1; border:1px solid #FECACA; border-radius:12px; "
                                          "padding:10px 14px; font-size:14px;")
                               .arg(t.error.name()));
  errorBox_->hide();
  column->addWidget(errorBox_);

  column->addWidget(buildCustomerCard());

  auto* itemsHead = new QHBoxLayout;
  itemsHead->addWidget(billText(billCopy("Items"), 18, 700, t.textPrimary), 1);
  auto* currency = billText(billCopy("All amounts in") + QLatin1Char(' ') + CurrencyUtils::symbol(), 13, 500,
                            t.textSecondary);
  currency->setObjectName(QStringLiteral("itemsCurrencyNote"));
  itemsHead->addWidget(currency);
  column->addLayout(itemsHead);

  columnHeads_ = new QWidget(content_);
  auto* heads = new QHBoxLayout(columnHeads_);
  heads->setContentsMargins(14, 0, 14, 0);
  // The stretch factors 5, 3, 3 and 3 repeat those in buildItemRow, and the space of 32 after them
  // stands for the remove button's fixed width. Change them together, or the headings drift away
  // from their columns.
  const std::pair<const char*, int> headParts[] = {{"Item", 5}, {"Qty", 3}, {"Price", 3}, {"Amount", 3}};
  for (const auto& [text, stretch] : headParts) {
    auto* head = billText(billCopy(text), 13, 600, t.textSecondary);
    if (QLatin1String(text) == QLatin1String("Amount")) head->setAlignment(Qt::AlignRight);
    heads->addWidget(head, stretch);
  }
  heads->addSpacing(32);
  column->addWidget(columnHeads_);

  auto* rowsHost = new QWidget(content_);
  itemRows_ = new QVBoxLayout(rowsHost);
  itemRows_->setContentsMargins(0, 0, 0, 0);
  itemRows_->setSpacing(8);
  column->addWidget(rowsHost);

  // This card and the pair scanRow_ and columnHeads_ take turns: renderItems shows the card while
  // the bill has no lines and the other two once it has some. That is why adding and scanning are
  // offered in both places.
  emptyItems_ = billCard(QStringLiteral("emptyItemsCard"));
  {
    auto* emptyColumn = new QVBoxLayout(emptyItems_);
    emptyColumn->setContentsMargins(20, 24, 20, 24);
    emptyColumn->setSpacing(8);
    auto* picture = new QLabel(emptyItems_);
    picture->setFixedSize(72, 72);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(materialIconPixmap(kBillInbox, 36, t.textSecondary, devicePixelRatioF()));
    picture->setStyleSheet(QStringLiteral("background:%1; border-radius:36px;").arg(t.inputFill.name()));
    emptyColumn->addWidget(picture, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(billText(billCopy("No items added yet"), 16, 700, t.textPrimary), 0, Qt::AlignHCenter);
    emptyColumn->addWidget(billText(billCopy("Scan product QR to add items quickly"), 13, 400, t.textSecondary), 0,
                           Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* add = new AppButton(billCopy("Add Item"), [this] { fireAndForget(showProductPicker(), "Product picker"); },
                              kBillAdd, AppButtonVariant::primary);
    add->setObjectName(QStringLiteral("emptyAddItemButton"));
    buttons->addWidget(add, 1);
    buttons->addWidget(new BarcodeBillScanButton([this](const QString& code) { fireAndForget(scanBarcode(code), "Scan"); },
                                                 billCopy("Scan QR"), true),
                       1);
    emptyColumn->addLayout(buttons);
  }
  column->addWidget(emptyItems_);

  scanRow_ = new QWidget(content_);
  {
    auto* row = new QHBoxLayout(scanRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new BarcodeBillScanButton([this](const QString& code) { fireAndForget(scanBarcode(code), "Scan"); },
                                             billCopy("Scan QR"), true),
                   1);
    auto* add = new AppButton(billCopy("Add Item"), [this] { fireAndForget(showProductPicker(), "Product picker"); },
                              kBillAdd, AppButtonVariant::secondary);
    add->setObjectName(QStringLiteral("addItemButton"));
    row->addWidget(add, 1);
  }
  column->addWidget(scanRow_);

  column->addWidget(buildChargesCard());
  column->addWidget(buildPaidAmountCard());
  column->addWidget(buildSummaryCard());
  column->addWidget(buildPaymentSelector());
  column->addWidget(buildNotesCard());
  column->addStretch(1);

  // The bar sits outside the scroll area, so the save and preview buttons stay in view however
  // long the bill gets.
  auto* bar = new QWidget(page);
  bar->setObjectName(QStringLiteral("createBillBottomBar"));
  bar->setStyleSheet(QStringLiteral("QWidget#createBillBottomBar { background:%1; border-top:1px solid %2; }")
                         .arg(t.surface.name(), t.border.name()));
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(24, 10, 24, 10);
  barRow->setSpacing(12);
  saveDraftButton_ = new AppButton(billCopy("Save Draft"), [this] { fireAndForget(saveDraft(false), "Save draft"); }, 0,
                                   AppButtonVariant::secondary, false, true);
  saveDraftButton_->setObjectName(QStringLiteral("saveDraftButton"));
  previewButton_ = new AppButton(billCopy("Preview Invoice"), [this] { fireAndForget(saveDraft(true), "Preview"); }, 0,
                                 AppButtonVariant::primary, false, true);
  previewButton_->setObjectName(QStringLiteral("previewInvoiceButton"));
  barRow->addWidget(saveDraftButton_, 1);
  barRow->addWidget(previewButton_, 1);
  pageColumn->addWidget(bar);

  // Starts with nothing to protect; render updates this from the controller's state. When there
  // are unsaved changes, confirmLeaveBill gives the verdict, and the first function then does the
  // actual leaving.
  guard_ = new UnsavedChangesGuard(page, [this] { BackPressHandler::leaveBillFlow(this); }, false, {},
                                   [this](QWidget*) { return confirmLeaveBill(); }, this);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addWidget(guard_);
}

QWidget* CreateBillScreen::buildCustomerCard() {
  const AppThemeExtension t = appThemeTokens();
  QFrame* card = billCard(QStringLiteral("customerCard"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(12);

  // The whole line opens the customer picker, not just the arrow at its end.
  auto* line = new BillTapFrame([this] { fireAndForget(showCustomerPicker(), "Customer picker"); });
  line->setObjectName(QStringLiteral("customerLine"));
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  avatar_ = new QLabel(line);
  avatar_->setObjectName(QStringLiteral("customerAvatar"));
  avatar_->setFixedSize(44, 44);
  avatar_->setAlignment(Qt::AlignCenter);
  row->addWidget(avatar_);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(6);
  customerNameLabel_ = billText(QString(), 16, 700, t.textPrimary, line);
  customerNameLabel_->setObjectName(QStringLiteral("customerNameLabel"));
  nameRow->addWidget(customerNameLabel_);
  customerCheck_ = new QLabel(line);
  customerCheck_->setPixmap(materialIconPixmap(MaterialIcons::checkCircle, 18, t.success, devicePixelRatioF()));
  nameRow->addWidget(customerCheck_);
  nameRow->addStretch(1);
  texts->addLayout(nameRow);
  auto* phoneRow = new QHBoxLayout;
  phoneRow->setSpacing(6);
  auto* phoneIcon = new QLabel(line);
  phoneIcon->setPixmap(materialIconPixmap(kBillPhone, 14, t.textSecondary, devicePixelRatioF()));
  phoneRow->addWidget(phoneIcon);
  customerPhoneLabel_ = billText(QString(), 13, 400, t.textSecondary, line);
  customerPhoneLabel_->setObjectName(QStringLiteral("customerPhoneLabel"));
  phoneRow->addWidget(customerPhoneLabel_, 1);
  texts->addLayout(phoneRow);
  row->addLayout(texts, 1);
  auto* chevron = new QLabel(line);
  chevron->setPixmap(materialIconPixmap(kBillChevron, 22, t.textSecondary, devicePixelRatioF()));
  row->addWidget(chevron);
  column->addWidget(line);

  auto* divider = new QFrame(card);
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(t.divider.name()));
  column->addWidget(divider);

  auto* parts = new QHBoxLayout;
  parts->setSpacing(0);
  // The label is handed back through a reference to the member pointer, so each call sets one of
  // invoiceNumberLabel_, invoiceDateLabel_ and dueDateLabel_. render writes to all three and
  // relies on this having been done.
  const auto part = [&](const QString& objectName, const char* caption, QLabel*& value, bool arrow,
                        std::function<void()> onTap) {
    auto* box = new BillTapFrame(std::move(onTap));
    box->setObjectName(objectName);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(8, 2, 8, 2);
    boxColumn->setSpacing(3);
    boxColumn->addWidget(billText(billCopy(caption), 12, 500, t.textSecondary, box));
    auto* valueRow = new QHBoxLayout;
    valueRow->setSpacing(4);
    value = billText(QString(), 14, 700, t.textPrimary, box);
    value->setMinimumWidth(40);
    valueRow->addWidget(value, 1);
    if (arrow) {
      auto* down = new QLabel(box);
      down->setPixmap(materialIconPixmap(kBillArrowDown, 18, t.textSecondary, devicePixelRatioF()));
      valueRow->addWidget(down);
    }
    boxColumn->addLayout(valueRow);
    return box;
  };
  const auto separator = [&] {
    auto* bar = new QFrame(card);
    bar->setFixedWidth(1);
    bar->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(t.divider.name()));
    return bar;
  };
  parts->addWidget(part(QStringLiteral("invoiceNumberPart"), "Invoice No.", invoiceNumberLabel_, false,
                        [this] { fireAndForget(editInvoiceNumber(), "Invoice number"); }),
                   1);
  parts->addWidget(separator());
  parts->addWidget(part(QStringLiteral("invoiceDatePart"), "Date", invoiceDateLabel_, true,
                        [this] { fireAndForget(selectDate(false), "Invoice date"); }),
                   1);
  parts->addWidget(separator());
  parts->addWidget(part(QStringLiteral("dueDatePart"), "Due Date", dueDateLabel_, true,
                        [this] { fireAndForget(selectDate(true), "Due date"); }),
                   1);
  column->addLayout(parts);
  return card;
}

QWidget* CreateBillScreen::buildChargesCard() {
  const AppThemeExtension t = appThemeTokens();
  QFrame* card = billCard(QStringLiteral("chargesCard"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(8);
  auto* head = new QHBoxLayout;
  head->addWidget(billText(billCopy("Extra Charges"), 16, 700, t.textPrimary), 1);
  auto* add = new AppButton(billCopy("Add Charge"), [this] { fireAndForget(addChargeDialog(), "Add charge"); }, kBillAdd,
                            AppButtonVariant::text);
  add->setObjectName(QStringLiteral("addChargeButton"));
  head->addWidget(add);
  column->addLayout(head);
  noCharges_ = billText(billCopy("No extra charges added (e.g. Shipping, Packaging, Service fee)."), 13, 400,
                        t.textSecondary);
  noCharges_->setWordWrap(true);
  column->addWidget(noCharges_);
  // A bare layout that renderCharges empties and fills again, while the hint above it shows when
  // there are no charges.
  chargeRows_ = new QVBoxLayout;
  chargeRows_->setSpacing(6);
  column->addLayout(chargeRows_);
  return card;
}

QWidget* CreateBillScreen::buildPaidAmountCard() {
  const AppThemeExtension t = appThemeTokens();
  QFrame* card = billCard(QStringLiteral("paidAmountCard"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(12);
  auto* wallet = new QLabel(card);
  wallet->setPixmap(materialIconPixmap(kBillWallet, 26, t.primary, devicePixelRatioF()));
  row->addWidget(wallet);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(billText(billCopy("Paid Amount"), 16, 700, t.textPrimary));
  titles->addWidget(billText(billCopy("Enter received payment"), 13, 400, t.textSecondary));
  row->addLayout(titles, 1);
  auto* boxColumn = new QVBoxLayout;
  boxColumn->setSpacing(4);
  auto* boxRow = new QHBoxLayout;
  boxRow->setSpacing(6);
  auto* prefix = billText(CurrencyUtils::symbol(), 15, 700, t.textPrimary);
  boxRow->addWidget(prefix);
  paidAmount_ = new QLineEdit(QStringLiteral("0"), card);
  paidAmount_->setObjectName(QStringLiteral("paidAmountField"));
  paidAmount_->setPlaceholderText(QStringLiteral("0.00"));
  paidAmount_->setFixedWidth(140);
  paidAmount_->setMinimumHeight(40);
  paidAmount_->setStyleSheet(QStringLiteral("QLineEdit { background:%1; border:1px solid %2; border-radius:10px; padding:0 "
                                            "10px; font-size:15px; color:%3; } QLineEdit:disabled { color:%4; }")
                                 .arg(t.inputFill.name(), t.border.name(), t.textPrimary.name(),
                                      withOpacity(t.textSecondary, 0.6).name(QColor::HexArgb)));
  installInputFormatters(paidAmount_, FieldInputFormatters::generalMoney());
  boxRow->addWidget(paidAmount_);
  // Labelled, not a bare icon: pressing it replaces whatever was typed with
  // the whole total, so the owner must see what it does.
  fullPaid_ = new AppButton(billCopy("Full Paid"),
                            [this] {
                              // The total is read at the moment of the press and written as text:
                              // 1250 gives "1250" and 1250.5 gives "1250.50". It is a one-time
                              // copy, so the paid amount does not follow when items are added
                              // later. Setting the text also sends the payment to the controller.
                              const double total = controller_->state().bill.grandTotal;
                              paidAmount_->setText(total == std::floor(total) ? QString::number(total, 'f', 0)
                                                                              : QString::number(total, 'f', 2));
                              render();
                            },
                            kBillDoneAll, AppButtonVariant::text);
  fullPaid_->setObjectName(QStringLiteral("fullPaidButton"));
  fullPaid_->setToolTip(billCopy("Full Paid"));
  fullPaid_->setAccessibleName(billCopy("Full Paid"));
  boxRow->addWidget(fullPaid_);
  boxColumn->addLayout(boxRow);
  auto* info = billText(billCopy("Deducted from Grand Total"), 12, 400, t.textSecondary);
  boxColumn->addWidget(info, 0, Qt::AlignRight);
  row->addLayout(boxColumn);
  return card;
}

QWidget* CreateBillScreen::buildSummaryCard() {
  const AppThemeExtension t = appThemeTokens();
  QFrame* card = billCard(QStringLiteral("summaryCard"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 10, 16, 12);
  column->setSpacing(0);
  const auto summaryRow = [&](const QString& key, const char* label, bool strong, std::function<void()> onTap) {
    // A row becomes clickable only if it is given an action, which here is the charges row. The
    // others are plain widgets without the hand cursor.
    QWidget* holder = onTap ? static_cast<QWidget*>(new BillTapFrame(std::move(onTap))) : new QWidget;
    holder->setObjectName(QStringLiteral("summaryRow_") + key);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 6, 0, 6);
    auto* caption = billText(billCopy(label), strong ? 16 : 14, strong ? 700 : 400,
                             key == QLatin1String("grandTotal") ? t.primary : t.textSecondary, holder);
    // The tax caption is kept because render adds the rate to it; the other captions stay as
    // built.
    if (key == QLatin1String("tax")) taxLabel_ = caption;
    row->addWidget(caption, 1);
    auto* value = billText(QString(), strong ? 18 : 15, strong ? 800 : 600,
                           key == QLatin1String("grandTotal") ? t.primary : t.textPrimary, holder);
    value->setObjectName(QStringLiteral("summary_") + key);
    summaryValues_.insert(key, value);
    row->addWidget(value);
    column->addWidget(holder);
  };
  summaryRow(QStringLiteral("subtotal"), "Subtotal", false, {});
  summaryRow(QStringLiteral("discount"), "Discount", false, {});
  summaryRow(QStringLiteral("tax"), "Tax / GST", false, {});
  summaryRow(QStringLiteral("charges"), "Charges", false, [this] { fireAndForget(addChargeDialog(), "Add charge"); });
  column->addWidget(new BillDashedDivider(card));
  summaryRow(QStringLiteral("grandTotal"), "Grand Total", true, {});
  summaryRow(QStringLiteral("paid"), "Paid Amount", false, {});
  column->addWidget(new BillDashedDivider(card));
  // The last row to be registered. render looks for its key to know that the summary is complete,
  // so the row has to stay last or that test has to change with it.
  summaryRow(QStringLiteral("balanceDue"), "Balance Due", true, {});
  return card;
}

QWidget* CreateBillScreen::buildPaymentSelector() {
  const AppThemeExtension t = appThemeTokens();
  QFrame* card = billCard(QStringLiteral("paymentMethodCard"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(10);
  column->addWidget(billText(billCopy("Payment Method"), 16, 700, t.textPrimary));
  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  // The first text of each entry is the value stored as the bill's payment mode and compared in
  // render, so it must not be translated or altered. The second is for display. If a bill has a
  // mode outside this list, no chip is marked.
  const std::tuple<const char*, const char*, char16_t> modes[] = {
      {"cash", "Cash", kBillPayments}, {"upi", "UPI", kBillQr}, {"credit", "Credit (Khata)", kBillAccount}};
  for (const auto& [value, label, icon] : modes) {
    const QString mode = QString::fromLatin1(value);
    auto* chip = new AppButton(billCopy(label), [this, mode] { selectPaymentMode(mode); }, icon,
                               AppButtonVariant::secondary);
    chip->setObjectName(QStringLiteral("paymentChip_") + mode);
    chip->setButtonHeight(42);
    chip->setCornerRadius(21);
    paymentChips_.insert(mode, chip);
    chips->addWidget(chip);
  }
  chips->addStretch(1);
  column->addLayout(chips);
  return card;
}

QWidget* CreateBillScreen::buildNotesCard() {
  const AppThemeExtension t = appThemeTokens();
  QFrame* card = billCard(QStringLiteral("notesCard"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(8);
  auto* title = new QLabel(card);
  // The title is rich text so that it can hold two styles in one label. The translated words are
  // escaped, because a "<" or "&" in them would otherwise be read as markup.
  title->setText(QStringLiteral("<span style=\"font-size:16px; font-weight:700; color:%1;\">%2 </span>"
                                "<span style=\"font-size:12px; color:%3;\">%4</span>")
                     .arg(t.textPrimary.name(), billCopy("Notes").toHtmlEscaped(), t.textSecondary.name(),
                          billCopy("(Optional)").toHtmlEscaped()));
  column->addWidget(title);
  notes_ = new QPlainTextEdit(card);
  notes_->setObjectName(QStringLiteral("notesField"));
  notes_->setPlaceholderText(billCopy("Add a note for this invoice..."));
  notes_->setFixedHeight(78);
  notes_->setStyleSheet(QStringLiteral("QPlainTextEdit { background:%1; border:1px solid %2; border-radius:10px; "
                                       "padding:6px 8px 18px 8px; font-size:14px; color:%3; }")
                            .arg(t.inputFill.name(), t.border.name(), t.textPrimary.name()));
  connect(notes_, &QPlainTextEdit::textChanged, notes_, [this] {
    const QString text = notes_->toPlainText();
    if (text.size() <= 250) return;
    // setPlainText would fire this signal again, so it is blocked during the correction. It also
    // puts the cursor at the start, which is why the cursor is moved to the end afterwards.
    const QSignalBlocker block(notes_);
    QString cut = text.left(250);
    // The limit counts UTF-16 units. If an emoji takes units 250 and 251, the cut would keep half
    // of it, so that half is dropped and 249 units remain.
    if (cut.back().isHighSurrogate()) cut.chop(1);
    notes_->setPlainText(cut);
    notes_->moveCursor(QTextCursor::End);
  });
  column->addWidget(notes_);
  // The counter is laid over the lower edge of the field, where the style's bottom padding of 18
  // keeps text away from it. Mouse events pass through it, so a click there still lands in the
  // notes.
  notesCounter_ = billText(QStringLiteral("0/250"), 11, 400, t.textSecondary, notes_);
  notesCounter_->setObjectName(QStringLiteral("notesCounter"));
  notesCounter_->setAttribute(Qt::WA_TransparentForMouseEvents);
  notesCounter_->move(10, 58);
  return card;
}

// ---- rendering ------------------------------------------------------------------------------------

QWidget* CreateBillScreen::buildItemRow(const BillItem& item, bool compact) {
  // The buttons of a row hold a copy of the item as it was when the row was drawn. This works
  // because renderItems builds new rows whenever the lines differ, so a press starts from the
  // current quantity and price.
  const AppThemeExtension t = appThemeTokens();
  QFrame* row = billCard(QStringLiteral("itemRow_") + item.productId);
  row->setMinimumHeight(66);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(14, 10, 10, 10);
  layout->setSpacing(8);

  auto* itemPart = new BillTapFrame([this, item] { fireAndForget(editItem(item), "Edit line"); });
  itemPart->setObjectName(QStringLiteral("itemEdit_") + item.productId);
  auto* itemRow = new QHBoxLayout(itemPart);
  itemRow->setContentsMargins(0, 0, 0, 0);
  itemRow->setSpacing(10);
  auto* thumb = new QLabel(itemPart);
  thumb->setFixedSize(42, 42);
  thumb->setAlignment(Qt::AlignCenter);
  thumb->setPixmap(materialIconPixmap(kBillBag, 22, fallbackProductColor(item.productName), devicePixelRatioF()));
  thumb->setStyleSheet(QStringLiteral("background:%1; border-radius:10px;").arg(t.inputFill.name()));
  // A line on the bill may refer to a product that is not in the stock list, and a product may
  // have no picture. In both cases the address is empty and the coloured icon remains.
  const QString imageUrl = productsById_.contains(item.productId)
                               ? productsById_.value(item.productId).imageUrl.value_or(QString()).trimmed()
                               : QString();
  if (!imageUrl.isEmpty() && images_) {
    auto* image = new StoredImage(images_, kBillBag, thumb);
    image->setGeometry(0, 0, 42, 42);
    image->setCornerRadius(10);
    image->setSource(imageUrl);
  }
  itemRow->addWidget(thumb);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* name = billText(QString(), 14, 700, t.textPrimary, itemPart);
  name->setText(name->fontMetrics().elidedText(item.productName, Qt::ElideRight, compact ? 110 : 240));
  texts->addWidget(name);
  // Only a code the line really has is shown.
  if (!compact && item.hsnCode && !item.hsnCode->isEmpty()) {
    texts->addWidget(billText(billCopy("HSN:") + QLatin1Char(' ') + *item.hsnCode, 12, 400, t.textSecondary, itemPart));
  }
  itemRow->addLayout(texts, 1);
  layout->addWidget(itemPart, 5);

  auto* qtyPart = new QWidget(row);
  auto* qtyColumn = new QVBoxLayout(qtyPart);
  qtyColumn->setContentsMargins(0, 0, 0, 0);
  qtyColumn->setSpacing(2);
  auto* stepper = new QFrame(qtyPart);
  stepper->setObjectName(QStringLiteral("stepper"));
  stepper->setStyleSheet(
      QStringLiteral("QFrame#stepper { border:1px solid %1; border-radius:8px; }").arg(t.border.name()));
  auto* stepRow = new QHBoxLayout(stepper);
  stepRow->setContentsMargins(2, 0, 2, 0);
  stepRow->setSpacing(0);
  auto* minus = new AppButton(QString(),
                              [this, item] {
                                // Going below one removes the line instead of leaving a quantity
                                // of 0: from 2 the button goes to 1, and from 1 the line
                                // disappears. The other values are passed on unchanged, because
                                // updateItem takes the full set.
                                if (item.quantity < 2) {
                                  controller_->removeItem(item.productId);
                                } else {
                                  controller_->updateItem(item.productId, item.quantity - 1, item.sellingPrice,
                                                          item.discount, item.taxPercent, item.hsnCode);
                                }
                                syncAll();
                              },
                              kBillRemove, AppButtonVariant::text);
  minus->setObjectName(QStringLiteral("decrease_") + item.productId);
  minus->setButtonHeight(30);
  auto* plus = new AppButton(QString(),
                             [this, item] {
                               controller_->updateItem(item.productId, item.quantity + 1, item.sellingPrice,
                                                       item.discount, item.taxPercent, item.hsnCode);
                               syncAll();
                             },
                             kBillAdd, AppButtonVariant::text);
  plus->setObjectName(QStringLiteral("increase_") + item.productId);
  plus->setButtonHeight(30);
  auto* qty = billText(QString::number(item.quantity), 14, 700, t.textPrimary, stepper);
  qty->setObjectName(QStringLiteral("quantity_") + item.productId);
  qty->setAlignment(Qt::AlignCenter);
  stepRow->addWidget(minus);
  stepRow->addWidget(qty, 1);
  stepRow->addWidget(plus);
  qtyColumn->addWidget(stepper);
  qtyColumn->addWidget(billText(ProductUnits::shownFor(item.unit), 11, 400, t.textSecondary, qtyPart), 0, Qt::AlignHCenter);
  layout->addWidget(qtyPart, 3);

  auto* pricePart = new QWidget(row);
  auto* priceColumn = new QVBoxLayout(pricePart);
  priceColumn->setContentsMargins(0, 0, 0, 0);
  priceColumn->setSpacing(2);
  const QString price = CurrencyUtils::format(item.sellingPrice);
  priceColumn->addWidget(billText(price, 14, 600, t.textPrimary, pricePart));
  priceColumn->addWidget(billText(QStringLiteral("(%1/%2)").arg(price, ProductUnits::shownFor(item.unit)), 11, 400, t.textSecondary, pricePart));
  layout->addWidget(pricePart, 3);

  auto* amount = billText(CurrencyUtils::format(item.lineTotal), 15, 700, t.textPrimary, row);
  amount->setObjectName(QStringLiteral("lineTotal_") + item.productId);
  amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(amount, 3);

  auto* remove = new AppButton(QString(),
                               [this, id = item.productId] {
                                 controller_->removeItem(id);
                                 syncAll();
                               },
                               MaterialIcons::deleteOutline, AppButtonVariant::text, false, false, std::nullopt, t.error);
  remove->setObjectName(QStringLiteral("removeItem_") + item.productId);
  remove->setFixedWidth(32);
  remove->setButtonHeight(32);
  layout->addWidget(remove);
  return row;
}

void CreateBillScreen::renderItems(const Bill& bill) {
  const bool compact = isCompact();
  // render runs on each change of the form, also while the user types an amount. Leaving early
  // when lines and layout are the same avoids rebuilding the rows and reloading their pictures
  // each time.
  if (renderedItems_ && *renderedItems_ == bill.items && renderedCompact_ == compact) return;
  renderedItems_ = bill.items;
  renderedCompact_ = compact;
  // The change that leads here often comes from a button inside one of these rows, whose handler
  // is still running. The widgets are therefore hidden now and deleted later from the event loop.
  // The layout item is owned by the caller after takeAt and can be deleted at once.
  while (QLayoutItem* old = itemRows_->takeAt(0)) {
    if (QWidget* w = old->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete old;
  }
  for (const BillItem& item : bill.items) itemRows_->addWidget(buildItemRow(item, compact));
  const bool hasLines = !bill.items.empty();
  columnHeads_->setVisible(hasLines);
  scanRow_->setVisible(hasLines);
  emptyItems_->setVisible(!hasLines);
}

void CreateBillScreen::renderCharges() {
  const AppThemeExtension t = appThemeTokens();
  // Unlike the item rows, these are rebuilt on each drawing. Deletion is delayed for the same
  // reason: the remove button's handler may still be on the stack.
  while (QLayoutItem* old = chargeRows_->takeAt(0)) {
    if (QWidget* w = old->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete old;
  }
  noCharges_->setVisible(extraCharges_.empty());
  for (std::size_t i = 0; i < extraCharges_.size(); ++i) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("chargeRow_%1").arg(i));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(billText(QStringLiteral("•  ") + extraCharges_[i].value(QStringLiteral("name")).toString(), 14, 500,
                               t.textPrimary, row),
                      1);
    layout->addWidget(billText(CurrencyUtils::format(extraCharges_[i].value(QStringLiteral("amount"), 0.0).toDouble()),
                               14, 600, t.textPrimary, row));
    auto* remove = new AppButton(QString(),
                                 [this, i] {
                                   // The button remembers a position, not a charge. Rebuilding the
                                   // rows after each removal keeps positions and list in step, and
                                   // the bounds check covers a press from a row that is already
                                   // out of date.
                                   if (i < extraCharges_.size()) extraCharges_.erase(extraCharges_.begin() + i);
                                   syncAll();
                                   render();
                                 },
                                 MaterialIcons::close, AppButtonVariant::text, false, false, std::nullopt, t.error);
    remove->setObjectName(QStringLiteral("removeCharge_%1").arg(i));
    remove->setButtonHeight(28);
    layout->addWidget(remove);
    chargeRows_->addWidget(row);
  }
}

void CreateBillScreen::render() {
  // Leaves until the controller, the notes field and the summary exist, since the code below uses
  // them without further checks. Drawing does not change the text of the fields that feed the
  // controller, so it does not start another round of syncing.
  if (!controller_ || !notes_ || !summaryValues_.contains(QStringLiteral("balanceDue"))) return;
  const AppThemeExtension t = appThemeTokens();
  const BillFormState& state = controller_->state();
  const Bill& bill = state.bill;
  // Decides whether leaving the page asks first. It is refreshed on each drawing, so it follows
  // the bill both ways, for instance back to false once the controller reports nothing unfinished.
  guard_->setHasUnsavedChanges(state.hasUnfinishedBill());

  errorBox_->setVisible(state.error.has_value());
  if (state.error) errorBox_->setText(AppUiCopy::errorMessage(state.error->code, state.error->message));

  const QString name = customerName_->text().trimmed();
  const QString phone = customerPhone_->text().trimmed();
  if (name.isEmpty()) {
    avatar_->setText(QString());
    avatar_->setPixmap(materialIconPixmap(kBillPersonAdd, 22, t.primary, devicePixelRatioF()));
    customerNameLabel_->setText(billCopy("Select Customer"));
    customerNameLabel_->setStyleSheet(QStringLiteral("font-size:16px; font-weight:600; color:%1;").arg(t.textSecondary.name()));
  } else {
    avatar_->setPixmap(QPixmap());
    avatar_->setText(customerInitials(name));
    customerNameLabel_->setText(customerNameLabel_->fontMetrics().elidedText(name, Qt::ElideRight, 420));
    customerNameLabel_->setStyleSheet(QStringLiteral("font-size:16px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
  }
  avatar_->setStyleSheet(QStringLiteral("background:%1; color:#2563EB; border-radius:22px; font-size:16px; font-weight:700;")
                             .arg(withOpacity(t.primary, 0.10).name(QColor::HexArgb)));
  customerCheck_->setVisible(!name.isEmpty());
  customerPhoneLabel_->setText(phone.isEmpty() ? billCopy("Tap to select customer") : phone);
  invoiceNumberLabel_->setText(invoiceNumberLabel_->fontMetrics().elidedText(invoiceNumber_, Qt::ElideRight, 160));
  invoiceNumberLabel_->setObjectName(QStringLiteral("invoiceNumberLabel"));
  const QString pattern = state.invoiceSettings.invoiceDateFormat;
  invoiceDateLabel_->setText(formatInvoiceDate(invoiceDate_, pattern));
  invoiceDateLabel_->setObjectName(QStringLiteral("invoiceDateLabel"));
  dueDateLabel_->setText(formatInvoiceDate(dueDate_, pattern));
  dueDateLabel_->setObjectName(QStringLiteral("dueDateLabel"));

  renderItems(bill);
  renderCharges();

  const bool credit = bill.paymentMode == QLatin1String("credit");
  // A credit bill takes no payment now, so the field and its button are locked. The button also
  // needs a total above zero, as there is nothing to pay in full otherwise.
  paidAmount_->setEnabled(!credit);
  fullPaid_->setEnabled(!credit && bill.grandTotal > 0);
  // The summary uses the typed figure, not the controller's paid amount, so it follows each
  // keystroke. The balance stops at zero: for a total of 500, paying 120 leaves 380, and paying
  // 620 leaves 0 and not -120.
  const double paid = credit ? 0.0 : readMoneyText(paidAmount_->text());
  const double balance = paid < bill.grandTotal ? bill.grandTotal - paid : 0.0;
  // The caption shows the highest rate among the lines, rounded to a whole number: lines at 5 and
  // 18 give "(18%)", and 12.5 alone gives "(13%)". The amount beside it is still the tax of the
  // whole bill.
  double maxTax = 0;
  for (const BillItem& item : bill.items) maxTax = std::max(maxTax, item.taxPercent);
  taxLabel_->setText(maxTax > 0 ? billCopy("Tax / GST") + QStringLiteral(" (%1%)").arg(std::llround(maxTax))
                                : billCopy("Tax / GST"));
  // Each call replaces the label's whole style, so the sizes and weights chosen in
  // buildSummaryCard are repeated here. Change both places together.
  const auto setValue = [&](const QString& key, const QString& text, const QColor& color) {
    QLabel* label = summaryValues_.value(key);
    label->setText(text);
    const bool strong = key == QLatin1String("grandTotal") || key == QLatin1String("balanceDue");
    label->setStyleSheet(QStringLiteral("font-size:%1px; font-weight:%2; color:%3; background:transparent; border:none;")
                             .arg(strong ? 18 : 15)
                             .arg(strong ? 800 : 600)
                             .arg(color.name()));
  };
  setValue(QStringLiteral("subtotal"), CurrencyUtils::format(bill.subtotal), t.textPrimary);
  if (bill.totalDiscount > 0) {
    setValue(QStringLiteral("discount"), QStringLiteral("- ") + CurrencyUtils::format(bill.totalDiscount), t.success);
  } else {
    setValue(QStringLiteral("discount"), CurrencyUtils::format(0), t.textPrimary);
  }
  setValue(QStringLiteral("tax"), CurrencyUtils::format(bill.totalTax), t.textPrimary);
  setValue(QStringLiteral("charges"), CurrencyUtils::format(chargesTotal()), t.textPrimary);
  setValue(QStringLiteral("grandTotal"), CurrencyUtils::format(bill.grandTotal), t.primary);
  if (paid > 0) {
    setValue(QStringLiteral("paid"), QStringLiteral("- ") + CurrencyUtils::format(paid), t.success);
  } else {
    setValue(QStringLiteral("paid"), CurrencyUtils::format(0), t.textPrimary);
  }
  setValue(QStringLiteral("balanceDue"), CurrencyUtils::format(balance), balance > 0 ? t.error : t.textPrimary);

  for (auto it = paymentChips_.begin(); it != paymentChips_.end(); ++it) {
    // The plain cast relies on buildPaymentSelector, which puts nothing but AppButton objects into
    // this map.
    auto* chip = static_cast<AppButton*>(it.value());
    const bool selected = it.key() == bill.paymentMode;
    chip->setProperty("selected", selected);
    chip->setColors(selected ? std::optional<QColor>(withOpacity(t.primary, 0.10)) : std::optional<QColor>(Qt::white),
                    selected ? std::optional<QColor>(t.primary) : std::optional<QColor>(t.textPrimary));
    chip->setBorder(selected ? t.primary : t.border, selected ? 1.5 : 1.0);
    chip->setCaptionWeight(selected ? 700 : 500);
  }

  // Both buttons save the bill, so both are disabled while a save is running and a second one
  // cannot be started from the bar.
  saveDraftButton_->setEnabled(!state.isSaving);
  previewButton_->setEnabled(!state.isSaving);
}

}  // namespace zk
