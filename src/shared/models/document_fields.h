// The shared reading and writing rules of stored documents, and the text form
// of records. Readers throw ModelReadError (type) for a missing required field
// or a value of the wrong kind; the normalising readers never throw.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk::fields {

// ---- text forms ----------------------------------------------------------------

// The log form of a stored value: null, true, 5, 5.0, text as it is,
// [a, b], {key: value}; timestamps and date-times as instants.
QString textForm(const Value& value);
// The shortest text that reads back as the same double, with ".0" for whole
// values ("5.0"), "NaN", "Infinity", "-Infinity".
QString doubleText(double d);

// ---- reading ---------------------------------------------------------------------

// The value under key, or nullptr when the key is missing or holds null.
const Value* present(const ValueMap& map, const char* key);
// The value under `current`, or under `former` when `current` is missing or null.
Value currentOrFormer(const ValueMap& map, const char* current, const char* former);

[[noreturn]] void throwWrongKind(const char* key, const char* expected, const Value* found);

QString requiredText(const ValueMap& map, const char* key);
std::optional<QString> optionalText(const ValueMap& map, const char* key);
QString textOr(const ValueMap& map, const char* key, const QString& fallback);

bool boolOr(const ValueMap& map, const char* key, bool fallback);
bool requiredBool(const ValueMap& map, const char* key);
bool boolValueOr(const Value& value, const char* key, bool fallback);

// Whole numbers accept any number; a real number is cut toward zero (a real
// number that is not finite fails).
std::int64_t intOr(const ValueMap& map, const char* key, std::int64_t fallback);
std::int64_t requiredInt(const ValueMap& map, const char* key);
std::optional<std::int64_t> optionalInt(const ValueMap& map, const char* key);

double doubleOr(const ValueMap& map, const char* key, double fallback = 0.0);
double requiredDouble(const ValueMap& map, const char* key);
std::optional<double> optionalDouble(const ValueMap& map, const char* key);

DateTime requiredTime(const ValueMap& map, const char* key);
std::optional<DateTime> optionalTime(const ValueMap& map, const char* key);

ValueMap mapOr(const ValueMap& map, const char* key);
// A list of texts; missing or null gives an empty list; another kind, or an
// element that is not text, fails.
QStringList textListOr(const ValueMap& map, const char* key);

// ---- normalising readers (never throw) -----------------------------------------------

// Dart-like reading of a whole number from text: blanks around, an optional
// sign and decimal digits. nullopt otherwise.
std::optional<std::int64_t> parseWholeNumber(const QString& text);
// An optional sign, digits, an optional fraction and exponent, blanks around.
std::optional<double> parseDecimal(const QString& text);
// A real number cut toward zero and kept within the 64-bit range; nullopt for
// a value that is not finite.
std::optional<std::int64_t> truncateToInt(double d);

// The value's text form trimmed (upper-cased when asked) when it passes
// `allowed`; the fallback otherwise, and at once for a missing key or null.
QString normalizedText(const ValueMap& map, const char* key, const QString& fallback,
                       const std::function<bool(const QString&)>& allowed, bool upperCase = false);
// A number (cut toward zero) or a text that reads as a whole number, kept when
// it lies within [min, max]; the fallback otherwise.
std::int64_t boundedInt(const ValueMap& map, const char* key, std::int64_t fallback,
                        std::int64_t min, std::int64_t max);

// ---- writing -----------------------------------------------------------------------

inline Value toValue(const QString& s) { return Value(s); }
inline Value toValue(bool b) { return Value(b); }
inline Value toValue(std::int64_t i) { return Value(i); }
inline Value toValue(double d) { return Value(d); }
inline Value toValue(const ValueMap& m) { return Value(m); }
Value toValue(const DateTime& dt);  // a backend timestamp
Value toValue(const QStringList& list);
template <typename T>
Value toValue(const std::optional<T>& v) {
  return v ? toValue(*v) : Value();
}

// ---- the text form of records --------------------------------------------------------

inline QString describe(const QString& s) { return s; }
inline QString describe(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString describe(std::int64_t i) { return QString::number(i); }
inline QString describe(double d) { return doubleText(d); }
inline QString describe(const DateTime& dt) { return dt.toString(); }
inline QString describe(const Value& v) { return textForm(v); }
inline QString describe(const ValueMap& m) { return textForm(Value(m)); }
QString describe(const QStringList& list);
template <typename T>
QString describe(const std::optional<T>& v) {
  return v ? describe(*v) : QStringLiteral("null");
}
template <typename T>
auto describe(const T& record) -> decltype(record.toString()) {
  return record.toString();
}
template <typename T>
QString describe(const std::vector<T>& list) {
  QString out = QStringLiteral("[");
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += QStringLiteral(", ");
    out += describe(list[i]);
  }
  return out + QLatin1Char(']');
}

// "ClassName(first: 1, second: text)".
class TextForm {
 public:
  explicit TextForm(const char* className) : text_(QString::fromLatin1(className) + '(') {}
  template <typename T>
  TextForm& field(const char* name, const T& value) {
    if (!first_) text_ += QStringLiteral(", ");
    first_ = false;
    text_ += QString::fromLatin1(name) + QStringLiteral(": ") + describe(value);
    return *this;
  }
  QString str() const { return text_ + QLatin1Char(')'); }

 private:
  QString text_;
  bool first_ = true;
};

}  // namespace zk::fields
