// Keystroke filters for text fields: each edit proposes a new value, and the
// formatters of a field, applied first to last, decide what the field keeps.
// They work on plain text and a selection so that any line edit can use them.
#pragma once

#include <QRegularExpression>
#include <QString>

#include <memory>
#include <vector>

namespace zk {

// A field's text with its selection (base == extent is a cursor). Positions
// count UTF-16 code units.
struct TextEditingValue {
  QString text;
  int selectionBase = -1;
  int selectionExtent = -1;

  static TextEditingValue withCursorAtEnd(const QString& text) {
    return {text, static_cast<int>(text.size()), static_cast<int>(text.size())};
  }
  bool selectionIsCollapsed() const { return selectionBase == selectionExtent; }
  friend bool operator==(const TextEditingValue&, const TextEditingValue&) = default;
};

class TextInputFormatter {
 public:
  virtual ~TextInputFormatter() = default;
  virtual TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                            const TextEditingValue& newValue) const = 0;
};

using TextInputFormatterList = std::vector<std::shared_ptr<const TextInputFormatter>>;

// Runs the formatters in order; each sees the old value and the previous
// formatter's result.
TextEditingValue applyTextInputFormatters(const TextInputFormatterList& formatters,
                                          const TextEditingValue& oldValue,
                                          const TextEditingValue& newValue);

// The text never holds more than maxLength UTF-16 code units (the unit the
// validators count); a surrogate pair is never split. An edit on a field that
// is already full, with no selection, is refused as a whole.
class LengthLimitingTextInputFormatter : public TextInputFormatter {
 public:
  explicit LengthLimitingTextInputFormatter(int maxLength) : maxLength_(maxLength) {}
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;

 private:
  int maxLength_;
};

// Keeps only the code units that match a one-character pattern; the
// selection moves with the kept text.
class FilteringTextInputFormatter : public TextInputFormatter {
 public:
  // `allowed` matches one character, e.g. "[0-9]".
  explicit FilteringTextInputFormatter(const QString& allowed)
      : allowed_(QRegularExpression::anchoredPattern(allowed),
                 QRegularExpression::UseUnicodePropertiesOption) {}
  static std::shared_ptr<const TextInputFormatter> digitsOnly();
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;

 private:
  QRegularExpression allowed_;
};

// Accepts the proposed value when its text is empty or matches the whole
// pattern; otherwise the edit has no effect.
class FullMatchTextInputFormatter : public TextInputFormatter {
 public:
  explicit FullMatchTextInputFormatter(const QString& pattern)
      : pattern_(QRegularExpression::anchoredPattern(pattern)) {}
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;

 private:
  QRegularExpression pattern_;
};

class UpperCaseTextInputFormatter : public TextInputFormatter {
 public:
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;
};

}  // namespace zk
