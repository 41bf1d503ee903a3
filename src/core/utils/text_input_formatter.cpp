/*
 * Passes a proposed edit through a chain of formatters and implements the links of that chain,
 * which cut, filter, refuse or upper-case the text. Each link gets the field's value from before
 * the edit and the value proposed so far, and returns what the next link sees. No link keeps
 * anything between edits.
 */
#include "core/utils/text_input_formatter.h"

#include <algorithm>

namespace zk {

namespace {

int clampPosition(int position, int length) {
  if (position < 0) return position;  // no selection stays no selection
  return std::min(position, length);
}

}  // namespace

TextEditingValue applyTextInputFormatters(const TextInputFormatterList& formatters,
                                          const TextEditingValue& oldValue,
                                          const TextEditingValue& newValue) {
  // oldValue stays the same through the loop, so a formatter that refuses the edit also undoes
  // what earlier formatters made of it.
  TextEditingValue value = newValue;
  for (const auto& formatter : formatters) value = formatter->formatEditUpdate(oldValue, value);
  return value;
}

TextEditingValue LengthLimitingTextInputFormatter::formatEditUpdate(
    const TextEditingValue& oldValue, const TextEditingValue& newValue) const {
  // A negative limit means no limit.
  if (maxLength_ < 0 || newValue.text.size() <= maxLength_) return newValue;
  // Without this, typing "X" at the start of a full "abcd" would give "Xabc" and lose the last
  // character.
  if (oldValue.text.size() == maxLength_ && oldValue.selectionIsCollapsed()) return oldValue;
  int cut = maxLength_;
  // Reading at(cut) is within range because the text is longer than maxLength_ here. A pair lying
  // across the limit is dropped whole, which leaves one unit less than the limit.
  if (cut > 0 && newValue.text.at(cut - 1).isHighSurrogate() && newValue.text.at(cut).isLowSurrogate())
    --cut;
  TextEditingValue truncated{newValue.text.left(cut), 0, 0};
  truncated.selectionBase = clampPosition(newValue.selectionBase, cut);
  truncated.selectionExtent = clampPosition(newValue.selectionExtent, cut);
  return truncated;
}

std::shared_ptr<const TextInputFormatter> FilteringTextInputFormatter::digitsOnly() {
  return std::make_shared<FilteringTextInputFormatter>(QStringLiteral("[0-9]"));
}

TextEditingValue FilteringTextInputFormatter::formatEditUpdate(
    const TextEditingValue& /*oldValue*/, const TextEditingValue& newValue) const {
  const QString& text = newValue.text;
  // keptBefore[i]: how many kept units stand before position i.
  std::vector<int> keptBefore(static_cast<size_t>(text.size()) + 1, 0);
  TextEditingValue out;
  out.text.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const bool keep = allowed_.match(QString(text.at(i))).hasMatch();
    if (keep) out.text.append(text.at(i));
    keptBefore[static_cast<size_t>(i) + 1] = keptBefore[static_cast<size_t>(i)] + (keep ? 1 : 0);
  }
  // Moves a position back by the number of units dropped before it: "a1b2" becomes "12", so a
  // cursor at 3 moves to 1 and one at 4 moves to 2. Negative positions, meaning no selection, pass
  // through.
  auto mapped = [&](int position) {
    if (position < 0) return position;
    return keptBefore[static_cast<size_t>(std::min<qsizetype>(position, text.size()))];
  };
  out.selectionBase = mapped(newValue.selectionBase);
  out.selectionExtent = mapped(newValue.selectionExtent);
  return out;
}

TextEditingValue FullMatchTextInputFormatter::formatEditUpdate(
    const TextEditingValue& oldValue, const TextEditingValue& newValue) const {
  // Lets the user clear the field even when the pattern needs at least one character.
  if (newValue.text.isEmpty()) return newValue;
  return pattern_.match(newValue.text).hasMatch() ? newValue : oldValue;
}

TextEditingValue UpperCaseTextInputFormatter::formatEditUpdate(
    const TextEditingValue& /*oldValue*/, const TextEditingValue& newValue) const {
  TextEditingValue out = newValue;
  out.text = newValue.text.toUpper();
  // The length is taken after the conversion because upper-casing can change it: "ß" becomes "SS".
  const int length = static_cast<int>(out.text.size());
  out.selectionBase = clampPosition(out.selectionBase, length);
  out.selectionExtent = clampPosition(out.selectionExtent, length);
  return out;
}

}  // namespace zk
