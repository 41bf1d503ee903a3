#include "features/khata/presentation/widgets/add_credit_debit_transaction_dialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/errors/error_handler.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/currency_utils.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/customer_widgets.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "platform/async/fire_and_forget.h"
#include "shared/models/document_fields.h"

namespace zk {

namespace {

const QColor kCreditColor("#137333");
const QColor kDebitColor("#EA580C");

// A frame that runs an action on a click (the two type cards, the date box).
class TappableFrame : public QFrame {
 public:
  TappableFrame(std::function<void()> onTap, QWidget* parent) : QFrame(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }
  void tap() { onTap_(); }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

QLabel* requiredCaption(const QString& english, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setText(uiText(english).toHtmlEscaped() + QStringLiteral("<span style=\"color:#DC2626\"> *</span>"));
  label->setStyleSheet(QStringLiteral("font-size:13px; font-weight:600; color:%1;")
                           .arg(appThemeTokens().textPrimary.name()));
  return label;
}

QLabel* fieldError(QWidget* parent) {
  auto* label = makeCustomerLabel(QString(), 12, 500, QColor("#DC2626"), parent);
  label->setWordWrap(true);
  label->hide();
  return label;
}

void showFieldError(QLabel* label, const std::optional<QString>& message) {
  label->setVisible(message.has_value());
  label->setText(message ? uiText(*message) : QString());
}

QString fieldStyle() {
  const AppThemeExtension t = appThemeTokens();
  return QStringLiteral("background:%1; border:1px solid %2; border-radius:10px; padding:6px 10px; font-size:14px;"
                        " color:%3;")
      .arg(t.surface.name(), t.border.name(), t.textPrimary.name());
}

// "05 March 2025".
QString dateLine(const DateTime& date) {
  return DateTimeUtils::format(date.toLocal().toQDateTime().date(), QStringLiteral("dd MMMM yyyy"));
}

}  // namespace

std::optional<QString> AddCreditDebitTransactionDialog::amountMessage(const QString& text, const QString& type,
                                                                      double totalDue) {
  if (auto m = Validators::requiredGeneralMoney(text, QStringLiteral("Amount"))) return m;
  const double amount = fields::parseDecimal(text.trimmed()).value_or(0.0);
  if (!(amount > 0)) return QStringLiteral("Enter a valid amount");
  if (type == LedgerEntryTypes::credit && amount > totalDue)
    return QStringLiteral("Exceeds outstanding dues of ") + CurrencyUtils::formatWhole(totalDue);
  return std::nullopt;
}

AddCreditDebitTransactionDialog::AddCreditDebitTransactionDialog(ProviderContainer& container, Customer customer,
                                                                 QWidget* parent)
    : QFrame(parent), container_(container), customer_(std::move(customer)) {
  setObjectName(QStringLiteral("addCreditDebitTransactionDialog"));
  controller_ = container_.read(customerControllerProvider);
  date_ = DateTime::fromMicrosecondsSinceEpoch(defaultClock().nowMicros(), false);
  const AppThemeExtension t = appThemeTokens();
  setMaximumWidth(520);
  setMinimumWidth(440);
  setStyleSheet(QStringLiteral("QFrame#addCreditDebitTransactionDialog { background:%1; border-radius:16px; }")
                    .arg(t.surface.name()));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* header = new QHBoxLayout();
  header->setContentsMargins(20, 16, 12, 12);
  header->addWidget(makeCustomerLabel(uiText("Add Debit / Credit Transaction"), 17, 700, t.textPrimary, this), 1);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("closeDialogButton"));
  close->setIcon(materialIcon(CustomerIcons::close, 20, t.textSecondary));
  close->setAutoRaise(true);
  connect(close, &QToolButton::clicked, this, &AddCreditDebitTransactionDialog::closeRequested);
  header->addWidget(close);
  outer->addLayout(header);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget(scroll);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(20, 4, 20, 16);
  column->setSpacing(10);

  // The customer and what they owe.
  const double totalDue = customer_.dueAmount + customer_.overdueAmount;
  const bool overdue = customer_.overdueAmount > 0;
  const QColor dueText = overdue ? QColor("#DC2626") : QColor("#EA580C");
  const QColor dueBackground = overdue ? QColor("#FEF2F2") : QColor("#FFF7ED");
  auto* card = makeCustomerCard(body);
  auto* cardRow = new QHBoxLayout(card);
  cardRow->setContentsMargins(12, 12, 12, 12);
  auto* avatar = new CustomerAvatar(20, nullptr, card);
  avatar->setInitials(CustomerDisplay::initials(customer_.name),
                      CustomerDisplay::pickColors(customer_.name, CustomerDisplay::ledgerPalette()));
  cardRow->addWidget(avatar);
  auto* who = new QVBoxLayout();
  who->setSpacing(2);
  auto* name = makeCustomerLabel(customer_.name, 15, 700, t.textPrimary, card);
  name->setText(name->fontMetrics().elidedText(customer_.name, Qt::ElideRight, 240));
  who->addWidget(name);
  who->addWidget(makeCustomerLabel(customer_.phone, 13, 400, t.textSecondary, card));
  const QString place = CustomerDisplay::addressAndCity(customer_);
  if (!place.isEmpty()) {
    auto* line = new QHBoxLayout();
    line->addWidget(makeIconLabel(CustomerIcons::locationOn, 13, t.textSecondary, card));
    auto* where = makeCustomerLabel(QString(), 12, 400, t.textSecondary, card);
    where->setText(where->fontMetrics().elidedText(place.simplified(), Qt::ElideRight, 240));
    line->addWidget(where, 1);
    who->addLayout(line);
  }
  cardRow->addLayout(who, 1);
  auto* owed = new QVBoxLayout();
  auto* total = makeCustomerLabel(CurrencyUtils::formatWhole(totalDue), 16, 700, dueText, card);
  total->setObjectName(QStringLiteral("dialogTotalDue"));
  owed->addWidget(total, 0, Qt::AlignRight);
  owed->addWidget(new StatusBadge(uiText(overdue ? "Overdue" : "Outstanding"), dueText, dueBackground, card), 0,
                  Qt::AlignRight);
  cardRow->addLayout(owed);
  column->addWidget(card);

  // The type.
  column->addWidget(makeCustomerLabel(uiText("Transaction Type"), 13, 600, t.textPrimary, body));
  auto* types = new QHBoxLayout();
  types->setSpacing(10);
  const auto typeCard = [&](const QString& value, const char* title, const char* line, const QColor& color,
                            char16_t arrow, QLabel** tick) {
    auto* frame = new TappableFrame([this, value] { chooseType(value); }, body);
    frame->setObjectName(value + QStringLiteral("TypeCard"));
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(12, 10, 12, 10);
    auto* top = new QHBoxLayout();
    top->addWidget(makeIconLabel(arrow, 20, color, frame));
    top->addStretch(1);
    *tick = makeIconLabel(CustomerIcons::checkCircle, 18, color, frame);
    top->addWidget(*tick);
    box->addLayout(top);
    box->addWidget(makeCustomerLabel(uiText(title), 14, 700, color, frame));
    auto* sub = makeCustomerLabel(uiText(line), 12, 400, t.textSecondary, frame);
    sub->setWordWrap(true);
    box->addWidget(sub);
    types->addWidget(frame, 1);
    return frame;
  };
  creditCard_ = typeCard(LedgerEntryTypes::credit, "Credit (Add Amount)", "Money received from customer", kCreditColor,
                         CustomerIcons::arrowDownward, &creditTick_);
  debitCard_ = typeCard(LedgerEntryTypes::debit, "Debit (Add Amount)", "Amount given to customer", kDebitColor,
                        CustomerIcons::arrowUpward, &debitTick_);
  column->addLayout(types);

  // The amount.
  column->addWidget(requiredCaption(QStringLiteral("Amount"), body));
  amount_ = new QLineEdit(body);
  amount_->setObjectName(QStringLiteral("amountField"));
  amount_->setPlaceholderText(uiText("Enter amount"));
  amount_->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(fieldStyle()));
  amount_->setMinimumHeight(44);
  auto* symbol = new QLabel(CurrencyUtils::symbol(), amount_);
  symbol->setStyleSheet(QStringLiteral("font-size:15px; font-weight:700; color:%1; background:transparent;")
                            .arg(t.textPrimary.name()));
  auto* cents = new QLabel(QStringLiteral(".00"), amount_);
  cents->setStyleSheet(QStringLiteral("font-size:14px; color:%1; background:transparent;").arg(t.textSecondary.name()));
  symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
  cents->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* amountRow = new QHBoxLayout(amount_);
  amountRow->setContentsMargins(10, 0, 10, 0);
  amountRow->addWidget(symbol);
  amountRow->addStretch(1);
  amountRow->addWidget(cents);
  amount_->setTextMargins(18, 0, 32, 0);
  const auto moneyFormat = FieldInputFormatters::generalMoney();
  connect(amount_, &QLineEdit::textEdited, amount_, [this, moneyFormat, previous = std::make_shared<QString>()](
                                                         const QString& text) mutable {
    const TextEditingValue kept = applyTextInputFormatters(moneyFormat, TextEditingValue::withCursorAtEnd(*previous),
                                                           TextEditingValue::withCursorAtEnd(text));
    if (kept.text != text) amount_->setText(kept.text);
    *previous = amount_->text();
  });
  connect(amount_, &QLineEdit::textChanged, amount_, [this](const QString&) { amountError_->hide(); });
  column->addWidget(amount_);
  amountError_ = fieldError(body);
  amountError_->setObjectName(QStringLiteral("amountError"));
  column->addWidget(amountError_);
  // The exact total due, so that a credit of it passes the dues rule.
  if (totalDue > 0) amount_->setText(CustomerDisplay::exactAmountText(totalDue));

  // The date.
  column->addWidget(requiredCaption(QStringLiteral("Date"), body));
  auto* dateBox = new TappableFrame([this] { fireAndForget(pickDate(), QStringLiteral("Entry date")); }, body);
  dateBox->setObjectName(QStringLiteral("entryDateBox"));
  dateBox->setStyleSheet(QStringLiteral("QFrame#entryDateBox { %1 }").arg(fieldStyle()));
  dateBox->setMinimumHeight(44);
  auto* dateRow = new QHBoxLayout(dateBox);
  dateRow->addWidget(makeIconLabel(CustomerIcons::calendarToday, 18, t.textSecondary, dateBox));
  dateText_ = makeCustomerLabel(dateLine(date_), 14, 500, t.textPrimary, dateBox);
  dateText_->setObjectName(QStringLiteral("entryDateText"));
  dateRow->addWidget(dateText_, 1);
  dateRow->addWidget(makeIconLabel(CustomerIcons::keyboardArrowDown, 20, t.textSecondary, dateBox));
  column->addWidget(dateBox);

  // The payment mode.
  column->addWidget(makeCustomerLabel(uiText("Payment Mode"), 13, 600, t.textPrimary, body));
  mode_ = new QComboBox(body);
  mode_->setObjectName(QStringLiteral("paymentModeField"));
  mode_->setMinimumHeight(44);
  for (const QString& m : paymentModes) mode_->addItem(materialIcon(CustomerIcons::wallet, 18, t.textSecondary), uiText(m), m);
  column->addWidget(mode_);

  // Notes and reference.
  column->addWidget(makeCustomerLabel(uiText("Notes (Optional)"), 13, 600, t.textPrimary, body));
  notes_ = new QPlainTextEdit(body);
  notes_->setObjectName(QStringLiteral("notesField"));
  notes_->setPlaceholderText(uiText("Enter notes or remarks (e.g. Cash payment, Advance, etc.)"));
  notes_->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(fieldStyle()));
  notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 24);
  column->addWidget(notes_);
  notesError_ = fieldError(body);
  column->addWidget(notesError_);
  counter_ = makeCustomerLabel(QStringLiteral("0/%1").arg(notesLimit), 12, 400, t.textSecondary, body);
  counter_->setObjectName(QStringLiteral("notesCounter"));
  column->addWidget(counter_, 0, Qt::AlignRight);
  connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
    QString text = notes_->toPlainText();
    if (text.size() > notesLimit) {
      text.truncate(notesLimit);
      notes_->setPlainText(text);
      notes_->moveCursor(QTextCursor::End);
    }
    counter_->setText(QStringLiteral("%1/%2").arg(notes_->toPlainText().size()).arg(notesLimit));
  });
  column->addWidget(makeCustomerLabel(uiText("Reference (Optional)"), 13, 600, t.textPrimary, body));
  reference_ = new QLineEdit(body);
  reference_->setObjectName(QStringLiteral("referenceField"));
  reference_->setPlaceholderText(uiText("Invoice No., Receipt No., or Reference"));
  reference_->setMaxLength(referenceLimit);
  reference_->setMinimumHeight(44);
  reference_->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(fieldStyle()));
  reference_->addAction(materialIcon(CustomerIcons::description, 18, t.textSecondary), QLineEdit::TrailingPosition);
  column->addWidget(reference_);
  referenceError_ = fieldError(body);
  column->addWidget(referenceError_);
  column->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);

  auto* divider = new QFrame(this);
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background:%1;").arg(t.divider.name()));
  outer->addWidget(divider);
  auto* footer = new QHBoxLayout();
  footer->setContentsMargins(20, 12, 20, 16);
  footer->setSpacing(12);
  auto* cancel = new AppButton(uiText("Cancel"), [this] { Q_EMIT closeRequested(); }, 0, AppButtonVariant::secondary,
                               false, true, std::nullopt, std::nullopt, this);
  cancel->setObjectName(QStringLiteral("cancelTransactionButton"));
  footer->addWidget(cancel, 1);
  save_ = new AppButton(uiText("Save Transaction"), [this] { fireAndForget(submit(), QStringLiteral("Ledger entry")); },
                        0, AppButtonVariant::primary, false, true, QColor("#0022E5"), QColor(Qt::white), this);
  save_->setObjectName(QStringLiteral("saveTransactionButton"));
  footer->addWidget(save_, 1);
  outer->addLayout(footer);
  restyleTypeCards();
}

void AddCreditDebitTransactionDialog::restyleTypeCards() {
  const AppThemeExtension t = appThemeTokens();
  const auto look = [&](QFrame* frame, bool chosen, const QColor& color) {
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background:%2; border:%3px solid %4; border-radius:12px; }")
            .arg(frame->objectName(), chosen ? withOpacity(color, 0.08).name(QColor::HexArgb) : t.surface.name())
            .arg(chosen ? 2 : 1)
            .arg(chosen ? color.name() : t.border.name()));
  };
  const bool credit = type_ == LedgerEntryTypes::credit;
  look(creditCard_, credit, kCreditColor);
  look(debitCard_, !credit, kDebitColor);
  creditTick_->setVisible(credit);
  // The debit card shows an empty circle while it is not chosen.
  debitTick_->setPixmap(materialIconPixmap(credit ? CustomerIcons::radioUnchecked : CustomerIcons::checkCircle, 18,
                                           credit ? t.textSecondary : kDebitColor, devicePixelRatioF()));
}

void AddCreditDebitTransactionDialog::chooseType(const QString& type) {
  type_ = type;
  const double totalDue = customer_.dueAmount + customer_.overdueAmount;
  if (type == LedgerEntryTypes::credit && totalDue > 0) amount_->setText(CustomerDisplay::exactAmountText(totalDue));
  restyleTypeCards();
}

void AddCreditDebitTransactionDialog::chooseDay(const QDate& day) {
  const QDate today = QDateTime::fromMSecsSinceEpoch(defaultClock().nowMicros() / 1000).date();
  if (!day.isValid() || day < firstSelectableDay || day > today) return;
  if (day == date_.toLocal().date()) return;
  date_ = DateTime(QDateTime(day, QTime(0, 0), Qt::LocalTime));
  dateText_->setText(dateLine(date_));
}

QCoro::Task<void> AddCreditDebitTransactionDialog::pickDate() {
  QPointer<AddCreditDebitTransactionDialog> self(this);
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::center, true);
  auto* calendar = new QCalendarWidget();
  calendar->setObjectName(QStringLiteral("entryDatePicker"));
  calendar->setMinimumDate(firstSelectableDay);
  // An entry records what happened: the latest day is today.
  calendar->setMaximumDate(QDateTime::fromMSecsSinceEpoch(defaultClock().nowMicros() / 1000).date());
  calendar->setSelectedDate(date_.toLocal().date());
  calendar->setStyleSheet(QStringLiteral("QCalendarWidget { background:%1; }"
                                         " QCalendarWidget QAbstractItemView:enabled { selection-background-color:#0022E5;"
                                         " selection-color:white; }")
                              .arg(appThemeTokens().surface.name()));
  calendar->setMinimumSize(360, 300);
  connect(calendar, &QCalendarWidget::activated, overlay, [overlay] { overlay->finish(1); });
  connect(calendar, &QCalendarWidget::clicked, overlay, [overlay] { overlay->finish(1); });
  overlay->setSurface(calendar);
  overlay->open();
  QPointer<QCalendarWidget> picker(calendar);
  const int result = co_await overlay->waitForResult();
  if (!self || !picker || result != 1) co_return;
  chooseDay(picker->selectedDate());
}

bool AddCreditDebitTransactionDialog::validateFields() {
  const double totalDue = customer_.dueAmount + customer_.overdueAmount;
  const auto amount = amountMessage(amount_->text(), type_, totalDue);
  showFieldError(amountError_, amount);
  const auto notes = Validators::textLength(notes_->toPlainText(), QStringLiteral("Notes"), notesLimit);
  showFieldError(notesError_, notes);
  const auto reference = Validators::textLength(reference_->text(), QStringLiteral("Reference"), referenceLimit);
  showFieldError(referenceError_, reference);
  return !amount && !notes && !reference;
}

QCoro::Task<void> AddCreditDebitTransactionDialog::submit() {
  if (submitting_ || !validateFields()) co_return;
  QPointer<AddCreditDebitTransactionDialog> self(this);
  const double amount = fields::parseDecimal(amount_->text().trimmed()).value_or(0.0);
  const QString type = type_;
  const QString name = customer_.name;
  QWidget* window = this->window();
  QPointer<QWidget> host(window);
  submitting_ = true;
  save_->setLoading(true);
  auto controller = controller_;
  std::optional<Failure> failure;
  try {
    auto recording = controller->recordLedgerTransaction(customer_, date_, notes_->toPlainText().trimmed(),
                                                         mode_->currentData().toString(),
                                                         reference_->text().trimmed(), amount, type);
    co_await recording;
  } catch (...) {
    failure = ErrorHandler::handle(std::current_exception());
  }
  if (!self) co_return;
  submitting_ = false;
  save_->setLoading(false);
  if (failure) {
    showSnackBar(this, uiText("Failed to save transaction: ") + AppUiCopy::errorMessage(failure->code, failure->message),
                 QColor("#DC2626"));
    co_return;
  }
  const QString whole = CurrencyUtils::formatWhole(amount);
  const QString message = type == LedgerEntryTypes::credit
                              ? uiText("Recorded payment of ") + whole + uiText(" for ") + name
                              : uiText("Added debit dues of ") + whole + uiText(" for ") + name;
  if (host) showSnackBar(host, message, QColor("#16A34A"));
  Q_EMIT closeRequested();
}

QCoro::Task<void> AddCreditDebitTransactionDialog::show(QWidget* context, ProviderContainer& container,
                                                        Customer customer) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, false);
  auto* dialog = new AddCreditDebitTransactionDialog(container, std::move(customer));
  if (QWidget* window = context ? context->window() : nullptr) dialog->setMinimumHeight(std::min(720, window->height() - 64));
  connect(dialog, &AddCreditDebitTransactionDialog::closeRequested, overlay, [overlay] { overlay->finish(0); });
  overlay->setSurface(dialog);
  overlay->open();
  co_await overlay->waitForResult();
}

}  // namespace zk
