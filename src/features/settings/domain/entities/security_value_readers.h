// How the security documents' loosely typed values are read: texts trimmed
// (blank counts as none), switches on unless they say otherwise, instants only
// from stored times.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "platform/value/value.h"

namespace zk::security_values {

// The value as text, trimmed; none when missing or blank.
std::optional<QString> text(const Value& value);
// A stored boolean as stored; a text is on only when it reads "true" in any
// case; anything else (a number, a missing key) is on.
bool alertSwitch(const Value& value);
// A backend timestamp or a stored date-time; anything else is none.
std::optional<QDateTime> instant(const Value& value);
// The date rule of account records: as instant, plus whole numbers as
// milliseconds since the epoch and ISO 8601 texts.
std::optional<QDateTime> dateTime(const Value& value);

}  // namespace zk::security_values
