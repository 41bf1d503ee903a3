/*
 * Wraps a single-line or multi-line editor with a label above and an error line below. Each edit,
 * typed or set by code, goes through applyFormatters, which corrects the text, refreshes the error
 * if the field has been validated before, and then emits textChanged. Exactly one of line_ and
 * multi_ is set, by the constructor, and the other methods choose their path by testing them.
 */
#include "core/widgets/app_text_field.h"

#include <QStyle>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/widgets/ui_text.h"

namespace zk {

AppTextField::AppTextField(const QString& label, const QString& hint, Validator validator,
                           bool enabled, int maxLines, std::vector<InputFormatter> formatters,
                           QWidget* parent)
    : QWidget(parent),
      label_(new QLabel(uiText(label), this)),
      error_(new QLabel(this)),
      validator_(std::move(validator)),
      formatters_(std::move(formatters)) {
  setObjectName(QStringLiteral("appTextField"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  label_->setObjectName(QStringLiteral("fieldLabel"));
  setTextStyle(label_, AppTextStyles::bodySmall);
  layout->addWidget(label_);
  if (maxLines <= 1) {
    line_ = new QLineEdit(this);
    line_->setObjectName(QStringLiteral("fieldInput"));
    line_->setPlaceholderText(uiText(hint));
    connect(line_, &QLineEdit::textChanged, this, [this] { applyFormatters(); });
    layout->addWidget(line_);
  } else {
    multi_ = new QPlainTextEdit(this);
    multi_->setObjectName(QStringLiteral("fieldInput"));
    multi_->setPlaceholderText(uiText(hint));
    const int lineH = multi_->fontMetrics().lineSpacing();
    multi_->setFixedHeight(lineH * maxLines + 28);
    connect(multi_, &QPlainTextEdit::textChanged, this, [this] { applyFormatters(); });
    layout->addWidget(multi_);
  }
  error_->setObjectName(QStringLiteral("fieldError"));
  error_->setWordWrap(true);
  setTextStyle(error_, AppTextStyles::bodyMedium);
  setTextTone(error_, "error");
  // Hidden explicitly, because errorText() takes a hidden label to mean that there is no error.
  error_->hide();
  layout->addWidget(error_);
  setFieldEnabled(enabled);
}

QString AppTextField::text() const { return line_ ? line_->text() : multi_->toPlainText(); }

void AppTextField::setText(const QString& text) {
  if (line_) {
    line_->setText(text);
  } else {
    multi_->setPlainText(text);
  }
}

void AppTextField::setFieldEnabled(bool enabled) {
  if (line_) line_->setEnabled(enabled);
  if (multi_) multi_->setEnabled(enabled);
}

void AppTextField::applyFormatters() {
  // Writing the corrected text back makes the editor signal again; the flag stops that nested
  // call, so one edit gives one textChanged.
  if (formatting_) return;
  QString now = text();
  // The formatters run in order, each taking the previous one's result, while all get the same
  // text from before the edit.
  for (const auto& f : formatters_) now = f(lastText_, now);
  if (now != text()) {
    formatting_ = true;
    if (line_) {
      // The corrected text may be shorter than the cursor position. If "12a" is cut to "12" with
      // the cursor at 3, it goes to 2.
      const int cursor = std::min<int>(line_->cursorPosition(), now.size());
      line_->setText(now);
      line_->setCursorPosition(cursor);
    } else {
      multi_->setPlainText(now);
      multi_->moveCursor(QTextCursor::End);
    }
    formatting_ = false;
  }
  lastText_ = now;
  if (validatedOnce_) showError(validator_ ? validator_(now) : std::nullopt);
  Q_EMIT textChanged(now);
}

bool AppTextField::validate() {
  // From the first call on, each edit validates again, so a message changes or disappears as the
  // user types.
  validatedOnce_ = true;
  const std::optional<QString> message = validator_ ? validator_(text()) : std::nullopt;
  showError(message);
  return !message;
}

std::optional<QString> AppTextField::errorText() const {
  // Tests the label's own hidden flag, not whether it is on screen, so the answer also holds
  // before the window is shown.
  if (error_->isHidden()) return std::nullopt;
  return error_->text();
}

void AppTextField::showError(const std::optional<QString>& message) {
  QWidget* editor = line_ ? static_cast<QWidget*>(line_) : multi_;
  editor->setProperty("zkError", message.has_value());
  // A style sheet rule that depends on a property is not evaluated again when the property
  // changes; polishing afresh makes it apply.
  editor->style()->unpolish(editor);
  editor->style()->polish(editor);
  error_->setText(message ? uiText(*message) : QString());
  error_->setVisible(message.has_value());
}

}  // namespace zk
