/*
 * Converts loosely typed stored values into texts, switches and times, falling back to none, or to
 * on for a switch, when the type does not fit. dateTime tries instant first and its wider forms
 * only after that.
 */
#include "features/settings/domain/entities/security_value_readers.h"

#include "shared/models/document_fields.h"

namespace zk::security_values {

std::optional<QString> text(const Value& value) {
  if (value.isNull()) return std::nullopt;
  // Trimmed before the empty test, so "  " gives none.
  const QString out = (value.isString() ? value.toString() : fields::textForm(value)).trimmed();
  if (out.isEmpty()) return std::nullopt;
  return out;
}

bool alertSwitch(const Value& value) {
  if (value.isBool()) return value.toBool();
  if (value.isString()) return value.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
  return true;
}

std::optional<QDateTime> instant(const Value& value) {
  if (value.isTimestamp() || value.isDateTime()) {
    const QDateTime out = value.toDateTime();
    if (out.isValid()) return out;
  }
  return std::nullopt;
}

std::optional<QDateTime> dateTime(const Value& value) {
  if (auto out = instant(value)) return out;
  // Only this form is turned to local time; a parsed text keeps the offset it was written with.
  if (value.isInt()) return QDateTime::fromMSecsSinceEpoch(value.toInt()).toLocalTime();
  if (value.isString()) {
    const QDateTime parsed = QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
    if (parsed.isValid()) return parsed;
  }
  return std::nullopt;
}

}  // namespace zk::security_values
