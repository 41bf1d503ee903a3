/*
 * Turns one stored value into text according to its type, keeping null apart from empty text,
 * which is what kinds without a case of their own give.
 */
#include "shared/models/value_text.h"

#include <charconv>
#include <cmath>

namespace zk {

std::optional<QString> valueText(const Value& value) {
  switch (value.type()) {
    case Value::Type::Null:
      return std::nullopt;
    case Value::Type::String:
      return value.toString();
    case Value::Type::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Int:
      return QString::number(value.toInt());
    case Value::Type::Double: {
      const double d = value.toDouble();
      if (std::isnan(d)) return QStringLiteral("NaN");
      if (std::isinf(d)) return d < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
      char buffer[64];
      // Writes the shortest digits that read back as the same double, which fit well within the
      // buffer.
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
      QString text = QString::fromLatin1(buffer, result.ptr - buffer);
      // A whole double keeps a mark of its kind: 5.0 comes out as "5" and becomes "5.0", while
      // "1e+22" stays as it is.
      if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
      return text;
    }
    case Value::Type::Timestamp:
    case Value::Type::DateTime:
      return value.toDateTime().toString(Qt::ISODateWithMs);
    default:
      return QString();
  }
}

}  // namespace zk
