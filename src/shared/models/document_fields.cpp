/*
 * Reads typed fields from a ValueMap, renders values as text and builds values for writing. The
 * strict readers look a key up through present, so a stored null counts as missing, and report a
 * wrong kind through throwWrongKind. normalizedText and boundedInt are lenient instead: they
 * answer unusable content with the fallback. Time fields are left wholly to the timestamp
 * converters. Apart from two compiled patterns, no state is kept between calls.
 */
#include "shared/models/document_fields.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

#include "shared/models/firestore_timestamp_converter.h"
#include "shared/models/model_read_error.h"

namespace zk::fields {

// ---- text forms ----------------------------------------------------------------

QString doubleText(double d) {
  // NaN and the infinities are dealt with first, so the ".0" below is never added to them.
  if (std::isnan(d)) return QStringLiteral("NaN");
  if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // always with a point and never by locale. It adds no terminating zero, hence the length taken
  // from res.ptr.
  const auto res = std::to_chars(buf, buf + sizeof buf, d);
  QString text = QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
  // Marks the number as a double: 3.0 comes out as "3" and becomes "3.0". A text with an exponent
  // is left alone.
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += ".0";
  return text;
}

// Lists and maps call this again for their elements, so nested content is written out in full.
// Texts appear without quotes, which means the form is for reading and cannot be parsed back
// reliably: the text "1" and the number 1 look alike.
QString textForm(const Value& value) {
  switch (value.type()) {
    case Value::Type::Null: return QStringLiteral("null");
    case Value::Type::Bool: return describe(value.toBool());
    case Value::Type::Int: return QString::number(value.toInt());
    case Value::Type::Double: return doubleText(value.toDouble());
    case Value::Type::String: return value.toString();
    case Value::Type::Timestamp: {
      const Timestamp ts = value.toTimestamp();
      return QStringLiteral("Timestamp(seconds=%1, nanoseconds=%2)").arg(ts.seconds).arg(ts.nanoseconds);
    }
    case Value::Type::DateTime: return DateTime(value.toDateTime()).toString();
    // Only the size is shown, never the content.
    case Value::Type::Bytes: return QStringLiteral("[%1 bytes]").arg(value.toBytes().size());
    case Value::Type::List: {
      QString out = QStringLiteral("[");
      bool first = true;
      for (const Value& v : value.asList()) {
        if (!first) out += QStringLiteral(", ");
        first = false;
        out += textForm(v);
      }
      return out + QLatin1Char(']');
    }
    case Value::Type::Map: {
      QString out = QStringLiteral("{");
      bool first = true;
      for (const auto& [k, v] : value.asMap()) {
        if (!first) out += QStringLiteral(", ");
        first = false;
        out += k + QStringLiteral(": ") + textForm(v);
      }
      return out + QLatin1Char('}');
    }
  }
  return {};
}

QString describe(const QStringList& list) {
  return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// ---- reading ---------------------------------------------------------------------

const Value* present(const ValueMap& map, const char* key) {
  const Value* v = map.find(QLatin1StringView(key));
  // Folding null into absent here is what lets the readers below test a single pointer.
  return (v && !v->isNull()) ? v : nullptr;
}

// Supports a field that has been renamed. A current key holding null does not block the former
// one, but a current value of the wrong kind is returned as it is and the former key is not tried.
Value currentOrFormer(const ValueMap& map, const char* current, const char* former) {
  if (const Value* v = present(map, current)) return *v;
  if (const Value* v = present(map, former)) return *v;
  return Value();
}

// Always throws. Callers rely on that, as they use the pointer straight after their check. A null
// pointer is reported as "null", so a missing field and a stored null give the same message.
void throwWrongKind(const char* key, const char* expected, const Value* found) {
  throw ModelReadError::typeError(QStringLiteral("Field \"%1\": expected %2, found %3")
                                      .arg(QString::fromLatin1(key), QString::fromLatin1(expected),
                                           QString::fromLatin1(found ? found->typeName() : "null")));
}

QString requiredText(const ValueMap& map, const char* key) {
  const Value* v = present(map, key);
  // The null test must come first, since isString is called through the pointer.
  if (!v || !v->isString()) throwWrongKind(key, "text", v);
  return v->toString();
}

std::optional<QString> optionalText(const ValueMap& map, const char* key) {
  const Value* v = present(map, key);
  if (!v) return std::nullopt;
  if (!v->isString()) throwWrongKind(key, "text", v);
  return v->toString();
}

QString textOr(const ValueMap& map, const char* key, const QString& fallback) {
  // Only a missing or null field takes the fallback; an empty text is kept and a wrong kind still
  // throws.
  return optionalText(map, key).value_or(fallback);
}

// Takes a value already looked up, such as the result of currentOrFormer; the key serves only the
// error message.
bool boolValueOr(const Value& value, const char* key, bool fallback) {
  if (value.isNull()) return fallback;
  if (!value.isBool()) throwWrongKind(key, "boolean", &value);
  return value.toBool();
}

bool boolOr(const ValueMap& map, const char* key, bool fallback) {
  const Value* v = present(map, key);
  return v ? boolValueOr(*v, key, fallback) : fallback;
}

bool requiredBool(const ValueMap& map, const char* key) {
  const Value* v = present(map, key);
  if (!v || !v->isBool()) throwWrongKind(key, "boolean", v);
  return v->toBool();
}

namespace {

std::int64_t wholeNumberOf(const Value& v, const char* key) {
  if (v.isInt()) return v.toInt();
  if (v.isDouble()) {
    // A fraction is cut off, not refused: 2.9 gives 2 and -2.9 gives -2. Only NaN and the
    // infinities have no result and reach the throw below.
    if (const auto i = truncateToInt(v.toDouble())) return *i;
    throw ModelReadError::typeError(
        QStringLiteral("Field \"%1\": %2 is not a whole number")
            .arg(QString::fromLatin1(key), doubleText(v.toDouble())));
  }
  throwWrongKind(key, "number", &v);
}

double realNumberOf(const Value& v, const char* key) {
  // Integers are accepted too, as a whole amount may be stored as one. Beyond 2^53 not every
  // integer has an exact double.
  if (!v.isNumber()) throwWrongKind(key, "number", &v);
  return v.toDouble();
}

}  // namespace

std::int64_t intOr(const ValueMap& map, const char* key, std::int64_t fallback) {
  const Value* v = present(map, key);
  return v ? wholeNumberOf(*v, key) : fallback;
}

std::int64_t requiredInt(const ValueMap& map, const char* key) {
  const Value* v = present(map, key);
  if (!v) throwWrongKind(key, "number", v);
  return wholeNumberOf(*v, key);
}

std::optional<std::int64_t> optionalInt(const ValueMap& map, const char* key) {
  const Value* v = present(map, key);
  if (!v) return std::nullopt;
  return wholeNumberOf(*v, key);
}

double doubleOr(const ValueMap& map, const char* key, double fallback) {
  const Value* v = present(map, key);
  return v ? realNumberOf(*v, key) : fallback;
}

double requiredDouble(const ValueMap& map, const char* key) {
  const Value* v = present(map, key);
  if (!v) throwWrongKind(key, "number", v);
  return realNumberOf(*v, key);
}

std::optional<double> optionalDouble(const ValueMap& map, const char* key) {
  const Value* v = present(map, key);
  if (!v) return std::nullopt;
  return realNumberOf(*v, key);
}

DateTime requiredTime(const ValueMap& map, const char* key) {
  // Unlike the other readers this does not check the key first, so what a missing time means is up
  // to the converter.
  return FirestoreTimestampConverter::fromJson(map.value(QLatin1StringView(key)));
}

std::optional<DateTime> optionalTime(const ValueMap& map, const char* key) {
  // The nullable converter is the difference from requiredTime: it can give an empty result.
  return NullableFirestoreTimestampConverter::fromJson(map.value(QLatin1StringView(key)));
}

ValueMap mapOr(const ValueMap& map, const char* key) {
  const Value* v = present(map, key);
  if (!v) return {};
  if (!v->isMap()) throwWrongKind(key, "map", v);
  // Returns a map of its own, so changes to it do not reach the document.
  return v->asMap();
}

QStringList textListOr(const ValueMap& map, const char* key) {
  const Value* v = present(map, key);
  if (!v) return {};
  if (!v->isList()) throwWrongKind(key, "list", v);
  QStringList out;
  for (const Value& e : v->asList()) {
    // One element that is not text, null included, rejects the whole list.
    if (!e.isString()) throwWrongKind(key, "list of texts", &e);
    out << e.toString();
  }
  return out;
}

// ---- normalising readers -------------------------------------------------------------

std::optional<std::int64_t> parseWholeNumber(const QString& text) {
  static const QRegularExpression re(QStringLiteral(R"(^[+-]?\d+$)"));
  const QString t = text.trimmed();
  // The pattern insists on digits with an optional sign, so "12.0", "1 000" and an empty text give
  // nothing.
  if (!re.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const qlonglong n = t.toLongLong(&ok);
  // Catches what the pattern cannot: digits that exceed 64 bits.
  if (!ok) return std::nullopt;
  return static_cast<std::int64_t>(n);
}

std::optional<double> parseDecimal(const QString& text) {
  static const QRegularExpression re(
      QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
  const QString t = text.trimmed();
  if (!re.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return d;
}

std::optional<std::int64_t> truncateToInt(double d) {
  // Must precede the cast, because converting NaN or an out-of-range double to an integer is
  // undefined in C++.
  if (!std::isfinite(d)) return std::nullopt;
  const double t = std::trunc(d);
  // 2^63 is exactly representable; anything at or beyond it is clamped.
  if (t >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  // Strictly less, as -2^63 itself fits and converts exactly.
  if (t < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(t);
}

// Accepts a value of any kind by way of its text form, so the number 5 is tested as "5". Trimming
// and upper-casing happen before the test, so allowed must expect the final form. The fallback is
// returned untouched and is not tested itself.
QString normalizedText(const ValueMap& map, const char* key, const QString& fallback,
                       const std::function<bool(const QString&)>& allowed, bool upperCase) {
  const Value* v = present(map, key);
  if (!v) return fallback;
  QString text = textForm(*v).trimmed();
  if (upperCase) text = text.toUpper();
  return allowed(text) ? text : fallback;
}

// Reads a number or a numeric text and accepts it only within min..max, both ends included. A
// value outside is replaced by the fallback, not moved to the nearest end: with 1..10 and fallback
// 5, a stored 12 gives 5. The fallback itself is not checked against the range.
std::int64_t boundedInt(const ValueMap& map, const char* key, std::int64_t fallback,
                        std::int64_t min, std::int64_t max) {
  const Value* v = present(map, key);
  if (!v) return fallback;
  std::optional<std::int64_t> n;
  // 7.9 counts as 7 before the range test, while the text "7.9" is no whole number and takes the
  // fallback.
  if (v->isInt()) n = v->toInt();
  else if (v->isDouble()) n = truncateToInt(v->toDouble());
  else n = parseWholeNumber(textForm(*v));
  if (!n || *n < min || *n > max) return fallback;
  return *n;
}

// ---- writing -----------------------------------------------------------------------

Value toValue(const DateTime& dt) { return FirestoreTimestampConverter::toJson(dt); }

// Keeps order and duplicates. An empty list is written as an empty list, not as null.
Value toValue(const QStringList& list) {
  ValueList out;
  out.reserve(list.size());
  for (const QString& s : list) out.emplace_back(s);
  return Value(std::move(out));
}

}  // namespace zk::fields
