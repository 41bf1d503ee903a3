// Keystroke limits on a plain line edit: every change of its text passes the
// formatters, which decide what the field keeps.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/utils/text_input_formatter.h"

namespace zk {

// Applies to typed and programmatic changes alike. Listeners connected after
// this call may first see a refused text, then the kept one: read the field's
// current text rather than the signal's argument.
void bindInputFormatters(QLineEdit* edit, TextInputFormatterList formatters);
void bindInputFormatters(QPlainTextEdit* edit, TextInputFormatterList formatters);

}  // namespace zk
