/*
 * Collects an amount, a mode and a note for one bill and passes them to the billing action
 * controller. State comes back through render(), which locks the inputs while a payment runs.
 * submit() refuses to start while the controller is busy, validates, awaits the call and asks to
 * be closed if the controller's state names this bill as paid without an error. show() turns that
 * request into the overlay's result and listens to the provider while the sheet exists.
 */
#include "features/billing/presentation/widgets/record_invoice_payment_sheet.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "core/localization/app_ui_copy.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "features/billing/presentation/widgets/bill_editor_fields.h"
#include "platform/state/provider_container.h"

namespace zk {

namespace {

// Takes the English wording itself as the argument for AppUiCopy, so call sites show the text
// rather than a key.
QString paymentCopy(const char* english) { return AppUiCopy::active(QString::fromUtf8(english)); }

// The pointers refer to string literals, which last as long as the program, so a tile can keep a
// plain copy of its entry.
struct InvoicePaymentMode {
  // This is the string that selectMode() compares and submit() sends on; label is used only for
  // display.
  const char* value;
  const char* label;
  char16_t icon;
  const char* color;
};

// The order sets the tiles from left to right, and selectMode() relies on it too: tile i belongs
// to entry i.
const InvoicePaymentMode kInvoicePaymentModes[] = {
    {"cash", "Cash", 0xef63, "#16A34A"},           // payments (outlined)
    {"upi", "UPI", 0xf206, "#0D9488"},             // QR code scanner
    {"bank_transfer", "Bank", 0xe84f, "#2563EB"},  // account balance
};

constexpr char16_t kPaymentsIcon = 0xef63;

double parsePaymentAmount(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok ? value : 0.0;
}

// One mode tile: its icon above its label, drawn by selection.
class PaymentModeTile : public QWidget {
 public:
  PaymentModeTile(const InvoicePaymentMode& mode, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), mode_(mode), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("paymentMode_") + QLatin1String(mode.value));
    setFixedHeight(68);
    setCursor(Qt::PointingHandCursor);
  }
  // Changes only the look of this tile; selectMode() calls it on all tiles so that at most one is
  // marked.
  void setSelected(bool selected) {
    selected_ = selected;
    setProperty("selected", selected);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppThemeExtension t = appThemeTokens();
    const QColor color(mode_.color);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = selected_ ? 1.4 : 1.0;
    // A pen is centred on its path, so the box is moved in by the border width. At 1.4 the stroke
    // reaches 0.7 outwards and is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(border, border, -border, -border);
    p.setPen(QPen(selected_ ? color : t.border, border));
    p.setBrush(selected_ ? withOpacity(color, 0.08) : QColor(Qt::white));
    p.drawRoundedRect(box, 12, 12);
    // Being disabled takes precedence over being selected: while a payment runs, the chosen tile's
    // icon and label turn grey, but its border and tint keep the mode colour.
    const QColor ink = !isEnabled() ? withOpacity(t.textSecondary, 0.5) : selected_ ? color : t.textSecondary;
    paintMaterialIcon(p, QRectF(0, 8, width(), 28), mode_.icon, ink, 22);
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(selected_ ? QFont::DemiBold : QFont::Medium);
    p.setFont(f);
    p.setPen(ink);
    // The 12 pixels are the two side margins of 6 in the text rectangle below, so a long
    // translated label is shortened to exactly the width it is drawn in.
    const QString label = p.fontMetrics().elidedText(AppUiCopy::active(QString::fromLatin1(mode_.label)),
                                                     Qt::ElideRight, width() - 12);
    p.drawText(QRectF(6, 38, width() - 12, 22), Qt::AlignCenter, label);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && isEnabled() && onTap_) onTap_();
  }

 private:
  InvoicePaymentMode mode_;
  std::function<void()> onTap_;
  bool selected_ = false;
};

// The object name goes to the value label, not to the returned box, so a lookup by name finds the
// amount itself. The box belongs to parent, and the caller only has to place it in a layout.
QWidget* amountSummary(const QString& objectName, const QString& label, const QString& value, const QColor& valueColor,
                       QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(12, 8, 12, 8);
  column->setSpacing(4);
  auto* caption = new QLabel(label, box);
  caption->setStyleSheet(QStringLiteral("font-size:12px; font-weight:600; color:%1;").arg(t.textSecondary.name()));
  auto* amount = new QLabel(value, box);
  amount->setObjectName(objectName);
  amount->setStyleSheet(QStringLiteral("font-size:20px; font-weight:800; color:%1;").arg(valueColor.name()));
  amount->setMinimumWidth(0);
  column->addWidget(caption);
  column->addWidget(amount);
  return box;
}

}  // namespace

// Checks the form of the text first and then the range, so the first failing rule supplies the
// message. Messages are returned in English, and validate() passes them through AppUiCopy for
// display.
std::optional<QString> RecordInvoicePaymentSheet::amountError(const QString& text, double dueAmount) {
  if (auto message = Validators::requiredGeneralMoney(text, QStringLiteral("Paid amount"))) return message;
  const double amount = parsePaymentAmount(text);
  if (amount <= 0) return QStringLiteral("Enter an amount greater than zero");
  // An amount equal to the due is accepted, as this settles the bill: with 100 due, "100" passes
  // and "100.01" is refused.
  if (amount > dueAmount) return QStringLiteral("Amount cannot be greater than remaining due");
  return std::nullopt;
}

RecordInvoicePaymentSheet::RecordInvoicePaymentSheet(Bill bill, std::shared_ptr<BillingActionController> actions,
                                                     QWidget* parent)
    : QWidget(parent), bill_(std::move(bill)), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("recordInvoicePaymentSheet"));
  const AppThemeExtension t = appThemeTokens();
  setMaximumWidth(640);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(22, 20, 22, 22);
  column->setSpacing(12);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* tile = new QLabel(this);
  tile->setFixedSize(44, 44);
  tile->setAlignment(Qt::AlignCenter);
  tile->setPixmap(materialIconPixmap(kPaymentsIcon, 24, QColor("#16A34A"), devicePixelRatioF()));
  tile->setStyleSheet(QStringLiteral("background:#DCFCE7; border-radius:12px;"));
  header->addWidget(tile);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  auto* title = new QLabel(paymentCopy("Record Payment"), this);
  title->setStyleSheet(QStringLiteral("font-size:18px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
  // A missing number and one made of blanks both end up empty here, and the bill id is then shown
  // in its place.
  const QString number = bill_.invoiceNumber.value_or(QString()).trimmed();
  auto* invoice = new QLabel(this);
  invoice->setObjectName(QStringLiteral("paymentInvoiceNumber"));
  invoice->setText(invoice->fontMetrics().elidedText(number.isEmpty() ? bill_.billId : number, Qt::ElideRight, 360));
  invoice->setStyleSheet(QStringLiteral("font-size:13px; color:%1;").arg(t.textSecondary.name()));
  titles->addWidget(title);
  titles->addWidget(invoice);
  header->addLayout(titles, 1);
  close_ = new AppButton(QString(), [this] { Q_EMIT closeRequested(); }, MaterialIcons::close, AppButtonVariant::text);
  close_->setObjectName(QStringLiteral("paymentClose"));
  header->addWidget(close_, 0, Qt::AlignTop);
  column->addLayout(header);

  auto* summary = new QFrame(this);
  summary->setObjectName(QStringLiteral("paymentSummary"));
  summary->setStyleSheet(QStringLiteral("QFrame#paymentSummary { background:%1; border:1px solid %2; border-radius:14px; }")
                             .arg(t.inputFill.name(), t.border.name()));
  auto* halves = new QHBoxLayout(summary);
  halves->setContentsMargins(4, 4, 4, 4);
  halves->addWidget(amountSummary(QStringLiteral("paymentInvoiceTotal"), paymentCopy("Invoice total"),
                                  CurrencyUtils::format(bill_.grandTotal), t.textPrimary, summary),
                    1);
  auto* divider = new QFrame(summary);
  divider->setFixedWidth(1);
  divider->setStyleSheet(QStringLiteral("background:%1;").arg(t.border.name()));
  halves->addWidget(divider);
  halves->addWidget(amountSummary(QStringLiteral("paymentRemainingDue"), paymentCopy("Remaining due"),
                                  CurrencyUtils::format(bill_.dueAmount), QColor("#DC2626"), summary),
                    1);
  column->addWidget(summary);

  const QString fieldStyle = QStringLiteral("background:%1; border:1px solid %2; border-radius:10px; padding:6px 10px; "
                                            "font-size:14px; color:%3;")
                                 .arg(t.inputFill.name(), t.border.name(), t.textPrimary.name());
  auto* amountCaption = new QLabel(paymentCopy("Paid amount"), this);
  amountCaption->setStyleSheet(QStringLiteral("font-size:13px; font-weight:600; color:%1;").arg(t.textSecondary.name()));
  column->addWidget(amountCaption);
  auto* amountRow = new QHBoxLayout;
  auto* prefix = new QLabel(CurrencyUtils::symbol() + QLatin1Char(' '), this);
  prefix->setStyleSheet(QStringLiteral("font-size:15px; font-weight:600; color:%1;").arg(t.textPrimary.name()));
  amountRow->addWidget(prefix);
  // The remaining due is filled in with two decimals and a dot, as parsePaymentAmount() expects:
  // 1250.5 becomes "1250.50".
  amount_ = new QLineEdit(QString::number(bill_.dueAmount, 'f', 2), this);
  amount_->setObjectName(QStringLiteral("paymentAmount"));
  amount_->setMinimumHeight(42);
  amount_->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(fieldStyle));
  installInputFormatters(amount_, FieldInputFormatters::productPrice());
  amountRow->addWidget(amount_, 1);
  // Restores the text the field started with, so a part payment typed by mistake can be replaced
  // in one tap.
  full_ = new AppButton(paymentCopy("Full"), [this] { amount_->setText(QString::number(bill_.dueAmount, 'f', 2)); }, 0,
                        AppButtonVariant::text);
  full_->setObjectName(QStringLiteral("paymentFull"));
  amountRow->addWidget(full_);
  column->addLayout(amountRow);
  amountError_ = new QLabel(this);
  amountError_->setObjectName(QStringLiteral("paymentAmountError"));
  amountError_->setStyleSheet(QStringLiteral("font-size:12px; color:%1;").arg(t.error.name()));
  amountError_->hide();
  column->addWidget(amountError_);

  auto* modeCaption = new QLabel(paymentCopy("Payment mode"), this);
  modeCaption->setStyleSheet(QStringLiteral("font-size:13px; font-weight:600; color:%1;").arg(t.textSecondary.name()));
  column->addWidget(modeCaption);
  auto* modes = new QHBoxLayout;
  modes->setSpacing(10);
  for (const InvoicePaymentMode& mode : kInvoicePaymentModes) {
    const QString value = QString::fromLatin1(mode.value);
    // Each callback owns a copy of the mode string. Tiles are appended in table order, which keeps
    // the pairing by index in selectMode() true.
    auto* modeTile = new PaymentModeTile(mode, [this, value] { selectMode(value); }, this);
    modeTiles_.push_back(modeTile);
    modes->addWidget(modeTile, 1);
  }
  column->addLayout(modes);

  auto* notesCaption = new QLabel(paymentCopy("Notes (optional)"), this);
  notesCaption->setStyleSheet(QStringLiteral("font-size:13px; font-weight:600; color:%1;").arg(t.textSecondary.name()));
  column->addWidget(notesCaption);
  notes_ = new QPlainTextEdit(this);
  notes_->setObjectName(QStringLiteral("paymentNotes"));
  notes_->setFixedHeight(64);
  notes_->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(fieldStyle));
  // Limits the note to 300 characters as it is typed or pasted; anything beyond that is cut from
  // the end of the text.
  connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = notes_->toPlainText();
    if (text.size() > 300) {
      // Replacing the text would emit textChanged and enter this handler again, so signals are
      // blocked until the block ends.
      const QSignalBlocker block(notes_);
      notes_->setPlainText(text.left(300));
      // setPlainText() puts the cursor at the start, so it is moved back to the end for further
      // typing.
      notes_->moveCursor(QTextCursor::End);
    }
  });
  column->addWidget(notes_);
  notesError_ = new QLabel(this);
  notesError_->setStyleSheet(QStringLiteral("font-size:12px; color:%1;").arg(t.error.name()));
  notesError_->hide();
  column->addWidget(notesError_);

  QPointer<RecordInvoicePaymentSheet> self(this);
  submit_ = new AppButton(paymentCopy("Record Payment"),
                          [self] {
                            // The returned task is dropped on purpose of no further use here: a
                            // QCoro task starts at once and runs on without its handle.
                            if (self) self->submit();
                          },
                          MaterialIcons::checkCircle, AppButtonVariant::primary, false, true, QColor("#16A34A"),
                          QColor(Qt::white));
  submit_->setObjectName(QStringLiteral("paymentSubmit"));
  column->addSpacing(4);
  column->addWidget(submit_);

  // Marks the default mode, and must come before the subscription. If a payment is already
  // running, the first render() sets paymentBusy_, and selectMode() would then return without
  // marking a tile.
  selectMode(mode_);
  if (actions_) {
    // Fire::Immediately delivers the current state during construction, so all the widgets that
    // render() touches must exist by now. Without a controller the sheet still shows, but submit()
    // returns at once.
    actions_->subscribe(this, [this](const BillingActionState& state) { render(state); }, Fire::Immediately);
  }
}

// The mode is frozen while a payment is running. A value that is not in the table is stored but
// leaves all tiles unmarked.
void RecordInvoicePaymentSheet::selectMode(const QString& mode) {
  if (paymentBusy_) return;
  mode_ = mode;
  for (std::size_t i = 0; i < modeTiles_.size(); ++i) {
    static_cast<PaymentModeTile*>(modeTiles_[i])->setSelected(QLatin1String(kInvoicePaymentModes[i].value) == mode);
  }
}

void RecordInvoicePaymentSheet::render(const BillingActionState& state) {
  // Narrower than isBusy: another billing action disables only the submit button, while a running
  // payment also locks the fields, the tiles and the close button.
  paymentBusy_ = state.isBusy && state.activeAction == BillingActionType::recordPayment;
  // Any running billing action would drop the payment: the button waits for it.
  submit_->setEnabled(!state.isBusy);
  submit_->setIconBusy(paymentBusy_);
  submit_->setLabel(paymentBusy_ ? paymentCopy("Recording...") : paymentCopy("Record Payment"));
  // The close button is in this list, so it can't end the sheet before the payment has finished.
  for (QWidget* w : std::vector<QWidget*>{close_, full_, amount_, notes_}) w->setEnabled(!paymentBusy_);
  for (QWidget* tile : modeTiles_) tile->setEnabled(!paymentBusy_);
}

// Works out both messages before returning, so an invalid amount and an invalid note are reported
// together. A field that passes has its old message cleared and hidden.
bool RecordInvoicePaymentSheet::validate() {
  const std::optional<QString> amountMessage = amountError(amount_->text(), bill_.dueAmount);
  amountError_->setText(amountMessage ? AppUiCopy::active(*amountMessage) : QString());
  amountError_->setVisible(amountMessage.has_value());
  // Uses the same limit of 300 as the textChanged handler; the two numbers have to be changed
  // together.
  const std::optional<QString> notesMessage =
      Validators::textLength(notes_->toPlainText(), QStringLiteral("Notes"), 300);
  notesError_->setText(notesMessage ? AppUiCopy::active(*notesMessage) : QString());
  notesError_->setVisible(notesMessage.has_value());
  return !amountMessage && !notesMessage;
}

QCoro::Task<void> RecordInvoicePaymentSheet::submit() {
  // Repeated here although the button is disabled while busy, because submit() is public and can
  // be called without the button.
  if (!actions_ || actions_->state().isBusy) co_return;
  if (!validate()) co_return;
  // The sheet may be destroyed during the wait. The controller and the bill id are therefore
  // copied into the coroutine frame, and members are not touched after the wait until self has
  // been tested.
  QPointer<RecordInvoicePaymentSheet> self(this);
  std::shared_ptr<BillingActionController> actions = actions_;
  const QString billId = bill_.billId;
  const double amount = parsePaymentAmount(amount_->text());
  // The note, mode and amount are read before the coroutine suspends, so later changes to the
  // widgets do not alter what was sent.
  co_await actions->recordInvoicePayment(billId, notes_->toPlainText().trimmed(), mode_, amount);
  if (!self) co_return;
  const BillingActionState& state = actions->state();
  // Both conditions are needed: the recorded id must be this bill's, and the state must carry no
  // error. Otherwise the sheet stays open with its input, ready for another attempt.
  if (state.paymentRecordedBillId == billId && !state.error) Q_EMIT self->closeRequested();
}

void RecordInvoicePaymentSheet::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // Extends the rounded shape 24 pixels past the bottom, so only the top corners look round.
  path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 24), 24, 24);
  p.fillPath(path, t.surface);
}

// The bill is taken by value and moved into the sheet, which works on its own copy; a change to
// the bill elsewhere does not update the amounts shown.
QCoro::Task<void> RecordInvoicePaymentSheet::show(QWidget* context, ProviderContainer& container, Bill bill) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::bottom, true);
  QPointer<ModalOverlay> guard(overlay);
  auto* sheet = new RecordInvoicePaymentSheet(std::move(bill), container.read(billingActionProvider));
  // Keeps the one action controller alive while the sheet is open.
  container.listen(billingActionProvider, sheet, [](const BillingActionState&) {});
  // The sheet only emits a request and knows nothing of the overlay. The guard turns the request
  // into a no-op if the overlay is already gone.
  QObject::connect(sheet, &RecordInvoicePaymentSheet::closeRequested, overlay, [guard] {
    if (guard) guard->finish(1);
  });
  overlay->setSurface(sheet);
  overlay->open();
  // The result is not looked at: a recorded payment and a dismissal both simply end the coroutine,
  // and callers have to learn the outcome from the billing state.
  co_await overlay->waitForResult();
}

}  // namespace zk
