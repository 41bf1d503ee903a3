/*
 * Passes each text change of a field through the formatters and writes back what they keep. Each
 * binding has its own state, shared with its handler: the last kept text, which the formatters get
 * as the old value, and a flag for the time of the write-back.
 */
#include "core/widgets/input_formatting.h"

#include <QTextCursor>

#include <memory>

namespace zk {

namespace {

struct FormattingState {
  QString last;
  bool busy = false;
};

}  // namespace

void bindInputFormatters(QLineEdit* edit, TextInputFormatterList formatters) {
  auto state = std::make_shared<FormattingState>();
  state->last = edit->text();
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, state, formatters](const QString& text) {
    if (state->busy) return;
    const int cursor = edit->cursorPosition();
    const TextEditingValue kept = applyTextInputFormatters(formatters, TextEditingValue::withCursorAtEnd(state->last),
                                                           TextEditingValue{text, cursor, cursor});
    // Stored before the early return, so that a text kept unchanged also becomes the old value for
    // the next change.
    state->last = kept.text;
    if (kept.text == text) return;
    // setText emits textChanged before it returns; the flag makes that nested call leave at once.
    state->busy = true;
    edit->setText(kept.text);
    // The clamp keeps the cursor inside the kept text: with 5 characters, an extent of 7 becomes 5
    // and -1 becomes 0.
    edit->setCursorPosition(std::clamp(kept.selectionExtent, 0, static_cast<int>(kept.text.size())));
    state->busy = false;
  });
}

void bindInputFormatters(QPlainTextEdit* edit, TextInputFormatterList formatters) {
  auto state = std::make_shared<FormattingState>();
  state->last = edit->toPlainText();
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, state, formatters] {
    if (state->busy) return;
    const QString text = edit->toPlainText();
    const int cursor = edit->textCursor().position();
    const TextEditingValue kept = applyTextInputFormatters(formatters, TextEditingValue::withCursorAtEnd(state->last),
                                                           TextEditingValue{text, cursor, cursor});
    state->last = kept.text;
    if (kept.text == text) return;
    state->busy = true;
    // Replacing the whole text loses the cursor position, so it is set again below.
    edit->setPlainText(kept.text);
    QTextCursor c = edit->textCursor();
    c.setPosition(std::clamp(kept.selectionExtent, 0, static_cast<int>(kept.text.size())));
    edit->setTextCursor(c);
    state->busy = false;
  });
}

}  // namespace zk
