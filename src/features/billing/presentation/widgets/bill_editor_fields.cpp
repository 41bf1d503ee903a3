/*
 * Builds the form frame that the bill editor's small dialogs fill in, and runs it as an awaitable
 * modal. A caller adds fields, sets the confirm check and then awaits open(), which puts the
 * dialog in an overlay. The buttons only emit signals, confirm after its check has passed; open()
 * turns the signals into the overlay's result, and that into true or false. A field with
 * formatters also remembers its last accepted text, from which the next edit is judged.
 */
#include "features/billing/presentation/widgets/bill_editor_fields.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include "core/localization/app_ui_copy.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"

namespace zk {

void installInputFormatters(QLineEdit* field, TextInputFormatterList formatters) {
  if (formatters.empty()) return;
  // The text present at install time counts as accepted without passing the formatters. The shared
  // pointer keeps this state alive in the connected lambda after the function returns.
  auto accepted = std::make_shared<QString>(field->text());
  QObject::connect(field, &QLineEdit::textChanged, field, [field, formatters, accepted](const QString& text) {
    // Ends the nested call that setText() below sets off, as accepted already holds the kept text
    // by then. With 12 accepted and 12x typed, a formatter that refuses letters keeps 12,
    // setText() restores it, and the nested textChanged stops here.
    if (text == *accepted) return;
    const TextEditingValue before = TextEditingValue::withCursorAtEnd(*accepted);
    TextEditingValue after{text, field->cursorPosition(), field->cursorPosition()};
    const TextEditingValue kept = applyTextInputFormatters(formatters, before, after);
    *accepted = kept.text;
    if (kept.text != text) {
      field->setText(kept.text);
      // setText() leaves the cursor at the end, so the formatters' position is put back after it,
      // capped at the text length; a negative position keeps the cursor at the end.
      if (kept.selectionExtent >= 0) field->setCursorPosition(std::min<int>(kept.selectionExtent, kept.text.size()));
    }
  });
}

BillEditorDialog::BillEditorDialog(const QString& title, const QString& text, char16_t icon,
                                   const QString& confirmLabel, int width, QWidget* parent)
    : QWidget(parent) {
  const AppThemeExtension t = appThemeTokens();
  setMaximumWidth(width);
  // The minimum follows a width below 320: 280 gives 280 for both limits, where a fixed 320 would
  // exceed the maximum.
  setMinimumWidth(std::min(width, 320));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 22, 24, 20);
  column->setSpacing(12);
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  if (icon) header->addWidget(new IconLabel(icon, 24, t.primary, this));
  auto* titleLabel = new QLabel(title, this);
  titleLabel->setObjectName(QStringLiteral("dialogTitle"));
  titleLabel->setWordWrap(true);
  titleLabel->setStyleSheet(QStringLiteral("font-size:18px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
  header->addWidget(titleLabel, 1);
  column->addLayout(header);
  if (!text.isEmpty()) {
    auto* body = new QLabel(text, this);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("font-size:13px; color:%1;").arg(t.textSecondary.name()));
    column->addWidget(body);
  }
  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("dialogError"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("font-size:13px; color:%1;").arg(t.error.name()));
  error_->hide();
  column->addWidget(error_);
  // Fields arrive after construction, so they get a layout of their own; added to column directly,
  // they would land below the buttons.
  form_ = new QVBoxLayout;
  form_->setSpacing(10);
  column->addLayout(form_);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  cancel_ = new AppButton(AppUiCopy::active(QStringLiteral("Cancel")), [this] { Q_EMIT cancelled(); }, 0,
                          AppButtonVariant::secondary);
  cancel_->setObjectName(QStringLiteral("dialogCancel"));
  confirm_ = new AppButton(confirmLabel, [this] { confirm(); }, 0, AppButtonVariant::primary);
  confirm_->setObjectName(QStringLiteral("dialogConfirm"));
  buttons->addWidget(cancel_, 1);
  buttons->addWidget(confirm_, 1);
  column->addSpacing(4);
  column->addLayout(buttons);
}

QLineEdit* BillEditorDialog::addField(const QString& objectName, const QString& label, const QString& hint,
                                      TextInputFormatterList formatters, const QString& initial) {
  const AppThemeExtension t = appThemeTokens();
  auto* caption = new QLabel(label, this);
  caption->setStyleSheet(QStringLiteral("font-size:13px; font-weight:600; color:%1;").arg(t.textSecondary.name()));
  auto* field = new QLineEdit(initial, this);
  field->setObjectName(objectName);
  field->setPlaceholderText(hint);
  field->setMinimumHeight(42);
  field->setStyleSheet(QStringLiteral("QLineEdit { background:%1; border:1px solid %2; border-radius:10px; "
                                      "padding:0 10px; font-size:14px; color:%3; }"
                                      "QLineEdit:focus { border:1.5px solid %4; }"
                                      "QLineEdit:disabled { color:%5; }")
                           .arg(t.inputFill.name(), t.border.name(), t.textPrimary.name(), t.primary.name(),
                                t.textSecondary.name()));
  installInputFormatters(field, std::move(formatters));
  // Return moves focus from the previous field to this one, in the order of the addField() calls.
  // The first field finds no previous one, and Return in the last is left unconnected here.
  if (auto* previous = qobject_cast<QLineEdit*>(lastField_)) {
    connect(previous, &QLineEdit::returnPressed, field, [field] { field->setFocus(); });
  }
  lastField_ = field;
  form_->addWidget(caption);
  form_->addWidget(field);
  return field;
}

void BillEditorDialog::setErrorText(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

QString BillEditorDialog::errorText() const { return error_->text(); }

void BillEditorDialog::confirm() {
  // With no check set, the dialog is accepted at once; a check that answers false keeps it open
  // without a signal.
  if (!onConfirm_ || onConfirm_()) Q_EMIT accepted();
}

void BillEditorDialog::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(t.surface);
  p.drawRoundedRect(QRectF(rect()), 20, 20);
}

QCoro::Task<bool> BillEditorDialog::open(QWidget* context, BillEditorDialog* dialog) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, true);
  QPointer<ModalOverlay> guard(overlay);
  QObject::connect(dialog, &BillEditorDialog::accepted, overlay, [guard] {
    if (guard) guard->finish(1);
  });
  QObject::connect(dialog, &BillEditorDialog::cancelled, overlay, [guard] {
    if (guard) guard->finish(-1);
  });
  overlay->setSurface(dialog);
  overlay->open();
  const int result = co_await overlay->waitForResult();
  // Just 1, sent on accepted(), counts as confirmed; cancel sends -1, and any other result reads
  // as false too.
  co_return result == 1;
}

}  // namespace zk
